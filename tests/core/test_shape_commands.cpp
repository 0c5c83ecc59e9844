/*
 * Runs the drawing commands against a host document and reads the result back from its shapes. A
 * test builds shapes, selects some, calls a command, then checks positions, sizes, names or
 * grouping. The selection is the input the commands work from, so making it is part of each
 * set-up. A command that shows a message takes its answer from the shared prompter, so the answer
 * has to be queued before the call. Ends() tells whether the command finished by ending the
 * program or simply returned.
 */
#include <gtest/gtest.h>

#include "core/shape_commands.h"
#include "core_fixture.h"

namespace {

using coretest::CoreTest;

class ShapeCommandsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Attached();
  }
  // Looked up again on each call, so that after a further Attached() it gives the current
  // document, not an earlier one.
  qword::Doc Doc() { return host->app->ActiveDocument(); }
  qword::ShapeItem Rect(float left, float top, float width, float height) {
    return Doc().Shapes().AddShape(qword::msoShapeRectangle, left, top, width, height);
  }
  // Selecting an empty range replaces whatever was selected, so this also serves to drop a shape
  // selection.
  void SelectInsertionPoint() {
    qword::Range start = Doc().Content();
    start.Collapse();
    start.Select();
  }
  // The first shape replaces the old selection and the others extend it, so selection order is the
  // order of the vector. An empty vector leaves the old selection in place.
  void SelectShapes(const std::vector<qword::ShapeItem>& shapes) {
    bool first = true;
    for (const auto& s : shapes) {
      s.Select(first);
      first = false;
    }
  }
};

