/*
 * Checks the curve evaluators and conic geometry helpers against values worked out by hand or with
 * the standard math functions. Tables of records go through ExpectValue, where a NaN expectation
 * means the result must be empty, so defined and undefined points share one table. The conic tests
 * also read foci, directrices, slopes and points straight from the geometry results. Several tests
 * change one record step by step, so later checks depend on fields set earlier.
 */
#include "graph/model/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qgraph {
namespace {

// NaN compares unequal even to itself, so ExpectValue has to detect it with isnan, not ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // "undefined"

// The ASSERT guards the dereference below it and leaves just this helper, so a caller's loop still
// runs its remaining rows.
void ExpectValue(std::optional<double> got, double want, const std::string& what) {
  if (std::isnan(want)) {
    EXPECT_FALSE(got.has_value()) << what << " gave " << got.value_or(0);
    return;
  }
  ASSERT_TRUE(got.has_value()) << what;
  // The tolerance is relative above 1 and absolute below: 1e-9 for a wanted 0, 2e-8 for a wanted
  // -20.
  EXPECT_NEAR(*got, want, 1e-9 * std::fmax(1.0, std::fabs(want))) << what;
}

TrigRecord Trig(int16_t kind, double a, double w, double phi, double k) {
  TrigRecord r;
  r.Kind = kind;
  r.A = a;
  r.W = w;
  r.Phi = phi;
  r.K = k;
  return r;
}

TEST(Curves, TrigValues) {
  // Kinds 0 to 3 are A·f(W·x + Phi) + K. The cosine row tells where the phase goes in: 2·1 + 0.5 =
  // 2.5, whereas scaling the phase too would give 2·(1 + 0.5) = 3. The rows filled with 9s and 5s
  // would change if an inverse function used those fields.
  struct Case {
    TrigRecord rec;
    double x, want;
    const char* what;
  } cases[] = {
      {Trig(0, 2, 1, 0, 1), 0.5, 2 * std::sin(0.5) + 1, "sine 2sin(x)+1"},
      {Trig(1, 1, 2, 0.5, 0), 1, std::cos(2.5), "phase added after W: cos(2x+0.5)"},
      {Trig(2, 3, 1, 0, -1), 0.3, 3 * std::tan(0.3) - 1, "tangent"},
      // A·cot, so A = 2 doubles the cotangent.
      {Trig(3, 2, 1, 0, 0), 0.785, 2 / std::tan(0.785), "cotangent with A = 2"},
      {Trig(3, 1, 1, 0, 0), 0, kNone, "cotangent at its asymptote"},
      {Trig(3, 0, 1, 0, 5), 1, 5, "cotangent with A = 0 is the constant K"},
      {Trig(4, 9, 9, 9, 9), 0.5, std::asin(0.5), "arcsine ignores A, W, Phi, K"},
      {Trig(4, 1, 1, 0, 0), -1, -kPi15 / 2, "arcsine at -1"},
      {Trig(4, 1, 1, 0, 0), 1, kPi15 / 2, "arcsine at 1"},
      {Trig(4, 1, 1, 0, 0), 1.001, kNone, "arcsine outside -1..1"},
      {Trig(5, 1, 1, 0, 0), -1, kPi15, "arccosine at -1"},
      {Trig(5, 1, 1, 0, 0), 1, 0, "arccosine at 1"},
      {Trig(5, 1, 1, 0, 0), 0.5, std::acos(0.5), "arccosine inside"},
      {Trig(5, 1, 1, 0, 0), -2, kNone, "arccosine outside -1..1"},
      {Trig(6, 5, 5, 5, 5), 1, std::atan(1.0), "arctangent"},
      {Trig(7, 1, 1, 0, 0), 0, 1.5707963267948950, "arccotangent at 0"},
      {Trig(8, 1, 1, 0, 0), 0, kNone, "unknown kind"},
  };
  for (const auto& c : cases) ExpectValue(TrigValue(c.rec, c.x), c.want, c.what);
}

PowerRecord Power(int16_t form, int16_t n, int16_t m) {
  PowerRecord r;
  r.Form = form;
  r.N = n;
  r.M = m;
  return r;
}

TEST(Curves, PowerValuesByParity) {
  // Form 0 is x^N and its rows leave M at 0, which must not matter there; form 1 is x^(N/M), where
  // M = 0 is undefined. std::pow gives NaN for a negative base with a fractional exponent, so the
  // sign must come from parity: with M odd, an odd N keeps the sign (-8 gives -2) and an even N
  // drops it, while an even M has no value left of 0.
  struct Case {
    PowerRecord rec;
    double x, want;
    const char* what;
  } cases[] = {
      {Power(0, 2, 0), -3, 9, "x^2 at -3"},
      {Power(0, 3, 0), -2, -8, "x^3 at -2"},
      {Power(0, -1, 0), -0.05, -20, "x^-1 near 0"},
      {Power(0, -1, 0), 0, kNone, "x^-1 at 0"},
      {Power(0, 0, 0), 0, 1, "x^0 at 0"},
      {Power(1, 1, 3), -8, -2, "cube root of -8 is real"},
      {Power(1, 2, 3), -0.5, std::pow(0.5, 2.0 / 3), "x^(2/3) mirrors to the left"},
      {Power(1, 1, 3), 8, 2, "cube root of 8"},
      {Power(1, 1, 2), 4, 2, "square root of 4"},
      {Power(1, 1, 2), -4, kNone, "square root of a negative"},
      {Power(1, 3, 2), -1, kNone, "x^(3/2) left of 0"},
      {Power(1, 1, 2), 0, 0, "square root at 0"},
      {Power(1, -1, 3), 0, kNone, "negative exponent at 0"},
      {Power(1, 1, 0), 2, kNone, "index 0"},
      {Power(2, 1, 1), 2, kNone, "unknown form"},
  };
  for (const auto& c : cases) ExpectValue(PowerValue(c.rec, c.x), c.want, c.what);
}

TEST(Curves, ExponentialLogarithmAndInverseProportion) {
  ExpRecord e;
  e.A = 2;
  ExpectValue(ExpValue(e, 4.9), std::pow(2, 4.9), "2^4.9");
  // A^(x+B) + C: at x = 2 this is 2^3 - 3 = 5.
  e.B = 1;
  e.C = -3;
  ExpectValue(ExpValue(e, 2), 5, "2^(x+1)-3 at 2");
  e.A = 10;
  e.B = 0;
  e.C = 0;
  // 10^400 exceeds the largest double, about 1.8e308, so an infinite result has to come back as
  // empty.
  ExpectValue(ExpValue(e, 400), kNone, "10^400 overflows");
  e.A = -2;
  ExpectValue(ExpValue(e, 0.5), kNone, "negative base, fractional exponent");

  LogRecord l;
  l.A = 2;
  l.B = 1;
  l.C = 2;
  // log2(2.5 + 1) + 2 is about 3.807; the domain starts right of x = -B = -1.
  ExpectValue(LogValue(l, 2.5), std::log(3.5) / std::log(2) + 2, "form 0 with B and C");
  ExpectValue(LogValue(l, -1), kNone, "form 0 at the domain's edge");
  ExpectValue(LogValue(l, -1.5), kNone, "form 0 left of the domain");
  // B = 1 and C = 2 stay set on purpose: using them would not give log2(4) = 2.
  l.Form = 1;
  ExpectValue(LogValue(l, -4), 2, "form 1 ignores B and C, log2|-4|");
  ExpectValue(LogValue(l, 0), kNone, "form 1 at 0");
  // The absolute value is around the logarithm, not around x: log0.5(8) = -3 gives 3, while a
  // negative x stays undefined.
  l.Form = 2;
  l.A = 0.5;
  ExpectValue(LogValue(l, 8), 3, "form 2 |log0.5 8|");
  ExpectValue(LogValue(l, 0.25), 2, "form 2 |log0.5 0.25|");
  ExpectValue(LogValue(l, -1), kNone, "form 2 at a negative x");
  // ln 1 = 0, so changing the base would divide by zero.
  l.A = 1;
  ExpectValue(LogValue(l, 2), kNone, "base 1");
  l.Form = 3;
  // A valid base again, so that the form alone accounts for the empty result.
  l.A = 2;
  ExpectValue(LogValue(l, 2), kNone, "unknown form");

  InvPropRecord ip;
  ip.K = 3;
  ExpectValue(InvPropValue(ip, 0.7), 3 / 0.7, "3/0.7");
  ExpectValue(InvPropValue(ip, 0), kNone, "K/0");
}

ParabolaRecord Parabola(const char* opening, double k, double x0, double y0, double from, double to) {
  ParabolaRecord p;
  p.Opening = opening;
  p.K = k;
  p.X0 = x0;
  p.Y0 = y0;
  p.RangeFrom = from;
  p.RangeTo = to;
  return p;
}

TEST(Curves, ParabolaPerOpening) {
  // The arc is (y-Y0)² = K·(x-X0) for "x", with the sign or the axes changed for the others.
  // RangeFrom and RangeTo are in x throughout, so a sideways arc, sampled over y, converts the end
  // farthest from the vertex: for "-x", 1 - (-3) = 4 and sqrt(4·4) = 4, giving 2-4 to 2+4. Focus
  // and directrix lie K/4 either side of the vertex.
  struct Case {
    ParabolaRecord rec;
    bool sideways;
    double from, to;  // sampled range
    double t, value;  // arc at t
    double fx, fy, directrix;
  } cases[] = {
      {Parabola("x", 4, 0, 0, -1, 4), true, -4, 4, 2, 1, 1, 0, -1},
      {Parabola("-x", 4, 1, 2, -3, 0), true, 2 - 4, 2 + 4, 4, 0, 0, 2, 2},
      {Parabola("y", 2, 1, -1, -3, 2), false, -3, 2, 3, 1, 1, -0.5, -1.5},
      {Parabola("-y", 2, 0, 0, -2, 2), false, -2, 2, 2, -2, 0, -0.5, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rec.Opening);
    EXPECT_EQ(ParabolaSideways(c.rec), c.sideways);
    auto range = ParabolaSampleRange(c.rec);
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->first, c.from);
    EXPECT_DOUBLE_EQ(range->second, c.to);
    ExpectValue(ParabolaArcValue(c.rec, c.t), c.value, "arc");
    auto g = ParabolaGeometry(c.rec);
    EXPECT_DOUBLE_EQ(g.FocusX, c.fx);
    EXPECT_DOUBLE_EQ(g.FocusY, c.fy);
    EXPECT_DOUBLE_EQ(g.DirectrixValue, c.directrix);
  }
  // A sideways range on the wrong side of the vertex, or K = 0, has no arc.
  EXPECT_FALSE(ParabolaSampleRange(Parabola("x", 4, 2, 0, -1, 1)));
  EXPECT_FALSE(ParabolaSampleRange(Parabola("y", 0, 0, 0, -1, 1)));
  EXPECT_FALSE(ParabolaArcValue(Parabola("y", 0, 0, 0, -1, 1), 0.5));
}

