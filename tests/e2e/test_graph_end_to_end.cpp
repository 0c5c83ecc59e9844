// The function-graph dialog as a user meets it: `quorblex functiongraph` on a
// fresh host, items added through the dialog's own controls by the dialog
// script, "插入Word" pressed twice, the dialog closed; the saved .docx is read
// back, and LibreOffice draws the page.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graph/writer/services.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;

// What the user does in the dialog: the view one step larger (x and y -6..6),
// tick marks and the grid on, a parabola, two circles, an ellipse, a
// hyperbola, a point typed as an expression with its letter; the second
// circle deleted from the list, the first re-opened by a double click in
// modify mode and given radius 3; then two insertions and the end.
const std::vector<std::string> kScript = {
    "click Command1_1",
    "tick chkDrawScale",
    "tick chkWG",
    // y² = 4x for x from 0 to 4
    "tab SSTab1 #11",
    "set txt2p 4",
    "set txtXmin_PWX 0",
    "set txtXmax_PWX 4",
    "click cmdOK_PWX",
    // x² + y² = 4, then x² + y² = 1
    "tab SSTab1 #8",
    "set txtR2 4",
    "click cmdOK_Y",
    "set txtR2 1",
    "click cmdOK_Y",
    // x²/16 + y²/4 = 1
    "tab SSTab1 #9",
    "set txtA2_TY 16",
    "set txtB2_TY 4",
    "click cmdOK_TY",
    // x² - y² = 1
    "tab SSTab1 #10",
    "set txtA2_SQX 1",
    "set txtB2_SQX 1",
    "click cmdOK_SQX",
    // P(√2, 1)
    "tab SSTab1 #3",
    "set txtPoint_0 sqr(2)",
    "set txtPoint_1 1",
    "tick chkPointTxt",
    "click cmdDrawPoint",
    // List: axes, grid, parabola, circle 0, circle 1, ellipse, hyperbola, point.
    "click List1 #4",
    "click cmdResult",
    "click cmdChange",
    "dblclick List1 #3",
    "set txtR2 9",
    "click cmdOK_Y",
    "tab SSTab1 #3",
    "click cmdChange",
    "click cmdOK",
    "click cmdOK",
    "click cmdCancel",
};

using lotest::HaveProgram;
using lotest::Slurp;

// The part of a shape name before "：", the kind the writer gave it.
std::string KindOf(const qword::Shape& s) { return s.name.substr(0, s.name.find("：")); }

std::map<std::string, int> KindCounts(const qword::Shape& group) {
  std::map<std::string, int> out;
  for (const qword::Shape& c : group.children) ++out[KindOf(c)];
  return out;
}

class GraphEndToEnd : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
    ASSERT_EQ(Run({"wordhost", "type", "第一段\\n\\n\\n第二段"}), 0);
    // The insertion point inside the last paragraph, after "第二".
    const qword::Document typed = qword::Session::Attach().Snapshot().Active();
    const std::u32string text = typed.main.text;
    paragraph = static_cast<int>(text.find(U"第二段"));
    ASSERT_GT(paragraph, 0);
    const int at = paragraph + 2;
    ASSERT_EQ(Run({"wordhost", "select", "range", std::to_string(at), std::to_string(at)}), 0);
    // Where Word says the insertion point stands on the page; and where the
    // selection stands once the first group is selected: at its anchor, the
    // start of the paragraph.
    qword::Application app;
    qword::Doc doc = app.OpenDocumentData(qword::Session::Attach().Snapshot().Active());
    for (auto [pos, where] : {std::pair{at, &insertion}, std::pair{paragraph, &anchorPoint}}) {
      doc.Range(pos, pos).Select();
      where->x = static_cast<float>(app.Selection().Information(qword::wdHorizontalPositionRelativeToPage));
      where->y = static_cast<float>(app.Selection().Information(qword::wdVerticalPositionRelativeToPage));
    }
  }

  // Runs the dialog with the script, leaving out the second insertion when
  // asked; the saved document afterwards.
  std::unique_ptr<qword::Document> DrawThroughTheDialog(bool twice = true) {
    std::string lines;
    for (size_t i = 0; i < kScript.size(); ++i)
      if (twice || i + 2 != kScript.size()) lines += kScript[i] + "\n";
    Answers(lines);
    std::string errors;
    EXPECT_EQ(RunWithin({"quorblex", "functiongraph"}, kLimit, &errors), 0) << errors;
    return Saved();
  }

  // LibreOffice's page 1 of the saved file at kDpi.
  QImage LibreOfficePage(const fs::path& docx) {
    QImage page;
    EXPECT_TRUE(lotest::LibreOfficePage(dir, docx, kDpi, &page, 300));
    return page;
  }

  static constexpr int kDpi = 192;
  static constexpr int kLimit = 120;  // seconds; a hang fails instead of blocking
  int paragraph = 0;
  struct PagePoint {
    float x = 0, y = 0;
  };
  PagePoint insertion, anchorPoint;
};

