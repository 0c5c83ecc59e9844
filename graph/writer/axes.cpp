// The coordinate system (axes, letters, tick marks) and the grid.
#include <cmath>
#include <string>

#include "graph/model/tick_layout.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"

namespace qgraphw {

namespace {

// A step of 0 or less (or none at all) would never end a loop.
int StepOf(double span) {
  if (!std::isfinite(span)) return 1;
  const double s = std::floor(span / 10);
  // A span of 25 gives 2; a span of 9 gives 0 and falls back to 1, as does a quotient above 32767.
  return s >= 1 && s <= 32767 ? static_cast<int>(s) : 1;
}

// "x" and "y" in Times New Roman; "O" keeps the text box's own font. Each
// box as large as its letter, as the label rule counts it.
void Letter(const WordGeometry& frame, const std::string& prefix, float left, float top, const std::string& text,
            bool timesFont) {
  qcore::TextLook look;
  look.size = 10;
  if (timesFont) look.font = "Times New Roman";
  look.italic = -1;
  // LetterBoxes reserves this same box when tick labels are placed, so the size must come from
  // LabelBox here too.
  const qgraph::LabelRect box = qgraph::LabelBox(text, false);
  detail::Kit(frame).TextBox(prefix, left, top, static_cast<float>(box.width), static_cast<float>(box.height), look,
                             qcore::PlainText(text));
}

}  // namespace

void DrawAxes(const WordGeometry& frame, const qgraph::CoordSystemRecord& rec, double viewXMin, double viewXMax,
              const WriterOptions& opt) {
  const int dash = DashStyleFromIndex(rec.LineStyle);
  if (!detail::HasFrame(frame)) return;
  auto PageX = [&frame](double x) { return detail::PageX(frame, x); };
  auto PageY = [&frame](double y) { return detail::PageY(frame, y); };
  const auto ox = static_cast<float>(frame.GraphOriginX);
  const auto oy = static_cast<float>(frame.GraphOriginY);

  const qcore::Drawing kit = detail::Kit(frame);
  kit.AxisLine("x轴", {PageX(rec.XMin), oy}, {PageX(rec.XMax), oy}, rec.LineColor, dash);
  // The offsets of the three letters, (-4, -4), (-6, -7) and (-8, -2), are repeated in
  // LetterBoxes; changing one here without the other lets tick labels run into the letters.
  Letter(frame, "x轴标记", PageX(rec.XMax) - 4, oy - 4, "x", true);
  kit.AxisLine("y轴", {ox, PageY(rec.YMin)}, {ox, PageY(rec.YMax)}, rec.LineColor, dash);
  Letter(frame, "y轴标记", ox - 6, PageY(rec.YMax) - 7, "y", true);
  Letter(frame, "原点", ox - 8, oy - 2, "O", false);
  if (rec.DrawTicks == 0) return;

  // The step follows the width of the view, not the record's own range, and the y axis uses it as
  // well.
  const int step = opt.blAutoKD ? StepOf(viewXMax - viewXMin) : 1;
  const int16_t divisor = opt.intKD > 0 ? opt.intKD : int16_t{8};
  // The mark's length is a fraction of one graph unit: a unit of 24 with the fallback divisor 8
  // gives 3.
  const auto tick = static_cast<float>(frame.GraphUnit / divisor);
  // Both ends of the axis stay without a mark, and counting starts at XMin + 1 rather than at the
  // origin: from -5 to 5 with step 1 the marks run from -4 to 4, leaving out 0.
  for (int i = rec.XMin + 1; i <= rec.XMax - 1; i += step) {
    if (i == 0) continue;
    kit.TickMark("x轴刻度线" + qrt::NumberText(i), {PageX(i), oy}, tick,
                 opt.blXkdUp ? qcore::TickSide::Up : qcore::TickSide::Down);
  }
  for (int i = rec.YMin + 1; i <= rec.YMax - 1; i += step) {
    if (i == 0) continue;
    kit.TickMark("y轴刻度线" + qrt::NumberText(i), {ox, PageY(i)}, tick,
                 opt.blYkdLeft ? qcore::TickSide::Left : qcore::TickSide::Right);
  }
}

void DrawGrid(const WordGeometry& frame, const qgraph::GridRecord& rec, const qgraph::CoordSystemRecord& coords) {
  if (!detail::HasFrame(frame)) return;
  const int dash = DashStyleFromIndex(rec.LineStyle);
  // The grid takes its step from the record's x range, whatever the tick options say, and uses it
  // in both directions.
  const int step = StepOf(static_cast<double>(coords.XMax) - coords.XMin);
  const qcore::Drawing kit = detail::Kit(frame);
  qcore::Look look;
  look.dash = dash;
  auto gridLine = [&](const std::string& prefix, double x1, double y1, double x2, double y2) {
    kit.Line(prefix, detail::PagePoint(frame, x1, y1), detail::PagePoint(frame, x2, y2), look);
  };
  // Unlike the tick marks, grid lines include both ends of the range. The line at 0 is left out
  // because the axis runs there.
  for (int i = coords.YMin; i <= coords.YMax; i += step) {
    if (i != 0) gridLine("坐标网格线y=" + std::to_string(i), coords.XMin, i, coords.XMax, i);
  }
  for (int i = coords.XMin; i <= coords.XMax; i += step) {
    if (i != 0) gridLine("坐标网格线x=" + std::to_string(i), i, coords.YMin, i, coords.YMax);
  }
}

}  // namespace qgraphw
