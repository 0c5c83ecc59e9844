// The function items of the preview: trigonometric curves with their key
// points, lines, inverse proportion, powers, exponentials, logarithms and
// free expressions, checked against the segment counts of their stepping.
#include <cmath>

#include "graph/model/ticks.h"
#include "test_preview_support.h"

namespace {

using namespace preview_test;

qgraph::TrigRecord Trig(int16_t kind, double from, double to) {
  qgraph::TrigRecord r;
  r.Kind = kind;
  r.A = 1, r.W = 1;
  r.Intervals = {{from, to}};
  r.LineColor = kRed;
  return r;
}

// ---- trigonometric -----------------------------------------------------------

TEST_F(PreviewTest, SineOverAPeriodWithItsKeyPoints) {
  qgraph::TrigRecord r = Trig(0, 0, 2 * kPi);
  r.DrawSymmetryAxes = r.MarkExtrema = r.MarkZeros = qgraph::kYes;
  r.KeyPoints = {{0, 0, "0", "0"},
                 {kPi / 2, 1, "pi/2", "1"},
                 {kPi, 0, "pi", "0"},
                 {3 * kPi / 2, -1, "3pi/2", "-1"},
                 {2 * kPi, 0, "2pi", "0"}};
  pic.SetDrawStyle(4);
  qgraph::PreviewTrigFunction(m, pic, r, 12);
  // 0.05 added 125 times stays below 2π, then the closing segment to 2π.
  const auto curve = LinesInStyle(qui::kDrawSolid);
  ASSERT_EQ(Chains(curve).size(), 1u);
  EXPECT_EQ(curve.size(), 126u);
  EXPECT_TRUE(Segment(curve.front(), 0, 0, 0.05, std::sin(0.05)));
  EXPECT_NEAR(curve.back().args[2], 2 * kPi, 1e-6);
  // Five dotted verticals, then the horizontals of the minimum and maximum.
  const auto guides = LinesInStyle(qui::kDrawDot);
  ASSERT_EQ(guides.size(), 7u);
  EXPECT_TRUE(Segment(guides[1], kPi / 2, 1, kPi / 2, 0));
  EXPECT_TRUE(Segment(guides[5], 3 * kPi / 2, -1, 0, -1));
  EXPECT_TRUE(Segment(guides[6], kPi / 2, 1, 0, 1));
  ASSERT_EQ(m.XTickList.size(), 5u);
  EXPECT_EQ(m.XTickList[1].Label, "pi/2");
  EXPECT_EQ(m.XTickList[1].Owner, "sj_x12");
  EXPECT_EQ(m.XTickList[0].Value, 0.0f);  // the zero at the origin gets no label later
  ASSERT_EQ(m.YTickList.size(), 2u);
  EXPECT_EQ(m.YTickList[0].Label, "-1");
  EXPECT_EQ(m.YTickList[1].Label, "1");
  EXPECT_EQ(m.YTickList[1].Owner, "sj_y12");
  // The π labels are formulas, the numbers plain.
  qgraph::BuildTickLabelLists(m);
  ASSERT_EQ(m.XFormulaLabels.size(), 4u);
  EXPECT_EQ(m.XFormulaLabels[0].Label, "pi/2");
  EXPECT_EQ(m.XFormulaLabels[3].Label, "2pi");
  EXPECT_EQ(m.YPlainLabels.size(), 2u);
  EXPECT_EQ(pic.DrawStyle(), qui::kDrawSolid);  // the item's own, not the 4 before it
}

TEST_F(PreviewTest, TrigMarksNeedNonZeroKeyPointsAndOnlySineOrCosine) {
  qgraph::TrigRecord r = Trig(0, 0, 1);
  r.MarkExtrema = qgraph::kYes;
  r.KeyPoints = {{0, 0, "0", "0"}, {1, 0, "1", "0"}};
  qgraph::PreviewTrigFunction(m, pic, r, 0);
  EXPECT_TRUE(m.YTickList.empty());
  EXPECT_TRUE(LinesInStyle(qui::kDrawDot).empty());
  // With K off zero every key point is off the axis: the last two are marked.
  r.K = 1;
  r.KeyPoints = {{0, 1, "0", "1"}, {0.5, 2, ".5", "2"}, {1, 3, "1", "3"}};
  qgraph::PreviewTrigFunction(m, pic, r, 0);
  ASSERT_EQ(m.YTickList.size(), 2u);
  EXPECT_EQ(m.YTickList[0].Label, "3");
  EXPECT_EQ(m.YTickList[1].Label, "2");
  qgraph::ClearTickLists(m);
  for (int16_t kind : {2, 3, 4, 5, 6, 7}) {
    qgraph::TrigRecord t = Trig(kind, -0.5, 0.5);
    t.MarkExtrema = t.MarkZeros = t.DrawSymmetryAxes = qgraph::kYes;
    t.KeyPoints = r.KeyPoints;
    qgraph::PreviewTrigFunction(m, pic, t, 0);
  }
  EXPECT_TRUE(m.XTickList.empty() && m.YTickList.empty());
  pic.ClearCalls();
  qgraph::PreviewTrigFunction(m, pic, Trig(8, 0, 1), 0);
  EXPECT_TRUE(pic.Calls().empty());
}

TEST_F(PreviewTest, SineClosesEvenOnTheLastSample) {
  // 0.05 added five times lands on 0.25 exactly.
  qgraph::PreviewTrigFunction(m, pic, Trig(0, 0, 0.25), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(Segment(lines[5], 0.25, std::sin(0.25), 0.25, std::sin(0.25)));
  // The arctangent closes only short of its end: 0..0.25 needs none.
  pic.ClearCalls();
  qgraph::PreviewTrigFunction(m, pic, Trig(6, 0, 0.25), 0);
  EXPECT_EQ(Lines().size(), 5u);
}

TEST_F(PreviewTest, TangentDrawsOneChainPerIntervalAndNoneAcrossAsymptotes) {
  qgraph::TrigRecord r = Trig(2, 0, 0);
  r.Intervals = {{-1.5, 1.5}, {1.65, 4.6}, {4.8, 7.7}};
  qgraph::PreviewTrigFunction(m, pic, r, 0);
  const auto chains = Chains(Lines());
  ASSERT_EQ(chains.size(), 3u);
  for (const Call& c : Lines())
    for (double asymptote : {kPi / 2, 3 * kPi / 2, 5 * kPi / 2})
      EXPECT_FALSE(std::min(c.args[0], c.args[2]) < asymptote && asymptote < std::max(c.args[0], c.args[2]));
  // 0.05 added 59 times to -1.5 reaches 1.45, then the closing segment.
  EXPECT_EQ(chains[0].size(), 60u);
  EXPECT_NEAR(chains[0].back().args[2], 1.5, 1e-6);
}

TEST_F(PreviewTest, CotangentIsTheAmplitudeOverTheTangent) {
  // The document's writer and the tab draw A/tan(Wx+Φ)+K; the preview now
  // agrees with them (it drew 1/(A·tan) = 0.25 at π/4 for A = 2).
  qgraph::TrigRecord r = Trig(3, kPi / 4, kPi / 2);
  r.A = 2;
  qgraph::PreviewTrigFunction(m, pic, r, 0);
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines[0].args[1], 2.0, 1e-6);
  EXPECT_NEAR(lines[0].args[3], 2 / std::tan(kPi / 4 + 0.05), 1e-5);
}

TEST_F(PreviewTest, InverseSineAndCosineEndOnTheirExactValues) {
  struct Case {
    int16_t kind;
    double y0, y1;
  } cases[] = {{4, -kPi / 2, kPi / 2}, {5, kPi, 0}};
  for (const Case& c : cases) {
    pic.ClearCalls();
    qgraph::TrigRecord r = Trig(c.kind, -1, 1);
    r.A = 3, r.W = 2, r.Phi = 1, r.K = 5;  // ignored by the inverse functions
    qgraph::PreviewTrigFunction(m, pic, r, 0);
    const auto lines = Lines();
    // 199 steps of 0.01 stop at 0.99, then the closing segment to 1.
    ASSERT_EQ(lines.size(), 200u);
    ASSERT_EQ(Chains(lines).size(), 1u);
    EXPECT_NEAR(lines.front().args[0], -1, 1e-6);
    EXPECT_NEAR(lines.front().args[1], c.y0, 1e-6);
    EXPECT_NEAR(lines.back().args[2], 1, 1e-6);
    EXPECT_NEAR(lines.back().args[3], c.y1, 1e-6);
  }
}

// ---- lines and elementary functions ----------------------------------------

TEST_F(PreviewTest, ALineIsOneSegment) {
  qgraph::LineRecord r;
  r.X1 = -3, r.Y1 = 1, r.X2 = 4, r.Y2 = -2, r.LineColor = kBlue;
  qgraph::PreviewLine(pic, r);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_TRUE(Segment(Lines()[0], -3, 1, 4, -2));
  EXPECT_EQ(Lines()[0].color, static_cast<uint32_t>(kBlue));
}

TEST_F(PreviewTest, InverseProportionHasTwoBranchesApartAtTheAxis) {
  qgraph::InvPropRecord r;
  r.K = 1, r.NearX = 0.2, r.XFrom = -5, r.XTo = 5;
  qgraph::PreviewInverseProportion(pic, r);
  const auto chains = Chains(Lines());
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[0].size(), 480u);
  EXPECT_EQ(chains[1].size(), 480u);
  EXPECT_LE(chains[0].back().args[2], -0.2);
  EXPECT_GT(chains[0].back().args[2], -0.21);
  EXPECT_TRUE(Segment(chains[1].front(), 0.2, 5, 0.21, 1 / 0.21, 1e-5));
  for (const Call& c : Lines()) EXPECT_GT(c.args[0] * c.args[2], 0);  // never across x = 0
}