// Selected as a, b, c but joined by left edge: b stays at 10, c moves to 10 + 30 = 40, a to 40 +
// 40 = 80.
TEST_F(ShapeCommandsTest, JoinLeftToRight) {
  qword::ShapeItem a = Rect(100, 5, 20, 10), b = Rect(10, 50, 30, 10), c = Rect(50, 90, 40, 10);
  SelectShapes({a, b, c});
  qcore::Join_LR();
  EXPECT_FLOAT_EQ(b.Left(), 10);
  EXPECT_FLOAT_EQ(c.Left(), 40);
  EXPECT_FLOAT_EQ(a.Left(), 80);
  // Tops stay.
  EXPECT_FLOAT_EQ(a.Top(), 5);
  EXPECT_FLOAT_EQ(b.Top(), 50);
  EXPECT_FLOAT_EQ(c.Top(), 90);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(ShapeCommandsTest, JoinKeepsSelectionOrderForEqualEdges) {
  // Three shapes on one left edge: the first selected stays, the others
  // follow in selection order.
  qword::ShapeItem a = Rect(30, 0, 10, 10), b = Rect(30, 20, 15, 10), c = Rect(30, 40, 5, 10);
  // b stays at 30, a goes to 30 + 15 = 45 and c to 45 + 10 = 55. Creation order would instead keep
  // a at 30 and put b at 40.
  SelectShapes({b, a, c});
  qcore::Join_LR();
  EXPECT_FLOAT_EQ(b.Left(), 30);
  EXPECT_FLOAT_EQ(a.Left(), 45);
  EXPECT_FLOAT_EQ(c.Left(), 55);
}

// The same chain downwards: b stays at 10, c goes to 10 + 30 = 40, a to 40 + 40 = 80. The left
// edges differ so that a sideways move would show.
TEST_F(ShapeCommandsTest, JoinTopToBottom) {
  qword::ShapeItem a = Rect(5, 100, 10, 20), b = Rect(50, 10, 10, 30), c = Rect(90, 50, 10, 40);
  SelectShapes({a, b, c});
  qcore::Join_UD();
  EXPECT_FLOAT_EQ(b.Top(), 10);
  EXPECT_FLOAT_EQ(c.Top(), 40);
  EXPECT_FLOAT_EQ(a.Top(), 80);
  EXPECT_FLOAT_EQ(a.Left(), 5);
  EXPECT_FLOAT_EQ(c.Left(), 90);
}

TEST_F(ShapeCommandsTest, JoinNeedsTwoShapes) {
  for (auto join : {qcore::Join_LR, qcore::Join_UD}) {
    qword::ShapeItem a = Rect(100, 5, 20, 10);
    // In the second pass the rectangle of the first is still in the document. Only the selection
    // counts, so one selected shape is still too few.
    SelectShapes({a});
    prompter->AnswerMsgBox(qui::kOK);
    // The command returns after its message instead of ending the program.
    EXPECT_FALSE(Ends(join));
    EXPECT_EQ(prompter->calls().back().prompt, "您选择的少于两个对象，无法拼接！");
    EXPECT_EQ(prompter->calls().back().title, qui::kDefaultTitle);
    EXPECT_FLOAT_EQ(a.Left(), 100);
  }
}

TEST_F(ShapeCommandsTest, EnlargeShapesAndEndsTheProgram) {
  qword::ShapeItem a = Rect(100, 200, 100, 50);
  SelectShapes({a});
  EXPECT_TRUE(Ends(qcore::Enlarge));
  EXPECT_FLOAT_EQ(a.Width(), 110);
  EXPECT_FLOAT_EQ(a.Height(), 55);
  EXPECT_FLOAT_EQ(a.Left(), 100);
  EXPECT_FLOAT_EQ(a.Top(), 200);
  // Text selected: nothing changes, the program still ends.
  SelectInsertionPoint();
  EXPECT_TRUE(Ends(qcore::Enlarge));
  // A second enlargement would have made this 121.
  EXPECT_FLOAT_EQ(a.Width(), 110);
  EXPECT_TRUE(prompter->calls().empty());
}

// Two boxes apart, selected together: each grows by a tenth of its own size
// and stays where it is, whatever room the two take together.
TEST_F(ShapeCommandsTest, EnlargeGrowsEachSelectedShapeFromItsOwnSize) {
  // The two boxes together span 260 by 240. Growth taken from that span would add 26 to each width
  // instead of 6.
  qword::ShapeItem a = Rect(100, 200, 60, 20), b = Rect(300, 400, 60, 40), c = Rect(50, 50, 10, 10);
  SelectShapes({a, b});
  EXPECT_TRUE(Ends(qcore::Enlarge));
  EXPECT_FLOAT_EQ(a.Width(), 66);
  EXPECT_FLOAT_EQ(a.Height(), 22);
  EXPECT_FLOAT_EQ(b.Width(), 66);
  EXPECT_FLOAT_EQ(b.Height(), 44);
  EXPECT_FLOAT_EQ(a.Left(), 100);
  EXPECT_FLOAT_EQ(b.Top(), 400);
  EXPECT_FLOAT_EQ(c.Width(), 10);  // not selected
}

TEST_F(ShapeCommandsTest, EnlargeASelectedInlinePicture) {
  qword::Range at = Doc().Content();
  at.Collapse();
  qword::Picture picture;
  picture.format = "png";
  qword::InlineShape pic = Doc().InlineShapes().AddPictureData(picture, at, 100, 50);
  pic.ObjectRange().Select();
  // Makes sure the picture is selected as an inline shape, since otherwise the sizes below would
  // not test that case.
  ASSERT_EQ(host->app->Selection().Type(), qword::wdSelectionInlineShape);
  EXPECT_TRUE(Ends(qcore::Enlarge));
  // Read from the document again rather than through pic, so the check is on the size the document
  // holds.
  EXPECT_FLOAT_EQ(Doc().InlineShapes().Item(1).Width(), 110);
  EXPECT_FLOAT_EQ(Doc().InlineShapes().Item(1).Height(), 55);
}

TEST_F(ShapeCommandsTest, DrawCenterGroupsADotAtTheCentre) {
  qword::ShapeItem shape = Rect(100, 200, 50, 30);
  const std::string oldName = shape.Name();
  SelectShapes({shape});
  EXPECT_TRUE(Ends(qcore::DrawCenter));
  // The shape and its dot are now inside one group, which is the only shape left at the top level.
  ASSERT_EQ(Doc().Shapes().Count(), 1);
  qword::ShapeItem group = Doc().Shapes().Item(1);
  EXPECT_EQ(group.Type(), qword::msoGroup);
  ASSERT_EQ(group.GroupItems().Count(), 2);
  // The generated names are kept in the order they were made: 1 is the renamed shape, 2 the dot.
  qword::ShapeItem renamed = group.GroupItems().Item(qcore::ShapeNameAt(1));
  qword::ShapeItem dot = group.GroupItems().Item(qcore::ShapeNameAt(2));
  EXPECT_NE(renamed.Name(), oldName);
  // rfind with position 0 matches only at the start, so this checks the prefix: the old name and a
  // full-width colon.
  EXPECT_EQ(renamed.Name().rfind(oldName + "：", 0), 0u) << renamed.Name();
  EXPECT_EQ(dot.Name().rfind("中心点：", 0), 0u) << dot.Name();
  EXPECT_EQ(dot.AutoShapeType(), qword::msoShapeOval);
  // The centre is 100 + 50 / 2 = 125 across and 200 + 30 / 2 = 215 down. A dot 2 wide and 2 high
  // centred there starts at 124, 214.
  EXPECT_FLOAT_EQ(dot.Left(), 124);
  EXPECT_FLOAT_EQ(dot.Top(), 214);
  EXPECT_FLOAT_EQ(dot.Width(), 2);
  EXPECT_FLOAT_EQ(dot.Height(), 2);
  EXPECT_TRUE(dot.Fill().Visible());
  EXPECT_EQ(dot.Fill().ForeColor(), 0);
  EXPECT_EQ(host->app->Selection().Type(), qword::wdSelectionShape);
  // The new group is left selected, so a following command can act on it.
  EXPECT_EQ(host->app->Selection().ShapeRange().Item(1).Name(), group.Name());
}

TEST_F(ShapeCommandsTest, DrawCenterTwiceOnLongNamesKeepsNamesApart) {
  // A 32-character name comes back from the cut unchanged; the renamed shape
  // and the earlier one must still differ, so the group takes the right shapes.
  const std::string longName = "一个足足有三十二个字符长的前缀一个足足有三十二个字符长的前缀文字";
  qword::ShapeItem first = Rect(10, 10, 10, 10);
  first.SetName(longName);
  SelectShapes({first});
  EXPECT_TRUE(Ends(qcore::DrawCenter));
  // Sets the count of stored names back to 0, while the first group and its names stay in the
  // document.
  qcore::ResetShapeNameList();
  qword::ShapeItem second = Rect(200, 200, 10, 10);
  SelectShapes({second});
  EXPECT_TRUE(Ends(qcore::DrawCenter));
  EXPECT_EQ(Doc().Shapes().Count(), 2);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(Doc().Shapes().Item(i).GroupItems().Count(), 2);
}

TEST_F(ShapeCommandsTest, DrawCenterNeedsAShape) {
  // The shape is in the document but not selected, which must not be enough. The count of 1 below
  // shows that no dot was added.
  Rect(10, 10, 10, 10);
  prompter->AnswerMsgBox(qui::kOK);
  EXPECT_FALSE(Ends(qcore::DrawCenter));
  EXPECT_EQ(prompter->calls().back().prompt, "您选中的不是shape对象，无法取得它的几何中心！");
  EXPECT_EQ(Doc().Shapes().Count(), 1);
}

TEST_F(ShapeCommandsTest, GroupSelectedShapes) {
  qword::ShapeItem a = Rect(10, 10, 10, 10), b = Rect(30, 10, 10, 10), c = Rect(50, 10, 10, 10);
  SelectShapes({a, b});
  EXPECT_TRUE(Ends(qcore::GroupShapes));
  // The group of a and b, plus c on its own.
  ASSERT_EQ(Doc().Shapes().Count(), 2);
  // One shape selected: nothing happens.
  SelectShapes({c});
  EXPECT_TRUE(Ends(qcore::GroupShapes));
  EXPECT_EQ(Doc().Shapes().Count(), 2);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(ShapeCommandsTest, GroupWithoutSelectionAsksForThePage) {
  struct Case {
    qui::Answer answer;
    int shapes;
    int wantCount;
  };
  // Cancel leaves the three shapes apart, a single shape stays as it is after OK, and three shapes
  // become one group.
  const Case cases[] = {{qui::kCancel, 3, 3}, {qui::kOK, 1, 1}, {qui::kOK, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.shapes));
    Attached();
    for (int i = 0; i < c.shapes; ++i) Rect(10 + 30 * static_cast<float>(i), 10, 10, 10);
    SelectInsertionPoint();
    prompter->AnswerMsgBox(c.answer);
    // The program ends whichever answer is given, unlike the commands that only report an unusable
    // selection.
    EXPECT_TRUE(Ends(qcore::GroupShapes));
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, "您没有选中任何图形对象，是否要将本页的所有图形对象组合？");
    EXPECT_EQ(prompter->calls().back().style, qui::kOKCancel);
    EXPECT_EQ(Doc().Shapes().Count(), c.wantCount);
  }
}

