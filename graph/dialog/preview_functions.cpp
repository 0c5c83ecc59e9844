// The preview's function items: trigonometric, line, inverse proportion,
// power, exponential, logarithm and free expression. Each samples its curve
// by repeated addition of a fixed step and draws the chain of segments.
#include <optional>
#include <string>

#include "core/expression.h"
#include "graph/dialog/preview.h"
#include "graph/dialog/preview_chain.h"
#include "graph/model/curves.h"
#include "graph/model/ticks.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

using preview_detail::Chain;
using preview_detail::KeepMarkPen;
using preview_detail::Segment;
using preview_detail::Trace;

namespace {

constexpr double kFineStep = 0.01;
constexpr double kTrigStep = 0.05;

std::string Digits(int16_t n) { return qrt::TrimmedNumberText(static_cast<double>(n)); }

}  // namespace

void PreviewTrigFunction(GraphModel& m, qui::PictureBox& pic, const TrigRecord& rec, int16_t n) {
  if (rec.Kind < 0 || rec.Kind > 7 || rec.Intervals.empty()) return;
  ApplyItemPen(pic, rec);
  auto f = [&rec](double x) { return TrigValue(rec, x); };
  const bool periodicChains = rec.Kind == 2 || rec.Kind == 3;  // one chain per interval
  const bool sineOrCosine = rec.Kind == 0 || rec.Kind == 1;
  const double step = (rec.Kind == 4 || rec.Kind == 5) ? kFineStep : kTrigStep;
  const size_t chains = periodicChains ? rec.Intervals.size() : 1;
  for (size_t i = 0; i < chains; ++i) {
    const XInterval& iv = rec.Intervals[i];
    Chain chain(pic, rec.LineColor);
    const double last = Trace(chain, iv.From, iv.From + step, step, iv.To, f);
    // Sine and cosine always close at To, even with a last sample on it.
    if (sineOrCosine || last < iv.To) chain.To(iv.To, f(iv.To));
  }
  if (!sineOrCosine || rec.KeyPoints.empty()) return;

  for (const KeyPoint& kp : rec.KeyPoints) {
    if (rec.MarkZeros != 0) AddTick(m.XTickList, kp.X, kp.XLabel, "sj_x" + Digits(n));
    KeepMarkPen keep(pic);
    pic.SetDrawStyle(qui::kDrawDot);
    if (rec.DrawSymmetryAxes != 0) Segment(pic, kp.X, kp.Y, kp.X, 0, rec.LineColor);
  }
  if (rec.MarkExtrema != 0) {
    KeepMarkPen keep(pic);
    pic.SetDrawStyle(qui::kDrawDot);
    // The last two key points off the x axis, the last one first.
    int marked = 0;
    for (size_t i = rec.KeyPoints.size(); i-- > 0 && marked < 2;) {
      const KeyPoint& kp = rec.KeyPoints[i];
      if (kp.Y == 0) continue;
      ++marked;
      AddTick(m.YTickList, kp.Y, kp.YLabel, "sj_y" + Digits(n));
      Segment(pic, kp.X, kp.Y, 0, kp.Y, rec.LineColor);
    }
  }
}

void PreviewLine(qui::PictureBox& pic, const LineRecord& rec) {
  ApplyItemPen(pic, rec);
  Segment(pic, rec.X1, rec.Y1, rec.X2, rec.Y2, rec.LineColor);
}

void PreviewInverseProportion(qui::PictureBox& pic, const InvPropRecord& rec) {
  ApplyItemPen(pic, rec);
  auto f = [&rec](double x) { return InvPropValue(rec, x); };
  Chain left(pic, rec.LineColor);
  Trace(left, rec.XFrom, rec.XFrom + kFineStep, kFineStep, -rec.NearX, f);
  Chain right(pic, rec.LineColor);
  Trace(right, rec.NearX, rec.NearX + kFineStep, kFineStep, rec.XTo, f);
}

void PreviewPowerFunction(qui::PictureBox& pic, const PowerRecord& rec) {
  if (rec.Form != 0 && rec.Form != 1) return;
  ApplyItemPen(pic, rec);
  auto f = [&rec](double x) { return PowerValue(rec, x); };
  Chain chain(pic, rec.LineColor);
  if (rec.Form == 1 && rec.XFrom < 0 && rec.XTo > 0) {
    // Left of 0 there is a real value only for an odd root (an even one
    // gives none, so only the right part shows); the right part starts anew
    // at the origin.
    Trace(chain, rec.XFrom, rec.XFrom + kFineStep, kFineStep, 0.0, f);
    chain.Break();
    Trace(chain, 0.0, kFineStep, kFineStep, rec.XTo, f);
    return;
  }
  Trace(chain, rec.XFrom, rec.XFrom + kFineStep, kFineStep, rec.XTo, f);
}

void PreviewExponentialFunction(qui::PictureBox& pic, const ExpRecord& rec) {
  ApplyItemPen(pic, rec);
  Chain chain(pic, rec.LineColor);
  Trace(chain, rec.XFrom, rec.XFrom + kFineStep, kFineStep, rec.XTo, [&rec](double x) { return ExpValue(rec, x); });
}

void PreviewLogFunction(qui::PictureBox& pic, const LogRecord& rec) {
  if (rec.Form < 0 || rec.Form > 2) return;
  ApplyItemPen(pic, rec);
  auto f = [&rec](double x) { return LogValue(rec, x); };
  if (rec.Form == 1 && rec.XFrom <= 0 && rec.XTo >= 0) {
    // Both branches start 0.1 away from the asymptote and run outwards.
    Chain right(pic, rec.LineColor);
    Trace(right, 0.1, 0.11, kFineStep, rec.XTo, f);
    Chain left(pic, rec.LineColor);
    Trace(left, -0.1, -0.11, -kFineStep, rec.XFrom, f);
    return;
  }
  Chain chain(pic, rec.LineColor);
  Trace(chain, rec.XFrom, rec.XFrom + kFineStep, kFineStep, rec.XTo, f);
}

void PreviewAnyFunction(qui::PictureBox& pic, const AnyFuncRecord& rec) {
  if (rec.Mode != 0 && rec.Mode != 1) return;
  ApplyItemPen(pic, rec);
  const qcore::CompiledExpression expr(rec.Expression);  // a syntax error leaves the item out
  auto f = [&expr](double t) -> std::optional<double> {
    try {
      return expr.At(t);
    } catch (const qrt::RuntimeError&) {
      return std::nullopt;  // undefined here: the curve breaks
    }
  };
  for (const XInterval& iv : rec.Intervals) {
    if (iv.To - iv.From < 0.1) continue;
    Chain chain(pic, rec.LineColor, rec.Mode == 1);
    Trace(chain, iv.From, iv.From + kFineStep, kFineStep, iv.To, f);
  }
}

}  // namespace qgraph
