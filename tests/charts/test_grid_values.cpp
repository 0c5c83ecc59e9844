// Grid paper as values: the shapes and names of each kind, the entries read
// as whole numbers, and the grids that are refused.
#include <gtest/gtest.h>

#include "charts/grid.h"

namespace {

using qcharts::ComputeGrid;
using qcharts::Mark;

// Checks the pure computation behind grid paper, without a dialog or document. ComputeGrid takes
// rows, columns, cell width and kind as entered and returns either a list of marks or a refusal
// with a message. For r rows and c columns the counts are r x c squares, (r + 1) + (c + 1) lines,
// (r + 1) x c + (c + 1) x r segments and (r + 1) x (c + 1) dots; 3 by 3 gives 9, 8, 24 and 16.
TEST(GridValues, DefaultGridByKind) {
  struct Case {
    int style;
    size_t shapes;
    const char* first;
    const char* last;
  } cases[] = {
      {qcharts::kGridSquares, 9, "方块1,1", "方块3,3"},
      {qcharts::kGridLines, 8, "方格横线1", "方格竖线4"},
      {qcharts::kGridSegments, 24, "方格横线11", "方格竖线43"},
      {qcharts::kGridDots, 16, "点(1,1)", "点(4,4)"},
      {-1, 16, "点(1,1)", "点(4,4)"},  // no kind chosen: dots
  };
  for (const Case& c : cases) {
    const qcharts::GridResult g = ComputeGrid("3", "3", "1", c.style);
    ASSERT_FALSE(g.refused);
    EXPECT_EQ(g.width, 28);
    ASSERT_EQ(g.marks.size(), c.shapes) << c.style;
    EXPECT_EQ(g.marks.front().role, c.first);
    EXPECT_EQ(g.marks.back().role, c.last);
  }
}

TEST(GridValues, Geometry) {
  const qcharts::GridResult squares = ComputeGrid("2", "3", "2", qcharts::kGridSquares);  // 57-point cells
  // Marks run row by row: (2 - 1) x 3 + (2 - 1) = 4.
  const Mark& s = squares.marks[4];  // row 2, column 2
  EXPECT_EQ(s.role, "方块2,2");
  EXPECT_EQ(s.kind, Mark::Kind::Rect);
  EXPECT_EQ(s.left, 57);
  EXPECT_EQ(s.top, 57);
  EXPECT_EQ(s.width, 57);
  const qcharts::GridResult lines = ComputeGrid("2", "3", "1", qcharts::kGridLines);
  // Horizontal lines come first, three for two rows, so index 2 is the bottom one at 2 x 28 = 56
  // and index 3 starts the vertical ones.
  EXPECT_EQ(lines.marks[2].points, (std::vector<qcharts::Pt>{{0, 56}, {84, 56}}));  // the bottom line
  EXPECT_EQ(lines.marks[3].points, (std::vector<qcharts::Pt>{{0, 0}, {0, 56}}));    // the left line
  const qcharts::GridResult segments = ComputeGrid("2", "3", "1", qcharts::kGridSegments);
  EXPECT_EQ(segments.marks.size(), 3u * 3 + 4 * 2);
  EXPECT_EQ(segments.marks[4].role, "方格横线22");
  EXPECT_EQ(segments.marks[4].points, (std::vector<qcharts::Pt>{{28, 28}, {56, 28}}));
  const qcharts::GridResult dots = ComputeGrid("1", "1", "0.5", qcharts::kGridDots);
  ASSERT_EQ(dots.marks.size(), 4u);
  // The dot's corner, not its centre, on the grid point.
  EXPECT_EQ(dots.marks[3].left, 14);
  EXPECT_EQ(dots.marks[3].top, 14);
  EXPECT_EQ(dots.marks[3].width, 2);
  EXPECT_EQ(dots.marks[3].fillColor, qcharts::RGB(0, 0, 0));
}

TEST(GridValues, EntriesAndRefusals) {
  // Halves round to the even number: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(ComputeGrid("2.5", "3", "1", 0).rows, 2);
  EXPECT_EQ(ComputeGrid("3.5", "3", "1", 0).rows, 4);
  struct Case {
    const char* rows;
    const char* columns;
    const char* width;
    const char* message;
  } cases[] = {
      {"abc", "3", "1", qcharts::kMsgRows},  {"0", "0", "1", qcharts::kMsgRows},
      {"3", "-1", "1", qcharts::kMsgColumns}, {"3", "3", "0", ""},
      {"3", "3", "-1", ""},                  {"3", "3", "x", ""},
      {"2000", "3", "1", ""},  // 56 000 points high
      {"3", "40000", "1", qcharts::kMsgColumns},
  };
  for (const Case& c : cases) {
    const qcharts::GridResult g = ComputeGrid(c.rows, c.columns, c.width, 0);
    EXPECT_TRUE(g.refused) << c.rows << " " << c.columns << " " << c.width;
    EXPECT_EQ(g.message, c.message) << c.rows << " " << c.columns << " " << c.width;
    EXPECT_TRUE(g.marks.empty());
  }
}

}  // namespace
