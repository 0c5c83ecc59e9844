// The arithmetic of the power-function tab without widgets: the default x
// range while the exponent is typed, and the record of an OK press.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "graph/functions/power_build.h"

namespace qgraph {
namespace {

const ViewRange kView;  // -5..5 on both axes
const TabMessage kRangeError{TabMessage::kInputError, ""};
using Text = std::optional<std::string>;

PowerInput Xn(std::string n, std::string from = "", std::string to = "", std::string m = "") {
  return {kPowerKeyXn, std::move(n), std::move(m), std::move(from), std::move(to)};
}
PowerInput Xmn(std::string n, std::string m, std::string from = "", std::string to = "") {
  return {kPowerKeyXmn, std::move(n), std::move(m), std::move(from), std::move(to)};
}

TEST(PowerDefaultRange, SearchesFromTheEdgeOfTheView) {
  struct Case {
    PowerInput in;
    ViewRange view;
    const char *from, *to;
  };
  const Case cases[] = {
      // x falls from 5 by 0.1 while x² > 5: 2.200000000000002 after 28 steps.
      {Xn("2"), kView, "-2.2", " 2.2"},
      {Xn("3"), kView, "-1.7", " 1.7"},  // 1.7000000000000015 after 33 steps
      {Xn("3"), {-3, 7, -5, 5}, "-3", " 3"},  // odd, nearer left edge: no search
      {Xn("2"), {-3, 7, -5, 5}, "-2.2", " 2.2"},  // rises to -2.1999999999999993
      {Xn("0"), kView, "-5", " 5"},
      {Xn("-1"), kView, "-5", " 5"},
      {Xn("-2"), kView, "-5", " 5"},
      {Xn("1."), kView, "-5", " 5"},  // reads 1
      // n/m in lowest terms: 2/4 is 1/2, an even root from 0.
      {Xmn("2", "4"), kView, " 0", " 5"},
      // The steps are running sums: 1.0000000000000009 is still above 1.
      {Xmn("1", "2"), {-5, 5, -5, 1}, " 0", " .900000000000001"},
      {Xmn("-2", "-2"), kView, "-5", " 5"},  // g = -2: 1/1
      {Xmn("4", "2"), kView, "-2.2", " 2.2"},
      // An even numerator over an odd root: the real root left of 0.
      {Xmn("2", "3"), {-3, 7, -5, 5}, "-3", " 3"},
      {Xmn("4", "1"), {-3, 7, -5, 1}, "-.999999999999998", " .999999999999998"},
      // Odd over odd with the bottom nearer: from |XMin| down while -(x^e) < YMin.
      {Xmn("3", "1"), {-5, 5, -3, 7}, "-1.4", " 1.4"},
      {Xmn("1", "3"), {-5, 5, -3, 7}, "-5", " 5"},
      {Xmn("3", "1"), kView, "-1.7", " 1.7"},
      // No end inside the view's reach: the view's range.
      {Xn("2"), {-5, 5, -5, -1}, "-5", " 5"},
      {Xmn("1", "2"), {-4, 3, -5, -1}, "-4", " 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " n=" + c.in.n + " m=" + c.in.m);
    const ProposedRange r = PowerDefaultRange(c.in, c.view);
    EXPECT_FALSE(r.message);
    EXPECT_EQ(r.from, Text(c.from));
    EXPECT_EQ(r.to, Text(c.to));
  }
}

TEST(PowerDefaultRange, NothingWhileTheExponentIsIncompleteAndTheMessageForAFraction) {
  struct Case {
    PowerInput in;
    bool message;
  };
  const Case cases[] = {
      {Xn(""), false},       {Xn("-"), false},         {Xn(" 0"), false},  // only the text "0" reads 0
      {Xn("1.5"), true},     {Xmn("2", ""), false},     {Xmn("2", "1.5"), true},
      {Xmn("1.5", ""), true}, {Xmn("2", "0"), false},   // OK refuses m = 0
      {Xn("40000"), false},  {Xmn("1", "40000"), false},  // OK refuses what 16 bits cannot hold
      {{"General", "2", "", "", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " n=" + c.in.n + " m=" + c.in.m);
    const ProposedRange r = PowerDefaultRange(c.in, kView);
    EXPECT_FALSE(r.from);
    EXPECT_FALSE(r.to);
    EXPECT_EQ(r.message, c.message ? std::optional<TabMessage>(kRangeError) : std::nullopt);
  }
}

TEST(BuildPower, RecordsAndExtents) {
  struct Case {
    PowerInput in;
    int16_t form, n, m;
    double xFrom, xTo, yFrom, yTo;
  };
  const double r2 = std::sqrt(2.0);
  const Case cases[] = {
      {Xn("2", "-2.2", "2.2"), 0, 2, 0, -2.2, 2.2, 0, 2.2 * 2.2},
      {Xn("2", "-1", "3"), 0, 2, 0, -1, 3, 0, 9},
      {Xn("3", "-1.7", "1.7"), 0, 3, 0, -1.7, 1.7, -1.7 * 1.7 * 1.7, 1.7 * 1.7 * 1.7},
      {Xn("-1", "1", "4"), 0, -1, 0, 1, 4, 1, 0.25},
      // The hidden m box is kept, rounded half to even.
      {Xn("2", "-1", "1", "7.5"), 0, 2, 8, -1, 1, 0, 1},
      {Xmn("2", "4", "0", "4"), 1, 1, 2, 0, 4, 0, 2},
      {Xmn("-2", "-2", "-3", "3"), 1, 1, 1, -3, 3, -3, 3},
      {Xmn("1", "3", "-8", "8"), 1, 1, 3, -8, 8, -2, 2},
      // An odd root: the extent takes the sign of x, as for an odd numerator.
      {Xmn("2", "3", "-8", "1"), 1, 2, 3, -8, 1, -4, 1},
      // The evaluated range is stored: sqr(2) is 1.414..., not its leading 0.
      {Xn("2", "-sqr(2)", "sqr(2)"), 0, 2, 0, -r2, r2, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " n=" + c.in.n + " m=" + c.in.m + " " + c.in.from + ".." + c.in.to);
    const auto b = BuildPower(c.in, {});
    ASSERT_TRUE(b.record);
    EXPECT_FALSE(b.message);
    const PowerRecord& r = *b.record;
    EXPECT_EQ(r.Form, c.form);
    EXPECT_EQ(r.N, c.n);
    EXPECT_EQ(r.M, c.m);
    EXPECT_DOUBLE_EQ(r.XFrom, c.xFrom);
    EXPECT_DOUBLE_EQ(r.XTo, c.xTo);
    EXPECT_EQ(r.NText, c.in.n);  // as typed, unreduced
    EXPECT_EQ(r.MText, c.in.m);
    EXPECT_EQ(r.XFromText, c.in.from);
    EXPECT_EQ(r.XToText, c.in.to);
    EXPECT_DOUBLE_EQ(b.extent.XFrom, c.xFrom);
    EXPECT_DOUBLE_EQ(b.extent.XTo, c.xTo);
    EXPECT_NEAR(b.extent.YFrom, c.yFrom, 1e-12);
    EXPECT_NEAR(b.extent.YTo, c.yTo, 1e-12);
  }
}

TEST(BuildPower, Refusals) {
  struct Case {
    PowerInput in;
    TabMessage message;
  };
  const Case cases[] = {
      {Xn("1.5", "-1", "1"), kRangeError},
      {Xmn("1", "1.5", "-1", "1"), kRangeError},
      {Xmn("1", "0", "-1", "1"), kRangeError},
      {Xmn("1", "", "-1", "1"), kRangeError},  // an empty m reads 0
      {Xn("40000", "-1", "1"), kRangeError},
      {Xmn("1", "-40000", "-1", "1"), kRangeError},
      {Xn("2", "1", "1"), kRangeError},
      {Xn("2", "2", "-2"), kRangeError},
      {Xn("2", "a$", "2"), kRangeError},
      {{"", "2", "", "-1", "1"}, {TabMessage::kPlain, kMsgNoForm}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " n=" + c.in.n + " m=" + c.in.m + " " + c.in.from + ".." + c.in.to);
    const auto b = BuildPower(c.in, {});
    EXPECT_FALSE(b.record);
    EXPECT_EQ(b.message, std::optional<TabMessage>(c.message));
  }
}

}  // namespace
}  // namespace qgraph
