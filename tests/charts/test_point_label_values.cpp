// Point labels as values: the texts of each kind's series, the lowered and
// raised characters, the size names, and what is refused before drawing.
#include <gtest/gtest.h>

#include "charts/point_labels.h"

namespace {

using qcharts::PlanPointLabels;
using qcharts::PointLabel;
using qcharts::PointLabelInputs;
using qcharts::ScriptKind;

// The dialog's defaults.
PointLabelInputs Defaults() { return {"A", "1", "A", "1", "A", "1", "A", "'", "例1.[1]图"}; }

PointLabelInputs With(size_t box, const std::string& text) {
  PointLabelInputs in = Defaults();
  in[box] = text;
  return in;
}

// "A3,2:1" style: each label's text, and its scripted characters as first:count.
std::vector<std::string> Texts(const qcharts::PointLabelPlan& plan) {
  std::vector<std::string> out;
  for (const PointLabel& l : plan.labels) out.push_back(l.text);
  return out;
}

TEST(PointLabelValues, SeriesOfEachKindComeHighestOffsetFirst) {
  struct Case {
    int kind;
    PointLabelInputs in;
    const char* count;
    std::vector<std::string> texts;
  } cases[] = {
      {0, Defaults(), "3", {"A3", "A2", "A1"}},
      {0, With(1, "9"), "3", {"A11", "A10", "A9"}},
      {1, Defaults(), "3", {"C1", "B1", "A1"}},
      {2, With(4, "Y"), "3", {"[", "Z", "Y"}},
      {2, With(4, " b "), "2", {"c", "b"}},  // outer blanks of the start letter go
      {3, Defaults(), "2", {" 2", " 1"}},     // the number's leading blank stays
      {3, With(5, "-2"), "3", {" 0", "-1", "-2"}},
      {4, Defaults(), "2", {"B'", "A'"}},
      {5, Defaults(), "2", {"例1.2图", "例1.1图"}},
      {5, With(8, "图[10]"), "3", {"图3", "图2", "图1"}},  // only the first character counts
      {1, With(2, "甲"), "2", {"钾1", "甲1"}},  // the code page's next character
      {0, Defaults(), "2.5", {"A2", "A1"}},  // half to even
      {0, Defaults(), "3.5", {"A4", "A3", "A2", "A1"}},
      {0, Defaults(), "0", {}},
      {0, Defaults(), "abc", {}},
  };
  for (const Case& c : cases) {
    const qcharts::PointLabelPlan plan = PlanPointLabels(c.kind, c.in, c.count);
    EXPECT_EQ(plan.refusal, "") << c.kind << " " << c.count;
    EXPECT_EQ(Texts(plan), c.texts) << c.kind << " " << c.count;
  }
}

TEST(PointLabelValues, ScriptedCharactersFollowTheNumber) {
  struct Case {
    int kind;
    PointLabelInputs in;
    int d;
    ScriptKind script;
    int count;
  } cases[] = {
      {0, With(1, "9"), 0, ScriptKind::Subscript, 1},   // A9
      {0, With(1, "9"), 1, ScriptKind::Subscript, 2},   // A10
      {1, With(3, "12"), 0, ScriptKind::Subscript, 2},  // both digits lowered
      {1, With(3, "1"), 0, ScriptKind::Subscript, 1},
      {4, With(7, "10"), 0, ScriptKind::Superscript, 2},
      {4, Defaults(), 0, ScriptKind::Superscript, 1},
      {2, Defaults(), 0, ScriptKind::None, 0},
      {3, Defaults(), 0, ScriptKind::None, 0},
      {5, Defaults(), 0, ScriptKind::None, 0},
  };
  for (const Case& c : cases) {
    const PointLabel l = qcharts::PointLabelText(c.kind, c.in, c.d);
    EXPECT_EQ(l.script, c.script) << c.kind << " " << l.text;
    EXPECT_EQ(l.count, c.count) << c.kind << " " << l.text;
    if (c.script != ScriptKind::None) EXPECT_EQ(l.first, 2);
  }
}

TEST(PointLabelValues, SizeNamesAndNumbers) {
  struct Case {
    const char* text;
    float points;
  } cases[] = {{"小六", 6.875f}, {"五号", 10.5f}, {"大特号", 63},   {"大一号", 31.5f}, {"八号", 4.5f}, {"12", 12},
               {"10.5", 10.5f}, {"十号", 0},     {" 五号", 0},     {"", 0},           {"0", 0}};
  for (const Case& c : cases) EXPECT_EQ(qcharts::FontSizeToPoints(c.text), c.points) << c.text;
  // What the host takes as a font size.
  for (float ok : {1.f, 4.5f, 1638.f}) EXPECT_TRUE(qcharts::FontSizeAccepted(ok)) << ok;
  for (float no : {0.f, 0.5f, 1638.5f, -12.f}) EXPECT_FALSE(qcharts::FontSizeAccepted(no)) << no;
}

TEST(PointLabelValues, RefusedBeforeAnythingIsDrawn) {
  struct Case {
    int kind;
    PointLabelInputs in;
    const char* count;
    const char* refusal;
  } cases[] = {
      {0, Defaults(), "40000", qcharts::kCountOutOfRange},
      {1, With(2, ""), "1", qcharts::kNoStartLetter},
      {2, With(4, "   "), "1", qcharts::kNoStartLetter},
      {4, With(6, ""), "1", qcharts::kNoStartLetter},
      {5, With(8, "例1图"), "1", qcharts::kNoVariablePart},
      {5, With(8, "例]1[图"), "1", qcharts::kNoVariablePart},
      {5, With(8, "例[]图"), "1", qcharts::kNoVariablePart},
      {2, With(4, "z"), "6", qcharts::kSeriesLeavesCodePage},  // past "~"
      {2, With(4, "😀"), "1", qcharts::kSeriesLeavesCodePage},  // not in the code page at all
  };
  for (const Case& c : cases) {
    const qcharts::PointLabelPlan plan = PlanPointLabels(c.kind, c.in, c.count);
    EXPECT_EQ(plan.refusal, c.refusal) << c.kind << " " << c.in[static_cast<size_t>(c.kind == 5 ? 8 : 4)];
    EXPECT_TRUE(plan.labels.empty());
  }
  // The last character of the printable range is still allowed.
  EXPECT_EQ(Texts(PlanPointLabels(2, With(4, "z"), "5")), (std::vector<std::string>{"~", "}", "|", "{", "z"}));
}

TEST(PointLabelValues, CodePageSuccessorsCrossIntoTheNextRowOnlyWhereTheCodePageDoes) {
  EXPECT_EQ(qcharts::CodePageSuccessor("Z", 1), "[");
  EXPECT_EQ(qcharts::CodePageSuccessor("9", 1), ":");
  EXPECT_EQ(qcharts::CodePageSuccessor("啊", 1), "阿");
  EXPECT_EQ(qcharts::CodePageSuccessor("~", 1), std::nullopt);  // DEL is no character
}

// The mouse mode: the same texts but for kind 2's start letter taken as
// typed, and its own formatting, decided by the kind and the text alone.
TEST(PointLabelValues, TheMouseModesTextsAndFormatting) {
  struct Case {
    int kind;
    PointLabelInputs in;
    int d;
    std::string text;
    ScriptKind script;
    int count;
    bool upright;
    bool noWrap;
  } cases[] = {
      {0, Defaults(), 0, "A1", ScriptKind::Subscript, 1, false, false},
      {0, With(1, "9"), 1, "A10", ScriptKind::Subscript, 2, false, false},
      {0, With(0, "AB"), 0, "AB1", ScriptKind::Subscript, 2, false, false},  // three characters: two lowered
      {1, With(3, "12"), 0, "A12", ScriptKind::Subscript, 1, false, false},  // by count mode both would be
      {1, Defaults(), 2, "C1", ScriptKind::Subscript, 1, false, false},
      {2, With(4, "Y"), 1, "Z", ScriptKind::None, 0, false, false},
      {2, With(4, " b"), 1, "!", ScriptKind::None, 0, false, false},  // the blank is the start letter
      {3, Defaults(), 1, " 2", ScriptKind::None, 0, true, false},
      {4, With(7, "10"), 0, "A10", ScriptKind::Superscript, 1, false, false},
      {5, Defaults(), 1, "例1.2图", ScriptKind::None, 0, true, true},
  };
  for (const Case& c : cases) {
    const std::string text = qcharts::MouseLabelText(c.kind, c.in, c.d);
    EXPECT_EQ(text, c.text) << c.kind;
    EXPECT_EQ(qcharts::MouseLabelRefusal(c.kind, c.in, c.d), "") << c.kind;
    const qcharts::MouseLabel m = qcharts::MouseLabelFormat(c.kind, text);
    EXPECT_EQ(m.label.text, c.text);
    EXPECT_EQ(m.label.script, c.script) << c.kind << " " << text;
    EXPECT_EQ(m.label.count, c.count) << c.kind << " " << text;
    if (c.script != ScriptKind::None) {
      EXPECT_EQ(m.label.first, 2);
    }
    EXPECT_EQ(m.upright, c.upright) << c.kind;
    EXPECT_EQ(m.noWordWrap, c.noWrap) << c.kind;
  }
  // Refused as the count mode refuses, for the one label at hand.
  EXPECT_EQ(qcharts::MouseLabelRefusal(2, With(4, ""), 0), qcharts::kNoStartLetter);
  EXPECT_EQ(qcharts::MouseLabelRefusal(1, With(2, " "), 0), "");  // kinds 1 and 4 keep the blank too
  EXPECT_EQ(qcharts::MouseLabelRefusal(5, With(8, "no brackets"), 0), qcharts::kNoVariablePart);
  EXPECT_EQ(qcharts::MouseLabelRefusal(2, With(4, "~"), 0), "");
  EXPECT_EQ(qcharts::MouseLabelRefusal(2, With(4, "~"), 1), qcharts::kSeriesLeavesCodePage);
}

}  // namespace
