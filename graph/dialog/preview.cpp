#include "graph/dialog/preview.h"

#include <cmath>
#include <exception>

#include "core/preferences.h"
#include "graph/dialog/item_kinds.h"
#include "graph/dialog/preview_chain.h"
#include "graph/model/dash.h"
#include "graph/model/ticks.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

using preview_detail::ColorOf;
using preview_detail::Segment;

int PreviewDrawStyle(int16_t lineStyle) {
  // The document's patterns; the picture box draws a long dash as its dash.
  switch (DashPatternOf(lineStyle)) {
    case DashPattern::LongDash:
    case DashPattern::Dash: return qui::kDrawDash;
    case DashPattern::DashDot: return qui::kDrawDashDot;
    case DashPattern::DashDotDot: return qui::kDrawDashDotDot;
    case DashPattern::Solid: break;
  }
  return qui::kDrawSolid;
}

int PreviewDrawWidth(float lineWidth) {
  const double w = qrt::RoundHalfEven(static_cast<double>(lineWidth));
  if (!(w >= 1)) return 1;  // also a NaN width
  // Wider than any picture box, and still a whole number of pixels.
  return w > 1000 ? 1000 : static_cast<int>(w);
}

void ApplyItemPen(qui::PictureBox& pic, const LineStyleFields& style) {
  pic.SetDrawStyle(PreviewDrawStyle(style.LineStyle));
  pic.SetDrawWidth(PreviewDrawWidth(style.LineWidth));
}

namespace {

// Whether the square is widened sideways: the view is at least as high as
// it is wide, in whole units.
bool TallerThanWide(const GraphModel& m) {
  const double sx = qrt::RoundHalfEven(m.ViewXMax - m.ViewXMin);
  const double sy = qrt::RoundHalfEven(static_cast<double>(m.ViewYMax) - m.ViewYMin);
  return sx <= sy;
}

std::string Corner(double a, double b) {
  return "(" + qrt::TrimmedNumberText(a) + "," + qrt::TrimmedNumberText(b) + ")";
}

// A whole-number step of a tenth of the x range, at least 1.
int TenthStep(const CoordSystemRecord& cs) {
  const double s = qrt::Int((static_cast<double>(cs.XMax) - cs.XMin) / 10.0);
  return s < 1 ? 1 : static_cast<int>(s);
}

}  // namespace

double PreviewUnit(const GraphModel& m) {
  if (TallerThanWide(m)) return (static_cast<double>(m.ViewYMax) - m.ViewYMin) / 100.0;
  return (m.ViewXMax - m.ViewXMin) / 100.0;
}

ViewCornerTexts UpdateViewLabels(GraphModel& m, qui::PictureBox& pic) {
  const double sx = qrt::RoundHalfEven(m.ViewXMax - m.ViewXMin);
  const double sy = qrt::RoundHalfEven(static_cast<double>(m.ViewYMax) - m.ViewYMin);
  const double top = m.ViewYMax;
  if (sx <= sy) {
    const double d = sy - sx;
    pic.Scale(m.ViewXMin - d / 2, top, m.ViewXMax + d / 2, m.ViewYMin);
  } else {
    const double d = sx - sy;
    pic.Scale(m.ViewXMin, top + d / 2, m.ViewXMax, m.ViewYMin - d / 2);
  }
  CoordSystemRecord& cs = m.CoordSystemItem;
  cs.XMin = qrt::CInt(m.ViewXMin);
  cs.XMax = qrt::CInt(m.ViewXMax);
  cs.YMin = qrt::CInt(m.ViewYMin);
  cs.YMax = m.ViewYMax;
  return ViewCornerTexts{Corner(m.ViewXMin, top), Corner(m.ViewXMin, m.ViewYMin), Corner(m.ViewXMax, top),
                         Corner(m.ViewXMax, m.ViewYMin)};
}

void RedrawPreview(GraphModel& m, qui::PictureBox& pic, double labelPointsPerUnit) {
  // The lists go at every redraw: an emptied graph must not leave the labels
  // of the last one for the insertion to write.
  ClearTickLists(m);
  pic.Cls();
  if (m.GraphList.empty()) {
    pic.Refresh();
    return;
  }
  for (const GraphItem& item : m.GraphList) {
    const KindDrawers* kind = DrawersOf(item.kind);
    if (kind == nullptr || !kind->preview) continue;
    try {
      kind->preview(m, pic, item.n);
    } catch (const std::exception&) {
      // An item that cannot be drawn (a record outside its function's
      // domain, a tick list full) is left out; the rest of the graph is not.
    }
  }
  PreviewTickLabels(m, pic, labelPointsPerUnit);
  pic.Refresh();
}

void PreviewGrid(const GraphModel& m, qui::PictureBox& pic, const GridRecord& rec) {
  ApplyItemPen(pic, rec);
  const CoordSystemRecord& cs = m.CoordSystemItem;
  const int step = TenthStep(cs);
  // Counting starts one above the minimum, not at a multiple of the step.
  for (int y = cs.YMin + 1; y <= cs.YMax - 1; y += step)
    if (y != 0) Segment(pic, cs.XMin, y, cs.XMax, y, rec.LineColor);
  for (int x = cs.XMin + 1; x <= cs.XMax - 1; x += step)
    if (x != 0) Segment(pic, x, cs.YMin, x, cs.YMax, rec.LineColor);
}

void PreviewAxes(GraphModel& m, qui::PictureBox& pic, const CoordSystemRecord& rec) {
  const qcore::Preferences& prefs = qcore::Prefs();
  const double u = PreviewUnit(m);
  const double top = m.ViewYMax;
  const Rgb color = rec.LineColor;
  pic.SetFontName("Times New Roman");
  pic.SetFontSize(12);
  pic.SetFontItalic(true);
  ApplyItemPen(pic, rec);

  Segment(pic, rec.XMin, 0, rec.XMax, 0, color);
  Segment(pic, 0, rec.YMin, 0, rec.YMax, color);
  Segment(pic, rec.XMax - 3 * u, u, rec.XMax, 0, color);
  Segment(pic, rec.XMax - 3 * u, -u, rec.XMax, 0, color);

  auto print = [&pic](double x, double y, const char* text) {
    pic.SetCurrentX(static_cast<float>(x));
    pic.SetCurrentY(static_cast<float>(y));
    pic.Print(text);
  };
  pic.SetForeColor(ColorOf(color));
  print(rec.XMax - 6 * u, prefs.blXtxtUp ? u : -u, "x");
  Segment(pic, -u, top - 3 * u, 0, top, color);
  Segment(pic, u, top - 3 * u, 0, top, color);
  print(prefs.blYtxtLeft ? -5 * u : 5 * u, top + 2 * u, "y");
  print(-6 * u, -u, "O");

  if (rec.DrawTicks == 0) {
    RemoveTicksOfOwner(m, "zbx");
    return;
  }
  const int step = prefs.blAutoKD ? TenthStep(rec) : 1;
  for (int x = rec.XMin + 1; x <= rec.XMax - 1; x += step) {
    Segment(pic, x, 0, x, prefs.blXkdUp ? u : -1.5 * u, color);
    AddTick(m.XTickList, x, qrt::TrimmedNumberText(static_cast<double>(x)), "zbx");
  }
  for (double y = qrt::RoundHalfEven(m.ViewYMin + 1); y <= top - 1; y += step) {
    Segment(pic, 0, y, prefs.blYkdLeft ? -u : 1.5 * u, y, color);
    AddTick(m.YTickList, y, qrt::TrimmedNumberText(y), "zbx");
  }
}

}  // namespace qgraph
