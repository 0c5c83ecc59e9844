// The pie chart as values: the pieces of the data text, the sectors' angles,
// samples and point lists for the worked data, the fills, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "charts/pie.h"

namespace {

using qcharts::ComputePie;
using qcharts::PieFill;
using qcharts::Pt;

qcharts::PieRandom Sequence(std::vector<double> values) {
  auto at = std::make_shared<size_t>(0);
  auto list = std::make_shared<std::vector<double>>(std::move(values));
  return {[] {}, [at, list] { return (*list)[(*at)++ % list->size()]; }};
}

TEST(PieValues, DataPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"10：35：25：30\r\n", {"10", "35", "25", "30"}},
      {"10,35，25：30", {"10", "35", "25", "30"}},
      {"3\n5", {"3", "5"}},  // a line break separates, never joins
      {"10:35:", {"10", "35"}},
      {" 4 ::6", {" 4 ", "6"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(qcharts::SplitChartData(c.text), c.pieces) << c.text;
}

TEST(PieValues, DefaultDataSectors) {
  const qcharts::PieResult r = ComputePie("10：35：25：30\n", "2", PieFill::None, Sequence({0.5}));
  ASSERT_FALSE(r.refused);
  ASSERT_EQ(r.sectors.size(), 4u);
  const double ends[] = {0.6283, 2.8274, 4.3982, 6.2832};
  const int samples[] = {7, 22, 16, 19};
  const size_t points[] = {37, 97, 73, 85};
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(r.sectors[j].to, ends[j], 1e-4) << j;
    EXPECT_EQ(r.sectors[j].samples, samples[j]) << j;
    EXPECT_EQ(r.marks[j].points.size(), points[j]) << j;
    EXPECT_EQ(r.marks[j].kind, qcharts::Mark::Kind::Curve);
    // Centre first and last.
    EXPECT_EQ(r.marks[j].points.front(), qcharts::SinglePt(180, 180));
    EXPECT_EQ(r.marks[j].points.back(), qcharts::SinglePt(180, 180));
    EXPECT_FALSE(r.marks[j].fillColor);
  }
  EXPECT_EQ(r.marks[3].role, "扇形30");  // the line break separates, it is not in the name
  // The first sample at angle 0 on the right of the centre, 2 cm out.
  EXPECT_EQ(r.marks[0].points[4], qcharts::SinglePt(180 + 56.8, 180));
  // The first sector: 7 samples (28 + 1 points + 8); its end point E twice
  // before the centre, and 4m + 4 = 32 is E as well.
  const Pt E = qcharts::SinglePt(180 + 56.8 * std::cos(static_cast<double>(static_cast<float>(0.1 * 6.28318530717958))),
                                 180 + 56.8 * std::sin(static_cast<double>(static_cast<float>(0.1 * 6.28318530717958))));
  const auto& p = r.marks[0].points;
  for (size_t i : {29u, 30u, 31u, 32u}) EXPECT_NEAR(p[i].x, E.x, 1e-4) << i;
}

TEST(PieValues, Fills) {
  // Random colours: each sector its own reseed and three draws.
  const qcharts::PieResult colours =
      ComputePie("1:1:1:1", "2", PieFill::RandomColor, qcharts::PieRandom::Runtime());
  std::set<qcharts::Rgb> distinct;
  for (const auto& m : colours.marks) distinct.insert(*m.fillColor);
  EXPECT_EQ(distinct.size(), 4u);
  // Random patterns from 14 to 47; a neighbour's pattern is drawn again.
  const qcharts::PieResult patterns = ComputePie("1:1:1", "2", PieFill::RandomPattern, Sequence({0, 0, 0.999, 0.5}));
  ASSERT_EQ(patterns.marks.size(), 3u);
  EXPECT_EQ(patterns.marks[0].fillPattern, 14);
  EXPECT_EQ(patterns.marks[1].fillPattern, 47);
  EXPECT_EQ(patterns.marks[2].fillPattern, 31);
  EXPECT_EQ(patterns.marks[0].fillColor, qcharts::RGB(0, 0, 0));
}

TEST(PieValues, ZeroAndSingleValues) {
  // A value of 0 is a lone radius: no sample, ten points.
  const qcharts::PieResult zero = ComputePie("0:5", "2", PieFill::None, Sequence({0.5}));
  ASSERT_EQ(zero.marks.size(), 2u);
  EXPECT_EQ(zero.sectors[0].samples, 1);  // t = 0 <= 0
  // One value: one whole circle.
  const qcharts::PieResult one = ComputePie("7", "1", PieFill::None, Sequence({0.5}));
  ASSERT_EQ(one.marks.size(), 1u);
  EXPECT_EQ(one.sectors[0].samples, 63);
}

TEST(PieValues, Refusals) {
  for (const char* data : {"", "::", "10:abc:5", "10:-5:5", "0:0", "10:5x", "1e39"}) {
    EXPECT_TRUE(ComputePie(data, "2", PieFill::None, Sequence({0.5})).refused) << data;
  }
  for (const char* radius : {"0", "-2", "abc"}) {
    EXPECT_TRUE(ComputePie("1:2", radius, PieFill::None, Sequence({0.5})).refused) << radius;
  }
  EXPECT_FALSE(ComputePie(" 1.5 : 2e1 ", "2", PieFill::None, Sequence({0.5})).refused);
}

}  // namespace
