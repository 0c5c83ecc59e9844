// The chart tools as a new user meets them: `quorblex WORD` on a fresh host,
// the dialog driven by the dialog script, the document saved and drawn by
// our renderer and by LibreOffice.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "tests/e2e/e2e_pictures.h"

namespace {

namespace fs = std::filesystem;

// Gives the part of a shape's name before the full-width colon, such as "区间". A name without the
// colon comes back whole, because find then yields npos and substr takes all of it. The tests
// compare this part so that whatever follows the colon need not be known.
std::string RoleOf(const qword::Shape& s) { return s.name.substr(0, s.name.find("：")); }

class ChartsEndToEnd : public qtest::PictureFixture {
 protected:
  // Leaves the host with the typed text and the cursor inside the second paragraph, and records
  // where on the page that cursor stands. A fatal failure here keeps the test body from running,
  // so the tests can rely on insertion being set.
  void SetUp() override {
    PictureFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
    ASSERT_EQ(Run({"wordhost", "type", "第一段\\n\\n第二段"}), 0);
    const qword::Document typed = qword::Session::Attach().Snapshot().Active();
    // The text is UTF-32, so the offset counts characters: three for 第一段 and two paragraph marks
    // put 第二段 at 5. If the text were missing, npos would become -1 and the next check would stop
    // the test.
    paragraph = static_cast<int>(typed.main.text.find(U"第二段"));
    ASSERT_GT(paragraph, 0);
    // Two characters into the paragraph, offset 7, which is between 二 and 段. An empty range there
    // is a cursor in the middle of a line, so a chart placed at the margin or at the paragraph's
    // start would miss the expected left.
    const int at = paragraph + 2;
    ASSERT_EQ(Run({"wordhost", "select", "range", std::to_string(at), std::to_string(at)}), 0);
    qword::Application app;
    // The cursor is measured in the test process: the host's snapshot is opened in an Application
    // of its own and the same empty range is selected there. This gives an expected position that
    // does not come from the chart command under test.
    qword::Doc doc = app.OpenDocumentData(qword::Session::Attach().Snapshot().Active());
    doc.Range(at, at).Select();
    insertion.x = static_cast<float>(app.Selection().Information(qword::wdHorizontalPositionRelativeToPage));
    insertion.y = static_cast<float>(app.Selection().Information(qword::wdVerticalPositionRelativeToPage));
  }

  // Runs the word with the script; every line must be done on the dialog.
  void Drive(const std::string& word, const std::vector<std::string>& script, const std::string& window) {
    std::string lines;
    for (const std::string& l : script) lines += l + "\n";
    Answers(lines);
    std::string errors;
    ASSERT_EQ(RunWithin({"quorblex", word}, kLimit, &errors), 0) << errors;
    // The whole log is compared, so a skipped line, a line handled by another window, or an
    // additional message box fails the test as surely as a wrong order.
    std::vector<std::string> expected;
    for (const std::string& l : script) expected.push_back("dialog|" + window + "|" + l);
    EXPECT_EQ(Prompts(), expected);
  }

