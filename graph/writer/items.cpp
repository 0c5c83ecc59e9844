// The writers of points and straight lines.
#include <cmath>

#include "core/expression.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"

namespace qgraphw {

void DrawGraphPoint(const qgraph::PointRecord& rec) {
  if (!detail::HasFrame()) return;
  const detail::Pen pen = detail::PenOf(rec);
  const double product = rec.X * rec.Y;
  // A point on an axis (or one whose product cannot be formed) gets no
  // projection lines.
  const bool onAxis = !std::isfinite(product) || product == 0;
  if (rec.ShowDot != 0) detail::MarkerDot("点", rec.X, rec.Y, pen);
  if (!onAxis) {
    if (rec.DropToXAxis != 0)
      detail::GraphLine("标示横坐标的虚线", rec.X, 0, rec.X, rec.Y, pen, qword::msoLineDash, true);
    if (rec.DropToYAxis != 0)
      detail::GraphLine("标示纵坐标的虚线", 0, rec.Y, rec.X, rec.Y, pen, qword::msoLineDash, true);
  }
  if (rec.Label.empty()) return;
  const qword::PointF p = detail::PagePoint(rec.X, rec.Y);
  auto box = detail::AddNamed("点标注" + rec.Label, [&] {
    return detail::DocShapes().AddTextbox(qword::msoTextOrientationHorizontal, p.x + 1.2f, p.y - 10, 15, 15);
  });
  if (!box) return;
  using detail::Try;
  Try([&] { box->TextFrame().TextRange().Font().SetSize(10); });
  Try([&] { box->TextFrame().SetMarginLeft(0); });
  Try([&] { box->TextFrame().SetMarginRight(0); });
  Try([&] { box->TextFrame().SetMarginTop(0); });
  Try([&] { box->TextFrame().SetMarginBottom(0); });
  Try([&] { box->Fill().SetVisible(false); });
  Try([&] { box->Line().SetVisible(false); });
  Try([&] { box->SetWrapType(qword::wdWrapNone); });
  // Numbers stand upright, letters are italic.
  Try([&] { box->TextFrame().TextRange().Font().SetItalic(qcore::IsDigit(rec.Label) ? 0 : -1); });
  Try([&] { box->TextFrame().TextRange().SetText(rec.Label); });
}

void DrawLine(const qgraph::LineRecord& rec) {
  if (!detail::HasFrame()) return;
  const detail::Pen pen = detail::PenOf(rec);
  detail::GraphLine("直线", rec.X1, rec.Y1, rec.X2, rec.Y2, pen, pen.dash, true);
}

}  // namespace qgraphw
