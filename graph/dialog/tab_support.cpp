/*
 * Turns typed text into numbers, with blank and rejected input told apart or merged as the caller
 * needs, and routes messages to one of two boxes.
 */
#include "graph/dialog/tab_support.h"

#include "core/expression.h"
#include "platform/runtime/failure.h"
#include "platform/script/script_engine.h"
#include "platform/ui/prompter.h"

namespace qgraph {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::optional<double> EvalInput(std::string_view text) {
  if (IsBlank(text)) return std::nullopt;
  try {
    return qcore::Evaluator().Eval(qcore::NormalizeExpression(text));
  } catch (const qrt::RuntimeError&) {
    return std::nullopt;
  }
}

double EvalOrZero(std::string_view text) { return EvalInput(text).value_or(0.0); }

std::optional<double> RangeValue(std::string_view text) {
  // Blank is settled before EvalInput, which returns nullopt for it too. So a blank box gives 0
  // and a rejected text stays nullopt, where EvalOrZero gives 0 for both.
  if (IsBlank(text)) return 0.0;
  return EvalInput(text);
}

ViewRange ViewOf(const GraphModel& m) { return {m.ViewXMin, m.ViewXMax, m.ViewYMin, static_cast<double>(m.ViewYMax)}; }

void ShowTabMessage(const TabMessage& msg) {
  if (msg.style == TabMessage::kInputError)
    qcore::ShowInputError(msg.text);
  else
    qui::CurrentPrompter().MsgBox(msg.text, qui::kOKOnly);
}

}  // namespace qgraph
