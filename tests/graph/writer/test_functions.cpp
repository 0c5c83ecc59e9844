// The function writers against the host: a record in, curve shapes out.
#include <cmath>

#include "graph/model/curves.h"
#include "writer_fixture.h"

namespace writertest {
namespace {

class FunctionWriters : public WriterTest {
 protected:
  // The only curves the writer added, with the role every one must carry.
  std::vector<std::vector<qword::PointF>> Curves(const std::string& role) {
    std::vector<std::vector<qword::PointF>> out;
    for (const Drawn& d : Listed()) {
      EXPECT_EQ(d.role, role);
      EXPECT_EQ(d.shape.Type(), qword::msoFreeform);
      out.push_back(Nodes(d.shape));
    }
    return out;
  }
};

qgraph::ExpRecord Exp(double a, double from, double to) {
  qgraph::ExpRecord r;
  r.A = a;
  r.XFrom = from;
  r.XTo = to;
  r.LineStyle = 3;
  r.LineWidth = 1.5f;
  r.LineColor = qword::MakeRgb(200, 0, 0);
  return r;
}

TEST_F(FunctionWriters, ExponentialSamplesRoundedPointsAndTheTail) {
  qgraphw::DrawExponentialFunction(frame, Exp(2, -5, 5));
  auto c = Curves("指数函数");
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(c[0].size(), 199u);
  const qword::PointF first = Page(-5, 0.031);
  ExpectPoint(c[0][0], first.x, first.y, "first sample");
  const qword::PointF last = Page(4.9, 29.857);  // the array fills: no tail point
  ExpectPoint(c[0][198], last.x, last.y, "last sample");

  const auto item = Listed()[0].shape;
  EXPECT_EQ(item.Line().ForeColor(), qword::MakeRgb(200, 0, 0));
  EXPECT_EQ(item.Line().DashStyle(), qword::msoLineDash);
  EXPECT_FLOAT_EQ(item.Line().Weight(), 1.5f);
  EXPECT_FALSE(item.Fill().Visible());
  EXPECT_TRUE(item.Line().Visible());
}

TEST_F(FunctionWriters, ExponentialTailAndValuesBelowTheRounding) {
  qgraphw::DrawExponentialFunction(frame, Exp(2, -3, 3));
  qgraphw::DrawExponentialFunction(frame, Exp(10, -5, 5));
  auto c = Curves("指数函数");
  ASSERT_EQ(c.size(), 2u);
  ASSERT_EQ(c[0].size(), 121u);
  ExpectPoint(c[0][119], Page(2.95, 7.727).x, Page(2.95, 7.727).y, "last sample");
  ExpectPoint(c[0][120], 360, 240, "tail (3, 8)");
  // 10^x: the samples up to -3.35 round to 0, -3.3 to 0.001.
  ExpectPoint(c[1][33], Page(-3.35, 0).x, 400, "x = -3.35");
  ExpectPoint(c[1][34], Page(-3.3, 0.001).x, 400 - 0.02, "x = -3.3");
}

TEST_F(FunctionWriters, HugeValuesAreClampedToWhatTheFileHolds) {
  frame = {306, 396, 12.24};
  qgraphw::DrawExponentialFunction(frame, Exp(10, 0, 40));
  auto c = Curves("指数函数");
  ASSERT_EQ(c.size(), 1u);
  for (const auto& p : c[0]) {
    EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_GE(p.y, -50000.0f);
  }
  EXPECT_FLOAT_EQ(c[0].back().y, -50000.0f);
}

qgraph::LogRecord Log(int16_t form, double a, double b, double c, double from, double to) {
  qgraph::LogRecord r;
  r.Form = form;
  r.A = a;
  r.B = b;
  r.C = c;
  r.XFrom = from;
  r.XTo = to;
  return r;
}

TEST_F(FunctionWriters, LogarithmFormsAndBranches) {
  qgraphw::DrawLogFunction(frame, Log(0, 2, 1, 2, 0.1, 2.5));
  qgraphw::DrawLogFunction(frame, Log(1, 2, 0, 0, -5, 5));
  qgraphw::DrawLogFunction(frame, Log(1, 2, 0, 0, -2.5, 2.5));
  auto c = Curves("对数函数");
  ASSERT_EQ(c.size(), 5u);
  ASSERT_EQ(c[0].size(), 49u);
  const qword::PointF tail = Page(2.5, std::log(3.5) / std::log(2.0) + 2);
  ExpectPoint(c[0][48], tail.x, tail.y, "tail with B and C");
  // -5..5: right branch first, from 0.1 outward; left branch from -0.1 outward.
  ASSERT_EQ(c[1].size(), 97u);
  ASSERT_EQ(c[2].size(), 97u);
  ExpectPoint(c[1][0], Page(0.1, -3.322).x, Page(0.1, -3.322).y, "right starts at 0.1");
  ExpectPoint(c[1][96], Page(4.9, 2.293).x, Page(4.9, 2.293).y, "right ends at 4.9");
  ExpectPoint(c[2][0], Page(-0.1, -3.322).x, Page(-0.1, -3.322).y, "left starts at -0.1");
  ExpectPoint(c[2][96], Page(-4.9, 2.293).x, Page(-4.9, 2.293).y, "left ends at -4.9");
  // -2.5..2.5: both branches end on the tail point at ±2.5.
  const double l25 = std::log(2.5) / std::log(2.0);
  ASSERT_EQ(c[4].size(), 49u);
  ExpectPoint(c[3][48], Page(2.5, l25).x, Page(2.5, l25).y, "right tail");
  ExpectPoint(c[4][48], Page(-2.5, l25).x, Page(-2.5, l25).y, "left tail");
}

TEST_F(FunctionWriters, LogarithmAtTheDomainEdgeDrawsWhatIsDefined) {
  // x = 0 has no logarithm: the curve starts at the next sample (the whole
  // item used to be lost).
  qgraphw::DrawLogFunction(frame, Log(0, 2, 0, 0, 0, 5));
  // A two-sided range whose right end is too near 0: the left branch alone.
  qgraphw::DrawLogFunction(frame, Log(1, 2, 0, 0, -3, 0.05));
  auto c = Curves("对数函数");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0].front().x, Page(0.05, 0).x, 1e-3);
  EXPECT_NEAR(c[0].back().x, Page(4.95, 0).x, 1e-3);  // 100 rows, filled by the samples
  EXPECT_NEAR(c[1].front().x, Page(-0.1, 0).x, 1e-3);
  EXPECT_NEAR(c[1].back().x, Page(-2.95, 0).x, 1e-3);
}

