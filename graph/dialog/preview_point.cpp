// A point item in the preview: its dot, its letter, dotted lines across to
// the axes, and the ticks of its coordinates for the axes' labels.
#include <exception>
#include <string>

#include "graph/dialog/preview.h"
#include "graph/dialog/preview_chain.h"
#include "graph/model/ticks.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

using preview_detail::Dot;
using preview_detail::KeepMarkPen;
using preview_detail::Segment;

namespace {

// Each part of a point is drawn on its own: one that fails leaves the
// others in place.
template <class F>
void Step(F f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace

void PreviewPoint(GraphModel& m, qui::PictureBox& pic, const PointRecord& rec, int16_t n) {
  const double u = PreviewUnit(m);
  Step([&] { ApplyItemPen(pic, rec); });
  if (rec.ShowDot != 0) Step([&] { Dot(pic, rec.X, rec.Y, u, rec.LineColor); });
  // A point on an axis keeps its letter, as in the document, but has no
  // lines to draw to the axes.
  const bool onAxis = rec.X * rec.Y == 0;
  if (!rec.Label.empty()) {
    Step([&] {
      pic.SetCurrentX(qrt::CSng(rec.X + 2 * u));
      pic.SetCurrentY(qrt::CSng(rec.Y + 4 * u));
      pic.SetFontSize(8);
      pic.SetFontItalic(true);
      pic.Print(rec.Label);
    });
  }
  if (!onAxis) {
    if (rec.DropToYAxis != 0) Step([&] {
        KeepMarkPen keep(pic);
        pic.SetDrawStyle(qui::kDrawDot);
        Segment(pic, 0, rec.Y, rec.X, rec.Y, rec.LineColor);
      });
    if (rec.DropToXAxis != 0) Step([&] {
        KeepMarkPen keep(pic);
        pic.SetDrawStyle(qui::kDrawDot);
        Segment(pic, rec.X, 0, rec.X, rec.Y, rec.LineColor);
      });
  }
  const std::string digits = qrt::TrimmedNumberText(static_cast<double>(n));
  Step([&] {
    if (rec.TickX != 0)
      AddTick(m.XTickList, rec.X, rec.XText, "point_x" + digits);
    else
      RemoveTicksOfOwner(m, "point_x" + digits);
  });
  Step([&] {
    if (rec.TickY != 0)
      AddTick(m.YTickList, rec.Y, rec.YText, "point_y" + digits);
    else
      RemoveTicksOfOwner(m, "point_y" + digits);
  });
}

}  // namespace qgraph
