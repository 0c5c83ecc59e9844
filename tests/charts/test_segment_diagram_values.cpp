// The segment diagram as values: the unit, the ticks and the order and names
// of the lines for the dialog's defaults, counts, ratios (also full-width and
// fractional ones), and the entries that draw nothing.
#include <gtest/gtest.h>

#include <vector>

#include "charts/segment_diagram.h"

namespace {

using qcharts::ComputeSegmentDiagram;
using qcharts::Mark;
using qcharts::SegmentDiagram;
using qcharts::SegmentDiagramEntries;

SegmentDiagramEntries Parts(const char* count, const char* length = "8", const char* height = "2") {
  SegmentDiagramEntries e;
  e.equalParts = true;
  e.count = count;
  e.length = length;
  e.height = height;
  return e;
}
SegmentDiagramEntries Ratio(const char* ratio, const char* length = "8") {
  SegmentDiagramEntries e;
  e.equalParts = false;
  e.ratio = ratio;
  e.length = length;
  return e;
}

TEST(SegmentDiagramValues, UnitAndTicks) {
  struct Case {
    const char* what;
    SegmentDiagramEntries entries;
    double divisor;
    double unit;
    std::vector<double> ticks;
  } cases[] = {
      {"defaults, 3 parts", Parts("3"), 3, 75.7333, {180, 255.7333, 331.4667, 407.2}},
      {"defaults, 2:1:1", Ratio("2:1:1"), 4, 56.8, {180, 293.6, 350.4, 407.2}},
      {"one part", Parts("1"), 1, 227.2, {180, 407.2}},
      {"2.5 parts read as 2", Parts("2.5"), 2, 113.6, {180, 293.6, 407.2}},
      {"3.5 parts read as 4", Parts("3.5"), 4, 56.8, {180, 236.8, 293.6, 350.4, 407.2}},
      {"blanks around the count", Parts(" 2 "), 2, 113.6, {180, 293.6, 407.2}},
      {"full-width ratio", Ratio("２：１：１"), 4, 56.8, {180, 293.6, 350.4, 407.2}},
      // Fractional terms share the whole length (a whole-number total would leave a quarter empty).
      {"fractional terms", Ratio("1.5:1.5"), 3, 75.7333, {180, 293.6, 407.2}},
      {"fractional terms, 3 parts", Ratio("0.5:1:0.5", "4"), 2, 56.8, {180, 208.4, 265.2, 293.6}},
      // A trailing ":" adds a part of length 0.
      {"trailing colon", Ratio("5:"), 5, 45.44, {180, 407.2, 407.2}},
  };
  for (const Case& c : cases) {
    const SegmentDiagram d = ComputeSegmentDiagram(c.entries);
    ASSERT_EQ(d.outcome, SegmentDiagram::Outcome::Drawn) << c.what;
    EXPECT_EQ(d.tickHeight, 6) << c.what;
    EXPECT_NEAR(d.divisor, c.divisor, 1e-6) << c.what;
    EXPECT_NEAR(d.unit, c.unit, 1e-4) << c.what;
    ASSERT_EQ(d.ticks.size(), c.ticks.size()) << c.what;
    for (size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(d.ticks[i], c.ticks[i], 1e-3) << c.what << " tick " << i;
    // One tick per point, one line per part.
    EXPECT_EQ(d.marks.size(), 2 * c.ticks.size() - 1) << c.what;
  }
}

TEST(SegmentDiagramValues, LinesInDrawingOrder) {
  // Equal parts: tick, part, tick, part, ..., closing tick.
  const SegmentDiagram parts = ComputeSegmentDiagram(Parts("3"));
  const char* partRoles[] = {"线段竖线1", "线段横线1", "线段竖线2", "线段横线2", "线段竖线3", "线段横线3", "线段竖线4"};
  ASSERT_EQ(parts.marks.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(parts.marks[i].role, partRoles[i]);
  // Ratio: the start tick, then each part's end tick before the part.
  const SegmentDiagram ratio = ComputeSegmentDiagram(Ratio("2:1:1"));
  const char* ratioRoles[] = {"线段竖线1", "线段竖线2", "线段横线1", "线段竖线3", "线段横线2", "线段竖线4", "线段横线3"};
  ASSERT_EQ(ratio.marks.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(ratio.marks[i].role, ratioRoles[i]);

  // Ticks stand above the segment, from y = 174 down to it; parts run along y = 180.
  for (const SegmentDiagram* d : {&parts, &ratio}) {
    for (const Mark& m : d->marks) {
      ASSERT_EQ(m.kind, Mark::Kind::Line);
      ASSERT_EQ(m.points.size(), 2u);
      EXPECT_FALSE(m.lineColor.has_value());
      EXPECT_EQ(m.points[1].y, 180);
      if (m.role.rfind("线段竖线", 0) == 0) {
        EXPECT_EQ(m.points[0].y, 174);
        EXPECT_EQ(m.points[0].x, m.points[1].x);
      } else {
        EXPECT_EQ(m.points[0].y, 180);
      }
    }
  }
  // The second ratio part runs from the second tick to the third.
  EXPECT_NEAR(ratio.marks[4].points[0].x, 350.4 - 56.8, 1e-3);
  EXPECT_NEAR(ratio.marks[4].points[1].x, 350.4, 1e-3);

  // The height in millimetres: 3 mm is 8.52 points, 9; 1.5 mm 4.26, 4.
  EXPECT_EQ(ComputeSegmentDiagram(Parts("3", "8", "3")).tickHeight, 9);
  const SegmentDiagram low = ComputeSegmentDiagram(Parts("3", "8", "1.5"));
  EXPECT_EQ(low.tickHeight, 4);
  EXPECT_EQ(low.marks[0].points[0].y, 176);
}

TEST(SegmentDiagramValues, EntriesThatDrawNothing) {
  struct Case {
    const char* what;
    SegmentDiagramEntries entries;
    SegmentDiagram::Outcome outcome;
  } cases[] = {
      {"count 0", Parts("0"), SegmentDiagram::Outcome::Refused},
      {"negative count", Parts("-2"), SegmentDiagram::Outcome::Refused},
      {"count 0.5 read as 0", Parts("0.5"), SegmentDiagram::Outcome::Refused},
      {"empty count", Parts(""), SegmentDiagram::Outcome::Refused},
      {"count not a number", Parts("abc"), SegmentDiagram::Outcome::Refused},
      {"count beyond 16 bits", Parts("40000"), SegmentDiagram::Outcome::Refused},
      {"ratio total 0", Ratio("0:0"), SegmentDiagram::Outcome::Refused},
      {"ratio of empty terms", Ratio(":"), SegmentDiagram::Outcome::Refused},
      {"ratio total negative", Ratio("1:-3"), SegmentDiagram::Outcome::Refused},
      {"height beyond 16 bits", Parts("3", "8", "20000"), SegmentDiagram::Outcome::Refused},
      {"length beyond 16 bits", Parts("3", "2000"), SegmentDiagram::Outcome::Refused},
      // A ratio without ":" is no ratio: nothing happens, nothing is said.
      {"one term", Ratio("5"), SegmentDiagram::Outcome::Ignored},
      {"empty ratio", Ratio(""), SegmentDiagram::Outcome::Ignored},
  };
  for (const Case& c : cases) {
    const SegmentDiagram d = ComputeSegmentDiagram(c.entries);
    EXPECT_EQ(d.outcome, c.outcome) << c.what;
    EXPECT_TRUE(d.marks.empty()) << c.what;
  }
  // The other mode's box is not read.
  SegmentDiagramEntries e = Ratio("2:1");
  e.count = "0";
  EXPECT_EQ(ComputeSegmentDiagram(e).outcome, SegmentDiagram::Outcome::Drawn);
  e = Parts("2");
  e.ratio = "0:0";
  EXPECT_EQ(ComputeSegmentDiagram(e).outcome, SegmentDiagram::Outcome::Drawn);
}

}  // namespace
