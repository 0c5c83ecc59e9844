// The exponential tab: its arithmetic on the worked examples (default
// ranges, records, extents, refusals), then the tab driven through its
// controls in a stand-in dialog (typing, reset, add, modify, the question).
#include "graph/functions/exp_tab.h"

#include <cmath>
#include <tuple>

#include "graph/functions/exp_build.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace qgraph {
namespace {

using graphtabtest::kQuestion;
using graphtabtest::TabTest;

const ViewRange kView;  // -5..5 on both axes
const TabMessage kRangeError{TabMessage::kInputError, ""};

auto Fields(const ExpRecord& r) {
  return std::tie(r.A, r.B, r.C, r.XFrom, r.XTo, r.AText, r.BText, r.CText, r.XFromText, r.XToText, r.LineStyle,
                  r.LineWidth, r.LineColor);
}

// ---- default range ------------------------------------------------------------

TEST(ExpDefaultRange, CutsNearTheAsymptoteAndAtTheTopOfTheView) {
  struct Case {
    ExpInput in;
    ViewRange view;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {{"2", "0", "0"}, kView, "-3.3", " 2.3"},    // 2^-3.3 ≈ .1015, 2^2.3 ≈ 4.92
      {{".5", "0", "0"}, kView, "-2.3", " 3.3"},   // the mirror image
      // 7 and 41 steps; f(.9) ≈ 4.73. Forty-one subtractions of .1 from 5
      // leave .9 and a little, which the 15-digit text shows.
      {{"2", "1", "1"}, kView, "-4.3", " .900000000000001"},
      {{"2^1", "", ""}, kView, "-3.3", " 2.3"},    // empty b and c count 0
      {{"2", "0", "0"}, {-2, 2, -5, 5}, "-2", " 2"},  // no cut inside a narrow view
      // c above the view: the top is never left, that box keeps the edge.
      {{"2", "0", "10"}, kView, "-3.3", " 5"},
      // Far from the asymptote and never reaching the top: the view's range.
      {{"2", "-20", "0"}, kView, "-5", " 5"},
      // The two searches cross: the proposal does not increase (refused at OK).
      {{"2", "0", "4.95"}, kView, "-3.3", "-4.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.a + " " + c.in.b + " " + c.in.c);
    const ProposedRange r = ExpDefaultRange(c.in, c.view);
    EXPECT_FALSE(r.message);
    ASSERT_TRUE(r.from && r.to);
    EXPECT_EQ(*r.from, c.from);
    EXPECT_EQ(*r.to, c.to);
  }
}

TEST(ExpDefaultRange, ProposesNothingWithoutAValidBase) {
  for (const char* a : {"", "  ", "1", "0", "-2", "2+", "1/0"}) {
    SCOPED_TRACE(a);
    const ProposedRange r = ExpDefaultRange({a, "1", "0"}, kView);
    EXPECT_FALSE(r.from);
    EXPECT_FALSE(r.to);
    EXPECT_FALSE(r.message);
  }
}

TEST(ExpDefaultRange, EndsOnAHugeView) {
  // Above the view everywhere: the top search finds no end and keeps the
  // edge; the asymptote's end lies further than the step limit reaches.
  const ProposedRange r = ExpDefaultRange({"2", "0", "100000"}, {-30000, 30000, -30000, 30000});
  ASSERT_TRUE(r.from && r.to);
  EXPECT_EQ(*r.from, "-30000");
  EXPECT_EQ(*r.to, " 30000");
}

// ---- OK press -------------------------------------------------------------------

TEST(BuildExp, RecordKeepsTheValuesAndTheTexts) {
  const auto b = BuildExp({"2", "1", "-1", "-4.3", " .9"}, {});
  ASSERT_TRUE(b.record);
  EXPECT_FALSE(b.message);
  const ExpRecord& r = *b.record;
  EXPECT_EQ(std::tie(r.A, r.B, r.C, r.XFrom, r.XTo), std::make_tuple(2.0, 1.0, -1.0, -4.3, 0.9));
  EXPECT_EQ(std::tie(r.AText, r.BText, r.CText, r.XFromText, r.XToText),
            std::make_tuple("2", "1", "-1", "-4.3", " .9"));
}

TEST(BuildExp, ExtentIsTheDrawnCurvesIncludingItsShift) {
  struct Case {
    ExpInput in;
    double yFrom, yTo;
  };
  // An extent that left b and c out would give 2^-4.3..2^.9 (.05..1.87) for
  // the third case and 2^-5..2^2 (.03..4) for the fourth, whose curve really
  // runs from -5.97 to -2, below the view: the extent holds the drawn curve.
  const Case cases[] = {
      {{"2", "0", "0", "-3.3", "2.3"}, std::pow(2, -3.3), std::pow(2, 2.3)},
      {{".5", "0", "0", "-2.3", "3.3"}, std::pow(.5, 3.3), std::pow(.5, -2.3)},
      {{"2", "1", "1", "-4.3", ".9"}, std::pow(2, -3.3) + 1, std::pow(2, 1.9) + 1},
      {{"2", "0", "-6", "-5", "2"}, std::pow(2, -5) - 6, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.a + " " + c.in.c);
    const auto b = BuildExp(c.in, {});
    ASSERT_TRUE(b.record);
    EXPECT_DOUBLE_EQ(b.extent.XFrom, b.record->XFrom);
    EXPECT_DOUBLE_EQ(b.extent.XTo, b.record->XTo);
    EXPECT_NEAR(b.extent.YFrom, c.yFrom, 1e-12);
    EXPECT_NEAR(b.extent.YTo, c.yTo, 1e-12);
  }
}

TEST(BuildExp, RefusesABadBaseAndABadRangeWithTheRangeMessage) {
  const ExpInput cases[] = {
      {"1", "0", "0", "-1", "1"},  {"0", "0", "0", "-1", "1"},   {"-2", "0", "0", "-1", "1"},
      {"", "0", "0", "-1", "1"},   {"2+", "0", "0", "-1", "1"},  // rejected: empty, no base
      {"2", "0", "0", "1+", "2"},  {"2", "0", "0", "-1", "x"},   // a range the evaluator rejects
      {"2", "0", "0", "2", "1"},   {"2", "0", "0", "1", "1"},    // not increasing
      {"2", "0", "0", "-3.3", "-4.4"},                            // the crossed proposal
  };
  for (const auto& in : cases) {
    SCOPED_TRACE(in.a + " " + in.xmin + ".." + in.xmax);
    const auto b = BuildExp(in, {});
    EXPECT_FALSE(b.record);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(*b.message, kRangeError);
  }
}

// ---- the tab --------------------------------------------------------------------

class ExpTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<ExpTab>();
  }
  using Range = std::pair<std::string, std::string>;
  Range RangeBoxes() { return {TextOf("txtXmin_Exponent"), TextOf("txtXmax_Exponent")}; }
  void Fill(const char* a, const char* b, const char* c) {
    Type("txtA_Exponent_0", a);
    Type("txtA_Exponent_1", b);
    Type("txtA_Exponent_2", c);
  }
};

