// The mouse mode of the point labels, with a stand-in for the document
// window at the other end of the channel: the floating label it is asked to
// show, labels placed at the clicked page point on the clicked page, clicks
// off the pages and the middle button placing nothing, the right click ending
// the mode either way (row 4 saved when the dialog closes), the series
// starting again when the mode is shown again, and no window at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QCheckBox>
#include <cmath>

#include "charts/frm_dot.h"
#include "charts/frm_dot2.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"
#include "platform/word/viewport.h"
#include "tests/charts/charts_dialog_fixture.h"
#include "tests/platform/word/channel_peers.h"

namespace {

using qword::PointerButton;
using qword::Shape;
using qword::ViewMessage;
using Kind = qword::ViewMessage::Kind;

class FrmDot2Test : public chartstest::ChartDialogTest<qcharts::FrmDot> {
 protected:
  void SetUp() override {
    ChartDialogTest::SetUp();
    socket = "/tmp/dot2-" + std::to_string(::getpid()) + ".sock";
    // Three pages of text, so that a click can land on another page than the
    // insertion point's.
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "Line " + std::to_string(i) + " of the worksheet\r";
    app->ActiveDocument().Content().InsertAfter(text);
    app->ActiveDocument().Range(0, 0).Select();
  }
  void OpenOn() {
    Open();
    form->channelPath = socket;
  }
  // Starts the mouse mode against `view`; the floating label it first shows.
  std::optional<qword::FloatingLabel> Start(channeltest::FakeView& view) {
    Click("cmdAutoAdd");
    tool = view.Tool();
    if (tool == nullptr) return std::nullopt;
    std::optional<ViewMessage> m = tool->NextOf(Kind::Label);
    if (!m) return std::nullopt;
    return m->label;
  }
  void Press(PointerButton b, int page, double x, double y) {
    ViewMessage m = ViewMessage::Of(Kind::Click);
    m.click = {b, page, x, y};
    tool->Send(m);
    // The tool has taken it once it answers, or after a short while when it
    // has nothing to say.
    QTest::qWait(60);
  }
  static std::string Text(const Shape& s) {
    std::u32string t = s.textFrame.story.text;
    while (!t.empty() && t.back() == U'\r') t.pop_back();
    return qrt::ToUtf8(t);
  }
  static const qword::CharFormat& Format(const Shape& s, size_t i) {
    const qword::Story& st = s.textFrame.story;
    return st.formats[st.format[i]];
  }
  int PageOf(const Shape& s) { return qword::PageOfShape(app->ActiveDocument().Data(), s); }

  std::string socket;
  channeltest::RawPeer* tool = nullptr;
};

TEST_F(FrmDot2Test, AClickPutsTheLabelsTopLeftItsBoxAboveAndLeftOfThePointOnThatPage) {
  const QSizeF box(15.75, 13.5);
  const struct {
    qword::PointerClick click;
    std::optional<qcharts::LabelSpot> spot;
  } cases[] = {
      {{PointerButton::Left, 1, 100, 100}, qcharts::LabelSpot{1, 84, 86}},  // 84.25, 86.5: half to even
      {{PointerButton::Left, 2, 40.25, 20}, qcharts::LabelSpot{2, 24, 6}},  // 24.5 -> 24, 6.5 -> 6
      {{PointerButton::Left, 3, 42.25, 21}, qcharts::LabelSpot{3, 26, 8}},  // 26.5 -> 26, 7.5 -> 8
      {{PointerButton::Left, 1, 5, 5}, qcharts::LabelSpot{1, -11, -8}},     // may stand off the page's corner
      {{PointerButton::Left, 0, 300, 300}, std::nullopt},                   // outside every page
  };
  for (const auto& c : cases)
    EXPECT_EQ(qcharts::LabelSpotOf(c.click, box), c.spot) << c.click.page << " " << c.click.x << "," << c.click.y;
}

TEST_F(FrmDot2Test, WithoutADocumentWindowItSaysSoAndTheDialogStays) {
  StoreRow(qcharts::kPointLabelSettingsRow, "五号@@0@@例1.[1]图");
  OpenOn();
  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdAutoAdd");
  ASSERT_FALSE(prompter->calls().empty());
  EXPECT_EQ(prompter->calls().back().prompt, qcharts::kNoDocumentWindow);
  EXPECT_EQ(form->MouseMode(), nullptr);
  EXPECT_FALSE(form->isMinimized());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ends, 0);
}