TEST_F(PreviewTest, InverseProportionFromZeroBreaksInsteadOfFailing) {
  // A right branch starting at x = 0 once ended the whole redraw on 1/0;
  // the curve now starts with the first sample that has a value.
  qgraph::InvPropRecord r;
  r.K = 1, r.NearX = 0, r.XFrom = -1, r.XTo = 1;
  qgraph::PreviewInverseProportion(pic, r);
  const auto chains = Chains(Lines());
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_NEAR(chains[1].front().args[0], 0.01, 1e-6);
  EXPECT_NEAR(chains[1].front().args[1], 100, 1e-6);
  for (const Call& c : Lines()) EXPECT_GE(c.args[0] * c.args[2], 0);
}

struct PowerCase {
  int16_t form, n, mDen;
  double from, to;
  size_t chains;
  int leftSign;  // sign of y left of 0; 0 when nothing is drawn there
  bool rightFromOrigin;
};

TEST_F(PreviewTest, PowerFunctionsByFormAndRange) {
  const PowerCase cases[] = {
      {0, 3, 0, -2, 2, 1, -1, false},    // x^3: one chain through the origin
      {1, 2, 3, -8, 8, 2, +1, true},     // x^(2/3): left mirrored, right from (0, 0)
      {1, 1, 3, -8, 8, 2, -1, true},     // x^(1/3): odd root keeps the sign
      {1, 1, 2, 0, 4, 1, 0, true},       // x^(1/2) from 0
      {1, 1, 2, -1, 4, 1, 0, true},      // an even root: nothing left of 0 (the whole item once vanished)
      {1, 1, 2, -4, -1, 0, 0, false},    // ... and nothing at all on -4..-1 (once -(-x)^(1/2))
      {1, 1, 3, -4, -1, 1, -1, false},
      {2, 1, 1, -1, 1, 0, 0, false},     // no such form
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " " << c.n << "/" << c.mDen << " on " << c.from << ".."
                                    << c.to);
    pic.ClearCalls();
    qgraph::PowerRecord r;
    r.Form = c.form, r.N = c.n, r.M = c.mDen, r.XFrom = c.from, r.XTo = c.to;
    qgraph::PreviewPowerFunction(pic, r);
    const auto chains = Chains(Lines());
    EXPECT_EQ(chains.size(), c.chains);
    bool left = false;
    for (const Call& l : Lines()) {
      if (l.args[0] < -0.5) {
        left = true;
        EXPECT_EQ(l.args[1] > 0 ? 1 : -1, c.leftSign);
      }
    }
    EXPECT_EQ(left, c.leftSign != 0);
    if (c.rightFromOrigin) {
      ASSERT_FALSE(chains.empty());
      EXPECT_TRUE(Segment(chains.back().front(), 0, 0, 0.01, std::pow(0.01, double(c.n) / c.mDen), 1e-6));
    }
  }
  // x^3 over -2..2: 399 steps of 0.01, the last at 1.99.
  pic.ClearCalls();
  qgraph::PowerRecord cube;
  cube.Form = 0, cube.N = 3, cube.XFrom = -2, cube.XTo = 2;
  qgraph::PreviewPowerFunction(pic, cube);
  EXPECT_EQ(Lines().size(), 399u);
  EXPECT_NEAR(Lines().back().args[2], 1.99, 1e-6);
}

