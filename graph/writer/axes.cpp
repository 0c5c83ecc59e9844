// The coordinate system (axes, letters, tick marks) and the grid.
#include <cmath>
#include <string>

#include "graph/writer/emission.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"

namespace qgraphw {

using detail::Try;

namespace {

// A step of 0 or less (or none at all) would never end a loop.
int StepOf(double span) {
  if (!std::isfinite(span)) return 1;
  const double s = std::floor(span / 10);
  return s >= 1 && s <= 32767 ? static_cast<int>(s) : 1;
}

void AxisLine(const std::string& prefix, float x1, float y1, float x2, float y2, const qgraph::CoordSystemRecord& rec,
              int dash) {
  auto s = detail::AddNamed(prefix, [&] { return detail::DocShapes().AddLine(x1, y1, x2, y2); });
  if (!s) return;
  Try([&] { s->Line().SetBeginArrowheadStyle(qword::msoArrowheadNone); });
  Try([&] { s->Line().SetEndArrowheadLength(qword::msoArrowheadLengthMedium); });
  Try([&] { s->Line().SetEndArrowheadWidth(qword::msoArrowheadNarrow); });
  Try([&] { s->Line().SetEndArrowheadStyle(qword::msoArrowheadStealth); });
  Try([&] { s->Line().SetForeColor(rec.LineColor); });
  Try([&] { s->Line().SetDashStyle(dash); });
}

// "x" and "y" in Times New Roman; "O" keeps the text box's own font.
void Letter(const std::string& prefix, float left, float top, const std::string& text, bool timesFont) {
  auto s = detail::AddNamed(prefix, [&] {
    return detail::DocShapes().AddTextbox(qword::msoTextOrientationHorizontal, left, top, 15, 15);
  });
  if (!s) return;
  Try([&] { s->TextFrame().TextRange().SetText(text); });
  Try([&] { s->TextFrame().TextRange().Font().SetSize(10); });
  Try([&] { s->TextFrame().SetMarginLeft(0); });
  Try([&] { s->TextFrame().SetMarginRight(0); });
  Try([&] { s->TextFrame().SetMarginTop(0); });
  Try([&] { s->TextFrame().SetMarginBottom(0); });
  if (timesFont) Try([&] { s->TextFrame().TextRange().Font().SetName("Times New Roman"); });
  Try([&] { s->TextFrame().TextRange().Font().SetItalic(-1); });
  Try([&] { s->Fill().SetVisible(false); });
  Try([&] { s->Line().SetVisible(false); });
  Try([&] { s->SetWrapType(qword::wdWrapNone); });
}

}  // namespace

void DrawAxes(const qgraph::CoordSystemRecord& rec, double viewXMin, double viewXMax, const WriterOptions& opt) {
  const int dash = DashStyleFromIndex(rec.LineStyle);
  if (!PrepareGraphFrame(rec, opt) || !detail::HasFrame()) return;
  using detail::PageX;
  using detail::PageY;
  const auto ox = static_cast<float>(Geometry().GraphOriginX);
  const auto oy = static_cast<float>(Geometry().GraphOriginY);

  AxisLine("x轴", PageX(rec.XMin), oy, PageX(rec.XMax), oy, rec, dash);
  Letter("x轴标记", PageX(rec.XMax) - 4, oy - 4, "x", true);
  AxisLine("y轴", ox, PageY(rec.YMin), ox, PageY(rec.YMax), rec, dash);
  Letter("y轴标记", ox - 6, PageY(rec.YMax) - 7, "y", true);
  Letter("原点", ox - 8, oy - 2, "O", false);
  if (rec.DrawTicks == 0) return;

  const int step = opt.blAutoKD ? StepOf(viewXMax - viewXMin) : 1;
  const int16_t divisor = opt.intKD > 0 ? opt.intKD : int16_t{8};
  const auto tick = static_cast<float>(Geometry().GraphUnit / divisor);
  for (int i = rec.XMin + 1; i <= rec.XMax - 1; i += step) {
    if (i == 0) continue;
    const float x = PageX(i);
    const float end = opt.blXkdUp ? oy - tick : oy + tick;
    detail::AddNamed("x轴刻度线" + qrt::NumberText(i), [&] { return detail::DocShapes().AddLine(x, oy, x, end); });
  }
  for (int i = rec.YMin + 1; i <= rec.YMax - 1; i += step) {
    if (i == 0) continue;
    const float y = PageY(i);
    const float from = opt.blYkdLeft ? ox - tick : ox;
    detail::AddNamed("y轴刻度线" + qrt::NumberText(i), [&] { return detail::DocShapes().AddLine(from, y, from + tick, y); });
  }
}

void DrawGrid(const qgraph::GridRecord& rec, const qgraph::CoordSystemRecord& coords) {
  if (!detail::HasFrame()) return;
  const int dash = DashStyleFromIndex(rec.LineStyle);
  const int step = StepOf(static_cast<double>(coords.XMax) - coords.XMin);
  auto gridLine = [&](const std::string& prefix, double x1, double y1, double x2, double y2) {
    const qword::PointF a = detail::PagePoint(x1, y1);
    const qword::PointF b = detail::PagePoint(x2, y2);
    auto s = detail::AddNamed(prefix, [&] { return detail::DocShapes().AddLine(a.x, a.y, b.x, b.y); });
    if (s) Try([&] { s->Line().SetDashStyle(dash); });
  };
  for (int i = coords.YMin; i <= coords.YMax; i += step) {
    if (i != 0) gridLine("坐标网格线y=" + std::to_string(i), coords.XMin, i, coords.XMax, i);
  }
  for (int i = coords.XMin; i <= coords.XMax; i += step) {
    if (i != 0) gridLine("坐标网格线x=" + std::to_string(i), i, coords.YMin, i, coords.YMax);
  }
}

}  // namespace qgraphw
