// The writers of the conic sections: circle and ellipse as ovals, hyperbola
// and parabola as sampled curves, with their foci, directrices, asymptotes
// and axes.
#include <cmath>

#include "graph/model/curves.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"

namespace qgraphw {

using detail::SampledCurve;
using detail::Pen;

namespace {

// An unfilled oval over the graph box with upper-left corner (x, y).
void Oval(const WordGeometry& frame, const std::string& prefix, double x, double y, double w, double h, const Pen& pen) {
  // Graph y runs upward and the page's downward, so the corner passed in has to be the one with
  // the largest y for the oval to hang below it.
  const qword::PointF p = detail::PagePoint(frame, x, y);
  const double unit = frame.GraphUnit;
  // The limit is applied while the size is still a double, since narrowing a value too big for
  // float would be undefined. Only the size is scaled by the unit; the position comes from
  // PagePoint.
  const auto width = static_cast<float>(std::fmin(w * unit, 2 * detail::kMaxPageCoord));
  const auto height = static_cast<float>(std::fmin(h * unit, 2 * detail::kMaxPageCoord));
  detail::Kit(frame).Oval(prefix, p.x, p.y, width, height, qcore::Look::Outline(pen));
}

}  // namespace

// R holds the squared radius. With centre (1, 2) and R = 9 the radius is 3, so the oval starts at
// (-2, 5) and is 6 units wide and high.
void DrawCircle(const WordGeometry& frame, const qgraph::CircleRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  const Pen pen = detail::PenOf(rec);
  if (rec.R > 0 && std::isfinite(rec.R)) {
    const double r = std::sqrt(rec.R);
    Oval(frame, "圆", rec.CX - r, rec.CY + r, 2 * r, 2 * r, pen);
  }
  // Outside the radius test, so a record with a zero, negative or non-finite R can still show its
  // centre.
  if (rec.ShowCentre != 0) detail::MarkerDot(frame, "圆心", rec.CX, rec.CY, pen);
}

void DrawEllipse(const WordGeometry& frame, const qgraph::EllipseRecord& rec) {
  // The negated comparisons also turn away NaN, which a plain `<= 0` would let through to the
  // square roots.
  if (!detail::HasFrame(frame) || !(rec.A2 > 0) || !(rec.B2 > 0)) return;
  const Pen pen = detail::PenOf(rec);
  const double a = std::sqrt(rec.A2);
  const double b = std::sqrt(rec.B2);
  const bool onX = rec.MajorOnX != 0;
  const double x0 = rec.X0, y0 = rec.Y0;
  // A2 belongs to the axis MajorOnX names, not to x. About the origin, A2 = 25 and B2 = 9 give a
  // box from (-5, 3), 10 by 6, when the flag is set, and from (-3, 5), 6 by 10, when it is not.
  if (onX) Oval(frame, "椭圆", x0 - a, y0 + b, 2 * a, 2 * b, pen);
  else Oval(frame, "椭圆", x0 - b, y0 + a, 2 * b, 2 * a, pen);
  // Foci and directrices exist only for a proper ellipse (a > b).
  const auto g = qgraph::EllipseGeometry(rec);
  if (rec.ShowFoci != 0 && g) {
    if (onX) {
      detail::MarkerDot(frame, "椭圆左焦点", x0 - g->C, y0, pen);
      detail::MarkerDot(frame, "椭圆右焦点", x0 + g->C, y0, pen);
    } else {
      detail::MarkerDot(frame, "椭圆上焦点", x0, y0 + g->C, pen);
      detail::MarkerDot(frame, "椭圆下焦点", x0, y0 - g->C, pen);
    }
  }
  if (rec.ShowDirectrices != 0 && g) {
    // Directrices stand across the major axis, at DirectrixDist on either side of the centre.
    // Their half-length is 1.5 times the minor half-axis: b = 3 gives 4.5 each way.
    const double d = g->DirectrixDist;
    if (onX) {
      detail::GraphLine(frame, "椭圆左准线", x0 - d, y0 - 1.5 * b, x0 - d, y0 + 1.5 * b, pen, pen.dash);
      detail::GraphLine(frame, "椭圆右准线", x0 + d, y0 - 1.5 * b, x0 + d, y0 + 1.5 * b, pen, pen.dash);
    } else {
      detail::GraphLine(frame, "椭圆上准线", x0 - 1.5 * b, y0 + d, x0 + 1.5 * b, y0 + d, pen, pen.dash);
      detail::GraphLine(frame, "椭圆下准线", x0 - 1.5 * b, y0 - d, x0 + 1.5 * b, y0 - d, pen, pen.dash);
    }
  }
  // Needs no focal geometry, so the axes are drawn even when g is empty. Each runs half a
  // half-axis past the oval at both ends.
  if (rec.ShowAxes != 0) {
    const double h = onX ? a : b;  // half-length of the horizontal axis
    const double v = onX ? b : a;
    detail::GraphLine(frame, "椭圆对称轴", x0 - 1.5 * h, y0, x0 + 1.5 * h, y0, pen, qword::msoLineDash);
    detail::GraphLine(frame, "椭圆对称轴", x0, y0 - 1.5 * v, x0, y0 + 1.5 * v, pen, qword::msoLineDash);
  }
}

void DrawHyperbola(const WordGeometry& frame, const qgraph::HyperbolaRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  // Everything below depends on this geometry, so a record without it draws nothing, not even its
  // branches.
  const auto g = qgraph::HyperbolaGeometry(rec);
  if (!g) return;
  const Pen pen = detail::PenOf(rec);
  const bool onX = rec.TransverseOnX != 0;
  const double x0 = rec.X0, y0 = rec.Y0;

  // Both branches are sampled along the conjugate axis.
  SampledCurve curve;
  // TFrom and TTo are graph coordinates, not offsets from the centre: y values when the transverse
  // axis lies along x, x values otherwise. The swap flag makes the sampler read t as y in the
  // first case.
  curve.from = rec.TFrom;
  curve.to = rec.TTo;
  curve.swap = onX;
  curve.f = [&rec](double t) { return qgraph::HyperbolaBranchValue(rec, false, t); };
  detail::DrawSampled(frame, onX ? "双曲线左支" : "双曲线下半支", curve, pen);
  // Only the function changes for the second branch; range and swap carry over. Holding rec by
  // reference is fine because DrawSampled finishes its sampling before it returns.
  curve.f = [&rec](double t) { return qgraph::HyperbolaBranchValue(rec, true, t); };
  detail::DrawSampled(frame, onX ? "双曲线右支" : "双曲线上半支", curve, pen);

  const double c = g->C;
  const double d = g->DirectrixDist;
  if (rec.ShowFoci != 0) {
    if (onX) {
      detail::MarkerDot(frame, "左焦点", x0 - c, y0, pen);
      detail::MarkerDot(frame, "右焦点", x0 + c, y0, pen);
    } else {
      detail::MarkerDot(frame, "双曲线下焦点", x0, y0 - c, pen);
      detail::MarkerDot(frame, "双曲线上焦点", x0, y0 + c, pen);
    }
  }
  if (rec.ShowDirectrices != 0) {
    if (onX) {
      // The directrices cover the same t range as the branches, so they end level with the sampled
      // curve.
      detail::GraphLine(frame, "左准线", x0 - d, rec.TFrom, x0 - d, rec.TTo, pen, pen.dash);
      detail::GraphLine(frame, "右准线", x0 + d, rec.TFrom, x0 + d, rec.TTo, pen, pen.dash);
    } else {
      detail::GraphLine(frame, "双曲线下准线", rec.TFrom, y0 - d, rec.TTo, y0 - d, pen, pen.dash);
      detail::GraphLine(frame, "双曲线上准线", rec.TFrom, y0 + d, rec.TTo, y0 + d, pen, pen.dash);
    }
  }
  if (rec.ShowAsymptotes != 0) {
    // Point-slope form through the centre, with Slope taken as dy/dx in both orientations. For
    // centre (1, 2), slope 0.5 and XFrom = -3, the two lines start at y = 0 and y = 4.
    const double k = g->Slope;
    detail::GraphLine(frame, "渐近线", rec.XFrom, y0 + k * (rec.XFrom - x0), rec.XTo, y0 + k * (rec.XTo - x0), pen, pen.dash);
    detail::GraphLine(frame, "渐近线", rec.XFrom, y0 - k * (rec.XFrom - x0), rec.XTo, y0 - k * (rec.XTo - x0), pen, pen.dash);
  }
  if (rec.ShowAxes != 0) {
    if (onX) {
      // The transverse axis reaches 1.5 C from the centre and so passes the foci, while the
      // conjugate axis spans the sampled range.
      detail::GraphLine(frame, "双曲线对称轴", x0 - 1.5 * c, y0, x0 + 1.5 * c, y0, pen, qword::msoLineDash);
      detail::GraphLine(frame, "双曲线对称轴", x0, rec.TFrom, x0, rec.TTo, pen, qword::msoLineDash);
    } else {
      detail::GraphLine(frame, "双曲线对称轴", rec.TFrom, y0, rec.TTo, y0, pen, qword::msoLineDash);
      detail::GraphLine(frame, "双曲线对称轴", x0, y0 - 1.5 * c, x0, y0 + 1.5 * c, pen, qword::msoLineDash);
    }
  }
}

void DrawParabola(const WordGeometry& frame, const qgraph::ParabolaRecord& rec) {
  // K = 0 leaves no parabola to draw, and an Opening other than the four spellings below draws
  // nothing either.
  if (!detail::HasFrame(frame) || rec.K == 0) return;
  const std::string& o = rec.Opening;
  if (o != "x" && o != "-x" && o != "y" && o != "-y") return;
  const Pen pen = detail::PenOf(rec);
  const bool sideways = qgraph::ParabolaSideways(rec);
  const auto range = qgraph::ParabolaSampleRange(rec);
  const double k = rec.K, x0 = rec.X0, y0 = rec.Y0;

  // Without a sample range only the arc is lost here; the focus and the axis further down do not
  // test it.
  if (range) {
    SampledCurve curve;
    curve.from = range->first;
    curve.to = range->second;
    curve.swap = sideways;
    curve.end = detail::EndRule::RoundedEnd;
    curve.f = [&rec](double t) { return qgraph::ParabolaArcValue(rec, t); };
    // A sideways arc ends on the range's end itself.
    if (sideways) curve.endPoint = std::make_pair(o == "-x" ? rec.RangeFrom : rec.RangeTo, range->second);
    detail::DrawSampled(frame, "抛物线", curve, pen);
  }

  const qgraph::ParabolaMarks m = qgraph::ParabolaGeometry(rec);
  if (rec.ShowFocus != 0) detail::MarkerDot(frame, "抛物线焦点", m.FocusX, m.FocusY, pen);
  if (rec.ShowDirectrix != 0) {
    if (sideways) {
      // A sideways directrix is vertical, so it takes its y extent from the sampled range and is
      // skipped without one. An upright one uses the record's x range directly.
      if (range) detail::GraphLine(frame, "抛物线准线", m.DirectrixValue, range->first, m.DirectrixValue, range->second, pen, pen.dash);
    } else {
      detail::GraphLine(frame, "抛物线准线", rec.RangeFrom, m.DirectrixValue, rec.RangeTo, m.DirectrixValue, pen, pen.dash);
    }
  }
  // An axis on a coordinate axis is not drawn again.
  if (rec.ShowAxis != 0 && (sideways ? y0 != 0 : x0 != 0)) {
    if (sideways) {
      detail::GraphLine(frame, "抛物线对称轴", rec.RangeFrom - k / 2, y0, rec.RangeTo + k / 2, y0, pen, qword::msoLineDash);
    } else {
      // The axis reaches K/2 past the arc's farther end, whichever end that is.
      const double farX = std::fabs(rec.RangeFrom - x0) > std::fabs(rec.RangeTo - x0) ? rec.RangeFrom : rec.RangeTo;
      // If the arc has no value at the far end, the vertex height stands in. With y0 = 0, K = 2
      // and an end height of 6, an upward axis runs from -1 to 7.
      const double e = qgraph::ParabolaArcValue(rec, farX).value_or(y0);
      if (o == "y") detail::GraphLine(frame, "抛物线对称轴", x0, y0 - k / 2, x0, e + k / 2, pen, qword::msoLineDash);
      else detail::GraphLine(frame, "抛物线对称轴", x0, y0 + k / 2, x0, e - k / 2, pen, qword::msoLineDash);
    }
  }
}

}  // namespace qgraphw
