// Floating shapes of the document host: every kind with its members, groups,
// canvases, names, z-order and the shape selection.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/runtime/failure.h"
#include "platform/word/word.h"

namespace qword {
namespace {

// Drives floating and inline shapes through the handles of the document model and checks what a
// caller reads back, at times also the records in doc.Data(). Each test gets a new application and
// document, so names, counts and z-order start fresh. Handles such as ShapeItem refer to a shape
// in the document and do not hold a copy: a shape moved through its group, its canvas or a
// ShapeRange shows the change in handles taken earlier. Steps inside a test build on one another,
// so their order matters.
class ShapesTest : public ::testing::Test {
 protected:
  // The order of these members matters: doc is made from app, and shapes and sel from doc.
  Application app;
  Doc doc = app.AddDocument();
  Shapes shapes = doc.Shapes();
  Selection sel = doc.Selection();

  // Names from the bottom of the z-order to the top; Item counts from 1.
  std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (int i = 1; i <= shapes.Count(); ++i) out.push_back(shapes.Item(i).Name());
    return out;
  }
};

// Four directions over one box. The position is the smaller coordinate of each pair and the size
// their distance, so the direction survives only in the flips: a line from x 110 to 10 has Left
// 10, Width 100 and a horizontal flip, and BeginPoint must still give 110.
TEST_F(ShapesTest, LineKeepsItsEndsWhicheverWayItRuns) {
  struct Case {
    float bx, by, ex, ey;
    int flipH, flipV;
  } cases[] = {{10, 20, 110, 70, msoFalse, msoFalse},
               {110, 20, 10, 70, msoTrue, msoFalse},
               {10, 70, 110, 20, msoFalse, msoTrue},
               {110, 70, 10, 20, msoTrue, msoTrue}};
  for (const Case& c : cases) {
    ShapeItem s = shapes.AddLine(c.bx, c.by, c.ex, c.ey);
    EXPECT_EQ(s.Type(), msoLine);
    EXPECT_FLOAT_EQ(s.Left(), 10);
    EXPECT_FLOAT_EQ(s.Top(), 20);
    EXPECT_FLOAT_EQ(s.Width(), 100);
    EXPECT_FLOAT_EQ(s.Height(), 50);
    EXPECT_EQ(s.HorizontalFlip(), c.flipH);
    EXPECT_EQ(s.VerticalFlip(), c.flipV);
    EXPECT_FLOAT_EQ(s.BeginPoint().x, c.bx);
    EXPECT_FLOAT_EQ(s.BeginPoint().y, c.by);
    EXPECT_FLOAT_EQ(s.EndPoint().x, c.ex);
    EXPECT_FLOAT_EQ(s.EndPoint().y, c.ey);
    // Moving the box takes the ends along, flipped or not: the line begun at x 110 now begins at
    // 115.
    s.IncrementLeft(5);
    EXPECT_FLOAT_EQ(s.BeginPoint().x, c.bx + 5);
  }
}

TEST_F(ShapesTest, AutoShapesKeepTheirTypeAndGetUniqueDefaultNames) {
  const int types[] = {msoShapeRectangle, msoShapeParallelogram, msoShapeDiamond, msoShapeRoundedRectangle,
                       msoShapeOval};
  // A set drops duplicates, so five entries at the end mean five different names.
  std::set<std::string> names;
  for (int t : types) {
    ShapeItem s = shapes.AddShape(t, 1, 2, 3, 4);
    EXPECT_EQ(s.Type(), msoAutoShape);
    EXPECT_EQ(s.AutoShapeType(), t);
    names.insert(s.Name());
  }
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(shapes.Count(), 5);
  EXPECT_THROW(shapes.AddShape(0, 1, 2, 3, 4), qrt::RuntimeError);
}

// A taken name is not an error: the shape gets the next free number after a blank. Lookup by name
// depends on this, as it must find exactly one shape.
TEST_F(ShapesTest, NamesStayUniqueWithinTheDocument) {
  ShapeItem a = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  ShapeItem b = shapes.AddShape(msoShapeOval, 5, 0, 2, 2);
  a.SetName("中心点：7");
  b.SetName("中心点：7");
  EXPECT_EQ(a.Name(), "中心点：7");
  EXPECT_EQ(b.Name(), "中心点：7 2");
  EXPECT_EQ(shapes.Item("中心点：7").Id(), a.Id());
  // Renaming a shape to its own name changes nothing.
  a.SetName("中心点：7");
  EXPECT_EQ(a.Name(), "中心点：7");
  // A name held inside a group counts as well.
  ShapeItem g = shapes.Range(std::vector<std::string>{a.Name(), b.Name()}).Group();
  ShapeItem c = shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1);
  c.SetName("中心点：7");
  // The plain name and the one ending in 2 are both taken inside the group, so the first free
  // number is 3.
  EXPECT_EQ(c.Name(), "中心点：7 3");
  // A number already there is replaced, not stacked.
  ShapeItem d = shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1);
  d.SetName("中心点：7 3");
  // The wanted name ends in 3 and is taken by c; the 3 gives way to 4 instead of becoming "3 2".
  EXPECT_EQ(d.Name(), "中心点：7 4");
  EXPECT_THROW(shapes.Item("nobody"), qrt::RuntimeError);
  // Grouping keeps the shape's id, and its name is still found among the group's items.
  EXPECT_EQ(g.GroupItems().Item("中心点：7").Id(), a.Id());
}