TEST_F(FrmDot2Test, LeftClicksPlaceTheSeriesWhereClickedOnTheClickedPage) {
  StoreRow(qcharts::kPointLabelSettingsRow, "五号@@0@@例1.[1]图");
  OpenOn();
  SetText("txtDotInfo_1", "9");
  channeltest::FakeView view(socket);
  const std::optional<qword::FloatingLabel> label = Start(view);
  ASSERT_TRUE(label);
  EXPECT_TRUE(form->isMinimized());
  ASSERT_NE(form->MouseMode(), nullptr);
  const QSizeF box = form->MouseMode()->Box();
  EXPECT_EQ(label->text, "A9");
  EXPECT_EQ(label->font, "宋体");
  EXPECT_EQ(label->size, 10.5);
  EXPECT_EQ(label->opacity, 150);
  EXPECT_EQ(label->background, 192u + 255u * 256u + 255u * 65536u);
  EXPECT_EQ(label->width, box.width());
  EXPECT_EQ(label->height, box.height());
  EXPECT_GT(box.width(), 5);
  EXPECT_GT(box.height(), 5);

  Press(PointerButton::Left, 1, 200.25, 300);
  Press(PointerButton::Left, 0, 10, 10);  // off the pages: nothing, and the series holds
  Press(PointerButton::Middle, 1, 50, 50);
  Press(PointerButton::Left, 2, 100.5, 60.75);
  Press(PointerButton::Left, 3, 320, 500);
  ASSERT_EQ(DocShapes().size(), 3u);
  const struct {
    const char* text;
    int page;
    double x, y;
  } placed[] = {{"A9", 1, 200.25, 300}, {"A10", 2, 100.5, 60.75}, {"A11", 3, 320, 500}};
  for (size_t i = 0; i < 3; ++i) {
    const Shape& s = DocShapes()[i];
    EXPECT_EQ(Text(s), placed[i].text);
    EXPECT_EQ(PageOf(s), placed[i].page) << placed[i].text;
    // Whole points, the box's size above and to the left of the click.
    EXPECT_EQ(s.left, std::nearbyint(placed[i].x - box.width())) << placed[i].text;
    EXPECT_EQ(s.top, std::nearbyint(placed[i].y - box.height())) << placed[i].text;
    EXPECT_NEAR(static_cast<double>(s.left), placed[i].x - box.width(), 0.5);
    EXPECT_EQ(s.type, qword::msoTextBox);
    EXPECT_FALSE(s.fill.visible);
    EXPECT_FALSE(s.line.visible);
    EXPECT_EQ(s.wrapType, 3);
    EXPECT_EQ(s.textFrame.marginLeft, 0);
    EXPECT_NE(s.textFrame.autoSize, 0);
    const qword::CharFormat& letter = Format(s, 0);
    EXPECT_TRUE(letter.italic);
    EXPECT_FALSE(letter.subscript);
    EXPECT_EQ(letter.size, 10.5f);
    EXPECT_TRUE(Format(s, 1).subscript);
    EXPECT_FALSE(Format(s, 1).italic);
  }
  // A10 lowers both digits; the box that floats keeps the first label's size.
  EXPECT_TRUE(Format(DocShapes()[1], 2).subscript);
  EXPECT_EQ(form->MouseMode()->Caption(), "A12");
  EXPECT_EQ(form->MouseMode()->LabelCounter(), 4);
  EXPECT_EQ(form->MouseMode()->Box(), box);
  // The window was told each next label, at the first label's size.
  std::optional<ViewMessage> last;
  while (std::optional<ViewMessage> m = tool->Next(200))
    if (m->kind == Kind::Label) last = m;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->label.text, "A12");
  EXPECT_EQ(last->label.width, box.width());
  // The insertion point did not move.
  EXPECT_EQ(app->ActiveDocument().Data().selection.start, 0);
}

