// The writers of the function items: trigonometric, power, exponential,
// logarithm, inverse proportion and free expression.
#include <cmath>

#include "core/expression.h"
#include "graph/model/curves.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"

namespace qgraphw {

using detail::SampledCurve;
using detail::DrawSampled;
using detail::EndRule;
using detail::Pen;

namespace {

constexpr const char* kTrigPrefix[] = {"正弦函数", "余弦函数", "正切函数", "余切函数",
                                       "反正弦函数", "反余弦函数", "反正切函数", "反余切函数"};

// Vertical lines from every key point to the x axis, then horizontal ones
// from the last two key points off the x axis to the y axis.
void TrigMarkerLines(const WordGeometry& frame, const qgraph::TrigRecord& rec, const Pen& pen) {
  if (rec.DrawSymmetryAxes != 0) {
    for (const qgraph::KeyPoint& k : rec.KeyPoints)
      detail::GraphLine(frame, "竖线" + k.XLabel, k.X, k.Y, k.X, 0, pen, qword::msoLineDashDot, true);
  }
  if (rec.MarkExtrema != 0) {
    const int dash = rec.Kind == 0 ? qword::msoLineDash : qword::msoLineDashDot;
    int drawn = 0;
    for (auto it = rec.KeyPoints.rbegin(); it != rec.KeyPoints.rend() && drawn < 2; ++it) {
      if (it->Y == 0) continue;
      ++drawn;
      detail::GraphLine(frame, "横线" + it->YLabel, it->X, it->Y, 0, it->Y, pen, dash, true);
    }
  }
}

}  // namespace

void DrawTrigFunction(const WordGeometry& frame, const qgraph::TrigRecord& rec) {
  if (!detail::HasFrame(frame) || rec.Kind < 0 || rec.Kind > 7) return;
  const Pen pen = detail::PenOf(rec);
  const std::string prefix = kTrigPrefix[rec.Kind];
  SampledCurve curve;
  curve.f = [&rec](double x) { return qgraph::TrigValue(rec, x); };
  if (rec.Kind == 2 || rec.Kind == 3) {
    // One curve per branch; the tab stored one interval between each two
    // asymptotes, and a branch too short to sample is left out alone.
    curve.end = EndRule::ExactEnd;
    for (const qgraph::XInterval& iv : rec.Intervals) {
      curve.from = iv.From;
      curve.to = iv.To;
      DrawSampled(frame, prefix, curve, pen);
    }
    return;
  }
  if (!rec.Intervals.empty()) {
    curve.from = rec.Intervals[0].From;
    curve.to = rec.Intervals[0].To;
    if (rec.Kind == 4 || rec.Kind == 5) {
      // The ends ±1 take their exact values, not a sample near them.
      curve.exactFirst = true;
      curve.end = EndRule::ExactEnd;
    }
    DrawSampled(frame, prefix, curve, pen);
  }
  if (rec.Kind == 0 || rec.Kind == 1) TrigMarkerLines(frame, rec, pen);
}

void DrawPowerFunction(const WordGeometry& frame, const qgraph::PowerRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  const Pen pen = detail::PenOf(rec);
  SampledCurve curve;
  curve.f = [&rec](double x) { return qgraph::PowerValue(rec, x); };
  auto branch = [&](double lo, double hi) {
    curve.from = lo;
    curve.to = hi;
    DrawSampled(frame, "幂函数", curve, pen);
  };
  if (rec.Form == 0) {
    branch(rec.XFrom, rec.XTo);
    return;
  }
  if (rec.Form != 1 || rec.M == 0) return;
  const bool evenRoot = rec.M % 2 == 0;
  if (rec.XFrom >= 0) {
    branch(rec.XFrom, rec.XTo);
  } else if (rec.XTo > 0) {
    // An even root has no real value left of 0: only the right branch.
    if (!evenRoot) branch(rec.XFrom, 0);
    branch(0, rec.XTo);
  } else if (!evenRoot) {
    branch(rec.XFrom, rec.XTo);
  }
}

void DrawExponentialFunction(const WordGeometry& frame, const qgraph::ExpRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  SampledCurve curve;
  curve.from = rec.XFrom;
  curve.to = rec.XTo;
  curve.f = [&rec](double x) { return qgraph::ExpValue(rec, x); };
  DrawSampled(frame, "指数函数", curve, detail::PenOf(rec));
}

void DrawLogFunction(const WordGeometry& frame, const qgraph::LogRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  const Pen pen = detail::PenOf(rec);
  SampledCurve curve;
  curve.f = [&rec](double x) { return qgraph::LogValue(rec, x); };
  curve.from = rec.XFrom;
  curve.to = rec.XTo;
  if (rec.Form != 1 || rec.XFrom > 0 || rec.XTo < 0) {
    DrawSampled(frame, "对数函数", curve, pen);
    return;
  }
  // Both sides of the asymptote, leaving out the strip |x| < 0.1; the left
  // branch runs outward from -0.1.
  curve.from = 0.1;
  curve.to = rec.XTo;
  DrawSampled(frame, "对数函数", curve, pen);
  curve.from = rec.XFrom;
  curve.to = -0.1;
  curve.downward = true;
  DrawSampled(frame, "对数函数", curve, pen);
}

void DrawInverseProportion(const WordGeometry& frame, const qgraph::InvPropRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  const Pen pen = detail::PenOf(rec);
  SampledCurve curve;
  curve.f = [&rec](double x) { return qgraph::InvPropValue(rec, x); };
  curve.end = EndRule::RoundedEnd;
  curve.from = rec.XFrom;
  curve.to = -rec.NearX;
  DrawSampled(frame, "反比例函数", curve, pen);
  curve.from = rec.NearX;
  curve.to = rec.XTo;
  DrawSampled(frame, "反比例函数", curve, pen);
}

void DrawAnyFunction(const WordGeometry& frame, const qgraph::AnyFuncRecord& rec) {
  if (!detail::HasFrame(frame) || (rec.Mode != 0 && rec.Mode != 1)) return;
  std::optional<qcore::CompiledExpression> expr;
  try {
    expr.emplace(rec.Expression);
  } catch (const std::exception&) {
    return;  // an expression the evaluator cannot read has nothing to draw
  }
  const Pen pen = detail::PenOf(rec);
  SampledCurve curve;
  curve.swap = rec.Mode == 1;
  curve.f = [&expr](double t) -> std::optional<double> {
    try {
      return expr->At(t);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  for (const qgraph::XInterval& iv : rec.Intervals) {
    curve.from = iv.From;
    curve.to = iv.To;
    DrawSampled(frame, "任意函数", curve, pen);
  }
}

}  // namespace qgraphw
