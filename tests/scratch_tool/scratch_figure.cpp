// A tool at the charts' rank that knows only the drawing kit and the graph
// writer's services: a short number line with a shaded interval and a
// label, drawn in a graph-like frame and placed at the insertion point. The
// layer check's cases copy this file into a charts folder, so it must keep
// to what such a folder may include.
#include "core/drawing_kit.h"
#include "graph/writer/services.h"

namespace scratchtool {

std::optional<qword::ShapeRange> DrawScratchFigure(qcore::ShapeNameState& names, const qcore::InsertionPoint& at,
                                                   const qcore::PageBox& printable) {
  qgraphw::WordGeometry g;
  g.GraphOriginX = 180;
  g.GraphOriginY = 180;
  g.GraphUnit = 20;
  qcore::PageFrame frame = qgraphw::KitFrame(g);
  frame.printable = printable;
  const qcore::Drawing kit(names, frame);
  const qcore::PageFrame& f = kit.Frame();

  kit.AxisLine("数轴", f.Point(-3, 0), f.Point(3, 0), qword::MakeRgb(0, 0, 255));
  for (int i = -2; i <= 2; ++i) kit.TickMark("刻度线" + std::to_string(i), f.Point(i, 0), 4, qcore::TickSide::Up);
  qcore::Look shade;
  shade.fillColor = qword::MakeRgb(255, 0, 0);
  shade.fillPattern = 5;
  shade.filled = true;
  kit.Polyline("区间", {f.Point(-1, 0), f.Point(-1, 0.5), f.Point(2, 0.5), f.Point(2, 0)}, true, shade);
  kit.Dot("端点", f.Point(-1, 0), 3, qcore::Look::Solid({0, 0.75f, qword::msoLineSolid}));
  qcore::TextLook italic;
  italic.italic = -1;
  kit.TextBox("标注x", f.X(3) - 4, f.Y(0) + 2, 15, 15, italic, qcore::PlainText("x"));
  return kit.Place(at);
}

}  // namespace scratchtool