TEST_F(ExpTabTest, OpensWithZerosForBAndCAndTypingProposesTheRange) {
  EXPECT_EQ(TextOf("txtA_Exponent_1"), "0");
  EXPECT_EQ(TextOf("txtA_Exponent_2"), "0");
  EXPECT_EQ(RangeBoxes(), Range("", ""));
  Type("txtA_Exponent_1", "1");  // a still empty: nothing
  EXPECT_EQ(RangeBoxes(), Range("", ""));
  Type("txtA_Exponent_1", "0");
  Type("txtA_Exponent_0", "2");
  EXPECT_EQ(RangeBoxes(), Range("-3.3", " 2.3"));
  Type("txtA_Exponent_1", "1");
  Type("txtA_Exponent_2", "1");
  EXPECT_EQ(RangeBoxes(), Range("-4.3", " .900000000000001"));
  Type("txtA_Exponent_0", "1");  // no valid base: the boxes keep their texts
  EXPECT_EQ(RangeBoxes(), Range("-4.3", " .900000000000001"));
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(ExpTabTest, ResetEmptiesAAndTheRangeButKeepsBAndC) {
  Fill("2", "1", "-1");
  Press("cmdCancel_Exponent");
  EXPECT_EQ(TextOf("txtA_Exponent_0"), "");
  EXPECT_EQ(TextOf("txtA_Exponent_1"), "1");
  EXPECT_EQ(TextOf("txtA_Exponent_2"), "-1");
  EXPECT_EQ(RangeBoxes(), Range("", ""));
}

TEST_F(ExpTabTest, OkAddsItemsWithTheirLinesAndStyle) {
  Fill("2", "0", "0");
  Press("cmdOK_Exponent");
  Press("cmdOK_Exponent");
  EXPECT_TRUE(prompter->calls().empty());  // -3.3..2.3 stays inside the view
  EXPECT_EQ(dialog.model.ExpCount, 2);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList),
            (std::vector<std::string>{kCaptionCoordSystem, "指数函数(AX)  0", "指数函数(AX)  1"}));
  const ExpRecord& r = dialog.model.ExpRecords[1];
  EXPECT_EQ(r.A, 2);
  EXPECT_NEAR(r.XFrom, -3.3, 1e-12);
  EXPECT_NEAR(r.XTo, 2.3, 1e-12);
  EXPECT_EQ(r.XFromText, "-3.3");
  EXPECT_EQ(r.LineStyle, 2);
  EXPECT_EQ(r.LineWidth, 1.5f);
  EXPECT_EQ(r.LineColor, 0x0000FF);
  EXPECT_EQ(dialog.redraws, 2);
  EXPECT_EQ(dialog.clears, 0);  // the multi-image box is not consulted
}

