#pragma once
// The arithmetic of the logarithm tab apart from its widgets: the x range it
// proposes while the coefficients are typed, the order check of the range
// boxes, and what an OK press makes of the texts in each of its three forms.
#include <optional>
#include <string>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

// The forms' keys by stored form number: y = log_a(x + b) + c,
// y = log_a|x|, y = |log_a x|.
extern const char* const kLogKeys[3];
// The form of a key in any case; -1 for none.
int LogFormOf(const std::string& modeKey);

struct LogInput {
  std::string modeKey;  // "LogX", "LogAbsX", "AbsLogX" (any case)
  std::string a{}, b{}, c{};
  std::string xmin{}, xmax{};
};

// The change handler of the coefficient boxes: nothing while a is empty or
// no valid base, or for another form; else a range from near the asymptote
// to where the curve leaves the view, the end searched in whole steps
// inward from the view's edge. A search that finds no end inside the view
// leaves the view's range.
ProposedRange LogDefaultRange(const LogInput& in, const ViewRange& view);

// The check run when the x-to box is left: the message when the leading
// number of x from is not below that of x to (the box is then emptied).
std::optional<TabMessage> LogRangeOrderMessage(const std::string& xmin, const std::string& xmax);
inline constexpr const char* kMsgLogRangeOrder = "自变量x的最小值大于或等于最大值！请检查后重新输入。";

Built<LogRecord> BuildLog(const LogInput& in, LogRecord start);

}  // namespace qgraph