TEST_F(FrmDot2Test, EachKindIsFormattedAsTheMouseModeFormatsIt) {
  const struct {
    const char* option;
    const char* box;
    const char* value;
    const char* text;
    bool letterItalic;
    int lowered;  // characters from the second one that are lowered or raised
    bool superscript;
    bool wordWrap;
  } cases[] = {
      {"optType_1", "txtDotInfo_3", "12", "A12", true, 1, false, true},
      {"optType_2", "txtDotInfo_4", "P", "P", true, 0, false, true},
      {"optType_3", "txtDotInfo_5", "7", " 7", false, 0, false, true},
      {"optType_4", "txtDotInfo_7", "'", "A'", true, 1, true, true},
      {"optType_5", "txtDotInfo_8", "第[1]题", "第1题", false, 0, false, false},
  };
  for (const auto& c : cases) {
    OpenOn();
    Click(c.option);
    SetText(c.box, c.value);
    Control<QComboBox>("cmbSize")->setEditText("12");
    channeltest::FakeView view(socket);
    ASSERT_TRUE(Start(view)) << c.option;
    Press(PointerButton::Left, 1, 100, 100);
    ASSERT_FALSE(DocShapes().empty()) << c.option;
    const Shape& s = DocShapes().back();
    EXPECT_EQ(Text(s), c.text) << c.option;
    EXPECT_EQ(Format(s, 0).italic, c.letterItalic) << c.option;
    EXPECT_EQ(Format(s, 0).size, 12.f) << c.option;
    const qword::CharFormat& second = Format(s, 1);
    EXPECT_EQ(second.subscript || second.superscript, c.lowered > 0) << c.option;
    EXPECT_EQ(second.superscript, c.superscript) << c.option;
    if (qrt::ToUtf32(c.text).size() > 2) {
      EXPECT_FALSE(Format(s, 2).subscript) << c.option << ": one character only";
    }
    EXPECT_EQ(s.textFrame.wordWrap, c.wordWrap) << c.option;
    form.reset();
  }
}

TEST_F(FrmDot2Test, ARightClickWithCheck1TickedGivesTheDialogBackAndShowingAgainRestartsTheSeries) {
  StoreRow(qcharts::kPointLabelSettingsRow, "小四@@2@@例1.[1]图");
  OpenOn();
  ASSERT_TRUE(Checked("Check1"));
  channeltest::FakeView view(socket);
  ASSERT_TRUE(Start(view));
  Press(PointerButton::Left, 1, 100, 100);
  Press(PointerButton::Left, 1, 150, 100);
  ASSERT_EQ(DocShapes().size(), 2u);
  EXPECT_EQ(Text(DocShapes()[1]), "B");
  Press(PointerButton::Right, 1, 200, 200);
  EXPECT_TRUE(tool->NextOf(Kind::Stop)) << "the window gets the pointer back";
  EXPECT_EQ(form->MouseMode(), nullptr);
  EXPECT_FALSE(form->isMinimized());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(DocShapes().size(), 2u) << "the right click places nothing";

  channeltest::FakeView again(socket);
  const std::optional<qword::FloatingLabel> label = Start(again);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "A") << "the series starts at its start letter again";
  EXPECT_EQ(form->MouseMode()->LabelCounter(), 1);
  Press(PointerButton::Left, 1, 100, 200);
  EXPECT_EQ(Text(DocShapes().back()), "A");
}

TEST_F(FrmDot2Test, ARightClickWithCheck1ClearClosesTheDialogAndSavesItsRow) {
  StoreRow(qcharts::kPointLabelSettingsRow, "五号@@0@@例1.[1]图");
  OpenOn();
  Control<QComboBox>("cmbSize")->setEditText("小三");
  Click("optType_3");
  SetText("txtDotInfo_8", "图[a]");
  QTest::mouseClick(Control<QCheckBox>("Check1"), Qt::LeftButton);
  ASSERT_FALSE(Checked("Check1"));
  channeltest::FakeView view(socket);
  ASSERT_TRUE(Start(view));
  Press(PointerButton::Left, 1, 100, 100);
  Press(PointerButton::Right, 0, 0, 0);  // a right click ends it off the pages too
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(RowData(qcharts::kPointLabelSettingsRow), "小三@@3@@图[a]");
  EXPECT_EQ(DocShapes().size(), 1u);
}

TEST_F(FrmDot2Test, WhenTheDocumentWindowGoesTheDialogComesBack) {
  StoreRow(qcharts::kPointLabelSettingsRow, "五号@@0@@例1.[1]图");
  OpenOn();
  QTest::mouseClick(Control<QCheckBox>("Check1"), Qt::LeftButton);
  auto view = std::make_unique<channeltest::FakeView>(socket);
  ASSERT_TRUE(Start(*view));
  view.reset();
  QTest::qWait(100);
  EXPECT_EQ(form->MouseMode(), nullptr);
  EXPECT_FALSE(form->isMinimized());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ends, 0) << "even with Check1 clear: the user did not end the mode";
}

}  // namespace
