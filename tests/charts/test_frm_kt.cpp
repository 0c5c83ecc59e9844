// frmKT by its buttons: the template opened beside the user's document with
// an empty canvas, the boxes and their start and end texts, the canvas
// pasted at each insertion point of its moment, and the insertions that
// must paste nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "charts/flow_chart.h"
#include "charts/frm_kt.h"
#include "core/shared_state.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/story.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::ShapeItem;

// The chart's document opened in the in-memory host beside the user's, as
// the document frame opens it, shown nowhere; what the toolbar asks is kept.
class ModelOnlyFrame : public qcharts::FlowChartFrame {
 public:
  std::string Open(const std::string& path) override {
    qword::Application& app = qcore::WordApp();
    qword::Doc user = app.HasActiveDocument() ? app.ActiveDocument() : qword::Doc();
    opened_ = app.Open(path, false);
    if (user.IsValid()) user.Activate();
    return opened_.FullName();
  }
  void PrintLayout() override { printLayout = true; }
  void ShowOnlyToolbars(const std::vector<std::string>& names) override { bars = names; }
  void RegisterAction(const std::string& macro, std::function<void()> action) override { actions[macro] = action; }
  void StartDrawing(bool arrow) override { drawing.push_back(arrow); }
  void Close() override {
    if (opened_.IsValid()) opened_.Close();
    opened_ = {};
  }

  bool printLayout = false;
  std::vector<std::string> bars;
  std::map<std::string, std::function<void()>> actions;
  std::vector<bool> drawing;

 private:
  qword::Doc opened_;
};

class FrmKTTest : public chartstest::ChartDialogTest<qcharts::FrmKT> {
 protected:
  void SetUp() override {
    ChartDialogTest::SetUp();
    std::filesystem::copy_file(std::string(QUORBLEX_BIN_DIR) + "/cxkt.dot", dir / "prog" / "cxkt.dot",
                               std::filesystem::copy_options::overwrite_existing);
    user = app->ActiveDocument();
    // Forty numbered lines: insertion points far from the document's start.
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "第" + std::to_string(i) + "行\r";
    user.Content().InsertAfter(text);
  }
  void Load() {
    auto made = std::make_unique<ModelOnlyFrame>();
    frame = made.get();
    form = std::make_unique<qcharts::FrmKT>(std::move(made));
    form->EndProgram = [this] { ++ends; };
    loaded = form->Form_Load();
    if (loaded) form->show();
  }
  qword::Doc Hosted() { return qcore::WorkDocument(); }
  qword::Shapes Items() { return Hosted().Shapes().Item(qcharts::kFlowChartCanvas).CanvasItems(); }
  static std::string TextOf(const ShapeItem& box) {
    std::string text = box.TextFrame().TextRange().Text();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  // Puts the user's insertion point at the start of line k (1-based).
  void CaretAtLine(int k) {
    qword::Range line = user.Paragraph(k);
    line.Collapse();
    line.Select();
  }
  std::vector<const qword::Shape*> Canvases(const qword::Doc& doc) {
    std::vector<const qword::Shape*> out;
    for (const qword::Shape& s : doc.Data().shapes)
      if (s.type == qword::msoCanvas) out.push_back(&s);
    return out;
  }
  void ClickBox(int index) { Click(("cmdKT_" + std::to_string(index)).c_str()); }

  qword::Doc user;
  ModelOnlyFrame* frame = nullptr;
  bool loaded = false;
};

TEST_F(FrmKTTest, LoadOpensTheTemplateBesideTheUsersDocumentWithAnEmptyCanvas) {
  const std::vector<qword::CommandBar> barsBefore = app->State().commandBars;
  Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(form->windowTitle().toStdString(), "框图");
  EXPECT_EQ(qcore::Shared().UserDocName, user.FullName());
  ASSERT_TRUE(Hosted().IsValid());
  EXPECT_EQ(std::filesystem::path(Hosted().FullName()).filename(), "cxkt.dot");
  // The user's document stays the active one.
  EXPECT_EQ(app->ActiveDocument().FullName(), user.FullName());
  ShapeItem canvas = Hosted().Shapes().Item(qcharts::kFlowChartCanvas);
  EXPECT_EQ(canvas.Type(), qword::msoCanvas);
  EXPECT_FLOAT_EQ(canvas.Left(), 10);
  EXPECT_FLOAT_EQ(canvas.Top(), 10);
  EXPECT_FLOAT_EQ(canvas.Width(), 300);
  EXPECT_FLOAT_EQ(canvas.Height(), 500);
  EXPECT_EQ(canvas.CanvasItems().Count(), 0);
  EXPECT_TRUE(user.Data().shapes.empty());
  // The template's bar is the frame's business: the user's window keeps its bars.
  EXPECT_EQ(app->State().commandBars, barsBefore);
  EXPECT_TRUE(frame->printLayout);
  EXPECT_EQ(frame->bars, (std::vector<std::string>{"quorblex"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FrmKTTest, EveryButtonOfTheTemplatesBarStartsALineOrAnArrowInTheFrame) {
  Load();
  ASSERT_TRUE(loaded);
  const std::vector<qword::CommandBar> bars = qword::CustomizationsOf(Hosted().Data()).bars;
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].name, "quorblex");
  std::vector<std::string> captions;
  for (const qword::CommandBarControl& control : bars[0].controls) {
    captions.push_back(control.caption);
    ASSERT_EQ(frame->actions.count(control.action), 1u) << control.action;
    frame->actions[control.action]();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"直线", "箭头"}));
  EXPECT_EQ(frame->drawing, (std::vector<bool>{false, true}));
}

