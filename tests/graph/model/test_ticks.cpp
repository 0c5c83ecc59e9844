// The tick lists and the label lists made from them.
#include "graph/model/ticks.h"

#include <gtest/gtest.h>

#include "platform/runtime/failure.h"

namespace {

using qgraph::GraphModel;
using qgraph::TickEntry;

std::vector<std::string> Labels(const std::vector<TickEntry>& list) {
  std::vector<std::string> out;
  for (const TickEntry& e : list) out.push_back(e.Label);
  return out;
}
std::vector<float> Values(const std::vector<TickEntry>& list) {
  std::vector<float> out;
  for (const TickEntry& e : list) out.push_back(e.Value);
  return out;
}

TEST(TickLists, ClearEmptiesAllSixLists) {
  GraphModel m;
  qgraph::AddTick(m.XTickList, 1, "1", "zbx");
  qgraph::AddTick(m.YTickList, 2, "2", "zbx");
  qgraph::BuildTickLabelLists(m);
  // The two ticks above carry plain number labels, for which the build makes no formula entries,
  // so these are pushed by hand; otherwise the formula lists would be empty even before the clear.
  m.XFormulaLabels.push_back({3, "pi", "sj_x0"});
  m.YFormulaLabels.push_back({3, "pi", "sj_y0"});
  qgraph::ClearTickLists(m);
  EXPECT_TRUE(m.XTickList.empty() && m.YTickList.empty());
  EXPECT_TRUE(m.XPlainLabels.empty() && m.YPlainLabels.empty());
  EXPECT_TRUE(m.XFormulaLabels.empty() && m.YFormulaLabels.empty());
}

TEST(TickLists, RemoveMarksExactOwnersOnlyAndKeepsPlaces) {
  GraphModel m;
  qgraph::AddTick(m.XTickList, 1, "1", "point_x1");
  qgraph::AddTick(m.XTickList, 2, "2", "point_x12");
  qgraph::AddTick(m.XTickList, 3, "3", "zbx");
  qgraph::AddTick(m.YTickList, 4, "4", "point_x1");
  // The owner is compared as a whole name, so "point_x12" keeps its value although it begins with
  // "point_x1". One call covers both axes, and a match sets the value to 0 instead of erasing the
  // entry, so the other entries keep their indices.
  qgraph::RemoveTicksOfOwner(m, "point_x1");
  EXPECT_EQ(Values(m.XTickList), (std::vector<float>{0, 2, 3}));
  EXPECT_EQ(Values(m.YTickList), (std::vector<float>{0}));
  EXPECT_EQ(m.XTickList[0].Label, "1");  // the entry stays with its label
  // No expectation follows this call: an owner without ticks just has to pass without throwing.
  qgraph::RemoveTicksOfOwner(m, "nobody");
  GraphModel empty;
  qgraph::RemoveTicksOfOwner(empty, "zbx");
  EXPECT_TRUE(empty.XTickList.empty());
}

TEST(TickLists, AddKeepsAThirtyTwoBitValueAndStopsAtSixteenBits) {
  GraphModel m;
  qgraph::AddTick(m.XTickList, 0.1, "a", "o");
  EXPECT_EQ(m.XTickList[0].Value, 0.1f);
  // The resize pads the list with default entries, so one more add reaches 32767, the largest
  // signed 16-bit number.
  m.XTickList.resize(32766);
  qgraph::AddTick(m.XTickList, 1, "b", "o");
  EXPECT_EQ(m.XTickList.size(), 32767u);
  try {
    qgraph::AddTick(m.XTickList, 1, "c", "o");
    FAIL() << "the 32768th tick was taken";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), qrt::kErrOverflow);
  }
  // The refused add must leave the list as it was.
  EXPECT_EQ(m.XTickList.size(), 32767u);
}

