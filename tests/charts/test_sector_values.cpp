// The sector tool's figures as values: the step search, the point lists of
// the four figures, the turn, and the entries that are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/sector.h"

namespace {

using qcharts::ComputeSector;
using qcharts::Pt;

TEST(SectorValues, StepSearchByAngle) {
  struct Case {
    double degrees;
    double step;
    int k;
    size_t points;
    double rotation;
  } cases[] = {
      {120, 0.05, 41, 124, 210}, {90, 0.05, 31, 94, 225},    {180, 0.05, 62, 187, 180},
      {292, 0.05, 101, 304, 124}, {293, 0.1, 51, 154, 123.5}, {360, 0.1, 62, 187, 90},
      {720, 0.2, 62, 187, -90},
  };
  for (const Case& c : cases) {
    const qcharts::SectorResult r = ComputeSector(std::to_string(c.degrees), "2", qcharts::kSector);
    ASSERT_TRUE(r.figure) << c.degrees;
    EXPECT_NEAR(r.figure->step, c.step, 1e-12) << c.degrees;
    EXPECT_EQ(r.figure->steps, c.k) << c.degrees;
    EXPECT_EQ(r.figure->points.size(), c.points) << c.degrees;
    EXPECT_DOUBLE_EQ(*r.figure->rotation, c.rotation) << c.degrees;
  }
}

TEST(SectorValues, DefaultSectorPointList) {
  const qcharts::SectorResult r = ComputeSector(" 120 ", "2", qcharts::kSector);
  ASSERT_TRUE(r.figure);
  const auto& p = r.figure->points;
  const double radius = 2 * 28.4;  // 56.8 points
  // Each sampled vertex three times: the chords are straight.
  EXPECT_EQ(p[0], (qcharts::SinglePt(radius, 0)));
  EXPECT_EQ(p[1], p[0]);
  EXPECT_EQ(p[2], p[0]);
  // V(0.05): cos 0.999, sin 0.05 after rounding to three places.
  EXPECT_EQ(p[3], (qcharts::SinglePt(2 * 28.4 * 0.999, 2 * 28.4 * 0.05)));
  // The arc ends exactly at 120°: cos -0.5, sin 0.866.
  const Pt end = qcharts::SinglePt(2 * 28.4 * -0.5, 2 * 28.4 * 0.866);
  EXPECT_EQ(p[120], end);
  EXPECT_EQ(p[121], end);
  EXPECT_EQ(p[122], end);
  EXPECT_EQ(p[123], (Pt{0, 0}));  // back to the centre
  EXPECT_TRUE(r.figure->closed);
  EXPECT_EQ(r.figure->role, "完整的扇形");
}

TEST(SectorValues, TheLastPointByFigure) {
  struct Case {
    int kind;
    const char* role;
    bool closed;
    Pt last;
  } cases[] = {
      {qcharts::kSector, "完整的扇形", true, {0, 0}},
      // The arc's end again, unrounded.
      {qcharts::kArc, "弧线", false,
       qcharts::SinglePt(56.8 * std::cos(3.14159265358979 / 2), 56.8 * std::sin(3.14159265358979 / 2))},
      {qcharts::kSegment, "弓形", true, qcharts::SinglePt(56.8, 0)},
  };
  for (const Case& c : cases) {
    const qcharts::SectorResult r = ComputeSector("90", "2", c.kind);
    ASSERT_TRUE(r.figure);
    EXPECT_EQ(r.figure->role, c.role);
    EXPECT_EQ(r.figure->closed, c.closed);
    EXPECT_EQ(r.figure->points.back(), c.last) << c.role;
    EXPECT_EQ(r.figure->points.size(), 94u);
  }
}

TEST(SectorValues, LeafOfNinetySevenPoints) {
  // Whatever the boxes hold, a radius of 0 included.
  for (const char* radius : {"2", "0", "abc"}) {
    const qcharts::SectorResult r = ComputeSector("7", radius, qcharts::kLeaf);
    ASSERT_TRUE(r.figure) << radius;
    const auto& p = r.figure->points;
    ASSERT_EQ(p.size(), 97u);
    EXPECT_EQ(r.figure->role, "叶形");
    EXPECT_FALSE(r.figure->closed);
    EXPECT_FALSE(r.figure->rotation);
    EXPECT_EQ(p.front(), (Pt{30, 0}));
    EXPECT_EQ(p[47], (Pt{0, 30}));  // the first tip
    EXPECT_EQ(p[45], (qcharts::SinglePt(30 * 0.199, 30 * 0.98)));  // L(π/2 − 0.2)
    EXPECT_EQ(p[96], (Pt{30, 0}));  // back to the first tip
    EXPECT_EQ(p[95], p[96]);
  }
}

TEST(SectorValues, Refusals) {
  struct Case {
    const char* angle;
    const char* radius;
    const char* message;
  } cases[] = {
      {"120", "0", qcharts::kMsgRadius},   {"120", "-1", qcharts::kMsgRadius}, {"120", "cm2", qcharts::kMsgRadius},
      {"2.8", "2", ""},                    {"0", "2", ""},                     {"-30", "2", ""},
      {"abc", "2", ""},                    {"1e300", "2", ""},
  };
  for (const Case& c : cases) {
    const qcharts::SectorResult r = ComputeSector(c.angle, c.radius, qcharts::kSector);
    EXPECT_FALSE(r.figure) << c.angle << " " << c.radius;
    EXPECT_EQ(r.message, c.message) << c.angle << " " << c.radius;
  }
  // A radius read up to its first letter.
  EXPECT_TRUE(ComputeSector("120", "2cm", qcharts::kSector).figure);
}

TEST(SectorValues, ASingleStepIsDrawnWithTwoSamples) {
  for (int kind : {qcharts::kSector, qcharts::kArc, qcharts::kSegment}) {
    const qcharts::SectorResult r = ComputeSector("4", "2", kind);
    ASSERT_TRUE(r.figure);
    const auto& p = r.figure->points;
    ASSERT_EQ(p.size(), 7u);
    const double A = 4 * 3.14159265358979 / 180;
    EXPECT_EQ(p[0], qcharts::SinglePt(56.8, 0));
    EXPECT_EQ(p[3], qcharts::SinglePt(56.8 * qcharts::Round3(std::cos(A)), 56.8 * qcharts::Round3(std::sin(A))));
    // The arc has length: its start and end differ.
    EXPECT_NE(p[0], p[3]);
  }
}

}  // namespace
