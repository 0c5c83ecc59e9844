// The logarithm tab: its arithmetic on the worked examples (default ranges,
// the order check, records, extents, refusals), then the tab driven through
// its controls in a stand-in dialog.
#include "graph/functions/log_tab.h"

#include <QFocusEvent>
#include <cmath>
#include <tuple>

#include "graph/functions/log_build.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace qgraph {
namespace {

using graphtabtest::kQuestion;
using graphtabtest::TabTest;

const ViewRange kView;  // -5..5 on both axes
const TabMessage kRangeError{TabMessage::kInputError, ""};

auto Fields(const LogRecord& r) {
  return std::tie(r.Form, r.A, r.B, r.C, r.XFrom, r.XTo, r.AText, r.BText, r.CText, r.XFromText, r.XToText,
                  r.LineStyle, r.LineWidth, r.LineColor);
}

double Log(double a, double t) { return std::log(t) / std::log(a); }

// ---- default range ------------------------------------------------------------

TEST(LogDefaultRange, EachFormOnTheWorkedExamples) {
  struct Case {
    LogInput in;
    ViewRange view;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {{"LogX", "2", "0", "0"}, kView, " .1", " 5"},      // log2 5 ≈ 2.32 fits
      {{"LogX", "2", "0", "3"}, kView, " .1", " 4"},      // log2 5 + 3 > 5; log2 4 + 3 = 5 ends it
      {{"logx", ".5", "0", "0"}, kView, " .1", " 5"},     // log.5 5 ≈ -2.32 ≥ -5
      {{"LogX", "2", "1", "0"}, kView, "-.9", " 5"},      // lo = 5/50 - b
      {{"LogX", ".5", "0", "-4"}, kView, " .1", " 2"},    // log.5 3 - 4 < -5 ... log.5 2 - 4 = -5
      {{"LogAbsX", "2", "0", "0"}, kView, "-5", " 5"},    // |-5| < 5 does not hold
      {{"LogAbsX", "2", "0", "0"}, {-3, 5, -5, 5}, "-3", " 3"},
      {{"LogAbsX", "2", "9", "9"}, kView, "-5", " 5"},    // b and c belong to the first form
      {{"LogAbsX", "1.2", "", ""}, kView, "-2", " 2"},    // log1.2 3 ≈ 6.03 > 5
      {{"AbsLogX", "2", "0", "0"}, kView, " .1", " 5"},
      {{"AbsLogX", ".09", "", ""}, {-5, 20, -1, 1}, " .4", " 11"},  // |log.09 12| ≈ 1.03 > 1
      // No end inside the view: the curve stays above it all the way to the
      // asymptote (where the logarithm has no value) and the box keeps the edge.
      {{"LogX", "2", "0", "100"}, kView, " .1", " 5"},
      {{"LogAbsX", "2", "0", "0"}, {-5, 5, -30, -20}, "-5", " 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " a=" + c.in.a + " b=" + c.in.b + " c=" + c.in.c);
    const ProposedRange r = LogDefaultRange(c.in, c.view);
    EXPECT_FALSE(r.message);
    ASSERT_TRUE(r.from && r.to);
    EXPECT_EQ(*r.from, c.from);
    EXPECT_EQ(*r.to, c.to);
  }
}

TEST(LogDefaultRange, ProposesNothingWithoutABaseOrAForm) {
  const LogInput cases[] = {
      {"LogX", "", "0", "0"}, {"LogX", "1", "0", "0"}, {"LogX", "-2", "0", "0"},
      {"LogX", "0", "0", "0"}, {"LogX", "2)", "0", "0"}, {"Bx", "2", "0", "0"},
  };
  for (const auto& in : cases) {
    SCOPED_TRACE(in.modeKey + " " + in.a);
    const ProposedRange r = LogDefaultRange(in, kView);
    EXPECT_FALSE(r.from);
    EXPECT_FALSE(r.to);
  }
}

TEST(LogDefaultRange, EndsOnAHugeView) {
  const ProposedRange r = LogDefaultRange({"LogX", "2", "0", "1000000"}, {-30000, 30000, -30000, 30000});
  ASSERT_TRUE(r.to);
  EXPECT_EQ(*r.to, " 30000");
}

TEST(LogRangeOrder, LeadingNumbersMustIncrease) {
  struct Case {
    const char* from;
    const char* to;
    bool message;
  };
  const Case cases[] = {
      {"", "", true},  // 0 ≥ 0
      {"1", "2", false}, {"2", "2", true}, {"3", "-1", true},
      {"2*3", "4", false},  // leading numbers: 2 < 4
      {"pi", "1", false},   // pi reads 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to);
    const auto msg = LogRangeOrderMessage(c.from, c.to);
    EXPECT_EQ(msg.has_value(), c.message);
    if (msg) {
      EXPECT_EQ(*msg, PlainMessage(kMsgLogRangeOrder));
    }
  }
}

// ---- OK press -------------------------------------------------------------------

TEST(BuildLog, EachFormsRecordAndExtent) {
  struct Case {
    LogInput in;
    int16_t form;
    double yFrom, yTo;
  };
  // For LogAbsX over both sides with a < 1, taking YFrom = log.5 .1 (3.32)
  // and YTo = max(log.5 5, log.5 5) (-2.32) would give an upside-down box the
  // range question cannot read; the extent is the box of the drawn curve.
  const Case cases[] = {
      {{"LogX", "2", "0", "0", " .1", " 5"}, 0, Log(2, .1), Log(2, 5)},
      {{"LogX", "2", "1", "3", "0", "3"}, 0, 3, 5},
      {{"LogX", ".5", "0", "0", ".1", "5"}, 0, Log(.5, 5), Log(.5, .1)},
      {{"LogAbsX", "2", "7", "7", "-5", "4"}, 1, Log(2, .1), Log(2, 5)},
      {{"LogAbsX", ".5", "0", "0", "-5", "5"}, 1, Log(.5, 5), Log(.5, .1)},
      {{"LogAbsX", "2", "0", "0", "-4", "-1"}, 1, 0, 2},
      {{"LogAbsX", ".5", "0", "0", "-4", "-1"}, 1, -2, 0},
      {{"LogAbsX", "2", "0", "0", "1", "8"}, 1, 0, 3},
      {{"AbsLogX", "2", "0", "0", ".25", "2"}, 2, 0, 2},
      {{"abslogx", ".5", "0", "0", ".5", "8"}, 2, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.modeKey + " a=" + c.in.a + " " + c.in.xmin + ".." + c.in.xmax);
    const auto b = BuildLog(c.in, {});
    ASSERT_TRUE(b.record);
    EXPECT_FALSE(b.message);
    const LogRecord& r = *b.record;
    EXPECT_EQ(r.Form, c.form);
    EXPECT_EQ(std::tie(r.AText, r.BText, r.CText, r.XFromText, r.XToText),
              std::tie(c.in.a, c.in.b, c.in.c, c.in.xmin, c.in.xmax));
    EXPECT_EQ(b.extent.XFrom, r.XFrom);
    EXPECT_EQ(b.extent.XTo, r.XTo);
    EXPECT_NEAR(b.extent.YFrom, c.yFrom, 1e-12);
    EXPECT_NEAR(b.extent.YTo, c.yTo, 1e-12);
  }
  // b and c are kept in every form.
  const auto b = BuildLog({"AbsLogX", "3", "2", "-1", "1", "2"}, {});
  ASSERT_TRUE(b.record);
  EXPECT_EQ(std::tie(b.record->A, b.record->B, b.record->C), std::make_tuple(3.0, 2.0, -1.0));
}

TEST(BuildLog, ALogarithmOfZeroRunsOffTheView) {
  // Not a stale value: the curve really falls without end at the asymptote.
  const auto b = BuildLog({"AbsLogX", "2", "0", "0", "0", "2"}, {});
  ASSERT_TRUE(b.record);
  EXPECT_EQ(b.extent.YTo, INFINITY);
  const auto l = BuildLog({"LogX", "2", "1", "0", "-1", "3"}, {});
  ASSERT_TRUE(l.record);
  EXPECT_EQ(l.extent.YFrom, -INFINITY);
}

TEST(BuildLog, RefusalsWithTheRangeMessage) {
  const LogInput cases[] = {
      {"LogX", "1", "0", "0", "1", "2"},   {"LogX", "-3", "0", "0", "1", "2"},
      {"LogX", "", "0", "0", "1", "2"},    {"AbsLogX", "0", "0", "0", "1", "2"},
      {"LogX", "2", "1", "0", "-2", "3"},  // x from + b < 0
      {"LogX", "2", "-3", "0", "1", "5"},  // both ends left of the asymptote x = 3
      {"AbsLogX", "2", "0", "0", "-1", "2"},
      {"LogX", "2", "0", "0", "2", "1"},   {"LogAbsX", "2", "0", "0", "1", "1"},  // not increasing
      {"LogAbsX", "2", "0", "0", "1", "2+"},                                      // rejected range
  };
  for (const auto& in : cases) {
    SCOPED_TRACE(in.modeKey + " a=" + in.a + " b=" + in.b + " " + in.xmin + ".." + in.xmax);
    const auto b = BuildLog(in, {});
    EXPECT_FALSE(b.record);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(*b.message, kRangeError);
  }
}

// ---- the tab --------------------------------------------------------------------

class LogTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<LogTab>();
  }
  using Range = std::pair<std::string, std::string>;
  Range RangeBoxes() { return {TextOf("txtXmin_Log"), TextOf("txtXmax_Log")}; }
  void LeaveXTo() {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Box("txtXmax_Log"), &out);
  }
};

