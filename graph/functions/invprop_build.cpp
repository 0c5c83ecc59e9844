#include "graph/functions/invprop_build.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "graph/functions/sample_view.h"

namespace qgraph {

namespace {

constexpr double kNearStep = 0.01;
// 0.01 steps up to |x| = 1000; a wider view is not searched further.
constexpr int kMaxNearSteps = 100000;

// Steps |x| outwards on one branch (side +1 right, -1 left) while the point
// is outside the view; ends at the view's edge on that side.
std::optional<double> FirstInside(double k, const ViewRange& v, int side) {
  const double reach = side > 0 ? v.XMax : -v.XMin;
  double x = kNearStep;
  for (int i = 0; i < kMaxNearSteps && x <= reach + 1e-9; ++i, x += kNearStep) {
    const double px = side * x;
    if (!IsOutsideView(v, px, k / px)) return x;
  }
  return std::nullopt;
}

}  // namespace

double InvPropNearX(double k, const ViewRange& v) {
  if (auto x = FirstInside(k, v, 1)) return *x;
  if (auto x = FirstInside(k, v, -1)) return *x;
  return std::max({std::abs(v.XMin), std::abs(v.XMax), kNearStep});
}

Built<InvPropRecord> BuildInvProp(const InvPropInput& in, InvPropRecord rec, const ViewRange& v) {
  Built<InvPropRecord> out;
  const auto from = RangeValue(in.from), to = RangeValue(in.to);
  if (!from || !to || *from >= *to) {
    out.message = RangeErrorMessage();
    return out;
  }
  rec.K = EvalOrZero(in.k);
  rec.NearX = InvPropNearX(rec.K, v);
  rec.XFrom = *from;
  rec.XTo = *to;
  rec.KText = in.k;
  rec.XFromText = in.from;
  rec.XToText = in.to;
  out.extent = {v.XMin, v.XMax, v.YMin, v.YMax};
  out.record = rec;
  return out;
}

}  // namespace qgraph
