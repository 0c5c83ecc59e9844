// The conic sections of the preview: circle, parabola, ellipse and
// hyperbola, with the marks their records ask for.
#include <cmath>

#include "test_preview_support.h"

namespace {

using namespace preview_test;

TEST_F(PreviewTest, CircleRadiusIsTheRootAndItsPenIsItsOwn) {
  struct Case {
    int16_t style;
    float width;
    int drawStyle, drawWidth;
  } cases[] = {{1, 1, qui::kDrawSolid, 1},          {3, 1, qui::kDrawDash, 1},        {5, 1, qui::kDrawDashDotDot, 1},
               {2, 2.5f, qui::kDrawDash, 2},         {0, 0.25f, qui::kDrawSolid, 1},   {9, 1, qui::kDrawSolid, 1}};
  for (const Case& c : cases) {
    pic.ClearCalls();
    qgraph::CircleRecord r;
    r.CX = 1, r.CY = -1, r.R = 4, r.LineStyle = c.style, r.LineWidth = c.width, r.LineColor = kRed;
    qgraph::PreviewCircle(m, pic, r);
    const auto circles = Calls(Call::kCircle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].args, (std::vector<double>{1, -1, 2, 0, 0, 1}));
    EXPECT_EQ(circles[0].drawStyle, c.drawStyle) << c.style;
    EXPECT_EQ(circles[0].drawWidth, c.drawWidth) << c.width;
  }
}

TEST_F(PreviewTest, CircleCentreIsAFilledDotAndThePenComesBack) {
  qgraph::CircleRecord r;
  r.R = 1, r.ShowCentre = qgraph::kYes, r.LineStyle = 3, r.LineColor = kBlue;
  pic.SetFillStyle(qui::kFillTransparent);
  pic.SetFillColor(kGreen);
  qgraph::PreviewCircle(m, pic, r);
  const auto circles = Calls(Call::kCircle);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_FLOAT_EQ(circles[1].args[2], 0.1f);  // PreviewUnit of the starting view
  EXPECT_EQ(circles[1].fillStyle, qui::kFillSolid);
  EXPECT_EQ(circles[1].fillColor, static_cast<uint32_t>(kBlue));
  EXPECT_EQ(circles[1].drawStyle, qui::kDrawSolid);
  EXPECT_EQ(pic.DrawStyle(), qui::kDrawDash);  // style 3, dashed
  EXPECT_EQ(pic.FillStyle(), qui::kFillTransparent);
  EXPECT_EQ(pic.FillColor(), static_cast<uint32_t>(kGreen));
  // On the surface: the dot is filled blue, the circle's inside is not.
  EXPECT_EQ(pic.Image().pixelColor(100, 100), QColor(0, 0, 255));
  EXPECT_EQ(pic.Image().pixelColor(110, 100), QColor(255, 255, 255));
}

TEST_F(PreviewTest, ParabolaOpeningRightWithFocusAndDirectrix) {
  qgraph::ParabolaRecord r;
  r.K = 2, r.Opening = "x", r.RangeTo = 2, r.RangeFrom = 99;  // RangeFrom is not used for "x"
  r.ShowFocus = r.ShowDirectrix = r.ShowAxis = qgraph::kYes;
  r.LineColor = kRed;
  qgraph::PreviewParabola(m, pic, r);
  const auto lines = Lines();
  // y from -2 by 0.05: 79 steps reach 1.95, then the closing segment to 2;
  // then the directrix. No axis: it would lie on the x axis.
  ASSERT_EQ(lines.size(), 81u);
  const std::vector<Call> curve(lines.begin(), lines.begin() + 80);
  ASSERT_EQ(Chains(curve).size(), 1u);
  EXPECT_TRUE(Segment(curve.front(), 2, -2, 1.95 * 1.95 / 2, -1.95, 1e-5));
  EXPECT_TRUE(Segment(curve.back(), 1.95 * 1.95 / 2, 1.95, 2, 2, 1e-5));
  bool throughVertex = false;
  for (const Call& c : curve) throughVertex |= std::fabs(c.args[0]) < 1e-3 && std::fabs(c.args[1]) < 1e-3;
  EXPECT_TRUE(throughVertex);
  EXPECT_TRUE(Segment(lines[80], -0.5, -2, -0.5, 2));
  EXPECT_EQ(lines[80].drawStyle, qui::kDrawSolid);
  const auto dots = Calls(Call::kCircle);
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_FLOAT_EQ(dots[0].args[0], 0.5f);
  EXPECT_FLOAT_EQ(dots[0].args[1], 0.0f);
}

