// The number line and its intervals as values: the axis, ticks, brackets,
// dots and labels for the worked entries, and the presses that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charts/number_line.h"

namespace {

using qcharts::Mark;
using qcharts::NumberLine;
using qcharts::NumberLineEntries;
using qcharts::NumberLinePress;
using qcharts::Pt;

// Checks the number line computation by pressing a NumberLine object with entries and reading the
// returned marks. A press ends as drawn, refused or failed, and changes nothing in the object
// until Accept is called with it; after that the axis is left out and the next interval stands
// higher. Tests that press one line several times without accepting therefore get the axis each
// time. Value v lies at 180 + v x unit on the axis at y = 180. The helpers look marks up by role;
// the pointer from this one is null when nothing matches and is valid only as long as the list.
const Mark* Find(const std::vector<Mark>& marks, const std::string& role) {
  for (const Mark& m : marks)
    if (m.role == role) return &m;
  return nullptr;
}
// Gathers the ticks other than those at 0 and 1. A search that may match only at position 0 acts
// as a prefix test; the tick at 1 shares the prefix 刻度 and has to be left out by name, while the
// origin has a different role.
std::vector<double> TickXs(const std::vector<Mark>& marks) {
  std::vector<double> xs;
  for (const Mark& m : marks)
    if (m.role.rfind("刻度", 0) == 0 && m.role != "刻度线1") xs.push_back(m.points[0].x);
  return xs;
}
// Keeps the order of drawing, so comparing two of these lists checks order as well as content.
std::vector<std::string> Roles(const std::vector<Mark>& marks) {
  std::vector<std::string> out;
  for (const Mark& m : marks) out.push_back(m.role);
  return out;
}

// Entries for a press that draws the axis without an interval. Numbers are passed as text because
// reading them is part of what is tested.
NumberLineEntries AxisOnly(std::string xmin, std::string xmax, std::string length = "5") {
  NumberLineEntries e;
  e.axisOnly = true;
  e.xmin = std::move(xmin);
  e.xmax = std::move(xmax);
  e.length = std::move(length);
  // Set explicitly so that the x label is among the marks.
  e.noX = false;
  return e;
}

TEST(NumberLineValues, AxisOfFiveCentimetresFromMinusFiveToFive) {
  NumberLine line;
  const NumberLinePress p = line.Press(AxisOnly("-5", "5"), 0);
  ASSERT_EQ(p.result, NumberLinePress::Result::Drawn);
  // 5 cm x 28.4 = 142, and the unit is the whole part of 142 / 10, the length divided by the
  // range.
  EXPECT_EQ(p.frame.length, 142);
  EXPECT_EQ(p.frame.unit, 14);
  const Mark* axis = Find(p.marks, "数轴");
  ASSERT_NE(axis, nullptr);
  // The axis reaches one unit past either limit: 180 - 6 x 14 = 96 and 180 + 6 x 14 = 264.
  EXPECT_EQ(axis->points, (std::vector<Pt>{{96, 180}, {264, 180}}));
  EXPECT_TRUE(axis->arrowEnd);
  EXPECT_EQ(Find(p.marks, "原点")->points, (std::vector<Pt>{{180, 180}, {180, 178}}));
  EXPECT_EQ(Find(p.marks, "刻度线1")->points, (std::vector<Pt>{{194, 180}, {194, 178}}));
  const Mark* x = Find(p.marks, "数轴标识x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->left, 256);
  EXPECT_EQ(x->top, 178);
  EXPECT_TRUE(x->italic);
  EXPECT_EQ(Find(p.marks, "原点字母O")->left, 165);
  // Number labels start 15 points left of their tick: 194 - 15 = 179 here, and 110 - 15 = 95 for
  // -5 below.
  EXPECT_EQ(Find(p.marks, "数字1")->left, 179);
  // Automatic ticks at every whole value but 0 and 1, which have their own.
  EXPECT_EQ(TickXs(p.marks), (std::vector<double>{110, 124, 138, 152, 166, 208, 222, 236, 250}));
  const Mark* minus5 = Find(p.marks, "文字-5");
  ASSERT_NE(minus5, nullptr);
  EXPECT_EQ(minus5->text, "-5");
  EXPECT_EQ(minus5->left, 95);
  // In a role a positive value keeps a leading blank where a negative one has its sign, but the
  // label's text has no blank. Lookups by role must include it.
  ASSERT_NE(Find(p.marks, "刻度 2"), nullptr);
  EXPECT_EQ(Find(p.marks, "文字 2")->text, "2");
  // The table's order: the axis and its three elements first.
  const std::vector<std::string> roles = Roles(p.marks);
  EXPECT_EQ(std::vector<std::string>(roles.begin(), roles.begin() + 6),
            (std::vector<std::string>{"数轴", "数轴标识x", "原点", "原点字母O", "刻度线1", "数字1"}));
}

TEST(NumberLineValues, FractionalMinimumGivesFractionalTicks) {
  NumberLine line;
  const NumberLinePress p = line.Press(AxisOnly("-2.5", "5"), 0);
  ASSERT_EQ(p.result, NumberLinePress::Result::Drawn);
  EXPECT_EQ(p.frame.unit, 18);  // floor(142 / 7.5)
  // The axis again starts one unit before the minimum, here at -3.5.
  EXPECT_EQ(Find(p.marks, "数轴")->points[0].x, 180 - 3.5 * 18);
  std::vector<std::string> texts;
  for (const Mark& m : p.marks)
    if (m.role.rfind("文字", 0) == 0) texts.push_back(m.text);
  // Ticks start at the minimum and go up by 1, so they never meet 0 or 1 and none is left out.
  // They stop at 4.5, since 5.5 would pass the maximum of 5.
  EXPECT_EQ(texts, (std::vector<std::string>{"-2.5", "-1.5", "-0.5", "0.5", "1.5", "2.5", "3.5", "4.5"}));
}

// The maximum is not rounded. With 4.5 the range is 9.5 and 142 / 9.5 gives 14, with 5.5 it is
// 10.5 and gives 13; blanks around the number are ignored.
TEST(NumberLineValues, MaximumKeepsItsTypedValue) {
  struct Case {
    const char* xmax;
    int unit;
    double axisEnd;
  } cases[] = {
      {"4.5", 14, 180 + 5.5 * 14},   // floor(142 / 9.5)
      {"5.5", 13, 180 + 6.5 * 13},   // floor(142 / 10.5)
      {" 5 ", 14, 264},
  };
  for (const Case& c : cases) {
    NumberLine line;
    const NumberLinePress p = line.Press(AxisOnly("-5", c.xmax), 0);
    ASSERT_EQ(p.result, NumberLinePress::Result::Drawn) << c.xmax;
    EXPECT_EQ(p.frame.unit, c.unit) << c.xmax;
    EXPECT_DOUBLE_EQ(Find(p.marks, "数轴")->points[1].x, c.axisEnd) << c.xmax;
  }
}

// The first two ranges do not contain 0, so the line would have no origin. Those are the cases
// that bring a message and ask the dialog to reset the minimum.
TEST(NumberLineValues, RefusedBeforeAnythingIsDrawn) {
  struct Case {
    const char* xmin;
    const char* xmax;
    const char* length;
    const char* message;
    bool resetXmin;
  } cases[] = {
      {"0.3", "5", "5", qcharts::kMsgNotThreeElements, true},
      {"-5", "-0.4", "5", qcharts::kMsgNotThreeElements, true},
      {"0", "0", "5", "", false},          // no range
      {"-5", "5", "0", "", false},         // no length
      {"-5", "5", "-3", "", false},        // negative length
      {"-500", "500", "5", "", false},     // wider than the axis in points: unit 0
      {"-5", "5", "2000", "", false},      // 56800 points: beyond 16 bits
      {"-5", "30000", "1000", "", false},  // the axis end beyond 16 bits
      {"-5", "5", "1e400", "", false},     // a number beyond any range
  };
  for (const Case& c : cases) {
    NumberLine line;
    const NumberLinePress p = line.Press(AxisOnly(c.xmin, c.xmax, c.length), 0);
    EXPECT_EQ(p.result, NumberLinePress::Result::Refused) << c.xmin << " " << c.xmax << " " << c.length;
    EXPECT_EQ(p.message, c.message) << c.xmin << " " << c.xmax << " " << c.length;
    EXPECT_EQ(p.resetXmin, c.resetXmin);
    EXPECT_TRUE(p.marks.empty());
    // A refused press leaves the object as it was, so the next good press still draws the axis.
    EXPECT_FALSE(line.AxisDrawn());
  }
}

// 0 and 1 are skipped because the axis marks them itself. Full-width digits and commas are read
// like ASCII ones. A fraction becomes a formula label 40 high, g2 turns into sqr(2) as a formula
// 20 high, and pi is replaced by 3.14159 as plain text. The hint text of the box counts as no
// list.
TEST(NumberLineValues, ListedTicks) {
  struct Case {
    const char* list;
    std::vector<std::string> roles;  // the listed ticks' labels
    std::vector<std::string> texts;
    std::vector<double> heights;
    std::vector<bool> eq;
  } cases[] = {
      {"0,1", {}, {}, {}, {}},
      {"１，２．５", {"文字2.5"}, {"2.5"}, {20}, {false}},
      {"1/2", {"文字1/2"}, {"1/2"}, {40}, {true}},
      {"g2,pi", {"文字sqr(2)", "文字3.14159"}, {"sqr(2)", "3.14159"}, {20, 20}, {true, false}},
      {qcharts::kNumberListHint, {}, {}, {}, {}},
      {"", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    NumberLineEntries e = AxisOnly("-5", "5");
    // Automatic ticks must be off, or their labels would mix with those of the list.
    e.autoTicks = false;
    e.numberList = c.list;
    NumberLine line;
    const NumberLinePress p = line.Press(e, 0);
    ASSERT_EQ(p.result, NumberLinePress::Result::Drawn) << c.list;
    // The pointers refer to marks inside p, which lives until the end of this pass.
    std::vector<const Mark*> labels;
    for (const Mark& m : p.marks)
      if (m.role.rfind("文字", 0) == 0) labels.push_back(&m);
    // Stops the test on a wrong count, because the loop below indexes the expected lists by label.
    ASSERT_EQ(labels.size(), c.roles.size()) << c.list;
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i]->role, c.roles[i]);
      EXPECT_EQ(labels[i]->text, c.texts[i]);
      EXPECT_EQ(labels[i]->height, c.heights[i]);
      EXPECT_EQ(labels[i]->eq, c.eq[i]);
    }
  }
  // 1/2 stands half a unit right of the origin.
  NumberLineEntries e = AxisOnly("-5", "5");
  e.autoTicks = false;
  e.numberList = "1/2";
  NumberLine line;
  // 180 + 0.5 x 14 = 187. The pointer into the temporary result is valid here because the
  // temporary lives until the end of the whole statement.
  EXPECT_EQ(Find(line.Press(e, 0).marks, "刻度1/2")->points[0].x, 187);
}

