// Which tick labels the document prints, and on which side of their axis,
// so that no two of them (nor a label and a letter) sit on each other.
#include "graph/model/tick_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "graph/model/ticks.h"

namespace {

using qgraph::GraphModel;
using qgraph::LabelRect;
using qgraph::TickEntry;
using qgraph::TickLabelFrame;

struct Tick {
  char axis;
  double value;
  std::string label, owner;
};

// The coordinate system -5..5 as the dialog starts it, its integer ticks
// (when asked for) and the given ones, derived as the preview derives them.
GraphModel Graph(bool integerTicks, const std::vector<Tick>& ticks, const std::vector<qgraph::PointRecord>& points = {}) {
  GraphModel m;
  m.CoordSystemItem.XMin = m.CoordSystemItem.YMin = -5;
  m.CoordSystemItem.XMax = m.CoordSystemItem.YMax = 5;
  m.GraphList.push_back(qgraph::kAxesItem);
  for (const qgraph::PointRecord& p : points) qgraph::StoreItem(m, p);
  if (integerTicks)
    for (int i = -4; i <= 4; ++i) {
      qgraph::AddTick(m.XTickList, i, std::to_string(i), "zbx");
      qgraph::AddTick(m.YTickList, i, std::to_string(i), "zbx");
    }
  for (const Tick& t : ticks) qgraph::AddTick(t.axis == 'x' ? m.XTickList : m.YTickList, t.value, t.label, t.owner);
  qgraph::BuildTickLabelLists(m);
  return m;
}

// The default size: a 10-unit x range on an A4 page with the default scale.
// Labels below the x axis and left of the y axis, as the installed
// preferences have them.
TickLabelFrame DefaultFrame() { return {qgraph::DefaultLabelPointsPerUnit(10, 5), false, true}; }

// "x:label" or "x:label^" (moved to the other side) for every printed label.
std::vector<std::string> Printed(const GraphModel& m) {
  std::vector<std::string> out;
  auto add = [&](const std::vector<TickEntry>& list, const char* axis) {
    for (const TickEntry& e : list) out.push_back(std::string(axis) + e.Label + (e.OtherSide ? "^" : ""));
  };
  add(m.XPlainLabels, "x:");
  add(m.XFormulaLabels, "x:");
  add(m.YPlainLabels, "y:");
  add(m.YFormulaLabels, "y:");
  return out;
}

// The rectangle around all parts of an ink.
LabelRect Bounds(const std::vector<LabelRect>& parts) {
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  for (const LabelRect& p : parts) {
    l = std::min(l, p.left), t = std::min(t, p.top), r = std::max(r, p.right()), b = std::max(b, p.bottom());
  }
  return {l, t, r - l, b - t};
}
LabelRect Ink(const std::string& label, bool formula) { return Bounds(qgraph::LabelInk(label, formula)); }

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Every printed label's box where the document puts it, with the letters'.
std::vector<std::pair<std::string, LabelRect>> Boxes(const GraphModel& m, const TickLabelFrame& f) {
  std::vector<std::pair<std::string, LabelRect>> out;
  for (const LabelRect& r : qgraph::LetterBoxes(m, f)) out.push_back({"letter", r});
  auto add = [&](const std::vector<TickEntry>& list, char axis, bool formula) {
    for (const TickEntry& e : list) {
      const qgraph::LabelCorner c = qgraph::TickLabelCorner(axis, e.Value, e.Label, formula, e.OtherSide, f);
      LabelRect r = qgraph::LabelBox(e.Label, formula);
      r.left += c.left;
      r.top += c.top;
      out.push_back({e.Label, r});
    }
  };
  add(m.XPlainLabels, 'x', false);
  add(m.XFormulaLabels, 'x', true);
  add(m.YPlainLabels, 'y', false);
  add(m.YFormulaLabels, 'y', true);
  return out;
}

bool Overlap(const LabelRect& a, const LabelRect& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

TEST(TickLabelRule, ScalesOfTheDocument) {
  // A4 portrait: origin (298, 421), the x range 1/5 of 596 points.
  EXPECT_DOUBLE_EQ(qgraph::DefaultLabelPointsPerUnit(10, 5), 596.0 / 50);
  EXPECT_DOUBLE_EQ(qgraph::LabelPointsPerUnit(612, 792, 10, 5), 12.24);
  EXPECT_DOUBLE_EQ(qgraph::LabelPointsPerUnit(842, 595, 20, 0), 596.0 / 100);  // landscape, intK 0 is 5
  EXPECT_EQ(qgraph::LabelPointsPerUnit(595, 842, 0, 5), 0);
  // The boxes' corners as the document places them.
  const TickLabelFrame f{12.24, false, false};
  const qgraph::LabelCorner x2 = qgraph::TickLabelCorner('x', 2, "2", false, false, f);
  EXPECT_NEAR(x2.left, 20.48, 1e-9);
  EXPECT_EQ(x2.top, 0);
  EXPECT_EQ(qgraph::TickLabelCorner('x', 2, "2", false, true, f).top, -15);
  EXPECT_EQ(qgraph::TickLabelCorner('x', 2, "2", true, true, f).top, -30);  // a formula stands on the axis
  const qgraph::LabelCorner y1 = qgraph::TickLabelCorner('y', 1, "1", false, false, f);
  EXPECT_EQ(y1.left, 2);
  EXPECT_NEAR(y1.top, -18.24, 1e-9);
  EXPECT_EQ(qgraph::TickLabelCorner('y', 1, "1", true, true, f).left, -8);
  EXPECT_EQ(qgraph::TickLabelCorner('y', 1, "1", false, false, {12.24, true, true}).left, -8);
}

// No label's ink crosses or touches the y axis: one left of it ends before
// it however wide it is, an x label of a negative value near the origin
// ends before it too, and each still stands by its tick.
TEST(TickLabelRule, LabelsKeepClearOfTheYAxis) {
  const double pi = 3.14159265358979;
  struct Case {
    char axis;
    double value;
    const char* label;
    bool formula, otherSide;
  } cases[] = {
      {'y', -2, "-2", false, false},          // the sine's minimum, left of the axis
      {'y', 4, "10", false, false},
      {'y', -0.5, "-1/2", true, false},
      {'y', 1, "-(@p)/3", true, false},
      {'x', -pi / 3, "-(@p)/3", true, false},  // the sine's key point near the origin
      {'x', -pi / 3, "-(@p)/3", true, true},
      {'x', -0.2, "-0.2", false, false},
      {'x', -pi / 6, "-(@p)/6", true, true},
  };
  const TickLabelFrame f = DefaultFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const qgraph::LabelCorner at = qgraph::TickLabelCorner(c.axis, c.value, c.label, c.formula, c.otherSide, f);
    const LabelRect ink = Ink(c.label, c.formula);
    const double left = at.left + ink.left, right = at.left + ink.right();
    EXPECT_TRUE(right <= -1.5 + 1e-9 || left >= 1.5 - 1e-9) << "ink from " << left << " to " << right;
    if (c.axis == 'y') EXPECT_LE(right, 0);  // still on the left
    if (c.axis == 'x') {
      const double tick = f.pointsPerUnit * c.value;
      EXPECT_GE(tick, left - 4);
      EXPECT_LE(tick, right + 4);
    }
  }
}

TEST(TickLabelRule, InkOfPlainAndFormulaLabels) {
  // Widths grow with the text; a fraction is two rows high and as wide as
  // its wider row and a little more; grouping brackets take no room.
  EXPECT_GT(Ink("-1", false).width, Ink("1", false).width);
  const LabelRect pi = Ink("@p", true), piThird = Ink("(@p)/3", true);
  const LabelRect sevenPiTwelfths = Ink("(7@p)/12", true), minusPiSixth = Ink("-(@p)/6", true);
  EXPECT_GT(piThird.height, 2 * pi.height);
  EXPECT_GT(piThird.width, pi.width);
  EXPECT_GT(sevenPiTwelfths.width, piThird.width + 5);
  EXPECT_GT(minusPiSixth.width, piThird.width + 5);  // the minus before the fraction
  EXPECT_DOUBLE_EQ(Ink("pi/3", true).width, piThird.width);
  EXPECT_DOUBLE_EQ(Ink("sqr(5)", true).width, Ink("sqr5", true).width);
  EXPECT_LT(Ink("sqr(5)", true).width, 15);
  EXPECT_GT(Ink("中", false).width, Ink("a", false).width);
  // A fraction's narrow row is centred over its bar: π of π/12 stands clear
  // of the fraction's left end, where its bar begins.
  const std::vector<LabelRect> parts = qgraph::LabelInk("(@p)/12", true);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_GT(parts[0].left, parts[1].left + 2);
  EXPECT_LE(parts[0].bottom(), parts[1].top);
  EXPECT_LE(parts[1].bottom(), parts[2].top);
  EXPECT_EQ(qgraph::LabelInk("-(@p)/6", true).size(), 4u);
}

// A label's box holds what the readers draw of it, and little more: as wide
// as a formula's picture (the widths our formula pictures have) or a plain
// label's text in Times New Roman, so that no reader wraps it; as deep as
// the ink reaches where it is set lowest (a baseline 10 points down, a
// fraction's denominator ending 23.8 down); and narrow and shallow enough
// that the labels of the default size stand side by side.
TEST(TickLabelRule, BoxesHoldWhatTheLabelShows) {
  struct Case {
    const char* label;
    bool formula;
    double drawnWidth, inkDepth;  // what a reader draws, from the box's corner
    double widest, deepest;       // what the box may take
  } cases[] = {
      {"-(@p)/3", true, 18.24, 23.8, 20, 25},
      {"(@p)/6", true, 8.64, 23.8, 10, 25},
      {"(2@p)/3", true, 14.16, 23.8, 16, 25},
      {"-4", false, 8.33, 10, 11.92, 10},
      {"O", false, 7.22, 10, 9, 10},
      {"MW", false, 18.33, 10, 20, 10},
      {"y", false, 4.44, 12.17, 8, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LabelRect box = qgraph::LabelBox(c.label, c.formula);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_GE(box.width, c.drawnWidth);
    EXPECT_LE(box.width, c.widest);
    EXPECT_GE(box.height, c.inkDepth);
    EXPECT_LE(box.height, c.deepest);
    // Its estimated ink lies inside it.
    for (const LabelRect& r : qgraph::LabelInk(c.label, c.formula)) {
      EXPECT_GE(r.left, 0);
      EXPECT_LE(r.right(), box.width);
    }
  }
}

// The cases a teacher meets. Each lists labels that must be printed (with
// "^" when on the other side of the axis) and labels that must not be.
TEST(TickLabelRule, CasesOfTheDefaultSize) {
  qgraph::PointRecord f1, f2;
  f1.X = -2.24;
  f1.XText = "-sqr(5)";
  f1.Label = "F1";
  f2.X = 2.24;
  f2.XText = "sqr(5)";
  f2.Label = "F2";
  f1.TickX = f2.TickX = qgraph::kYes;
  const double pi = 3.14159265358979;
  struct Case {
    const char* name;
    GraphModel m;
    std::vector<std::string> printed, left_out;
  } cases[] = {
      {"the default view with tick marks",
       Graph(true, {}),
       {"x:-4", "x:-3", "x:-2", "x:1", "x:2", "x:3", "x:4", "y:-4", "y:-3", "y:-2", "y:1", "y:2", "y:3", "y:4"},
       // "-1" against the origin's "O" would read "-1O".
       {"x:-1"}},
      {"y = 2sin(2x + pi/3) by five points, with tick marks",
       Graph(true,
             {{'x', -pi / 6, "-(@p)/6", "sj_x0"},
              {'x', pi / 12, "(@p)/12", "sj_x0"},
              {'x', pi / 3, "(@p)/3", "sj_x0"},
              {'x', 7 * pi / 12, "(7@p)/12", "sj_x0"},
              {'x', 5 * pi / 6, "(5@p)/6", "sj_x0"},
              {'y', 2, "2", "sj_y0"},
              {'y', -2, "-2", "sj_y0"}}),
       // -pi/6 would cover the origin's "O": it goes over the axis; pi/12's
       // bar would begin under the "O" and finds no room over the axis
       // beside -pi/6 either; 7pi/12 goes over the axis, clear of pi/3 and
       // 5pi/6; 2 on the y axis has no room left of it beside -pi/6, which
       // ends before the axis, and goes right of it.
       {"x:-(@p)/6^", "x:(@p)/3", "x:(7@p)/12^", "x:(5@p)/6", "x:-4", "x:-2", "y:3", "y:-3", "y:2^"},
       // Integers under the pi labels: pi/3 over 1, 5pi/6 over 3; 2 and 4
       // would stand right against 5pi/6 and read as one number with it.
       {"x:1", "x:2", "x:3", "x:4", "x:-1", "x:(@p)/12"}},
      {"the same sine with tick marks off",
       Graph(false,
             {{'x', -pi / 6, "-(@p)/6", "sj_x0"},
              {'x', pi / 12, "(@p)/12", "sj_x0"},
              {'x', pi / 3, "(@p)/3", "sj_x0"}}),
       // -pi/6 goes over the axis, clear of the "O"; pi/12 finds room on
       // neither side: three labels in 1.6 units is one too many at this size.
       {"x:-(@p)/6^", "x:(@p)/3"},
       {"x:(@p)/12"}},
      {"sin 2x and cos 2x with pi labels",
       Graph(true,
             {{'x', pi / 4, "(@p)/4", "sj_x0"},
              {'x', pi / 2, "(@p)/2", "sj_x0"},
              {'x', 3 * pi / 4, "(3@p)/4", "sj_x0"},
              {'x', pi, "@p", "sj_x0"},
              {'x', pi / 4, "(@p)/4", "sj_x1"},
              {'x', pi / 2, "(@p)/2", "sj_x1"},
              {'x', 3 * pi / 4, "(3@p)/4", "sj_x1"},
              {'x', pi, "@p", "sj_x1"}}),
       // Each fraction's bar would run into the next one's: every other
       // label goes over the axis.
       {"x:(@p)/4", "x:(@p)/2^", "x:(3@p)/4", "x:@p^", "x:-4", "x:4", "y:1"},
       // "3" beside "pi" would read "3pi"; 1 and 2 stand under fractions.
       {"x:1", "x:2", "x:3"}},
      {"an ellipse with its foci marked as points",
       Graph(true, {{'x', -2.24, "-sqr(5)", "point_x0"}, {'x', 2.24, "sqr(5)", "point_x1"}}, {f1, f2}),
       {"x:-sqr(5)", "x:sqr(5)", "x:-4", "x:4", "y:1", "y:-4"},
       // "2" beside the root would read "2√5".
       {"x:2", "x:-2"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TickLabelFrame f = DefaultFrame();
    qgraph::ResolveLabelCollisions(c.m, f);
    const std::vector<std::string> printed = Printed(c.m);
    std::string all;
    for (const std::string& p : printed) all += p + "  ";
    for (const std::string& p : c.printed) EXPECT_TRUE(Has(printed, p)) << p << " missing from " << all;
    for (const std::string& p : c.left_out) {
      EXPECT_FALSE(Has(printed, p)) << p << " printed in " << all;
      EXPECT_FALSE(Has(printed, p + "^")) << p << "^ printed in " << all;
    }
    // Never two boxes over each other, letters' included.
    const auto boxes = Boxes(c.m, f);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i].second, boxes[j].second)) << boxes[i].first << " on " << boxes[j].first;
  }
}

TEST(TickLabelRule, SpecificLabelsWinWhateverTheirOrder) {
  // A point's label beats a key point's, which beats an integer tick's,
  // whichever list they stand in: at y = 3.1 the point's label stays where
  // it is, π moves across the y axis, and 3 is left out.
  const double pi = 3.14159265358979;
  GraphModel m = Graph(true, {{'y', pi, "@p", "sj_y0"}, {'y', 3.1, "3.1", "point_y0"}});
  qgraph::ResolveLabelCollisions(m, {qgraph::DefaultLabelPointsPerUnit(10, 5), false, false});
  const auto printed = Printed(m);
  EXPECT_TRUE(Has(printed, "y:3.1"));
  EXPECT_TRUE(Has(printed, "y:@p^"));
  EXPECT_FALSE(Has(printed, "y:3"));
  EXPECT_TRUE(Has(printed, "y:2"));

  // Integer ticks never move to the other side: they are left out.
  GraphModel crowded = Graph(true, {});
  qgraph::ResolveLabelCollisions(crowded, {qgraph::DefaultLabelPointsPerUnit(30, 5), false, false});
  for (const std::string& p : Printed(crowded)) EXPECT_EQ(p.find('^'), std::string::npos) << p;
  // At a third of the scale every other integer label has to go.
  EXPECT_LT(crowded.XPlainLabels.size(), 5u);
  EXPECT_GE(crowded.XPlainLabels.size(), 2u);
}

TEST(TickLabelRule, NoScaleChangesNothingAndARerunStartsAfresh) {
  GraphModel m = Graph(true, {{'x', 1.05, "(@p)/3", "sj_x0"}});
  const GraphModel before = m;
  qgraph::ResolveLabelCollisions(m, {0, false, false});
  EXPECT_EQ(Printed(m), Printed(before));
  // A label moved in one layout is laid out anew in the next, not kept moved.
  m.XFormulaLabels[0].OtherSide = true;
  qgraph::ResolveLabelCollisions(m, DefaultFrame());
  EXPECT_TRUE(Has(Printed(m), "x:(@p)/3"));
}

TEST(TickLabelRule, LettersOfPointsAndAxesTakeTheirPlace) {
  // With the y labels right of the axis, the letter of a point just right
  // of it stands where the y label of its height would; the x labels below
  // the axis are not in its way.
  qgraph::PointRecord p;
  p.X = 0.1;
  p.Y = 2;
  p.Label = "A";
  GraphModel m = Graph(true, {}, {p});
  qgraph::ResolveLabelCollisions(m, {qgraph::DefaultLabelPointsPerUnit(10, 5), false, false});
  const auto printed = Printed(m);
  EXPECT_FALSE(Has(printed, "y:2")) << "the letter A stands where 2 would";
  EXPECT_TRUE(Has(printed, "y:1"));
  EXPECT_TRUE(Has(printed, "x:3"));
  // The letters: x, y and O with the coordinate system, and A.
  EXPECT_EQ(qgraph::LetterBoxes(m, DefaultFrame()).size(), 4u);
  m.GraphList.erase(m.GraphList.begin());
  EXPECT_EQ(qgraph::LetterBoxes(m, DefaultFrame()).size(), 1u);
}

}  // namespace