TEST_F(PreviewTest, ParabolaAxesDirectricesAndClosingByOpening) {
  // "-y" with vertex (1, 3): a dashed vertical axis across the whole view.
  qgraph::ParabolaRecord down;
  down.K = 2, down.Opening = "-y", down.X0 = 1, down.Y0 = 3, down.RangeFrom = -1, down.RangeTo = 3;
  down.ShowAxis = qgraph::kYes;
  qgraph::PreviewParabola(m, pic, down);
  const auto dashed = LinesInStyle(qui::kDrawDash);
  ASSERT_EQ(dashed.size(), 1u);
  EXPECT_TRUE(Segment(dashed[0], 1, -5, 1, 5));
  // "y" over -3..3: 120 steps end just below 3, the closing segment reaches 3.
  pic.ClearCalls();
  qgraph::ParabolaRecord up;
  up.K = 4, up.Opening = "y", up.RangeFrom = -3, up.RangeTo = 3, up.ShowDirectrix = qgraph::kYes;
  qgraph::PreviewParabola(m, pic, up);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 122u);
  EXPECT_TRUE(Segment(lines[120], 3, 2.25, 3, 2.25, 1e-4));
  EXPECT_TRUE(Segment(lines[121], -3, -1, 3, -1));  // directrix y = Y0 - K/4
  // "-x" ends at RangeFrom and ignores RangeTo.
  pic.ClearCalls();
  qgraph::ParabolaRecord left;
  left.K = 2, left.Opening = "-x", left.RangeFrom = -2, left.RangeTo = 50;
  qgraph::PreviewParabola(m, pic, left);
  lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Segment(lines.front(), -2, -2, -1.95 * 1.95 / 2, -1.95, 1e-5));
  EXPECT_TRUE(Segment(lines.back(), -1.95 * 1.95 / 2, 1.95, -2, 2, 1e-5));
}

TEST_F(PreviewTest, EllipseCurveFociDirectricesAndAxes) {
  struct Case {
    qgraph::Flag majorOnX;
    double aspect;
    double f1x, f1y, f2x, f2y;
  } cases[] = {{qgraph::kYes, 0.6, -4, 0, 4, 0}, {qgraph::kNo, 5.0 / 3, 0, -4, 0, 4}};
  for (const Case& c : cases) {
    pic.ClearCalls();
    qgraph::EllipseRecord r;
    r.A2 = 25, r.B2 = 9, r.MajorOnX = c.majorOnX;
    r.ShowFoci = r.ShowDirectrices = r.ShowAxes = qgraph::kYes;
    r.LineColor = kRed;
    qgraph::PreviewEllipse(m, pic, r);
    const auto circles = Calls(Call::kCircle);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_FLOAT_EQ(circles[0].args[2], 5);
    EXPECT_FLOAT_EQ(circles[0].args[5], static_cast<float>(c.aspect));
    EXPECT_FLOAT_EQ(circles[1].args[0], c.f1x);
    EXPECT_FLOAT_EQ(circles[1].args[1], c.f1y);
    EXPECT_FLOAT_EQ(circles[2].args[0], c.f2x);
    EXPECT_FLOAT_EQ(circles[2].args[1], c.f2y);
    EXPECT_FLOAT_EQ(circles[1].args[2], 0.1f);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    if (c.majorOnX) {
      EXPECT_TRUE(Segment(lines[0], -6.25, -5, -6.25, 5));
      EXPECT_TRUE(Segment(lines[1], 6.25, -5, 6.25, 5));
    } else {
      EXPECT_TRUE(Segment(lines[0], -5, -6.25, 5, -6.25));
      EXPECT_TRUE(Segment(lines[1], -5, 6.25, 5, 6.25));
    }
    EXPECT_EQ(lines[0].drawStyle, qui::kDrawSolid);
    EXPECT_TRUE(Segment(lines[2], -5, 0, 5, 0));
    EXPECT_TRUE(Segment(lines[3], 0, -5, 0, 5));
    EXPECT_EQ(lines[2].drawStyle, qui::kDrawDash);
  }
  // The dots grow with the view.
  m.ViewXMin = m.ViewYMin = -10;
  m.ViewXMax = m.ViewYMax = 10;
  qgraph::UpdateViewLabels(m, pic);
  pic.ClearCalls();
  qgraph::EllipseRecord r;
  r.A2 = 25, r.B2 = 9, r.ShowFoci = qgraph::kYes;
  qgraph::PreviewEllipse(m, pic, r);
  EXPECT_FLOAT_EQ(Calls(Call::kCircle)[1].args[2], 0.2f);
}

TEST_F(PreviewTest, EllipseCurveTakesItsOwnPenAndMarksKeepTheirs) {
  // The curve once took the pen left by the items before it; it now takes
  // its record's style and width, while directrices stay solid and axes
  // dashed.
  qgraph::EllipseRecord r;
  r.A2 = 4, r.B2 = 1, r.MajorOnX = qgraph::kYes, r.LineStyle = 3, r.LineWidth = 3;
  r.ShowDirectrices = r.ShowAxes = qgraph::kYes;
  pic.SetDrawStyle(2);
  pic.SetDrawWidth(1);
  qgraph::PreviewEllipse(m, pic, r);
  const auto circles = Calls(Call::kCircle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].drawStyle, qui::kDrawDash);
  EXPECT_EQ(circles[0].drawWidth, 3);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].drawStyle, qui::kDrawSolid);
  EXPECT_EQ(lines[3].drawStyle, qui::kDrawDash);
  EXPECT_EQ(pic.DrawStyle(), qui::kDrawDash);  // style 3, dashed
}