TEST(NumberLineValues, NoXLeavesOutOnlyTheXLabel) {
  NumberLine line;
  NumberLineEntries with = AxisOnly("-5", "5");
  NumberLineEntries without = with;
  without.noX = true;
  // Both presses go to one line without Accept, so the second draws the full axis too and the
  // lists can be compared.
  std::vector<std::string> a = Roles(line.Press(with, 0).marks), b = Roles(line.Press(without, 0).marks);
  a.erase(std::find(a.begin(), a.end(), "数轴标识x"));
  EXPECT_EQ(a, b);
}

// ---- intervals --------------------------------------------------------------

NumberLineEntries Interval(int kind, std::string a, std::string b = "") {
  // The range and length keep their defaults, which give the same unit of 14 as the axis from -5
  // to 5. Kinds with one endpoint leave b empty.
  NumberLineEntries e;
  e.kind = kind;
  e.a = std::move(a);
  e.b = std::move(b);
  return e;
}

TEST(NumberLineValues, ClosedIntervalFromMinusOneToTwo) {
  NumberLine line;
  const NumberLinePress p = line.Press(Interval(qcharts::kNLTaNBTb, "-1", "2"), qcharts::RGB(1, 2, 3));
  ASSERT_EQ(p.result, NumberLinePress::Result::Drawn);
  const Mark* bracket = Find(p.marks, "区间曲线");
  ASSERT_NE(bracket, nullptr);
  // With a unit of 14, -1 lies at 166 and 2 at 208. The bracket rises 10 points from the axis at
  // a, crosses, and comes down at b.
  EXPECT_EQ(bracket->points, (std::vector<Pt>{{166, 180}, {166, 170}, {208, 170}, {208, 180}}));
  EXPECT_EQ(bracket->lineColor, qcharts::RGB(1, 2, 3));
  const Mark* dotA = Find(p.marks, "点a");
  const Mark* dotB = Find(p.marks, "点b");
  // Adding 2, half the dot's size, turns its left edge into its centre, which must lie on the
  // endpoint.
  EXPECT_EQ(dotA->left + 2, 166);
  EXPECT_EQ(dotA->top + 2, 180);
  EXPECT_EQ(dotB->left + 2, 208);
  EXPECT_EQ(dotA->fillColor, qcharts::RGB(0, 0, 0));
  EXPECT_EQ(dotB->fillColor, qcharts::RGB(0, 0, 0));
  // Endpoint labels start 16 points left of their value: 166 - 16 = 150 and 208 - 16 = 192.
  EXPECT_EQ(Find(p.marks, "文本a")->left, 150);
  EXPECT_EQ(Find(p.marks, "文本a")->text, "-1");
  EXPECT_EQ(Find(p.marks, "文本b")->left, 192);
  // The axis comes first, the interval after it.
  EXPECT_EQ(p.marks.front().role, "数轴");
  EXPECT_FALSE(p.swappedAB);
}

