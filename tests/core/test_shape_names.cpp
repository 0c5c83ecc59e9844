#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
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

// Whether a name is one the generator as first written could have made for
// the prefix, the names taken being what they are: it tried every number
// from a random start and took the first free one; with none free it gave
// the name of the number it ended on the first free tail "_2", "_3"...
bool FormedAsFirstWritten(const std::string& made, const std::string& prefix, const std::string& digits,
                          const std::function<bool(const std::string&)>& taken) {
  std::vector<std::string> numbered;
  for (int m = 1; m <= 999; ++m)
    numbered.push_back(qcore::CutChars(prefix + "：" + std::to_string(m) + digits + "_quorblex", 32));
  if (std::any_of(numbered.begin(), numbered.end(), [&](const std::string& n) { return !taken(n); }))
    return !taken(made) && std::find(numbered.begin(), numbered.end(), made) != numbered.end();
  for (const std::string& base : std::set<std::string>(numbered.begin(), numbered.end())) {
    for (int k = 2;; ++k) {
      const std::string tail = "_" + std::to_string(k);
      const std::string name = qcore::CutChars(base, 32 - tail.size()) + tail;
      if (taken(name)) continue;
      if (name == made) return true;
      break;
    }
  }
  return false;
}

TEST_F(ShapeNamesTest, ManyNamesInOneClockTickAreFormedAsFirstWritten) {
  // More names than numbers within one tick, for a short prefix, one the cut
  // leaves part of the number of, and one it leaves no number of; the
  // document already holds names of the same form, two of them in a group.
  const std::vector<std::string> prefixes = {"圆", "一个相当长的前缀一个相当长的前缀一个相当长的前缀一二三四五",
                                             "一个足足有三十二个字符长的前缀一个足足有三十二个字符长的前缀文字"};
  const std::string digits = "09520140307";
  qword::Application& app = Attached();
  qword::Shapes shapes = app.ActiveDocument().Shapes();
  for (const std::string& p : prefixes) {
    for (int number : {1, 2, 500, 998, 999})
      shapes.AddShape(qword::msoShapeOval, 10, 10, 5, 5)
          .SetName(qcore::CutChars(p + "：" + std::to_string(number) + digits + "_quorblex", 32));
    shapes.AddShape(qword::msoShapeOval, 10, 10, 5, 5).SetName(qcore::CutChars(p + "：", 30) + "_3");
  }
  shapes.Range(std::vector<int>{1, 2}).Group();
  std::set<std::string> inDocument;
  std::function<void(const std::vector<qword::Shape>&)> collect = [&](const std::vector<qword::Shape>& v) {
    for (const qword::Shape& s : v) {
      inDocument.insert(s.name);
      collect(s.children);
    }
  };
  collect(app.ActiveDocument().Data().shapes);
  std::set<std::string> issued;
  auto taken = [&](const std::string& n) { return issued.count(n) != 0 || inDocument.count(n) != 0; };
  // 1,100 names of the short prefix, 300 of each long one, interleaved.
  for (int i = 0; i < 1700; ++i) {
    const std::string& prefix = prefixes[i % 17 < 11 ? 0 : i % 17 < 14 ? 1 : 2];
    qcore::ShapeNames().count = 1;
    const std::string name = qcore::MakeShapeName(prefix);
    ASSERT_TRUE(FormedAsFirstWritten(name, prefix, digits, taken)) << "name " << i << ": " << name;
    shapes.AddShape(qword::msoShapeRectangle, 20, 20, 5, 5).SetName(name);
    issued.insert(name);
    inDocument.insert(name);
  }
  std::set<std::string> made;
  qcore::ShapeNames().issued.ForEach([&](std::string_view name, int) { made.emplace(name); });
  EXPECT_EQ(made, issued);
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