// Seven points are a start and two segments of three: two control points and an end each.
TEST_F(ShapesTest, CurveTakesThreeKPlusOnePointsAndItsNodesCanChangeSegments) {
  std::vector<PointF> pts = {{0, 0}, {10, 30}, {20, 30}, {30, 0}, {40, -30}, {50, -30}, {60, 0}};
  ShapeItem c = shapes.AddCurve(pts);
  EXPECT_EQ(c.Type(), msoFreeform);
  EXPECT_EQ(c.Nodes().Count(), 7);
  EXPECT_FLOAT_EQ(c.Left(), 0);
  EXPECT_FLOAT_EQ(c.Width(), 60);
  // The box holds the curve, not its control points: the peak is 22.5.
  EXPECT_NEAR(c.Top(), -22.5f, 0.1f);
  // Halfway along the first segment y is 3/8 of 30 plus 3/8 of 30, which is 22.5. The second
  // segment mirrors it below zero, so the box runs from -22.5 to 22.5.
  EXPECT_NEAR(c.Height(), 45.0f, 0.2f);
  // A straight segment needs no control points, so the first curve loses two nodes, and gets two
  // back when it becomes a curve again.
  c.Nodes().SetSegmentType(1, msoSegmentLine);
  EXPECT_EQ(c.Nodes().Count(), 5);
  c.Nodes().SetSegmentType(1, msoSegmentCurve);
  EXPECT_EQ(c.Nodes().Count(), 7);
  // A control point's index addresses the curve it belongs to.
  c.Nodes().SetSegmentType(6, msoSegmentLine);
  // Node 6 was the second control point of the second curve (nodes 5 and 6, with its end at 7).
  // Without the two, the curve's end becomes node 5.
  EXPECT_EQ(c.Nodes().Count(), 5);
  EXPECT_FLOAT_EQ(c.Nodes().Item(5).x, 60);
  // None of these is 3k + 1 with at least one segment; a single point would be k = 0 and is
  // refused too.
  for (size_t n : {0u, 1u, 3u, 6u}) {
    EXPECT_THROW(shapes.AddCurve(std::vector<PointF>(n, PointF{})), qrt::RuntimeError) << n;
  }
}

