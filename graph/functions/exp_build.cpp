#include "graph/functions/exp_build.h"

#include <algorithm>
#include <cmath>

#include "graph/functions/base_curve.h"
#include "graph/model/curves.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

namespace {

constexpr double kStep = 0.1;
// How far above its asymptote the curve is cut on the flat side.
constexpr double kAboveAsymptote = 0.1;

}  // namespace

ProposedRange ExpDefaultRange(const ExpInput& in, const ViewRange& v) {
  ProposedRange out;
  if (IsBlank(in.a)) return out;
  const double a = EvalOrZero(in.a), b = EvalOrZero(in.b), c = EvalOrZero(in.c);
  if (!IsValidBase(a)) return out;
  // The curve as the drawers see it; no value is a power beyond the doubles.
  ExpRecord curve;
  curve.A = a, curve.B = b, curve.C = c;
  auto nearAsymptote = [&](double x) {
    const auto y = ExpValue(curve, x);
    return y && *y <= c + kAboveAsymptote;
  };
  auto aboveView = [&](double x) {
    const auto y = ExpValue(curve, x);
    return !y || *y >= v.YMax;
  };
  double lo = v.XMin, hi = v.XMax;
  if (a > 1) {
    lo = StepInward(v.XMin, kStep, v, nearAsymptote).value_or(v.XMin);
    hi = StepInward(v.XMax, -kStep, v, aboveView).value_or(v.XMax);
  } else {
    hi = StepInward(v.XMax, -kStep, v, nearAsymptote).value_or(v.XMax);
    lo = StepInward(v.XMin, kStep, v, aboveView).value_or(v.XMin);
  }
  out.from = qrt::NumberText(lo);
  out.to = qrt::NumberText(hi);
  return out;
}

Built<ExpRecord> BuildExp(const ExpInput& in, ExpRecord rec) {
  Built<ExpRecord> out;
  const double a = EvalOrZero(in.a), b = EvalOrZero(in.b), c = EvalOrZero(in.c);
  const auto from = RangeValue(in.xmin), to = RangeValue(in.xmax);
  if (!IsValidBase(a) || !from || !to || *from >= *to) {
    out.message = RangeErrorMessage();
    return out;
  }
  // The curve is monotonic: its ends bound it. The shift by b and c is part
  // of what is drawn, so it is part of the extent.
  const double yFrom = std::pow(a, *from + b) + c, yTo = std::pow(a, *to + b) + c;
  out.extent = {*from, *to, std::min(yFrom, yTo), std::max(yFrom, yTo)};
  KeepCoefficients(rec, in, a, b, c, *from, *to);
  out.record = rec;
  return out;
}

}  // namespace qgraph
