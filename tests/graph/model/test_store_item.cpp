#include <gtest/gtest.h>

#include "graph/model/model.h"

namespace qgraph {
namespace {

CircleRecord Circle(double r) {
  CircleRecord c;
  c.R = r;
  return c;
}

TEST(StoreItem, AddsUnderTheNextNumberAndNumbersAreNeverReused) {
  GraphModel m;
  m.GraphList.push_back(kAxesItem);
  EXPECT_EQ(StoreItem(m, Circle(1)), 0);
  EXPECT_EQ(StoreItem(m, Circle(4)), 1);
  EXPECT_EQ(StoreItem(m, Circle(9)), 2);
  m.GraphList.erase(m.GraphList.begin() + 2);  // the second circle's line
  EXPECT_EQ(StoreItem(m, Circle(16)), 3);
  EXPECT_EQ(m.CircleCount, 4);
  ASSERT_EQ(m.CircleRecords.size(), 4u);
  EXPECT_EQ(m.CircleRecords[1].R, 4);
  const std::vector<std::string> lines{kCaptionCoordSystem, "圆(Yuan)  0", "圆(Yuan)  2", "圆(Yuan)  3"};
  EXPECT_EQ(Captions(m.GraphList), lines);
}

TEST(StoreItem, ModifyRewritesOnlyAnItemOfTheSameKind) {
  GraphModel m;
  StoreItem(m, EllipseRecord{});
  StoreItem(m, EllipseRecord{});
  StoreItem(m, EllipseRecord{});
  StoreItem(m, Circle(1));
  m.ModifyMode = kYes;
  m.ModifyIndex = 2;
  m.ModifyKind = &KindTraits<CircleRecord>::Kind;  // re-opened from a circle line
  // An ellipse stored now adds: the re-opened item is no ellipse.
  EllipseRecord e;
  e.A2 = 7;
  EXPECT_EQ(StoreItem(m, e), 3);
  EXPECT_EQ(m.EllipseCount, 4);
  EXPECT_EQ(m.EllipseRecords[2].A2, 0);
  // A circle stored now... the circle count is 1, so index 2 names no circle: it adds too.
  EXPECT_EQ(StoreItem(m, Circle(5)), 1);
  // Re-opened ellipse 2: the ellipse tab rewrites it and adds no line.
  m.ModifyKind = &KindTraits<EllipseRecord>::Kind;
  const size_t lines = m.GraphList.size();
  EXPECT_EQ(StartRecord<EllipseRecord>(m).A2, 0);
  EXPECT_EQ(StoreItem(m, e), 2);
  EXPECT_EQ(m.EllipseRecords[2].A2, 7);
  EXPECT_EQ(m.EllipseCount, 4);
  EXPECT_EQ(m.GraphList.size(), lines);
  EXPECT_EQ(StartRecord<EllipseRecord>(m).A2, 7);
}

TEST(StoreItem, ListLinesCarryTheWholeNumber) {
  GraphModel m;
  for (int i = 0; i < 101; ++i) StoreItem(m, PointRecord{});
  EXPECT_EQ(Caption(m.GraphList.back()), "点(POINT)  100");
  StoreItem(m, LogRecord{});
  EXPECT_EQ(Caption(m.GraphList.back()), "对数函数(LogX)  0");
}

}  // namespace
}  // namespace qgraph