TEST_F(ShapesTest, FreeformIsClosedWhenItsLastNodeFallsOnTheFirst) {
  FreeformBuilder tri = shapes.BuildFreeform(msoEditingAuto, 0, 0);
  tri.AddNodes(msoSegmentLine, msoEditingAuto, 40, 0);
  tri.AddNodes(msoSegmentLine, msoEditingAuto, 20, -30);
  tri.AddNodes(msoSegmentLine, msoEditingAuto, 0, 0);
  ShapeItem closed = tri.ConvertToShape();
  // The node that closes the outline is counted, though it lies on the first.
  EXPECT_EQ(closed.Nodes().Count(), 4);
  // A new shape goes on top of the stack, so the last record is the one just converted.
  EXPECT_TRUE(doc.Data().shapes.back().closed);
  EXPECT_FLOAT_EQ(closed.Top(), -30);
  EXPECT_FLOAT_EQ(closed.Height(), 30);

  FreeformBuilder bracket = shapes.BuildFreeform(msoEditingAuto, 10, 100);
  bracket.AddNodes(msoSegmentLine, msoEditingAuto, 10, 90);
  bracket.AddNodes(msoSegmentLine, msoEditingAuto, 50, 90);
  // A curve with corner editing takes two control points and an end, so this one call adds three
  // nodes to the three already there.
  bracket.AddNodes(msoSegmentCurve, msoEditingCorner, 60, 90, 70, 95, 80, 100);
  ShapeItem open = bracket.ConvertToShape();
  EXPECT_EQ(open.Nodes().Count(), 6);
  EXPECT_FALSE(doc.Data().shapes.back().closed);
  // A freeform moves and scales with its nodes.
  open.SetLeft(0);
  EXPECT_FLOAT_EQ(open.Nodes().Item(1).x, 0);
  // The outline is 70 wide, from 0 to 70 after the move, so 140 doubles each node's distance from
  // the left edge.
  open.SetWidth(140);
  EXPECT_FLOAT_EQ(open.Nodes().Item(6).x, 140);
}

TEST_F(ShapesTest, TextBoxHasItsOwnStoryWithMarginsAndFields) {
  ShapeItem t = shapes.AddTextbox(msoTextOrientationHorizontal, 100, 200, 60, 20);
  EXPECT_EQ(t.Type(), msoTextBox);
  ShapeTextFrame tf = t.TextFrame();
  EXPECT_FLOAT_EQ(tf.MarginLeft(), 7.2f);
  EXPECT_FLOAT_EQ(tf.MarginTop(), 3.6f);
  // An empty text box still holds its closing paragraph mark, which SetText below keeps as well.
  EXPECT_EQ(tf.TextRange().Text(), "\r");
  // Without margins the first character sits exactly at the corner of the box, which the page
  // positions below rely on.
  tf.SetMarginLeft(0);
  tf.SetMarginTop(0);
  tf.SetWordWrap(false);
  tf.TextRange().SetText("{EQ x}");
  EXPECT_EQ(tf.TextRange().Text(), "{EQ x}\r");
  Range r = tf.TextRange();
  // The second character, the E, is replaced by the field: begin mark, code, end mark. The rest of
  // the old text, "Q x}", stays behind it.
  doc.Fields().Add(Range(r).Characters(2), wdFieldEmpty, std::string("EQ y"));
  EXPECT_EQ(t.TextFrame().TextRange().Text(), "{\x13" "EQ y\x15" "Q x}\r");
  EXPECT_EQ(t.TextFrame().TextRange().Fields().Count(), 1);
  // The main story does not see the text box's fields.
  EXPECT_EQ(doc.Fields().Count(), 0);
  // Text in the box is placed in the box on the page.
  r.Characters(1).Select();
  EXPECT_FLOAT_EQ(static_cast<float>(sel.Information(wdHorizontalPositionRelativeToPage)), 100);
  EXPECT_FLOAT_EQ(static_cast<float>(sel.Information(wdVerticalPositionRelativeToPage)), 200);
  // A label has no line and no fill.
  ShapeItem label = shapes.AddLabel(msoTextOrientationHorizontal, 0, 0, 60, 20);
  EXPECT_FALSE(label.Line().Visible());
  EXPECT_FALSE(label.Fill().Visible());
}

