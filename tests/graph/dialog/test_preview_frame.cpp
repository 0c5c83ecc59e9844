// The preview's frame: its scale from the view, the axes with their ticks,
// the grid, and the redraw of the whole list.
#include <QColor>
#include <set>

#include "graph/model/ticks.h"
#include "test_preview_support.h"

namespace {

using namespace preview_test;

TEST_F(PreviewTest, StartingViewSpansTheSquareExactly) {
  const qgraph::ViewCornerTexts t = qgraph::UpdateViewLabels(m, pic);
  EXPECT_DOUBLE_EQ(pic.ScaleLeft(), -5);
  EXPECT_DOUBLE_EQ(pic.ScaleTop(), 5);
  EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 10);
  EXPECT_DOUBLE_EQ(pic.ScaleHeight(), -10);
  EXPECT_DOUBLE_EQ(qgraph::PreviewUnit(m), 0.1);
  EXPECT_EQ(t.TopLeft, "(-5,5)");
  EXPECT_EQ(t.BottomLeft, "(-5,-5)");
  EXPECT_EQ(t.TopRight, "(5,5)");
  EXPECT_EQ(t.BottomRight, "(5,-5)");
  EXPECT_EQ(m.CoordSystemItem.XMin, -5);
  EXPECT_EQ(m.CoordSystemItem.YMax, 5);
}

TEST_F(PreviewTest, TheShorterSideIsWidenedAtBothEnds) {
  struct Case {
    double xmin, xmax, ymin;
    int16_t ymax;
    double left, top, right, bottom, unit;
    const char* topLeft;
  } cases[] = {
      {-10, 10, -5, 5, -10, 10, 10, -10, 0.2, "(-10,5)"},
      {-2, 2, -6, 6, -6, 6, 6, -6, 0.12, "(-2,6)"},
      {-2.5, 2.5, -5, 5, -5, 5, 5, -5, 0.1, "(-2.5,5)"},  // 5 and 10 wide: widened by 2.5 each side
  };
  for (const Case& c : cases) {
    m.ViewXMin = c.xmin;
    m.ViewXMax = c.xmax;
    m.ViewYMin = c.ymin;
    m.ViewYMax = c.ymax;
    const auto t = qgraph::UpdateViewLabels(m, pic);
    EXPECT_DOUBLE_EQ(pic.ScaleLeft(), c.left) << c.xmin;
    EXPECT_DOUBLE_EQ(pic.ScaleTop(), c.top) << c.xmin;
    EXPECT_DOUBLE_EQ(pic.ScaleLeft() + pic.ScaleWidth(), c.right) << c.xmin;
    EXPECT_DOUBLE_EQ(pic.ScaleTop() + pic.ScaleHeight(), c.bottom) << c.xmin;
    EXPECT_DOUBLE_EQ(qgraph::PreviewUnit(m), c.unit) << c.xmin;
    EXPECT_EQ(t.TopLeft, c.topLeft);
  }
  // The range fields are the view rounded half to even.
  m.ViewXMin = -2.5;
  m.ViewXMax = 3.5;
  m.ViewYMin = -0.5;
  qgraph::UpdateViewLabels(m, pic);
  EXPECT_EQ(m.CoordSystemItem.XMin, -2);
  EXPECT_EQ(m.CoordSystemItem.XMax, 4);
  EXPECT_EQ(m.CoordSystemItem.YMin, 0);
}