// Brackets with one endpoint have three nodes and run 2 points past the end of the axis, to 266 on
// the right or 94 on the left. A dot is open where the endpoint is excluded and closed where it is
// included. Endpoints 0 and 1 get no label, since the axis already has one there.
TEST(NumberLineValues, DotsAndLabelsByKind) {
  struct Case {
    int kind;
    const char* a;
    const char* b;
    bool fullTicks;
    std::vector<Pt> bracket;
    std::vector<std::string> dots;  // role: "open" / "closed"
    std::vector<std::string> labels;
  } cases[] = {
      {qcharts::kBTaLTb, "0", "1", false, {{180, 180}, {180, 170}, {194, 170}, {194, 180}}, {"点a open", "点b open"}, {}},
      {qcharts::kBigThanA, "2", "", false, {{208, 180}, {208, 170}, {266, 170}}, {"点 open"}, {"文本2 2"}},
      {qcharts::kNoLessThanA, "2", "", false, {{208, 180}, {208, 170}, {266, 170}}, {"点 closed"}, {"文本2 2"}},
      {qcharts::kLessThanA, "2", "", false, {{208, 180}, {208, 170}, {94, 170}}, {"点 open"}, {"文本2 2"}},
      {qcharts::kNoBigThanA, "-3", "", false, {{138, 180}, {138, 170}, {94, 170}}, {"点 closed"}, {"文本-3 -3"}},
      {qcharts::kNLTaLTb, "-3", "4", false, {{138, 180}, {138, 170}, {236, 170}, {236, 180}},
       {"点a closed", "点b open"}, {"文本a -3", "文本b 4"}},
      {qcharts::kBTaNBTb, "-3", "4", false, {{138, 180}, {138, 170}, {236, 170}, {236, 180}},
       {"点a open", "点b closed"}, {"文本a -3", "文本b 4"}},
      // Full ticks: whole endpoints are labelled by the axis, fractions still here.
      {qcharts::kNLTaNBTb, "-3", "2.5", true, {{138, 180}, {138, 170}, {215, 170}, {215, 180}},
       {"点a closed", "点b closed"}, {"文本b 2.5"}},
      // A one-endpoint kind labels its typed text; two endpoints their value.
      {qcharts::kBigThanA, "6/2", "", false, {{222, 180}, {222, 170}, {266, 170}}, {"点 open"}, {"文本6/2 6/2"}},
      {qcharts::kBTaLTb, "6/2", "4", false, {{222, 180}, {222, 170}, {236, 170}, {236, 180}},
       {"点a open", "点b open"}, {"文本a 3", "文本b 4"}},
      {qcharts::kBigThanA, "pi", "", false, {{180 + 3.14159 * 14, 180}, {180 + 3.14159 * 14, 170}, {266, 170}},
       {"点 open"}, {"文本3.14159 3.14159"}},
  };
  for (const Case& c : cases) {
    NumberLineEntries e = Interval(c.kind, c.a, c.b);
    e.fullTicks = c.fullTicks;
    NumberLine line;
    const NumberLinePress p = line.Press(e, 0);
    ASSERT_EQ(p.result, NumberLinePress::Result::Drawn) << c.kind << " " << c.a;
    std::vector<std::string> dots, labels;
    const Mark* bracket = nullptr;
    // Axis labels also have the kind Label, so collecting starts at the bracket, which is the
    // first mark of the interval.
    bool afterAxis = false;
    for (const Mark& m : p.marks) {
      if (m.role == "区间曲线") {
        bracket = &m;
        afterAxis = true;
      }
      if (!afterAxis) continue;
      // A closed dot has a fill colour and an open one has none; the optional itself is tested,
      // not its value, because black is 0.
      if (m.kind == Mark::Kind::Oval) dots.push_back(m.role + (m.fillColor ? " closed" : " open"));
      if (m.kind == Mark::Kind::Label) labels.push_back(m.role + " " + m.text);
    }
    ASSERT_NE(bracket, nullptr);
    // The sizes must agree before the nodes are compared by index.
    ASSERT_EQ(bracket->points.size(), c.bracket.size()) << c.kind;
    for (size_t i = 0; i < c.bracket.size(); ++i) {
      EXPECT_NEAR(bracket->points[i].x, c.bracket[i].x, 1e-9) << c.kind << " " << c.a << " node " << i;
      EXPECT_EQ(bracket->points[i].y, c.bracket[i].y);
    }
    EXPECT_EQ(dots, c.dots) << c.kind << " " << c.a;
    EXPECT_EQ(labels, c.labels) << c.kind << " " << c.a;
  }
}

