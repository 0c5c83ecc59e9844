// frmShapeSelecter by its controls: what it lists on opening, picks that
// become the selection, nudges of exactly the picked shapes, and a text box's
// text edited with its fields kept.
#include <gtest/gtest.h>

#include <QListWidget>

#include "charts/frm_shape_selecter.h"
#include "charts/label_text.h"
#include "core/doc_steps.h"
#include "tests/charts/charts_dialog_fixture.h"
#include "tests/platform/word/channel_peers.h"

namespace {

using qword::ShapeItem;

class FrmShapeSelecterTest : public chartstest::ChartDialogTest<qcharts::FrmShapeSelecter> {
 protected:
  qword::Doc Doc() { return app->ActiveDocument(); }
  ShapeItem Named(const std::string& name, float left, float top) {
    ShapeItem s = Doc().Shapes().AddShape(qword::msoShapeRectangle, left, top, 20, 10);
    s.SetName(name);
    return s;
  }
  // A text box holding "A" and an EQ field after it.
  ShapeItem Label(const std::string& name, float left, float top) {
    ShapeItem box = Doc().Shapes().AddTextbox(qword::msoTextOrientationHorizontal, left, top, 40, 20);
    box.SetName(name);
    qword::Range text = box.TextFrame().TextRange();
    text.SetText("A");
    qword::Range after = qcore::StoryRange(Doc(), text.Story(), 1, 1);
    after.Fields().Add(after, qword::wdFieldEmpty, "EQ \\F(1,2)", false);
    return box;
  }
  static std::string TextOf(const ShapeItem& box) {
    std::string text = box.TextFrame().TextRange().Text();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  void SelectInsertionPoint() {
    qword::Range start = Doc().Content();
    start.Collapse();
    start.Select();
  }
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    qword::ShapeRange sel = app->Selection().ShapeRange();
    for (int i = 1; i <= sel.Count(); ++i) names.push_back(sel.Item(i).Name());
    return names;
  }
  // Opens the dialog as the command does: loaded, then shown when it stays.
  void Load() {
    form = std::make_unique<qcharts::FrmShapeSelecter>();
    form->EndProgram = [this] { ++ends; };
    form->AnotherInstanceRunning = [this] { return otherRuns; };
    loaded = form->Form_Load();
    if (loaded) form->show();
  }
  QListWidget* List(const char* name) { return Control<QListWidget>(name); }
  std::vector<std::string> Entries(const char* name) {
    std::vector<std::string> out;
    for (int k = 0; k < List(name)->count(); ++k) out.push_back(List(name)->item(k)->text().toStdString());
    return out;
  }
  std::vector<bool> Picked(const char* name) {
    std::vector<bool> out;
    for (int k = 0; k < List(name)->count(); ++k) out.push_back(List(name)->item(k)->isSelected());
    return out;
  }
  // A click on entry k, as the user's: it toggles the entry.
  void Pick(int k) {
    QListWidget* list = List("List1");
    const QRect r = list->visualItemRect(list->item(k));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }

  bool otherRuns = false;
  bool loaded = false;
};

TEST_F(FrmShapeSelecterTest, OpeningListsTheSelectionOrElseSelectsAndListsThePage) {
  Named("方格：31220612_quorblex", 10, 10);
  ShapeItem axes = Named("坐标系：9120612_quorblex", 60, 10);
  Named("Rectangle 3", 110, 10);
  // One shape selected: only it is listed, and the selection stays.
  axes.Select();
  Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Entries("List1"), (std::vector<std::string>{"坐标系"}));
  EXPECT_EQ(Entries("List2"), (std::vector<std::string>{"坐标系：9120612_quorblex"}));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"坐标系：9120612_quorblex"}));
  EXPECT_EQ(form->windowTitle().toStdString(), "对象选择器");
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form->isModal());
  EXPECT_FALSE(List("List2")->isVisible());
  form.reset();

  // Nothing selected: every shape of the page, selected and listed, a name
  // without "：" whole; no entry picked yet.
  SelectInsertionPoint();
  Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Entries("List1"), (std::vector<std::string>{"方格", "坐标系", "Rectangle 3"}));
  EXPECT_EQ(Entries("List2"),
            (std::vector<std::string>{"方格：31220612_quorblex", "坐标系：9120612_quorblex", "Rectangle 3"}));
  EXPECT_EQ(SelectedNames().size(), 3u);
  EXPECT_EQ(Picked("List1"), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Enabled("txtTextBox"));
  EXPECT_FALSE(Enabled("cmdChangeText"));
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmShapeSelecterTest, OpeningEndsWithAMessageWhenNothingCanBeListedOrAnotherInstanceRuns) {
  struct Case {
    bool shapes;
    bool other;
    const char* message;
  } cases[] = {
      {false, false, "当前页中没有图形对象"},
      {true, true, "另一个 quorblex 正在运行，对象选择器无法打开。请先关闭它，再打开对象选择器。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    app = &Attached();
    if (c.shapes) Named("方格：1_quorblex", 10, 10);
    SelectInsertionPoint();
    otherRuns = c.other;
    ends = 0;
    const size_t before = prompter->calls().size();
    prompter->AnswerMsgBox(qui::kOK);
    Load();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(prompter->calls().size(), before + 1);
    EXPECT_EQ(prompter->calls().back().prompt, c.message);
    // Nothing was listed, and the selection was not touched.
    EXPECT_EQ(List("List1")->count(), 0);
    EXPECT_TRUE(SelectedNames().empty());
    form.reset();
  }
}

TEST_F(FrmShapeSelecterTest, PicksBecomeTheSelectionAndBothListsKeepTheSameState) {
  Named("a：1_quorblex", 10, 10);
  Named("b：2_quorblex", 60, 10);
  Named("c：3_quorblex", 110, 10);
  SelectInsertionPoint();
  Load();
  ASSERT_TRUE(loaded);
  Pick(0);
  Pick(2);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"a：1_quorblex", "c：3_quorblex"}));
  EXPECT_EQ(Picked("List2"), (std::vector<bool>{true, false, true}));
  // A click on a picked entry takes it out again.
  Pick(0);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"c：3_quorblex"}));
  // The last pick taken out: the selection stays as it was.
  Pick(2);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"c：3_quorblex"}));
  EXPECT_EQ(Picked("List2"), (std::vector<bool>{false, false, false}));

  // Inverting nothing picks everything; inverting again one pick the rest.
  Click("Command2_1");
  EXPECT_EQ(Picked("List1"), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(SelectedNames().size(), 3u);
  Pick(1);
  Click("Command2_1");
  EXPECT_EQ(Picked("List1"), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Picked("List2"), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"b：2_quorblex"}));
  Click("Command2_0");
  EXPECT_EQ(Picked("List1"), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(SelectedNames().size(), 3u);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmShapeSelecterTest, NudgesMoveExactlyThePickedShapesWhateverTheSelectionBecame) {
  struct Case {
    const char* button;
    float dx, dy;
  } cases[] = {{"Command1_0", 0, -3}, {"Command1_1", 0, 3}, {"Command1_2", -3, 0}, {"Command1_3", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    app = &Attached();
    ShapeItem a = Named("a：1_quorblex", 100, 100);
    ShapeItem b = Named("b：2_quorblex", 200, 150);
    ShapeItem other = Named("c：3_quorblex", 300, 200);
    SelectInsertionPoint();
    Load();
    ASSERT_TRUE(loaded);
    Pick(0);
    Pick(1);
    // Meanwhile the document's window selected another shape.
    other.Select();
    for (int i = 0; i < 3; ++i) Click(c.button);
    EXPECT_FLOAT_EQ(a.Left(), 100 + c.dx);
    EXPECT_FLOAT_EQ(a.Top(), 100 + c.dy);
    EXPECT_FLOAT_EQ(b.Left(), 200 + c.dx);
    EXPECT_FLOAT_EQ(b.Top(), 150 + c.dy);
    EXPECT_FLOAT_EQ(other.Left(), 300);
    EXPECT_FLOAT_EQ(other.Top(), 200);
    form.reset();
  }
  // Nothing picked: nothing moves, though shapes are selected.
  app = &Attached();
  ShapeItem a = Named("a：1_quorblex", 100, 100);
  a.Select();
  Load();
  ASSERT_TRUE(loaded);
  Click("Command1_3");
  Click("Command1_1");
  EXPECT_FLOAT_EQ(a.Left(), 100);
  EXPECT_FLOAT_EQ(a.Top(), 100);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmShapeSelecterTest, OneTextBoxPickedIsEditedWithItsFieldsKept) {
  ShapeItem label = Label("文本框：1_quorblex", 10, 10);
  ShapeItem plain = Doc().Shapes().AddTextbox(qword::msoTextOrientationHorizontal, 60, 10, 40, 20);
  plain.SetName("Text Box 2");
  plain.TextFrame().TextRange().SetText("x");
  Named("线：3_quorblex", 110, 10);
  SelectInsertionPoint();
  Load();
  ASSERT_TRUE(loaded);
  const std::string withField = std::string("A\x13") + "EQ \\F(1,2)\x15";
  ASSERT_EQ(TextOf(label), withField);

  Pick(0);
  EXPECT_TRUE(Enabled("txtTextBox"));
  EXPECT_TRUE(Enabled("cmdChangeText"));
  EXPECT_EQ(Text("txtTextBox").toStdString(), "A{EQ \\F(1,2)}");
  // Written back unchanged, the text stands as it was.
  Click("cmdChangeText");
  EXPECT_EQ(TextOf(label), withField);
  // The letter changed, the field kept; then a second field added.
  SetText("txtTextBox", "B{EQ \\F(1,2)}");
  Click("cmdChangeText");
  EXPECT_EQ(TextOf(label), std::string("B\x13") + "EQ \\F(1,2)\x15");
  ASSERT_EQ(label.TextFrame().TextRange().Fields().Count(), 1);
  EXPECT_EQ(label.TextFrame().TextRange().Fields().Item(1).Code().Text(), "EQ \\F(1,2)");
  SetText("txtTextBox", "{EQ \\R(2)}=B{EQ \\F(1,2)}");
  Click("cmdChangeText");
  EXPECT_EQ(TextOf(label), std::string("\x13") + "EQ \\R(2)\x15=B\x13" + "EQ \\F(1,2)\x15");

  // A second pick disables both; the field keeps its last text.
  Pick(1);
  EXPECT_FALSE(Enabled("txtTextBox"));
  EXPECT_FALSE(Enabled("cmdChangeText"));
  EXPECT_EQ(Text("txtTextBox").toStdString(), "{EQ \\R(2)}=B{EQ \\F(1,2)}");
  // One plain text box: plain text in, plain text out.
  Pick(0);
  EXPECT_TRUE(Enabled("cmdChangeText"));
  EXPECT_EQ(Text("txtTextBox").toStdString(), "x");
  SetText("txtTextBox", "y");
  // The window selected another shape meanwhile: the picked box is written.
  label.Select();
  Click("cmdChangeText");
  EXPECT_EQ(TextOf(plain), "y");
  EXPECT_EQ(TextOf(label), std::string("\x13") + "EQ \\R(2)\x15=B\x13" + "EQ \\F(1,2)\x15");
  // A shape that is no text box enables nothing.
  Pick(1);
  Pick(2);
  EXPECT_FALSE(Enabled("cmdChangeText"));
  EXPECT_TRUE(prompter->calls().empty());
}

TEST(LabelTextTest, FieldsShowAsBracedCodesAndComeBackAsFields) {
  struct Shown {
    std::string story, shown;
  } shown[] = {
      {"AB", "AB"},
      {"\x13" "EQ \\F(1,2)\x15", "{EQ \\F(1,2)}"},
      // A result is left out; it follows from the code.
      {"x=\x13" "EQ \\R(2)\x14" "1.41\x15!", "x={EQ \\R(2)}!"},
      // A field inside a code stands inside its braces.
      {"\x13" "EQ \x13" "SEQ a\x14" "1\x15\x14r\x15", "{EQ {SEQ a}}"},
  };
  for (const Shown& s : shown) EXPECT_EQ(qcharts::EditableLabelText(s.story), s.shown) << s.shown;

  using P = qcharts::LabelPiece;
  struct Cut {
    const char* edited;
    std::vector<P> pieces;
  } cuts[] = {
      {"AB", {{false, "AB"}}},
      {"A{EQ \\F(1,2)}B", {{false, "A"}, {true, "EQ \\F(1,2)"}, {false, "B"}}},
      {"{EQ {SEQ a}}{X}", {{true, "EQ {SEQ a}"}, {true, "X"}}},
      // Braces that pair with nothing, and an empty pair, are plain text.
      {"a{b", {{false, "a{b"}}},
      {"a}b{c}", {{false, "a}b"}, {true, "c"}}},
      {"{}x", {{false, "{}x"}}},
      {"", {}},
  };
  for (const Cut& c : cuts) EXPECT_EQ(qcharts::LabelPieces(c.edited), c.pieces) << c.edited;
}

// A pick brings the document window to the front; without a window the
// selecter works as before.
TEST_F(FrmShapeSelecterTest, APickBringsTheDocumentWindowToTheFront) {
  Named("方格：1", 10, 10);
  Named("Rectangle 2", 60, 10);
  SelectInsertionPoint();
  const std::string socket = "/tmp/selecter-" + std::to_string(::getpid()) + ".sock";
  channeltest::FakeView view(socket);
  form = std::make_unique<qcharts::FrmShapeSelecter>();
  form->EndProgram = [this] { ++ends; };
  form->AnotherInstanceRunning = [] { return false; };
  form->channelPath = socket;
  ASSERT_TRUE(form->Form_Load());
  form->show();
  channeltest::RawPeer* window = view.Tool();
  ASSERT_NE(window, nullptr) << "the selecter reached the window";
  Pick(1);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Rectangle 2"}));
  EXPECT_TRUE(window->NextOf(qword::ViewMessage::Kind::Activate));
  Pick(0);
  EXPECT_TRUE(window->NextOf(qword::ViewMessage::Kind::Activate));
  // The window goes: picks go on without it.
  view.Stop();
  QTest::qWait(50);
  Pick(1);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"方格：1"}));
}

}  // namespace
