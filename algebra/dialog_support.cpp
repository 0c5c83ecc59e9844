/*
 * Gives the dialogs one way to report failures and to write into the attached document. Solved and
 * TypeIntoDocument run their work in a try block and turn the exceptions they expect into
 * messages.
 */
#include "algebra/dialog_support.h"

#include "core/error_report.h"
#include "core/expression.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/ui/prompter.h"
#include "platform/word/word.h"

namespace qalgebra {

void Say(const std::string& message) { qui::CurrentPrompter().MsgBox(message, qui::kOKOnly); }

bool Solved(const std::function<void()>& solve) {
  try {
    solve();
    return true;
  } catch (const Refusal& e) {
    Say(e.what());
  } catch (const qrt::RuntimeError& e) {
    qcore::ShowInputError("无法计算您输入的式子：" + e.description());
  }
  return false;
}

void TypeIntoDocument(const Ops& ops, const std::string& handler, bool ownLine) {
  try {
    if (ownLine) StartOwnLine(qcore::WordApp());
    TypeOps(qcore::WordApp(), ops);
  } catch (const qrt::RuntimeError& e) {
    // The failure ends here and is not passed on, so the caller continues as after a success.
    qcore::ReportError(e, qcore::LineText(handler, 0));
  }
}

void SelectAfterInsertion() {
  qword::Selection sel = qcore::WordApp().Selection();
  sel.SetRange(sel.End(), sel.End());
}

}  // namespace qalgebra