TEST_F(PreviewTest, AxesArrowsAndLetters) {
  m.CoordSystemItem.LineColor = kBlue;
  m.CoordSystemItem.LineWidth = 1;
  qgraph::PreviewAxes(m, pic, m.CoordSystemItem);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(Segment(lines[0], -5, 0, 5, 0));
  EXPECT_TRUE(Segment(lines[1], 0, -5, 0, 5));
  EXPECT_TRUE(Segment(lines[2], 4.7, 0.1, 5, 0));  // barbs start 3u before the end
  EXPECT_TRUE(Segment(lines[3], 4.7, -0.1, 5, 0));
  EXPECT_TRUE(Segment(lines[4], -0.1, 4.7, 0, 5));
  EXPECT_TRUE(Segment(lines[5], 0.1, 4.7, 0, 5));
  for (const Call& c : lines) EXPECT_EQ(c.color, static_cast<uint32_t>(kBlue));
  const auto texts = Calls(Call::kPrint);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "x");
  EXPECT_NEAR(texts[0].args[0], 4.4, 1e-6);
  EXPECT_NEAR(texts[0].args[1], -0.1, 1e-6);
  EXPECT_EQ(texts[1].text, "y");
  EXPECT_NEAR(texts[1].args[0], 0.5, 1e-6);
  EXPECT_NEAR(texts[1].args[1], 5.2, 1e-6);
  EXPECT_EQ(texts[2].text, "O");
  EXPECT_NEAR(texts[2].args[0], -0.6, 1e-6);
  EXPECT_EQ(texts[2].color, static_cast<uint32_t>(kBlue));
  EXPECT_EQ(pic.FontName(), "Times New Roman");
  EXPECT_TRUE(pic.FontItalic());
  // The letters move to the other side with the preferences.
  pic.ClearCalls();
  qcore::Prefs().blXtxtUp = true;
  qcore::Prefs().blYtxtLeft = true;
  qgraph::PreviewAxes(m, pic, m.CoordSystemItem);
  EXPECT_NEAR(Calls(Call::kPrint)[0].args[1], 0.1, 1e-6);
  EXPECT_NEAR(Calls(Call::kPrint)[1].args[0], -0.5, 1e-6);
}

TEST_F(PreviewTest, AxesTickMarksAndTheirEntries) {
  struct Case {
    double xmin, xmax, ymin;
    bool autoStep, marksUp;
    std::vector<float> xs, ys;
  } cases[] = {
      {-5, 5, -5, false, false, {-4, -3, -2, -1, 0, 1, 2, 3, 4}, {-4, -3, -2, -1, 0, 1, 2, 3, 4}},
      {-10, 10, -5, true, true, {-9, -7, -5, -3, -1, 1, 3, 5, 7, 9}, {-4, -2, 0, 2, 4}},
  };
  for (const Case& c : cases) {
    m.ViewXMin = c.xmin;
    m.ViewXMax = c.xmax;
    m.ViewYMin = c.ymin;
    qgraph::UpdateViewLabels(m, pic);
    m.CoordSystemItem.DrawTicks = qgraph::kYes;
    qcore::Prefs().blAutoKD = c.autoStep;
    qcore::Prefs().blXkdUp = c.marksUp;
    qgraph::ClearTickLists(m);
    pic.ClearCalls();
    qgraph::PreviewAxes(m, pic, m.CoordSystemItem);
    std::vector<float> xs, ys;
    for (const auto& e : m.XTickList) {
      xs.push_back(e.Value);
      EXPECT_EQ(e.Owner, "zbx");
    }
    for (const auto& e : m.YTickList) ys.push_back(e.Value);
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(ys, c.ys);
    EXPECT_EQ(m.XTickList.front().Label, c.autoStep ? "-9" : "-4");
    // Six frame lines, then one mark per tick.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6 + c.xs.size() + c.ys.size());
    const double u = qgraph::PreviewUnit(m);
    EXPECT_TRUE(Segment(lines[6], c.xs[0], 0, c.xs[0], c.marksUp ? u : -1.5 * u));
    EXPECT_TRUE(Segment(lines[6 + c.xs.size()], 0, c.ys[0], 1.5 * u, c.ys[0]));
  }
}

TEST_F(PreviewTest, AxesWithoutTicksRemoveTheirEntries) {
  qgraph::AddTick(m.XTickList, 2, "2", "zbx");
  qgraph::AddTick(m.XTickList, 3, "3", "point_x0");
  m.CoordSystemItem.DrawTicks = qgraph::kNo;
  qgraph::PreviewAxes(m, pic, m.CoordSystemItem);
  EXPECT_EQ(m.XTickList.size(), 2u);
  EXPECT_EQ(m.XTickList[0].Value, 0.0f);
  EXPECT_EQ(m.XTickList[1].Value, 3.0f);
}

