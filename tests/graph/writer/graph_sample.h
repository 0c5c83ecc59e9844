/*
 * Builds a graph model with fixed sample items and draws it through the writers. AddEveryKind
 * stores styled records in the model, SetUpFrame fills in the bounds, ticks and labels by hand,
 * and DrawAll turns the finished model into shapes. The model carries the state between them, and
 * DrawAll derives one frame from its coordinate system, so the bounds have to be set before it
 * runs. SetUpFrame inserts the axes and the grid at the front of GraphList, so they are drawn
 * first even when items are already stored.
 */
#pragma once
// A graph holding every item kind, and the walk over its list that the
// insert button makes: the frame first, one writer per item in list order
// through its kind's entry, the tick labels last. Shared by the document
// test and the benchmark.
#include <string>

#include "graph/dialog/item_kinds.h"
#include "graph/model/model.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"

namespace writersample {

inline void DrawAll(const qgraph::GraphModel& m, const qgraphw::WriterOptions& opt) {
  const qgraphw::WordGeometry frame =
      qgraphw::PrepareGraphFrame(m.CoordSystemItem, opt).value_or(qgraphw::WordGeometry{});
  for (const qgraph::GraphItem& item : m.GraphList) {
    // An item whose kind has no drawers, or no write entry, is passed over and the walk goes on.
    const qgraph::KindDrawers* kind = qgraph::DrawersOf(item.kind);
    if (kind != nullptr && kind->write) kind->write(frame, m, item.n, opt);
  }
  qgraphw::DrawTickLabels(frame, m, opt);
}

// Works on its own copy of the record, so the caller's stays unstyled; R needs these three line
// fields.
template <class R>
R Styled(R r, int16_t style, qgraph::Rgb color) {
  r.LineStyle = style;
  r.LineWidth = 1;
  r.LineColor = color;
  return r;
}

// The coordinate system -6..6, the grid, and one item of every kind (shifted
// by `shift` along y, so copies of the set can be stacked), with the tick
// labels a preview would have left.
inline void AddEveryKind(qgraph::GraphModel& m, double shift = 0) {
  using namespace qgraph;
  // Red is the low byte and blue the high one, so 0x0000C0 is a dark red.
  const Rgb red = 0x0000C0, green = 0x008000, blue = 0xC00000, grey = 0x606060;

  PointRecord p;
  p.X = 2;
  p.Y = 3 + shift;
  p.ShowDot = kYes;
  p.DropToXAxis = p.DropToYAxis = kYes;
  p.Label = "A";
  StoreItem(m, Styled(p, 1, red));

  LineRecord l;
  l.X1 = -6;
  l.Y1 = -4 + shift;
  l.X2 = 6;
  l.Y2 = 2 + shift;
  StoreItem(m, Styled(l, 3, grey));

  const double pi = 3.14159265358979;
  TrigRecord s;
  s.Kind = 0;
  s.A = 1;
  s.W = 1;
  s.Intervals = {{0, 2 * pi, 0, 0}};
  s.KeyPoints = {{pi / 2, 1, "pi/2", "1"}, {3 * pi / 2, -1, "3pi/2", "-1"}};
  s.DrawSymmetryAxes = s.MarkExtrema = kYes;
  s.K = shift;
  StoreItem(m, Styled(s, 1, blue));

  TrigRecord t;
  t.Kind = 2;
  t.A = 0.5;
  t.W = 1;
  t.K = shift;
  t.Intervals = {{-4.5, -1.8, 0, 0}, {-1.3, 1.3, 0, 0}};
  StoreItem(m, Styled(t, 1, green));

  InvPropRecord ip;
  ip.K = -2;
  ip.NearX = 0.4;
  ip.XFrom = -6;
  ip.XTo = 6;
  StoreItem(m, Styled(ip, 2, red));

  PowerRecord pw;
  pw.Form = 1;
  pw.N = 1;
  pw.M = 3;
  pw.XFrom = -6;
  pw.XTo = 6;
  StoreItem(m, Styled(pw, 1, grey));

  ExpRecord e;
  e.A = 2;
  e.C = shift;
  e.XFrom = -6;
  e.XTo = 2.5;
  StoreItem(m, Styled(e, 1, blue));

  LogRecord lg;
  lg.Form = 1;
  lg.A = 2;
  lg.XFrom = -6;
  lg.XTo = 6;
  StoreItem(m, Styled(lg, 4, green));

  AnyFuncRecord a;
  a.Mode = 0;
  a.Expression = "x*x/4-3";
  a.Intervals = {{-4, 4, 0, 0}};
  StoreItem(m, Styled(a, 5, red));

  CircleRecord c;
  c.CX = -3;
  c.CY = 3 + shift;
  // R holds the square of the radius: 2.25 draws a circle of radius 1.5.
  c.R = 2.25;
  c.ShowCentre = kYes;
  StoreItem(m, Styled(c, 1, blue));

  EllipseRecord el;
  el.X0 = 3;
  el.Y0 = -3 + shift;
  // A2 and B2 are squares too, so the half axes are 2 along x and 1 along y.
  el.A2 = 4;
  el.B2 = 1;
  el.MajorOnX = kYes;
  el.ShowFoci = el.ShowAxes = kYes;
  StoreItem(m, Styled(el, 1, green));

  HyperbolaRecord h;
  h.A2 = 1;
  h.B2 = 1;
  h.Y0 = shift;
  h.TransverseOnX = kYes;
  h.XFrom = -5;
  h.XTo = 5;
  h.TFrom = -4;
  h.TTo = 4;
  h.ShowAsymptotes = h.ShowFoci = kYes;
  StoreItem(m, Styled(h, 1, grey));

  ParabolaRecord pb;
  pb.Opening = "-y";
  pb.K = 2;
  pb.X0 = -3;
  pb.Y0 = -2 + shift;
  // The range is in absolute x, here 2 either side of the vertex at -3. At both ends the arc has
  // dropped by 2 * 2 / K = 2, from -2 to -4 before the shift.
  pb.RangeFrom = -5;
  pb.RangeTo = -1;
  pb.ShowFocus = pb.ShowDirectrix = pb.ShowAxis = kYes;
  StoreItem(m, Styled(pb, 1, blue));
}

inline void SetUpFrame(qgraph::GraphModel& m) {
  m.GraphList.insert(m.GraphList.begin(), {qgraph::kAxesItem, qgraph::kGridItem});
  m.CoordSystemItem.XMin = m.CoordSystemItem.YMin = -6;
  m.CoordSystemItem.XMax = m.CoordSystemItem.YMax = 6;
  m.CoordSystemItem.DrawTicks = qgraph::kYes;
  m.GridItem.LineStyle = 3;
  m.ViewXMin = m.ViewYMin = -6;
  m.ViewXMax = m.ViewYMax = 6;
  for (int i = -5; i <= 5; ++i) {
    if (i == 0) continue;
    const std::string label = qrt::Trim(qrt::NumberText(i));
    m.XTickList.push_back({static_cast<float>(i), label, "zbx"});
    m.YTickList.push_back({static_cast<float>(i), label, "zbx"});
    // The label lists are written directly, not built from the ticks: 2 is left out on x and -1 on
    // y, so there are nine plain labels to ten ticks on each axis.
    if (i != 2) m.XPlainLabels.push_back({static_cast<float>(i), label, "zbx"});
    if (i != -1) m.YPlainLabels.push_back({static_cast<float>(i), label, "zbx"});
  }
  m.XFormulaLabels.push_back({1.5707964f, "pi/2", "sj_x0"});
  m.YFormulaLabels.push_back({-0.5f, "-1/2", "zbx"});
}

}  // namespace writersample
