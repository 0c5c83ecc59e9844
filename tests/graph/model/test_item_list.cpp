/*
 * Checks that a graph item, held as a pointer to its kind's object and a number, gets a caption
 * that names it unambiguously. One test captions hand-built items; the other fills a model through
 * StoreItem and compares the captions of the whole list.
 */
#include <gtest/gtest.h>

#include <set>

#include "graph/model/model.h"

namespace qgraph {
namespace {

TEST(ItemList, CaptionsAreTheKindsCaptionAndTheWholeNumber) {
  struct Case {
    GraphItem item;
    std::string caption;
  };
  const Case cases[] = {
      {kAxesItem, "平面直角坐标系(ZBX)"},
      {kGridItem, "坐标网格(ZBWG)"},
      {{&KindTraits<PointRecord>::Kind, 0}, "点(POINT)  0"},
      {{&KindTraits<TrigRecord>::Kind, 12}, "三角函数(SJ)  12"},
      {{&KindTraits<LogRecord>::Kind, 0}, "对数函数(LogX)  0"},
      {{&KindTraits<CircleRecord>::Kind, 5}, "圆(Yuan)  5"},
      // Three digits and more are written whole: item 100 is not item 0.
      {{&KindTraits<CircleRecord>::Kind, 100}, "圆(Yuan)  100"},
      {{&KindTraits<ParabolaRecord>::Kind, 1234}, "抛物线(PWX)  1234"},
      {{&KindTraits<AnyFuncRecord>::Kind, 32767}, "任意函数(ANY)  32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(Caption(c.item), c.caption);
  }
}

TEST(ItemList, TheStoreListsTypedItemsWhoseCaptionsNameThemApart) {
  GraphModel m;
  m.GraphList.push_back(kAxesItem);
  // Going past 100 matters: captions cut to two digits would start to repeat there.
  for (int i = 0; i < 105; ++i) StoreItem(m, CircleRecord{});
  StoreItem(m, EllipseRecord{});
  ASSERT_EQ(m.GraphList.size(), 107u);
  std::set<std::string> seen;
  for (int i = 0; i < 105; ++i) {
    // The axes stand at index 0, so circle i is at index i + 1.
    const GraphItem& item = m.GraphList[static_cast<size_t>(i) + 1];
    ASSERT_EQ(item.kind, &KindTraits<CircleRecord>::Kind);
    ASSERT_EQ(item.n, i);
    seen.insert(Caption(item));
  }
  // Numbers run per kind, so the first ellipse is 0 even after 105 circles.
  EXPECT_EQ(m.GraphList.back(), (GraphItem{&KindTraits<EllipseRecord>::Kind, 0}));
  seen.insert(Caption(m.GraphList.back()));
  seen.insert(Caption(m.GraphList.front()));
  // No two items share a line: the user can tell each one apart.
  EXPECT_EQ(seen.size(), m.GraphList.size());
  // Index 101 is the axes' line plus circles 0 to 99 before it, hence circle 100.
  EXPECT_EQ(Captions(m.GraphList)[101], "圆(Yuan)  100");
}

}  // namespace
}  // namespace qgraph