// The height follows the form of the entry: a root takes 20 points, a fraction 40. The label's
// left edge still comes from the value: 180 + 14 / 3 - 16 for 1/3.
TEST(NumberLineValues, FormulaEndpointLabels) {
  NumberLine line;
  const NumberLinePress root = line.Press(Interval(qcharts::kBigThanA, "sqr(2)"), 0);
  const Mark* label = Find(root.marks, "文本sqr(2)");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->eq);
  EXPECT_EQ(label->height, 20);
  const NumberLinePress third = line.Press(Interval(qcharts::kBigThanA, "1/3"), 0);
  // The pointer now refers to the second result; both results stay alive, so either label could
  // still be read.
  label = Find(third.marks, "文本1/3");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->eq);
  EXPECT_EQ(label->height, 40);
  EXPECT_NEAR(label->left, 180 + 14.0 / 3 - 16, 1e-9);
}

TEST(NumberLineValues, EndpointsGivenDownwardAreSwappedInTheBoxes) {
  NumberLine line;
  const NumberLinePress p = line.Press(Interval(qcharts::kNLTaLTb, "2", "-1"), 0);
  ASSERT_EQ(p.result, NumberLinePress::Result::Drawn);
  // Stops here if no swap is reported, since the next lines read the optional's contents.
  ASSERT_TRUE(p.swappedAB);
  EXPECT_EQ(p.swappedAB->first, "-1");
  // The texts to put back in the boxes are formatted from the numbers, so a positive one gets a
  // leading blank. The dialog has to expect " 2" and not "2".
  EXPECT_EQ(p.swappedAB->second, " 2");
  // Drawn between the values as given: the closed a-dot stands at 2.
  EXPECT_EQ(Find(p.marks, "点a")->left + 2, 208);
  EXPECT_TRUE(Find(p.marks, "点a")->fillColor);
}

