// The arithmetic of the straight-line tab without widgets: the line of each
// form, the part of it the view shows, and the segment an OK press stores.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "graph/functions/line_build.h"

namespace qgraph {
namespace {

const ViewRange kView;  // -5..5 on both axes
const TabMessage kNoCoefficients{TabMessage::kPlain, kMsgLineNoCoefficients};
// Has no text of its own. It stands for a bad range, but also for a point not typed yet and for a
// line that misses the view.
const TabMessage kRangeError{TabMessage::kInputError, ""};
constexpr const char* kTemplate = "(  ,  )";

// Only the inputs that matter to a case need spelling out: the range defaults to the edges of
// kView, the third input to empty, and the segment box to unticked. t2 is used by the general
// form, as its C.
LineInput In(int form, std::string t0, std::string t1, std::string t2 = "", std::string from = "-5",
             std::string to = "5", bool segment = false) {
  return {form, std::move(t0), std::move(t1), std::move(t2), std::move(from), std::move(to), segment};
}

// A point needs a comma and something on at least one side of it. The comma decides between "(1
// 2)", which is no point, and "( ,3)", which is (0, 3). The untouched template has a comma but two
// blank parts, so it yields nothing rather than the origin.
TEST(LinePoint, BracketedPairsAndWhatIsNoPoint) {
  using P = std::optional<std::pair<double, double>>;
  struct Case {
    const char* text;
    P point;
  };
  const Case cases[] = {
      {"(1, 2)", std::make_pair(1.0, 2.0)},
      {"  [2*3 , -1]  ", std::make_pair(6.0, -1.0)},
      {"（1,2）", std::make_pair(1.0, 2.0)},  // full-width brackets are dropped as well
      {"( ,3)", std::make_pair(0.0, 3.0)},   // one coordinate given: the other counts 0
      {"(1, $)", std::make_pair(1.0, 0.0)},  // a part the evaluator rejects counts 0
      {kTemplate, std::nullopt},             // untouched template
      {"(1 2)", std::nullopt},
      {"(", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PointOf(c.text), c.point);
  }
}

// The proposal is the stretch where the line is inside both view ranges. For y = 2x + 1 the y
// limits -5 and 5 are met at x = -3 and x = 2, both inside -5..5, so -3 to 2 is proposed. A
// vertical line has one x only, so its range and label are for y.
TEST(LineVisibleRange, EachFormProposesThePartInsideTheView) {
  struct Case {
    LineInput in;
    const char *from, *to, *label;
  };
  // Expected texts are compared as strings: a number that is not negative carries a leading blank,
  // and a fraction below one has no zero before its point. Intercepts 2 and 4 give y = 4 - 2x,
  // which reaches 5 at x = -0.5 and -5 at x = 4.5, hence "-.5" and " 4.5". A zero intercept leaves
  // the line parallel to an axis: "3", "0" is x = 3 and "0", "2" is y = 2.
  const Case cases[] = {
      {In(kLineSlopeIntercept, "2", "1"), "-3", " 2", kLabelXRange},
      {In(kLineSlopeIntercept, "-2", "1"), "-2", " 3", kLabelXRange},
      {In(kLineSlopeIntercept, "0", "2"), "-5", " 5", kLabelXRange},
      {In(kLinePointSlope, "(1, 2)", "1"), "-5", " 4", kLabelXRange},
      {In(kLineTwoPoint, "(1, 2)", "(1, -3)"), "-3", " 2", kLabelYRange},
      {In(kLineTwoPoint, "(4, 0)", "(1, 3)"), "-1", " 5", kLabelXRange},
      {In(kLineTwoPoint, "(4, 0)", "(1, 3)", "", "", "", true), " 1", " 4", kLabelXRange},
      // The segment of a vertical two-point line, ticked or not.
      {In(kLineTwoPoint, "(1, 7)", "(1, -3)", "", "", "", true), "-3", " 7", kLabelYRange},
      {In(kLineIntercept, "3", "0"), "-5", " 5", kLabelYRange},
      {In(kLineIntercept, "0", "2"), "-5", " 5", kLabelXRange},
      {In(kLineIntercept, "2", "4"), "-.5", " 4.5", kLabelXRange},
      {In(kLinePointDirection, "(1, 1)", "(0, 5)"), "-5", " 5", kLabelYRange},
      {In(kLinePointDirection, "(0, 1)", "(2, 1)"), "-5", " 5", kLabelXRange},
      {In(kLinePointNormal, "(1, 1)", "(2, 0)"), "-5", " 5", kLabelYRange},
      {In(kLinePointNormal, "(0, 0)", "(1, -1)"), "-5", " 5", kLabelXRange},
      {In(kLineGeneral, "2", "0", "-4"), "-5", " 5", kLabelYRange},
      {In(kLineGeneral, "1", "1", ""), "-5", " 5", kLabelXRange},  // an empty C counts 0
      {In(kLineGeneral, "4", "-1", "0"), "-1.25", " 1.25", kLabelXRange},
      // Lines that miss the view keep the view's range (OK refuses them):
      // y = x + 100 would clip to -5 .. -95, y = 7 stays -5 .. 5.
      {In(kLineSlopeIntercept, "1", "100"), "-5", " 5", kLabelXRange},
      {In(kLineSlopeIntercept, "0", "7"), "-5", " 5", kLabelXRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.t0 + " | " + c.in.t1 + " | " + c.in.t2 + " form " + std::to_string(c.in.form));
    const LineRange r = LineVisibleRange(c.in, kView);
    EXPECT_FALSE(r.range.message);
    EXPECT_EQ(r.range.from, std::optional<std::string>(c.from));
    EXPECT_EQ(r.range.to, std::optional<std::string>(c.to));
    EXPECT_EQ(r.label, std::optional<std::string>(c.label));
  }
}

TEST(LineVisibleRange, NothingUntilTheInputsAreGivenAndNoLineWithoutCoefficients) {
  struct Case {
    LineInput in;
    // False means the input is incomplete and nothing is said; true means it is complete but
    // describes no line, which brings the message. In both cases no range and no label come back,
    // so the caller has nothing to show in their place.
    bool message;
  };
  const Case cases[] = {
      {In(kLineSlopeIntercept, "2", ""), false},
      {In(kLineSlopeIntercept, "", "1"), false},
      {In(kLinePointSlope, kTemplate, "1"), false},  // the point is not typed yet
      {In(kLineTwoPoint, "(1, 2)", kTemplate), false},
      {In(kLinePointNormal, "(1, 2)", "(3 4)"), false},  // no comma: no vector yet
      {In(kLineGeneral, "0", "0", "5"), true},
      {In(kLineTwoPoint, "(1, 2)", "(1, 2)"), true},  // one point twice
      {In(kLinePointDirection, "(1, 2)", "(0, 0)"), true},
      {In(kLinePointNormal, "(1, 2)", "(0, 0)"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.t0 + " | " + c.in.t1 + " form " + std::to_string(c.in.form));
    const LineRange r = LineVisibleRange(c.in, kView);
    EXPECT_FALSE(r.range.from);
    EXPECT_FALSE(r.range.to);
    EXPECT_FALSE(r.label);
    EXPECT_EQ(r.range.message, c.message ? std::optional<TabMessage>(kNoCoefficients) : std::nullopt);
  }
}

TEST(LineVisibleRange, AnotherViewClipsAtItsEdges) {
  const ViewRange view{-10, 2, -1, 3};
  // On y = x the lower edge y = -1 sets the start at x = -1. The upper edge y = 3 would allow x =
  // 3, but the right edge ends the range at 2 first.
  const LineRange r = LineVisibleRange(In(kLineSlopeIntercept, "1", "0"), view);
  EXPECT_EQ(r.range.from, std::optional<std::string>("-1"));
  EXPECT_EQ(r.range.to, std::optional<std::string>(" 2"));
  // Touching the view at one corner is not missing it.
  EXPECT_FALSE(LineMissesView(LineOf(In(kLineSlopeIntercept, "1", "10")), kView));
  // At the left edge x = -5 the line y = x + 10 is exactly at the corner (-5, 5). Raising it by
  // 0.001 puts it at 5.001 there, and it climbs from that point on, so no part is left in view.
  EXPECT_TRUE(LineMissesView(LineOf(In(kLineSlopeIntercept, "1", "10.001")), kView));
}

TEST(BuildLine, EachFormStoresItsSegment) {
  struct Case {
    LineInput in;
    // The end points follow the range, start first, and not the order in which two points were
    // typed: (4, 0) and (1, 3) over 1..4 are stored as (1, 3) to (4, 0).
    double x1, y1, x2, y2;
  };
  // For a slanted or horizontal line the range gives x and the line gives y. Direction (2, 1)
  // through (1, 1) has slope 1/2, so x from -1 to 3 gives y from 0 to 2. For a vertical line it is
  // the other way round: x is fixed and the range gives y1 and y2.
  const Case cases[] = {
      {In(kLineSlopeIntercept, "2", "1", "", "-3", " 2"), -3, -5, 2, 5},
      {In(kLinePointSlope, "(1, 2)", "3", "", "0", "1"), 0, -1, 1, 2},
      {In(kLineTwoPoint, "(1, 2)", "(1, -3)", "", "-3", " 2"), 1, -3, 1, 2},
      {In(kLineTwoPoint, "(4, 0)", "(1, 3)", "", "1", "4"), 1, 3, 4, 0},
      {In(kLineIntercept, "3", "0", "", "-5", "5"), 3, -5, 3, 5},
      {In(kLineIntercept, "0", "2", "", "-5", "5"), -5, 2, 5, 2},
      {In(kLinePointDirection, "(1, 1)", "(2, 1)", "", "-1", "3"), -1, 0, 3, 2},
      {In(kLinePointDirection, "(1, 1)", "(0, 5)", "", "-2", "2*2"), 1, -2, 1, 4},
      {In(kLinePointNormal, "(1, 1)", "(2, 0)", "", "-5", "5"), 1, -5, 1, 5},
      {In(kLineGeneral, "2", "0", "-4", "-5", "5"), 2, -5, 2, 5},
      {In(kLineGeneral, "1", "2", "-2", "-2", "4"), -2, 2, 4, -1},
      // A vertical two-point line reads its y range by the leading numbers:
      // "2*3" is 2 there and 6 in every other form.
      {In(kLineTwoPoint, "(1, 0)", "(1, 8)", "", "-1", " 2*3"), 1, -1, 1, 2},
      {In(kLineGeneral, "1", "0", "-1", "-1", "2*3"), 1, -1, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.t0 + " | " + c.in.t1 + " form " + std::to_string(c.in.form));
    const auto b = BuildLine(c.in, {}, kView);
    ASSERT_TRUE(b.record);
    EXPECT_FALSE(b.message);
    const LineRecord& r = *b.record;
    // The coordinates are computed, so they are compared with a tolerance of a few rounding steps
    // instead of exactly.
    EXPECT_DOUBLE_EQ(r.X1, c.x1);
    EXPECT_DOUBLE_EQ(r.Y1, c.y1);
    EXPECT_DOUBLE_EQ(r.X2, c.x2);
    EXPECT_DOUBLE_EQ(r.Y2, c.y2);
    EXPECT_EQ(r.Form, c.in.form);
    // The texts are stored as typed, blanks and expressions included, so "2*2" stays "2*2" while
    // the coordinate holds 4. Modify mode puts these texts back into the controls.
    EXPECT_EQ(r.Input0Text, c.in.t0);
    EXPECT_EQ(r.Input1Text, c.in.t1);
    EXPECT_EQ(r.Input2Text, c.in.t2);
    EXPECT_EQ(r.Input3Text, c.in.from);
    EXPECT_EQ(r.Input4Text, c.in.to);
    EXPECT_EQ(r.Segment, kNo);
    // No range question: the extent is the view itself.
    EXPECT_EQ(b.extent.XFrom, kView.XMin);
    EXPECT_EQ(b.extent.YTo, kView.YMax);
  }
}

TEST(BuildLine, SegmentFlagBelongsToTheTwoPointForm) {
  auto twoPoint = BuildLine(In(kLineTwoPoint, "(4, 0)", "(1, 3)", "", "1", "4", true), {}, kView);
  ASSERT_TRUE(twoPoint.record);
  EXPECT_EQ(twoPoint.record->Segment, kYes);
  // The flag is set in the input here too, but only the two-point form may carry it into the
  // record.
  auto slope = BuildLine(In(kLineSlopeIntercept, "1", "0", "", "1", "4", true), {}, kView);
  ASSERT_TRUE(slope.record);
  EXPECT_EQ(slope.record->Segment, kNo);
}

TEST(BuildLine, RefusesNoLineNoPointBadRangesAndLinesOutsideTheView) {
  struct Case {
    LineInput in;
    TabMessage message;
  };
  // Two kinds of refusal are told apart. Inputs that describe no line, including empty
  // coefficients that count as 0, bring the coefficient message; the others bring the range error.
  // For y = x + 100 the range -100..-96 would give y from 0 to 4, inside the view's height, yet it
  // is refused because the line itself never meets the view.
  const Case cases[] = {
      {In(kLineGeneral, "0", "0", "3"), kNoCoefficients},
      {In(kLineGeneral, "", "", ""), kNoCoefficients},
      {In(kLineTwoPoint, "(2, 1)", "(2, 1)"), kNoCoefficients},
      {In(kLinePointDirection, "(2, 1)", "(0, 0)"), kNoCoefficients},
      {In(kLinePointNormal, "(2, 1)", "(0,0)"), kNoCoefficients},
      {In(kLinePointSlope, kTemplate, "1"), kRangeError},
      {In(kLinePointNormal, "(2, 1)", kTemplate), kRangeError},
      {In(kLineSlopeIntercept, "1", "0", "", "x$", "5"), kRangeError},  // rejected range text
      {In(kLineSlopeIntercept, "1", "0", "", "2", "2"), kRangeError},   // start not below end
      {In(kLineSlopeIntercept, "1", "0", "", "3", "-3"), kRangeError},
      {In(kLineIntercept, "3", "0", "", "5", "-5"), kRangeError},       // vertical: y range
      {In(kLineSlopeIntercept, "1", "100", "", "-5", "-95"), kRangeError},
      {In(kLineSlopeIntercept, "1", "100", "", "-100", "-96"), kRangeError},
      {In(kLineSlopeIntercept, "0", "7"), kRangeError},
      {In(kLineGeneral, "1", "0", "-7"), kRangeError},  // x = 7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.t0 + " | " + c.in.t1 + " | " + c.in.from + " .. " + c.in.to);
    const auto b = BuildLine(c.in, {}, kView);
    // A refusal comes without a record, so a caller has nothing to store by mistake.
    EXPECT_FALSE(b.record);
    EXPECT_EQ(b.message, std::optional<TabMessage>(c.message));
  }
}

}  // namespace
}  // namespace qgraph
