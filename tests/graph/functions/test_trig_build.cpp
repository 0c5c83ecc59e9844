// What a press of the trigonometric tab's OK button makes of its inputs,
// without the widgets: extents, intervals, key points and their labels, the
// stored texts and modes, and the refusals.
#include "graph/functions/trig_build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/model/curves.h"
#include "tests/graph/functions/trig_fixture.h"

namespace trigtest {
namespace {

using qgraph::BuildTrig;
using qgraph::KeyPoint;
using qgraph::kPi15;
using qgraph::TrigInput;
using qgraph::TrigRecord;
using qgraph::ViewRange;
using qgraph::XInterval;

constexpr double kPi = kPi15;
// "pi" typed in a box is evaluated as 3.14159.
constexpr double kTypedPi = 3.14159;
const ViewRange kView;

TrigInput Sine(int kind = 0) {
  TrigInput in;
  in.kind = kind;
  return in;
}
TrigInput Periods(int kind, int start, const char* count) {
  TrigInput in = Sine(kind);
  in.startOption = start;
  in.xmin = count;
  return in;
}
TrigInput Range(int kind, const char* from, const char* to) {
  TrigInput in = Sine(kind);
  in.periods = false;
  in.xmin = from;
  in.xmax = to;
  return in;
}
TrigRecord Build(const TrigInput& in, TrigRecord start = {}) {
  auto built = BuildTrig(in, kView, start);
  EXPECT_TRUE(built.record.has_value()) << (built.message ? built.message->text : "silent");
  return built.record.value_or(TrigRecord{});
}
std::vector<std::string> XLabels(const TrigRecord& r) {
  std::vector<std::string> out;
  for (const KeyPoint& k : r.KeyPoints) out.push_back(k.XLabel);
  return out;
}
std::vector<double> Xs(const TrigRecord& r) {
  std::vector<double> out;
  for (const KeyPoint& k : r.KeyPoints) out.push_back(k.X);
  return out;
}
std::vector<double> Ys(const TrigRecord& r) {
  std::vector<double> out;
  for (const KeyPoint& k : r.KeyPoints) out.push_back(k.Y);
  return out;
}
using Labels = std::vector<std::string>;
using Values = std::vector<double>;

TEST(TrigBuild, DefaultSineIsOnePeriodFromZeroWithFiveKeyPoints) {
  const auto built = BuildTrig(Sine(), kView, {});
  ASSERT_TRUE(built.record);
  const TrigRecord& r = *built.record;
  EXPECT_EQ(r.Kind, 0);
  EXPECT_EQ(std::tie(r.A, r.W, r.Phi, r.K), std::make_tuple(1.0, 1.0, 0.0, 0.0));
  ASSERT_EQ(r.Intervals.size(), 1u);
  EXPECT_EQ(r.Intervals[0], (XInterval{0, 6.28318530717958, 0, 0}));
  const std::vector<KeyPoint> want = {{0, 0, "(0)/1", " 0"},
                                      {kPi / 2, 1, "(@p)/2", " 1"},
                                      {kPi, 0, "@p", " 0"},
                                      {3 * kPi / 2, -1, "(3@p)/2", "-1"},
                                      {2 * kPi, 0, "2@p", " 0"}};
  EXPECT_EQ(r.KeyPoints, want);
  // The record numbers the five-point start 1 (the item model's numbering).
  EXPECT_EQ(std::tie(r.RangeMode, r.StartMode, r.Radians), std::make_tuple(int16_t{0}, int16_t{1}, int16_t{-1}));
  EXPECT_EQ(std::tie(r.AText, r.WText, r.PhiText, r.KText, r.XFromText, r.XToText),
            std::make_tuple("1", "1", "0", "0", "1", "2*PI"));
  EXPECT_EQ(built.extent.XFrom, 0);
  EXPECT_EQ(built.extent.XTo, 6.28318530717958);
  EXPECT_EQ(built.extent.YFrom, -1);
  EXPECT_EQ(built.extent.YTo, 1);
}

TEST(TrigBuild, KeyPointLabelsFollowTheTypedPhaseAndFrequency) {
  struct Case {
    const char* name;
    TrigInput in;
    Labels labels;
  };
  auto with = [](TrigInput in, const char* phi, const char* w) {
    in.phi = phi;
    in.w = w;
    return in;
  };
  const Case cases[] = {
      {"symmetric", Periods(0, 0, "1"), {"-@p", "-(@p)/2", "(0)/1", "(@p)/2", "@p"}},
      {"phase pi/3", with(Sine(), "pi/3", "1"), {"-(@p)/3", "(@p)/6", "(2@p)/3", "(7@p)/6", "(5@p)/3"}},
      {"phase -pi/6", with(Sine(), "-pi/6", "1"), {"(@p)/6", "(2@p)/3", "(7@p)/6", "(5@p)/3", "(13@p)/6"}},
      {"phase PI/3", with(Sine(), "PI/3", "1"), {"-(@p)/3", "(@p)/6", "(2@p)/3", "(7@p)/6", "(5@p)/3"}},
      {"phase 2pi/3", with(Sine(), "2pi/3", "1"), {"(-2@p)/3", "-(@p)/6", "(@p)/3", "(5@p)/6", "(4@p)/3"}},
      {"W 2", with(Sine(), "0", "2"), {"(0)/1", "(@p)/4", "(@p)/2", "(3@p)/4", "@p"}},
      // The decimal W gets exact fractions (not "@p" for 5π/3 at π/2).
      {"W 0.3", with(Sine(), "0", "0.3"), {"(0)/1", "(5@p)/3", "(10@p)/3", "5@p", "(20@p)/3"}},
      // A non-zero phase without π names no multiple of π: the numbers.
      {"phase 1", with(Sine(), "1", "1"), {"(-1)/1", ".57", "2.14", "3.71", "5.28"}},
      {"W sqr(2)", with(Sine(), "0", "sqr(2)"), {"0", "1.11", "2.22", "3.33", "4.44"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XLabels(Build(c.in)), c.labels);
  }
}

TEST(TrigBuild, KeyPointPositionsAndValues) {
  TrigInput in = Sine();
  in.phi = "pi/3";
  const TrigRecord sine = Build(in);
  ASSERT_EQ(sine.KeyPoints.size(), 5u);
  EXPECT_NEAR(sine.KeyPoints[0].X, -kTypedPi / 3, 1e-12);
  EXPECT_NEAR(sine.KeyPoints[1].X, kTypedPi / 2 - kTypedPi / 3, 1e-5);
  EXPECT_EQ(Ys(sine), (Values{0, 1, 0, -1, 0}));
  // Cosine: the same places and labels, its own values.
  in.kind = 1;
  const TrigRecord cosine = Build(in);
  EXPECT_EQ(Xs(cosine), Xs(sine));
  EXPECT_EQ(XLabels(cosine), XLabels(sine));
  EXPECT_EQ(Ys(cosine), (Values{1, 0, -1, 0, 1}));
  // y is kept to two decimals, its label with the sign position.
  in.a = "2/3";
  in.k = "-0.5";
  const TrigRecord scaled = Build(in);
  EXPECT_EQ(Ys(scaled), (Values{.17, -.5, -1.17, -.5, .17}));
  EXPECT_EQ(scaled.KeyPoints[0].YLabel, " .17");
  EXPECT_EQ(scaled.KeyPoints[2].YLabel, "-1.17");
  // Symmetric over two periods: nine key points.
  EXPECT_EQ(Build(Periods(0, 0, "2")).KeyPoints.size(), 9u);
}

TEST(TrigBuild, PeriodExtentsByStartMode) {
  struct Case {
    const char* name;
    TrigInput in;
    double from, to;
  };
  auto phased = [](TrigInput in, const char* phi, const char* w) {
    in.phi = phi;
    in.w = w;
    return in;
  };
  constexpr int kFive = qgraph::kStartFivePoint;
  auto given = [](int kind, const char* count, const char* start, const char* w, int option = 1) {
    TrigInput in = Periods(kind, option, count);
    in.xmax = start;
    in.w = w;
    return in;
  };
  const Case cases[] = {
      {"sine symmetric", Periods(0, 0, "1"), -kPi, kPi},
      {"sine symmetric 2", Periods(0, 0, "2"), -2 * kPi, 2 * kPi},
      {"sine five-point, 3 periods", Periods(0, 2, "3"), 0, 6 * kPi},
      {"sine five-point phase", phased(Sine(), "pi/2", "2"), -kTypedPi / 4, (2 * kPi - kTypedPi / 2) / 2},
      {"sine given start", given(0, "1", "1", "1"), 1, 1 + 2 * kPi},
      {"tangent symmetric", Periods(2, 0, "1"), -kPi / 2, kPi / 2},
      {"tangent symmetric pi/4", phased(Periods(2, 0, "1"), "pi/4", "1"), -kPi / 2 - kTypedPi / 4,
       kPi / 2 - kTypedPi / 4},
      {"tangent given start, p 2, W 2", given(2, "2", "0", "2"), 0, kPi},
      // The five-point start is no tangent option: it reads the given start.
      {"tangent five-point", given(2, "1", "1", "1", kFive), 1, 1 + kPi},
      // A negative frequency sweeps the same periods from the other end.
      {"sine five-point W -1", phased(Sine(), "0", "-1"), -2 * kPi, 0},
      {"sine given start W -2", given(0, "1", "1", "-2"), 1, 1 + kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto built = BuildTrig(c.in, kView, {});
    ASSERT_TRUE(built.record);
    EXPECT_NEAR(built.extent.XFrom, c.from, 1e-9);
    EXPECT_NEAR(built.extent.XTo, c.to, 1e-9);
  }
}

TEST(TrigBuild, TangentAndCotangentKeepThePiecesInsideTheView) {
  // y = tan x over one period: one piece, both ends found.
  EXPECT_EQ(Build(Periods(2, 0, "1")).Intervals, (std::vector<XInterval>{{-1.37, 1.37, -1, -1}}));
  // Over two: three pieces, the last one ending at the last sample.
  const TrigRecord two = Build(Periods(2, 0, "2"));
  ASSERT_EQ(two.Intervals.size(), 3u);
  EXPECT_EQ(two.Intervals[0], (XInterval{-3.14, -1.77, -1, -1}));
  EXPECT_EQ(two.Intervals[1], (XInterval{-1.37, 1.37, -1, -1}));
  EXPECT_EQ(two.Intervals[2].From, 1.77);
  EXPECT_DOUBLE_EQ(two.Intervals[2].To, -kPi + 628 * 0.01);  // not rounded
  // Cotangent is A/tan: with A = 2 it leaves the view where |tan x| < 0.4
  // (1/(2·tan x) would leave it only where |tan x| < 0.1).
  TrigInput cot = Periods(3, 0, "1");
  cot.a = "2";
  EXPECT_EQ(Build(cot).Intervals, (std::vector<XInterval>{{-1.57, -.38, -1, -1}, {.39, 1.57, -1, -1}}));
  // A curve that never enters the view keeps one empty entry.
  TrigInput high = Range(2, "0", "3");
  high.k = "100";
  EXPECT_EQ(Build(high).Intervals, (std::vector<XInterval>{{0, 0, 0, 0}}));
}

TEST(TrigBuild, TheScanRunsOnlyOverTheView) {
  TrigRecord item;
  item.Kind = 2, item.A = 1, item.W = 1;
  const ViewRange v;
  struct Span {
    double from, to;
  };
  // The clipped scan finds what a scan of every sample finds.
  for (const Span s : {Span{-kPi, kPi}, Span{0, 20}, Span{-20, 3}, Span{-7.123, 9.87}, Span{6, 9}, Span{-9, -6}}) {
    SCOPED_TRACE(s.from);
    EXPECT_EQ(qgraph::VisibleIntervals(item, s.from, s.to, v), PlainScan(item, s.from, s.to, v));
    item.Kind = 3;
    EXPECT_EQ(qgraph::VisibleIntervals(item, s.from, s.to, v), PlainScan(item, s.from, s.to, v));
    item.Kind = 2;
  }
  // A range of ten million ends at once, with the pieces of 0..20.
  EXPECT_EQ(qgraph::VisibleIntervals(item, 0, 1e7, v), PlainScan(item, 0, 20, v));
  const TrigRecord wide = Build(Range(2, "0", "10000000"));
  EXPECT_EQ(wide.Intervals.size(), 3u);
  EXPECT_EQ(wide.Intervals.back(), (XInterval{4.91, 5, -1, -1}));
}

TEST(TrigBuild, DegreeModeConvertsAnglesButNotTheInverseKindsRange) {
  TrigInput sine = Range(0, "0", "360");
  sine.radians = false;
  ASSERT_EQ(Build(sine).Intervals.size(), 1u);
  EXPECT_EQ(Build(sine).Intervals[0].From, 0);
  EXPECT_DOUBLE_EQ(Build(sine).Intervals[0].To, 6.28318530717958);
  EXPECT_TRUE(Build(sine).KeyPoints.empty());
  EXPECT_EQ(Build(sine).Radians, 0);
  // A degree phase: converted, and its labels are numbers.
  TrigInput phased = Sine();
  phased.radians = false;
  phased.phi = "30";
  const TrigRecord r = Build(phased);
  EXPECT_DOUBLE_EQ(r.Phi, 30 * kPi / 180);
  EXPECT_EQ(XLabels(r), (Labels{"-.52", "1.05", "2.62", "4.19", "5.76"}));
  // A zero phase in degrees keeps the exact labels.
  phased.phi = "0";
  EXPECT_EQ(XLabels(Build(phased)), (Labels{"(0)/1", "(@p)/2", "@p", "(3@p)/2", "2@p"}));
  // Given start in degrees.
  TrigInput given = Periods(0, 1, "1");
  given.radians = false;
  given.xmax = "90";
  EXPECT_DOUBLE_EQ(Build(given).Intervals[0].From, kPi / 2);
  // The inverse kinds take x as typed.
  for (int kind : {4, 5}) {
    TrigInput arc = Range(kind, "-1", "1");
    arc.radians = false;
    EXPECT_EQ(Build(arc).Intervals, (std::vector<XInterval>{{-1, 1, 0, 0}})) << kind;
  }
  TrigInput atan = Range(6, "-5", " 5");
  atan.radians = false;
  EXPECT_EQ(Build(atan).Intervals, (std::vector<XInterval>{{-5, 5, 0, 0}}));
}

TEST(TrigBuild, Refusals) {
  struct Case {
    const char* name;
    TrigInput in;
    qgraph::TabMessage message;
  };
  auto withW = [](TrigInput in, const char* w) {
    in.w = w;
    return in;
  };
  auto withStart = [](TrigInput in, const char* s) {
    in.xmax = s;
    return in;
  };
  const auto range = qgraph::RangeErrorMessage();
  const auto arc = qgraph::PlainMessage(qgraph::kMsgArcRange);
  const Case cases[] = {
      {"W 0", withW(Sine(), "0"), range},
      {"W empty", withW(Periods(2, 0, "1"), ""), range},
      {"W rejected", withW(Range(3, "0", "1"), "1/"), range},
      {"no periods", Periods(0, 0, "0"), range},
      {"negative periods", Periods(2, 0, "-1"), range},
      {"period count rejected", Periods(0, 0, "x+"), range},
      {"period count beyond 16 bits", Periods(0, 0, "40000"), range},
      {"given start rejected", withStart(Periods(0, 1, "1"), "2*"), range},
      {"range end rejected", Range(0, "0", "abc"), range},
      {"range start rejected", Range(6, "(", "1"), range},
      {"range reversed", Range(0, "2", "1"), range},
      {"range empty", Range(2, "1", "1"), range},
      {"arcsin start below -1", Range(4, "-1.5", "1"), arc},
      {"arccos end above 1", Range(5, "0", "1.01"), arc},
      {"arcsin reversed", Range(4, ".5", "-.5"), range},
      {"no kind", Sine(-1), qgraph::PlainMessage(qgraph::kMsgNoForm)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto built = BuildTrig(c.in, kView, {});
    EXPECT_FALSE(built.record);
    ASSERT_TRUE(built.message);
    EXPECT_EQ(*built.message, c.message);
  }
  // The inverse kinds use no coefficient: W = 0 does not matter there.
  EXPECT_TRUE(BuildTrig(withW(Range(6, "-1", "1"), "0"), kView, {}).record);
}

TEST(TrigBuild, ExtentsForTheRangeQuestion) {
  struct Case {
    const char* name;
    TrigInput in;
    qgraph::Extent e;
  };
  TrigInput shifted = Range(1, "-1", "2");
  shifted.a = "-3";
  shifted.k = "1";
  const qgraph::Extent view{-5, 5, -5, 5};
  const Case cases[] = {
      {"cosine: its range and K ± |A|", shifted, {-1, 2, -2, 4}},
      // The tangent pieces stay inside the view: only x of the periods counts.
      {"tangent periods", Periods(2, 0, "4"), {-2 * kPi, 2 * kPi, -5, 5}},
      // No question for a typed tangent range nor for arcsin/arccos.
      {"tangent range", Range(3, "-10", "10"), view},
      {"arcsin", Range(4, "-1", "1"), view},
      // The inverse tangents ask with their own extent.
      {"arctan", Range(6, "-1", "2"), {-1, 2, std::atan(-1.0), std::atan(2.0)}},
      {"arccot", Range(7, "-1", "2"), {-1, 2, kPi / 2 - std::atan(2.0), kPi / 2 - std::atan(-1.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = BuildTrig(c.in, kView, {}).extent;
    EXPECT_NEAR(e.XFrom, c.e.XFrom, 1e-12);
    EXPECT_NEAR(e.XTo, c.e.XTo, 1e-12);
    EXPECT_NEAR(e.YFrom, c.e.YFrom, 1e-12);
    EXPECT_NEAR(e.YTo, c.e.YTo, 1e-12);
  }
}

TEST(TrigBuild, ModesFlagsAndWhatAModifiedItemKeeps) {
  // Start options as the record numbers them: 0 symmetric, 1 five-point, 2 given.
  EXPECT_EQ(Build(Periods(0, 0, "1")).StartMode, 0);
  EXPECT_EQ(Build(Periods(0, 2, "1")).StartMode, 1);
  EXPECT_EQ(Build(Periods(0, 1, "1")).StartMode, 2);
  EXPECT_EQ(Build(Periods(0, -1, "1")).StartMode, 2);
  for (int option : {0, 1, 2}) EXPECT_EQ(qgraph::StartOptionOf(qgraph::StartModeOf(option)), option);
  EXPECT_EQ(Build(Range(0, "0", "1")).RangeMode, 1);

  TrigInput flags = Sine();
  flags.axes = true, flags.zeros = true;
  const TrigRecord f = Build(flags);
  EXPECT_EQ(std::tie(f.DrawSymmetryAxes, f.MarkExtrema, f.MarkZeros),
            std::make_tuple(int16_t{-1}, int16_t{0}, int16_t{-1}));

  const TrigRecord old = Build(Periods(0, 0, "2"));
  ASSERT_EQ(old.KeyPoints.size(), 9u);
  // Range and given-start mode: no key points, none of the old build's.
  EXPECT_TRUE(Build(Range(0, "0", "1"), old).KeyPoints.empty());
  EXPECT_TRUE(Build(Periods(1, 1, "1"), old).KeyPoints.empty());
  // A rebuilt tangent has its own pieces only.
  const TrigRecord tan2 = Build(Periods(2, 0, "2"));
  EXPECT_EQ(Build(Periods(2, 0, "1"), tan2).Intervals.size(), 1u);
  // The inverse kinds write no coefficients and no key points.
  TrigInput asin = Range(4, "-1", "1");
  asin.a = "7";
  const TrigRecord inv = Build(asin, old);
  EXPECT_EQ(inv.Kind, 4);
  EXPECT_EQ(std::tie(inv.A, inv.W, inv.Phi, inv.K), std::tie(old.A, old.W, old.Phi, old.K));
  EXPECT_EQ(inv.KeyPoints, old.KeyPoints);
  EXPECT_EQ(inv.AText, "7");
}

TEST(TrigBuild, ArcRangeBoxes) {
  struct Case {
    const char* text;
    std::optional<std::string> start, end;
  };
  const Case cases[] = {
      {"-1", std::nullopt, "1"}, {"1", "-1", std::nullopt},   {"2", "-1", "1"},
      {"-2", "-1", "1"},         {"0.5", std::nullopt, std::nullopt}, {"abc", std::nullopt, std::nullopt},
      {"1e999", "-1", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qgraph::ArcRangeStart(c.text), c.start) << c.text;
    EXPECT_EQ(qgraph::ArcRangeEnd(c.text), c.end) << c.text;
  }
}

}  // namespace
}  // namespace trigtest
