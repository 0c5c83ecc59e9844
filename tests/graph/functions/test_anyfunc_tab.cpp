// The free-expression tab: the scan of a range for the parts of the curve
// inside the view, the prepared expression and the refusals, then the tab
// driven through its controls in a stand-in dialog.
#include "graph/functions/anyfunc_tab.h"

#include <cmath>
#include <tuple>

#include "graph/functions/anyfunc_build.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace qgraph {
namespace {

using graphtabtest::TabTest;

const ViewRange kView;  // -5..5 on both axes
const TabMessage kRangeError{TabMessage::kInputError, ""};

auto Fields(const XInterval& i) { return std::tie(i.From, i.To, i.FromSet, i.ToSet); }
auto Fields(const AnyFuncRecord& r) {
  return std::tie(r.Mode, r.Expression, r.ExpressionText, r.FromText, r.ToText, r.LineStyle, r.LineWidth,
                  r.LineColor);
}
bool SameIntervals(const std::vector<XInterval>& a, const std::vector<XInterval>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fields(a[i]) != Fields(b[i])) return false;
  return true;
}

// A sample function that counts its calls.
struct Counted {
  std::function<std::optional<double>(double)> f;
  int calls = 0;
  SampleFunction Fn() {
    return [this](double t) {
      ++calls;
      return f(t);
    };
  }
};

// -5 + 0.01 + 0.01 + ... as the scan reaches it.
double Accumulated(double from, int steps) {
  double t = from;
  for (int i = 0; i < steps; ++i) t += 0.01;
  return t;
}

void ExpectInterval(const XInterval& i, double from, double to) {
  EXPECT_NEAR(i.From, from, 1e-9);
  EXPECT_EQ(i.To, to);
  EXPECT_EQ(i.FromSet, kYes);
  EXPECT_EQ(i.ToSet, kYes);
}

// ---- the scan -------------------------------------------------------------------

TEST(ScanAnyFunc, ParabolaGivesOneIntervalFromTheSampleItEntersAt) {
  const auto s = ScanAnyFunc([](double x) { return x * x; }, -5, 5, false, kView);
  ASSERT_EQ(s.intervals.size(), 1u);
  // From is the sample itself (277 steps from -5), To rounded to two decimals.
  EXPECT_EQ(s.intervals[0].From, Accumulated(-5, 277));
  EXPECT_NEAR(s.intervals[0].From, -2.23, 1e-9);
  ExpectInterval(s.intervals[0], -2.23, 2.23);
  EXPECT_TRUE(s.anyValue);
}

TEST(ScanAnyFunc, PolesAndFailuresSplitTheCurve) {
  // 1/x: one interval on each side of 0, none containing it. The sample
  // reached near .2 lies a little below it, where 1/x is just above 5.
  const auto h = ScanAnyFunc([](double x) { return 1 / x; }, -5, 5, false, kView);
  ASSERT_EQ(h.intervals.size(), 2u);
  ExpectInterval(h.intervals[0], -5, -.2);
  ExpectInterval(h.intervals[1], .21, 5);
  // A gap where the function has no value: the failed sample ends the part
  // before it and, with the value before it, starts the next.
  auto gap = [](double x) -> std::optional<double> {
    if (x > -1.005 && x < 1.005) return std::nullopt;
    return 1.0;
  };
  const auto g = ScanAnyFunc(gap, -3, 3, false, kView);
  ASSERT_EQ(g.intervals.size(), 2u);
  ExpectInterval(g.intervals[0], -3, -1.01);
  EXPECT_NEAR(g.intervals[1].From, 1.00, 1e-9);
  EXPECT_EQ(g.intervals[1].To, 3);  // still inside at the end: closed at the last sample
}

TEST(ScanAnyFunc, NothingVisibleKeepsOneOpenEntry) {
  struct Case {
    double from, to;
    double (*f)(double);
  };
  const Case cases[] = {
      {-5, 5, [](double x) { return x + 20; }},  // above the view
      {1, 1.005, [](double x) { return x; }},    // shorter than a step: no pair
      {6, 9, [](double x) { return 0 * x; }},    // right of the view
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const auto s = ScanAnyFunc([&](double x) { return c.f(x); }, c.from, c.to, false, kView);
    ASSERT_EQ(s.intervals.size(), 1u);
    EXPECT_EQ(s.intervals[0].FromSet, kNo);
    EXPECT_EQ(s.intervals[0].ToSet, kNo);
  }
}

TEST(ScanAnyFunc, XOfYTestsTheDrawnPointAndKeepsItsEndsUnrounded) {
  // x = y²/4 in a wide, flat view: the drawn point (y²/4, y) leaves at the
  // top and bottom, y = ±3. Holding y against the x range and y²/4 against
  // the y range instead would give ±3.46.
  const ViewRange flat{-10, 10, -3, 3};
  const auto s = ScanAnyFunc([](double y) { return y * y / 4; }, -5, 5, true, flat);
  ASSERT_EQ(s.intervals.size(), 1u);
  EXPECT_NEAR(s.intervals[0].From, -2.995, 0.0051);
  EXPECT_NEAR(s.intervals[0].To, 2.995, 0.0051);
  // In the square view it leaves at the sides, x = 5, y = ±√20 ≈ ±4.472; the
  // samples -4.999 + k·0.01 give the ends unrounded.
  const auto q = ScanAnyFunc([](double y) { return y * y / 4; }, -4.999, 5, true, kView);
  ASSERT_EQ(q.intervals.size(), 1u);
  EXPECT_NEAR(q.intervals[0].From, -4.469, 1e-9);
  EXPECT_NEAR(q.intervals[0].To, 4.471, 1e-9);
}