TEST_F(ShapeCommandsTest, MarkBoxAtTheInsertionPoint) {
  const std::pair<std::string, std::string> marks[] = {{" ", " "}, {"Y", "Y"}, {"N", "N"}};
  for (const auto& [mark, want] : marks) {
    // Starts each mark on an empty document; otherwise the count of 1 below would fail from the
    // second mark on.
    Attached();
    // A margin of 5 puts the insertion point left of the page limit of 20, so the box is expected
    // at 20.
    Doc().PageSetup().leftMargin = 5;
    qcore::InsertMarkBox(mark);
    ASSERT_EQ(Doc().Shapes().Count(), 1);
    qword::ShapeItem box = Doc().Shapes().Item(1);
    EXPECT_EQ(box.Type(), qword::msoTextBox);
    EXPECT_FLOAT_EQ(box.Left(), 20);
    EXPECT_FLOAT_EQ(box.Width(), 60);
    EXPECT_FLOAT_EQ(box.Height(), 20);
    EXPECT_FALSE(box.Fill().Visible());
    EXPECT_FALSE(box.Line().Visible());
    EXPECT_FLOAT_EQ(box.TextFrame().MarginLeft(), 0);
    EXPECT_FLOAT_EQ(box.TextFrame().MarginTop(), 0);
    EXPECT_FALSE(box.TextFrame().WordWrap());
    std::string text = box.TextFrame().TextRange().Text();
    // The frame's text may end in a paragraph mark, which is not part of the mark itself.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    EXPECT_EQ(text, want);
  }
}