TEST_F(FrmKTTest, BoxesTakeTheirKindAndOnlyStartEndBoxesCountTowardsTheirTexts) {
  struct Case {
    std::vector<int> presses;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {"开始", "结束", "结束"}},
      {{1, 2, 3, 0, 2, 0}, {"", "", "", "开始", "", "结束"}},
      {{3, 3, 0}, {"", "", "开始"}},
  };
  for (const Case& c : cases) {
    Load();
    ASSERT_TRUE(loaded);
    for (int index : c.presses) ClickBox(index);
    ASSERT_EQ(Items().Count(), static_cast<int>(c.texts.size()));
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(TextOf(Items().Item(static_cast<int>(i) + 1)), c.texts[i]);
    form->close();
    form.reset();
  }
}

TEST_F(FrmKTTest, EachKindIsItsAutoShapeUnfilledAtTheCanvasCornerWithCentredUnpaddedText) {
  struct Kind {
    int index;
    const char* role;
    int type;
  };
  const std::vector<Kind> kinds = {{0, "起止框", qword::msoShapeRoundedRectangle},
                                   {1, "输入、输出框", qword::msoShapeParallelogram},
                                   {2, "处理框", qword::msoShapeRectangle},
                                   {3, "判断框", qword::msoShapeDiamond}};
  Load();
  ASSERT_TRUE(loaded);
  for (const Kind& k : kinds) ClickBox(k.index);
  ASSERT_EQ(Items().Count(), 4);
  for (size_t i = 0; i < kinds.size(); ++i) {
    ShapeItem box = Items().Item(static_cast<int>(i) + 1);
    SCOPED_TRACE(kinds[i].role);
    EXPECT_EQ(box.Name().rfind(std::string(kinds[i].role) + "：", 0), 0u) << box.Name();
    EXPECT_NE(box.Name().find("_quorblex"), std::string::npos);
    EXPECT_EQ(box.AutoShapeType(), kinds[i].type);
    EXPECT_FLOAT_EQ(box.Left(), 0);
    EXPECT_FLOAT_EQ(box.Top(), 0);
    EXPECT_FLOAT_EQ(box.Width(), 50);
    EXPECT_FLOAT_EQ(box.Height(), 30);
    EXPECT_FALSE(box.Fill().Visible());
    EXPECT_TRUE(box.Line().Visible());
    EXPECT_FLOAT_EQ(box.TextFrame().MarginLeft(), 0);
    EXPECT_FLOAT_EQ(box.TextFrame().MarginTop(), 0);
    EXPECT_FLOAT_EQ(box.TextFrame().MarginRight(), 0);
    EXPECT_FLOAT_EQ(box.TextFrame().MarginBottom(), 0);
    EXPECT_NE(box.TextFrame().AutoSize(), 0);
    EXPECT_FALSE(box.TextFrame().WordWrap());
    EXPECT_EQ(box.TextFrame().TextRange().ParagraphAlignment(), qword::wdAlignParagraphCenter);
  }
  // The names went through the shared list, one entry a box.
  EXPECT_EQ(qcore::ShapeNames().count, 4);
  // Any other index adds nothing.
  form->cmdKT_Click(4);
  form->cmdKT_Click(-1);
  EXPECT_EQ(Items().Count(), 4);
}