TEST_F(LogTabTest, ResetSelectsTheFirstFormWithZeros) {
  Choose("optAbsLogX");
  Type("txtA_log_0", "2");
  Type("txtA_log_1", "5");
  Press("cmdCancel_log");
  EXPECT_TRUE(Control<QRadioButton>("optLogX")->isChecked());
  EXPECT_EQ(qcore::Shared().ModeKey, "LogX");
  EXPECT_EQ(TextOf("txtA_log_0"), "");
  EXPECT_EQ(TextOf("txtA_log_1"), "0");
  EXPECT_EQ(TextOf("txtA_log_2"), "0");
  EXPECT_EQ(RangeBoxes(), Range("", ""));
}

TEST_F(LogTabTest, TypingProposesAndAFormChangeWaitsForACoefficient) {
  Type("txtA_log_0", "2");
  EXPECT_EQ(RangeBoxes(), Range(" .1", " 5"));
  Type("txtA_log_2", "3");
  EXPECT_EQ(RangeBoxes(), Range(" .1", " 4"));
  Choose("optLogAbsX");
  EXPECT_EQ(qcore::Shared().ModeKey, "LogAbsX");
  EXPECT_EQ(RangeBoxes(), Range(" .1", " 4"));
  Type("txtA_log_0", "2.0");
  EXPECT_EQ(RangeBoxes(), Range("-5", " 5"));
  // Back to the first form: b and c become 0 again and propose its range.
  Choose("optLogX");
  EXPECT_EQ(TextOf("txtA_log_2"), "0");
  EXPECT_EQ(RangeBoxes(), Range(" .1", " 5"));
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(LogTabTest, LeavingTheXToBoxChecksTheOrder) {
  prompter->AnswerMsgBox(qui::kOK);
  LeaveXTo();  // both empty: 0 ≥ 0
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, kMsgLogRangeOrder);
  EXPECT_EQ(prompter->calls()[0].title.find("数据输入有误"), std::string::npos);  // a plain box
  Type("txtXmin_Log", "3");
  Type("txtXmax_Log", "2");
  prompter->AnswerMsgBox(qui::kOK);
  LeaveXTo();
  EXPECT_EQ(prompter->calls().size(), 2u);
  EXPECT_EQ(TextOf("txtXmax_Log"), "");
  Type("txtXmax_Log", "4");
  LeaveXTo();
  EXPECT_EQ(prompter->calls().size(), 2u);
  EXPECT_EQ(TextOf("txtXmax_Log"), "4");
  // The window losing the focus to a message box is no leaving of the box.
  Type("txtXmax_Log", "1");
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(Box("txtXmax_Log"), &away);
  EXPECT_EQ(prompter->calls().size(), 2u);
}