TEST_F(GraphEndToEnd, TheDialogsItemsBecomeOneGroupPerPressAtTheInsertionPoint) {
  auto doc = DrawThroughTheDialog();
  ASSERT_TRUE(doc);

  // Every line of the script was done on the dialog, which stayed open and
  // its insert button usable after the first insertion; no message came up.
  std::vector<std::string> expected;
  for (const std::string& l : kScript) expected.push_back("dialog|frmGraph|" + l);
  EXPECT_EQ(Prompts(), expected);

  // The text is as it was; two groups, the second sent behind the first (it
  // went to the back, then in front of the text), both in front of the text.
  EXPECT_EQ(qword::ToUtf8(doc->main.text), "第一段\r\r\r第二段\r");
  ASSERT_EQ(doc->shapes.size(), 2u);
  const qword::Shape& second = doc->shapes[0];
  const qword::Shape& first = doc->shapes[1];
  EXPECT_GT(second.children.front().id, first.children.back().id) << "the later group is the back one";
  EXPECT_NE(first.name, second.name);
  // The first group stands at the insertion point. The second press finds
  // the first group selected, so its group goes where that selection stands.
  EXPECT_GT(insertion.x, anchorPoint.x + 10) << "the insertion point stands inside its line";
  EXPECT_NEAR(first.left, insertion.x, 0.05);
  EXPECT_NEAR(first.top, insertion.y, 0.05);
  EXPECT_NEAR(second.left, anchorPoint.x, 0.05);
  EXPECT_NEAR(second.top, anchorPoint.y, 0.05);
  for (const qword::Shape* g : {&first, &second}) {
    SCOPED_TRACE(g->name);
    ASSERT_EQ(g->type, qword::msoGroup);
    EXPECT_EQ(KindOf(*g), "组合");
    EXPECT_FALSE(g->behindText);
    EXPECT_EQ(g->anchor, paragraph);

    const std::map<std::string, int> kinds = KindCounts(*g);
    auto count = [&](const char* kind) {
      const auto it = kinds.find(kind);
      return it == kinds.end() ? 0 : it->second;
    };
    // Tick marks, grid lines and labels carry their value after the kind.
    auto countStarting = [&](const std::string& prefix) {
      int n = 0;
      for (const auto& [kind, k] : kinds) n += kind.rfind(prefix, 0) == 0 ? k : 0;
      return n;
    };
    // Axes with their arrows' letters and the origin.
    for (const char* k : {"x轴", "y轴", "x轴标记", "y轴标记", "原点"}) EXPECT_EQ(count(k), 1) << k;
    // The view -6..6: tick marks at -5..5 but the origin's, on each axis.
    EXPECT_EQ(countStarting("x轴刻度线"), 10);
    EXPECT_EQ(count("x轴刻度线-5") + count("x轴刻度线 5") + count("y轴刻度线-5") + count("y轴刻度线 5"), 4);
    EXPECT_EQ(countStarting("y轴刻度线"), 10);
    EXPECT_GT(countStarting("坐标网格线"), 10);
    // Every curve once: the deleted circle is gone, the re-opened one changed.
    for (const char* k : {"抛物线", "圆", "椭圆", "双曲线左支", "双曲线右支", "点", "点标注P", "标示横坐标的虚线",
                          "标示纵坐标的虚线"})
      EXPECT_EQ(count(k), 1) << k;
    // The labels of the ticks, at 9.9 points a unit: of two that would run
    // into each other one is left out. √2 under the point is kept and the 1
    // and 2 beside it go; the negative x labels, wider by their signs, every
    // other one. On the y axis (labels left) a label's line is 10 points
    // deep, a little more than a unit: every other one goes, from -5 up, and
    // -1 beside the origin's "O" and 5 under the letter "y"; the point's y,
    // 1, is the axis' own label.
    EXPECT_EQ(count("x轴上刻度标注sqr(2)"), 1);
    EXPECT_EQ(count("x轴上刻度标注1") + count("x轴上刻度标注2") + count("x轴上刻度标注-1"), 0);
    EXPECT_EQ(count("x轴上刻度标注-5") + count("x轴上刻度标注-3") + count("x轴上刻度标注3") + count("x轴上刻度标注5"), 4);
    EXPECT_EQ(countStarting("x轴上刻度标注"), 6);
    EXPECT_EQ(countStarting("y轴上刻度标注"), 4);
    EXPECT_EQ(count("y轴上刻度标注-5") + count("y轴上刻度标注-3") + count("y轴上刻度标注1") + count("y轴上刻度标注3"), 4);

    const qword::Shape* xAxis = nullptr;
    const qword::Shape* circle = nullptr;
    const qword::Shape* root = nullptr;
    for (const qword::Shape& c : g->children) {
      EXPECT_EQ(c.anchor, paragraph) << c.name;
      if (KindOf(c) == "x轴") xAxis = &c;
      if (KindOf(c) == "圆") circle = &c;
      if (KindOf(c) == "x轴上刻度标注sqr(2)") root = &c;
    }
    ASSERT_TRUE(xAxis && circle && root);
    // Radius 3 in a view 12 wide: half the axis' length across.
    EXPECT_NEAR(circle->width, xAxis->width / 2, 0.1);
    EXPECT_NEAR(circle->height, circle->width, 0.01);
    // The formula label is an EQ field in its box.
    ASSERT_EQ(root->type, qword::msoTextBox);
    const std::string label = qword::ToUtf8(root->textFrame.story.text);
    EXPECT_NE(label.find("\x13" "EQ \\R(,2)"), std::string::npos) << label;
  }
  // The two groups hold the same drawing.
  EXPECT_EQ(KindCounts(first), KindCounts(second));
}

