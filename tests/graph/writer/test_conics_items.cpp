// Circles, ellipses, hyperbolas, parabolas, points and lines against the
// host, in the frame of the worked examples (origin 300, 400; 20 per unit).
#include <cmath>

#include "writer_fixture.h"

namespace writertest {
namespace {

class ConicWriters : public WriterTest {};

TEST_F(ConicWriters, CircleAndCentre) {
  qgraph::CircleRecord r;
  r.CX = 1;
  r.CY = -2;
  // R is the squared radius, so 4 means a radius of 2, or 40 on the page. The centre (1, -2) maps
  // to (320, 440), which puts the box at (280, 400) with sides of 80.
  r.R = 4;
  r.ShowCentre = qgraph::kYes;
  r.LineStyle = 3;
  r.LineColor = qword::MakeRgb(0, 0, 255);
  qgraphw::DrawCircle(frame, r);
  auto all = Listed();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].role, "圆");
  ExpectBox(all[0].shape, 280, 400, 80, 80, "circle");
  EXPECT_EQ(all[0].shape.AutoShapeType(), qword::msoShapeOval);
  EXPECT_FALSE(all[0].shape.Fill().Visible());
  EXPECT_EQ(all[1].role, "圆心");
  // A dot is 2.4 across and centred on its point, so its corner lies 1.2 left of and above (320,
  // 440).
  ExpectBox(all[1].shape, 318.8, 438.8, 2.4, 2.4, "centre");
  // The dot is outlined in the item's dash and filled solid in its colour.
  EXPECT_EQ(all[1].shape.Line().DashStyle(), qword::msoLineDash);
  EXPECT_TRUE(all[1].shape.Fill().Visible());
  EXPECT_EQ(all[1].shape.Fill().ForeColor(), qword::MakeRgb(0, 0, 255));
}

// One expected shape, in drawing order. The meaning of the four numbers depends on the line flag,
// so a wrong flag compares them with the wrong geometry.
struct ExpectedShape {
  const char* role;
  bool line;
  double a, b, c, d;  // line: begin and end; otherwise left, top, width, height
};

void ExpectShapes(const std::vector<Drawn>& all, const std::vector<ExpectedShape>& want) {
  // A wrong count ends this helper here, before the loop can index past the end of the list.
  ASSERT_EQ(all.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(all[i].role, want[i].role) << i;
    if (want[i].line) ExpectLine(all[i].shape, want[i].a, want[i].b, want[i].c, want[i].d, want[i].role);
    else ExpectBox(all[i].shape, want[i].a, want[i].b, want[i].c, want[i].d, want[i].role);
  }
}

TEST_F(ConicWriters, EllipseElementsInBothOrientations) {
  qgraph::EllipseRecord r;
  r.A2 = 25;
  r.B2 = 9;
  r.ShowFoci = r.ShowDirectrices = r.ShowAxes = qgraph::kYes;
  r.MajorOnX = qgraph::kYes;
  qgraphw::DrawEllipse(frame, r);
  // A2 = 25 and B2 = 9 give a = 5, b = 3 and c = 4. The foci lie at 300 ± 80 and the directrices
  // at a²/c = 6.25 units, 300 ± 125. The directrices reach 1.5b = 90 either side of the centre;
  // the axes of symmetry reach 1.5a = 150 along x and 90 along y.
  ExpectShapes(Listed(), {{"椭圆", false, 200, 340, 200, 120},
                          {"椭圆左焦点", false, 218.8, 398.8, 2.4, 2.4},
                          {"椭圆右焦点", false, 378.8, 398.8, 2.4, 2.4},
                          {"椭圆左准线", true, 175, 490, 175, 310},
                          {"椭圆右准线", true, 425, 490, 425, 310},
                          {"椭圆对称轴", true, 150, 400, 450, 400},
                          {"椭圆对称轴", true, 300, 490, 300, 310}});
  auto all = Listed();
  // A directrix takes the item's own dash, solid here, while the axes of symmetry are dashed even
  // for a solid item.
  EXPECT_EQ(all[3].shape.Line().DashStyle(), qword::msoLineSolid);
  EXPECT_EQ(all[5].shape.Line().DashStyle(), qword::msoLineDash);
  EXPECT_EQ(all[6].shape.Line().DashStyle(), qword::msoLineDash);

  qcore::ResetShapeNameList();
  r.MajorOnX = qgraph::kNo;
  qgraphw::DrawEllipse(frame, r);
  // The same lengths turned by a quarter: the long side is now vertical. The upper focus comes
  // first, at page y 400 - 80 = 320.
  ExpectShapes(Listed(), {{"椭圆", false, 240, 300, 120, 200},
                          {"椭圆上焦点", false, 298.8, 318.8, 2.4, 2.4},
                          {"椭圆下焦点", false, 298.8, 478.8, 2.4, 2.4},
                          {"椭圆上准线", true, 210, 275, 390, 275},
                          {"椭圆下准线", true, 210, 525, 390, 525},
                          {"椭圆对称轴", true, 210, 400, 390, 400},
                          {"椭圆对称轴", true, 300, 550, 300, 250}});

  // Without foci (a = b) the flags that need them draw nothing.
  qcore::ResetShapeNameList();
  r.B2 = 25;
  qgraphw::DrawEllipse(frame, r);
  EXPECT_EQ(Roles(), (std::vector<std::string>{"椭圆", "椭圆对称轴", "椭圆对称轴"}));
}

