// The power-function tab driven through its controls, in a stand-in dialog:
// its forms, the range proposed while the exponent is typed, and its store.
#include "graph/functions/power_tab.h"

#include <cmath>
#include <tuple>

#include "graph/dialog/tab_support.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace {

using graphtabtest::kQuestion;
using graphtabtest::TabTest;
using Range_t = std::pair<std::string, std::string>;

// Ties the fields to compare into one tuple of references, so two records can be checked with a
// single ==. The references point into the argument, so it must outlive the comparison.
auto Fields(const qgraph::PowerRecord& r) {
  return std::tie(r.Form, r.N, r.M, r.XFrom, r.XTo, r.NText, r.MText, r.XFromText, r.XToText, r.LineStyle,
                  r.LineWidth, r.LineColor);
}

class PowerTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::PowerTab>();
  }
  // Returns the box texts untouched. Proposed numbers that are not negative carry a leading blank,
  // hence " 2.2" beside "-2.2" in the expectations.
  Range_t Range() { return {TextOf("txtXmin_Power"), TextOf("txtXmax_Power")}; }
};

// Leaves the first form before cancelling, so that the reset has a choice, a text and two visible
// m controls to undo.
TEST_F(PowerTabTest, ResetEmptiesTheBoxesAndChoosesXn) {
  Type("txtN_Power", "2");
  Choose("optXmn_Power");
  EXPECT_EQ(qcore::Shared().ModeKey, "Xmn");
  EXPECT_FALSE(Hidden("txtM_Power"));
  EXPECT_FALSE(Hidden("imgM_Power"));
  Press("cmdCancel_Power");
  EXPECT_TRUE(Control<QRadioButton>("optXn_Power")->isChecked());
  EXPECT_EQ(qcore::Shared().ModeKey, "Xn");
  EXPECT_TRUE(Hidden("txtM_Power"));
  EXPECT_TRUE(Hidden("imgM_Power"));
  for (const char* box : {"txtN_Power", "txtM_Power", "txtXmin_Power", "txtXmax_Power"}) EXPECT_EQ(TextOf(box), "");
}

TEST_F(PowerTabTest, TypingTheExponentProposesTheRange) {
  Type("txtN_Power", "2");
  EXPECT_EQ(Range(), Range_t("-2.2", " 2.2"));
  Type("txtN_Power", "3");
  EXPECT_EQ(Range(), Range_t("-1.7", " 1.7"));
  // Neither an empty box nor a lone minus is an exponent yet; the range proposed for 3 stays
  // instead of being cleared.
  Type("txtN_Power", "");
  Type("txtN_Power", "-");
  EXPECT_EQ(Range(), Range_t("-1.7", " 1.7"));  // nothing yet
  // The forms propose nothing themselves; m proposes once both boxes hold text.
  Choose("optXmn_Power");
  Type("txtN_Power", "2");
  EXPECT_EQ(Range(), Range_t("-1.7", " 1.7"));  // m still empty
  Type("txtM_Power", "4");
  // 2/4 reduces to 1/2, a square root: it starts at 0, and √5 ≈ 2.24 fits below 5, so the right
  // edge is kept.
  EXPECT_EQ(Range(), Range_t(" 0", " 5"));
  // Changing the view proposes nothing by itself; the new edges count from the next typed
  // exponent.
  dialog.model.ViewXMin = -3;
  dialog.model.ViewXMax = 7;
  Choose("optXn_Power");
  Type("txtN_Power", "3");
  EXPECT_EQ(Range(), Range_t("-3", " 3"));
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(PowerTabTest, FractionalExponentsShowTheRangeMessage) {
  // One answer for each expected message box: typing 1.5, pressing OK with it, and pressing OK
  // with m = 0.
  prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
  Type("txtN_Power", "1.");  // reads 1: no message yet
  EXPECT_TRUE(prompter->calls().empty());
  Type("txtN_Power", "1.5");
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, qgraph::kMsgRange);
  Press("cmdOK_Pwoer");
  ASSERT_EQ(prompter->calls().size(), 2u);
  Choose("optXmn_Power");
  // n becomes whole before m is typed; with 1.5 still in the box, typing m would raise another
  // message and upset the count.
  Type("txtN_Power", "1");
  Type("txtM_Power", "0");  // m = 0: nothing while typing, refused on OK
  EXPECT_EQ(prompter->calls().size(), 2u);
  // A valid, increasing range leaves m = 0 as the only ground for the refusal.
  Type("txtXmin_Power", "0");
  Type("txtXmax_Power", "1");
  Press("cmdOK_Pwoer");
  ASSERT_EQ(prompter->calls().size(), 3u);
  EXPECT_EQ(prompter->calls()[2].prompt, qgraph::kMsgRange);
  EXPECT_EQ(dialog.model.PowerCount, 0);
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(PowerTabTest, OkAsksAboutTheViewAndStores) {
  Type("txtN_Power", "2");
  Type("txtXmin_Power", "-1");
  Type("txtXmax_Power", "3");  // 3² = 9 leaves the view
  // Cancel answers the first press, which must store nothing and leave the list at its single
  // starting entry; OK answers the second.
  prompter->AnswerMsgBox(qui::kCancel).AnswerMsgBox(qui::kOK);
  Press("cmdOK_Pwoer");
  EXPECT_EQ(dialog.model.PowerCount, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 1u);
  Press("cmdOK_Pwoer");
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kQuestion, kQuestion}));
  ASSERT_EQ(dialog.model.PowerCount, 1);
  EXPECT_EQ(dialog.model.ItemYTo, 9);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "幂函数(MI)  0");
  const qgraph::PowerRecord& r = dialog.model.PowerRecords[0];
  EXPECT_EQ(r.Form, 0);
  EXPECT_EQ(r.N, 2);
  EXPECT_EQ(r.XFrom, -1);
  EXPECT_EQ(r.XTo, 3);
  EXPECT_EQ(r.LineStyle, 2);
  // Inside the view: no question; n/m reduced, the texts as typed.
  Choose("optXmn_Power");
  Type("txtN_Power", "2");
  Type("txtM_Power", "4");
  // Typed after the exponent, because completing n/m proposes " 0" and " 5" and would overwrite
  // it.
  Type("txtXmax_Power", "sqr(2)");
  Press("cmdOK_Pwoer");
  EXPECT_EQ(prompter->calls().size(), 2u);
  ASSERT_EQ(dialog.model.PowerCount, 2);
  const qgraph::PowerRecord& root = dialog.model.PowerRecords[1];
  EXPECT_EQ(root.Form, 1);
  EXPECT_EQ(root.N, 1);
  EXPECT_EQ(root.M, 2);
  EXPECT_EQ(root.NText, "2");
  EXPECT_EQ(root.MText, "4");
  EXPECT_DOUBLE_EQ(root.XTo, std::sqrt(2.0));
  EXPECT_EQ(root.XToText, "sqr(2)");
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "幂函数(MI)  1");
}

