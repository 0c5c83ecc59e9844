// frmDot by its controls: its row at load and at close, the labels by count
// in the document with their formatting, Enter in the count, the swatch,
// and the refusals with the dialog still open.
#include <gtest/gtest.h>

#include <QComboBox>

#include "charts/frm_dot.h"
#include "platform/runtime/utf8.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

// Text for a shape hides the inherited Text for an edit box, so these tests read edit boxes
// through Control instead.
class FrmDotTest : public chartstest::ChartDialogTest<qcharts::FrmDot> {
 protected:
  QComboBox* Size() { return Control<QComboBox>("cmbSize"); }
  static std::string Text(const Shape& s) {
    // A copy, so the paragraph marks at the end can be cut off without changing the document.
    std::u32string t = s.textFrame.story.text;
    while (!t.empty() && (t.back() == U'\r')) t.pop_back();
    return qrt::ToUtf8(t);
  }
  // Each character holds an index into the story's table of formats. i counts characters, not
  // UTF-8 bytes, and must lie within the text.
  static const qword::CharFormat& Format(const Shape& s, size_t i) {
    const qword::Story& st = s.textFrame.story;
    return st.formats[st.format[i]];
  }
};

// A row holds size, kind and pattern, separated by "@@". A missing pattern comes back as 例1.[1]图,
// as "13@@5" and the empty row show. Kind -1 means that no option is chosen.
TEST_F(FrmDotTest, LoadRestoresWhatTheRowHolds) {
  struct Case {
    const char* data;
    const char* size;
    int kind;
    const char* pattern;
  } cases[] = {
      {"小四@@3@@第[a]题", "小四", 3, "第[a]题"},
      {"13@@5", "13", 5, "例1.[1]图"},  // a size not in the list comes back as typed
      {"五号@@例1.[1]图", "五号", 0, "例1.[1]图"},  // an old two-value row: the pattern read as the kind
      {"9@@7@@x[1]", "9", -1, "x[1]"},  // a kind that names no option
      {"", "", -1, "例1.[1]图"},
  };
  for (const Case& c : cases) {
    // The row has to be stored before Open, because the dialog reads it while loading.
    StoreRow(qcharts::kPointLabelSettingsRow, c.data);
    Open();
    EXPECT_EQ(Size()->currentText().toStdString(), c.size) << c.data;
    EXPECT_EQ(form->Kind(), c.kind) << c.data;
    EXPECT_EQ(Control<QLineEdit>("txtDotInfo_8")->text().toStdString(), c.pattern) << c.data;
    // The count starts as a selected 1, so typing replaces it.
    EXPECT_EQ(Control<QLineEdit>("txtDotNumber")->selectedText(), "1") << c.data;
    // The number of entries stays the same even for "13", so a size that is typed in is not added
    // to the list.
    EXPECT_EQ(Size()->count(), 40);
    // Without this the next Open would build the new form before the old one is destroyed.
    form.reset();
  }
}