TEST_F(ConicWriters, HyperbolaWithEveryElement) {
  qgraph::HyperbolaRecord r;
  r.A2 = 4;
  r.B2 = 5;
  r.TransverseOnX = qgraph::kYes;
  r.XFrom = -5;
  r.XTo = 5;
  r.TFrom = -4;
  r.TTo = 4;
  r.ShowFoci = r.ShowDirectrices = r.ShowAsymptotes = r.ShowAxes = qgraph::kYes;
  qgraphw::DrawHyperbola(frame, r);
  auto all = Listed();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0].role, "双曲线左支");
  EXPECT_EQ(all[1].role, "双曲线右支");
  auto left = Nodes(all[0].shape);
  auto right = Nodes(all[1].shape);
  // The branches are sampled along y from -4 in steps of 0.05, so node 80 is y = 0 and node 100 is
  // y = 1. There x = -√(4 * (1 + 1/5)) = -2.191, or 256.18 on the page.
  ASSERT_EQ(left.size(), 160u);
  // y = 0 passes through the vertices, y = 1 gives x = -2.191.
  ExpectPoint(left[80], 260, 400, "left vertex");
  ExpectPoint(right[80], 340, 400, "right vertex");
  ExpectPoint(left[100], 256.18, 380, "left branch at y = 1");
  std::vector<Drawn> rest(all.begin() + 2, all.end());
  // Here a = 2 and c = √(4 + 5) = 3, so the foci are 60 from the centre and the directrices a²/c =
  // 4/3 units, 80/3. The asymptotes have slope ±√(5/4) and run over XFrom to XTo. The axis through
  // the foci reaches 1.5c = 90 either side, and the other one spans TFrom to TTo.
  ExpectShapes(rest, {{"左焦点", false, 238.8, 398.8, 2.4, 2.4},
                      {"右焦点", false, 358.8, 398.8, 2.4, 2.4},
                      {"左准线", true, 300 - 80.0 / 3, 480, 300 - 80.0 / 3, 320},
                      {"右准线", true, 300 + 80.0 / 3, 480, 300 + 80.0 / 3, 320},
                      {"渐近线", true, 200, 400 + 100 * std::sqrt(1.25), 400, 400 - 100 * std::sqrt(1.25)},
                      {"渐近线", true, 200, 400 - 100 * std::sqrt(1.25), 400, 400 + 100 * std::sqrt(1.25)},
                      {"双曲线对称轴", true, 210, 400, 390, 400},
                      {"双曲线对称轴", true, 300, 480, 300, 320}});
  EXPECT_EQ(all[8].shape.Line().DashStyle(), qword::msoLineDash);

  qcore::ResetShapeNameList();
  r.TransverseOnX = qgraph::kNo;
  r.X0 = 2;
  r.Y0 = -1;
  r.ShowDirectrices = r.ShowAsymptotes = qgraph::kNo;
  qgraphw::DrawHyperbola(frame, r);
  all = Listed();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].role, "双曲线下半支");
  EXPECT_EQ(all[1].role, "双曲线上半支");
  std::vector<Drawn> marks(all.begin() + 2, all.end());
  // The centre (2, -1) maps to (340, 420), and the foci lie 60 below and above it. TFrom and TTo
  // are absolute coordinates, not offsets from the centre: the horizontal axis runs from x = -4 to
  // 4, page 220 to 380.
  ExpectShapes(marks, {{"双曲线下焦点", false, 338.8, 478.8, 2.4, 2.4},
                       {"双曲线上焦点", false, 338.8, 358.8, 2.4, 2.4},
                       {"双曲线对称轴", true, 220, 420, 380, 420},
                       {"双曲线对称轴", true, 340, 510, 340, 330}});

  // No curve can be made of a degenerate record.
  qcore::ResetShapeNameList();
  r.B2 = 0;
  // The foci and axes are still switched on in this record, so a count of 0 shows that the whole
  // item is left out, not just the curve.
  qgraphw::DrawHyperbola(frame, r);
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

