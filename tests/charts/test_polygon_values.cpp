// Regular polygons and isosceles trapezoids as values: the outline's nodes
// for the worked figures, the turn that lays the first side at the bottom,
// the number of sides read half to even, and the entries that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charts/polygon.h"

namespace {

using qcharts::ComputeRegularPolygon;
using qcharts::ComputeTrapezoid;
using qcharts::PolygonFigure;
using qcharts::Pt;

void ExpectPoints(const std::vector<Pt>& got, const std::vector<Pt>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << " node " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << " node " << i;
  }
}

TEST(PolygonValues, RegularPolygonVertices) {
  struct Case {
    const char* sides;
    const char* side;
    double rotation;
    std::vector<Pt> points;  // the start node, then nodes 1 to n
  } cases[] = {
      // The defaults: a pentagon of side 45 points, circumradius 38.2793.
      {"5",
       "3",
       54,
       {{38.2793, 0}, {11.8290, 36.4058}, {-30.9686, 22.5}, {-30.9686, -22.5}, {11.8290, -36.4058}, {38.2793, 0}}},
      // A diamond of side 30, turned by 45 degrees into a square.
      {"4", "2", 45, {{21.2132, 0}, {0, 21.2132}, {-21.2132, 0}, {0, -21.2132}, {21.2132, 0}}},
      {"3", "2", 30, {{17.3205, 0}, {-8.6603, 15}, {-8.6603, -15}, {17.3205, 0}}},
      // 5.5 sides are 6, blanks around the entries are dropped.
      {" 5.5 ", " 1 ", 60, {{15, 0}, {7.5, 12.9904}, {-7.5, 12.9904}, {-15, 0}, {-7.5, -12.9904}, {7.5, -12.9904}, {15, 0}}},
      {"4.5", "2", 45, {{21.2132, 0}, {0, 21.2132}, {-21.2132, 0}, {0, -21.2132}, {21.2132, 0}}},
  };
  for (const Case& c : cases) {
    const std::optional<PolygonFigure> f = ComputeRegularPolygon(c.sides, c.side);
    ASSERT_TRUE(f) << c.sides;
    EXPECT_EQ(f->role, "正多边形");
    ASSERT_TRUE(f->rotation);
    EXPECT_DOUBLE_EQ(*f->rotation, c.rotation) << c.sides;
    ExpectPoints(f->points, c.points, c.sides);
    // Every side has the typed length in points.
    const double side = 15 * std::atof(c.side);
    for (size_t i = 1; i < f->points.size(); ++i) {
      const Pt& a = f->points[i - 1];
      const Pt& b = f->points[i];
      EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), side, 1e-3) << c.sides << " side " << i;
    }
  }
}

TEST(PolygonValues, TrapezoidOutline) {
  struct Case {
    const char* a;
    const char* b;
    const char* h;
    std::vector<Pt> points;
  } cases[] = {
      // The boxes' texts after switching from the defaults: the longer base on top.
      {"5", "3", "5", {{0, 0}, {45, 0}, {60, -75}, {-15, -75}, {0, 0}}},
      {"2", "4", "1", {{0, 0}, {60, 0}, {45, -15}, {15, -15}, {0, 0}}},
      // Equal bases: a rectangle.
      {"2", "2", "3", {{0, 0}, {30, 0}, {30, -45}, {0, -45}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const std::optional<PolygonFigure> f = ComputeTrapezoid(c.a, c.b, c.h);
    ASSERT_TRUE(f) << c.a << " " << c.b << " " << c.h;
    EXPECT_EQ(f->role, "等腰梯形");
    EXPECT_FALSE(f->rotation);
    ExpectPoints(f->points, c.points, c.a);
  }
}

TEST(PolygonValues, EntriesThatCannotMakeAFigure) {
  struct Case {
    const char* sides;
    const char* side;
  } polygons[] = {
      {"2", "3"},     {"2.5", "3"},  // 2.5 sides are 2
      {"0", "3"},     {"-5", "3"},  {"abc", "3"}, {"", "3"},
      {"40000", "3"},  // beyond 16 bits
      {"5", "0"},     {"5", "-3"},  {"5", ""},    {"5", "x"},
      {"5", "1e6"},  // far beyond any page
  };
  for (const Case& c : polygons) EXPECT_FALSE(ComputeRegularPolygon(c.sides, c.side)) << c.sides << " " << c.side;
  struct Trapezoid {
    const char* a;
    const char* b;
    const char* h;
  } trapezoids[] = {
      {"0", "3", "5"}, {"5", "0", "5"}, {"5", "3", "0"}, {"-1", "3", "5"},
      {"5", "-3", "5"}, {"5", "3", "-5"}, {"", "3", "5"}, {"5", "3", "1e6"},
  };
  for (const Trapezoid& t : trapezoids) EXPECT_FALSE(ComputeTrapezoid(t.a, t.b, t.h)) << t.a << " " << t.b << " " << t.h;
}

}  // namespace
