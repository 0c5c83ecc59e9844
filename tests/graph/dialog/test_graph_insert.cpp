// "插入Word": the graph drawn into the document by the writers, grouped,
// named and placed at the insertion point.
#include <gtest/gtest.h>

#include "core/drawing_kit.h"
#include "core/shape_names.h"
#include "graph/writer/services.h"
#include "tests/graph/dialog/graph_dialog_fixture.h"

namespace graphtest {
namespace {

class GraphInsertTest : public GraphDialogTest {
 protected:
  void SetUp() override {
    GraphDialogTest::SetUp();
    // Two paragraphs; the insertion point at the start of the second.
    qword::Selection sel = app->Selection();
    sel.TypeText("第一段");
    sel.TypeParagraph();
    sel.TypeParagraph();
    sel.TypeParagraph();
    sel.TypeText("第二段");
    paragraph2 = Doc().Paragraph(4).Start();
    Doc().Range(paragraph2, paragraph2).Select();
    qcore::GetInsertionPointPosition();
    expected = qcore::InsertPos();
  }
  qword::Doc Doc() { return app->ActiveDocument(); }
  qword::Shapes Shapes() { return Doc().Shapes(); }
  void Insert() { Click("cmdOK"); }

  int paragraph2 = 0;
  qcore::InsertionPoint expected;
};

TEST_F(GraphInsertTest, TheAxesBecomeOneNamedGroupAtTheInsertionPoint) {
  Insert();
  ASSERT_EQ(Shapes().Count(), 1);
  qword::ShapeItem group = Shapes().Item(1);
  EXPECT_EQ(group.Type(), qword::msoGroup);
  EXPECT_EQ(group.Name().rfind("组合：", 0), 0u) << group.Name();
  EXPECT_TRUE(group.Name().find("_quorblex") != std::string::npos || qcore::CharCount(group.Name()) == 32);
  // Axes, two arrowheads' strokes, the letters: many shapes, all inside.
  EXPECT_GE(group.GroupItems().Count(), 5);
  EXPECT_FLOAT_EQ(group.Left(), static_cast<float>(expected.x));
  EXPECT_FLOAT_EQ(group.Top(), expected.y);
  EXPECT_EQ(group.Anchor().Start(), paragraph2);
  EXPECT_FALSE(Doc().Data().shapes[0].behindText);
  EXPECT_EQ(form->windowTitle(), "图像插入Word已经完成！");
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  EXPECT_TRUE(Control<QPushButton>("cmdOK")->isEnabled());
  // The dialog stays as it was.
  EXPECT_EQ(ListLines(), std::vector<std::string>{qgraph::kCaptionCoordSystem});
}

TEST_F(GraphInsertTest, ASecondPressAddsAnIndependentGroupBehindNoText) {
  Shapes().AddShape(qword::msoShapeRectangle, 10, 10, 20, 20);
  Insert();
  Insert();
  ASSERT_EQ(Shapes().Count(), 3);
  // Each group was sent to the back, then in front of the text.
  qword::ShapeItem second = Shapes().Item(1);
  qword::ShapeItem first = Shapes().Item(2);
  EXPECT_EQ(first.Type(), qword::msoGroup);
  EXPECT_EQ(second.Type(), qword::msoGroup);
  EXPECT_NE(first.Name(), second.Name());
  EXPECT_EQ(second.Name().rfind("组合：", 0), 0u);
  EXPECT_EQ(first.GroupItems().Count(), second.GroupItems().Count());
  for (const qword::Shape& s : Doc().Data().shapes) EXPECT_FALSE(s.behindText);
}

TEST_F(GraphInsertTest, PositionAndParagraphAreThoseBeforeAnyWriterRan) {
  // A writer that leaves the selection elsewhere (as a label box does) moves
  // neither the graph nor the anchors of the items after it.
  const auto real = form->Drawers.drawItem;
  form->Drawers.drawItem = [&](const qgraph::GraphModel& m, const qgraph::GraphItem& item,
                                const qgraphw::WordGeometry& frame) {
    real(m, item, frame);
    Doc().Range(0, 0).Select();
  };
  AddPoint("1", "1");
  Insert();
  ASSERT_EQ(Shapes().Count(), 1);
  qword::ShapeItem group = Shapes().Item(1);
  EXPECT_FLOAT_EQ(group.Left(), static_cast<float>(expected.x));
  EXPECT_FLOAT_EQ(group.Top(), expected.y);
  EXPECT_EQ(group.Anchor().Start(), paragraph2);
  for (const qword::Shape& child : Doc().Data().shapes[0].children) EXPECT_EQ(child.anchor, paragraph2);
}

TEST_F(GraphInsertTest, ThePageFrameComesFromTheAxesRecordBeforeAnyItem) {
  // The circle is listed before the coordinate system.
  CircleTab()->Store(4);
  Control<QCheckBox>("chkNoCoordinate")->setChecked(true);
  Control<QCheckBox>("chkNoCoordinate")->setChecked(false);
  ASSERT_EQ(ListLines().back(), qgraph::kCaptionCoordSystem);
  std::vector<std::string> log;
  const auto frame = form->Drawers.pageFrame;
  const auto real = form->Drawers.drawItem;
  form->Drawers.pageFrame = [&](const qgraph::CoordSystemRecord& r) {
    log.push_back("frame");
    return frame(r);
  };
  form->Drawers.drawItem = [&](const qgraph::GraphModel& m, const qgraph::GraphItem& item,
                                const qgraphw::WordGeometry& f) {
    log.push_back(item.kind->code + std::string(f.GraphUnit > 0 ? " framed" : " unframed"));
    real(m, item, f);
  };
  Insert();
  EXPECT_EQ(log, (std::vector<std::string>{"frame", "yuan framed", "zbx framed"}));
  ASSERT_EQ(Shapes().Count(), 1);
  // The circle's oval is in the group with the axes.
  bool oval = false;
  for (const qword::Shape& child : Doc().Data().shapes[0].children)
    oval = oval || (child.type == qword::msoAutoShape && child.autoShapeType == qword::msoShapeOval);
  EXPECT_TRUE(oval);
}

TEST_F(GraphInsertTest, AFailingItemIsReportedAndTheRestPlaced) {
  CircleTab()->Store(4);
  AddPoint("1", "2");
  const auto real = form->Drawers.drawItem;
  form->Drawers.drawItem = [&](const qgraph::GraphModel& m, const qgraph::GraphItem& item,
                                const qgraphw::WordGeometry& frame) {
    if (item.kind == &qgraph::KindTraits<qgraph::CircleRecord>::Kind) qrt::Raise(6, "Overflow");
    real(m, item, frame);
  };
  prompter->AnswerMsgBox(qui::kOK);
  Insert();
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].title, "错误号: 6");
  EXPECT_NE(prompter->calls()[0].prompt.find("Overflow"), std::string::npos);
  ASSERT_EQ(Shapes().Count(), 1);
  EXPECT_EQ(Shapes().Item(1).Type(), qword::msoGroup);
  EXPECT_EQ(form->windowTitle(), "图像插入Word已经完成！");
}