TEST(NumberLineValues, IntervalRefusals) {
  struct Case {
    NumberLineEntries e;
    std::string message;
  };
  NumberLineEntries narrow = Interval(qcharts::kBigThanA, "5.2");
  // Were the maximum rounded to 5, this endpoint would be refused like the same 5.2 in the next
  // entry, which uses the default maximum.
  narrow.xmax = "5.4";  // kept as 5.4: 5.2 lies on the line
  NumberLineEntries tooFar = Interval(qcharts::kBigThanA, "5.2");
  NumberLineEntries bTooFar = Interval(qcharts::kBTaLTb, "1", "9");
  NumberLineEntries staleB = Interval(qcharts::kBigThanA, "1", "9");  // b unused by x > a
  NumberLineEntries noKind = Interval(-1, "1");
  // A null message marks an entry that must be drawn; the others give the text of the refusal.
  const std::vector<std::pair<NumberLineEntries, const char*>> cases = {
      {narrow, nullptr}, {tooFar, qcharts::kMsgOutOfRange}, {bTooFar, qcharts::kMsgOutOfRange},
      {staleB, nullptr},  {noKind, qcharts::kMsgNoKind},
  };
  for (const auto& [e, message] : cases) {
    NumberLine line;
    const NumberLinePress p = line.Press(e, 0);
    if (!message) {
      EXPECT_EQ(p.result, NumberLinePress::Result::Drawn) << e.a << " " << e.b;
    } else {
      EXPECT_EQ(p.result, NumberLinePress::Result::Refused) << e.a << " " << e.b;
      EXPECT_EQ(p.message, message);
      EXPECT_TRUE(p.marks.empty());
    }
  }
}

