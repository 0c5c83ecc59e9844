// The straight-line tab driven through its controls, in a stand-in dialog:
// the layout of each form, the range proposed while typing, and its store.
#include "graph/functions/line_tab.h"

#include <tuple>

#include "graph/dialog/tab_support.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace {

using graphtabtest::TabTest;
using Range_t = std::pair<std::string, std::string>;

// Holds references, so a stored copy has to stay alive while it is compared. Coordinates, texts,
// flag and line look are all compared exactly.
auto Fields(const qgraph::LineRecord& r) {
  return std::tie(r.X1, r.X2, r.Y1, r.Y2, r.Form, r.Input0Text, r.Input1Text, r.Input2Text, r.Input3Text,
                  r.Input4Text, r.Segment, r.LineStyle, r.LineWidth, r.LineColor);
}

class LineTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::LineTab>();
  }
  // Start and end texts, with the leading blank that a proposed number carries when it is not
  // negative.
  Range_t Range() { return {TextOf("txtZX_3"), TextOf("txtZX_4")}; }
  std::string Caption(const char* name) { return Control<QLabel>(name)->text().toStdString(); }
  bool Chosen(const char* name) { return Control<QRadioButton>(name)->isChecked(); }
};

TEST_F(LineTabTest, ResetShowsSlopeInterceptOverTheView) {
  EXPECT_TRUE(Chosen("optType_ZX_0"));
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
  EXPECT_EQ(Caption("Label_9"), "斜率k=");
  EXPECT_EQ(Caption("Label_10"), "截距b=");
  EXPECT_EQ(Caption("Label_12"), "≤ x ≤");
  EXPECT_TRUE(Hidden("txtZX_2"));
  EXPECT_TRUE(Hidden("Label_11"));
  EXPECT_TRUE(Hidden("chkXD"));
  EXPECT_FALSE(Hidden("Image1_0"));
  EXPECT_TRUE(Hidden("Image1_1"));
  EXPECT_EQ(dialog.redraws, 1);  // the reset redraws
}

TEST_F(LineTabTest, FormsLayTheTabOut) {
  struct Case {
    const char *button, *label9, *label10, *start0, *start1;
    bool general, twoPoint;
  };
  // Slope-intercept comes last because it is already chosen when the tab opens; only after another
  // form does choosing it switch anything.
  const Case cases[] = {
      {"optType_ZX_1", "点P的坐标", "斜率k=", "(  ,  )", "", false, false},
      {"optType_ZX_2", "点P1的坐标", "点P2的坐标", "(  ,  )", "(  ,  )", false, true},
      {"optType_ZX_3", "横截距a=", "纵截距b=", "", "", false, false},
      {"optType_ZX_4", "点P的坐标", "方向向量", "(  ,  )", "(  ,  )", false, false},
      {"optType_ZX_5", "点P的坐标", "法向量", "(  ,  )", "(  ,  )", false, false},
      {"optType_ZX_6", "A=", "B=", "", "", true, false},
      {"optType_ZX_0", "斜率k=", "截距b=", "", "", false, false},
  };
  // Starts at 1 to match the first button tried. The remainder by 7 brings the seventh case,
  // optType_ZX_0, back to Image1_0.
  int index = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The 9 is typed before each switch, so that the empty text expected in the general form shows
    // that choosing it clears the input.
    Type("txtZX_2", "9");
    Choose(c.button);
    EXPECT_EQ(Caption("Label_9"), c.label9);
    EXPECT_EQ(Caption("Label_10"), c.label10);
    EXPECT_EQ(TextOf("txtZX_0"), c.start0);
    EXPECT_EQ(TextOf("txtZX_1"), c.start1);
    EXPECT_EQ(Hidden("txtZX_2"), !c.general);
    EXPECT_EQ(Hidden("Label_11"), !c.general);
    if (c.general) EXPECT_EQ(TextOf("txtZX_2"), "");
    EXPECT_EQ(Hidden("chkXD"), !c.twoPoint);
    const std::string image = "Image1_" + std::to_string(index % 7);
    EXPECT_FALSE(Hidden(image.c_str()));
    ++index;
  }
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(LineTabTest, TypingProposesTheVisibleRangeAndOkStoresTheSegment) {
  Type("txtZX_0", "2");
  EXPECT_EQ(Range(), Range_t("-5", " 5"));  // b still empty
  Type("txtZX_1", "1");
  // Both inputs are there now: y = 2x + 1 is at -5 for x = -3 and at 5 for x = 2.
  EXPECT_EQ(Range(), Range_t("-3", " 2"));
  Press("cmdOK_ZX_0");
  EXPECT_TRUE(prompter->calls().empty());
  ASSERT_EQ(dialog.model.LineCount, 1);
  const qgraph::LineRecord& r = dialog.model.LineRecords[0];
  EXPECT_EQ(r.X1, -3);
  EXPECT_EQ(r.Y1, -5);
  EXPECT_EQ(r.X2, 2);
  EXPECT_EQ(r.Y2, 5);
  EXPECT_EQ(r.Input3Text, "-3");
  EXPECT_EQ(r.Input4Text, " 2");
  EXPECT_EQ(r.LineStyle, 2);
  EXPECT_EQ(r.LineColor, 0x0000FF);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "直线(ZX)  0");
  // One redraw comes from opening the tab and one from the OK press; typing and the new proposals
  // add none.
  EXPECT_EQ(dialog.redraws, 2);
  // A range typed beyond the view is stored without a question.
  Type("txtZX_3", "-10");
  Type("txtZX_4", "10");
  Press("cmdOK_ZX_0");
  EXPECT_TRUE(prompter->calls().empty());
  ASSERT_EQ(dialog.model.LineCount, 2);
  // The stored end is 2 * 10 + 1 = 21, so a typed range is not cut to the view's upper edge of 5.
  EXPECT_EQ(dialog.model.LineRecords[1].Y2, 21);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "直线(ZX)  1");
}