TEST_F(GraphInsertTest, FewerThanTwoShapesArePlacedWithoutAGroup) {
  // One shape: placed as it is.
  form->Drawers.pageFrame = nullptr;
  form->Drawers.drawTickLabels = nullptr;
  form->Drawers.drawItem = [&](const qgraph::GraphModel&, const qgraph::GraphItem&, const qgraphw::WordGeometry&) {
    qword::ShapeItem line = Shapes().AddLine(100, 100, 200, 150);
    ++qcore::ShapeNames().count;
    line.SetName(qcore::MakeShapeName("直线"));
  };
  Insert();
  ASSERT_EQ(Shapes().Count(), 1);
  qword::ShapeItem only = Shapes().Item(1);
  EXPECT_EQ(only.Type(), qword::msoLine);
  EXPECT_EQ(only.Name().rfind("直线：", 0), 0u);
  EXPECT_FLOAT_EQ(only.Left(), static_cast<float>(expected.x));
  EXPECT_FLOAT_EQ(only.Top(), expected.y);
  EXPECT_EQ(form->windowTitle(), "图像插入Word已经完成！");
  // None at all: nothing happens, nothing fails.
  SelectLine(0);
  Click("cmdResult");
  ASSERT_TRUE(ListLines().empty());
  Insert();
  EXPECT_EQ(Shapes().Count(), 1);
  EXPECT_TRUE(prompter->calls().empty());
  EXPECT_EQ(form->windowTitle(), "图像插入Word已经完成！");
}