// The focus, directrix and axis are all switched on, so a missing mark in a test is the writer's
// decision. The range is in x for the sideways openings as well.
qgraph::ParabolaRecord Parabola(const char* opening, double k, double x0, double y0, double from, double to) {
  qgraph::ParabolaRecord p;
  p.Opening = opening;
  p.K = k;
  p.X0 = x0;
  p.Y0 = y0;
  p.RangeFrom = from;
  p.RangeTo = to;
  p.ShowFocus = p.ShowDirectrix = p.ShowAxis = qgraph::kYes;
  return p;
}

TEST_F(ConicWriters, ParabolaOfEachOpening) {
  qgraphw::DrawParabola(frame, Parabola("x", 4, 1, 2, 1, 5));
  auto all = Listed();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].role, "抛物线");
  auto arc = Nodes(all[0].shape);
  // For "x" the curve is (y - Y0)² = K(x - X0). At x = 5 that is 4 * 4 = 16, so y = 2 ± 4, and the
  // arc runs from the lower end to the upper.
  ExpectPoint(arc.front(), 400, 440, "arc start (5, -2)");
  ExpectPoint(arc.back(), 400, 280, "arc end (5, 6)");
  std::vector<Drawn> marks(all.begin() + 1, all.end());
  // The focus lies K/4 = 1 inside the vertex and the directrix 1 outside it, as long as the arc is
  // high. The axis goes K/2 = 2 beyond the vertex and beyond the far end, from x = -1 to 7.
  ExpectShapes(marks, {{"抛物线焦点", false, 338.8, 358.8, 2.4, 2.4},
                       {"抛物线准线", true, 300, 440, 300, 280},
                       {"抛物线对称轴", true, 280, 360, 440, 360}});
  EXPECT_EQ(all[3].shape.Line().DashStyle(), qword::msoLineDash);

  // y = -x² + 3 from "ax2": no axis of symmetry on the y axis.
  qcore::ResetShapeNameList();
  qgraphw::DrawParabola(frame, Parabola("-y", 1, 0, 3, -2, 2));
  all = Listed();
  ASSERT_EQ(all.size(), 3u);
  ExpectPoint(Nodes(all[0].shape).back(), 340, 420, "arc end (2, -1)");
  marks.assign(all.begin() + 1, all.end());
  // With K = 1 the focus is a quarter unit below the vertex, at y = 2.75, and the directrix a
  // quarter above, at 3.25.
  ExpectShapes(marks, {{"抛物线焦点", false, 298.8, 343.8, 2.4, 2.4}, {"抛物线准线", true, 260, 335, 340, 335}});

  // "-x": the arc reaches to RangeFrom whatever RangeTo is.
  qcore::ResetShapeNameList();
  auto p = Parabola("-x", 4, 0, 0, -5, -2);
  p.ShowFocus = p.ShowDirectrix = p.ShowAxis = qgraph::kNo;
  qgraphw::DrawParabola(frame, p);
  all = Listed();
  ASSERT_EQ(all.size(), 1u);
  auto left = Nodes(all[0].shape);
  // Both ends at y = ±√20 rounded: the first sample, and the full array's
  // last row rewritten on the far end.
  ExpectPoint(left.front(), Page(-5, -4.472).x, Page(-5, -4.472).y, "-x start");
  ExpectPoint(left.back(), Page(-5, 4.472).x, Page(-5, 4.472).y, "-x end");
}

TEST_F(ConicWriters, UprightAxisSpansTheHigherEnd) {
  // Vertex (1, 0), K = 2 over -3..2: the arc rises to 8 at x = -3, so the
  // axis runs from (1, -1) to (1, 9), page (320, 420) to (320, 220), not
  // only to (1, 1.5) past the height at x = 2.
  qgraphw::DrawParabola(frame, Parabola("y", 2, 1, 0, -3, 2));
  auto all = Listed();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[3].role, "抛物线对称轴");
  ExpectLine(all[3].shape, 320, 420, 320, 220, "axis");
  // Opening down: the axis goes K/2 below the lower end.
  qcore::ResetShapeNameList();
  qgraphw::DrawParabola(frame, Parabola("-y", 2, 1, 0, 0, 4));
  all = Listed();
  ASSERT_EQ(all.size(), 4u);
  // At x = 4 the arc has dropped by 3 * 3 / 2 = 4.5. The axis starts K/2 = 1 above the vertex,
  // page y 380, and ends at -5.5.
  ExpectLine(all[3].shape, 320, 380, 320, Page(0, -4.5 - 1).y, "downward axis");
}

