// The sampling rules every sampled curve shares: rounding to three decimals,
// the rows a full array ends on, the tail, and gaps where a value is missing.
#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

#include "graph/writer/emission.h"
#include "platform/runtime/runtime.h"
#include "writer_fixture.h"

namespace writertest {
namespace {

using qgraphw::detail::SampledCurve;
using qgraphw::detail::EndRule;
using qgraphw::detail::Round3;
using qgraphw::detail::SampleRows;

TEST(Round3, HalfAwayFromZeroAtFifteenDigits) {
  const double in[] = {1.23456, 2.0625, -2.0625, -0.0004, 0.0005, 1.0005, 4.2857142857, 1e20};
  const double out[] = {1.235, 2.063, -2.063, 0, 0.001, 1.001, 4.286, 1e20};
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(Round3(in[i]).value(), out[i]) << in[i];
  EXPECT_FALSE(Round3(std::nan("")));
  EXPECT_FALSE(Round3(INFINITY));
}

// Whatever shortcut it takes, the rounding is the text round trip's, with
// its sign: random values of every size, and values a hair either side of
// a half thousandth, where a shortcut through v * 1000 would go astray.
TEST(Round3, AgreesWithTheTextRoundTrip) {
  std::mt19937_64 rng(3);
  std::vector<double> values = {0.0, -0.0, 0.0005, -0.0005, 0.0004999, 2.0005, 999.9995, 1000.0005, -0.00049999};
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-5, 7)(rng));
    values.push_back(std::uniform_real_distribution<double>(-1, 1)(rng) * scale);
  }
  for (int k = -3000; k <= 3000; ++k) {
    const double half = (k + 0.5) / 1000.0;
    for (double v = half, step = 0; step < 8; ++step) {
      values.push_back(v);
      values.push_back(std::nextafter(half, 0.0) - step * 1e-16);
      values.push_back(std::nextafter(half, 1e9) + step * 1e-16);
      v = std::nextafter(v, -1e9);
    }
  }
  for (double v : values) {
    const double text = qrt::Val(qrt::Format(v, "#.###"));
    const double got = Round3(v).value();
    ASSERT_EQ(got, text) << std::setprecision(17) << v;
    ASSERT_EQ(std::signbit(got), std::signbit(text)) << std::setprecision(17) << v;
  }
}

class Emission : public WriterTest {};

// Graph x of a row (the frame is 300 + 20·x).
double GX(const std::optional<qword::PointF>& p) { return (p->x - 300) / 20.0; }
double GY(const std::optional<qword::PointF>& p) { return (400 - p->y) / 20.0; }

TEST_F(Emission, RowsOfTheSamplingLoop) {
  struct Case {
    double from, to;
    size_t rows;
    double lastSampleX;  // row rows - free
    size_t free;         // rows the loop left for the tail
  } cases[] = {
      {-5, 5, 199, 4.9, 0},   // the array fills before the end
      {-3, 3, 121, 2.95, 1},  // 3.0000000000000004 is past the end: one tail row
      {0, 0.3, 7, 0.25, 1},
      {-1.23456, 2.34567, 73, 2.315, 1},
  };
  SampledCurve curve;
  curve.f = [](double x) { return std::optional<double>(x / 8); };
  for (const auto& c : cases) {
    curve.from = c.from;
    curve.to = c.to;
    auto rows = SampleRows(frame, curve);
    ASSERT_EQ(rows.size(), c.rows) << c.from;
    for (const auto& r : rows) ASSERT_TRUE(r) << c.from;
    EXPECT_NEAR(GX(rows[c.rows - 1 - c.free]), c.lastSampleX, 1e-4) << c.from;
    if (c.free == 1) {
      // The tail point is unrounded: (to, to/8).
      EXPECT_NEAR(GX(rows.back()), c.to, 1e-4);
      EXPECT_NEAR(GY(rows.back()), c.to / 8, 1e-5);
    }
  }
  // The first sample is rounded before evaluation, and so is its value.
  curve.from = -1.23456;
  curve.to = 2.34567;
  auto rows = SampleRows(frame, curve);
  EXPECT_NEAR(GX(rows[0]), -1.235, 1e-4);
  EXPECT_NEAR(GY(rows[0]), -0.154, 1e-5);  // -1.235/8 = -0.154375
}

TEST_F(Emission, EndRulesAndTheFarEnd) {
  SampledCurve curve;
  curve.f = [](double x) { return std::optional<double>(x); };
  curve.from = -5;
  curve.to = 5;
  curve.end = EndRule::ExactEnd;  // a full array ends on the exact end
  EXPECT_NEAR(GX(SampleRows(frame, curve).back()), 5, 1e-4);
  curve.end = EndRule::RoundedEnd;
  curve.to = 4.99987;  // rounded to 5.0
  EXPECT_NEAR(GX(SampleRows(frame, curve).back()), 5, 1e-4);
  // Downward: from -0.1 outward to -3, the tail on the lower end.
  curve.end = EndRule::Tail;
  curve.from = -2.5;
  curve.to = -0.1;
  curve.downward = true;
  auto rows = SampleRows(frame, curve);
  EXPECT_NEAR(GX(rows.front()), -0.1, 1e-4);
  EXPECT_NEAR(GX(rows.back()), -2.5, 1e-4);
  // Swapped: the loop variable is y.
  curve.downward = false;
  curve.swap = true;
  curve.from = 0;
  curve.to = 1;
  curve.f = [](double y) { return std::optional<double>(2 * y + 1); };
  rows = SampleRows(frame, curve);
  EXPECT_NEAR(GX(rows.front()), 1, 1e-4);
  EXPECT_NEAR(GY(rows.front()), 0, 1e-4);
}

TEST_F(Emission, MissingValuesAreGapsAndShortRangesNothing) {
  SampledCurve curve;
  curve.from = -1;
  curve.to = 1;
  curve.f = [](double x) { return x == 0 ? std::nullopt : std::optional<double>(1 / x); };
  auto rows = SampleRows(frame, curve);
  ASSERT_EQ(rows.size(), 40u);
  EXPECT_FALSE(rows[20]);  // x = 0
  EXPECT_TRUE(rows[19]);
  EXPECT_TRUE(rows[21]);
  // Two curves, each a whole Bézier path.
  EXPECT_EQ(qgraphw::detail::EmitCurves(frame, "任意函数", rows, {}), 2);
  for (const Drawn& d : Listed()) EXPECT_EQ((Nodes(d.shape).size() - 1) % 3, 0u);

  // A tail with no value is left out: the curve ends on its last sample, not
  // on an unset point at the page's corner.
  qcore::ResetShapeNameList();
  curve.from = 0;
  curve.to = 0.3;
  curve.f = [](double x) { return x > 0.29 ? std::nullopt : std::optional<double>(x); };
  rows = SampleRows(frame, curve);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_FALSE(rows.back());
  EXPECT_EQ(qgraphw::detail::EmitCurves(frame, "任意函数", rows, {}), 1);
  for (const auto& p : Nodes(Listed().at(0).shape)) EXPECT_NEAR(p.y, 400 - 20 * (p.x - 300) / 20.0, 1e-3);

  curve.from = -1;
  curve.to = -0.92;  // one row
  EXPECT_TRUE(SampleRows(frame, curve).empty());
  curve.to = -1.5;  // reversed
  EXPECT_TRUE(SampleRows(frame, curve).empty());
}

}  // namespace
}  // namespace writertest
