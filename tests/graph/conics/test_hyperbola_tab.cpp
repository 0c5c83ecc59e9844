// The hyperbola tab driven through its controls, in a stand-in dialog: the
// range it proposes while typing, and its store with the list clearing.
#include "graph/conics/hyperbola_tab.h"

#include <cmath>

#include "tests/graph/conics/conics_fixture.h"

namespace conicstest {
namespace {

class HyperbolaTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::HyperbolaTab>();
  }
  // Both ends come back as the exact text of their boxes. A positive number written by the tab has
  // a leading space in the sign's place, so a proposed 3 reads " 3", and the expected texts have
  // to carry that space.
  std::pair<std::string, std::string> Range() { return {TextOf("txtXmin_SQX"), TextOf("txtXmax_SQX")}; }
  using Range_t = std::pair<std::string, std::string>;
};

TEST_F(HyperbolaTabTest, ResetLeavesEverythingEmpty) {
  Type("txtA2_SQX", "4");
  Type("txtB2_SQX", "9");
  Tick("chkJJX_SQX");
  Choose("optPYx_SQX");
  // The form chosen last shows boxes that "Bx" hides, so the reset has to undo the choice of form
  // as well as the texts and the tick.
  Press("cmdCancel_SQX");
  EXPECT_TRUE(Control<QRadioButton>("optBx_SQX")->isChecked());
  EXPECT_EQ(qcore::Shared().ModeKey, "Bx");
  EXPECT_EQ(Range(), Range_t("", ""));
  EXPECT_EQ(TextOf("txtA2_SQX"), "");
  EXPECT_FALSE(Control<QCheckBox>("chkJJX_SQX")->isChecked());
  EXPECT_TRUE(Hidden("txtX0_SQX"));
  EXPECT_TRUE(Hidden("chkAxis_SQX"));
}

TEST_F(HyperbolaTabTest, TypingProposesTheRange) {
  Type("txtA2_SQX", "4");
  EXPECT_EQ(Range(), Range_t("", ""));  // b² still empty
  Type("txtB2_SQX", "9");
  // x²/4 - y²/9 = 1 meets y = 5 where x² = 4·(1 + 25/9), about 15.1, so x is about 3.89. Rounded
  // towards the centre that gives 3.
  EXPECT_EQ(Range(), Range_t("-3", " 3"));
  Choose("optBy_SQX");
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
  // The centre proposes only once both of its boxes hold text.
  Choose("optPYx_SQX");
  Type("txtA2_SQX", "1");
  Type("txtB2_SQX", "1");
  // The -1 is a marker: a proposal made after only one centre box is filled would overwrite it.
  Type("txtXmin_SQX", "-1");
  Type("txtX0_SQX", "1");
  EXPECT_EQ(TextOf("txtXmin_SQX"), "-1");
  Type("txtY0_SQX", "1");
  // (x-1)² - (y-1)² = 1 meets the top edge y = 5 at x = 1 ± √17, about -3.12 and 5.12, which round
  // inwards to -3 and 5. The bottom edge y = -5 is met further out and does not limit the range.
  EXPECT_EQ(Range(), Range_t("-3", " 5"));
  EXPECT_FALSE(Hidden("chkAxis_SQX"));
  // F proposes with the centre's two boxes filled.
  Type("txtA2_SQX", "");
  // The same boxes now hold the coefficients of the general equation. A was emptied before the
  // switch and B is typed first, so no keystroke sees A and B with the same sign, which would
  // bring up a message.
  Choose("optGeneral_SQX");
  for (const auto& [box, text] : std::vector<std::pair<const char*, const char*>>{
           {"txtB2_SQX", "-1"}, {"txtA2_SQX", "1"}, {"txtX0_SQX", "-2"}, {"txtY0_SQX", "4"}, {"txtF_SQX", "-4"}})
    Type(box, text);
  // x² - y² - 2x + 4y - 4 = 0 is (x-1)² - (y-2)² = 1. At y = 5 that gives x = 1 ± √10, about -2.16
  // and 4.16, hence -2 and 4.
  EXPECT_EQ(Range(), Range_t("-2", " 4"));
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(HyperbolaTabTest, KeystrokeMessagesKeepTheRange) {
  Choose("optGeneral_SQX");
  Type("txtA2_SQX", "1");
  // The answer has to be queued first, because the message opens during the next Type call, from
  // within the text change itself.
  prompter->AnswerMsgBox(qui::kOK);
  Type("txtB2_SQX", "1");
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, "在双曲线的一般式方程中，A,B不能同号");
  EXPECT_EQ(prompter->calls()[0].title, kInputErrorTitle);
  EXPECT_EQ(Range(), Range_t("", ""));
  Choose("optBx_SQX");  // proposes again: a² = 1, b² = 1 are fine now
  // x² - y² = 1 meets y = 5 at x = √26, about 5.10, hence 5.
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
}

