/*
 * Turns the text of three boxes into the shapes of a square grid, without touching a document.
 * Each text is read and range-checked before a shape is made, so a refusal carries no marks.
 * Positions are then multiples of the cell width, counted from the top-left corner at 0,0, and the
 * style decides whether cells, full lines, cell sides or crossings become shapes.
 */
#include "charts/grid.h"

#include <cmath>
#include <limits>

#include "charts/number_line.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

namespace {

// Whole number of a box, half to even; nullopt beyond 16 bits.
std::optional<int> Whole16(const std::string& text, double factor = 1) {
  try {
    // The factor is applied before rounding: 0.5 cm at 28.4 points gives 14.2 and so 14.
    const double v = qrt::RoundHalfEven(qrt::Val(qrt::Trim(text)) * factor);
    // The range is tested on the double, since converting an oversized value to int would be
    // undefined.
    if (std::isfinite(v) && v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
      return static_cast<int>(v);
  } catch (const qrt::RuntimeError&) {
  }
  return std::nullopt;
}

std::string D(int v) { return std::to_string(v); }

}  // namespace

GridResult ComputeGrid(const std::string& rowsText, const std::string& columnsText, const std::string& widthText,
                       int style) {
  GridResult out;
  // Returns a copy of out. Refusals happen before the sizes are set, so these stay 0.
  auto refuse = [&out](std::string message) {
    out.refused = true;
    out.message = std::move(message);
    return out;
  };
  const std::optional<int> rows = Whole16(rowsText);
  const std::optional<int> columns = Whole16(columnsText);
  // A count beyond 16 bits cannot be a grid either; it is refused with its own message.
  if (!rows || *rows < 1) return refuse(kMsgRows);
  if (!columns || *columns < 1) return refuse(kMsgColumns);
  const std::optional<int> width = Whole16(widthText, kPointsPerCm);
  // Tested after rounding: 0.01 cm is 0.284 points, becomes 0 and is refused.
  if (!width || *width <= 0) return refuse("");
  const int R = *rows, C = *columns, w = *width;
  // Both factors are at most 32767, so the product fits even a 32-bit long. 100 rows of 400 points
  // give 40000 and are refused.
  if (static_cast<long>(R) * w > std::numeric_limits<int16_t>::max() ||
      static_cast<long>(C) * w > std::numeric_limits<int16_t>::max())
    return refuse("");
  out.rows = R;
  out.columns = C;
  out.width = w;

  switch (style) {
    case kGridSquares:
      // One rectangle per cell: 2 rows and 3 columns give 6.
      for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j) {
          Mark m;
          m.kind = Mark::Kind::Rect;
          m.role = "方块" + D(i) + "," + D(j);
          m.left = (j - 1) * w;
          m.top = (i - 1) * w;
          m.width = w;
          m.height = w;
          out.marks.push_back(m);
        }
      break;
    case kGridLines:
      // R cells need R + 1 lines: 2 rows and 3 columns give 3 horizontal and 4 vertical lines,
      // each across the whole grid.
      for (int i = 1; i <= R + 1; ++i) out.marks.push_back(LineMark("方格横线" + D(i), 0, (i - 1) * w, C * w, (i - 1) * w));
      for (int j = 1; j <= C + 1; ++j) out.marks.push_back(LineMark("方格竖线" + D(j), (j - 1) * w, 0, (j - 1) * w, R * w));
      break;
    case kGridSegments:
      // The same lines cut at each crossing: 2 by 3 gives 3 × 3 horizontal and 4 × 2 vertical
      // pieces, 17 in all.
      for (int i = 1; i <= R + 1; ++i)
        for (int j = 1; j <= C; ++j)
          out.marks.push_back(LineMark("方格横线" + D(i) + D(j), (j - 1) * w, (i - 1) * w, j * w, (i - 1) * w));
      for (int j = 1; j <= C + 1; ++j)
        for (int i = 1; i <= R; ++i)
          out.marks.push_back(LineMark("方格竖线" + D(j) + D(i), (j - 1) * w, (i - 1) * w, (j - 1) * w, i * w));
      break;
    default:
      // Dots, also when no kind is chosen.
      for (int i = 1; i <= R + 1; ++i)
        for (int j = 1; j <= C + 1; ++j) {
          Mark m;
          m.kind = Mark::Kind::Oval;
          m.role = "点(" + D(i) + "," + D(j) + ")";
          m.left = (j - 1) * w;
          m.top = (i - 1) * w;
          m.width = 2;
          m.height = 2;
          m.fillColor = RGB(0, 0, 0);
          m.lineColor = RGB(0, 0, 0);
          out.marks.push_back(m);
        }
      break;
  }
  return out;
}

}  // namespace qcharts