TEST_F(PreviewTest, GridCountsFromOneAboveTheMinimum) {
  m.ViewXMin = -10;
  m.ViewXMax = 10;
  m.ViewYMin = -10;
  m.ViewYMax = 10;
  qgraph::UpdateViewLabels(m, pic);
  m.GridItem.LineColor = kGreen;
  m.GridItem.LineStyle = 2;
  qgraph::PreviewGrid(m, pic, m.GridItem);
  std::set<double> ys, xs;
  for (const Call& c : Lines()) {
    EXPECT_EQ(c.drawStyle, qui::kDrawDash);  // style 2, a long dash
    if (c.args[1] == c.args[3]) ys.insert(c.args[1]);
    else xs.insert(c.args[0]);
  }
  const std::set<double> expected{-9, -7, -5, -3, -1, 1, 3, 5, 7, 9};  // step 2, never 0
  EXPECT_EQ(ys, expected);
  EXPECT_EQ(xs, expected);
}

TEST_F(PreviewTest, StyleFiveGridIsDashDotDotAsInTheDocument) {
  // The document draws style 5 dash-dot-dot, so the preview shows the grid
  // (it once left it invisible): green pixels along a line, with gaps.
  m.GridItem.LineColor = kGreen;
  m.GridItem.LineStyle = 5;
  m.GraphList = {qgraph::kGridItem};
  qgraph::RedrawPreview(m, pic);
  ASSERT_FALSE(Lines().empty());
  for (const Call& c : Lines()) EXPECT_EQ(c.drawStyle, qui::kDrawDashDotDot);
  const QImage& img = pic.Image();
  const int row = static_cast<int>(std::lround(pic.PixelY(1)));
  int green = 0, white = 0;
  for (int x = 0; x < img.width(); ++x) (img.pixelColor(x, row) == QColor(Qt::white) ? white : green)++;
  EXPECT_GT(green, img.width() / 3);
  EXPECT_GT(white, 10);
}

TEST_F(PreviewTest, AnEmptyListClearsThePictureAndTheStaleLabels) {
  m.GraphList = {qgraph::kAxesItem};
  m.CoordSystemItem.DrawTicks = qgraph::kYes;
  qgraph::RedrawPreview(m, pic);
  ASSERT_FALSE(m.XPlainLabels.empty());
  m.GraphList.clear();
  pic.ClearCalls();
  qgraph::RedrawPreview(m, pic);
  ASSERT_EQ(pic.Calls().size(), 1u);
  EXPECT_EQ(pic.Calls()[0].kind, Call::kCls);
  // Left filled, the insertion would write the last graph's labels.
  EXPECT_TRUE(m.XPlainLabels.empty() && m.YPlainLabels.empty() && m.XTickList.empty());
}

TEST_F(PreviewTest, RedrawDrawsInListOrderThenTheLabels) {
  qgraph::CircleRecord c;
  c.R = 1;
  c.LineColor = kRed;
  qgraph::StoreItem(m, c);
  m.GraphList.push_back(qgraph::kAxesItem);  // after the circle
  m.CoordSystemItem.DrawTicks = qgraph::kYes;
  qgraph::RedrawPreview(m, pic);
  const auto& calls = pic.Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, Call::kCls);
  EXPECT_EQ(calls[1].kind, Call::kCircle);
  EXPECT_EQ(calls[2].kind, Call::kLine);  // the x axis
  // The plain labels come last: -4..4 on each axis but the origin, and but
  // the two -1: in the document the x axis' one would run into the origin's
  // "O", and the y axis' one (right of the axis) into the x axis' 1.
  EXPECT_EQ(m.XPlainLabels.size(), 7u);
  EXPECT_EQ(m.YPlainLabels.size(), 7u);
  for (const auto* list : {&m.XPlainLabels, &m.YPlainLabels})
    for (const qgraph::TickEntry& e : *list) EXPECT_NE(e.Label, "-1");
  EXPECT_EQ(calls.back().kind, Call::kPrint);
  EXPECT_EQ(calls.back().text, "4");
}

