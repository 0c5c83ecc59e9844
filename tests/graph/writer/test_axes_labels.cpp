// The coordinate system, the grid and the tick labels against the host.
#include <cmath>

#include "writer_fixture.h"

namespace writertest {
namespace {

class AxesWriter : public WriterTest {
 protected:
  void SetUp() override {
    WriterTest::SetUp();
    // On a page of 612 by 792 the centre is (306, 396), which is where the origin of a symmetric
    // coordinate range falls in the expectations below. The base SetUp has to come first, since
    // app is used here.
    auto& setup = app->ActiveDocument().PageSetup();
    setup.pageWidth = 612;
    setup.pageHeight = 792;
  }
  static qgraph::CoordSystemRecord Coords(int16_t xmin, int16_t xmax, int16_t ymin, int16_t ymax, bool ticks) {
    qgraph::CoordSystemRecord r;
    r.XMin = xmin;
    r.XMax = xmax;
    r.YMin = ymin;
    r.YMax = ymax;
    r.DrawTicks = ticks ? qgraph::kYes : qgraph::kNo;
    r.LineColor = qword::MakeRgb(10, 20, 30);
    return r;
  }
  // The axes in the frame their own record gives on the document's page.
  void DrawAxesInItsFrame(const qgraph::CoordSystemRecord& coords, double viewXMin, double viewXMax,
                          const qgraphw::WriterOptions& opt) {
    // The result is kept in the fixture's frame so that a test can check GraphUnit afterwards. If
    // no frame can be made, a default one is drawn with instead.
    frame = qgraphw::PrepareGraphFrame(coords, opt).value_or(qgraphw::WordGeometry{});
    qgraphw::DrawAxes(frame, coords, viewXMin, viewXMax, opt);
  }
  // Returns what follows the head in each matching name, in drawing order. For tick marks that is
  // the number text, in which a positive number keeps its leading blank, as in " 1".
  std::vector<std::string> RolesStartingWith(const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& r : Roles())
      if (r.rfind(head, 0) == 0) out.push_back(r.substr(head.size()));
    return out;
  }
};

TEST_F(AxesWriter, AxesLettersAndTicks) {
  qgraphw::WriterOptions opt;
  opt.blYkdLeft = true;
  DrawAxesInItsFrame(Coords(-5, 5, -5, 5, true), -5, 5, opt);
  EXPECT_DOUBLE_EQ(frame.GraphUnit, 12.24);
  auto all = Listed();
  // Five fixed shapes come first, then eight ticks per axis: the whole numbers from -4 to 4
  // without 0. The ends -5 and 5 get no tick.
  ASSERT_EQ(all.size(), 5u + 16u);
  const std::vector<std::string> head{"x轴", "x轴标记", "y轴", "y轴标记", "原点"};
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(all[i].role, head[i]);
  // Five units of 12.24 make 61.2 on either side of the origin. Page y grows downwards, so the y
  // axis starts at 396 + 61.2 and ends at 396 - 61.2, which puts the end arrowhead at the positive
  // end.
  ExpectLine(all[0].shape, 306 - 61.2, 396, 306 + 61.2, 396, "x axis");
  ExpectLine(all[2].shape, 306, 396 + 61.2, 306, 396 - 61.2, "y axis, arrow at the top");
  for (int i : {0, 2}) {
    EXPECT_EQ(all[i].shape.Line().EndArrowheadStyle(), qword::msoArrowheadStealth);
    EXPECT_EQ(all[i].shape.Line().EndArrowheadWidth(), qword::msoArrowheadNarrow);
    EXPECT_EQ(all[i].shape.Line().EndArrowheadLength(), qword::msoArrowheadLengthMedium);
    EXPECT_EQ(all[i].shape.Line().BeginArrowheadStyle(), qword::msoArrowheadNone);
    EXPECT_EQ(all[i].shape.Line().ForeColor(), qword::MakeRgb(10, 20, 30));
  }
  // Each letter's box as large as the letter: "x" and "y" 6 wide, "O" 7.3;
  // down to the baseline, "y" with its tail.
  ExpectBox(all[1].shape, 363.2, 392, 6, 10, "x letter");
  ExpectBox(all[3].shape, 300, 396 - 61.2 - 7, 6, 12.5, "y letter");
  ExpectBox(all[4].shape, 298, 394, 7.3, 10, "O letter");
  qword::Range x = all[1].shape.TextFrame().TextRange();
  EXPECT_EQ(x.Text(), "x\r");
  EXPECT_EQ(x.Characters(1).Font().Name(), "Times New Roman");
  // Word reports a set font flag as -1, not 1.
  EXPECT_EQ(x.Characters(1).Font().Italic(), -1);
  EXPECT_FALSE(all[4].shape.Fill().Visible());

  EXPECT_EQ(RolesStartingWith("x轴刻度线"), (std::vector<std::string>{"-4", "-3", "-2", "-1", " 1", " 2", " 3", " 4"}));
  EXPECT_EQ(RolesStartingWith("y轴刻度线").size(), 8u);
  // Tick length GraphUnit / intKD = 1.53: x ticks below, y ticks left.
  ExpectLine(all[5].shape, 306 - 48.96, 396, 306 - 48.96, 397.53, "x tick -4");
  // Index 13 is the first y tick, after the 5 fixed shapes and 8 x ticks. Graph y = -4 lies 4 *
  // 12.24 = 48.96 below the origin, and the tick ends on the axis.
  ExpectLine(all[13].shape, 306 - 1.53, 396 + 48.96, 306, 396 + 48.96, "y tick -4");
}

TEST_F(AxesWriter, AutomaticTickStepAndNoTicks) {
  qgraphw::WriterOptions opt;
  opt.blAutoKD = true;
  // A view 20 wide gives a step of 2, and both axes use it, though y covers just -3 to 3. Ticks
  // start one unit inside the lower bound: -9, -7 and so on for x, and -2, 0, 2 for y, where 0 is
  // left out.
  DrawAxesInItsFrame(Coords(-10, 10, -3, 3, true), -10, 10, opt);
  EXPECT_EQ(RolesStartingWith("x轴刻度线"),
            (std::vector<std::string>{"-9", "-7", "-5", "-3", "-1", " 1", " 3", " 5", " 7", " 9"}));
  EXPECT_EQ(RolesStartingWith("y轴刻度线"), (std::vector<std::string>{"-2", " 2"}));

  // A view given backwards must not loop forever: the step falls back to 1.
  qcore::ResetShapeNameList();
  DrawAxesInItsFrame(Coords(-3, 3, -2, 2, true), 5, -5, opt);
  // With step 1 the range -3 to 3 leaves -2, -1, 1 and 2.
  EXPECT_EQ(RolesStartingWith("x轴刻度线").size(), 4u);

  // Emptying the name list makes Roles and Listed report just what is drawn from here on.
  qcore::ResetShapeNameList();
  DrawAxesInItsFrame(Coords(-5, 5, -5, 5, false), -5, 5, opt);
  // Without ticks the two axes, their letters and the origin mark remain.
  EXPECT_EQ(Roles().size(), 5u);
}

// Grid lines start on the lower bound itself, unlike the ticks, and leave out 0, where the axis
// runs. The step is 1 for a range of 10 and 2 for ranges of 20 and 22; counting by 2 from -11
// never meets 0, so that case has twelve lines.
TEST_F(AxesWriter, GridLines) {
  struct Case {
    int16_t lo, hi;
    std::vector<std::string> vertical;
  } cases[] = {
      {-5, 5, {"-5", "-4", "-3", "-2", "-1", "1", "2", "3", "4", "5"}},
      {-10, 10, {"-10", "-8", "-6", "-4", "-2", "2", "4", "6", "8", "10"}},
      {-11, 11, {"-11", "-9", "-7", "-5", "-3", "-1", "1", "3", "5", "7", "9", "11"}},
  };
  for (const auto& c : cases) {
    qcore::ResetShapeNameList();
    auto coords = Coords(c.lo, c.hi, c.lo, c.hi, false);
    const auto made = qgraphw::PrepareGraphFrame(coords, {});
    ASSERT_TRUE(made);
    frame = *made;
    qgraph::GridRecord grid;
    grid.LineStyle = 4;
    qgraphw::DrawGrid(frame, grid, coords);
    EXPECT_EQ(RolesStartingWith("坐标网格线x="), c.vertical);
    // The same list serves for y because the coordinates are given equal bounds on both axes.
    EXPECT_EQ(RolesStartingWith("坐标网格线y="), c.vertical);
    auto all = Listed();
    EXPECT_EQ(all[0].shape.Line().DashStyle(), qword::msoLineDashDot);
  }
  // The first horizontal line of -5..5 spans the x range at y = -5.
  qcore::ResetShapeNameList();
  auto coords = Coords(-5, 5, -5, 5, false);
  frame = *qgraphw::PrepareGraphFrame(coords, {});
  qgraphw::DrawGrid(frame, {}, coords);
  // The horizontal lines are drawn before the vertical ones, so the first shape is y = -5, which
  // is 61.2 below the origin on the page.
  ExpectLine(Listed()[0].shape, 306 - 61.2, 396 + 61.2, 306 + 61.2, 396 + 61.2, "y = -5");
}

class TickLabels : public WriterTest {
 protected:
  void SetUp() override {
    WriterTest::SetUp();
    // The frame is set directly as origin x, origin y and points per unit, so these tests do not
    // depend on the page size.
    frame = {306, 396, 12.24};
    // With no ticks at all DrawTickLabels draws nothing, even from filled label lists. This one x
    // tick is enough for the labels of both axes.
    model.XTickList.push_back({2, "2", "zbx"});
  }
  qgraph::GraphModel model;
};

TEST_F(TickLabels, PlainLabelsBySide) {
  model.XPlainLabels = {{2, "2", "zbx"}, {3, " 3 ", "zbx"}};
  model.YPlainLabels = {{1, "1", "zbx"}};
  qgraphw::WriterOptions opt;
  qgraphw::DrawTickLabels(frame, model, opt);
  auto all = Listed();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].role, "x轴上刻度标注2");
  // The value 2 lies at 306 + 2 * 12.24 = 330.48, and the box starts 4 to the left of it, with its
  // top on the axis.
  ExpectBox(all[0].shape, 326.48, 396, 6.4, 10, "x label");
  EXPECT_EQ(all[0].shape.TextFrame().TextRange().Text(), "2\r");
  EXPECT_FLOAT_EQ(all[0].shape.TextFrame().TextRange().Characters(1).Font().Size(), 10);
  EXPECT_FALSE(all[0].shape.Fill().Visible());
  EXPECT_FALSE(all[0].shape.Line().Visible());
  // The name is trimmed, the text is not.
  EXPECT_EQ(all[1].role, "x轴上刻度标注3");
  EXPECT_EQ(all[1].shape.TextFrame().TextRange().Text(), " 3 \r");
  EXPECT_EQ(all[2].role, "y轴上刻度标注1");
  // The value 1 lies at 396 - 12.24 = 383.76; the box starts 6 above that and 2 to the right of
  // the axis.
  ExpectBox(all[2].shape, 308, 396 - 12.24 - 6, 6.4, 10, "y label right");

  qcore::ResetShapeNameList();
  opt.blXtxtUp = opt.blYtxtLeft = true;
  qgraphw::DrawTickLabels(frame, model, opt);
  all = Listed();
  ASSERT_EQ(all.size(), 3u);
  // With the options set, the x label moves above the axis (396 - 15) and the y label to its left
  // (306 - 8).
  EXPECT_NEAR(all[0].shape.Top(), 381, 1e-3);
  EXPECT_NEAR(all[2].shape.Left(), 298, 1e-3);
}