TEST(ScanAnyFunc, AHugeRangeIsScannedOnlyWhereItCanBeSeen) {
  Counted parabola{[](double x) { return x * x; }};
  const auto s = ScanAnyFunc(parabola.Fn(), 0, 1e7, false, kView);
  ASSERT_EQ(s.intervals.size(), 1u);
  ExpectInterval(s.intervals[0], 0, 2.23);
  EXPECT_LT(parabola.calls, 600);
  // Starting far left of the view, the scan joins in just before its edge.
  Counted line{[](double x) { return x / 10; }};
  const auto l = ScanAnyFunc(line.Fn(), -1e7, 1e7, false, kView);
  ASSERT_EQ(l.intervals.size(), 1u);
  EXPECT_NEAR(l.intervals[0].From, -4.995, 0.0051);
  EXPECT_NEAR(l.intervals[0].To, 4.995, 0.0051);
  EXPECT_LT(line.calls, 1100);
  // A huge view is sampled more coarsely, not for minutes.
  Counted wide{[](double x) { return x / 10; }};
  ScanAnyFunc(wide.Fn(), -1e7, 1e7, false, {-30000, 30000, -30000, 30000});
  EXPECT_LE(wide.calls, 100010);
}

// ---- OK press -------------------------------------------------------------------

TEST(BuildAnyFunc, PreparesTheExpressionAndKeepsTheTexts) {
  const auto b = BuildAnyFunc({false, "  X^2 ", " -5", " 5"}, kView, {});
  ASSERT_TRUE(b.record);
  EXPECT_EQ(b.record->Mode, 0);
  EXPECT_EQ(b.record->Expression, "x^2");
  EXPECT_EQ(b.record->ExpressionText, "  X^2 ");
  EXPECT_EQ(b.record->FromText, " -5");
  EXPECT_EQ(b.record->ToText, " 5");
  ASSERT_EQ(b.record->Intervals.size(), 1u);
  ExpectInterval(b.record->Intervals[0], -2.23, 2.23);
  EXPECT_EQ(b.extent.XFrom, -5);
  EXPECT_EQ(b.extent.XTo, 5);

  const auto y = BuildAnyFunc({true, "Y^2", "-2", "2"}, kView, {});
  ASSERT_TRUE(y.record);
  EXPECT_EQ(y.record->Mode, 1);
  EXPECT_EQ(y.record->Expression, "x^2");  // the evaluator's variable stands for y
  ASSERT_EQ(y.record->Intervals.size(), 1u);
  EXPECT_NEAR(y.record->Intervals[0].From, -2, 1e-9);
  EXPECT_NEAR(y.record->Intervals[0].To, 1.995, 0.0051);  // the last sample, 2 or just below
}

TEST(BuildAnyFunc, EvaluatorFailuresSplitTheCurve) {
  const auto b = BuildAnyFunc({false, "1/x", "-5", "5"}, kView, {});
  ASSERT_TRUE(b.record);
  ASSERT_EQ(b.record->Intervals.size(), 2u);
  ExpectInterval(b.record->Intervals[0], -5, -.2);
  ExpectInterval(b.record->Intervals[1], .21, 5);
  const auto r = BuildAnyFunc({false, "sqr(x)", "-5", "5"}, kView, {});
  ASSERT_TRUE(r.record);
  ASSERT_EQ(r.record->Intervals.size(), 1u);
  EXPECT_NEAR(r.record->Intervals[0].From, .005, 0.0051);  // the first sample with a value
  EXPECT_EQ(r.record->Intervals[0].To, 5);
}

TEST(BuildAnyFunc, RefusesWhatCannotBeDrawn) {
  const AnyFuncInput cases[] = {
      {false, "x+", "-5", "5"},          // a syntax error fails at every sample
      {false, "sqr(-1-x^2)", "-5", "5"},  // no value anywhere
      {true, "log(y-y)", "-5", "5"},
      {false, "x", "-5", "5+"},          // a range the evaluator rejects
      {false, "x", "(", "5"},
      {false, "x", "5", "-5"},           // not increasing
      {false, "x", "1", "1"},
  };
  for (const auto& in : cases) {
    SCOPED_TRACE(in.expression + " " + in.xmin + ".." + in.xmax);
    const auto b = BuildAnyFunc(in, kView, {});
    EXPECT_FALSE(b.record);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(*b.message, kRangeError);
  }
}

// ---- the tab --------------------------------------------------------------------

class AnyFuncTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<AnyFuncTab>();
  }
};