TEST_F(ShapesTest, DeletingATextBoxTakesTheSelectionBackToTheMainText) {
  doc.Content().SetText("x");
  // Position 1 is deliberately not the start: the 0 expected after the deletion shows that the
  // selection goes to the start of the main text, not back to where it was.
  sel.SetRange(1, 1);
  ShapeItem t = shapes.AddTextbox(msoTextOrientationHorizontal, 0, 0, 50, 20);
  t.TextFrame().TextRange().SetText("in box");
  t.TextFrame().TextRange().Select();
  // A text box's story is known by the id of its shape.
  EXPECT_EQ(sel.Range().Story(), t.Id());
  t.Delete();
  EXPECT_EQ(sel.Range().Story(), kMainStory);
  EXPECT_EQ(sel.Start(), 0);
  sel.TypeText("y");
  EXPECT_EQ(doc.Content().Text(), "yx\r");
}

// Items report positions from the canvas's corner, while their records hold positions on the page.
// A box at 0 in a canvas at 10 is stored at 10; moving the canvas by 20 makes that 30, and the box
// still reads 0.
TEST_F(ShapesTest, CanvasItemsArePlacedRelativeToTheirCanvas) {
  ShapeItem canvas = shapes.AddCanvas(10, 10, 300, 500);
  canvas.SetName("程序框图画布");
  EXPECT_EQ(canvas.Type(), msoCanvas);
  Shapes items = shapes.Item("程序框图画布").CanvasItems();
  ShapeItem box = items.AddShape(msoShapeRoundedRectangle, 0, 0, 50, 30);
  box.TextFrame().TextRange().SetText("开始");
  box.TextFrame().TextRange().SetParagraphAlignment(wdAlignParagraphCenter);
  EXPECT_EQ(items.Count(), 1);
  // Only the canvas counts at the top level; its items are reached through CanvasItems.
  EXPECT_EQ(shapes.Count(), 1);
  EXPECT_FLOAT_EQ(box.Left(), 0);
  EXPECT_FLOAT_EQ(doc.Data().shapes[0].children[0].left, 10);  // kept relative to the page
  canvas.IncrementLeft(20);
  EXPECT_FLOAT_EQ(items.Item(1).Left(), 0);
  EXPECT_FLOAT_EQ(doc.Data().shapes[0].children[0].left, 30);
  EXPECT_EQ(items.Item(items.Count()).TextFrame().TextRange().Text(), "开始\r");
  EXPECT_EQ(items.Item(1).TextFrame().TextRange().ParagraphAlignment(), wdAlignParagraphCenter);
  EXPECT_THROW(box.CanvasItems(), qrt::RuntimeError);
}

TEST_F(ShapesTest, GroupsOfGroupsMoveAsOneAndUngroupBack) {
  ShapeItem a = shapes.AddShape(msoShapeRectangle, 10, 10, 10, 10);
  ShapeItem b = shapes.AddLine(30, 40, 50, 60);
  ShapeItem c = shapes.AddShape(msoShapeOval, 100, 0, 5, 5);
  ShapeItem back = shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1);
  back.ZOrder(msoSendToBack);
  // The group's box is the union of its parts: x from 10 to 50 and y from 10 to 60, hence 40 by
  // 50.
  ShapeItem inner = shapes.Range(std::vector<std::string>{a.Name(), b.Name()}).Group();
  EXPECT_EQ(inner.Type(), msoGroup);
  EXPECT_EQ(inner.GroupItems().Count(), 2);
  EXPECT_FLOAT_EQ(inner.Left(), 10);
  EXPECT_FLOAT_EQ(inner.Top(), 10);
  EXPECT_FLOAT_EQ(inner.Width(), 40);
  EXPECT_FLOAT_EQ(inner.Height(), 50);
  // With the oval the box starts at 10, 0 and is 95 wide. Moving it to 0, 100 therefore shifts
  // everything inside by -10 and +100, down to the items of the inner group.
  ShapeItem outer = shapes.Range(std::vector<std::string>{inner.Name(), c.Name()}).Group();
  EXPECT_EQ(shapes.Count(), 2);
  EXPECT_EQ(Order(), (std::vector<std::string>{back.Name(), outer.Name()}));
  outer.SetLeft(0);
  outer.SetTop(100);
  EXPECT_FLOAT_EQ(a.Left(), 0);
  EXPECT_FLOAT_EQ(a.Top(), 110);
  EXPECT_FLOAT_EQ(b.BeginPoint().x, 20);
  EXPECT_FLOAT_EQ(c.Left(), 90);
  // Scaling a group scales what is inside.
  outer.SetWidth(outer.Width() * 2);
  // The width goes from 95 to 190, so distances from the group's left edge at 0 double too: 90
  // becomes 180.
  EXPECT_FLOAT_EQ(c.Left(), 180);
  EXPECT_FLOAT_EQ(c.Width(), 10);
  // Ungrouping undoes one level only. The inner group stays whole and takes its place above the
  // back rectangle, so three shapes are at the top level.
  ShapeRange parts = outer.Ungroup();
  EXPECT_EQ(parts.Count(), 2);
  EXPECT_EQ(shapes.Count(), 3);
  EXPECT_EQ(shapes.Item(2).Type(), msoGroup);
  EXPECT_THROW(a.Ungroup(), qrt::RuntimeError);
  EXPECT_THROW(shapes.Range(std::vector<std::string>{back.Name()}).Group(), qrt::RuntimeError);
  // Items of a group cannot be grouped with top-level shapes.
  back.Select();
  // Passing false adds to the selection instead of replacing it.
  inner.GroupItems().Item(1).Select(false);
  EXPECT_EQ(sel.ShapeRange().Count(), 2);
  EXPECT_THROW(sel.ShapeRange().Group(), qrt::RuntimeError);
}

