// A tool that knows only the drawing kit and the graph writer's services
// draws a named, grouped figure at the insertion point of the in-process
// host, its names in a list of its own.
#include <gtest/gtest.h>

#include "core/drawing_kit.h"
#include "tests/core/core_fixture.h"

namespace scratchtool {
std::optional<qword::ShapeRange> DrawScratchFigure(qcore::ShapeNameState& names, const qcore::InsertionPoint& at,
                                                   const qcore::PageBox& printable);

namespace {

std::string Role(const std::string& name) { return name.substr(0, name.find("：")); }

class ScratchFigure : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    app = &Attached();
    qcore::ResetShapeNameList();
    printable = qcore::PrintableBox(Doc());
  }
  qword::Doc Doc() { return app->ActiveDocument(); }
  // The figure drawn with its names in `own`, placed at (x, y).
  std::optional<qword::ShapeRange> DrawAt(float x, float y) {
    qcore::InsertionPoint at;
    at.x = x;
    at.y = y;
    return DrawScratchFigure(own, at, printable);
  }
  qword::Application* app = nullptr;
  qcore::ShapeNameState own;
  qcore::PageBox printable;
};

TEST_F(ScratchFigure, OneNamedGroupInFrontOfTextAtTheInsertionPoint) {
  const auto placed = DrawAt(100, 120);
  ASSERT_TRUE(placed);

  ASSERT_EQ(Doc().Shapes().Count(), 1);
  qword::ShapeItem group = Doc().Shapes().Item(1);
  EXPECT_EQ(group.Type(), qword::msoGroup);
  EXPECT_EQ(Role(group.Name()), "组合");
  EXPECT_FLOAT_EQ(group.Left(), 100);
  EXPECT_FLOAT_EQ(group.Top(), 120);
  EXPECT_EQ(placed->Ids(), std::vector<int>{group.Id()});
  // The figure is the one selected, as the user finds it afterwards.
  EXPECT_EQ(app->Selection().ShapeRange().Ids(), std::vector<int>{group.Id()});

  std::vector<std::string> roles;
  const qword::Shapes items = group.GroupItems();
  for (int i = 1; i <= items.Count(); ++i) roles.push_back(Role(items.Item(i).Name()));
  EXPECT_EQ(roles, (std::vector<std::string>{"数轴", "刻度线-2", "刻度线-1", "刻度线0", "刻度线1", "刻度线2", "区间",
                                             "端点", "标注x"}));

  const qword::Shape& data = Doc().Data().shapes.at(0);
  EXPECT_FALSE(data.behindText);
  ASSERT_EQ(data.children.size(), 9u);
  const qword::Shape& axis = data.children[0];
  EXPECT_EQ(axis.line.endArrowheadStyle, qword::msoArrowheadStealth);
  EXPECT_EQ(axis.line.endArrowheadWidth, qword::msoArrowheadNarrow);
  EXPECT_EQ(axis.line.beginArrowheadStyle, qword::msoArrowheadNone);
  EXPECT_EQ(axis.line.foreColor, qword::MakeRgb(0, 0, 255));
  // A tick leaves the axis upward by its length, moved with the group.
  const qword::Shape& tick = data.children[1];
  EXPECT_FLOAT_EQ(tick.height, 4);
  EXPECT_FLOAT_EQ(tick.top + tick.height, axis.top);
  const qword::Shape& interval = data.children[6];
  EXPECT_EQ(interval.type, qword::msoFreeform);
  EXPECT_TRUE(interval.closed);
  EXPECT_EQ(interval.fill.pattern, 5);
  EXPECT_TRUE(interval.fill.visible);
  EXPECT_EQ(interval.fill.foreColor, qword::MakeRgb(255, 0, 0));
  const qword::Shape& dot = data.children[7];
  EXPECT_FLOAT_EQ(dot.width, 3);
  EXPECT_FLOAT_EQ(dot.left + 1.5f, interval.left);
  const qword::ShapeItem label = items.Item(9);
  EXPECT_EQ(label.TextFrame().TextRange().Text().substr(0, 1), "x");
  EXPECT_EQ(label.TextFrame().TextRange().Font().Italic(), -1);
  EXPECT_FALSE(data.children[8].fill.visible);
  EXPECT_FALSE(data.children[8].line.visible);

  // The tool's own list took the names and was cleared; the shared list
  // was never touched.
  EXPECT_EQ(own.count, 0);
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

TEST_F(ScratchFigure, AFigureAtThePageCornerIsKeptOnThePrintablePart) {
  ASSERT_TRUE(DrawAt(585, 830));
  qword::ShapeItem group = Doc().Shapes().Item(1);
  // Moved left and up just enough: its right and bottom edges on the box's.
  EXPECT_NEAR(group.Left() + group.Width(), printable.right, 1e-3);
  EXPECT_NEAR(group.Top() + group.Height(), printable.bottom, 1e-3);
}

}  // namespace
}  // namespace scratchtool