TEST_F(GraphEndToEnd, WithoutAxesALoneCircleIsPlacedAsItIsAndAnEmptyListInsertsNothing) {
  const std::vector<std::string> script = {
      "tick chkNoCoordinate", "tab SSTab1 #8", "set txtR2 4", "click cmdOK_Y", "tab SSTab1 #3", "click cmdOK",
      // The circle's line deleted, the list is empty: the press inserts nothing.
      "click List1 #0",       "click cmdResult", "click cmdOK", "click cmdCancel",
  };
  std::string lines;
  for (const std::string& l : script) lines += l + "\n";
  Answers(lines);
  std::string errors;
  ASSERT_EQ(RunWithin({"quorblex", "functiongraph"}, kLimit, &errors), 0) << errors;
  std::vector<std::string> expected;
  for (const std::string& l : script) expected.push_back("dialog|frmGraph|" + l);
  EXPECT_EQ(Prompts(), expected);

  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& circle = doc->shapes[0];
  EXPECT_EQ(KindOf(circle), "圆");
  EXPECT_EQ(circle.type, qword::msoAutoShape);
  EXPECT_EQ(circle.autoShapeType, qword::msoShapeOval);
  EXPECT_FALSE(circle.behindText);
  EXPECT_EQ(circle.anchor, paragraph);
  EXPECT_NEAR(circle.left, insertion.x, 0.05);
  EXPECT_NEAR(circle.top, insertion.y, 0.05);
  // Drawn in the frame of the coordinate system's record (x -5..5 on this
  // page, the shipped scale 1/5), though no axes were drawn.
  const auto frame = qgraphw::FrameForPage(doc->pageSetup.pageWidth, doc->pageSetup.pageHeight, 10, 5);
  ASSERT_TRUE(frame);
  EXPECT_NEAR(circle.width, 4 * frame->GraphUnit, 0.05);
}