TEST_F(ShapesTest, ZOrderCommandsMoveAShapeInTheStack) {
  ShapeItem a = shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1);
  ShapeItem b = shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1);
  ShapeItem c = shapes.AddShape(msoShapeRectangle, 0, 0, 1, 1);
  const std::string A = a.Name(), B = b.Name(), C = c.Name();
  // The cases run on one stack, each starting from the order the one before left, so they cannot
  // be reordered. The last two ask for a step beyond the bottom and the top, which changes
  // nothing.
  struct Case {
    ShapeItem* s;
    int cmd;
    std::vector<std::string> after;
  } cases[] = {
      {&a, msoBringToFront, {B, C, A}}, {&a, msoSendToBack, {A, B, C}},  {&a, msoBringForward, {B, A, C}},
      {&c, msoSendBackward, {B, C, A}}, {&b, msoSendBackward, {B, C, A}}, {&a, msoBringForward, {B, C, A}},
  };
  for (const Case& k : cases) {
    k.s->ZOrder(k.cmd);
    EXPECT_EQ(Order(), k.after) << k.cmd;
  }
  // Lying behind the text is a flag of its own and leaves the stack alone. Record 0 is b because b
  // is at the bottom.
  b.ZOrder(msoSendBehindText);
  EXPECT_TRUE(doc.Data().shapes[0].behindText);
  b.ZOrder(msoBringInFrontOfText);
  EXPECT_FALSE(doc.Data().shapes[0].behindText);
  EXPECT_EQ(Order(), (std::vector<std::string>{B, C, A}));
  EXPECT_THROW(b.ZOrder(9), qrt::RuntimeError);
}

TEST_F(ShapesTest, SelectedShapesFormTheSelectionsShapeRange) {
  ShapeItem a = shapes.AddShape(msoShapeRectangle, 100, 50, 20, 10);
  ShapeItem b = shapes.AddShape(msoShapeOval, 40, 80, 20, 10);
  EXPECT_EQ(sel.ShapeRange().Count(), 0);
  a.Select();
  b.Select(false);
  EXPECT_EQ(sel.Type(), wdSelectionShape);
  ShapeRange r = sel.ShapeRange();
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Item(1).Id(), a.Id());
  // The range's position is that of the box around both shapes: the oval gives the left edge, the
  // rectangle the top.
  EXPECT_FLOAT_EQ(r.Left(), 40);
  EXPECT_FLOAT_EQ(r.Top(), 50);
  // The whole range shifts by -40, so the shapes keep their distance: 100 becomes 60 and 40
  // becomes 0.
  r.SetLeft(0);
  EXPECT_FLOAT_EQ(a.Left(), 60);
  EXPECT_FLOAT_EQ(b.Left(), 0);
  // Several shapes have no common name; once they are one group, the name can be read and set.
  EXPECT_THROW(r.Name(), qrt::RuntimeError);
  ShapeItem g = r.Group();
  g.Select();
  EXPECT_EQ(sel.ShapeRange().Name(), g.Name());
  sel.ShapeRange().SetName("组合：1");
  EXPECT_EQ(shapes.Item(1).Name(), "组合：1");
  EXPECT_EQ(sel.ShapeRange().Name(), "组合：1");
  sel.ShapeRange().Delete();
  EXPECT_EQ(shapes.Count(), 0);
  EXPECT_EQ(sel.Type(), wdSelectionIP);
}