TEST_F(ShapeCommandsTest, MarkBoxInACanvasUsesCanvasCoordinates) {
  Doc().PageSetup().leftMargin = 150;
  Doc().PageSetup().topMargin = 300;
  // The canvas covers 100 to 400 across and 250 to 450 down, so an insertion point near 150, 300
  // lies inside it and the label belongs near 50, 50 in canvas coordinates.
  qword::ShapeItem canvas = Doc().Shapes().AddCanvas(100, 250, 300, 200);
  canvas.Select();
  // Clears the shared position, so that the values compared below come from this call and not from
  // an earlier one.
  qcore::InsertPos() = {};
  qcore::InsertMarkBox("Y");
  ASSERT_EQ(canvas.CanvasItems().Count(), 1);
  qword::ShapeItem label = canvas.CanvasItems().Item(1);
  // Page position of the insertion point, less the canvas's own position.
  EXPECT_FLOAT_EQ(label.Left(), static_cast<float>(qcore::InsertPos().x) - 100);
  EXPECT_FLOAT_EQ(label.Top(), qcore::InsertPos().y - 250);
  EXPECT_FALSE(label.Line().Visible());
  // Another shape selected: nothing is inserted.
  qword::ShapeItem other = Rect(10, 10, 10, 10);
  other.Select();
  qcore::InsertMarkBox("N");
  // The canvas and the other shape: no box was added on the page, and the next check shows none in
  // the canvas.
  EXPECT_EQ(Doc().Shapes().Count(), 2);
  EXPECT_EQ(canvas.CanvasItems().Count(), 1);
}

}  // namespace