qgraph::TrigRecord Trig(int16_t kind, double a, double w, double phi, double k,
                        std::vector<std::pair<double, double>> intervals) {
  qgraph::TrigRecord r;
  r.Kind = kind;
  r.A = a;
  r.W = w;
  r.Phi = phi;
  r.K = k;
  for (auto [f, t] : intervals) r.Intervals.push_back({f, t, 0, 0});
  return r;
}

TEST_F(FunctionWriters, TrigonometricValuesAsDrawn) {
  struct Case {
    qgraph::TrigRecord rec;
    size_t node;
    double x, y;
    const char* role;
  } cases[] = {
      {Trig(0, 2, 1, 0, 1, {{-3, 3}}), 70, 0.5, 1.959, "正弦函数"},
      {Trig(1, 1, 1, 0, 0, {{0, 3}}), 0, 0, 1, "余弦函数"},
      // A·cot: with A = 2 the curve is twice cot x, 2.002 at 0.785 (not
      // 1/(2·tan x), which gave 0.5).
      {Trig(3, 2, 1, 0, 0, {{0.735, 1.5}}), 1, 0.785, 2.002, "余切函数"},
      {Trig(7, 9, 9, 9, 9, {{-1, 1}}), 20, 0, 1.571, "反余切函数"},
      {Trig(6, 1, 1, 0, 0, {{-1, 1}}), 20, 0, 0, "反正切函数"},
  };
  for (const auto& c : cases) {
    qcore::ResetShapeNameList();
    qgraphw::DrawTrigFunction(frame, c.rec);
    auto curves = Curves(c.role);
    ASSERT_EQ(curves.size(), 1u) << c.role;
    ASSERT_GT(curves[0].size(), c.node);
    ExpectPoint(curves[0][c.node], Page(c.x, c.y).x, Page(c.x, c.y).y, c.role);
  }
}