TEST_F(LogTabTest, OkAddsWithItsLineAndAsksWhenTheCurveLeavesTheView) {
  Type("txtA_log_0", "2");
  Press("cmdOK_log");
  EXPECT_EQ(dialog.model.LogCount, 1);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "对数函数(LogX)  0");
  const LogRecord& r = dialog.model.LogRecords[0];
  EXPECT_EQ(r.Form, 0);
  EXPECT_DOUBLE_EQ(r.XFrom, .1);
  EXPECT_EQ(r.XTo, 5);
  EXPECT_EQ(r.XFromText, " .1");
  EXPECT_EQ(r.LineWidth, 1.5f);
  EXPECT_TRUE(prompter->calls().empty());  // log2 .1 ≈ -3.32 is inside
  Type("txtXmin_Log", ".01");              // log2 .01 ≈ -6.64 is not
  prompter->AnswerMsgBox(qui::kCancel);
  Press("cmdOK_log");
  EXPECT_EQ(Prompts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(dialog.model.LogCount, 1);
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_log");
  EXPECT_EQ(dialog.model.LogCount, 2);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "对数函数(LogX)  1");
  EXPECT_EQ(dialog.clears, 0);
}

TEST_F(LogTabTest, RefusalsStoreNothing) {
  Type("txtA_log_0", "2");
  Type("txtA_log_1", "1");
  const std::vector<Range> ranges = {{"-2", "3"}, {"1", "x^"}, {"3", "3"}};
  for (const auto& [from, to] : ranges) {
    SCOPED_TRACE(from + ".." + to);
    Type("txtXmin_Log", from);
    Type("txtXmax_Log", to);
    prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_log");
    EXPECT_EQ(prompter->calls().back().prompt, kMsgRange);
  }
  EXPECT_EQ(dialog.model.LogCount, 0);
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(LogTabTest, ModifyRoundTripAndAChangeOfForm) {
  Choose("optLogAbsX");
  Type("txtA_log_0", "3");
  Type("txtXmin_Log", "-2*2");
  Type("txtXmax_Log", "4");
  Press("cmdOK_log");
  ASSERT_EQ(dialog.model.LogCount, 1);
  const LogRecord stored = dialog.model.LogRecords[0];
  EXPECT_EQ(stored.Form, 1);
  EXPECT_EQ(stored.XFrom, -4);

  ReopenInModify("logx", 0);
  EXPECT_TRUE(Control<QRadioButton>("optLogAbsX")->isChecked());
  EXPECT_EQ(TextOf("txtA_log_0"), "3");
  EXPECT_EQ(RangeBoxes(), Range("-2*2", "4"));
  Press("cmdOK_log");
  EXPECT_TRUE(Fields(dialog.model.LogRecords[0]) == Fields(stored));
  EXPECT_EQ(dialog.model.LogCount, 1);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{kCaptionCoordSystem, "对数函数(LogX)  0"}));

  // Modified into the first form: stored as form 0, in place.
  Choose("optLogX");
  Type("txtXmin_Log", "1");
  Type("txtXmax_Log", "4");
  Press("cmdOK_log");
  EXPECT_EQ(dialog.model.LogRecords[0].Form, 0);
  EXPECT_EQ(dialog.model.LogCount, 1);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
}

}  // namespace
}  // namespace qgraph