TEST(NumberLineValues, EntryTheEvaluatorRejectsFailsWithItsNumber) {
  NumberLine line;
  const NumberLinePress p = line.Press(Interval(qcharts::kBigThanA, "1+"), 0);
  // Failed differs from Refused: it carries the evaluator's error number and the entry that caused
  // it, so the caller can report that entry.
  EXPECT_EQ(p.result, NumberLinePress::Result::Failed);
  EXPECT_NE(p.errorNumber, 0);
  EXPECT_EQ(p.failedEntry, "1+");
  EXPECT_TRUE(p.marks.empty());
  // An unused, unreadable b does not stop x > a.
  EXPECT_EQ(line.Press(Interval(qcharts::kBigThanA, "1", "1+"), 0).result, NumberLinePress::Result::Drawn);
}

TEST(NumberLineValues, LaterPressesAddIntervalsFivePointsHigher) {
  NumberLine line;
  NumberLinePress first = line.Press(Interval(qcharts::kBigThanA, "2"), 0);
  // Until accepted (the drawing may fail), nothing moves on.
  EXPECT_EQ(line.Press(Interval(qcharts::kBigThanA, "2"), 0).marks.size(), first.marks.size());
  line.Accept(first);
  EXPECT_TRUE(line.AxisDrawn());
  const NumberLinePress second = line.Press(Interval(qcharts::kBigThanA, "2"), 0);
  EXPECT_EQ(Find(second.marks, "数轴"), nullptr);
  // The first bracket stands 10 points above the axis, at 170; after one Accept the next stands 15
  // above, at 165.
  EXPECT_EQ(Find(second.marks, "区间曲线")->points[1].y, 165);
  line.Accept(second);
  // A second Accept raises the height again, from 15 to 20, so the step is 5 for each accepted
  // interval.
  EXPECT_EQ(line.NextIntervalHeight(), 20);
}

}  // namespace
