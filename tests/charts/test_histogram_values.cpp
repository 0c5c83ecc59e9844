// The histogram and bar chart as values: the pieces of the data text, the
// scale of the default data in both styles, the marks of the default chart,
// the labels of each kind, manual ticks, fills and refusals.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "charts/histogram.h"
#include "platform/word/model.h"

namespace {

using qcharts::ComputeHistogram;
using qcharts::HistogramEntries;
using qcharts::HistogramKind;
using qcharts::HistogramResult;
using qcharts::Mark;
using qcharts::Pt;

// Checks the histogram computation without a dialog: text entries go into ComputeHistogram, which
// returns a scale, a list of marks named by role, or a refusal. Random fills draw their numbers
// from a PieRandom passed in, and this helper builds one that replays a fixed list so that
// patterns can be predicted. The tests change a few fields of the default entries, compute, and
// look marks up by role. Positions are in points with the origin of the axes at (180, 180) and y
// growing downwards.
qcharts::PieRandom Sequence(std::vector<double> values) {
  // The position is shared, so copies of the returned callables go on from the same place instead
  // of each restarting the list.
  auto at = std::make_shared<size_t>(0);
  auto list = std::make_shared<std::vector<double>>(std::move(values));
  // The first callable does nothing, so nothing can disturb the sequence. The second wraps round
  // at the end of the list: with one value it returns that value for ever.
  return {[] {}, [at, list] { return (*list)[(*at)++ % list->size()]; }};
}

// The constant 0.5 suits entries without random fills. A pattern that has to be drawn again would
// get the same number each time.
HistogramResult Compute(const HistogramEntries& e) { return ComputeHistogram(e, Sequence({0.5})); }

// The marks whose role starts with the text given, in order.
std::vector<Mark> WithRole(const HistogramResult& r, const std::string& role) {
  // Roles are compared whole, so 1柱状图 does not also pick up 1柱状图刻度线y. The marks are copies and
  // stay valid after the result is replaced.
  std::vector<Mark> out;
  for (const Mark& m : r.marks)
    if (m.role == role) out.push_back(m);
  return out;
}
// Returns a reference into the result, so the result must outlive it and must not be reassigned
// while the reference is in use. If several marks share the role, the first one is returned.
const Mark& One(const HistogramResult& r, const std::string& role) {
  // Static so that a reference can still be returned when nothing matches. ADD_FAILURE records the
  // failure without leaving the test.
  static const Mark none;
  for (const Mark& m : r.marks)
    if (m.role == role) return m;
  ADD_FAILURE() << "no mark " << role;
  return none;
}

// Separators may be ASCII or full-width, and colons, commas and line breaks all count. Trailing
// separators and blank lines give no piece, while an empty piece between two commas is kept and
// holds its place.
TEST(HistogramValues, DataPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"3,5,6,4,7,5,4\n", {"3", "5", "6", "4", "7", "5", "4"}},
      {"3：5：6", {"3", "5", "6"}},
      {"3,5,6,", {"3", "5", "6"}},
      {"3,5,,6", {"3", "5", "", "6"}},  // an empty piece between commas stays
      {"３，５", {"3", "5"}},
      {"3\n5", {"3", "5"}},  // a line break separates, never joins
      {"3,5,\r\n6,7\r\n\r\n", {"3", "5", "6", "7"}},
      {"  \n", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(qcharts::SplitHistogramData(c.text), c.pieces) << c.text;
}

// The expected figures fit together. The pitch is (170 - unit - right) / 7: style 1 gives (170 -
// 18 - 18) / 7 = 134 / 7, and the frequency kind in style 2 gives (170 - 17 - 34) / 7 = 17. The
// step height is 114 / (7 + headroom), so 114 / 8 = 14.25 in style 1 and 114 / 9 in style 2.
TEST(HistogramValues, ScaleOfTheDefaultData) {
  struct Case {
    HistogramKind kind;
    int style;
    float unit, right, pitch, stepHeight;
    int headroom;
  } cases[] = {
      {HistogramKind::Frequency, 1, 18, 18, 134.0f / 7, 14.25f, 1},
      {HistogramKind::Relative, 1, 18, 18, 134.0f / 7, 14.25f, 1},
      {HistogramKind::Frequency, 2, 17, 34, 17, 114.0f / 9, 2},
      {HistogramKind::Relative, 2, 17, 17, 19.428571f, 114.0f / 9, 2},
      {HistogramKind::Bar, 2, 17, 17, 19.428571f, 114.0f / 9, 2},
  };
  for (const Case& c : cases) {
    HistogramEntries e;
    e.kind = c.kind;
    e.style = c.style;
    const HistogramResult r = Compute(e);
    ASSERT_FALSE(r.refused);
    const qcharts::HistogramScale& s = r.scale;
    EXPECT_EQ(s.v, (std::vector<int>{3, 5, 6, 4, 7, 5, 4}));
    EXPECT_EQ(s.n, 7);
    EXPECT_EQ(s.vmax, 7);
    EXPECT_EQ(s.total, 34);
    EXPECT_EQ(s.gap, 1);
    EXPECT_EQ(s.step, 1);
    EXPECT_EQ(s.lengthX, 170);  // 6 x 28.4 = 170.39999...
    EXPECT_EQ(s.lengthY, 114);  // 113.6
    EXPECT_FLOAT_EQ(s.unit, c.unit) << c.style;
    EXPECT_FLOAT_EQ(s.right, c.right) << c.style;
    EXPECT_FLOAT_EQ(s.pitch, c.pitch) << c.style;
    // Compared as floats because the scale holds single precision values; an exact comparison with
    // a double quotient could fail on the last digits.
    EXPECT_FLOAT_EQ(s.stepHeight, c.stepHeight) << c.style;
    EXPECT_EQ(s.headroom, c.headroom);
  }
}

TEST(HistogramValues, DefaultChartMarks) {
  HistogramEntries e;
  e.axisBreak = true;  // as the frequency-count kind ticks it
  const HistogramResult r = Compute(e);
  ASSERT_FALSE(r.refused);
  // No frame in style 1; the break, then the axes.
  EXPECT_EQ(r.marks[0].role, "x轴折线部分");
  // The break fills the one unit of 18 between the origin and the first bar, and dips 5 points to
  // either side of the axis.
  EXPECT_EQ(r.marks[0].points,
            (std::vector<Pt>{{180, 180}, {186.75, 180}, {187.875, 175}, {190.125, 185}, {191.25, 180}, {198, 180}}));
  EXPECT_EQ(r.marks[1].role, "x轴");
  EXPECT_TRUE(r.marks[1].arrowEnd);
  // The x axis starts where the break ends and runs to 180 + 170 = 350. The y axis rises 114, to
  // 66.
  EXPECT_EQ(r.marks[1].points, (std::vector<Pt>{{198, 180}, {350, 180}}));
  EXPECT_EQ(r.marks[2].role, "y轴");
  EXPECT_EQ(r.marks[2].points, (std::vector<Pt>{{180, 180}, {180, 66}}));

  // Each height is the frequency times the step height: 3 x 14.25 = 42.75 and 7 x 14.25 = 99.75.
  const double heights[] = {42.75, 71.25, 85.5, 57, 99.75, 71.25, 57};
  for (int i = 1; i <= 7; ++i) {
    const Mark& bar = One(r, std::to_string(i) + "柱状图");
    EXPECT_EQ(bar.kind, Mark::Kind::Rect);
    EXPECT_NEAR(bar.left, 198 + (i - 1) * (134.0 / 7), 1e-4) << i;
    EXPECT_NEAR(bar.height, heights[i - 1], 1e-4) << i;
    EXPECT_NEAR(bar.top, 180 - heights[i - 1], 1e-4) << i;
    // The width equals the pitch, so neighbouring bars of a histogram touch.
    EXPECT_NEAR(bar.width, 19.142857, 1e-5);
    EXPECT_FALSE(bar.fillColor);
  }
  // Bar 1's grid line, named from 7 - 1 x 1, and its value label.
  const Mark& grid = One(r, "6柱状图刻度线y");
  // The line lies on the top of bar 1, 180 - 42.75 = 137.25, and ends half a unit before the end
  // of the axis: 350 - 9 = 341.
  EXPECT_EQ(grid.points, (std::vector<Pt>{{180, 137.25}, {341, 137.25}}));
  EXPECT_EQ(grid.dash, qword::msoLineDash);
  const Mark& y = One(r, "3频数文字y");
  EXPECT_EQ(y.text, "3");
  EXPECT_TRUE(y.tight);
  EXPECT_DOUBLE_EQ(y.left, 174);
  // The label starts 8 points above the grid line it belongs to: 137.25 - 8.
  EXPECT_DOUBLE_EQ(y.top, 129.25);
  EXPECT_NEAR(y.width, 8.4, 1e-9);
  EXPECT_NEAR(y.height, 16.2, 1e-9);
  // Every class boundary, 20 to 90.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(One(r, std::to_string(i) + "样本文字x").text, std::to_string(10 + 10 * i));
  const Mark& first = One(r, "1样本文字x");
  // A class label starts 5 points left of its boundary: 198 - 5 = 193 for the first and 198 + 134
  // - 5 = 327 for the last.
  EXPECT_DOUBLE_EQ(first.left, 193);
  EXPECT_DOUBLE_EQ(first.top, 180);
  EXPECT_NEAR(first.width, 16.8, 1e-9);
  EXPECT_NEAR(One(r, "8样本文字x").left, 327, 1e-4);
  const Mark& yCaption = One(r, "频数文字标注");
  EXPECT_EQ(yCaption.text, "频数");
  EXPECT_DOUBLE_EQ(yCaption.left, 185);
  EXPECT_DOUBLE_EQ(yCaption.top, 57);
  EXPECT_NEAR(yCaption.width, 25.2, 1e-9);
  const Mark& xCaption = r.marks.back();
  EXPECT_EQ(xCaption.role, "样本文字标注");
  EXPECT_EQ(xCaption.text, "样本");
  EXPECT_DOUBLE_EQ(xCaption.left, 345);
  EXPECT_DOUBLE_EQ(xCaption.top, 182);
  EXPECT_NEAR(xCaption.width, 25.2, 1e-9);
  EXPECT_DOUBLE_EQ(xCaption.height, 15);
  // break, 2 axes, 7 x (bar, grid line, label, class label), the last class label, 2 captions
  EXPECT_EQ(r.marks.size(), 3u + 7 * 4 + 1 + 2);
}

TEST(HistogramValues, RelativeFrequencyLabelsAndCaption) {
  HistogramEntries e;
  e.kind = HistogramKind::Relative;
  e.captionY = "频率/组距";
  const HistogramResult r = Compute(e);
  ASSERT_FALSE(r.refused);
  // A label is frequency / total / class width, rounded to three decimals. For the first bar 3 /
  // 34 / 10 = 0.00882 gives 0.009; for the fifth 7 / 340 = 0.0206 gives 0.021.
  const char* texts[] = {"0.009", "0.015", "0.018", "0.012", "0.021", "0.015", "0.012"};
  // The relative kind changes labels and caption only in this style, so the plain frequency chart
  // serves as the reference for the bars.
  const HistogramResult frequency = Compute(HistogramEntries{});
  for (int i = 1; i <= 7; ++i) {
    const Mark& label = One(r, std::to_string(i) + "频率/组距y");
    EXPECT_EQ(label.text, texts[i - 1]) << i;
    EXPECT_NEAR(label.left, 180 - 25, 1e-9);
    EXPECT_NEAR(label.width, 12.6 * 5 - 3, 1e-9);
    // The same bars as the frequency-count histogram in style 1.
    const Mark& bar = One(r, std::to_string(i) + "柱状图");
    const Mark& same = One(frequency, std::to_string(i) + "柱状图");
    EXPECT_EQ(bar.left, same.left);
    EXPECT_EQ(bar.top, same.top);
    EXPECT_EQ(bar.height, same.height);
  }
  // Only bar 1 has the value 3 in the default data, so one line carries this name. A value such as
  // 5, which occurs twice, would not suit this check.
  EXPECT_EQ(WithRole(r, "3柱状图刻度线y").size(), 1u);  // named from the value in both styles
  const Mark& caption = One(r, "频率/组距文字标注");
  // This exact caption becomes a Word EQ field that shows a fraction. The match has to be exact,
  // as the caption with a blank after it shows below.
  EXPECT_EQ(caption.fieldCode, "EQ \\F(频率,组距)");
  EXPECT_DOUBLE_EQ(caption.top, 180 - 114 - 10);
  EXPECT_DOUBLE_EQ(caption.width, 25);
  EXPECT_DOUBLE_EQ(caption.height, 40);
  // Any other caption, even with a blank after it, is plain text; no decimals ends in the point.
  e.captionY = "频率/组距 ";
  e.decimals = "0";
  const HistogramResult plain = Compute(e);
  EXPECT_TRUE(One(plain, "频率/组距文字标注").fieldCode.empty());
  EXPECT_EQ(One(plain, "频率/组距文字标注").text, "频率/组距 ");
  EXPECT_EQ(One(plain, "1频率/组距y").text, "0.");
}

TEST(HistogramValues, BarChart) {
  HistogramEntries e;
  e.kind = HistogramKind::Bar;
  e.start = "0";
  const HistogramResult r = Compute(e);
  ASSERT_FALSE(r.refused);
  // W is the pitch and U the unit of style 1 from the scale test. A bar is U / 3 = 6 points
  // narrower than its pitch, which leaves the space between bars.
  const double W = 134.0 / 7, U = 18;
  for (int i = 1; i <= 7; ++i) {
    const std::string k = std::to_string(i);
    const Mark& bar = One(r, k + "条形图");
    const double left = 180 + (i - 1) * W;  // c = 0: the first bar at the axis
    EXPECT_NEAR(bar.left, left, 1e-4);
    EXPECT_NEAR(bar.width, W - U / 3, 1e-4);
    EXPECT_NEAR(One(r, k + "条形图左竖线").points[0].x, left, 1e-4);
    EXPECT_NEAR(One(r, k + "条形图右竖线").points[1].x, left + W - U / 3, 1e-4);
    EXPECT_NEAR(One(r, k + "条形图右竖线").points[1].y, 175, 1e-9);
    const Mark& label = One(r, k + "样本文字x");
    EXPECT_NEAR(label.left, left, 1e-4);
    // Labels are start + width x (i - 1), so with a start of 0 they run from 0 to 60.
    EXPECT_EQ(label.text, std::to_string(10 * (i - 1)));
  }
  EXPECT_TRUE(WithRole(r, "8样本文字x").empty());  // a label per category only
  // Style 2: the grid lines stop at the bar's left edge, and a frame.
  e.style = 2;
  const HistogramResult framed = Compute(e);
  EXPECT_EQ(framed.marks[0].role, "外框");
  // In style 2 the frame stops one step height below the top of the y axis, and half a unit of 17
  // before the end of the x axis.
  const double P = 114.0f / 9;
  EXPECT_NEAR(framed.marks[0].points[0].y, 180 - 114 + P, 1e-4);
  EXPECT_NEAR(framed.marks[0].points[1].x, 180 + 170 - 17.0 / 2, 1e-9);
  // Bar 5 holds the 7 of the default data, so its grid line is the one named 7.
  EXPECT_NEAR(One(framed, "7柱状图刻度线y").points[1].x, One(framed, "5条形图").left, 1e-9);
}

TEST(HistogramValues, ManualTicks) {
  HistogramEntries e;
  e.manualTicks = true;  // 100, 700, 100
  e.data = "100,300,700";
  HistogramResult r = Compute(e);
  ASSERT_FALSE(r.refused);
  EXPECT_EQ(r.scale.step, 100);
  // The largest value, 700, is 7 steps of 100, and style 1 adds one step of headroom, which makes
  // 8. The tick for 300 therefore lies at 180 - 3 x 14.25 = 137.25.
  EXPECT_FLOAT_EQ(r.scale.stepHeight, 114.0f / 8);
  ASSERT_EQ(r.scale.ticks.size(), 7u);
  for (int t = 100; t <= 700; t += 100) {
    const std::string text = std::to_string(t);
    const Mark& line = One(r, text + "柱状图刻度线y");
    EXPECT_NEAR(line.points[0].y, 180 - t / 100.0 * (114.0 / 8), 1e-4);
    EXPECT_EQ(One(r, text + "刻度文字y").text, text);
  }
  // No per-bar value labels; the ticks come first.
  EXPECT_TRUE(WithRole(r, "100频数文字y").empty());
  EXPECT_EQ(r.marks[0].role, "100柱状图刻度线y");
  EXPECT_EQ(r.marks[1].role, "100刻度文字y");
  // The first tick above the last: no ticks, the bars still drawn.
  e.tickFirst = "800";
  r = Compute(e);
  ASSERT_FALSE(r.refused);
  EXPECT_TRUE(r.scale.ticks.empty());
  EXPECT_EQ(WithRole(r, "3柱状图").size(), 1u);
  EXPECT_NEAR(One(r, "3柱状图").height, 7 * 114.0 / 8, 1e-4);
}

// The gap is the smallest difference between unequal values, and it becomes the step: 5, 7, 7, 12
// gives 2, with the equal sevens ignored. Halves round to the even number, so 2.5 and 3.5 become 2
// and 4, two apart.
TEST(HistogramValues, Frequencies) {
  struct Case {
    const char* data;
    std::vector<int> v;
    int gap, step;
  } cases[] = {
      {"2.5,3.5", {2, 4}, 2, 2},
      {"5,7,7,12", {5, 7, 7, 12}, 2, 2},
      {"5,5,5", {5, 5, 5}, 0, 1},  // equal values: a step of 1
      {"9", {9}, 0, 1},
      {"3,abc,4", {3, 0, 4}, 1, 1},  // a piece without a number reads 0
      {"32767", {32767}, 0, 1},
  };
  for (const Case& c : cases) {
    HistogramEntries e;
    e.data = c.data;
    const HistogramResult r = Compute(e);
    ASSERT_FALSE(r.refused) << c.data;
    EXPECT_EQ(r.scale.v, c.v) << c.data;
    EXPECT_EQ(r.scale.gap, c.gap) << c.data;
    EXPECT_EQ(r.scale.step, c.step) << c.data;
    // Guards the division behind the scale: equal values have a gap of 0, and without the fallback
    // step of 1 there would be no usable height.
    EXPECT_GT(r.scale.stepHeight, 0) << c.data;
  }
}

TEST(HistogramValues, Refusals) {
  struct Case {
    const char* what;
    HistogramEntries e;
    std::string message;
  };
  // Starts from the default entries and lets the callable change them, so a case differs from a
  // drawable chart only in what it names.
  auto with = [](auto change) {
    HistogramEntries e;
    change(e);
    return e;
  };
  auto ticks = [&](const char* t0, const char* t1, const char* ts) {
    return with([&](HistogramEntries& e) {
      e.manualTicks = true;
      e.tickFirst = t0;
      e.tickLast = t1;
      e.tickStep = ts;
    });
  };
  // Left empty on purpose in the comparison: refusals over data, lengths or decimals carry no
  // text, while tick refusals carry kMsgTicks. Callers have to test refused rather than the
  // message.
  const std::string range;
  const std::string tick = qcharts::kMsgTicks;
  const Case cases[] = {
      {"no data", with([](HistogramEntries& e) { e.data = ""; }), range},
      {"only separators", with([](HistogramEntries& e) { e.data = ",\n"; }), range},
      {"a negative frequency", with([](HistogramEntries& e) { e.data = "3,-1,4"; }), range},
      {"a frequency beyond 16 bits", with([](HistogramEntries& e) { e.data = "32768"; }), range},
      {"a total beyond 16 bits", with([](HistogramEntries& e) { e.data = "20000,20000"; }), range},
      {"class width 0", with([](HistogramEntries& e) { e.width = "0"; }), range},
      {"x axis 0", with([](HistogramEntries& e) { e.lengthX = "0"; }), range},
      {"y axis negative", with([](HistogramEntries& e) { e.lengthY = "-4"; }), range},
      {"x axis beyond 16 bits", with([](HistogramEntries& e) { e.lengthX = "2000"; }), range},
      {"negative decimals",
       with([](HistogramEntries& e) {
         e.kind = HistogramKind::Relative;
         e.decimals = "-1";
       }),
       range},
      {"first tick 0", ticks("0", "700", "100"), tick},
      {"last tick 0", ticks("100", "0", "100"), tick},
      {"step 0", ticks("100", "700", "0"), tick},
      {"step rounds to 0", ticks("100", "700", "0.5"), tick},
      {"negative step", ticks("100", "700", "-100"), tick},
      {"negative step, first above last", ticks("700", "100", "-100"), tick},
      {"no height left", ticks("-100", "-100", "100"), tick},
      {"too many ticks", ticks("1", "100000000", "1"), tick},
  };
  for (const Case& c : cases) {
    const HistogramResult r = Compute(c.e);
    EXPECT_TRUE(r.refused) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_TRUE(r.marks.empty()) << c.what;
  }
  // Negative decimals only matter to relative frequencies.
  EXPECT_FALSE(Compute(with([](HistogramEntries& e) { e.decimals = "-1"; })).refused);
}

TEST(HistogramValues, Fills) {
  HistogramEntries e;
  e.data = "1,2,3,4";
  e.fill = qcharts::PieFill::RandomColor;
  // Uses real random numbers, since the check is that four bars get four different colours, not
  // which ones.
  const HistogramResult colours = ComputeHistogram(e, qcharts::PieRandom::Runtime());
  std::set<qcharts::Rgb> distinct;
  for (int i = 1; i <= 4; ++i) distinct.insert(One(colours, std::to_string(i) + "柱状图").fillColor.value());
  EXPECT_EQ(distinct.size(), 4u);
  // Patterns from 14 to 47 in black; a neighbour's pattern is drawn again.
  e.fill = qcharts::PieFill::RandomPattern;
  e.data = "1,2,3";
  // A pattern is 14 plus the whole part of 34 times the number. Bar 1 gets 14 from 0; bar 2 also
  // gets 14, is drawn again and gets 47 from 0.999; bar 3 gets 31 from 0.5.
  const HistogramResult patterns = ComputeHistogram(e, Sequence({0, 0, 0.999, 0.5}));
  EXPECT_EQ(One(patterns, "1柱状图").fillPattern, 14);
  EXPECT_EQ(One(patterns, "2柱状图").fillPattern, 47);
  EXPECT_EQ(One(patterns, "3柱状图").fillPattern, 31);
  EXPECT_EQ(One(patterns, "1柱状图").fillColor, qcharts::RGB(0, 0, 0));
}

}  // namespace