TEST_F(ShapesTest, LineFillRotationAndWrapMembers) {
  ShapeItem s = shapes.AddShape(msoShapeRectangle, 0, 0, 10, 10);
  ShapeLine l = s.Line();
  l.SetForeColor(MakeRgb(255, 0, 0));
  l.SetWeight(1.5f);
  l.SetDashStyle(msoLineDashDot);
  l.SetEndArrowheadStyle(msoArrowheadStealth);
  l.SetEndArrowheadLength(msoArrowheadLong);
  l.SetEndArrowheadWidth(msoArrowheadNarrow);
  const LineFormat& lf = doc.Data().shapes[0].line;
  // Red is the lowest byte of a colour, so pure red is 255.
  EXPECT_EQ(lf.foreColor, 255);
  EXPECT_FLOAT_EQ(lf.weight, 1.5f);
  EXPECT_EQ(lf.dashStyle, msoLineDashDot);
  EXPECT_EQ(lf.endArrowheadStyle, msoArrowheadStealth);
  EXPECT_EQ(lf.endArrowheadLength, msoArrowheadLong);
  EXPECT_EQ(lf.endArrowheadWidth, msoArrowheadNarrow);
  EXPECT_EQ(lf.beginArrowheadStyle, msoArrowheadNone);
  EXPECT_THROW(l.SetDashStyle(0), qrt::RuntimeError);
  EXPECT_THROW(l.SetBeginArrowheadStyle(7), qrt::RuntimeError);

  ShapeFill f = s.Fill();
  f.SetForeColor(0);
  f.SetTransparency(0.5f);
  f.Patterned(14);
  EXPECT_EQ(f.Type(), msoFillPatterned);
  EXPECT_EQ(f.Pattern(), 14);
  f.Solid();
  EXPECT_EQ(f.Type(), msoFillSolid);
  EXPECT_THROW(f.Patterned(49), qrt::RuntimeError);
  EXPECT_THROW(f.SetTransparency(1.5f), qrt::RuntimeError);

  s.SetRotation(350);
  s.IncrementRotation(20);
  // Angles wrap into one turn: 350 + 20 is 370, read as 10, and 10 - 30 is -20, read as 340.
  EXPECT_FLOAT_EQ(s.Rotation(), 10);
  s.IncrementRotation(-30);
  EXPECT_FLOAT_EQ(s.Rotation(), 340);

  // Wrapping behind is kept as no wrapping plus the behind-text flag, so it reads back as
  // wdWrapNone.
  s.SetWrapType(wdWrapBehind);
  EXPECT_EQ(s.WrapType(), wdWrapNone);
  EXPECT_TRUE(doc.Data().shapes[0].behindText);
  s.SetLockAspectRatio(true);
  s.SetWidth(20);
  // With the ratio locked, doubling the width of the 10 by 10 square doubles its height.
  EXPECT_FLOAT_EQ(s.Height(), 20);
}

