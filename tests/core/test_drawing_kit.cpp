// The drawing kit: named shapes with only the looks asked for, polylines
// open and closed, label writers, and the end of a figure (group, name,
// place, keep on the printable part of the page).
#include <gtest/gtest.h>

#include <cmath>

#include "core/drawing_kit.h"
#include "core_fixture.h"

namespace coretest {
namespace {

using qcore::KeepInside;
using qcore::PageBox;

// Each case gives a top left corner, a size and the corner expected after keeping. The two
// directions are handled independently.
TEST(KeepInside, MovesLeftOrUpJustEnoughAndNeverRightOrDown) {
  // Left, top, right and bottom edges. A shape 200 wide at x = 400 would end at 600, so it moves
  // to 505 - 200 = 305. One 500 wide would have to start at 5, so it stops at the left edge, 90.
  // Starting at 20 it stays at 20, since going to 90 would be a move to the right.
  const PageBox box{90, 72, 505, 770};
  struct Case {
    qword::PointF at;
    float w, h;
    qword::PointF want;
    const char* what;
  } cases[] = {
      {{100, 100}, 200, 100, {100, 100}, "fits"},
      {{400, 100}, 200, 100, {305, 100}, "past the right edge"},
      {{100, 700}, 200, 100, {100, 670}, "past the bottom"},
      {{480, 760}, 200, 100, {305, 670}, "past both"},
      {{400, 100}, 500, 100, {90, 100}, "wider than the box: on its left edge"},
      {{20, 20}, 500, 800, {20, 20}, "left of and above the box: not moved right or down"},
      {{20, 20}, 50, 50, {20, 20}, "outside the margins but fitting"},
      {{505, 770}, 0, 0, {505, 770}, "a point on the corner"},
  };
  for (const Case& c : cases) {
    const qword::PointF got = KeepInside(c.at, c.w, c.h, box);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
  }
  // No box, no keeping.
  EXPECT_EQ(KeepInside({580, 830}, 200, 100, PageBox{}), (qword::PointF{580, 830}));
}

// A frame turns drawing units into page points. Page coordinates grow downward, so y is subtracted
// from the origin while x is added.
TEST(PageFrame, MapsWithYUpwardAndClampsFarPoints) {
  qcore::PageFrame f;
  EXPECT_FALSE(f.Valid());
  f.originX = 300;
  f.originY = 400;
  f.unit = 20;
  EXPECT_TRUE(f.Valid());
  // x is 300 + 2 * 20 = 340 and y is 400 - 3 * 20 = 340.
  EXPECT_EQ(f.Point(2, 3), (qword::PointF{340, 340}));
  EXPECT_EQ(f.X(1e9), static_cast<float>(qcore::kMaxPageCoord));
  EXPECT_EQ(f.Y(1e9), static_cast<float>(-qcore::kMaxPageCoord));
  // NaN compares false with every limit, so clamping by comparison alone would let it through; it
  // has to come out as 0.
  EXPECT_EQ(f.X(std::nan("")), 0.0f);
}

class DrawingKit : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Attached connects to the host, and the tests need its document before they draw.
    app = &Attached();
  }
  qword::Doc Doc() { return app->ActiveDocument(); }
  // The index is zero-based, unlike Shapes().Item and names.At, which count from 1. A missing
  // shape throws through at().
  const qword::Shape& Data(int i) { return Doc().Data().shapes.at(static_cast<size_t>(i)); }
  qword::Application* app = nullptr;
  // The list that each kit writes its shape names to. It is separate from the shared list behind
  // qcore::ShapeNames(), so a drawing can be followed on its own.
  qcore::ShapeNameState names;
};

