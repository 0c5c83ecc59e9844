#pragma once
// The arithmetic of the free-expression tab apart from its widgets: the
// expression as the evaluator takes it, the scan of the range for the parts
// of the curve inside the view, and what an OK press makes of the texts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

struct AnyFuncInput {
  bool fy = false;  // x = f(y) rather than y = f(x)
  std::string expression{}, xmin{}, xmax{};
};

// The typed expression trimmed and normalised; for x = f(y) every "y"
// becomes the evaluator's free variable "x".
std::string PrepareAnyFuncExpression(const std::string& text, bool fy);

// What a scan found: the visible parts, and whether any sample could be
// evaluated at all.
struct AnyFuncScan {
  std::vector<XInterval> intervals;
  bool anyValue = false;
};

// The free variable's value at t, nullopt where it cannot be evaluated.
using SampleFunction = std::function<std::optional<double>(double)>;

// Samples t from `from` in steps of 0.01 up to `to` and keeps, as intervals
// of t, the runs of consecutive sample pairs whose drawn points, (t, f(t))
// or for x = f(y) (f(t), t), both lie in the view and whose later sample
// could be evaluated (a failed sample keeps the value before it). The ends
// of y = f(x) intervals are rounded to two decimals. Only the strip of the
// view that t can be drawn in is sampled, and at most a bounded number of
// samples (a coarser step over a huge view), so any range ends quickly.
// With nothing visible the list holds one entry with both flags clear.
AnyFuncScan ScanAnyFunc(const SampleFunction& f, double from, double to, bool fy, const ViewRange& view);

// The OK press: the prepared expression scanned over the evaluated range.
// Refused with the range message when a range box is rejected or the range
// does not increase, and with the input-error message when the expression
// cannot be evaluated at any sample.
Built<AnyFuncRecord> BuildAnyFunc(const AnyFuncInput& in, const ViewRange& view, AnyFuncRecord start);

}  // namespace qgraph
