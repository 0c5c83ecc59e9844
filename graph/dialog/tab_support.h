#pragma once
// What every item tab shares apart from its widgets: how a typed expression
// becomes a number on the process's one evaluator, the dialog's view as the
// tabs read it, the messages that refuse an input, and the value an OK press
// makes of the typed texts. A tab's arithmetic is a plain function over texts
// and records returning one of these values; the tab shows or stores it.
#include <optional>
#include <string>
#include <string_view>

#include "graph/model/model.h"

namespace qgraph {

// ---- typed input ------------------------------------------------------------

// The value of a typed constant expression: nullopt for an empty box and for
// a text the evaluator rejects.
std::optional<double> EvalInput(std::string_view text);
// The same with empty counted as 0.
double EvalOrZero(std::string_view text);
// True when the text is empty or blank.
bool IsBlank(std::string_view text);
// A range box: empty counts 0; a text the evaluator rejects is no range.
std::optional<double> RangeValue(std::string_view text);

inline Flag FlagOf(bool ticked) { return ticked ? kYes : kNo; }

// ---- the view ---------------------------------------------------------------

struct ViewRange {
  double XMin = -5, XMax = 5, YMin = -5, YMax = 5;
};
ViewRange ViewOf(const GraphModel& m);

struct Extent {
  double XFrom = 0, XTo = 0, YFrom = 0, YTo = 0;
};

// Steps x from `start` by `step` while `outside(x)` holds. The search never
// leaves the view's x range (nor runs beyond a step limit for a huge view),
// so every keystroke ends; nullopt when no step inside the view satisfies it.
template <class F>
std::optional<double> StepInward(double start, double step, const ViewRange& v, F outside) {
  constexpr int kMaxSteps = 100000;
  constexpr double kSlack = 1e-9;
  double x = start;
  for (int i = 0; i < kMaxSteps && x >= v.XMin - kSlack && x <= v.XMax + kSlack; ++i, x += step)
    if (!outside(x)) return x;
  return std::nullopt;
}

// ---- messages -----------------------------------------------------------------

// A message box (default title) or the input-error box; the input-error box
// with an empty text shows the common range message.
struct TabMessage {
  enum Style { kPlain, kInputError } style = kPlain;
  std::string text{};
  bool operator==(const TabMessage&) const = default;
};
inline TabMessage PlainMessage(std::string text) { return {TabMessage::kPlain, std::move(text)}; }
inline TabMessage InputErrorMessage(std::string text) { return {TabMessage::kInputError, std::move(text)}; }
// The common range message, through the input-error box.
inline TabMessage RangeErrorMessage() { return InputErrorMessage(""); }
// Shows it through the process's prompter.
void ShowTabMessage(const TabMessage& msg);

inline constexpr const char* kMsgNoForm = "您还没有选择任何方程类型！请选择方程类型后再作图。";
inline constexpr const char* kMsgRange = "您所输入的数据范围有误，请检查后重新输入！";

// ---- what a press makes -------------------------------------------------------

// What an OK press makes of the inputs: a record with the extent the range
// question tests, or a refusal (with its message, or silent).
template <class R>
struct Built {
  std::optional<R> record;
  std::optional<TabMessage> message;
  Extent extent;
};

// The texts a range proposal writes; a box it does not name keeps its text.
struct ProposedRange {
  std::optional<std::string> from, to;
  std::optional<TabMessage> message;
};

}  // namespace qgraph