TEST_F(FrmKTTest, TwoInsertionsPasteTwoCanvasesEachAtTheInsertionPointOfItsMoment) {
  Load();
  ASSERT_TRUE(loaded);
  for (int index : {0, 1, 3, 0}) ClickBox(index);

  struct Moment {
    int line;
    double x, y;
    int anchor;
  };
  std::vector<Moment> moments;
  for (int line : {12, 31}) {
    CaretAtLine(line);
    const int caret = app->Selection().Start();
    const double x = app->Selection().Information(qword::wdHorizontalPositionRelativeToPage);
    const double y = app->Selection().Information(qword::wdVerticalPositionRelativeToPage);
    moments.push_back({line, x, y, caret});
    Click("cmdInser2Word");
  }
  EXPECT_TRUE(Messages().empty());
  // Two lines apart, two places apart: the second insertion follows the caret.
  ASSERT_GT(moments[1].y, moments[0].y + 100);

  // Shapes are kept back to front, and each insertion went to the back
  // before coming in front of text: the canvases are told apart by anchor.
  const std::vector<const qword::Shape*> canvases = Canvases(user);
  ASSERT_EQ(canvases.size(), 2u);
  std::vector<const qword::Shape*> pasted;
  for (const Moment& m : moments)
    for (const qword::Shape* c : canvases)
      if (c->anchor == m.anchor) pasted.push_back(c);
  ASSERT_EQ(pasted.size(), 2u) << "each canvas is anchored at the caret of its insertion";
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const qword::Shape& c = *pasted[i];
    EXPECT_NEAR(c.left, moments[i].x, 0.01);
    // Line 31 is too low for the 500-point canvas: its foot stands on the
    // bottom margin instead of running off the page.
    const qword::PageSetup& ps = user.PageSetup();
    EXPECT_NEAR(c.top, std::min<double>(moments[i].y, ps.pageHeight - ps.bottomMargin - 500), 0.01);
    EXPECT_FLOAT_EQ(c.width, 300);
    EXPECT_FLOAT_EQ(c.height, 500);
    EXPECT_FALSE(c.behindText);
    ASSERT_EQ(c.children.size(), 4u);
    const std::vector<std::string> texts = {"开始", "", "", "结束"};
    const std::vector<int> types = {5, 2, 4, 5};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(c.children[k].autoShapeType, types[k]);
      std::u32string t = c.children[k].textFrame.story.text;
      if (!t.empty() && t.back() == U'\r') t.pop_back();
      EXPECT_EQ(qword::ToUtf8(t), texts[k]);
      // The items keep their place in the canvas.
      EXPECT_NEAR(c.children[k].left - c.left, 0, 0.01);
      EXPECT_NEAR(c.children[k].top - c.top, 0, 0.01);
    }
  }
  // The first copy keeps the names it had in the frame; the second is told
  // apart, as a second paste is.
  EXPECT_EQ(pasted[0]->name, qcharts::kFlowChartCanvas);
  EXPECT_EQ(pasted[0]->children[0].name, Items().Item(1).Name());
  EXPECT_NE(pasted[1]->name, pasted[0]->name);
  // The chart stays in the frame, unchanged, for another insertion.
  EXPECT_EQ(Items().Count(), 4);
  EXPECT_EQ(app->ActiveDocument().FullName(), user.FullName());
}

TEST_F(FrmKTTest, InsertionBesideSelectedTextKeepsTheTextAndStandsAtItsStart) {
  Load();
  ASSERT_TRUE(loaded);
  ClickBox(0);
  // The user left a line of text selected: the chart goes in beside it.
  qword::Range line = user.Paragraph(9);
  line.SetEnd(line.End() - 1);
  line.Select();
  const int start = app->Selection().Start();
  const double x = app->Selection().Information(qword::wdHorizontalPositionRelativeToPage);
  const double y = app->Selection().Information(qword::wdVerticalPositionRelativeToPage);
  const std::string before = user.Content().Text();
  Click("cmdInser2Word");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(user.Content().Text(), before);
  const std::vector<const qword::Shape*> canvases = Canvases(user);
  ASSERT_EQ(canvases.size(), 1u);
  EXPECT_EQ(canvases[0]->anchor, start);
  EXPECT_NEAR(canvases[0]->left, x, 0.01);
  EXPECT_NEAR(canvases[0]->top, y, 0.01);
}

