/*
 * Builds two process-wide objects on first use, handed out by reference.
 */
#include "core/shared_state.h"

namespace qcore {

SharedState& Shared() {
  static SharedState state;
  return state;
}

qword::Doc& WorkDocument() {
  static qword::Doc doc;
  return doc;
}

}  // namespace qcore