TEST_F(ShapesTest, RangeReadsItsFirstShapeAndWritesEveryShape) {
  ShapeItem a = shapes.AddShape(msoShapeRectangle, 10, 20, 30, 40);
  ShapeItem b = shapes.AddShape(msoShapeOval, 50, 5, 10, 10);
  // The second shape is made to differ from the first, so the reads below show which of the two
  // answers.
  b.SetRotation(90);
  b.Fill().SetVisible(false);
  ShapeRange r = shapes.Range(std::vector<int>{1, 2});
  EXPECT_FLOAT_EQ(r.Rotation(), 0);
  EXPECT_TRUE(r.Fill().Visible());
  EXPECT_EQ(r.Type(), msoAutoShape);
  EXPECT_EQ(r.AutoShapeType(), msoShapeRectangle);
  // Left, Top, Width and Height: the bounding box.
  EXPECT_FLOAT_EQ(r.Left(), 10);
  // The box spans x from 10 to 60 and y from 5 to 60: the oval gives the top and the right edge,
  // the rectangle the left edge and the bottom.
  EXPECT_FLOAT_EQ(r.Top(), 5);
  EXPECT_FLOAT_EQ(r.Width(), 50);
  EXPECT_FLOAT_EQ(r.Height(), 55);

  r.SetRotation(30);
  r.SetLockAspectRatio(true);
  // Giving a colour also shows a hidden fill: b's was switched off above and is expected to be
  // visible below.
  r.Fill().SetForeColor(MakeRgb(0, 0, 255));
  r.Line().SetWeight(2);
  r.Flip(1);
  for (ShapeItem s : {a, b}) {
    EXPECT_FLOAT_EQ(s.Rotation(), 30) << s.Name();
    EXPECT_TRUE(s.LockAspectRatio()) << s.Name();
    EXPECT_TRUE(s.Fill().Visible()) << s.Name();
    EXPECT_EQ(s.Fill().ForeColor(), MakeRgb(0, 0, 255)) << s.Name();
    EXPECT_FLOAT_EQ(s.Line().Weight(), 2) << s.Name();
    EXPECT_EQ(s.VerticalFlip(), msoTrue) << s.Name();
  }

  // An empty range may be made; reading from it is what fails, as there is no first shape.
  ShapeRange empty = shapes.Range(std::vector<int>{});
  EXPECT_THROW(empty.Rotation(), qrt::RuntimeError);
  EXPECT_THROW(empty.Left(), qrt::RuntimeError);
  EXPECT_THROW(empty.Line().Visible(), qrt::RuntimeError);

  // A deleted shape's handle refers to nothing any more.
  a.Delete();
  EXPECT_FALSE(a.IsValid());
  EXPECT_THROW(a.Rotation(), qrt::RuntimeError);
  // The range still names the deleted shape as its first, so reading it fails even though b is
  // alive.
  EXPECT_THROW(r.Rotation(), qrt::RuntimeError);
  EXPECT_EQ(shapes.Count(), 1);
}

TEST_F(ShapesTest, CopiedShapesPasteWithNewNamesAndComeSelected) {
  ShapeItem a = shapes.AddShape(msoShapeDiamond, 10, 10, 40, 20);
  a.SetName("判断框：1");
  a.Select();
  sel.Copy();
  sel.Paste();
  ASSERT_EQ(shapes.Count(), 2);
  EXPECT_EQ(shapes.Item(1).Name(), "判断框：1");
  EXPECT_NE(shapes.Item(2).Name(), "判断框：1");
  EXPECT_EQ(shapes.Item(2).AutoShapeType(), msoShapeDiamond);
  EXPECT_NE(shapes.Item(2).Id(), a.Id());
  // The paste replaces the selection: the copy is selected and the original no longer is.
  EXPECT_EQ(sel.ShapeRange().Count(), 1);
  EXPECT_EQ(sel.ShapeRange().Item(1).Id(), shapes.Item(2).Id());
  // Pasted into another document the name is free and kept.
  Doc other = app.AddDocument();
  // The clipboard is shared by the application's documents.
  other.Selection().Paste();
  EXPECT_EQ(other.Shapes().Item(1).Name(), "判断框：1");
  EXPECT_EQ(other.Selection().ShapeRange().Item(1).Name(), "判断框：1");
}