qgraph::HyperbolaRecord Hyperbola(qgraph::Flag onX) {
  qgraph::HyperbolaRecord r;
  r.A2 = 9, r.B2 = 16, r.TransverseOnX = onX;
  r.XFrom = -4, r.XTo = 4, r.TFrom = -3, r.TTo = 3;
  r.LineColor = kRed;
  return r;
}

TEST_F(PreviewTest, HyperbolaBranchesSampleAsTheirStepsGive) {
  pic.SetDrawStyle(0);
  qgraph::PreviewHyperbola(m, pic, Hyperbola(qgraph::kYes));
  const auto chains = Chains(Lines());
  ASSERT_EQ(chains.size(), 2u);
  // Left branch: samples -2.99, -2.94, ... 2.96 after its start point.
  EXPECT_EQ(chains[0].size(), 120u);
  EXPECT_NEAR(chains[0][0].args[1], -3, 1e-6);
  EXPECT_NEAR(chains[0][0].args[3], -2.99, 1e-6);
  EXPECT_NEAR(chains[0].back().args[3], 2.96, 1e-6);
  // Right branch: from the start point itself, the first segment of zero length.
  EXPECT_EQ(chains[1].size(), 121u);
  EXPECT_EQ(chains[1][0].args[0], chains[1][0].args[2]);
  EXPECT_EQ(chains[1][0].args[1], chains[1][0].args[3]);
  for (const Call& c : Lines()) {
    const double x = c.args[2], y = c.args[3];
    EXPECT_NEAR(x * x / 9 - y * y / 16, 1, 1e-5);
  }
  // The vertical transverse axis: lower branch from XFrom, upper 0.01 later.
  pic.ClearCalls();
  qgraph::PreviewHyperbola(m, pic, Hyperbola(qgraph::kNo));
  const auto vertical = Chains(Lines());
  ASSERT_EQ(vertical.size(), 2u);
  EXPECT_EQ(vertical[0][0].args[0], vertical[0][0].args[2]);
  EXPECT_NEAR(vertical[1][0].args[2], -3.99, 1e-6);
  EXPECT_GT(vertical[1][0].args[3], 0);
  for (const Call& c : Lines()) {
    const double x = c.args[2], y = c.args[3];
    EXPECT_NEAR(y * y / 9 - x * x / 16, 1, 1e-5);
  }
}

TEST_F(PreviewTest, HyperbolaMarks) {
  struct Case {
    qgraph::Flag onX;
    double f1x, f1y, f2x, f2y;
    double dirs[8];
    double slope;
  } cases[] = {
      {qgraph::kYes, 5, 0, -5, 0, {-1.8, 3, -1.8, -3, 1.8, 3, 1.8, -3}, 4.0 / 3},
      {qgraph::kNo, 0, 5, 0, -5, {-4, -1.8, 4, -1.8, -4, 1.8, 4, 1.8}, 0.75},
  };
  for (const Case& c : cases) {
    pic.ClearCalls();
    qgraph::HyperbolaRecord r = Hyperbola(c.onX);
    // A range running downwards: no branch on a horizontal transverse axis
    // (a vertical one does not read it), the marks all the same.
    r.TFrom = 3, r.TTo = -3;
    r.ShowFoci = r.ShowDirectrices = r.ShowAsymptotes = r.ShowAxes = qgraph::kYes;
    qgraph::PreviewHyperbola(m, pic, r);
    const auto dots = Calls(Call::kCircle);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_FLOAT_EQ(dots[0].args[0], c.f1x);
    EXPECT_FLOAT_EQ(dots[0].args[1], c.f1y);
    EXPECT_FLOAT_EQ(dots[1].args[0], c.f2x);
    EXPECT_FLOAT_EQ(dots[1].args[1], c.f2y);
    auto marks = Lines();
    if (!c.onX) marks.erase(marks.begin(), marks.end() - 6);  // after the branches
    if (c.onX) {
      EXPECT_EQ(Lines().size(), 6u);
    }
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_TRUE(Segment(marks[0], c.dirs[0], c.dirs[1], c.dirs[2], c.dirs[3]));
    EXPECT_TRUE(Segment(marks[1], c.dirs[4], c.dirs[5], c.dirs[6], c.dirs[7]));
    EXPECT_TRUE(Segment(marks[2], -4, 4 * c.slope, 4, -4 * c.slope, 1e-5));
    EXPECT_TRUE(Segment(marks[3], -4, -4 * c.slope, 4, 4 * c.slope, 1e-5));
    EXPECT_EQ(marks[3].drawStyle, qui::kDrawSolid);
    EXPECT_TRUE(Segment(marks[4], -5, 0, 5, 0));
    EXPECT_EQ(marks[5].drawStyle, qui::kDrawDash);
  }
}

}  // namespace
