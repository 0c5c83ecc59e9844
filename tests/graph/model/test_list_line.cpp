/*
 * Checks how ReadListLine splits a list line into the code in brackets, its lower-case kind and
 * the number after it. Lines are written by hand or produced by StoreItem, and malformed ones must
 * yield a kind that IsKnownKind rejects, so the kind tells whether a line names an item.
 */
#include <gtest/gtest.h>

#include "graph/model/list_line.h"
#include "graph/model/model.h"

namespace qgraph {
namespace {

TEST(ReadListLine, CodeKindAndTheWholeNumberAfterTheCaption) {
  struct Case {
    std::string line;
    std::string code, kind;
    int n;
  };
  // The code keeps its letter case while the kind is lowered. The two lines without a number read
  // as 0, and blanks around a line are ignored.
  const Case cases[] = {
      {kCaptionCoordSystem, "ZBX", "zbx", 0},
      {kCaptionGrid, "ZBWG", "zbwg", 0},
      {"点(POINT)  0", "POINT", "point", 0},
      {"三角函数(SJ)  12", "SJ", "sj", 12},
      {"对数函数(LogX)  0", "LogX", "logx", 0},
      {"圆(Yuan)  5", "Yuan", "yuan", 5},
      // Three digits: the last two characters alone would give item 0 or 1.
      {"圆(Yuan)  100", "Yuan", "yuan", 100},
      {"抛物线(PWX)  1234", "PWX", "pwx", 1234},
      {"  双曲线(SQX)  7  ", "SQX", "sqx", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ListLine l = ReadListLine(c.line);
    EXPECT_EQ(l.code, c.code);
    EXPECT_EQ(l.kind, c.kind);
    EXPECT_EQ(l.n, c.n);
  }
}

TEST(ReadListLine, TheLinesTheStoreWritesReadBackToTheirNumbers) {
  GraphModel m;
  // 105 circles cover one-, two- and three-digit numbers in the round trip.
  for (int i = 0; i < 105; ++i) StoreItem(m, CircleRecord{});
  for (int i = 0; i < 105; ++i) {
    const ListLine l = ReadListLine(m.GraphList[static_cast<size_t>(i)]);
    ASSERT_EQ(l.kind, "yuan");
    ASSERT_EQ(l.n, i) << m.GraphList[static_cast<size_t>(i)];
  }
}

TEST(ReadListLine, LinesThatNameNoRecordSelectNoKind) {
  // No brackets, a negative number, a number beyond 16 bits: no reader may
  // take them for an item.
  for (const char* line : {"", "圆 5", "圆(Yuan) -1", "圆(Yuan)  40000", "圆(Yuan)  1E+300", "圆)Yuan(  1"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(IsKnownKind(ReadListLine(line).kind));
  }
  EXPECT_TRUE(IsKnownKind(ReadListLine("任意函数(ANY)  3").kind));
  // This line is well formed, like the one above; it is rejected because its code belongs to no
  // known kind.
  EXPECT_FALSE(IsKnownKind(ReadListLine("未知(ABC)  3").kind));
}

}  // namespace
}  // namespace qgraph