TEST_F(HyperbolaTabTest, OkClearsTheListFirstUnlessMultipleImages) {
  // A line of another kind shows whether the list was cleared: it has to be gone after the first
  // store.
  dialog.model.GraphList.push_back({&qgraph::KindTraits<qgraph::CircleRecord>::Kind, 0});
  Type("txtA2_SQX", "4");
  Type("txtB2_SQX", "9");
  Tick("chkJJX_SQX");
  dialog.multImage = false;
  Press("cmdOK_SQX");
  EXPECT_EQ(dialog.clears, 1);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{qgraph::kCaptionCoordSystem, "双曲线(SQX)  0"}));
  // With several images allowed, the second store appends number 1 and the count of clearings
  // stays at one.
  dialog.multImage = true;
  Press("cmdOK_SQX");
  EXPECT_EQ(dialog.clears, 1);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "双曲线(SQX)  1");
  const qgraph::HyperbolaRecord& r = dialog.model.HyperbolaRecords[0];
  EXPECT_EQ(r.XFrom, -3);
  EXPECT_EQ(r.XTo, 3);
  // At x = ±3 the squared height is 9·(9/4 - 1) = 11.25.
  EXPECT_NEAR(r.TTo, std::sqrt(11.25), 1e-12);
  EXPECT_EQ(r.ShowAsymptotes, qgraph::kYes);
  EXPECT_EQ(r.ShowAxes, qgraph::kNo);
  EXPECT_EQ(r.LineWidth, 1.5f);
}

TEST_F(HyperbolaTabTest, RangeMessagesAndTheRangeQuestion) {
  Type("txtA2_SQX", "4");
  Type("txtB2_SQX", "9");
  // The right end between the branches, and a reversed range.
  for (const auto& [from, to] : std::vector<Range_t>{{"-5", "1"}, {"3", "-3"}, {"-3", "3+"}}) {
    // With a² = 4 the gap between the branches is |x| < 2, so an end at 1 falls into it. The third
    // pair ends in an unfinished expression and gets the same message as the other two.
    SCOPED_TRACE(from + ".." + to);
    Type("txtXmin_SQX", from);
    Type("txtXmax_SQX", to);
    prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_SQX");
    EXPECT_EQ(prompter->calls().back().prompt, qgraph::kMsgRange);
  }
  EXPECT_EQ(dialog.model.HyperbolaCount, 0);
  // -4..4 reaches above the view.
  Type("txtXmin_SQX", "-4");
  Type("txtXmax_SQX", "4");
  prompter->AnswerMsgBox(qui::kCancel);
  Press("cmdOK_SQX");
  EXPECT_EQ(prompter->calls().back().prompt, kQuestion);
  EXPECT_EQ(dialog.model.HyperbolaCount, 0);
  // At x = 4, y² = 9·(16/4 - 1) = 27, so the curve rises to about 5.20. The extent goes into the
  // model before the question is asked, because the question compares it with the view; it can
  // therefore still be read after the refusal.
  EXPECT_NEAR(dialog.model.ItemYTo, std::sqrt(27.0), 1e-12);
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_SQX");
  EXPECT_EQ(dialog.model.HyperbolaCount, 1);
}

TEST_F(HyperbolaTabTest, ModifyRoundTripKeepsTheRecordAndItsLine) {
  Choose("optPYx_SQX");
  Type("txtA2_SQX", "1");
  Type("txtB2_SQX", "1");
  Type("txtX0_SQX", "1");
  Type("txtY0_SQX", "2");
  Type("txtXmin_SQX", "-2.5");  // typed over the proposal
  Tick("chkAxis_SQX");
  Tick("chkFocus_SQX");
  Press("cmdOK_SQX");
  ASSERT_EQ(dialog.model.HyperbolaCount, 1);
  // A copy, so that the rewrite of record 0 further down cannot change what it is compared with.
  const qgraph::HyperbolaRecord stored = dialog.model.HyperbolaRecords[0];
  EXPECT_EQ(stored.Y0Text, "2");
  // The extra line and the switched-off multi-image box make the modifying store clear the list,
  // which shows whether the modified item finds its way back into it.
  dialog.model.GraphList.push_back({&qgraph::KindTraits<qgraph::CircleRecord>::Kind, 0});
  dialog.multImage = false;

  ReopenInModify("sqx", 0);
  EXPECT_TRUE(Control<QRadioButton>("optPYx_SQX")->isChecked());
  EXPECT_EQ(TextOf("txtX0_SQX"), "1");
  EXPECT_EQ(TextOf("txtY0_SQX"), "2");
  EXPECT_EQ(TextOf("txtXmin_SQX"), "-2.5");  // the stored range, not the proposal
  EXPECT_TRUE(Control<QCheckBox>("chkAxis_SQX")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("chkFocus_SQX")->isChecked());
  Press("cmdOK_SQX");
  EXPECT_TRUE(Fields(dialog.model.HyperbolaRecords[0]) == Fields(stored));
  EXPECT_EQ(dialog.model.HyperbolaCount, 1);
  // The list was cleared, yet the modified item keeps its line.
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{qgraph::kCaptionCoordSystem, "双曲线(SQX)  0"}));
  // Changed to "Bx" with the focus unticked: foci and the hidden axes go.
  Choose("optBx_SQX");
  Tick("chkFocus_SQX", false);
  // The ends are typed after the change of form, since choosing a form can propose a new range
  // over them.
  Type("txtXmin_SQX", "-3");
  Type("txtXmax_SQX", "3");
  Press("cmdOK_SQX");
  EXPECT_EQ(dialog.model.HyperbolaRecords[0].Form, 0);
  EXPECT_EQ(dialog.model.HyperbolaRecords[0].ShowFoci, qgraph::kNo);
  // The axes box was ticked under the earlier form. "Bx" hides that box, and the record must not
  // keep the axes.
  EXPECT_EQ(dialog.model.HyperbolaRecords[0].ShowAxes, qgraph::kNo);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
}

}  // namespace
}  // namespace conicstest
