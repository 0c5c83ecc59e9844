#pragma once
// Values the tools of one command share with the core.
#include <cstdint>
#include <string>

#include "platform/word/word.h"

namespace qcore {

struct SharedState {
  // Page position (points) where the number-line and chart dialogs first
  // build their shapes; set to 180 before every command.
  int16_t DrawingOriginX = 0;
  int16_t DrawingOriginY = 0;
  // The key of the form or mode chosen in the current dialog; each dialog
  // writes and reads its own values.
  std::string ModeKey;
  // Full name of the user's document, taken by the question bank and the
  // flow-chart tool as their dialogs load; what they paste goes there.
  std::string UserDocName;
};
SharedState& Shared();

// The document a tool edits across the program: the batch editor's active
// or opened document, the flow-chart tool's hosted one. Empty (not IsValid)
// until a tool sets it.
qword::Doc& WorkDocument();

}  // namespace qcore
