// The inverse-proportion tab driven through its controls, in a stand-in
// dialog: its opening texts, its store and its reset button.
#include "graph/functions/invprop_tab.h"

#include <tuple>

#include "graph/dialog/tab_support.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace {

using graphtabtest::TabTest;

// std::tie holds references, not copies, so both records must outlive the comparison. Comparing
// two of these compares member by member, the doubles exactly.
auto Fields(const qgraph::InvPropRecord& r) {
  return std::tie(r.K, r.NearX, r.XFrom, r.XTo, r.KText, r.XFromText, r.XToText, r.LineStyle, r.LineWidth,
                  r.LineColor);
}

class InvPropTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::InvPropTab>();
  }
  // Order is k, range start, range end.
  std::tuple<std::string, std::string, std::string> Texts() {
    return {TextOf("txtFBL_0"), TextOf("txtFBL_1"), TextOf("txtFBL_2")};
  }
};

TEST_F(InvPropTabTest, OpensWithKOneOverTheViewAndSelectingItResetsNothing) {
  EXPECT_EQ(Texts(), std::make_tuple(std::string("1"), std::string("-5"), std::string("5")));
  Type("txtFBL_0", "3");
  // Selecting the tab goes through Reset, which must keep typed input; the button cmdOK_FBL_1 is
  // what puts the opening texts back.
  tab->Reset();
  EXPECT_EQ(TextOf("txtFBL_0"), "3");
}

TEST_F(InvPropTabTest, OkStoresWithoutAskingAndResetStoresNothing) {
  Press("cmdOK_FBL_0");
  ASSERT_EQ(dialog.model.InvPropCount, 1);
  const qgraph::InvPropRecord& r = dialog.model.InvPropRecords[0];
  EXPECT_EQ(r.K, 1);
  // With k = 1 the curve enters the view where 1/x drops to 5. Nineteen steps of 0.01 still give
  // 5.26, the twentieth is the first inside, and its rounding error is part of the expected value.
  EXPECT_EQ(r.NearX, 0.20000000000000004);
  EXPECT_EQ(r.XFrom, -5);
  EXPECT_EQ(r.XTo, 5);
  EXPECT_EQ(r.LineWidth, 1.5f);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "反比例函数(FBLHS)  0");
  EXPECT_EQ(dialog.redraws, 1);
  // Beyond the view: still no question.
  Type("txtFBL_0", "-4");
  Type("txtFBL_1", "-20");
  Type("txtFBL_2", "20");
  Press("cmdOK_FBL_0");
  EXPECT_TRUE(prompter->calls().empty());
  ASSERT_EQ(dialog.model.InvPropCount, 2);
  EXPECT_EQ(dialog.model.InvPropRecords[1].K, -4);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "反比例函数(FBLHS)  1");

  // The reset button reads the view at the moment it is pressed, so the new edges -8 and 6 appear
  // although the tab was not reopened.
  dialog.model.ViewXMin = -8;
  dialog.model.ViewXMax = 6;
  Press("cmdOK_FBL_1");
  EXPECT_EQ(Texts(), std::make_tuple(std::string("1"), std::string("-8"), std::string(" 6")));
  // Both counts still stand at the two OK presses; the list holds one entry more than the records
  // because it does not start empty.
  EXPECT_EQ(dialog.model.InvPropCount, 2);
  EXPECT_EQ(dialog.model.GraphList.size(), 3u);
  EXPECT_EQ(dialog.redraws, 2);
}

TEST_F(InvPropTabTest, RangeThatIsNoRangeIsRefused) {
  const std::pair<const char*, const char*> ranges[] = {{"5", "-5"}, {"1", "1"}, {"pi$", "5"}};
  for (const auto& [from, to] : ranges) {
    SCOPED_TRACE(std::string(from) + " .. " + to);
    Type("txtFBL_1", from);
    Type("txtFBL_2", to);
    // The answer is queued before the press, because the refusal opens its message box during it.
    prompter->AnswerMsgBox(qui::kOK);
    const size_t before = prompter->calls().size();
    Press("cmdOK_FBL_0");
    ASSERT_EQ(prompter->calls().size(), before + 1);
    EXPECT_EQ(prompter->calls().back().prompt, qgraph::kMsgRange);
  }
  EXPECT_EQ(dialog.model.InvPropCount, 0);
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(InvPropTabTest, ModifyRoundTripLeavesTheRecordUnchanged) {
  Type("txtFBL_0", "2*3");
  Type("txtFBL_1", "-sqr(16)");
  Type("txtFBL_2", "4.5");
  Press("cmdOK_FBL_0");
  // The second press adds an identical record, so record 1 can be modified while record 0 shows
  // whether the wrong one was touched.
  Press("cmdOK_FBL_0");
  ASSERT_EQ(dialog.model.InvPropCount, 2);
  const qgraph::InvPropRecord stored = dialog.model.InvPropRecords[1];
  // Putting the opening texts back first ensures that the texts checked after reopening come from
  // the record.
  Press("cmdOK_FBL_1");
  ReopenInModify("fblhs", 1);
  EXPECT_EQ(Texts(), std::make_tuple(std::string("2*3"), std::string("-sqr(16)"), std::string("4.5")));
  Press("cmdOK_FBL_0");
  EXPECT_TRUE(Fields(dialog.model.InvPropRecords[1]) == Fields(stored));
  EXPECT_EQ(dialog.model.InvPropCount, 2);
  EXPECT_EQ(dialog.model.GraphList.size(), 3u);
  // A changed k rewrites the item in place.
  Type("txtFBL_0", "-1");
  Press("cmdOK_FBL_0");
  EXPECT_EQ(dialog.model.InvPropRecords[1].K, -1);
  EXPECT_EQ(dialog.model.InvPropRecords[0].K, 6);
  EXPECT_EQ(dialog.model.InvPropCount, 2);
}

}  // namespace