TEST_F(DrawingKit, ShapesTakeNamesAndOnlyTheLooksAsked) {
  const qcore::Drawing kit(names);
  // A look with only a dash keeps every other format the host gives a line.
  qcore::Look dashOnly;
  dashOnly.dash = qword::msoLineDash;
  ASSERT_TRUE(kit.Line("网格线", {10, 10}, {100, 10}, dashOnly));
  qword::ShapeItem bareLine = Doc().Shapes().AddLine(10, 20, 100, 20);
  // Copied, not referenced, because the line is deleted next. It records what the host gives a
  // line by itself, and the deletion frees index 1 for the rectangle below.
  const qword::Shape bare = Data(1);
  bareLine.Delete();
  // The expected format is the host's own with one field changed, so any other field the kit wrote
  // would make the comparison fail.
  qword::LineFormat dashed = bare.line;
  dashed.dashStyle = qword::msoLineDash;
  EXPECT_EQ(Data(0).line, dashed);
  EXPECT_EQ(Data(0).fill, bare.fill);
  const qword::LineFormat& hostLine = bare.line;

  const qcore::Pen pen{qword::MakeRgb(255, 0, 0), 1.5f, qword::msoLineDashDot};
  ASSERT_TRUE(kit.Rectangle("框", 10, 20, 30, 40, qcore::Look::Outline(pen)));
  EXPECT_EQ(Data(1).autoShapeType, qword::msoShapeRectangle);
  EXPECT_FALSE(Data(1).fill.visible);
  EXPECT_TRUE(Data(1).line.visible);
  EXPECT_EQ(Data(1).line.weight, 1.5f);
  EXPECT_EQ(Data(1).line.dashStyle, qword::msoLineDashDot);

  ASSERT_TRUE(kit.Dot("点", {50, 60}, 2.4f, qcore::Look::Solid(pen)));
  EXPECT_EQ(Data(2).autoShapeType, qword::msoShapeOval);
  // The dot is given by its centre and its diameter: 50 - 2.4 / 2 = 48.8.
  EXPECT_FLOAT_EQ(Data(2).left, 48.8f);
  EXPECT_FLOAT_EQ(Data(2).width, 2.4f);
  EXPECT_EQ(Data(2).fill.foreColor, pen.color);
  EXPECT_TRUE(Data(2).fill.visible);

  // An arrowless begin sets its style only; the end head takes all three.
  ASSERT_TRUE(kit.AxisLine("x轴", {0, 5}, {80, 5}, pen.color));
  EXPECT_EQ(Data(3).line.beginArrowheadWidth, hostLine.beginArrowheadWidth);
  EXPECT_EQ(Data(3).line.endArrowheadStyle, qword::msoArrowheadStealth);
  EXPECT_EQ(Data(3).line.endArrowheadLength, qword::msoArrowheadLengthMedium);
  EXPECT_EQ(Data(3).line.endArrowheadWidth, qword::msoArrowheadNarrow);

  // The names, in order, in the drawing's own list only.
  ASSERT_EQ(names.count, 4);
  // rfind with position 0 tests for a prefix. The name starts with the label and a full-width
  // colon, and what follows is left open.
  EXPECT_EQ(names.At(1).rfind("网格线：", 0), 0u);
  EXPECT_EQ(names.At(4).rfind("x轴：", 0), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Data(i).name, names.At(i + 1));
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

TEST_F(DrawingKit, TickMarksLeaveTheAxisPointOnTheirSide) {
  const qcore::Drawing kit(names);
  struct Case {
    qcore::TickSide side;
    // The begin and end points matter as well as the side. A left tick is drawn from its tip at 46
    // to the axis at 50, while the other three start at the axis point. Up means a smaller y, 100
    // - 4 = 96.
    qword::PointF begin, end;
  } cases[] = {
      {qcore::TickSide::Up, {50, 100}, {50, 96}},
      {qcore::TickSide::Down, {50, 100}, {50, 104}},
      {qcore::TickSide::Left, {46, 100}, {50, 100}},
      {qcore::TickSide::Right, {50, 100}, {54, 100}},
  };
  for (const Case& c : cases) {
    auto s = kit.TickMark("刻度线", {50, 100}, 4, c.side);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->BeginPoint(), c.begin);
    EXPECT_EQ(s->EndPoint(), c.end);
  }
}