TEST_F(PowerTabTest, ModifyRoundTripsLeaveTheRecordUnchanged) {
  struct Case {
    // A null from or to keeps the range proposed for the exponent.
    const char *button, *n, *m, *from, *to;
  };
  const Case cases[] = {
      {"optXn_Power", "3", "", nullptr, nullptr},
      {"optXmn_Power", "-2", "-6", "0.5", "4"},
      {"optXmn_Power", "2", "3", nullptr, "2*2"},
  };
  int16_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.n + "/" + c.m);
    // The previous pass ended in modify mode, where OK replaces a record; this pass has to append
    // one.
    dialog.model.ModifyMode = qgraph::kNo;
    tab->Reset();
    Choose(c.button);
    Type("txtN_Power", c.n);
    Type("txtM_Power", c.m);
    if (c.from) Type("txtXmin_Power", c.from);
    if (c.to) Type("txtXmax_Power", c.to);
    Press("cmdOK_Pwoer");
    ASSERT_EQ(dialog.model.PowerCount, n + 1);
    // A copy, not a reference: the second OK rewrites this record in place, and a reference would
    // compare it with itself.
    const qgraph::PowerRecord stored = dialog.model.PowerRecords[static_cast<size_t>(n)];
    ReopenInModify("mi", n);
    EXPECT_TRUE(Control<QRadioButton>(c.button)->isChecked());
    EXPECT_EQ(Hidden("txtM_Power"), stored.Form == 0);
    EXPECT_EQ(TextOf("txtM_Power"), c.m);
    // Refilling n and m must not leave a fresh proposal here: the typed 0.5 and 4 have to survive
    // for -2/-6.
    EXPECT_EQ(TextOf("txtXmin_Power"), stored.XFromText);
    EXPECT_EQ(TextOf("txtXmax_Power"), stored.XToText);
    Press("cmdOK_Pwoer");
    EXPECT_TRUE(Fields(dialog.model.PowerRecords[static_cast<size_t>(n)]) == Fields(stored));
    EXPECT_EQ(dialog.model.PowerCount, n + 1);
    // n is not yet advanced: n + 1 power curves plus the entry the list starts with.
    EXPECT_EQ(dialog.model.GraphList.size(), static_cast<size_t>(n + 2));
    ++n;
  }
  // All three curves stay inside the view, so OK never asks: 1.7³ ≈ 4.91, 4 to the power 1/3 ≈
  // 1.59, and 5 to the power 2/3 ≈ 2.92.
  EXPECT_TRUE(prompter->calls().empty());
}

}  // namespace
