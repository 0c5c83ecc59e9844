// The writers of the function items: trigonometric, power, exponential,
// logarithm, inverse proportion and free expression.
#include <cmath>

#include "core/expression.h"
#include "graph/model/curves.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"

namespace qgraphw {

using detail::CurveSpec;
using detail::DrawSampled;
using detail::EndRule;
using detail::Pen;

namespace {

constexpr const char* kTrigPrefix[] = {"正弦函数", "余弦函数", "正切函数", "余切函数",
                                       "反正弦函数", "反余弦函数", "反正切函数", "反余切函数"};

// Vertical lines from every key point to the x axis, then horizontal ones
// from the last two key points off the x axis to the y axis.
void TrigMarkerLines(const qgraph::TrigRecord& rec, const Pen& pen) {
  if (rec.DrawSymmetryAxes != 0) {
    for (const qgraph::KeyPoint& k : rec.KeyPoints)
      detail::GraphLine("竖线" + k.XLabel, k.X, k.Y, k.X, 0, pen, qword::msoLineDashDot, true);
  }
  if (rec.MarkExtrema != 0) {
    const int dash = rec.Kind == 0 ? qword::msoLineDash : qword::msoLineDashDot;
    int drawn = 0;
    for (auto it = rec.KeyPoints.rbegin(); it != rec.KeyPoints.rend() && drawn < 2; ++it) {
      if (it->Y == 0) continue;
      ++drawn;
      detail::GraphLine("横线" + it->YLabel, it->X, it->Y, 0, it->Y, pen, dash, true);
    }
  }
}

}  // namespace

void DrawTrigFunction(const qgraph::TrigRecord& rec) {
  if (!detail::HasFrame() || rec.Kind < 0 || rec.Kind > 7) return;
  const Pen pen = detail::PenOf(rec);
  const std::string prefix = kTrigPrefix[rec.Kind];
  CurveSpec spec;
  spec.f = [&rec](double x) { return qgraph::TrigValue(rec, x); };
  if (rec.Kind == 2 || rec.Kind == 3) {
    // One curve per branch; the tab stored one interval between each two
    // asymptotes, and a branch too short to sample is left out alone.
    spec.end = EndRule::ExactEnd;
    for (const qgraph::XInterval& iv : rec.Intervals) {
      spec.from = iv.From;
      spec.to = iv.To;
      DrawSampled(prefix, spec, pen);
    }
    return;
  }
  if (rec.Intervals.empty()) return;
  spec.from = rec.Intervals[0].From;
  spec.to = rec.Intervals[0].To;
  if (rec.Kind == 4 || rec.Kind == 5) {
    // The ends ±1 take their exact values, not a sample near them.
    spec.exactFirst = true;
    spec.end = EndRule::ExactEnd;
  }
  DrawSampled(prefix, spec, pen);
  if (rec.Kind == 0 || rec.Kind == 1) TrigMarkerLines(rec, pen);
}

void DrawPowerFunction(const qgraph::PowerRecord& rec) {
  if (!detail::HasFrame()) return;
  const Pen pen = detail::PenOf(rec);
  CurveSpec spec;
  spec.f = [&rec](double x) { return qgraph::PowerValue(rec, x); };
  auto piece = [&](double lo, double hi) {
    spec.from = lo;
    spec.to = hi;
    DrawSampled("幂函数", spec, pen);
  };
  if (rec.Form == 0) {
    piece(rec.XFrom, rec.XTo);
    return;
  }
  if (rec.Form != 1 || rec.M == 0) return;
  const bool evenRoot = rec.M % 2 == 0;
  if (rec.XFrom >= 0) {
    piece(rec.XFrom, rec.XTo);
  } else if (rec.XTo > 0) {
    // An even root has no real value left of 0: only the right piece.
    if (!evenRoot) piece(rec.XFrom, 0);
    piece(0, rec.XTo);
  } else if (!evenRoot) {
    piece(rec.XFrom, rec.XTo);
  }
}

void DrawExponentialFunction(const qgraph::ExpRecord& rec) {
  if (!detail::HasFrame()) return;
  CurveSpec spec;
  spec.from = rec.XFrom;
  spec.to = rec.XTo;
  spec.f = [&rec](double x) { return qgraph::ExpValue(rec, x); };
  DrawSampled("指数函数", spec, detail::PenOf(rec));
}

void DrawLogFunction(const qgraph::LogRecord& rec) {
  if (!detail::HasFrame()) return;
  const Pen pen = detail::PenOf(rec);
  CurveSpec spec;
  spec.f = [&rec](double x) { return qgraph::LogValue(rec, x); };
  spec.from = rec.XFrom;
  spec.to = rec.XTo;
  if (rec.Form != 1 || rec.XFrom > 0 || rec.XTo < 0) {
    DrawSampled("对数函数", spec, pen);
    return;
  }
  // Both sides of the asymptote, leaving out the strip |x| < 0.1; the left
  // branch runs outward from -0.1.
  spec.from = 0.1;
  spec.to = rec.XTo;
  DrawSampled("对数函数", spec, pen);
  spec.from = rec.XFrom;
  spec.to = -0.1;
  spec.downward = true;
  DrawSampled("对数函数", spec, pen);
}

void DrawInverseProportion(const qgraph::InvPropRecord& rec) {
  if (!detail::HasFrame()) return;
  const Pen pen = detail::PenOf(rec);
  CurveSpec spec;
  spec.f = [&rec](double x) { return qgraph::InvPropValue(rec, x); };
  spec.end = EndRule::RoundedEnd;
  spec.from = rec.XFrom;
  spec.to = -rec.NearX;
  DrawSampled("反比例函数", spec, pen);
  spec.from = rec.NearX;
  spec.to = rec.XTo;
  DrawSampled("反比例函数", spec, pen);
}

void DrawAnyFunction(const qgraph::AnyFuncRecord& rec) {
  if (!detail::HasFrame() || (rec.Mode != 0 && rec.Mode != 1)) return;
  std::optional<qcore::CompiledExpression> expr;
  try {
    expr.emplace(rec.Expression);
  } catch (const std::exception&) {
    return;  // an expression the evaluator cannot read has nothing to draw
  }
  const Pen pen = detail::PenOf(rec);
  CurveSpec spec;
  spec.swap = rec.Mode == 1;
  spec.f = [&expr](double t) -> std::optional<double> {
    try {
      return expr->At(t);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  for (const qgraph::XInterval& iv : rec.Intervals) {
    spec.from = iv.From;
    spec.to = iv.To;
    DrawSampled("任意函数", spec, pen);
  }
}

}  // namespace qgraphw