// The labels share one position and would hide each other, so their order matters: they are added
// from A3 down to A1, and the last one added lies on top.
TEST_F(FrmDotTest, ThreeLabelsByCountStandAtTheInsertionPointStartLabelOnTop) {
  StoreRow(qcharts::kPointLabelSettingsRow, "五号@@0@@例1.[1]图");
  Open();
  SetText("txtDotNumber", "3");
  Click("cmdOK");
  EXPECT_EQ(ends, 1);  // one press is one run
  ASSERT_EQ(DocShapes().size(), 3u);
  std::vector<std::string> texts;
  for (const Shape& s : DocShapes()) texts.push_back(Text(s));
  EXPECT_EQ(texts, (std::vector<std::string>{"A3", "A2", "A1"}));
  for (const Shape& s : DocShapes()) {
    EXPECT_EQ(s.type, qword::msoTextBox);
    EXPECT_EQ(s.left, DocShapes()[0].left);
    EXPECT_EQ(s.top, DocShapes()[0].top);
    EXPECT_FALSE(s.fill.visible);
    EXPECT_FALSE(s.line.visible);
    EXPECT_EQ(s.wrapType, 3);
    EXPECT_EQ(s.textFrame.marginLeft, 0);
    EXPECT_EQ(s.textFrame.marginTop, 0);
    EXPECT_NE(s.textFrame.autoSize, 0);
    EXPECT_TRUE(s.name.find("：") == std::string::npos) << "labels are not named: " << s.name;
    // Character 0 is the letter and character 1 the number: the letter is italic, the digit
    // lowered and upright. The size name 五号 stands for 10.5 points.
    const qword::CharFormat& letter = Format(s, 0);
    const qword::CharFormat& digit = Format(s, 1);
    EXPECT_TRUE(letter.italic);
    EXPECT_FALSE(letter.subscript);
    EXPECT_EQ(letter.size, 10.5f);
    EXPECT_TRUE(digit.subscript);
    EXPECT_FALSE(digit.italic);
    EXPECT_EQ(digit.size, 10.5f);
    EXPECT_EQ(letter.color, 0);  // the swatch's black
  }
  // The row is the same as before although the count was changed to 3: the count is not part of
  // what is saved.
  EXPECT_EQ(RowData(qcharts::kPointLabelSettingsRow), "五号@@0@@例1.[1]图");
}

TEST_F(FrmDotTest, EachKindWritesItsFormattingAndThePatternBoxIsUpright) {
  struct Case {
    const char* option;
    const char* box;
    const char* value;
    std::string text;
    float height;
    bool italic;
  } cases[] = {
      {"optType_4", "txtDotInfo_6", "P", "P'", 32, true},
      {"optType_3", "txtDotInfo_5", "-2", "-2", 32, true},
      {"optType_5", "txtDotInfo_8", "第[1]题", "第1题", 15, false},
  };
  for (const Case& c : cases) {
    Open();
    Click(c.option);
    SetText(c.box, c.value);
    Size()->setEditText("12");
    Click("cmdOK");
    // The document outlives each form and keeps the labels of earlier rows, so the newest shape is
    // the last one.
    ASSERT_FALSE(DocShapes().empty()) << c.option;
    const Shape& s = DocShapes().back();
    EXPECT_EQ(Text(s), c.text) << c.option;
    EXPECT_EQ(Format(s, 0).italic, c.italic) << c.option;
    EXPECT_EQ(Format(s, 0).size, 12.f) << c.option;
    if (std::string(c.option) == "optType_4") EXPECT_TRUE(Format(s, 1).superscript);
    if (std::string(c.option) == "optType_5") {
      EXPECT_EQ(s.textFrame.marginLeft, 0);
      EXPECT_NE(s.textFrame.autoSize, 0);
    }
    form.reset();
  }
  // Each run replaces the row, so only the last one shows: size 12, kind 5 and its pattern.
  EXPECT_EQ(RowData(qcharts::kPointLabelSettingsRow), "12@@5@@第[1]题");
}

// The Return key must cause exactly one run. If it also triggered a button, there would be four
// labels or a second end.
TEST_F(FrmDotTest, EnterInTheCountInsertsAtOnce) {
  Open();
  Size()->setEditText("五号");
  Control<QLineEdit>("txtDotNumber")->setFocus();
  SetText("txtDotNumber", "2");
  QTest::keyClick(Control<QLineEdit>("txtDotNumber"), Qt::Key_Return);
  EXPECT_EQ(DocShapes().size(), 2u);
  EXPECT_EQ(ends, 1);
}

