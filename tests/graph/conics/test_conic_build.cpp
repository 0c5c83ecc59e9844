// The arithmetic of the conic tabs without widgets: records, extents,
// refusals and the proposed default ranges, on worked examples of each conic.
#include <gtest/gtest.h>

#include <cmath>

#include "graph/conics/conic_build.h"

namespace qgraph {
namespace {

// Extents come out of square roots, so they are compared with a tolerance and not exactly.
constexpr double kEps = 1e-9;
const ViewRange kView;  // -5..5 on both axes

// The two helpers differ in the kind of message, and the kind decides the title the user sees.
// Comparing whole messages therefore checks the title's choice along with the wording.
TabMessage Plain(const char* text) { return {TabMessage::kPlain, text}; }
TabMessage InputError(const char* text) { return {TabMessage::kInputError, text}; }
// Expected where the parameters leave no real curve or the range cannot be used, as in the ellipse
// and hyperbola refusals below.
const TabMessage kRangeError{TabMessage::kInputError, ""};

// The bounds are passed as both x values and then both y values, the same order in which the
// tables below write an Extent.
void ExpectExtent(const Extent& e, double x0, double x1, double y0, double y1) {
  EXPECT_NEAR(e.XFrom, x0, kEps);
  EXPECT_NEAR(e.XTo, x1, kEps);
  EXPECT_NEAR(e.YFrom, y0, kEps);
  EXPECT_NEAR(e.YTo, y1, kEps);
}

// ---- circle ---------------------------------------------------------------

TEST(BuildCircle, EachFormGivesCentreSquaredRadiusAndExtent) {
  // r2 is the squared radius, which is what the record's R holds; only the extent needs the root.
  struct Case {
    CircleInput in;
    double cx, cy, r2;
    int16_t form;
  };
  // The third case is x² + y² + 2x + 4y + 1 = 0: the centre is (-2/2, -4/2) = (-1, -2) and r² = 1
  // + 4 - 1 = 4. The fourth shows that the form key is matched without regard to case, that "2*3"
  // is evaluated to 6, and that an empty box counts 0, which gives centre (-3, 0) and r² = 9.
  const Case cases[] = {
      {{"xyr", "4", "7", "8"}, 0, 0, 4, 0},  // the hidden boxes change no number
      {{"XaYbR", "9", "1", "-2"}, 1, -2, 9, 1},
      {{"General", "2", "4", "1"}, -1, -2, 4, 2},
      {{"general", "2*3", "", "0"}, -3, 0, 9, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " " + c.in.r2);
    const auto b = BuildCircle(c.in, {});
    ASSERT_TRUE(b.record);
    EXPECT_FALSE(b.message);
    EXPECT_DOUBLE_EQ(b.record->CX, c.cx);
    EXPECT_DOUBLE_EQ(b.record->CY, c.cy);
    EXPECT_DOUBLE_EQ(b.record->R, c.r2);
    EXPECT_EQ(b.record->Form, c.form);
    // The texts are kept exactly as typed, expressions and hidden boxes included, so that
    // reopening the item can show them again.
    EXPECT_EQ(b.record->R2Text, c.in.r2);
    EXPECT_EQ(b.record->AText, c.in.a);
    EXPECT_EQ(b.record->BText, c.in.b);
    const double s = std::sqrt(c.r2);
    ExpectExtent(b.extent, c.cx - s, c.cx + s, c.cy - s, c.cy + s);
  }
}

TEST(BuildCircle, RefusesNoRadiusAndNoForm) {
  const TabMessage radius = Plain("圆的半径不能为负或者零，请检查后重新输入。");
  struct Case {
    CircleInput in;
    TabMessage msg;
  };
  // The cases separate two causes. A number that can be held but gives r² <= 0 gets the radius
  // message, while one beyond the range of a double gets the range message: 10^309 cannot be held
  // itself, and 10^200 can, but its square, 10^400, cannot.
  const Case cases[] = {
      {{"General", "0", "0", "1"}, radius},  // r² = -1
      {{"xyr", "0", "", ""}, radius},
      {{"xyr", "", "", ""}, radius},
      {{"xyr", "4+", "", ""}, radius},  // rejected: counts 0
      {{"XaYbR", "-4", "1", "1"}, radius},
      {{"Bx", "4", "", ""}, Plain(kMsgNoForm)},
      // Too large to hold is out of range, as in the other tabs, not a
      // radius of zero.
      {{"xyr", "10^309", "", ""}, RangeErrorMessage()},
      {{"XaYbR", "4", "10^309", "1"}, RangeErrorMessage()},
      {{"General", "10^200", "0", "0"}, RangeErrorMessage()},  // D² overflows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " " + c.in.r2);
    const auto b = BuildCircle(c.in, {});
    EXPECT_FALSE(b.record);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(*b.message, c.msg);
  }
}

// This is the counterpart of the refused 10^309: 10^308 still fits a double, and its root 10^154
// gives the extent.
TEST(BuildCircle, TheLargestSquaredRadiusThatHoldsIsACircle) {
  const auto b = BuildCircle({"xyr", "10^308", "", ""}, {});
  ASSERT_TRUE(b.record);
  EXPECT_DOUBLE_EQ(b.record->R, 1e308);
  EXPECT_DOUBLE_EQ(b.extent.XTo, 1e154);
}

// The second argument is the record being modified. Starting from a set flag with an unticked box
// shows that the flag is written in both directions and not merely switched on.
TEST(BuildCircle, CentreFlagFollowsTheBoxBothWays) {
  CircleRecord old;
  old.ShowCentre = kYes;
  EXPECT_EQ(BuildCircle({"xyr", "1", "", "", false}, old).record->ShowCentre, kNo);
  EXPECT_EQ(BuildCircle({"xyr", "1", "", "", true}, {}).record->ShowCentre, kYes);
}

// ---- ellipse --------------------------------------------------------------

TEST(BuildEllipse, FormsGiveCentreAxesAndExtent) {
  // a2 is the squared semi-axis along the major axis in each case, whichever direction that has;
  // majorOnX tells the direction.
  struct Case {
    EllipseInput in;
    double x0, y0, a2, b2;
    Flag majorOnX;
    int16_t form;
    Extent extent;
  };
  // For 25 and 9, c = √(25 - 9) = 4, so the directrices lie at ±25/4 = ±6.25, beyond the vertices
  // at ±5. The translated PYx case expects the same extent with and without directrices. For the
  // general form, x² + 4y² - 2x + 8y + 1 = 0 becomes (x - 1)² + 4(y + 1)² = 1 + 4 - 1 = 4, which
  // gives centre (1, -1) and squared semi-axes 4/1 and 4/4.
  const Case cases[] = {
      {{"Bx", "25", "9"}, 0, 0, 25, 9, kYes, 0, {-5, 5, -3, 3}},
      // The directrices x = ±a²/c widen the extent along the major axis.
      {{"Bx", "25", "9", "", "", "", false, true}, 0, 0, 25, 9, kYes, 0, {-6.25, 6.25, -3, 3}},
      {{"By", "25", "9"}, 0, 0, 25, 9, kNo, 1, {-3, 3, -5, 5}},
      {{"By", "25", "9", "", "", "", false, true}, 0, 0, 25, 9, kNo, 1, {-3, 3, -6.25, 6.25}},
      {{"PYx", "4", "1", "1", "-1"}, 1, -1, 4, 1, kYes, 2, {-1, 3, -2, 0}},
      {{"PYx", "4", "1", "1", "-1", "", false, true}, 1, -1, 4, 1, kYes, 2, {-1, 3, -2, 0}},
      {{"PYy", "4", "1", "1", "-1"}, 1, -1, 4, 1, kNo, 3, {0, 2, -3, 1}},
      // 4x² + y² - 4 = 0: the longer semi-axis lies along y.
      {{"General", "4", "1", "0", "0", "-4"}, 0, 0, 4, 1, kNo, 4, {-1, 1, -2, 2}},
      // x² + 4y² - 2x + 8y + 1 = 0.
      {{"General", "1", "4", "-2", "8", "1"}, 1, -1, 4, 1, kYes, 4, {-1, 3, -2, 0}},
      // The same ellipse with every sign turned (the unamended rule refused
      // it with the general-form message).
      {{"General", "-4", "-1", "0", "0", "4"}, 0, 0, 4, 1, kNo, 4, {-1, 1, -2, 2}},
  };
  for (const auto& c : cases) {
    // The directrix note is needed in the trace because some cases differ from their neighbour in
    // that flag alone.
    SCOPED_TRACE(c.in.modeKey + " " + c.in.a2 + " " + c.in.b2 + (c.in.directrix ? " directrices" : ""));
    const auto b = BuildEllipse(c.in, {});
    // A missing record has to end the test here, since the lines below dereference it; the message
    // text shows why the input was refused.
    ASSERT_TRUE(b.record) << (b.message ? b.message->text : "");
    EXPECT_DOUBLE_EQ(b.record->X0, c.x0);
    EXPECT_DOUBLE_EQ(b.record->Y0, c.y0);
    EXPECT_DOUBLE_EQ(b.record->A2, c.a2);
    EXPECT_DOUBLE_EQ(b.record->B2, c.b2);
    EXPECT_EQ(b.record->MajorOnX, c.majorOnX);
    EXPECT_EQ(b.record->Form, c.form);
    EXPECT_EQ(b.record->ShowDirectrices, c.in.directrix ? kYes : kNo);
    EXPECT_EQ(b.record->A2Text, c.in.a2);
    EXPECT_EQ(b.record->FText, c.in.f);
    ExpectExtent(b.extent, c.extent.XFrom, c.extent.XTo, c.extent.YFrom, c.extent.YTo);
  }
}

// A refusal has no record and carries exactly one message, whose kind and wording depend on the
// form and the cause.
TEST(BuildEllipse, RefusalsAndTheirMessages) {
  const TabMessage aOverB = Plain("椭圆中a要大于b，请检查你的数据！");
  const TabMessage general = Plain("在椭圆的一般式方程中应保证A,B同号且不相等。");
  struct Case {
    EllipseInput in;
    TabMessage msg;
  };
  // Both input error cases have a² above b², as -1 > -4 and 4 > -1, so the size comparison alone
  // would let them through. In the general form the sign and equality conditions concern A and B,
  // while the last number decides what is left: x² + 4y² = 0 is a single point, and x² + 4y² = -1
  // has no real points.
  const Case cases[] = {
      {{"Bx", "4", "4"}, aOverB},  // a circle
      {{"PYy", "1", "4", "0", "0"}, aOverB},
      {{"Bx", "", ""}, aOverB},  // empty boxes count 0
      {{"Bx", "-1", "-4"}, InputError("椭圆中a,b均为正数且a>b")},
      {{"By", "4", "-1"}, InputError("椭圆中a,b均为正数且a>b")},
      {{"PYx", "4", "-1", "0", "0"}, Plain("椭圆中,a,b应均为正数。")},
      {{"General", "2", "2", "0", "0", "-1"}, general},   // A = B
      {{"General", "1", "-4", "0", "0", "-1"}, general},  // opposite signs
      {{"General", "0", "4", "0", "0", "-1"}, general},
      {{"General", "1", "4", "0", "0", "0"}, general},  // K = 0: a single point
      // No real points, whatever the signs: the range message (the unamended
      // rule gave the general-form message for the first and derived
      // nothing for the second).
      {{"General", "1", "4", "0", "0", "1"}, kRangeError},
      {{"General", "-1", "-4", "0", "0", "-1"}, kRangeError},
      {{"Circle", "4", "1"}, Plain(kMsgNoForm)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " " + c.in.a2 + " " + c.in.b2 + " " + c.in.f);
    const auto b = BuildEllipse(c.in, {});
    EXPECT_FALSE(b.record);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(*b.message, c.msg);
  }
}

// The record old stands for an item being modified with every flag set, and {} for a new one.
// Flags must come from the boxes alone, except that the axes also need a form that offers them.
TEST(BuildEllipse, FlagsFollowTheBoxesAndHiddenAxesAreCleared) {
  EllipseRecord old;
  old.ShowFoci = old.ShowDirectrices = old.ShowAxes = kYes;
  // Unticked boxes clear what a modified item held.
  auto b = BuildEllipse({"PYx", "4", "1", "0", "0"}, old);
  EXPECT_EQ(b.record->ShowFoci, kNo);
  EXPECT_EQ(b.record->ShowDirectrices, kNo);
  EXPECT_EQ(b.record->ShowAxes, kNo);
  // A standard form offers no axes: a tick left in the hidden box is dropped.
  b = BuildEllipse({"Bx", "4", "1", "", "", "", true, false, true}, old);
  EXPECT_EQ(b.record->ShowFoci, kYes);
  EXPECT_EQ(b.record->ShowAxes, kNo);
  // PYy offers the axis box, so here the same tick counts, even though the starting record is a
  // new one.
  b = BuildEllipse({"PYy", "4", "1", "0", "0", "", false, false, true}, {});
  EXPECT_EQ(b.record->ShowAxes, kYes);
}

// ---- hyperbola ------------------------------------------------------------

struct RangeCase {
  const char* name;
  HyperbolaInput in;
  // The proposed texts for the two range boxes. Positive numbers carry a leading blank where the
  // minus sign would stand, so " 3" pairs with "-3". An empty optional means that nothing is
  // proposed for that box.
  std::optional<std::string> from, to;
};

TEST(HyperbolaDefaultRange, ProposesTheWidestWholeStepRange) {
  // For x²/4 - y²/9 = 1, y = 3√(x²/4 - 1) is about 3.35 at x = 3 but 5.20 at x = 4, so 3 is the
  // last whole step inside a view of ±5. With centre (1, 1) the steps count from the centre: four
  // steps give 1 + √15, about 4.87, hence -3 to 5. In the case where steps jump the vertex, a is
  // about 1.41: x = 1 lies between the branches and x = 2 already gives y = 10, so no step fits.
  const RangeCase cases[] = {
      {"Bx 4 9", {"Bx", "4", "9"}, "-3", " 3"},
      {"By 4 9", {"By", "4", "9"}, "-5", " 5"},
      {"PYx centre (1,1)", {"PYx", "1", "1", "1", "1"}, "-3", " 5"},
      {"General (x-1)²-(y-2)²=1", {"General", "1", "-1", "-2", "4", "-4"}, "-2", " 4"},
      {"General y²-x²=1", {"general", "-1", "1", "0", "0", "-1"}, "-4", " 4"},
      // Centre left of the middle and below it: from the left edge, lower half.
      {"PYx centre (-1,-1)", {"PYx", "1", "1", "-1", "-1"}, "-5", " 3"},
      // No whole step satisfies the test: the searches end with the view's
      // range (unbounded they never ended).
      {"PYx centre below the view", {"PYx", "1", "1", "0", "-10"}, "-5", " 5"},
      {"By vertex above the view", {"By", "36", "1"}, "-5", " 5"},
      {"Bx steps jump the vertex", {"Bx", "2", "100"}, "-5", " 5"},
      // Nothing to propose, and no message.
      {"b² empty", {"Bx", "4", ""}, std::nullopt, std::nullopt},
      {"a² rejected", {"Bx", "4+", "9"}, std::nullopt, std::nullopt},
      {"no form", {"2px", "4", "9"}, std::nullopt, std::nullopt},
      {"two crossing lines", {"General", "1", "-1", "0", "0", "0"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = HyperbolaDefaultRange(c.in, kView);
    EXPECT_FALSE(r.message);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
  }
}

// Here the user gets a message and no proposal at all. A zero is refused like a wrong sign, both
// for b² in PYy and for A in the general form.
TEST(HyperbolaDefaultRange, MessagesForParametersThatGiveNoHyperbola) {
  const TabMessage positive = InputError("a^2或b^2必须是正数");
  const TabMessage signs = InputError("在双曲线的一般式方程中，A,B不能同号");
  const std::pair<HyperbolaInput, TabMessage> cases[] = {
      {{"Bx", "-4", "9"}, positive},
      {{"PYy", "4", "0", "1", "1"}, positive},
      {{"General", "1", "1", "0", "0", "-1"}, signs},
      {{"General", "0", "-1", "0", "0", "-1"}, signs},
  };
  for (const auto& [in, msg] : cases) {
    SCOPED_TRACE(in.modeKey + " " + in.a2 + " " + in.b2);
    const auto r = HyperbolaDefaultRange(in, kView);
    ASSERT_TRUE(r.message);
    EXPECT_EQ(*r.message, msg);
    EXPECT_FALSE(r.from);
    EXPECT_FALSE(r.to);
  }
}

TEST(DefaultRanges, EndInAHugeViewWithTheViewsRange) {
  // A curve that never enters a view ten million units wide: the search
  // ends all the same and proposes the view's range.
  const ViewRange huge{-1e7, 1e7, -5, 5};
  // The vertices lie at y = ±6, outside the view's ±5 for every x.
  const auto h = HyperbolaDefaultRange({"By", "36", "1"}, huge);
  EXPECT_EQ(h.from, "-10000000");
  EXPECT_EQ(h.to, " 10000000");
  // The parabola opens upwards from (0, 10), so it too stays above the view.
  const auto p = ParabolaDefaultRange({"2py0", "1", "0", "10"}, huge);
  EXPECT_EQ(p.from, "-10000000");
  EXPECT_EQ(p.to, " 10000000");
}

TEST(HyperbolaDefaultRange, FollowsTheView) {
  // A wider view: the curve x²/4 - y²/9 = 1 stays below 10 up to x = 6.
  const ViewRange wide{-10, 10, -10, 10};
  // At x = 6 the curve reaches 3√8, about 8.49, and at x = 7 it would reach about 10.06, just past
  // the view.
  const auto r = HyperbolaDefaultRange({"Bx", "4", "9"}, wide);
  EXPECT_EQ(r.from, "-6");
  EXPECT_EQ(r.to, " 6");
}

TEST(BuildHyperbola, FormsGiveCentreAxesRangesAndExtent) {
  // These are the curve's values at the range ends: t3 = 3√(9/4 - 1) for x = ±3 in the first case,
  // t5 = 2√(1 + 25/9) for x = ±5 in the second, and r8 = √(3² - 1), the distance from the centre
  // line three steps from the centre.
  const double t3 = std::sqrt(11.25), t5 = std::sqrt(136.0 / 9), r8 = std::sqrt(8.0);
  struct Case {
    HyperbolaInput in;
    // tFrom and tTo run along the axis across the branches: they are y values when the transverse
    // axis lies on x, and the x range itself when it lies on y.
    double x0, y0, a2, b2, tFrom, tTo;
    Flag onX;
    int16_t form;
    Extent extent;
  };
  // The first general case, x² - y² - 2x + 4y - 4 = 0, becomes (x - 1)² - (y - 2)² = 1 + 4 - 4 =
  // 1... that is, after moving the constants, centre (1, 2) with both squares 1. In the second,
  // the signs of A and B put the transverse axis on y, and x = ±5 gives y = ±√26.
  const Case cases[] = {
      {{"Bx", "4", "9", "", "", "", "-3", "3"}, 0, 0, 4, 9, -t3, t3, kYes, 0, {-3, 3, -t3, t3}},
      {{"By", "4", "9", "", "", "", "-5", "5"}, 0, 0, 4, 9, -5, 5, kNo, 1, {-5, 5, -t5, t5}},
      {{"PYx", "1", "1", "1", "1", "", "-3", "5"}, 1, 1, 1, 1, 1 - std::sqrt(15.0), 1 + std::sqrt(15.0), kYes, 2,
       {-3, 5, 1 - std::sqrt(15.0), 1 + std::sqrt(15.0)}},
      {{"General", "1", "-1", "-2", "4", "-4", "-2", "4"}, 1, 2, 1, 1, 2 - r8, 2 + r8, kYes, 4,
       {-2, 4, 2 - r8, 2 + r8}},
      {{"General", "-1", "1", "0", "0", "-1", "-5", "5"}, 0, 0, 1, 1, -5, 5, kNo, 4,
       {-5, 5, -std::sqrt(26.0), std::sqrt(26.0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " " + c.in.a2 + " " + c.in.b2);
    const auto b = BuildHyperbola(c.in, {});
    ASSERT_TRUE(b.record) << (b.message ? b.message->text : "");
    const HyperbolaRecord& r = *b.record;
    EXPECT_DOUBLE_EQ(r.X0, c.x0);
    EXPECT_DOUBLE_EQ(r.Y0, c.y0);
    EXPECT_DOUBLE_EQ(r.A2, c.a2);
    EXPECT_DOUBLE_EQ(r.B2, c.b2);
    // The x range is stored as typed and is also the extent's x range, so one expected value
    // serves both checks.
    EXPECT_DOUBLE_EQ(r.XFrom, c.extent.XFrom);
    EXPECT_DOUBLE_EQ(r.XTo, c.extent.XTo);
    EXPECT_NEAR(r.TFrom, c.tFrom, kEps);
    EXPECT_NEAR(r.TTo, c.tTo, kEps);
    EXPECT_EQ(r.TransverseOnX, c.onX);
    EXPECT_EQ(r.Form, c.form);
    EXPECT_EQ(r.X0Text, c.in.x0);
    EXPECT_EQ(r.Y0Text, c.in.y0);
    ExpectExtent(b.extent, c.extent.XFrom, c.extent.XTo, c.extent.YFrom, c.extent.YTo);
  }
}

TEST(BuildHyperbola, Refusals) {
  struct Case {
    const char* name;
    HyperbolaInput in;
    TabMessage msg;
  };
  // The same general parameters get a different answer here than from HyperbolaDefaultRange: equal
  // signs or A = 0 give the sign message there and the range error here. In the case between the
  // branches a = 2, so the curve has no point at the right end, x = 1.
  const Case cases[] = {
      {"a² empty", {"Bx", "", "9", "", "", "", "-3", "3"}, InputError("a^2或b^2必须是正数")},
      {"b² negative", {"PYx", "1", "-1", "0", "0", "", "-3", "3"}, InputError("a^2或b^2必须是正数")},
      {"A = 0", {"General", "0", "-1", "0", "0", "1", "-3", "3"}, kRangeError},
      {"same signs", {"General", "1", "1", "0", "0", "-1", "-3", "3"}, kRangeError},
      // Refusals the unamended handler did not make:
      {"two crossing lines", {"General", "1", "-1", "0", "0", "0", "-3", "3"}, kRangeError},
      {"right end between the branches", {"Bx", "4", "9", "", "", "", "-5", "1"}, kRangeError},
      {"reversed range", {"Bx", "4", "9", "", "", "", "3", "-3"}, kRangeError},
      {"empty range", {"Bx", "4", "9", "", "", "", "3", "3"}, kRangeError},
      {"range text rejected", {"Bx", "4", "9", "", "", "", "-3", "3+"}, kRangeError},
      {"no form", {"Circle", "4", "9", "", "", "", "-3", "3"}, Plain(kMsgNoForm)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = BuildHyperbola(c.in, {});
    EXPECT_FALSE(b.record);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(*b.message, c.msg);
  }
}

// The starting record matters in each step: old, with every flag set, shows that flags are
// cleared, and {} shows that ticks alone set them.
TEST(BuildHyperbola, FlagsFollowTheBoxesAndHiddenAxesAreCleared) {
  HyperbolaRecord old;
  old.ShowFoci = old.ShowDirectrices = old.ShowAxes = old.ShowAsymptotes = kYes;
  HyperbolaInput in{"PYx", "4", "9", "0", "0", "", "-3", "3"};
  auto b = BuildHyperbola(in, old);
  EXPECT_EQ(b.record->ShowFoci, kNo);
  EXPECT_EQ(b.record->ShowDirectrices, kNo);
  EXPECT_EQ(b.record->ShowAxes, kNo);
  EXPECT_EQ(b.record->ShowAsymptotes, kNo);
  in.axis = in.asymptotes = true;
  EXPECT_EQ(BuildHyperbola(in, {}).record->ShowAxes, kYes);
  EXPECT_EQ(BuildHyperbola(in, {}).record->ShowAsymptotes, kYes);
  in.modeKey = "Bx";  // offers no axes
  EXPECT_EQ(BuildHyperbola(in, old).record->ShowAxes, kNo);
}

// ---- parabola -------------------------------------------------------------

TEST(ParabolaStartRange, EachFormsStartTexts) {
  struct Case {
    const char* key;
    const char *from, *to;
  };
  // The sideways openings start with half the view, on the side they open to, and the others with
  // its full width. Only the key and the view are passed in, so the translated forms start at 0
  // too, whatever their vertex will be. The last key shows that case is ignored here as well.
  const Case cases[] = {{"2px", "0", " 5"},   {"-2px", "-5", "0"},  {"2py", "-5", " 5"},
                        {"-2py", "-5", " 5"}, {"2px0", "0", " 5"},  {"-2px0", "-5", "0"},
                        {"2py0", "-5", " 5"}, {"-2py0", "-5", " 5"}, {"AX2", "-5", " 5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto r = ParabolaStartRange(c.key, kView);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
  }
  // A key that names no parabola form yields no text instead of a fallback.
  EXPECT_FALSE(ParabolaStartRange("Bx", kView).from);
}

TEST(ParabolaDefaultRange, ProposesTheRangeThatKeepsTheCurveInView) {
  struct Case {
    const char* name;
    ParabolaInput in;
    std::optional<std::string> from, to;
    // Cases use the common view unless they name their own, as the last one does.
    ViewRange view = kView;
  };
  // For y² = 10x, x = 2 gives y of about 4.47 and x = 3 about 5.48, so the range ends at 2. The
  // end at the vertex gets no proposal in 2px and -2px, since it is fixed at 0; the translated
  // forms propose the vertex's x there. For 2p = 1/2 the curve is y = 2x², which reaches 2 at x =
  // 1 and 8 at x = 2; reading only the leading 1 would have proposed 2.
  const Case cases[] = {
      {"2px 2", {"2px", "2"}, std::nullopt, " 5"},
      {"2px 10", {"2px", "10"}, std::nullopt, " 2"},
      {"-2px 10", {"-2px", "10"}, "-2", std::nullopt},
      {"2py 1", {"2py", "1"}, "-2", " 2"},
      {"-2py 1", {"-2py", "1"}, "-2", " 2"},
      {"2px0 vertex (1,0)", {"2px0", "10", "1", "0"}, " 1", " 3"},
      {"-2px0 vertex (-1,0)", {"-2px0", "10", "-1", "0"}, "-3", "-1"},
      {"2py0 vertex (1,0)", {"2py0", "1", "1", "0"}, "-1", " 3"},
      {"-2py0 vertex (1,1)", {"-2py0", "1", "1", "1"}, "-1", " 3"},
      {"ax2 1 0 0", {"ax2", "1", "0", "0"}, "-2", " 2"},
      {"ax2 -1 0 0", {"ax2", "-1", "0", "0"}, "-5", " 5"},
      // The evaluated value, not the leading number: 1/2 is 0.5.
      {"2py 1/2", {"2py", "1/2"}, "-1", " 1"},
      // A rejected text falls back on its leading number: "10+" is 10.
      {"2px 10+", {"2px", "10+"}, std::nullopt, " 2"},
      // Nothing proposed.
      {"2p is pi", {"2py", "pi"}, std::nullopt, std::nullopt},
      {"2p empty", {"2py", ""}, std::nullopt, std::nullopt},
      {"y0 empty", {"2px0", "2", "1", ""}, std::nullopt, std::nullopt},
      {"no form", {"Bx", "2"}, std::nullopt, std::nullopt},
      // Searches that never ended now keep the view's range.
      {"2py0 vertex above the view", {"2py0", "1", "0", "10"}, "-5", " 5"},
      {"ax2 vertex above the view", {"ax2", "1", "0", "10"}, "-5", " 5"},
      {"2px view below y = 0", {"2px", "2"}, std::nullopt, " 5", {-5, 5, -10, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ParabolaDefaultRange(c.in, c.view);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
  }
}

TEST(BuildParabola, FormsGiveVertexOpeningAndExtent) {
  // Half the height of y² = 2x at x = 5, the far end of each sideways case below.
  const double r10 = std::sqrt(10.0);
  struct Case {
    ParabolaInput in;
    // k is positive in each case; the direction is carried by opening, not by a sign.
    double k, x0, y0;
    const char* opening;
    int16_t form;
    Extent extent;
  };
  // For ax2 the record is converted to vertex form: x² - 2x + 1 = (x - 1)² gives vertex (1, 0),
  // and k is 1/|a|, so a = -0.5 gives k = 2 with opening "-y". The vertex enters the extent only
  // when it lies in the range: from -1 to 3 the lowest y is 0, but from 2 to 3 it is 1, the value
  // at the nearer end.
  const Case cases[] = {
      {{"2px", "2", "", "", "0", "5"}, 2, 0, 0, "x", 0, {0, 5, -r10, r10}},
      {{"-2px", "2", "", "", "-5", "0"}, 2, 0, 0, "-x", 1, {-5, 0, -r10, r10}},
      // Only the right end enters the extent of an upward opening.
      {{"2py", "1", "", "", "-5", "1"}, 1, 0, 0, "y", 2, {-5, 1, 0, 1}},
      {{"-2py", "1", "", "", "-2", "1"}, 1, 0, 0, "-y", 3, {-2, 1, -4, 0}},
      {{"2px0", "2", "1", "1", "1", "6"}, 2, 1, 1, "x", 4, {1, 6, 1 - r10, 1 + r10}},
      {{"-2px0", "2", "1", "1", "-4", "1"}, 2, 1, 1, "-x", 5, {-4, 1, 1 - r10, 1 + r10}},
      {{"2py0", "1", "1", "0", "-1", "3"}, 1, 1, 0, "y", 6, {-1, 3, 0, 4}},
      {{"-2py0", "1", "1", "0", "-1", "3"}, 1, 1, 0, "-y", 7, {-1, 3, -4, 0}},
      {{"ax2", "1", "-2", "1", "-1", "3"}, 1, 1, 0, "y", 8, {-1, 3, 0, 4}},
      {{"ax2", "1", "-2", "1", "2", "3"}, 1, 1, 0, "y", 8, {2, 3, 1, 4}},
      {{"ax2", "1", "-2", "1", "-2", "0"}, 1, 1, 0, "y", 8, {-2, 0, 1, 9}},
      {{"ax2", "-0.5", "0", "0", "-2", "2"}, 2, 0, 0, "-y", 8, {-2, 2, -2, 0}},
      {{"ax2", "-0.5", "0", "0", "1", "2"}, 2, 0, 0, "-y", 8, {1, 2, -2, -0.5}},
      {{"ax2", "-0.5", "0", "0", "-2", "-1"}, 2, 0, 0, "-y", 8, {-2, -1, -2, -0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " " + c.in.p2 + " " + c.in.xmin + ".." + c.in.xmax);
    const auto b = BuildParabola(c.in, {});
    ASSERT_TRUE(b.record) << (b.message ? b.message->text : "");
    const ParabolaRecord& r = *b.record;
    EXPECT_DOUBLE_EQ(r.K, c.k);
    EXPECT_DOUBLE_EQ(r.X0, c.x0);
    EXPECT_DOUBLE_EQ(r.Y0, c.y0);
    EXPECT_EQ(r.Opening, c.opening);
    EXPECT_EQ(r.Form, c.form);
    EXPECT_DOUBLE_EQ(r.RangeFrom, c.extent.XFrom);
    EXPECT_DOUBLE_EQ(r.RangeTo, c.extent.XTo);
    // KText keeps the typed text even where the number differs: in ax2 the box holds "-0.5" while
    // K is 2.
    EXPECT_EQ(r.KText, c.in.p2);
    ExpectExtent(b.extent, c.extent.XFrom, c.extent.XTo, c.extent.YFrom, c.extent.YTo);
  }
}

TEST(BuildParabola, Refusals) {
  const TabMessage range = Plain(kMsgRange);
  struct Case {
    const char* name;
    ParabolaInput in;
    std::optional<TabMessage> msg;  // nullopt: refused without a word
  };
  // The typed range must ascend and, for sideways openings, stay on the curve's side of the
  // vertex. A start left of the vertex is refused silently in 2px but with the range message in
  // 2px0. With a = 0 in ax2 the curve is a straight line and has no vertex.
  const Case cases[] = {
      {"2px starts left of the vertex", {"2px", "2", "", "", "-1", "5"}, std::nullopt},
      {"-2px ends right of the vertex", {"-2px", "2", "", "", "-5", "1"}, range},
      {"2px0 starts left of the vertex", {"2px0", "2", "1", "0", "0", "5"}, range},
      {"-2px0 ends right of the vertex", {"-2px0", "2", "1", "0", "-5", "2"}, range},
      {"2py reversed", {"2py", "1", "", "", "2", "-2"}, range},
      {"ax2 a = 0", {"ax2", "0", "1", "1", "-5", "5"}, range},
      // Refusals the unamended handler did not make (it stored the item, or
      // in "2px" refused an empty range without a word):
      {"2px empty range", {"2px", "2", "", "", "3", "3"}, range},
      {"2p of 0", {"2py", "0", "", "", "-5", "5"}, range},
      {"2p of the wrong sign", {"-2px", "-2", "", "", "-5", "0"}, range},
      {"2p negative in 2px", {"2px", "-2", "", "", "0", "5"}, range},
      {"range text rejected", {"2py", "1", "", "", "-5", "5+"}, range},
      {"no form", {"General", "1", "", "", "-5", "5"}, Plain(kMsgNoForm)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = BuildParabola(c.in, {});
    EXPECT_FALSE(b.record);
    // The optionals are compared as a whole, so an expected nullopt also fails if any message
    // appears.
    EXPECT_EQ(b.message, c.msg);
  }
}

// Four flag situations follow one another on the same input: all boxes clear over a set record,
// all ticked on a new one, and then a change of form that must drop the axis although its box is
// still ticked.
TEST(BuildParabola, FlagsFollowTheBoxesAndTheStandardFormsHaveNoAxis) {
  ParabolaRecord old;
  old.ShowFocus = old.ShowDirectrix = old.ShowAxis = kYes;
  ParabolaInput in{"2px0", "2", "1", "0", "1", "5"};
  auto b = BuildParabola(in, old);
  EXPECT_EQ(b.record->ShowFocus, kNo);
  EXPECT_EQ(b.record->ShowDirectrix, kNo);
  EXPECT_EQ(b.record->ShowAxis, kNo);
  in.focus = in.directrix = in.axis = true;
  b = BuildParabola(in, {});
  EXPECT_EQ(b.record->ShowFocus, kYes);
  EXPECT_EQ(b.record->ShowDirectrix, kYes);
  EXPECT_EQ(b.record->ShowAxis, kYes);
  // A translated item changed to a standard form loses its axis.
  in.modeKey = "2py";
  in.xmin = "-1";
  EXPECT_EQ(BuildParabola(in, old).record->ShowAxis, kNo);
  // The vertex texts are kept as typed, also where the form hides them.
  EXPECT_EQ(BuildParabola(in, {}).record->X0Text, "1");
}

// "2+" cannot be evaluated, so its leading 2 is used, and the blanks around "1+" do no harm. Other
// inputs treat such text differently: a circle's "4+" counts 0, and a rejected range text refuses
// the parabola.
TEST(BuildParabola, ParametersFallBackOnTheirLeadingNumber) {
  const auto b = BuildParabola({"2px0", "2+", " 1+ ", "0", "1", "5"}, {});
  ASSERT_TRUE(b.record);
  EXPECT_DOUBLE_EQ(b.record->K, 2);
  EXPECT_DOUBLE_EQ(b.record->X0, 1);
}

}  // namespace
}  // namespace qgraph