TEST_F(GraphInsertTest, TheButtonIsOffAndTheCaptionSaysSoWhileDrawing) {
  std::vector<std::string> seen;
  const auto real = form->Drawers.drawItem;
  form->Drawers.drawItem = [&](const qgraph::GraphModel& m, const qgraph::GraphItem& item,
                                const qgraphw::WordGeometry& frame) {
    seen.push_back(form->windowTitle().toStdString() + (Control<QPushButton>("cmdOK")->isEnabled() ? " on" : " off"));
    real(m, item, frame);
  };
  Insert();
  EXPECT_EQ(seen, std::vector<std::string>{"正在绘制函数图像，请稍候 :-) off"});
  EXPECT_TRUE(Control<QPushButton>("cmdOK")->isEnabled());
}

// A graph whose insertion point lies near the page's right edge or its foot
// is moved left or up just enough to lie on the printable part of the page;
// the other coordinate stays the insertion point's.
TEST_F(GraphInsertTest, AGraphAtALineEndOrThePageFootStaysInsideThePrintableBox) {
  const qcore::PageBox box = qcore::PrintableBox(Doc());
  enum Where { kLineEnd, kPageFoot };
  for (Where where : {kLineEnd, kPageFoot}) {
    SCOPED_TRACE(where == kLineEnd ? "line end" : "page foot");
    for (int i = Shapes().Count(); i >= 1; --i) Shapes().Item(i).Delete();
    const int end = Doc().Content().End() - 1;
    Doc().Range(end, end).Select();
    qword::Selection sel = app->Selection();
    sel.TypeParagraph();
    auto position = [&](int which) { return app->Selection().Information(which); };
    if (where == kLineEnd) {
      for (int i = 0; i < 200 && position(qword::wdHorizontalPositionRelativeToPage) < 470; ++i) sel.TypeText("一");
    } else {
      for (int i = 0; i < 200 && position(qword::wdVerticalPositionRelativeToPage) < 740; ++i) sel.TypeParagraph();
    }
    qcore::GetInsertionPointPosition();
    const qcore::InsertionPoint at = qcore::InsertPos();
    Insert();
    ASSERT_EQ(Shapes().Count(), 1);
    qword::ShapeItem group = Shapes().Item(1);
    EXPECT_LE(group.Left() + group.Width(), box.right + 1e-3f);
    EXPECT_LE(group.Top() + group.Height(), box.bottom + 1e-3f);
    EXPECT_GE(group.Left(), box.left);
    EXPECT_GE(group.Top(), box.top);
    if (where == kLineEnd) {
      // It would have run past the right edge; it touches it now.
      EXPECT_GT(at.x + static_cast<double>(group.Width()), static_cast<double>(box.right));
      EXPECT_NEAR(group.Left() + group.Width(), box.right, 1e-3);
      EXPECT_FLOAT_EQ(group.Top(), at.y);
    } else {
      EXPECT_GT(at.y + group.Height(), box.bottom);
      EXPECT_NEAR(group.Top() + group.Height(), box.bottom, 1e-3);
      EXPECT_FLOAT_EQ(group.Left(), static_cast<float>(at.x));
    }
  }
}

}  // namespace
}  // namespace graphtest