  static constexpr int kLimit = 120;
  int paragraph = 0;
  // Cursor position in points from the page's edges, the same measure as a shape's left and top,
  // so the tests compare them directly.
  struct {
    float x = 0, y = 0;
  } insertion;
};

TEST_F(ChartsEndToEnd, NumberLineWithTwoIntervalsIsOneGroupAtTheInsertionPoint) {
  const std::vector<std::string> script = {
      "set txtLengthOfAxis 8",
      "tick chkKD",
      "tick optNLTaLTb",
      // The swatch's own colour (black), so the pictures do not change from run to run.
      "tick optColor_1",
      "set txtA -3",
      "set txtB 1/2",
      "click cmdOK",
      "click imgInterval_0",
      "tick optColor_1",
      "set txtA 2",
      "click cmdOK",
      "click cmdCancel",
  };
  Drive("interval", script, "frmInterval");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  // The drawing must add no characters: both paragraphs and the empty one between them stay as
  // typed, even though the cursor was inside the second.
  EXPECT_EQ(qword::ToUtf8(doc->main.text), "第一段\r\r第二段\r");
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  EXPECT_EQ(g.type, qword::msoGroup);
  EXPECT_EQ(RoleOf(g), "区间");
  EXPECT_FALSE(g.behindText);
  EXPECT_EQ(g.wrapType, qword::wdWrapNone);
  EXPECT_NEAR(g.left, insertion.x, 0.05);
  EXPECT_NEAR(g.top, insertion.y, 0.05);
  // Counts children by role. Asking for a role that is not there inserts it with 0, which is why
  // the checks for absent labels below can use the same lookup.
  std::map<std::string, int> roles;
  for (const qword::Shape& c : g.children) ++roles[RoleOf(c)];
  EXPECT_EQ(roles["数轴"], 1);
  EXPECT_EQ(roles["区间曲线"], 2);
  // Three ends in all: -3 and 1/2 from the first interval, and 2 from the second, for which only
  // txtA is set. The sum leaves open which of the three roles each end is given.
  EXPECT_EQ(roles["点a"] + roles["点b"] + roles["点"], 3);
  // Full ticks: -5..5 but 0 and 1; whole endpoints take no label of their own.
  int ticks = 0;
  // The rfind at position 0 is a test for the prefix. 刻度线1 has the same prefix but is left out of
  // the count, so the eleven whole numbers from -5 to 5 less 0 and 1 leave 9.
  for (const auto& [role, n] : roles) ticks += role.rfind("刻度", 0) == 0 && role != "刻度线1" ? n : 0;
  EXPECT_EQ(ticks, 9);
  EXPECT_EQ(roles["文本b"], 1);  // 1/2
  EXPECT_EQ(roles["文本a"], 0);
  EXPECT_EQ(roles["文本2"], 0);

  // The settings are remembered for the next run.
  Answers("click cmdCancel\n");
  // This run only opens and cancels, so it draws nothing. g still refers to the document read
  // before it and stays valid, since doc is not assigned again.
  ASSERT_EQ(RunWithin({"quorblex", "interval"}, kLimit), 0);
  BothPicturesMatch(g, "charts_number_line");
}

TEST_F(ChartsEndToEnd, SectorIsOneClosedCurveTurnedWithItsArcOnTop) {
  Drive("sector", {"click cmdOK_Sector", "click cmdCancel_sin"}, "frmSector");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& s = doc->shapes[0];
  EXPECT_EQ(RoleOf(s), "完整的扇形");
  EXPECT_EQ(s.type, qword::msoFreeform);
  EXPECT_TRUE(s.closed);
  EXPECT_FALSE(s.behindText);
  // An arc from 0° to 120° reaches from cos 120° = -0.5 to 1 radius across, which gives the 1.5
  // used for the width: 56.8 * 1.5 = 85.2 points.
  EXPECT_FLOAT_EQ(s.rotation, 210);
  EXPECT_NEAR(s.left, insertion.x, 0.05);
  EXPECT_NEAR(s.top, insertion.y, 0.05);
  // 2 cm from the centre to the arc's end, 120° apart: 1.5 radii wide.
  EXPECT_NEAR(s.width, 56.8 * 1.5, 0.2);
  // The entries are remembered.
  Answers("click cmdCancel_sin\n");
  ASSERT_EQ(RunWithin({"quorblex", "sector"}, kLimit), 0);
  BothPicturesMatch(s, "charts_sector", 48);
}

TEST_F(ChartsEndToEnd, PieChartOfFourValuesHasFourFillsInOneGroup) {
  Drive("sxt", {"click cmdOK_0", "click cmdOK_1"}, "frmSXT");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  EXPECT_EQ(RoleOf(g), "组合");
  EXPECT_FALSE(g.behindText);
  EXPECT_NEAR(g.left, insertion.x, 0.05);
  EXPECT_NEAR(g.top, insertion.y, 0.05);
  ASSERT_EQ(g.children.size(), 4u);
  // A set keeps equal colours once, so a size of 4 proves that no two of the four slices share a
  // fill.
  std::set<uint32_t> fills;
  for (const qword::Shape& c : g.children) {
    EXPECT_TRUE(c.fill.visible) << c.name;
    fills.insert(c.fill.foreColor);
  }
  EXPECT_EQ(fills.size(), 4u);
  // A circle of radius 2 cm.
  EXPECT_NEAR(g.width, 2 * 56.8, 1.0);
  EXPECT_NEAR(g.height, 2 * 56.8, 1.0);
}

TEST_F(ChartsEndToEnd, UnfilledPieChartLooksAlikeInBothReaders) {
  // Without random fills, so the pictures stay the same from run to run.
  Drive("sxt", {"untick chkColor", "click cmdOK_0", "click cmdOK_1"}, "frmSXT");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  BothPicturesMatch(doc->shapes[0], "charts_pie");
}

TEST_F(ChartsEndToEnd, SegmentDiagramIsOneGroupAtTheInsertionPointAndTheEntriesAreKept) {
  // "确定" draws and ends the program: the script's last line is the press.
  Drive("xdt", {"tick optDF", "set txtDF 4", "click cmdOK"}, "frmXDT");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(qword::ToUtf8(doc->main.text), "第一段\r\r第二段\r");
  ASSERT_EQ(doc->shapes.size(), 1u);
  // A copy and not a reference, because doc is assigned again after the second run and a reference
  // into its shapes would then dangle.
  const qword::Shape g = doc->shapes[0];
  EXPECT_EQ(g.type, qword::msoGroup);
  EXPECT_EQ(RoleOf(g), "区间");
  EXPECT_FALSE(g.behindText);
  EXPECT_EQ(g.wrapType, qword::wdWrapNone);
  EXPECT_NEAR(g.left, insertion.x, 0.05);
  EXPECT_NEAR(g.top, insertion.y, 0.05);
  // Five ticks and four parts of an 8 cm segment, the ticks 2 mm (6 points) high.
  ASSERT_EQ(g.children.size(), 9u);
  EXPECT_EQ(RoleOf(g.children[0]), "线段竖线1");
  EXPECT_EQ(RoleOf(g.children[8]), "线段竖线5");
  // 8 cm at 28.4 points to the centimetre is 227.2. The exact conversion, about 226.8, would fall
  // outside the tolerance.
  EXPECT_NEAR(g.width, 227.2, 0.05);
  EXPECT_NEAR(g.height, 6, 0.05);
  BothPicturesMatch(g, "charts_segment_diagram");

  // The next run starts from the entries used: four equal parts again.
  Answers("click cmdOK\n");
  ASSERT_EQ(RunWithin({"quorblex", "xdt"}, kLimit), 0);
  doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 2u);
  EXPECT_EQ(doc->shapes[0].children.size(), 9u);
}