TEST_F(PreviewTest, EachItemDrawsWithItsOwnPen) {
  // A thick dashed circle followed by a thin solid line and a thin curve:
  // the circle's pen must not reach them.
  qgraph::CircleRecord c;
  c.R = 4;
  c.LineStyle = 3;
  c.LineWidth = 3;
  qgraph::StoreItem(m, c);
  qgraph::LineRecord l;
  l.X1 = -1, l.Y1 = -1, l.X2 = 1, l.Y2 = 1;
  l.LineStyle = 0;
  l.LineWidth = 0.75f;
  qgraph::StoreItem(m, l);
  qgraph::ExpRecord e;
  e.A = 2, e.XFrom = 0, e.XTo = 1;
  e.LineStyle = 2;
  e.LineWidth = 1.5f;
  qgraph::StoreItem(m, e);
  qgraph::RedrawPreview(m, pic);
  const auto circles = Calls(Call::kCircle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].drawStyle, qui::kDrawDash);
  EXPECT_EQ(circles[0].drawWidth, 3);
  const auto lines = Lines();
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0].drawStyle, 0);
  EXPECT_EQ(lines[0].drawWidth, 1);
  EXPECT_EQ(lines.back().drawStyle, qui::kDrawDash);  // a long dash
  EXPECT_EQ(lines.back().drawWidth, 2);
}

TEST_F(PreviewTest, PenMappingOfStyleAndWidth) {
  struct StyleCase {
    int16_t style;
    int drawStyle;
  } styles[] = {{0, qui::kDrawSolid},    {1, qui::kDrawSolid},          {2, qui::kDrawDash},  {3, qui::kDrawDash},
                {4, qui::kDrawDashDot}, {5, qui::kDrawDashDotDot},     {6, qui::kDrawSolid}, {7, qui::kDrawSolid},
                {-1, qui::kDrawSolid},  {200, qui::kDrawSolid}};
  for (const auto& c : styles) EXPECT_EQ(qgraph::PreviewDrawStyle(c.style), c.drawStyle) << c.style;
  struct WidthCase {
    float width;
    int pixels;
  } widths[] = {{0.25f, 1}, {0.5f, 1}, {0, 1}, {-3, 1}, {0.75f, 1}, {1.25f, 1}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {6, 6}};
  for (const auto& c : widths) EXPECT_EQ(qgraph::PreviewDrawWidth(c.width), c.pixels) << c.width;
}

TEST_F(PreviewTest, AFailingItemIsLeftOutAndTheRestIsDrawn) {
  // Records no tab would store: a negative squared radius, an ellipse whose
  // minor axis is the longer, a hyperbola without a conjugate axis, a
  // parabola whose end lies behind its vertex, a free expression that does
  // not parse; and an item number without a record.
  qgraph::CircleRecord bad;
  bad.R = -4;
  qgraph::StoreItem(m, bad);
  qgraph::EllipseRecord e;
  e.A2 = 4, e.B2 = 9, e.ShowFoci = qgraph::kYes;
  qgraph::StoreItem(m, e);
  qgraph::HyperbolaRecord h;
  h.A2 = 4, h.B2 = 0, h.TFrom = -1, h.TTo = 1;
  qgraph::StoreItem(m, h);
  qgraph::ParabolaRecord p;
  p.K = 2, p.Opening = "x", p.RangeTo = -1;
  qgraph::StoreItem(m, p);
  qgraph::AnyFuncRecord a;
  a.Expression = "((x";
  a.Intervals = {{-1, 1}};
  qgraph::StoreItem(m, a);
  m.GraphList.push_back({&qgraph::KindTraits<qgraph::LineRecord>::Kind, 7});
  qgraph::LineRecord l;
  l.X1 = -1, l.Y1 = 0, l.X2 = 1, l.Y2 = 0, l.LineColor = kRed;
  qgraph::StoreItem(m, l);
  qgraph::RedrawPreview(m, pic);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].color, static_cast<uint32_t>(kRed));
  EXPECT_TRUE(Calls(Call::kCircle).empty());
}

}  // namespace