TEST_F(GraphEndToEnd, TheDialogsQuestionsAreAnsweredLikeAnyMessageBox) {
  const char* kRange = "您所要绘制的函数图像将有部分超出当前坐标范围，您还要继续作图吗？";
  const char* kReset = "重置操作将取消当前所有作图操作并返回到初始状态，您确信您要执行重置操作吗？";
  // A parabola running out of the view to x = 9: declined, then accepted;
  // the reset declined (the insertion has the parabola), then accepted (the
  // next one has the axes alone).
  Answers(
      "tab SSTab1 #11\nset txt2p 4\nset txtXmin_PWX 0\nset txtXmax_PWX 9\n"
      "click cmdOK_PWX\nCancel\nclick cmdOK_PWX\nOK\n"
      "tab SSTab1 #3\nclick cmdReset\nCancel\nclick cmdOK\n"
      "click cmdReset\nOK\nclick cmdOK\nclick cmdCancel\n");
  std::string errors;
  ASSERT_EQ(RunWithin({"quorblex", "functiongraph"}, kLimit, &errors), 0) << errors;
  std::vector<std::string> questions;
  for (const std::string& line : Prompts())
    if (line.rfind("msgbox|", 0) == 0) questions.push_back(line.substr(line.find('|', 7) + 1));
  EXPECT_EQ(questions, (std::vector<std::string>{kRange, kRange, kReset, kReset}));

  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 2u);
  const std::map<std::string, int> beforeReset = KindCounts(doc->shapes[1]);
  const std::map<std::string, int> afterReset = KindCounts(doc->shapes[0]);
  ASSERT_TRUE(beforeReset.count("抛物线"));
  EXPECT_EQ(beforeReset.at("抛物线"), 1);  // the declined press stored nothing
  EXPECT_FALSE(afterReset.count("抛物线"));
  EXPECT_TRUE(afterReset.count("x轴"));
}

TEST_F(GraphEndToEnd, LibreOfficeShowsTheGraphWhereItStands) {
  auto doc = DrawThroughTheDialog(false);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  if (!HaveProgram("soffice") || !HaveProgram("pdftoppm")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice page ***\n\n");
    GTEST_SKIP() << "soffice or pdftoppm not installed";
  }
  const QImage page = LibreOfficePage(dir / "out.docx");
  ASSERT_FALSE(page.isNull());
  const double px = kDpi / 72.0;  // pixels per point
  auto pixels = [&](float points) { return static_cast<int>(static_cast<double>(points) * px); };
  const QRect graph(pixels(g.left), pixels(g.top), pixels(g.width), pixels(g.height));
  ASSERT_TRUE(page.rect().contains(graph));
  auto inkIn = [&](const QRect& r) {
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ink += qGray(page.pixel(x, y)) < 160;
    return ink;
  };
  // The grid alone covers a good part of the graph's box with lines.
  EXPECT_GT(inkIn(graph), graph.width() * graph.height() / 10);
  // The x axis: an unbroken dark row across the graph at its height.
  const qword::Shape* xAxis = nullptr;
  for (const qword::Shape& c : g.children)
    if (KindOf(c) == "x轴") xAxis = &c;
  ASSERT_TRUE(xAxis);
  const int axisRow = pixels(xAxis->top + 0.375f);
  int longest = 0;
  for (int y = axisRow - 2; y <= axisRow + 2; ++y) {
    int run = 0;
    for (int x = graph.left(); x <= graph.right(); ++x) {
      run = qGray(page.pixel(x, y)) < 160 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_GT(longest, pixels(xAxis->width * 0.9f));
  // Nothing is drawn anywhere else below the text.
  const QRect below(0, graph.bottom() + 10, page.width(), page.height() - graph.bottom() - 10);
  EXPECT_EQ(inkIn(below), 0);
  // LibreOffice substitutes the labels' font differently from run to run, so
  // the labels may differ by a few per cent of the pixels; the lines may not.
  EXPECT_TRUE(golden::MatchesGolden(page.copy(graph.adjusted(-16, -16, 16, 16)), "graph_e2e_libreoffice", 0.05));
}

}  // namespace