TEST_F(TickLabels, FormulaLabelsOnBothAxesBecomeFields) {
  model.XFormulaLabels = {{1.5708f, "pi/2", "sj_x0"}};
  model.YFormulaLabels = {{0.5f, "-pi/2", "sj_y0"}};
  model.YPlainLabels = {{2, "2", "zbx"}};
  qgraphw::DrawTickLabels(frame, model, {});
  auto all = Listed();
  ASSERT_EQ(all.size(), 3u);
  // On one axis the plain labels come before the formula labels, whatever their values.
  EXPECT_EQ(Roles(), (std::vector<std::string>{"x轴上刻度标注pi/2", "y轴上刻度标注2", "y轴上刻度标注-pi/2"}));
  // A fraction's box holds its two rows; "-pi/2" is wider by its minus.
  EXPECT_NEAR(all[0].shape.Width(), 9.5, 1e-3);
  EXPECT_NEAR(all[2].shape.Width(), 19.1, 1e-3);
  for (int i : {0, 2}) {
    const std::string text = all[i].shape.TextFrame().TextRange().Text();
    EXPECT_NEAR(all[i].shape.Height(), 24.5, 1e-3);
    EXPECT_GE(all[i].shape.TextFrame().TextRange().Fields().Count(), 1) << text;
    // π is a symbol field on both axes, and the operators are full-width.
    EXPECT_EQ(text.find("@p"), std::string::npos) << text;
    EXPECT_NE(text.find("SYMBOL"), std::string::npos) << text;
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
  }
  const std::string y = all[2].shape.TextFrame().TextRange().Text();
  // The typed minus must have been replaced by its full-width form, so no ASCII hyphen may remain.
  EXPECT_EQ(y.find('-'), std::string::npos) << y;
}

