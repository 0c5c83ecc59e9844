#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <set>

#include "core_fixture.h"
#include "platform/runtime/runtime.h"

namespace {

using coretest::CoreTest;

class ShapeNamesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    // 2009-5-20 14:03:07
    std::tm tm{};
    tm.tm_year = 109;
    tm.tm_mon = 4;
    tm.tm_mday = 20;
    tm.tm_hour = 14;
    tm.tm_min = 3;
    tm.tm_sec = 7;
    const auto t = std::chrono::system_clock::from_time_t(timegm(&tm));
    qrt::SetClock([t] { return t; });
  }
  void TearDown() override {
    qrt::SetClock({});
    CoreTest::TearDown();
  }
};

TEST_F(ShapeNamesTest, NameHasPrefixColonNumberDateDigitsAndSuffix) {
  qcore::ShapeNames().count = 1;
  const std::string name = qcore::MakeShapeName("中心点");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(name, m, std::regex("中心点：([0-9]+)09520140307_quorblex"))) << name;
  const int n = std::stoi(m[1]);
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 999);
  EXPECT_EQ(qcore::ShapeNameAt(1), name);
}

TEST_F(ShapeNamesTest, LongPrefixIsCutTo32Characters) {
  const std::string prefix = "这是一个非常长的前缀这是一个非常长的前缀这是一个非常长的前缀这是一个非常长的前缀";  // 40
  ASSERT_EQ(qcore::CharCount(prefix), 40u);
  qcore::ShapeNames().count = 1;
  EXPECT_EQ(qcore::MakeShapeName(prefix), qcore::CutChars(prefix, 32));
}

TEST_F(ShapeNamesTest, NamesNeverRepeatWithinOneClockTick) {
  // More names than there are numbers, with a frozen clock: the number and
  // then the counter tail must keep every name apart, inside 32 characters.
  for (const std::string prefix : {"圆", "一个足足有三十二个字符长的前缀一个足足有三十二个字符长的前缀文字"}) {
    SCOPED_TRACE(prefix);
    std::set<std::string> seen;
    for (int i = 0; i < 1100; ++i) {
      qcore::ShapeNames().count += 1;
      const std::string name = qcore::MakeShapeName(prefix);
      EXPECT_LE(qcore::CharCount(name), 32u);
      EXPECT_TRUE(seen.insert(name).second) << "repeated: " << name;
    }
    qcore::ResetShapeNameList();
  }
}

TEST_F(ShapeNamesTest, NameDiffersFromShapesAlreadyInTheDocument) {
  qword::Application& app = Attached();
  // A 32-character name is its own cut: renaming a shape from its own name
  // must still give a new name.
  const std::string own = "一个足足有三十二个字符长的前缀一个足足有三十二个字符长的前缀文字";
  qword::ShapeItem shape = app.ActiveDocument().Shapes().AddShape(qword::msoShapeRectangle, 10, 10, 10, 10);
  shape.SetName(own);
  ASSERT_EQ(shape.Name(), own);
  qcore::ShapeNames().count = 1;
  const std::string name = qcore::MakeShapeName(shape.Name());
  EXPECT_NE(name, own);
  EXPECT_EQ(qcore::CharCount(name), 32u);
}

TEST_F(ShapeNamesTest, NameDiffersFromGroupAndCanvasItems) {
  qword::Application& app = Attached();
  qword::Shapes shapes = app.ActiveDocument().Shapes();
  const std::string own = "一个足足有三十二个字符长的前缀一个足足有三十二个字符长的前缀文字";
  // A name held only by a shape inside a group, then only inside a canvas.
  qword::ShapeItem grouped = shapes.AddShape(qword::msoShapeRectangle, 10, 10, 10, 10);
  shapes.AddShape(qword::msoShapeOval, 40, 10, 10, 10);
  shapes.Range(std::vector<int>{1, 2}).Group();
  qword::ShapeItem canvasItem =
      shapes.AddCanvas(0, 100, 100, 100).CanvasItems().AddShape(qword::msoShapeOval, 5, 5, 10, 10);
  for (qword::ShapeItem* inner : {&grouped, &canvasItem}) {
    inner->SetName(own);
    ASSERT_EQ(inner->Name(), own);
    qcore::ShapeNames().count = 1;
    EXPECT_NE(qcore::MakeShapeName(own), own) << inner->Id();
    inner->SetName("x");
  }
}

TEST_F(ShapeNamesTest, CountDecidesWhereTheNameIsStored) {
  qcore::ResetShapeNameList();
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  ASSERT_EQ(qcore::ShapeNames().list.size(), 1u);
  EXPECT_EQ(qcore::ShapeNameAt(1), "");
  // Count 0: the name is made but not stored.
  const std::string unstored = qcore::MakeShapeName("点");
  EXPECT_FALSE(unstored.empty());
  EXPECT_EQ(qcore::ShapeNameAt(1), "");
  // Two calls without raising the count: the second replaces the first.
  qcore::ShapeNames().count = 1;
  qcore::MakeShapeName("a");
  const std::string second = qcore::MakeShapeName("b");
  EXPECT_EQ(qcore::ShapeNames().list.size(), 1u);
  EXPECT_EQ(qcore::ShapeNameAt(1), second);
  qcore::ShapeNames().count = 3;
  const std::string third = qcore::MakeShapeName("c");
  EXPECT_EQ(qcore::ShapeNames().list.size(), 3u);
  EXPECT_EQ(qcore::ShapeNameAt(1), second);
  EXPECT_EQ(qcore::ShapeNameAt(2), "");
  EXPECT_EQ(qcore::ShapeNameAt(3), third);
}

TEST(InsertionPoint, ClampsIntoThePage) {
  struct Case {
    double x;
    float y;
    double wantX;
    float wantY;
  };
  const float w = 595.3f, h = 841.9f;
  const Case cases[] = {
      {5, 5, 20, 20},
      {100, 300, 100, 300},
      {600, 900, static_cast<double>(w - 10), h - 10},
      {static_cast<double>(w), h, static_cast<double>(w), h},  // exactly on the edge stays
      {20, 20, 20, 20},
  };
  for (const Case& c : cases) {
    qcore::InsertionPoint p{c.x, c.y};
    qcore::ClampToPage(p, w, h);
    EXPECT_EQ(p.x, c.wantX) << c.x;
    EXPECT_EQ(p.y, c.wantY) << c.y;
  }
}

TEST_F(ShapeNamesTest, InsertionPointComesFromTheSelection) {
  qword::Application& app = Attached();
  app.ActiveDocument().PageSetup().leftMargin = 5;
  app.ActiveDocument().PageSetup().topMargin = 200;
  qcore::GetInsertionPointPosition();
  EXPECT_EQ(qcore::InsertPos().x, 20.0);
  EXPECT_NEAR(qcore::InsertPos().y, 200.0f, 1.0f);
}

}  // namespace
