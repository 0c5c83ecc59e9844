#pragma once
// Grid paper as values: the shapes of one grid of R × C square cells in one
// of four kinds, at the page's top-left corner before the group is moved.
#include <string>
#include <vector>

#include "charts/figure.h"

namespace qcharts {

enum GridStyle : int { kGridSquares = 0, kGridLines = 1, kGridSegments = 2, kGridDots = 3 };

inline constexpr const char* kMsgRows = "行数不能为零或负数，请检查您的数据！";
inline constexpr const char* kMsgColumns = "列数不能为零或负数，请检查您的数据！";

struct GridResult {
  bool refused = false;
  std::string message;  // "" with refused: the range message
  int rows = 0, columns = 0, width = 0;
  std::vector<Mark> marks;
};

// Rows, columns (whole numbers, half to even) and the cell width in
// centimetres (28.4 points each, half to even). Refused: rows or columns
// below 1, a width of 0 points or less, and a grid whose rows × width or
// columns × width leaves 16 bits.
GridResult ComputeGrid(const std::string& rowsText, const std::string& columnsText, const std::string& widthText,
                       int style);

}  // namespace qcharts