TEST(TickLabels, SortsRoundsDropsZeroAndDuplicates) {
  GraphModel m;
  // Axes ticks -2..2 (0 included), a point at 1.999 typed "1.999".
  for (int v : {-2, -1, 0, 1, 2}) qgraph::AddTick(m.XTickList, v, std::to_string(v), "zbx");
  // 1.999 rounds to 2 and lands on the axes tick there, so the two share the label "2" and the
  // typed "1.999" is dropped. The tick list keeps both, hence the two 2s at its end.
  qgraph::AddTick(m.XTickList, 1.999, "1.999", "point_x0");
  qgraph::BuildTickLabelLists(m);
  EXPECT_EQ(Labels(m.XPlainLabels), (std::vector<std::string>{"-2", "-1", "1", "2"}));
  EXPECT_TRUE(m.XFormulaLabels.empty());
  // The tick list itself is left sorted and rounded.
  EXPECT_EQ(Values(m.XTickList), (std::vector<float>{-2, -1, 0, 1, 2, 2}));
  EXPECT_TRUE(m.YPlainLabels.empty() && m.YFormulaLabels.empty());
}

TEST(TickLabels, AFormulaLabelWinsItsPositionWhicheverComesFirst) {
  struct Case {
    std::vector<TickEntry> ticks;
    std::vector<std::string> plain, formula;
  } cases[] = {
      {{{2, "2", "zbx"}, {2, "2", "point_x0"}}, {"2"}, {}},
      {{{2, "2", "zbx"}, {2, "4/2", "point_x0"}}, {}, {"4/2"}},
      {{{2, "4/2", "point_x0"}, {2, "2", "zbx"}}, {}, {"4/2"}},
      // Of two formulas at one place, the later one in the exchange sort's
      // order stays: moving 1 to the front puts pi last.
      {{{3.14f, "pi", "sj_x0"}, {3.14f, "@p", "sj_x1"}, {1, "1", "zbx"}}, {"1"}, {"pi"}},
      {{{3.14f, "pi", "sj_x0"}, {3.14f, "@p", "sj_x1"}, {4, "4", "zbx"}}, {"4"}, {"@p"}},
      // Removed entries never give a label.
      {{{0, "5", "point_x3"}, {0, "0", "zbx"}}, {}, {}},
  };
  for (const Case& c : cases) {
    GraphModel m;
    // The list is assigned whole, so equal values start in the order the case gives. For pi, @p, 1
    // the sort swaps first and last, giving 1, @p, pi, and pi wins; with 4 in third place nothing
    // moves and @p stays last.
    m.XTickList = c.ticks;
    qgraph::BuildTickLabelLists(m);
    EXPECT_EQ(Labels(m.XPlainLabels), c.plain);
    EXPECT_EQ(Labels(m.XFormulaLabels), c.formula);
  }
}

TEST(TickLabels, RoundsHalvesAwayFromZeroAtTheSevenDigitValue) {
  GraphModel m;
  qgraph::AddTick(m.YTickList, 1.005, "a", "o");   // 1.01, not 1.00 of the binary value
  qgraph::AddTick(m.YTickList, -2.345, "b", "o");  // -2.35
  qgraph::AddTick(m.YTickList, 0.004, "c", "o");   // rounds to 0: no label
  qgraph::BuildTickLabelLists(m);
  // The labels come out in order of value, so b precedes a although it was added later.
  EXPECT_EQ(Values(m.YPlainLabels), (std::vector<float>{-2.35f, 1.01f}));
  EXPECT_EQ(Labels(m.YPlainLabels), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(m.XPlainLabels.empty());
}

TEST(TickLabels, RebuildingStartsFromEmptyLabelLists) {
  GraphModel m;
  qgraph::AddTick(m.XTickList, 1, "1", "zbx");
  qgraph::BuildTickLabelLists(m);
  // This second build runs on ticks the first has already sorted and rounded; appending to the old
  // labels would give two entries.
  qgraph::BuildTickLabelLists(m);
  EXPECT_EQ(m.XPlainLabels.size(), 1u);
}

}  // namespace