TEST_F(PreviewTest, ExponentialChainStopsShortOfItsEnd) {
  qgraph::ExpRecord r;
  r.A = 2, r.B = 1, r.C = -1, r.XFrom = 0, r.XTo = 1;
  qgraph::PreviewExponentialFunction(pic, r);
  // No segment is added to reach 1: 99 steps, the last at 0.99.
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 99u);
  EXPECT_TRUE(Segment(lines.front(), 0, 1, 0.01, std::pow(2, 1.01) - 1, 1e-5));
  EXPECT_NEAR(lines.back().args[2], 0.99, 1e-6);
}

TEST_F(PreviewTest, LogarithmForms) {
  const double l01 = std::log(0.1) / std::log(2.0);
  qgraph::LogRecord r;
  r.A = 2, r.XFrom = -5, r.XTo = 5;
  r.Form = 1;  // log|x|: two branches from ±0.1 outwards
  qgraph::PreviewLogFunction(pic, r);
  auto chains = Chains(Lines());
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_TRUE(Segment(chains[0].front(), 0.1, l01, 0.11, std::log(0.11) / std::log(2.0), 1e-5));
  EXPECT_TRUE(Segment(chains[1].front(), -0.1, l01, -0.11, std::log(0.11) / std::log(2.0), 1e-5));
  EXPECT_LT(chains[1].back().args[2], chains[1].front().args[0]);  // sampled right to left
  EXPECT_GE(chains[1].back().args[2], -5);

  // |log x| ignores B and C.
  r.Form = 2, r.XFrom = 0.5, r.XTo = 3;
  pic.ClearCalls();
  qgraph::PreviewLogFunction(pic, r);
  const auto plain = Lines();
  r.B = 3, r.C = 7;
  pic.ClearCalls();
  qgraph::PreviewLogFunction(pic, r);
  ASSERT_EQ(Lines().size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(Lines()[i].args, plain[i].args);
  for (const Call& c : plain) EXPECT_GE(c.args[1], 0);
}

TEST_F(PreviewTest, LogarithmOfNegativesBreaksTheCurveInsteadOfEndingTheRedraw) {
  // log2(x) over -1..2 once failed at its first sample and stopped the
  // redraw; now only the part right of 0 is drawn and the next item follows.
  qgraph::LogRecord r;
  r.A = 2, r.Form = 0, r.XFrom = -1, r.XTo = 2;
  qgraph::StoreItem(m, r);
  qgraph::LineRecord l;
  l.X1 = 0, l.Y1 = 0, l.X2 = 1, l.Y2 = 1, l.LineColor = kBlue;
  qgraph::StoreItem(m, l);
  qgraph::RedrawPreview(m, pic);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_GT(lines[i].args[0], 0);
  EXPECT_EQ(Chains(std::vector<Call>(lines.begin(), lines.end() - 1)).size(), 1u);
  EXPECT_TRUE(Segment(lines.back(), 0, 0, 1, 1));
  // A base of 1 has no logarithm: no curve, no failure.
  pic.ClearCalls();
  r.A = 1, r.XFrom = 1, r.XTo = 2;
  qgraph::PreviewLogFunction(pic, r);
  EXPECT_TRUE(Lines().empty());
}

// ---- free expressions --------------------------------------------------------

qgraph::AnyFuncRecord Any(const char* expr, std::vector<qgraph::XInterval> intervals, int16_t mode = 0) {
  qgraph::AnyFuncRecord r;
  r.Expression = expr;
  r.Intervals = std::move(intervals);
  r.Mode = mode;
  return r;
}

TEST_F(PreviewTest, FreeExpressionIntervalsNarrowerThanATenthAreSkipped) {
  struct Case {
    double from, to;
    bool drawn;
  } cases[] = {{0, 0.1, true}, {0.2, 0.3, false}, {1, 1.09, false}, {-1, -0.5, true}};
  for (const Case& c : cases) {
    pic.ClearCalls();
    qgraph::PreviewAnyFunction(pic, Any("x", {{c.from, c.to}}));
    EXPECT_EQ(!Lines().empty(), c.drawn) << c.from << ".." << c.to;
  }
}

TEST_F(PreviewTest, FreeExpressionChainsInBothModes) {
  qgraph::PreviewAnyFunction(pic, Any("x*x", {{-2, 2}}));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 399u);
  EXPECT_TRUE(Segment(lines.front(), -2, 4, -1.99, 1.99 * 1.99, 1e-5));
  EXPECT_LE(lines.back().args[2], 2);
  EXPECT_GT(lines.back().args[2], 1.98);
  // x = f(y): the sampled value is the vertical coordinate.
  pic.ClearCalls();
  qgraph::PreviewAnyFunction(pic, Any("x*x", {{-2, 2}}, 1));
  lines = Lines();
  ASSERT_EQ(lines.size(), 399u);
  EXPECT_TRUE(Segment(lines.front(), 4, -2, 1.99 * 1.99, -1.99, 1e-5));
  // Two intervals, two chains with nothing between them.
  pic.ClearCalls();
  qgraph::PreviewAnyFunction(pic, Any("x", {{-3, -1}, {1, 3}}));
  EXPECT_EQ(Chains(Lines()).size(), 2u);
  for (const Call& c : Lines()) EXPECT_GT(c.args[0] * c.args[2], 0);
  pic.ClearCalls();
  qgraph::PreviewAnyFunction(pic, Any("x", {{-3, 3}}, 2));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(PreviewTest, FreeExpressionBreaksWhereItCannotBeEvaluated) {
  // sqr(x) fails left of 0. Repeating the previous value there drew a flat
  // line along y = 0 from -1 (the Part's behaviour); now nothing is drawn
  // until the first sample with a value.
  qgraph::PreviewAnyFunction(pic, Any("sqr(x)", {{-1, 1}}));
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(Chains(lines).size(), 1u);
  for (const Call& c : lines) EXPECT_GE(c.args[0], -1e-6);
  // A gap in the middle: no segment spans -0.5..0.5, where the root fails.
  pic.ClearCalls();
  qgraph::PreviewAnyFunction(pic, Any("sqr(x*x-0.25)", {{-1, 1}}));
  EXPECT_EQ(Chains(Lines()).size(), 2u);
  for (const Call& c : Lines()) EXPECT_GE(std::fabs(c.args[0]), 0.5 - 1e-6);
}

}  // namespace