TEST_F(ConicWriters, ParabolaOutsideItsPreconditionsDrawsWhatIsDefined) {
  // A sideways range on the wrong side of the vertex has no arc and no
  // directrix; its focus and axis are still there.
  qgraphw::DrawParabola(frame, Parabola("x", 4, 2, 1, -1, 1));
  EXPECT_EQ(Roles(), (std::vector<std::string>{"抛物线焦点", "抛物线对称轴"}));
  qcore::ResetShapeNameList();
  // K = 0 and an unknown opening each draw nothing, not even the marks that are switched on. Both
  // calls share one count because neither may add a name.
  qgraphw::DrawParabola(frame, Parabola("y", 0, 0, 0, -1, 1));
  qgraphw::DrawParabola(frame, Parabola("z", 1, 0, 0, -1, 1));
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

class ItemWriters : public WriterTest {};

TEST_F(ItemWriters, PointWithLinesAndLabel) {
  qgraph::PointRecord r;
  r.X = 2;
  r.Y = 3;
  r.ShowDot = qgraph::kYes;
  r.DropToXAxis = r.DropToYAxis = qgraph::kYes;
  r.Label = "A";
  r.LineColor = qword::MakeRgb(0, 128, 0);
  qgraphw::DrawGraphPoint(frame, r);
  auto all = Listed();
  // The point (2, 3) maps to (340, 340). Each projection line starts on its axis and ends at the
  // point. The label box begins at the dot's right edge, 341.2, and its bottom is level with the
  // point.
  ExpectShapes(all, {{"点", false, 338.8, 338.8, 2.4, 2.4},
                     {"标示横坐标的虚线", true, 340, 400, 340, 340},
                     {"标示纵坐标的虚线", true, 300, 340, 340, 340},
                     {"点标注A", false, 341.2, 330, 7.3, 10}});
  EXPECT_EQ(all[1].shape.Line().DashStyle(), qword::msoLineDash);
  EXPECT_EQ(all[1].shape.Line().ForeColor(), qword::MakeRgb(0, 128, 0));
  qword::Range text = all[3].shape.TextFrame().TextRange();
  EXPECT_EQ(text.Text(), "A\r");
  EXPECT_EQ(text.Characters(1).Font().Italic(), -1);
  EXPECT_FLOAT_EQ(text.Characters(1).Font().Size(), 10);
  EXPECT_EQ(all[3].shape.WrapType(), qword::wdWrapNone);
  EXPECT_FALSE(all[3].shape.Line().Visible());
  EXPECT_FLOAT_EQ(all[3].shape.TextFrame().MarginLeft(), 0);
}

// Both projection flags are set in each case, so their absence at (0, 3) comes from the position
// alone. The letter label is italic and the number label upright.
TEST_F(ItemWriters, PointCases) {
  struct Case {
    double x, y;
    bool dot;
    std::string label;
    std::vector<std::string> roles;
    int italic;  // of the label, 0 when upright
  } cases[] = {
      {0, 3, true, "B", {"点", "点标注B"}, -1},  // on an axis: no projection lines
      {-1, -2, false, "12", {"标示横坐标的虚线", "标示纵坐标的虚线", "点标注12"}, 0},
      {1, 1, true, "", {"点", "标示横坐标的虚线", "标示纵坐标的虚线"}, 0},
  };
  for (const auto& c : cases) {
    qcore::ResetShapeNameList();
    qgraph::PointRecord r;
    r.X = c.x;
    r.Y = c.y;
    r.ShowDot = c.dot ? qgraph::kYes : qgraph::kNo;
    r.DropToXAxis = r.DropToYAxis = qgraph::kYes;
    r.Label = c.label;
    qgraphw::DrawGraphPoint(frame, r);
    auto all = Listed();
    EXPECT_EQ(Roles(), c.roles) << c.label;
    // Without a label the last shape is a projection line, which has no label text to look at.
    if (!c.label.empty()) {
      EXPECT_EQ(all.back().shape.TextFrame().TextRange().Characters(1).Font().Italic(), c.italic) << c.label;
    }
    if (c.x == -1) {
      // With the dot switched off the projection lines come first. The point (-1, -2) maps to
      // (280, 440), and each line again runs from the axis to the point.
      ExpectLine(all[0].shape, 280, 400, 280, 440, "to the x axis");
      ExpectLine(all[1].shape, 300, 440, 280, 440, "to the y axis");
    }
  }
}

TEST_F(ItemWriters, LineSegment) {
  qgraph::LineRecord r;
  r.X1 = -2;
  r.Y1 = 1;
  r.X2 = 3;
  r.Y2 = -1.5;
  r.LineStyle = 2;
  r.LineWidth = 2;
  qgraphw::DrawLine(frame, r);
  auto all = Listed();
  // The ends keep the record's order: (-2, 1) maps to (260, 380) and (3, -1.5) to (360, 430).
  ExpectShapes(all, {{"直线", true, 260, 380, 360, 430}});
  EXPECT_EQ(all[0].shape.Line().DashStyle(), qword::msoLineLongDash);
  EXPECT_FLOAT_EQ(all[0].shape.Line().Weight(), 2);
}

}  // namespace
}  // namespace writertest
