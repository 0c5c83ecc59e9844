// The preview's conic sections: circle, parabola, ellipse and hyperbola, with
// the marks their records ask for (centre, foci, directrices, axes,
// asymptotes). Marks set their own dash style and put the pen back after.
#include <cmath>
#include <optional>

#include "graph/dialog/preview.h"
#include "graph/dialog/preview_chain.h"
#include "graph/model/curves.h"

namespace qgraph {

using preview_detail::Chain;
using preview_detail::Dot;
using preview_detail::KeepMarkPen;
using preview_detail::Segment;
using preview_detail::ToSingle;
using preview_detail::Trace;

namespace {

constexpr double kConicStep = 0.05;
constexpr double kHyperbolaOffset = 0.01;

// Two segments with the dash style of a mark.
void MarkLines(qui::PictureBox& pic, int drawStyle, Rgb color, double x1, double y1, double x2, double y2, double x3,
               double y3, double x4, double y4) {
  KeepMarkPen keep(pic);
  pic.SetDrawStyle(drawStyle);
  Segment(pic, x1, y1, x2, y2, color);
  Segment(pic, x3, y3, x4, y4, color);
}

// The dashed axes of symmetry through (x0, y0), across the whole view.
void SymmetryAxes(const GraphModel& m, qui::PictureBox& pic, Rgb color, double x0, double y0) {
  MarkLines(pic, qui::kDrawDash, color, m.ViewXMin, y0, m.ViewXMax, y0, x0, m.ViewYMin, x0, m.ViewYMax);
}

}  // namespace

void PreviewCircle(const GraphModel& m, qui::PictureBox& pic, const CircleRecord& rec) {
  if (!(rec.R >= 0)) return;  // no radius: the item is left out
  ApplyItemPen(pic, rec);
  auto cx = ToSingle(rec.CX), cy = ToSingle(rec.CY), r = ToSingle(std::sqrt(rec.R));
  if (!cx || !cy || !r) return;
  pic.Circle(*cx, *cy, *r, preview_detail::ColorOf(rec.LineColor));
  if (rec.ShowCentre != 0) Dot(pic, rec.CX, rec.CY, PreviewUnit(m), rec.LineColor);
}

void PreviewParabola(const GraphModel& m, qui::PictureBox& pic, const ParabolaRecord& rec) {
  const auto range = ParabolaSampleRange(rec);
  if (!range) return;  // no arc on that side of the vertex, or K of 0
  ApplyItemPen(pic, rec);
  const auto [from, to] = *range;
  const bool sideways = ParabolaSideways(rec);
  auto f = [&rec](double t) { return ParabolaArcValue(rec, t); };
  Chain chain(pic, rec.LineColor, sideways);
  const double last = Trace(chain, from, from + kConicStep, kConicStep, to, f);
  if (last != to) chain.To(to, f(to));

  const ParabolaMarks marks = ParabolaGeometry(rec);
  if (rec.ShowFocus != 0) Dot(pic, marks.FocusX, marks.FocusY, PreviewUnit(m), rec.LineColor);
  if (rec.ShowDirectrix != 0) {
    KeepMarkPen keep(pic);
    pic.SetDrawStyle(qui::kDrawSolid);
    if (sideways)
      Segment(pic, marks.DirectrixValue, from, marks.DirectrixValue, to, rec.LineColor);
    else
      Segment(pic, rec.RangeFrom, marks.DirectrixValue, rec.RangeTo, marks.DirectrixValue, rec.LineColor);
  }
  if (rec.ShowAxis != 0) {
    // An axis on a coordinate axis is not drawn again.
    KeepMarkPen keep(pic);
    pic.SetDrawStyle(qui::kDrawDash);
    if (sideways && rec.Y0 != 0) Segment(pic, m.ViewXMin, rec.Y0, m.ViewXMax, rec.Y0, rec.LineColor);
    if (!sideways && rec.X0 != 0) Segment(pic, rec.X0, m.ViewYMin, rec.X0, m.ViewYMax, rec.LineColor);
  }
}

void PreviewEllipse(const GraphModel& m, qui::PictureBox& pic, const EllipseRecord& rec) {
  const auto g = EllipseGeometry(rec);
  if (!g) return;  // not an ellipse with foci: left out
  ApplyItemPen(pic, rec);
  const bool onX = rec.MajorOnX != 0;
  auto x0 = ToSingle(rec.X0), y0 = ToSingle(rec.Y0), a = ToSingle(g->A), aspect = ToSingle(onX ? g->B / g->A : g->A / g->B);
  if (!x0 || !y0 || !a || !aspect) return;
  pic.Circle(*x0, *y0, *a, preview_detail::ColorOf(rec.LineColor), std::nullopt, std::nullopt, *aspect);

  const double c = g->C, d = g->DirectrixDist;
  if (rec.ShowFoci != 0) {
    const double u = PreviewUnit(m);
    if (onX) {
      Dot(pic, rec.X0 - c, rec.Y0, u, rec.LineColor);
      Dot(pic, rec.X0 + c, rec.Y0, u, rec.LineColor);
    } else {
      Dot(pic, rec.X0, rec.Y0 - c, u, rec.LineColor);
      Dot(pic, rec.X0, rec.Y0 + c, u, rec.LineColor);
    }
  }
  if (rec.ShowDirectrices != 0) {
    if (onX)
      MarkLines(pic, qui::kDrawSolid, rec.LineColor, rec.X0 - d, m.ViewYMin, rec.X0 - d, m.ViewYMax, rec.X0 + d,
                m.ViewYMin, rec.X0 + d, m.ViewYMax);
    else
      MarkLines(pic, qui::kDrawSolid, rec.LineColor, m.ViewXMin, rec.Y0 - d, m.ViewXMax, rec.Y0 - d, m.ViewXMin,
                rec.Y0 + d, m.ViewXMax, rec.Y0 + d);
  }
  if (rec.ShowAxes != 0) SymmetryAxes(m, pic, rec.LineColor, rec.X0, rec.Y0);
}

void PreviewHyperbola(const GraphModel& m, qui::PictureBox& pic, const HyperbolaRecord& rec) {
  const auto g = HyperbolaGeometry(rec);
  if (!g) return;  // no real branches: left out
  ApplyItemPen(pic, rec);
  const bool onX = rec.TransverseOnX != 0;
  // A horizontal transverse axis samples y over TFrom..TTo, a vertical one x
  // over XFrom..XTo. The left (lower) branch of a horizontal (vertical)
  // hyperbola starts its samples 0.01 after its start point; the other
  // branch samples from the start point itself.
  const double from = onX ? rec.TFrom : rec.XFrom;
  const double to = onX ? rec.TTo : rec.XTo;
  for (bool second : {false, true}) {
    const bool offset = onX ? !second : second;
    Chain chain(pic, rec.LineColor, onX);
    Trace(chain, from, from + (offset ? kHyperbolaOffset : 0.0), kConicStep, to,
          [&rec, second](double t) { return HyperbolaBranchValue(rec, second, t); });
  }

  const double c = g->C, d = g->DirectrixDist, k = g->Slope;
  if (rec.ShowFoci != 0) {
    const double u = PreviewUnit(m);
    if (onX) {
      Dot(pic, rec.X0 + c, rec.Y0, u, rec.LineColor);
      Dot(pic, rec.X0 - c, rec.Y0, u, rec.LineColor);
    } else {
      Dot(pic, rec.X0, rec.Y0 + c, u, rec.LineColor);
      Dot(pic, rec.X0, rec.Y0 - c, u, rec.LineColor);
    }
  }
  if (rec.ShowDirectrices != 0) {
    if (onX)
      MarkLines(pic, qui::kDrawSolid, rec.LineColor, rec.X0 - d, rec.TFrom, rec.X0 - d, rec.TTo, rec.X0 + d, rec.TFrom,
                rec.X0 + d, rec.TTo);
    else
      MarkLines(pic, qui::kDrawSolid, rec.LineColor, rec.XFrom, rec.Y0 - d, rec.XTo, rec.Y0 - d, rec.XFrom, rec.Y0 + d,
                rec.XTo, rec.Y0 + d);
  }
  if (rec.ShowAsymptotes != 0) {
    auto y = [&rec](double slope, double x) { return rec.Y0 + slope * (x - rec.X0); };
    MarkLines(pic, qui::kDrawSolid, rec.LineColor, rec.XFrom, y(-k, rec.XFrom), rec.XTo, y(-k, rec.XTo), rec.XFrom,
              y(k, rec.XFrom), rec.XTo, y(k, rec.XTo));
  }
  if (rec.ShowAxes != 0) SymmetryAxes(m, pic, rec.LineColor, rec.X0, rec.Y0);
}

}  // namespace qgraph
