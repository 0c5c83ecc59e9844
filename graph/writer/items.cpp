// The writers of points and straight lines.
#include <cmath>

#include "core/expression.h"
#include "graph/model/tick_layout.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"

namespace qgraphw {

void DrawGraphPoint(const WordGeometry& frame, const qgraph::PointRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  const detail::Pen pen = detail::PenOf(rec);
  const double product = rec.X * rec.Y;
  // A point on an axis (or one whose product cannot be formed) gets no
  // projection lines.
  const bool onAxis = !std::isfinite(product) || product == 0;
  if (rec.ShowDot != 0) detail::MarkerDot(frame, "点", rec.X, rec.Y, pen);
  if (!onAxis) {
    if (rec.DropToXAxis != 0)
      detail::GraphLine(frame, "标示横坐标的虚线", rec.X, 0, rec.X, rec.Y, pen, qword::msoLineDash, true);
    if (rec.DropToYAxis != 0)
      detail::GraphLine(frame, "标示纵坐标的虚线", 0, rec.Y, rec.X, rec.Y, pen, qword::msoLineDash, true);
  }
  if (rec.Label.empty()) return;
  const qword::PointF p = detail::PagePoint(frame, rec.X, rec.Y);
  qcore::TextLook look;
  look.size = 10;
  // Numbers stand upright, letters are italic.
  look.italic = qcore::IsDigit(rec.Label) ? 0 : -1;
  // The box as large as the letter, as the label rule counts it.
  const qgraph::LabelRect box = qgraph::LabelBox(rec.Label, false);
  detail::Kit(frame).TextBox("点标注" + rec.Label, p.x + 1.2f, p.y - 10, static_cast<float>(box.width),
                             static_cast<float>(box.height), look, qcore::PlainText(rec.Label));
}

void DrawLine(const WordGeometry& frame, const qgraph::LineRecord& rec) {
  if (!detail::HasFrame(frame)) return;
  const detail::Pen pen = detail::PenOf(rec);
  detail::GraphLine(frame, "直线", rec.X1, rec.Y1, rec.X2, rec.Y2, pen, pen.dash, true);
}

}  // namespace qgraphw