TEST(Curves, HyperbolaBranchesAndMarks) {
  // A2 and B2 are squares: c = sqrt(4+5) = 3, the directrix is at 4/3, and at y = 1 the left
  // branch is -sqrt(4·(1 + 1/5)) = -sqrt(4.8).
  HyperbolaRecord h;
  h.A2 = 4;
  h.B2 = 5;
  h.TransverseOnX = kYes;
  ExpectValue(HyperbolaBranchValue(h, false, 0), -2, "left vertex");
  ExpectValue(HyperbolaBranchValue(h, true, 0), 2, "right vertex");
  ExpectValue(HyperbolaBranchValue(h, false, 1), -std::sqrt(4.8), "left branch at y = 1");
  auto g = HyperbolaGeometry(h);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->C, 3);
  EXPECT_DOUBLE_EQ(g->DirectrixDist, 4.0 / 3);
  EXPECT_DOUBLE_EQ(g->Slope, std::sqrt(5.0 / 4));

  // Now the branches are functions of x around (2, -1), with vertices at -1 ± 2. The slope turns
  // over to a/b, so its square is 4/5.
  h.TransverseOnX = kNo;
  h.X0 = 2;
  h.Y0 = -1;
  ExpectValue(HyperbolaBranchValue(h, false, 2), -3, "lower vertex");
  ExpectValue(HyperbolaBranchValue(h, true, 2), 1, "upper vertex");
  g = HyperbolaGeometry(h);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->Slope * g->Slope, 0.8);

  h.B2 = 0;
  EXPECT_FALSE(HyperbolaBranchValue(h, false, 1));
  EXPECT_FALSE(HyperbolaGeometry(h));
}