TEST_F(FunctionWriters, InverseSineAndCosineEndOnTheirExactValues) {
  qgraphw::DrawTrigFunction(frame, Trig(4, 1, 1, 0, 0, {{-1, 1}}));
  qgraphw::DrawTrigFunction(frame, Trig(5, 1, 1, 0, 0, {{-1, 1}}));
  auto all = Listed();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].role, "反正弦函数");
  EXPECT_EQ(all[1].role, "反余弦函数");
  auto asin = Nodes(all[0].shape);
  auto acos = Nodes(all[1].shape);
  const double h = qgraph::kPi15 / 2;
  ExpectPoint(asin.front(), 280, Page(0, -h).y, "arcsin(-1)");
  ExpectPoint(asin.back(), 320, Page(0, h).y, "arcsin(1)");
  ExpectPoint(acos.front(), 280, Page(0, qgraph::kPi15).y, "arccos(-1)");
  ExpectPoint(acos.back(), 320, 400, "arccos(1)");
}

TEST_F(FunctionWriters, TangentBranchesAndShortIntervals) {
  // Three branches, three curves in interval order; a branch too short to
  // sample (0..0.08, one row) is left out alone and the later ones are still
  // drawn, rather than ending the item there.
  qgraphw::DrawTrigFunction(frame, Trig(2, 1, 1, 0, 0, {{-1.4, 1.4}, {0, 0.08}, {1.8, 4.4}, {4.95, 5.07}}));
  auto c = Curves("正切函数");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[0].front().x, Page(-1.4, 0).x, 1e-3);
  EXPECT_NEAR(c[1].front().x, Page(1.8, 0).x, 1e-3);
  // 0.12 wide: three samples and the end point.
  ASSERT_EQ(c[2].size(), 4u);
  ExpectPoint(c[2][3], Page(5.07, std::tan(5.07)).x, Page(5.07, std::tan(5.07)).y, "short branch end");
  // A full branch ends on its exact end.
  ExpectPoint(c[0].back(), Page(1.4, std::tan(1.4)).x, Page(1.4, std::tan(1.4)).y, "branch end");
}

TEST_F(FunctionWriters, AnAsymptoteInsideARangeBreaksTheCurve) {
  // Cotangent over an interval that holds its asymptote at x = 0: two
  // curves, none bridging the gap with a stale value.
  qgraphw::DrawTrigFunction(frame, Trig(3, 1, 1, 0, 0, {{-1, 1}}));
  auto c = Curves("余切函数");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0].back().x, Page(-0.05, 0).x, 1e-3);
  EXPECT_NEAR(c[1].front().x, Page(0.05, 0).x, 1e-3);
  EXPECT_EQ((c[0].size() - 1) % 3, 0u);
  EXPECT_EQ((c[1].size() - 1) % 3, 0u);
}

