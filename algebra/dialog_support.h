#pragma once
// What the algebra dialogs share: how they tell the user that an input was
// refused or could not be computed, and how they type into the document.
#include <functional>
#include <string>

#include "algebra/worked.h"

namespace qalgebra {

// Runs a solve; a refusal shows its message, an evaluation failure the
// input-error box with the evaluator's description. False when either came.
bool Solved(const std::function<void()>& solve);
// Types the operations at the selection of the attached document; a failure
// of the host is reported with the handler's name. With `ownLine` the text
// starts a line of its own when the insertion point stands behind text on
// its line (a worked solution typed after an earlier answer).
void TypeIntoDocument(const Ops& ops, const std::string& handler, bool ownLine = false);
// Moves the selection of the attached document to its end, so that the next
// insertion of a dialog that stays open follows the last one instead of
// replacing it.
void SelectAfterInsertion();
// A message box with the program's title.
void Say(const std::string& message);

}  // namespace qalgebra