TEST_F(ExpTabTest, RangeQuestionAnsweredBothWays) {
  Fill("2", "0", "0");
  Type("txtXmax_Exponent", "3");  // 2^3 = 8 leaves the view at the top
  prompter->AnswerMsgBox(qui::kCancel);
  Press("cmdOK_Exponent");
  EXPECT_EQ(Prompts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(dialog.model.ExpCount, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 1u);
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_Exponent");
  EXPECT_EQ(dialog.model.ExpCount, 1);
  EXPECT_DOUBLE_EQ(dialog.model.ItemYTo, 8);
}

TEST_F(ExpTabTest, AShiftedCurveInsideTheViewAsksNothing) {
  // The proposal -3.3 .. 2.8 keeps 2^x - 2 between -1.9 and 4.96. Without
  // the shift the extent would read 2^-3.3 .. 2^2.8 (.1 .. 6.96) and ask.
  Fill("2", "0", "-2");
  EXPECT_EQ(RangeBoxes(), Range("-3.3", " 2.8"));
  Press("cmdOK_Exponent");
  EXPECT_TRUE(prompter->calls().empty());
  EXPECT_EQ(dialog.model.ExpCount, 1);
  EXPECT_NEAR(dialog.model.ItemYFrom, std::pow(2, -3.3) - 2, 1e-12);
  EXPECT_NEAR(dialog.model.ItemYTo, std::pow(2, 2.8) - 2, 1e-12);
  // Cut at .1 above an asymptote below the view, the curve does leave it.
  Type("txtA_Exponent_2", "-6");
  prompter->AnswerMsgBox(qui::kCancel);
  Press("cmdOK_Exponent");
  EXPECT_EQ(Prompts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(dialog.model.ExpCount, 1);
}

TEST_F(ExpTabTest, RefusalsShowTheRangeMessageAndStoreNothing) {
  Fill("2", "0", "4.95");  // the searches cross: -3.3 .. -4.4
  EXPECT_EQ(RangeBoxes(), Range("-3.3", "-4.4"));
  const std::vector<Range> ranges = {{"-3.3", "-4.4"}, {"-1", "1+"}, {"(", "1"}};
  dialog.model.ItemXFrom = -100;  // what another tab left
  for (const auto& [from, to] : ranges) {
    SCOPED_TRACE(from + ".." + to);
    Type("txtXmin_Exponent", from);
    Type("txtXmax_Exponent", to);
    prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_Exponent");
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, kMsgRange);
  }
  Type("txtA_Exponent_0", "1");
  Type("txtXmin_Exponent", "-1");
  Type("txtXmax_Exponent", "1");
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_Exponent");
  EXPECT_EQ(prompter->calls().back().prompt, kMsgRange);
  EXPECT_EQ(dialog.model.ExpCount, 0);
  EXPECT_EQ(dialog.model.ItemXFrom, -100);  // no question was asked about a stale extent
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(ExpTabTest, ModifyRoundTripKeepsTheRecord) {
  Fill("3", "-1", ".5");
  Type("txtXmin_Exponent", "-2");  // typed over the proposal
  Type("txtXmax_Exponent", "sqr(2)");
  Press("cmdOK_Exponent");
  ASSERT_EQ(dialog.model.ExpCount, 1);
  const ExpRecord stored = dialog.model.ExpRecords[0];
  EXPECT_NEAR(stored.XTo, std::sqrt(2.0), 1e-12);

  ReopenInModify("ax", 0);
  EXPECT_EQ(TextOf("txtA_Exponent_0"), "3");
  EXPECT_EQ(TextOf("txtA_Exponent_1"), "-1");
  EXPECT_EQ(TextOf("txtA_Exponent_2"), ".5");
  EXPECT_EQ(RangeBoxes(), Range("-2", "sqr(2)"));  // the stored texts, not the proposal
  Press("cmdOK_Exponent");
  EXPECT_TRUE(Fields(dialog.model.ExpRecords[0]) == Fields(stored));
  EXPECT_EQ(dialog.model.ExpCount, 1);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{kCaptionCoordSystem, "指数函数(AX)  0"}));
  // A changed coefficient rewrites the item in place.
  Type("txtA_Exponent_2", "-1");
  Type("txtXmin_Exponent", "-2");
  Type("txtXmax_Exponent", "1");
  Press("cmdOK_Exponent");
  EXPECT_EQ(dialog.model.ExpRecords[0].C, -1);
  EXPECT_EQ(dialog.model.ExpCount, 1);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
}

}  // namespace
}  // namespace qgraph