TEST_F(FunctionWriters, SineMarkerLines) {
  const double pi = qgraph::kPi15;
  for (int16_t kind : {0, 1}) {
    qcore::ResetShapeNameList();
    auto rec = Trig(kind, 2, 1, 0, 0, {{0, 2 * pi}});
    rec.DrawSymmetryAxes = qgraph::kYes;
    rec.MarkExtrema = qgraph::kYes;
    const char* xl[] = {"0", "@p/2", "@p", "3@p/2", "2@p"};
    const char* yl[] = {"0", "2", "0", "-2", "0"};
    const double xs[] = {0, pi / 2, pi, 3 * pi / 2, 2 * pi};
    const double ys[] = {0, 2, 0, -2, 0};
    for (int i = 0; i < 5; ++i) rec.KeyPoints.push_back({xs[i], ys[i], xl[i], yl[i]});
    qgraphw::DrawTrigFunction(frame, rec);
    auto all = Listed();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0].role, kind == 0 ? "正弦函数" : "余弦函数");
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(all[1 + i].role, std::string("竖线") + xl[i]);
      ExpectLine(all[1 + i].shape, Page(xs[i], 0).x, Page(0, ys[i]).y, Page(xs[i], 0).x, 400, all[1 + i].role);
      EXPECT_EQ(all[1 + i].shape.Line().DashStyle(), qword::msoLineDashDot);
    }
    // The last two key points off the x axis, the later one first.
    EXPECT_EQ(all[6].role, "横线-2");
    EXPECT_EQ(all[7].role, "横线2");
    ExpectLine(all[6].shape, Page(3 * pi / 2, 0).x, 440, 300, 440, "horizontal at -2");
    const int dash = kind == 0 ? qword::msoLineDash : qword::msoLineDashDot;
    EXPECT_EQ(all[6].shape.Line().DashStyle(), dash);
    EXPECT_EQ(all[7].shape.Line().DashStyle(), dash);
  }
  // A kind outside 0..7 draws nothing.
  qcore::ResetShapeNameList();
  qgraphw::DrawTrigFunction(frame, Trig(8, 1, 1, 0, 0, {{0, 1}}));
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

qgraph::PowerRecord Power(int16_t form, int16_t n, int16_t m, double from, double to) {
  qgraph::PowerRecord r;
  r.Form = form;
  r.N = n;
  r.M = m;
  r.XFrom = from;
  r.XTo = to;
  return r;
}

TEST_F(FunctionWriters, PowersByParity) {
  struct Case {
    qgraph::PowerRecord rec;
    std::vector<std::pair<double, double>> branches;  // x of first and last node per curve
  } cases[] = {
      {Power(0, 2, 0, -3, 3), {{-3, 3}}},
      // x^-1 has no value at 0: two curves around it, rather than one curve
      // repeating y = -20 at x = 0.
      {Power(0, -1, 0, -5, 5), {{-5, -0.05}, {0.05, 4.9}}},
      {Power(1, 1, 3, -8, 8), {{-8, -0.05}, {0, 7.95}}},
      // An even root is drawn only right of 0 (nothing was drawn before);
      // left of 0 it has no curve at all (the negated root was drawn before).
      {Power(1, 1, 2, -4, 4), {{0, 3.9}}},  // 79 rows, filled by the samples
      {Power(1, 1, 2, -4, -1), {}},
      {Power(1, 1, 2, 0, 4), {{0, 3.9}}},
      {Power(1, 2, 3, -1, 0), {{-1, -0.1}}},
      {Power(2, 1, 1, -1, 1), {}},
      {Power(1, 1, 0, 1, 2), {}},
  };
  for (const auto& c : cases) {
    qcore::ResetShapeNameList();
    qgraphw::DrawPowerFunction(frame, c.rec);
    auto curves = Curves("幂函数");
    ASSERT_EQ(curves.size(), c.branches.size()) << c.rec.N << "/" << c.rec.M << " " << c.rec.XFrom;
    for (size_t i = 0; i < curves.size(); ++i) {
      EXPECT_NEAR(curves[i].front().x, Page(c.branches[i].first, 0).x, 1e-3) << c.rec.N << "/" << c.rec.M;
      EXPECT_NEAR(curves[i].back().x, Page(c.branches[i].second, 0).x, 1e-3) << c.rec.N << "/" << c.rec.M;
    }
  }
}

TEST_F(FunctionWriters, PowerValuesOfTheNegativeBranch) {
  qgraphw::DrawPowerFunction(frame, Power(1, 1, 3, -8, 8));
  qgraphw::DrawPowerFunction(frame, Power(1, 2, 3, -1, 1));
  auto c = Curves("幂函数");
  ASSERT_EQ(c.size(), 4u);
  ASSERT_EQ(c[0].size(), 160u);
  ExpectPoint(c[0].back(), Page(-0.05, -0.368).x, Page(-0.05, -0.368).y, "odd root at -0.05");
  ExpectPoint(c[0].front(), Page(-8, -2).x, Page(-8, -2).y, "odd root at -8");
  // 2/3: mirror images, 0.63 at x = -0.5 (node 11 of -1..0).
  ExpectPoint(c[2][10], Page(-0.5, 0.63).x, Page(-0.5, 0.63).y, "x^(2/3) at -0.5");
}