TEST_F(LineTabTest, TwoPointFormVerticalSlantedAndSegment) {
  Choose("optType_ZX_2");
  Type("txtZX_0", "(1, 2)");
  EXPECT_EQ(Range(), Range_t("-5", " 5"));  // P2 untouched: no point yet
  Type("txtZX_1", "(1, -3)");
  // With the same x in both points the line is vertical, so the caption has to change together
  // with the range, which now runs between the two y values.
  EXPECT_EQ(Caption("Label_12"), "≤ y ≤");
  EXPECT_EQ(Range(), Range_t("-3", " 2"));
  Press("cmdOK_ZX_0");
  ASSERT_EQ(dialog.model.LineCount, 1);
  const qgraph::LineRecord vertical = dialog.model.LineRecords[0];
  EXPECT_EQ(vertical.X1, 1);
  EXPECT_EQ(vertical.X2, 1);
  EXPECT_EQ(vertical.Y1, -3);
  EXPECT_EQ(vertical.Y2, 2);
  EXPECT_EQ(vertical.Form, 2);

  // Slanted again: the caption goes back with the x range.
  Type("txtZX_0", "(4, 0)");
  Type("txtZX_1", "(1, 3)");
  EXPECT_EQ(Caption("Label_12"), "≤ x ≤");
  // The points give y = 4 - x. It reaches the top edge at x = -1 and leaves through the right edge
  // at x = 5, so the proposal goes beyond both points.
  EXPECT_EQ(Range(), Range_t("-1", " 5"));
  // Ticking the box is enough to propose anew, without typing: the range shrinks to the points'
  // own x values, smaller one first.
  Tick("chkXD");
  EXPECT_EQ(Range(), Range_t(" 1", " 4"));
  Press("cmdOK_ZX_0");
  ASSERT_EQ(dialog.model.LineCount, 2);
  EXPECT_EQ(dialog.model.LineRecords[1].Segment, qgraph::kYes);
  // Y1 belongs to the smaller x, so it is the 3 of the point typed second.
  EXPECT_EQ(dialog.model.LineRecords[1].Y1, 3);
  EXPECT_EQ(dialog.model.LineRecords[1].Y2, 0);
  Tick("chkXD", false);
  EXPECT_EQ(Range(), Range_t("-1", " 5"));
  // Another form hides the box but keeps its tick; it counts again on return.
  Tick("chkXD");
  Choose("optType_ZX_0");
  EXPECT_TRUE(Hidden("chkXD"));
  Choose("optType_ZX_2");
  EXPECT_TRUE(Control<QCheckBox>("chkXD")->isChecked());
  // Choosing a form puts the point templates back, so both points must be typed again before the
  // kept tick can show in the range.
  Type("txtZX_0", "(4, 0)");
  Type("txtZX_1", "(1, 3)");
  EXPECT_EQ(Range(), Range_t(" 1", " 4"));
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(LineTabTest, NoLineIsRefusedWhileTypingAndOnOk) {
  // Taken as a baseline because opening the tab has already redrawn; switching forms, typing and
  // refused presses must leave it unchanged.
  const size_t redraws = dialog.redraws;
  struct Case {
    const char *button, *t0, *t1;
  };
  const Case cases[] = {
      {"optType_ZX_6", "0", "0"},
      {"optType_ZX_2", "(1, 1)", "(1, 1)"},
      {"optType_ZX_4", "(1, 1)", "(0, 0)"},
      {"optType_ZX_5", "(1, 1)", "( 0 , 0 )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Choose(c.button);
    Type("txtZX_0", c.t0);
    // Two answers are queued because the same message comes twice, once while typing the second
    // input and once on OK.
    prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
    const size_t before = prompter->calls().size();
    Type("txtZX_1", c.t1);  // shown as soon as both inputs describe no line
    Press("cmdOK_ZX_0");
    ASSERT_EQ(prompter->calls().size(), before + 2);
    EXPECT_EQ(prompter->calls()[before].prompt, qgraph::kMsgLineNoCoefficients);
    EXPECT_EQ(prompter->calls().back().prompt, qgraph::kMsgLineNoCoefficients);
  }
  EXPECT_EQ(dialog.model.LineCount, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 1u);
  EXPECT_EQ(dialog.redraws, redraws);
}

TEST_F(LineTabTest, UntouchedPointsBadRangesAndMissedViewAreRefused) {
  struct Case {
    const char *button, *t0, *t1, *from, *to;
  };
  // The first case is refused with the range message, not the coefficient one, because a missing
  // point is unfinished input and not a line without coefficients.
  const Case cases[] = {
      {"optType_ZX_1", "(  ,  )", "2", "-5", "5"},   // no point typed
      {"optType_ZX_0", "1", "100", "-5", "-95"},     // y = x + 100 misses the view
      {"optType_ZX_0", "0", "7", "-5", "5"},         // y = 7 too
      {"optType_ZX_0", "1", "0", "3", "3"},          // start not below end
      {"optType_ZX_0", "1", "0", "1/0", "3"},        // a range text that is no number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.t0) + " " + c.t1);
    Choose(c.button);
    Type("txtZX_0", c.t0);
    Type("txtZX_1", c.t1);
    // The range goes in after the line inputs, since typing those may propose a range and
    // overwrite what was there.
    Type("txtZX_3", c.from);
    Type("txtZX_4", c.to);
    // Only one answer is queued: typing these inputs must stay silent, and the single message has
    // to come from the OK press.
    prompter->AnswerMsgBox(qui::kOK);
    const size_t before = prompter->calls().size();
    Press("cmdOK_ZX_0");
    ASSERT_EQ(prompter->calls().size(), before + 1);
    EXPECT_EQ(prompter->calls().back().prompt, qgraph::kMsgRange);
  }
  EXPECT_EQ(dialog.model.LineCount, 0);
}

TEST_F(LineTabTest, ModifyRoundTripsLeaveTheRecordUnchanged) {
  struct Case {
    const char* button;
    const char *t0, *t1, *t2, *from, *to;
    bool segment;
  };
  // A null range keeps the one the tab proposed. In the last case the normal (2, 1) at (1, 1)
  // gives y = 3 - 2x, so that proposal is -1 to 4.
  const Case cases[] = {
      {"optType_ZX_0", "2", "1", "", "-1", "1.5", false},
      {"optType_ZX_2", "(4, 0)", "(1, 3)", "", nullptr, nullptr, true},  // the proposed segment
      {"optType_ZX_2", "(1, 2)", "(1, -3)", "", nullptr, nullptr, false},
      {"optType_ZX_6", "1", "2", "-2", "-2", "2*2", false},
      {"optType_ZX_5", "(1, 1)", "(2, 1)", "", nullptr, nullptr, false},
  };
  // Index of the record this round adds, and also the number of records before it.
  int16_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.t0 + " " + c.t1);
    // The round before left the tab in modify mode, where OK would rewrite its record instead of
    // adding one. The reset that follows also clears the segment tick, which would otherwise carry
    // over into the next two-point case.
    dialog.model.ModifyMode = qgraph::kNo;
    tab->Reset();
    Choose(c.button);
    if (c.segment) Tick("chkXD");
    Type("txtZX_0", c.t0);
    Type("txtZX_1", c.t1);
    Type("txtZX_2", c.t2);
    if (c.from) Type("txtZX_3", c.from);
    if (c.to) Type("txtZX_4", c.to);
    Press("cmdOK_ZX_0");
    ASSERT_EQ(dialog.model.LineCount, n + 1);
    // A copy, because the second OK press writes to this very record and a reference would compare
    // it with itself.
    const qgraph::LineRecord stored = dialog.model.LineRecords[static_cast<size_t>(n)];
    EXPECT_EQ(stored.Segment, c.segment ? qgraph::kYes : qgraph::kNo);

    ReopenInModify("zx", n);
    EXPECT_EQ(Control<QCheckBox>("chkXD")->isChecked(), c.segment);
    EXPECT_EQ(TextOf("txtZX_3"), stored.Input3Text);
    // Read after reopening, so that the check below shows that OK in modify mode adds no entry to
    // the list.
    const size_t lines = dialog.model.GraphList.size();
    Press("cmdOK_ZX_0");
    EXPECT_TRUE(Fields(dialog.model.LineRecords[static_cast<size_t>(n)]) == Fields(stored));
    EXPECT_EQ(dialog.model.LineCount, n + 1);
    EXPECT_EQ(dialog.model.GraphList.size(), lines);
    ++n;
  }
  EXPECT_TRUE(prompter->calls().empty());
  // The reset button in modify mode stores nothing.
  const qgraph::LineRecord last = dialog.model.LineRecords.back();
  // The controls go back to the view's range, but the record being modified changes only on OK.
  Press("cmdOK_ZX_1");
  EXPECT_TRUE(Fields(dialog.model.LineRecords.back()) == Fields(last));
  EXPECT_EQ(dialog.model.LineCount, n);
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
}

}  // namespace