TEST_F(AnyFuncTabTest, ResetWritesTheViewRangeAndKeepsTheForm) {
  EXPECT_TRUE(Control<QRadioButton>("optFX")->isChecked());
  EXPECT_EQ(TextOf("txtXmin_Any"), "-5");
  EXPECT_EQ(TextOf("txtXmax_Any"), " 5");
  Choose("optFY");
  EXPECT_TRUE(Hidden("imgFX"));
  EXPECT_TRUE(Hidden("imgX"));
  EXPECT_FALSE(Hidden("imgFY"));
  EXPECT_FALSE(Hidden("imgY"));
  Type("txtExp", "y^2");
  dialog.model.ViewXMin = -2.5;
  dialog.model.ViewXMax = 8;
  Press("cmdCancel_Any");
  EXPECT_EQ(TextOf("txtExp"), "");
  EXPECT_EQ(TextOf("txtXmin_Any"), "-2.5");
  EXPECT_EQ(TextOf("txtXmax_Any"), " 8");
  EXPECT_TRUE(Control<QRadioButton>("optFY")->isChecked());
  Choose("optFX");
  EXPECT_FALSE(Hidden("imgFX"));
  EXPECT_TRUE(Hidden("imgFY"));
}

TEST_F(AnyFuncTabTest, OkAddsWithoutARangeQuestion) {
  Type("txtExp", "x^3");  // leaves the view at both ends
  dialog.model.ItemYFrom = 42;
  Press("cmdOK_Any");
  Press("cmdOK_Any");
  EXPECT_TRUE(prompter->calls().empty());
  EXPECT_EQ(dialog.model.AnyFuncCount, 2);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList),
            (std::vector<std::string>{kCaptionCoordSystem, "任意函数(ANY)  0", "任意函数(ANY)  1"}));
  const AnyFuncRecord& r = dialog.model.AnyFuncRecords[0];
  EXPECT_EQ(r.Expression, "x^3");
  ASSERT_EQ(r.Intervals.size(), 1u);
  EXPECT_NEAR(r.Intervals[0].From, -1.7, 1e-9);
  EXPECT_EQ(r.Intervals[0].To, 1.7);
  EXPECT_EQ(r.LineWidth, 1.5f);
  EXPECT_EQ(dialog.model.ItemXFrom, -5);
  EXPECT_EQ(dialog.model.ItemXTo, 5);
  EXPECT_EQ(dialog.model.ItemYFrom, 42);  // not this tab's to set
  EXPECT_EQ(dialog.redraws, 2);
}

TEST_F(AnyFuncTabTest, RefusalsShowTheMessageAndStoreNothing) {
  dialog.model.ItemXFrom = -1;  // what another tab left: never scanned instead
  const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
      {"sqr(-1)", "-5", "5"}, {"x+*", "-5", "5"}, {"x", "-5", "abc"}, {"x", "3", "-3"}};
  for (const auto& [e, from, to] : cases) {
    SCOPED_TRACE(e);
    Type("txtExp", e);
    Type("txtXmin_Any", from);
    Type("txtXmax_Any", to);
    prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_Any");
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, kMsgRange);
  }
  EXPECT_EQ(prompter->calls().size(), cases.size());
  EXPECT_EQ(dialog.model.AnyFuncCount, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 1u);
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(AnyFuncTabTest, ModifyRoundTripAndARescanAgainstTheNewView) {
  Choose("optFY");
  Type("txtExp", "Y^2/4");
  Type("txtXmin_Any", " -3");
  Type("txtXmax_Any", "sqr(9) ");
  Press("cmdOK_Any");
  ASSERT_EQ(dialog.model.AnyFuncCount, 1);
  const AnyFuncRecord stored = dialog.model.AnyFuncRecords[0];
  EXPECT_EQ(stored.Mode, 1);

  ReopenInModify("any", 0);
  EXPECT_TRUE(Control<QRadioButton>("optFY")->isChecked());
  EXPECT_EQ(TextOf("txtExp"), "Y^2/4");
  EXPECT_EQ(TextOf("txtXmin_Any"), " -3");
  EXPECT_EQ(TextOf("txtXmax_Any"), "sqr(9) ");
  Press("cmdOK_Any");
  const AnyFuncRecord& again = dialog.model.AnyFuncRecords[0];
  EXPECT_TRUE(Fields(again) == Fields(stored));
  EXPECT_TRUE(SameIntervals(again.Intervals, stored.Intervals));
  EXPECT_EQ(dialog.model.AnyFuncCount, 1);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{kCaptionCoordSystem, "任意函数(ANY)  0"}));

  // A lower view cuts the curve: the press scans anew.
  dialog.model.ViewYMax = 2;
  Press("cmdOK_Any");
  ASSERT_EQ(dialog.model.AnyFuncRecords[0].Intervals.size(), 1u);
  EXPECT_NEAR(dialog.model.AnyFuncRecords[0].Intervals[0].To, 1.995, 0.0051);
  EXPECT_EQ(dialog.model.AnyFuncCount, 1);
}

}  // namespace
}  // namespace qgraph