TEST_F(FunctionWriters, InverseProportionBranches) {
  qgraph::InvPropRecord r;
  r.K = 1;
  r.NearX = 0.2;
  r.XFrom = -5;
  r.XTo = 5;
  qgraphw::DrawInverseProportion(frame, r);
  auto c = Curves("反比例函数");
  ASSERT_EQ(c.size(), 2u);
  ASSERT_EQ(c[0].size(), 97u);
  ASSERT_EQ(c[1].size(), 97u);
  ExpectPoint(c[0][0], Page(-5, -0.2).x, Page(-5, -0.2).y, "left start");
  ExpectPoint(c[0][95], Page(-0.25, -4).x, Page(-0.25, -4).y, "left last sample");
  ExpectPoint(c[0][96], Page(-0.2, -5).x, Page(-0.2, -5).y, "left tail");
  ExpectPoint(c[1][0], Page(0.2, 5).x, Page(0.2, 5).y, "right start");
  ExpectPoint(c[1][96], Page(5, 0.2).x, Page(5, 0.2).y, "right end rewritten");

  // A branch of no length is left out; the other is still drawn.
  qcore::ResetShapeNameList();
  r.K = 3;
  r.XFrom = 1;
  qgraphw::DrawInverseProportion(frame, r);
  c = Curves("反比例函数");
  ASSERT_EQ(c.size(), 1u);
  ExpectPoint(c[0][10], Page(0.7, 4.286).x, Page(0.7, 4.286).y, "3/0.7");
}

qgraph::AnyFuncRecord Any(int16_t mode, const std::string& expr, std::vector<std::pair<double, double>> intervals) {
  qgraph::AnyFuncRecord r;
  r.Mode = mode;
  r.Expression = expr;
  for (auto [f, t] : intervals) r.Intervals.push_back({f, t, 0, 0});
  return r;
}

TEST_F(FunctionWriters, FreeExpressionInBothModes) {
  qgraphw::DrawAnyFunction(frame, Any(0, "2*x+1", {{0, 0.3}}));
  qgraphw::DrawAnyFunction(frame, Any(1, "2*x+1", {{0, 0.3}}));
  qgraphw::DrawAnyFunction(frame, Any(0, "2*x+1", {{0, 1}}));
  auto c = Curves("任意函数");
  ASSERT_EQ(c.size(), 3u);
  ASSERT_EQ(c[0].size(), 7u);
  ExpectPoint(c[0][0], 300, 380, "mode 0 first");
  ExpectPoint(c[0][6], 306, 368, "mode 0 tail");
  ExpectPoint(c[1][0], 320, 400, "mode 1 first");
  ExpectPoint(c[1][6], 332, 394, "mode 1 tail");
  ASSERT_EQ(c[2].size(), 19u);
  EXPECT_NEAR(c[2].back().x, Page(0.9, 0).x, 1e-3);
}

TEST_F(FunctionWriters, FreeExpressionShortIntervalsPolesAndBadInput) {
  // A one-point interval is skipped alone in both modes (mode 1 used to
  // stop the item there); a pole splits the curve.
  qgraphw::DrawAnyFunction(frame, Any(1, "x*x", {{0, 0.05}, {1, 2}}));
  qgraphw::DrawAnyFunction(frame, Any(0, "1/x", {{-1, 1}}));
  auto c = Curves("任意函数");
  ASSERT_EQ(c.size(), 3u);
  ExpectPoint(c[0][0], Page(1, 1).x, Page(1, 1).y, "mode 1 second interval");
  EXPECT_NEAR(c[1].back().x, Page(-0.05, 0).x, 1e-3);
  EXPECT_NEAR(c[2].front().x, Page(0.05, 0).x, 1e-3);

  qcore::ResetShapeNameList();
  qgraphw::DrawAnyFunction(frame, Any(0, "2*(x", {{0, 1}}));
  qgraphw::DrawAnyFunction(frame, Any(2, "x", {{0, 1}}));
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

}  // namespace
}  // namespace writertest