TEST_F(DrawingKit, PolylinesOpenOrClosedAndRefusedShapesTakeNoName) {
  const qcore::Drawing kit(names);
  const std::vector<qword::PointF> zigzag{{0, 0}, {10, 10}, {20, 0}};
  ASSERT_TRUE(kit.Polyline("折线", zigzag, false));
  qcore::Look hatched;
  hatched.fillColor = 0;
  hatched.fillPattern = 9;
  hatched.patternBack = qword::MakeRgb(255, 255, 255);
  hatched.filled = true;
  ASSERT_TRUE(kit.Polyline("三角形", zigzag, true, hatched));
  EXPECT_FALSE(Data(0).closed);
  EXPECT_EQ(Data(0).nodes.size(), 3u);
  EXPECT_TRUE(Data(1).closed);
  // A closed path repeats its first point as its last node, while the open one keeps just the
  // three points given.
  EXPECT_EQ(Data(1).nodes.front().point, Data(1).nodes.back().point);
  EXPECT_EQ(Data(1).fill.pattern, 9);
  // A path of one point, and a Bézier path of the wrong length, are refused.
  EXPECT_FALSE(kit.Polyline("点", {{5, 5}}, true));
  // A Bézier path needs its start plus three points for each segment, so 4, 7 and so on; two
  // points make none.
  EXPECT_FALSE(kit.Curve("曲线", {{0, 0}, {1, 1}}));
  EXPECT_EQ(Doc().Shapes().Count(), 2);
  // A refused shape must leave no name behind, so that the list matches what is on the page.
  EXPECT_EQ(names.count, 2);
}

TEST_F(DrawingKit, ALabelWriterGetsTheFormattedFramelessBox) {
  const qcore::Drawing kit(names);
  qcore::TextLook look;
  look.size = 9;
  look.font = "Times New Roman";
  float sizeSeen = 0;
  auto s = kit.TextBox("标注", 10, 10, 15, 15, look, [&](qword::ShapeItem& box) {
    // The size is read inside the writer, before any text goes in, to show that the box is
    // formatted before the writer is called.
    sizeSeen = box.TextFrame().TextRange().Font().Size();
    box.TextFrame().TextRange().SetText("AB");
  });
  ASSERT_TRUE(s);
  EXPECT_EQ(sizeSeen, 9);
  // Only the first two characters are compared, because the story's text may end with a paragraph
  // mark.
  EXPECT_EQ(s->TextFrame().TextRange().Text().substr(0, 2), "AB");
  EXPECT_EQ(s->TextFrame().TextRange().Font().Name(), "Times New Roman");
  EXPECT_EQ(s->TextFrame().MarginLeft(), 0);
  EXPECT_EQ(s->TextFrame().MarginTop(), 0);
  EXPECT_FALSE(Data(0).fill.visible);
  EXPECT_FALSE(Data(0).line.visible);
  EXPECT_EQ(Data(0).wrapType, qword::wdWrapNone);
}

TEST_F(DrawingKit, PlaceKeepsASingleShapeUngroupedAndSkipsShapesGone) {
  qcore::PageFrame page;
  page.printable = qcore::PrintableBox(Doc());
  const qcore::Drawing kit(names, page);
  auto gone = kit.Rectangle("框", 0, 0, 10, 10);
  auto kept = kit.Oval("圆", 0, 0, 20, 20);
  ASSERT_TRUE(gone && kept);
  const std::string keptName = kept->Name();
  // The shape goes but its name stays in the list, so Place meets a name without a shape and has
  // to pass over it.
  gone->Delete();
  qcore::InsertionPoint at;
  at.x = 200;
  at.y = 300;
  auto placed = kit.Place(at);
  ASSERT_TRUE(placed);
  ASSERT_EQ(Doc().Shapes().Count(), 1);
  // One remaining shape is not wrapped in a group: it keeps its type and its own name.
  EXPECT_EQ(Data(0).type, qword::msoAutoShape);
  EXPECT_EQ(Data(0).name, keptName);
  EXPECT_FLOAT_EQ(Data(0).left, 200);
  EXPECT_FLOAT_EQ(Data(0).top, 300);
  // Place empties the list, so the second call below finds nothing to place even though the oval
  // is still on the page.
  EXPECT_EQ(names.count, 0);
  // Nothing listed: nothing placed, nothing selected anew.
  EXPECT_FALSE(kit.Place(at));
}

}  // namespace
}  // namespace coretest