TEST_F(TickLabels, NothingWithoutTicks) {
  model.XTickList.clear();
  model.XPlainLabels = {{2, "2", "zbx"}};
  qgraphw::DrawTickLabels(frame, model, {});
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  // Counting the document's shapes as well would show a shape that was drawn but not listed.
  EXPECT_EQ(Shapes().Count(), 0);
}

TEST_F(TickLabels, ShapesStayInTheInsertionParagraphAndTheCaretReturns) {
  qword::Doc doc = app->ActiveDocument();
  doc.Content().SetText("first line\rsecond line\rthird line");
  const int second = doc.Paragraph(2).Start();
  // The caret stands inside the paragraph, not at its start, so a caret put back at the paragraph
  // start would be noticed.
  app->Selection().SetRange(second + 3, second + 3);
  model.XFormulaLabels = {{1, "1/2", "zbx"}};
  model.YFormulaLabels = {{1, "pi", "zbx"}};
  qgraph::LineRecord line;
  line.X2 = 1;
  qgraphw::DrawLine(frame, line);
  qgraphw::DrawTickLabels(frame, model, {});
  // Filling label boxes works with text outside the main story. This second line, drawn after
  // them, shows that later shapes still find the insertion paragraph.
  qgraphw::DrawLine(frame, line);
  EXPECT_EQ(app->Selection().Start(), second + 3);
  EXPECT_EQ(app->Selection().End(), second + 3);
  EXPECT_EQ(app->Selection().Range().Story(), qword::kMainStory);
  auto all = Listed();
  ASSERT_EQ(all.size(), 4u);
  for (const Drawn& d : all) EXPECT_EQ(d.shape.Anchor().Start(), second) << d.role;
}

}  // namespace
}  // namespace writertest