// Each message belongs to one broken rule: no start letter, a pattern without a bracketed part, a
// series that runs too far, and too large a count. For the third, x has code 120, so the ninth
// label would need 120+8=128, just past ASCII.
TEST_F(FrmDotTest, RefusalsDrawNothingAndKeepTheDialogOpen) {
  struct Case {
    const char* option;
    const char* box;
    const char* value;
    const char* count;
    const char* message;
  } cases[] = {
      {"optType_2", "txtDotInfo_4", "", "1", qcharts::kNoStartLetter},
      {"optType_5", "txtDotInfo_8", "例1图", "1", qcharts::kNoVariablePart},
      {"optType_2", "txtDotInfo_4", "x", "9", qcharts::kSeriesLeavesCodePage},
      {"optType_0", "txtDotInfo_0", "A", "70000", qcharts::kCountOutOfRange},
  };
  // One form serves all the rows, so each refusal must leave it usable for the next, and the count
  // of ends stays 0 throughout.
  Open();
  Size()->setEditText("五号");
  for (const Case& c : cases) {
    Click(c.option);
    SetText(c.box, c.value);
    SetText("txtDotNumber", c.count);
    // The answer is queued before the click, because the message box asks for it while the click
    // is still being handled.
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK");
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, c.message) << c.value;
    EXPECT_TRUE(DocShapes().empty());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(form->isVisible());
  }
  // A size the host would refuse (none chosen yet, or beyond its range).
  SetText("txtDotNumber", "1");
  // The option and the letter A remain from the last row above and the count is back to 1, so the
  // size is the only thing left to refuse.
  for (const char* size : {"", "大大号", "2000"}) {
    Size()->setEditText(size);
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK");
    EXPECT_EQ(prompter->calls().back().prompt, qcharts::kSizeOutOfRange) << size;
    EXPECT_TRUE(DocShapes().empty());
  }
  // Still usable: a sound entry inserts.
  Size()->setEditText("8");
  Click("cmdOK");
  EXPECT_EQ(DocShapes().size(), 1u);
}

// Zero is not treated as a refusal: the dialog ends as it does after an insertion, whereas 70000
// keeps it open with a message.
TEST_F(FrmDotTest, ACountBelowOneInsertsNothingAndEnds) {
  Open();
  SetText("txtDotNumber", "0");
  Click("cmdOK");
  EXPECT_TRUE(DocShapes().empty());
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmDotTest, TheSwatchTakesThePickedColourAndKeepsItOnCancel) {
  Open();
  Size()->setEditText("五号");
  // Red is the lowest byte of the colour number, so pure red is 0x0000FF.
  prompter->AnswerColor(0x0000FFu);  // red
  ClickLabel("Label1_12");
  EXPECT_EQ(form->LabelColor(), 0x0000FFu);
  // An empty answer stands for a cancelled colour dialog; the red picked before must survive it.
  prompter->AnswerColor(std::nullopt);
  ClickLabel("Label1_12");
  EXPECT_EQ(form->LabelColor(), 0x0000FFu);
  // Other labels ask nothing.
  const size_t asked = prompter->calls().size();
  ClickLabel("Label1_11");
  EXPECT_EQ(prompter->calls().size(), asked);
  Click("cmdOK");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(Format(DocShapes()[0], 0).color, 0x0000FFu);
}

// The empty row leaves no option chosen, which the form reports as -1 but saves as 0. The typed
// size loses the spaces around it.
TEST_F(FrmDotTest, ClosingWithNoKindWritesAllThreeValues) {
  StoreRow(qcharts::kPointLabelSettingsRow, "");
  Open();
  Size()->setEditText(" 大一号 ");
  Click("cmdExit");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(RowData(qcharts::kPointLabelSettingsRow), "大一号@@0@@例1.[1]图");
  // A pattern holding "@@" cannot shift the values after it.
  Open();
  SetText("txtDotInfo_8", "a@@[1]");
  // Closing the window has to save the row just as cmdExit does, or the next form would not show
  // the new pattern.
  form->close();
  Open();
  EXPECT_EQ(Control<QLineEdit>("txtDotInfo_8")->text().toStdString(), "a@@[1]");
}

}  // namespace