TEST_F(ChartsEndToEnd, GridPaperIsOneGroupNamedGridAtTheInsertionPoint) {
  Drive("fangge", {"tick Option1_2", "click Command1", "click Command2"}, "frmFangGe");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  EXPECT_EQ(RoleOf(g), "方格");
  EXPECT_FALSE(g.behindText);
  EXPECT_NEAR(g.left, insertion.x, 0.05);
  EXPECT_NEAR(g.top, insertion.y, 0.05);
  // The script picks one option and leaves the other entries alone, so the 24 children and the
  // 84-point square also depend on the dialog's defaults.
  EXPECT_EQ(g.children.size(), 24u);
  EXPECT_NEAR(g.width, 84, 0.05);
  EXPECT_NEAR(g.height, 84, 0.05);
  BothPicturesMatch(g, "charts_grid");
}

TEST_F(ChartsEndToEnd, PointLabelsByCountStandAtTheInsertionPointAndTheRowIsSaved) {
  Drive("dot", {"set txtDotNumber 3", "set cmbSize 小四", "tick optType_0", "click cmdOK"}, "frmDot");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 3u);
  // The shapes are listed with the highest number first, and each text ends in its paragraph mark.
  const char32_t* texts[] = {U"A3\r", U"A2\r", U"A1\r"};
  for (size_t i = 0; i < 3; ++i) {
    const qword::Shape& s = doc->shapes[i];
    EXPECT_EQ(s.type, qword::msoTextBox);
    EXPECT_EQ(s.textFrame.story.text, texts[i]);
    EXPECT_NEAR(s.left, insertion.x + 5, 0.05);
    EXPECT_NEAR(s.top, insertion.y, 0.05);
    EXPECT_FALSE(s.behindText);
    const qword::Story& st = s.textFrame.story;
    // format holds, for each character, an index into formats. Character 0 is the letter, italic
    // and at the 12 points of 小四, and character 1 is the digit set as a subscript.
    EXPECT_TRUE(st.formats[st.format[0]].italic);
    EXPECT_EQ(st.formats[st.format[0]].size, 12.f);
    EXPECT_TRUE(st.formats[st.format[1]].subscript);
  }
  // The size and the kind are remembered.
  Answers("set txtDotInfo_0 P\nclick cmdOK\n");
  ASSERT_EQ(RunWithin({"quorblex", "dot"}, kLimit), 0);
  doc = Saved();
  ASSERT_TRUE(doc);
  // Three labels from before and one new one at the end of the list. The count of 3 is not carried
  // over: this run draws P1 alone.
  ASSERT_EQ(doc->shapes.size(), 4u);
  EXPECT_EQ(doc->shapes[3].textFrame.story.text, U"P1\r");
  const qword::Story& st = doc->shapes[3].textFrame.story;
  EXPECT_EQ(st.formats[st.format[0]].size, 12.f);
}