TEST_F(ShapesTest, InlinePicturesSitInTheTextAsOneCharacter) {
  doc.Content().SetText("ab");
  Picture p;
  // AddPictureData takes the bytes as they are, so they need not be a real image here.
  p.bytes = "fake";
  p.format = "png";
  InlineShape pic = doc.InlineShapes().AddPictureData(p, doc.Range(1, 1), 30, 20);
  // The letters a and b, the picture between them and the closing paragraph mark.
  EXPECT_EQ(doc.Content().CharactersCount(), 4);
  EXPECT_EQ(doc.InlineShapes().Count(), 1);
  EXPECT_EQ(pic.Type(), wdInlineShapePicture);
  pic.ObjectRange().Select();
  EXPECT_EQ(sel.Type(), wdSelectionInlineShape);
  sel.InlineShapes().Item(1).SetWidth(33);
  EXPECT_FLOAT_EQ(doc.Data().main.inlines[0].width, 33);
  // Removing the "a" moves the picture to position 0, and its record must follow, width included.
  // The same deletion again then hits the picture's own character, and its record goes with it.
  doc.Range(0, 1).Delete();
  EXPECT_FLOAT_EQ(doc.InlineShapes().Item(1).Width(), 33);
  doc.Range(0, 1).Delete();
  EXPECT_EQ(doc.InlineShapes().Count(), 0);
  EXPECT_TRUE(doc.Data().main.inlines.empty());
  EXPECT_THROW(shapes.AddPicture("/nonexistent/x.png", 0, 0), qrt::RuntimeError);
}

TEST_F(ShapesTest, PicturesFromFilesTakeTheirSizeAtNinetySixDotsPerInch) {
  const char* tmp = std::getenv("QUORBLEX_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "word_model_pictures";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "p.png").string();
  // At 96 dots to an inch, 96 by 48 pixels are 1 by 0.5 inch, or 72 by 36 points.
  QImage img(96, 48, QImage::Format_RGB32);
  img.fill(QColor(255, 0, 0));
  ASSERT_TRUE(img.save(QString::fromStdString(file), "PNG"));
  ShapeItem s = shapes.AddPicture(file, 10, 20);
  EXPECT_EQ(s.Type(), msoPicture);
  EXPECT_FLOAT_EQ(s.Width(), 72);
  EXPECT_FLOAT_EQ(s.Height(), 36);
  EXPECT_EQ(doc.Data().shapes[0].picture.format, "png");
  // A PNG file has these letters at its second to fourth byte, so the file's own bytes were kept.
  EXPECT_EQ(doc.Data().shapes[0].picture.bytes.substr(1, 3), "PNG");
  // A height of -1 means the picture's own: it stays 36 and does not shrink along with the given
  // width.
  InlineShape in = doc.InlineShapes().AddPicture(file, doc.Range(0, 0), 30, -1);
  EXPECT_FLOAT_EQ(in.Width(), 30);
  EXPECT_FLOAT_EQ(in.Height(), 36);
  // A file that is no picture is refused.
  const std::string text = (dir / "t.png").string();
  { std::ofstream(text) << "not a picture"; }
  // The content decides, not the .png ending.
  EXPECT_THROW(shapes.AddPicture(text, 0, 0), qrt::RuntimeError);
}

TEST_F(ShapesTest, ShapesAnchorAtTheParagraphOfTheSelectionAndFollowTheText) {
  doc.Content().SetText("one\rtwo");
  sel.SetRange(6, 6);
  ShapeItem s = shapes.AddShape(msoShapeOval, 0, 0, 2, 2);
  // Position 6 lies in the second paragraph, which starts at 4, after "one" and its mark. The five
  // characters inserted before it move the anchor to 9.
  EXPECT_EQ(s.Anchor().Start(), 4);
  doc.Range(0, 0).InsertBefore("zero\r");
  EXPECT_EQ(s.Anchor().Start(), 9);
  EXPECT_EQ(doc.Range(9, 12).ShapeRange().Count(), 1);
  // A range's end is not part of it, so a range ending at 9 leaves out the shape anchored there.
  EXPECT_EQ(doc.Range(0, 9).ShapeRange().Count(), 0);
}

}  // namespace
}  // namespace qword