TEST_F(FrmKTTest, TheChartStaysOnThePrintablePartOfThePageWhereverTheCaretStands) {
  Load();
  ASSERT_TRUE(loaded);
  ClickBox(0);
  // Line 5 runs on to near the right margin.
  qword::Range five = user.Paragraph(5);
  five.SetStart(five.End() - 1);
  five.InsertBefore("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  const qword::PageSetup& ps = user.PageSetup();
  const double right = ps.pageWidth - ps.rightMargin, bottom = ps.pageHeight - ps.bottomMargin;
  struct Case {
    const char* where;
    int line;
    bool atLineEnd;
    bool movesLeft, movesUp;
  };
  const Case cases[] = {
      {"high on the page, at a line's start: at the caret", 3, false, false, false},
      {"at the end of a long line: left just enough", 5, true, true, false},
      {"low on the page: up just enough", 36, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    std::vector<std::string> earlier;
    for (const qword::Shape* c : Canvases(user)) earlier.push_back(c->name);
    for (const std::string& name : earlier) user.Shapes().Item(name).Delete();
    qword::Range line = user.Paragraph(k.line);
    const int caret = k.atLineEnd ? line.End() - 1 : line.Start();
    user.Range(caret, caret).Select();
    const double x = app->Selection().Information(qword::wdHorizontalPositionRelativeToPage);
    const double y = app->Selection().Information(qword::wdVerticalPositionRelativeToPage);
    ASSERT_EQ(x + 300 > right, k.movesLeft) << x;
    ASSERT_EQ(y + 500 > bottom, k.movesUp) << y;
    Click("cmdInser2Word");
    EXPECT_TRUE(Messages().empty());
    const std::vector<const qword::Shape*> canvases = Canvases(user);
    ASSERT_EQ(canvases.size(), 1u);
    const qword::Shape& c = *canvases[0];
    // Still anchored where the caret stood: it stays with its question.
    EXPECT_EQ(c.anchor, caret);
    EXPECT_NEAR(c.left, k.movesLeft ? right - 300 : x, 0.01);
    EXPECT_NEAR(c.top, k.movesUp ? bottom - 500 : y, 0.01);
    EXPECT_GE(c.top, ps.topMargin);
    EXPECT_LE(c.top + c.height, bottom + 0.01);
    EXPECT_LE(c.left + c.width, right + 0.01);
  }
}

TEST_F(FrmKTTest, InsertionIntoAClosedUserDocumentPastesNothingAndSaysSo) {
  Load();
  ASSERT_TRUE(loaded);
  ClickBox(0);
  // Another document is open, so the hosted one is not the only one left.
  qword::Doc other = app->AddDocument("");
  user.Close();
  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdInser2Word");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("已经关闭"), std::string::npos) << Messages()[0];
  EXPECT_TRUE(other.Data().shapes.empty());
  EXPECT_EQ(Hosted().Data().shapes.size(), 1u);
  EXPECT_EQ(ends, 0);
}

TEST_F(FrmKTTest, AFailedCopyNeverPastesWhatTheClipboardHeldBefore) {
  Load();
  ASSERT_TRUE(loaded);
  ClickBox(0);
  // The clipboard holds some of the user's text.
  user.Paragraph(1).Select();
  app->Selection().Copy();
  CaretAtLine(5);
  const std::string before = user.Content().Text();
  // The canvas is gone from the frame: nothing to copy.
  Hosted().Shapes().Item(qcharts::kFlowChartCanvas).Delete();
  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdInser2Word");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("复制"), std::string::npos) << Messages()[0];
  EXPECT_EQ(user.Content().Text(), before);
  EXPECT_TRUE(user.Data().shapes.empty());
}

TEST_F(FrmKTTest, ATemplateTheToolCannotUseIsToldAndEndsTheProgram) {
  const std::filesystem::path templ = dir / "prog" / "cxkt.dot";
  // A template without the bar "quorblex".
  const auto withoutBar = [&] {
    qword::Document doc;
    doc.main = qword::NewStory();
    qword::TemplateCustomizations c;
    c.bars.push_back({"其他", true, qword::msoBarTop, {}, ""});
    doc.otherParts[qword::kCustomizationsPart] = {qword::WriteCustomizations(c), qword::kCustomizationsType};
    qword::WriteDocx(doc, templ.string());
  };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { std::filesystem::remove(templ); }, "找不到"},
      {"not a document", [&] { std::ofstream(templ) << "no package"; }, "无法打开"},
      {"no quorblex bar", withoutBar, "quorblex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t seen = Messages().size();
    ends = 0;
    prompter->AnswerMsgBox(qui::kOK);
    c.prepare();
    const int docs = app->DocumentsCount();
    Load();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(Messages().size(), seen + 1);
    EXPECT_NE(Messages().back().find(c.says), std::string::npos) << Messages().back();
    // Nothing of the template stays open in the host.
    EXPECT_EQ(app->DocumentsCount(), docs);
    EXPECT_EQ(app->ActiveDocument().FullName(), user.FullName());
    form.reset();
  }
}

TEST_F(FrmKTTest, ClosingTheDialogEndsTheProgramAndTheHostedDocumentLeavesUnsaved) {
  Load();
  ASSERT_TRUE(loaded);
  ClickBox(2);
  const std::string hosted = Hosted().FullName();
  const auto stamp = std::filesystem::last_write_time(hosted);
  form->close();
  EXPECT_EQ(ends, 1);
  for (int i = 1; i <= app->DocumentsCount(); ++i) EXPECT_NE(app->Documents(i).FullName(), hosted);
  EXPECT_EQ(std::filesystem::last_write_time(hosted), stamp);
  EXPECT_EQ(app->ActiveDocument().FullName(), user.FullName());
}

}  // namespace