TEST_F(ChartsEndToEnd, APointLabelLooksAlikeInBothReaders) {
  Drive("dot", {"set cmbSize 小四", "tick optType_0", "click cmdOK"}, "frmDot");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  BothPicturesMatch(doc->shapes[0], "charts_point_label");
}

TEST_F(ChartsEndToEnd, HistogramIsOneGroupAtTheInsertionPointAndLooksAlikeInBothReaders) {
  // Unfilled, so the pictures stay the same from run to run.
  Drive("zft", {"tick optZFT_0", "untick chkColor", "click cmdOK_0", "click cmdOK_1"}, "frmZFT");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  EXPECT_EQ(g.type, qword::msoGroup);
  EXPECT_EQ(RoleOf(g), "组合");
  EXPECT_FALSE(g.behindText);
  EXPECT_NEAR(g.left, insertion.x, 0.05);
  EXPECT_NEAR(g.top, insertion.y, 0.05);
  std::map<std::string, int> roles;
  for (const qword::Shape& c : g.children) ++roles[RoleOf(c)];
  EXPECT_EQ(roles["x轴折线部分"], 1);
  EXPECT_EQ(roles["x轴"], 1);
  EXPECT_EQ(roles["y轴"], 1);
  // Each bar carries its number at the front of its role, so every one from 1 to 7 must be there
  // exactly once. The sample labels go one further, to 8.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(roles[std::to_string(i) + "柱状图"], 1) << i;
  EXPECT_EQ(roles["8样本文字x"], 1);
  EXPECT_EQ(roles["频数文字标注"], 1);
  EXPECT_EQ(roles["样本文字标注"], 1);
  // A second run opens on the saved row and closes cleanly.
  Answers("click cmdOK_1\n");
  ASSERT_EQ(RunWithin({"quorblex", "zft"}, kLimit), 0);
  BothPicturesMatch(g, "charts_histogram");
}

TEST_F(ChartsEndToEnd, BarChartOfFourValuesHasFourFills) {
  Drive("zft", {"tick optZFT_2", "set txtData 4,7,2,5", "click cmdOK_0", "click cmdOK_1"}, "frmZFT");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  EXPECT_EQ(RoleOf(g), "组合");
  EXPECT_NEAR(g.left, insertion.x, 0.05);
  EXPECT_NEAR(g.top, insertion.y, 0.05);
  std::set<uint32_t> fills;
  int bars = 0;
  for (const qword::Shape& c : g.children) {
    const std::string role = RoleOf(c);
    // 条形图 takes 9 bytes in UTF-8, three for each character. The size test comes first because
    // size() - 9 would wrap round on a shorter role and make substr throw. It also asks for at
    // least one byte before the suffix, such as a bar's number.
    if (role.size() > 9 && role.substr(role.size() - 9) == "条形图") {
      ++bars;
      EXPECT_TRUE(c.fill.visible) << c.name;
      fills.insert(c.fill.foreColor);
    }
  }
  EXPECT_EQ(bars, 4);
  EXPECT_EQ(fills.size(), 4u);
}

}  // namespace