TEST(Curves, EllipseMarksAndPoints) {
  // c = sqrt(25 - 9) = 4, and the directrix distance is 25/4 = 6.25.
  EllipseRecord e;
  e.A2 = 25;
  e.B2 = 9;
  e.MajorOnX = kYes;
  auto g = EllipseGeometry(e);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->A, 5);
  EXPECT_DOUBLE_EQ(g->B, 3);
  EXPECT_DOUBLE_EQ(g->C, 4);
  EXPECT_DOUBLE_EQ(g->DirectrixDist, 6.25);
  auto p = EllipsePoint(e, 0);
  EXPECT_DOUBLE_EQ(p.first, 5);
  EXPECT_NEAR(p.second, 0, 1e-12);
  e.MajorOnX = kNo;
  e.X0 = 1;
  // A quarter turn reaches the end of the major axis, now vertical: (1 + 3·0, 5). The cosine of
  // the rounded π/2 is not exactly 0, hence the tolerance on x.
  p = EllipsePoint(e, std::atan(1.0) * 2);
  EXPECT_NEAR(p.first, 1, 1e-12);
  EXPECT_DOUBLE_EQ(p.second, 5);
  // A circle-like or inverted record has no foci.
  e.B2 = 25;
  // Equal squares give c = 0, which would make a²/c a division by zero.
  EXPECT_FALSE(EllipseGeometry(e));
}

}  // namespace
}  // namespace qgraph
