#include "graph/functions/anyfunc_build.h"

#include <algorithm>
#include <cmath>

#include "core/expression.h"
#include "graph/functions/sample_view.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

namespace {

constexpr double kScanStep = 0.01;
// Enough for a view 1000 units wide at the full step; a wider view is
// sampled more coarsely rather than for minutes.
constexpr double kMaxSamples = 100000;

// Halves away from zero, and no negative zero.
double RoundEnd(double t) { return std::round(t * 100) / 100 + 0.0; }

}  // namespace

std::string PrepareAnyFuncExpression(const std::string& text, bool fy) {
  std::string e = qcore::NormalizeExpression(qrt::Trim(text));
  // The normaliser has lower-cased the text.
  if (fy) std::replace(e.begin(), e.end(), 'y', 'x');
  return e;
}

AnyFuncScan ScanAnyFunc(const SampleFunction& f, double from, double to, bool fy, const ViewRange& v) {
  AnyFuncScan out;
  out.intervals.assign(1, XInterval{});
  // The strip of the view the free variable is drawn in: outside it no
  // pair is visible, so the scan starts just before it and ends just after.
  const double lo = fy ? v.YMin : v.XMin, hi = fy ? v.YMax : v.XMax;
  const double step = std::max(kScanStep, (hi - lo) / kMaxSamples);
  double t = from;
  if (t < lo - step) t = std::min(from + (std::floor((lo - from) / step) - 1) * step, to);
  auto inside = [&](double t1, double y1) { return fy ? !IsOutsideView(v, y1, t1) : !IsOutsideView(v, t1, y1); };
  auto sample = [&](double at) -> std::optional<double> {
    std::optional<double> y = f(at);
    if (y && !std::isfinite(*y)) y.reset();
    if (y) out.anyValue = true;
    return y;
  };
  auto endOf = [&](double at) { return fy ? at : RoundEnd(at); };

  double t1 = t;
  std::optional<double> y1 = sample(t1);  // nullopt: no value yet to carry
  for (double t2 = t1 + step; t2 <= to; t2 += step) {
    const std::optional<double> got = sample(t2);
    const std::optional<double> y2 = got ? got : y1;  // a failure keeps the value before it
    XInterval& cur = out.intervals.back();
    const bool visible = got && y1 && inside(t1, *y1) && inside(t2, *y2);
    if (visible) {
      if (!cur.FromSet) cur.From = t1, cur.FromSet = kYes;
    } else if (cur.FromSet && !cur.ToSet) {
      cur.To = endOf(t1), cur.ToSet = kYes;
      out.intervals.push_back(XInterval{});
    }
    t1 = t2, y1 = y2;
    if (t1 > hi) break;  // every later pair lies beyond the view
  }
  if (!out.intervals.back().FromSet && out.intervals.size() > 1) out.intervals.pop_back();
  XInterval& last = out.intervals.back();
  if (y1 && inside(t1, *y1) && last.FromSet && !last.ToSet) last.To = endOf(t1), last.ToSet = kYes;
  return out;
}

Built<AnyFuncRecord> BuildAnyFunc(const AnyFuncInput& in, const ViewRange& view, AnyFuncRecord rec) {
  Built<AnyFuncRecord> out;
  const std::string expr = PrepareAnyFuncExpression(in.expression, in.fy);
  const auto from = RangeValue(in.xmin), to = RangeValue(in.xmax);
  if (!from || !to || *from >= *to) {
    out.message = RangeErrorMessage();
    return out;
  }
  std::optional<qcore::CompiledExpression> compiled;
  try {
    compiled.emplace(expr);
  } catch (const qrt::RuntimeError&) {
    // Not even readable: no sample can be evaluated.
  }
  SampleFunction f = [&compiled](double t) -> std::optional<double> {
    if (!compiled) return std::nullopt;
    try {
      return compiled->At(t);
    } catch (const qrt::RuntimeError&) {
      return std::nullopt;
    }
  };
  AnyFuncScan scan = ScanAnyFunc(f, *from, *to, in.fy, view);
  if (!scan.anyValue) {
    out.message = RangeErrorMessage();
    return out;
  }
  out.extent = {*from, *to, 0, 0};
  rec.Mode = in.fy ? 1 : 0;
  rec.Expression = expr;
  rec.Intervals = std::move(scan.intervals);
  rec.ExpressionText = in.expression;
  rec.FromText = in.xmin;
  rec.ToText = in.xmax;
  out.record = std::move(rec);
  return out;
}

}  // namespace qgraph
