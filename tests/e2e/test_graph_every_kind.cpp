// One graph with an item of every kind the dialog's tabs make, as a user
// makes it: `quorblex functiongraph` on a fresh host, each item typed into
// its own tab by the dialog script, "插入Word" pressed, the dialog closed.
// The saved .docx must hold each kind's curves where their equations put
// them; the page is drawn by our renderer and by LibreOffice and both are
// kept as golden pictures. Then the function items are re-opened by a
// double click in modify mode, stored back unchanged and changed.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graph/writer/services.h"
#include "platform/word/docx.h"
#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;

// Each tab's item, in tab order; the view stays -5..5 on both axes.
const std::vector<std::string> kEveryKind = {
    // y = 2sin(x + π/3), one period by its five points; the period runs out
    // of the view to 5π/3 and the range question is answered OK.
    "tab SSTab1 #0",
    "tick chkMultImage",
    "set txtA_sin 2",
    "set txtF_sin pi/3",
    "click cmdOK_sin",
    "OK",
    // y = 2x + 1
    "tab SSTab1 #1",
    "set txtZX_0 2",
    "set txtZX_1 1",
    "click cmdOK_ZX_0",
    // y = 2/x
    "tab SSTab1 #2",
    "set txtFBL_0 2",
    "click cmdOK_FBL_0",
    // y = x³
    "tab SSTab1 #4",
    "set txtN_Power 3",
    "click cmdOK_Pwoer",
    // y = 2^x
    "tab SSTab1 #5",
    "set txtA_Exponent_1 0",
    "set txtA_Exponent_2 0",
    "set txtA_Exponent_0 2",
    "click cmdOK_Exponent",
    // y = log₂x
    "tab SSTab1 #6",
    "set txtA_log_0 2",
    "set txtA_log_1 0",
    "set txtA_log_2 0",
    "click cmdOK_log",
    // y = x²/4 - 4 over the view
    "tab SSTab1 #7",
    "set txtExp x^2/4-4",
    "click cmdOK_Any",
    // x² + y² = 4
    "tab SSTab1 #8",
    "set txtR2 4",
    "click cmdOK_Y",
    // x²/16 + y²/9 = 1
    "tab SSTab1 #9",
    "set txtA2_TY 16",
    "set txtB2_TY 9",
    "click cmdOK_TY",
    // x² - y² = 1
    "tab SSTab1 #10",
    "set txtA2_SQX 1",
    "set txtB2_SQX 1",
    "click cmdOK_SQX",
    // y² = 4x for x from 0 to 4
    "tab SSTab1 #11",
    "set txt2p 4",
    "set txtXmin_PWX 0",
    "set txtXmax_PWX 4",
    "click cmdOK_PWX",
};

using lotest::HaveProgram;
using lotest::Slurp;

std::string Lines(const std::vector<std::string>& script) {
  std::string out;
  for (const std::string& l : script) out += l + "\n";
  return out;
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The part of a shape name before "：", the kind the writer gave it.
std::string KindOf(const qword::Shape& s) { return s.name.substr(0, s.name.find("：")); }

// A shape's box in graph units.
struct Box {
  double x0, x1, y0, y1;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1;
}

// Reads a graph group back in graph units: the origin where the axes cross,
// the unit of the page's frame for the view -5..5.
class GraphReader {
 public:
  GraphReader(const qword::Document& doc, const qword::Shape& group) : group_(group) {
    const auto frame = qgraphw::FrameForPage(doc.pageSetup.pageWidth, doc.pageSetup.pageHeight, 10, 5);
    if (frame) unit_ = frame->GraphUnit;
    for (const qword::Shape& c : group.children) {
      if (KindOf(c) == "x轴") originY_ = static_cast<double>(c.top) + static_cast<double>(c.height) / 2;
      if (KindOf(c) == "y轴") originX_ = static_cast<double>(c.left) + static_cast<double>(c.width) / 2;
    }
  }
  bool Ok() const { return unit_ > 0 && !std::isnan(originX_) && !std::isnan(originY_); }

  Box BoxOf(const qword::Shape& s) const {
    const double left = s.left, top = s.top, width = s.width, height = s.height;
    return {(left - originX_) / unit_, (left + width - originX_) / unit_, (originY_ - top - height) / unit_,
            (originY_ - top) / unit_};
  }
  // The boxes of every child of that kind, left to right.
  std::vector<Box> Boxes(const std::string& kind) const {
    std::vector<Box> out;
    for (const qword::Shape& c : group_.children)
      if (KindOf(c) == kind) out.push_back(BoxOf(c));
    std::sort(out.begin(), out.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    return out;
  }
  std::map<std::string, int> Counts() const {
    std::map<std::string, int> out;
    for (const qword::Shape& c : group_.children) ++out[KindOf(c)];
    return out;
  }

 private:
  const qword::Shape& group_;
  double unit_ = 0;
  double originX_ = std::nan(""), originY_ = std::nan("");
};

// Where each curve's equation puts it in the view -5..5: its kind and the
// boxes of its pieces, left to right.
struct Curve {
  const char* kind;
  std::vector<Box> boxes;
};

const double kPi = 3.14159265358979;
const std::vector<Curve> kCurves = {
    // One period from the zero at -π/3 to the zero at 5π/3, between ±2.
    {"正弦函数", {{-kPi / 3, 5 * kPi / 3, -2, 2}}},
    // Across the view from (-3, -5) to (2, 5).
    {"直线", {{-3, 2, -5, 5}}},
    // Two branches, each where |2/x| ≤ 5: from 0.4 out to the view's edge.
    {"反比例函数", {{-5, -0.4, -5, -0.4}, {0.4, 5, 0.4, 5}}},
    // x³ over the range the tab proposes, stepping by 0.1 in from the view's
    // edge while x³ > 5: -1.7..1.7. Its 67 samples, 0.05 apart, fill up at
    // x = 1.6 and nothing is drawn after: the writer stops a full-array curve
    // short of its far end.
    {"幂函数", {{-1.7, 1.6, -1.7 * 1.7 * 1.7, 1.6 * 1.6 * 1.6}}},
    // 2^x from where it has risen 0.1 above its asymptote, -3.3, to where it
    // leaves the top, 2.3; the full array stops at 2.25.
    {"指数函数", {{-3.3, 2.25, std::pow(2, -3.3), std::pow(2, 2.25)}}},
    // log₂x from 0.1 to the view's edge; the full array stops at 4.9.
    {"对数函数", {{0.1, 4.9, std::log2(0.1), std::log2(4.9)}}},
    // x²/4 - 4 is inside the view all across; the full array stops at 4.9.
    {"任意函数", {{-5, 4.9, -4, 2.25}}},
    {"圆", {{-2, 2, -2, 2}}},
    {"椭圆", {{-4, 4, -3, 3}}},
    // The branches from the vertices ±1 to the view's sides, where
    // y = ±√(5² - 1).
    {"双曲线左支", {{-5, -1, -std::sqrt(24.0), std::sqrt(24.0)}}},
    {"双曲线右支", {{1, 5, -std::sqrt(24.0), std::sqrt(24.0)}}},
    // y = ±2√x for x from 0 to 4.
    {"抛物线", {{0, 4, -4, 4}}},
};

// Sampled curves end within a sample step of their ends.
constexpr double kNear = 0.06;

void ExpectCurvesWhereTheirEquationsPutThem(const GraphReader& graph, const std::vector<Curve>& curves) {
  for (const Curve& c : curves) {
    SCOPED_TRACE(c.kind);
    const std::vector<Box> got = graph.Boxes(c.kind);
    ASSERT_EQ(got.size(), c.boxes.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "piece " << i << ": " << got[i]);
      EXPECT_NEAR(got[i].x0, c.boxes[i].x0, kNear);
      EXPECT_NEAR(got[i].x1, c.boxes[i].x1, kNear);
      EXPECT_NEAR(got[i].y0, c.boxes[i].y0, kNear);
      EXPECT_NEAR(got[i].y1, c.boxes[i].y1, kNear);
    }
  }
}

class GraphEveryKind : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
  }

  // Runs the dialog with the script; every line must have been done, the
  // questions answered as the script says.
  void RunDialog(const std::vector<std::string>& script) {
    Answers(Lines(script));
    std::string errors;
    ASSERT_EQ(RunWithin({"quorblex", "functiongraph"}, kLimit, &errors), 0) << errors;
  }

  // The dialog lines of the log, without the message boxes.
  std::vector<std::string> DialogLines() const {
    std::vector<std::string> out;
    for (const std::string& l : Prompts())
      if (l.rfind("dialog|frmGraph|", 0) == 0) out.push_back(l.substr(16));
    return out;
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> out;
    for (const std::string& l : Prompts())
      if (l.rfind("msgbox|", 0) == 0) out.push_back(l.substr(l.find('|', 7) + 1));
    return out;
  }

  // The page's graph box, cropped with a margin, from a picture of page 1 at kDpi.
  static QImage GraphOf(const QImage& page, const qword::Shape& g) {
    const double px = kDpi / 72.0;
    auto pixels = [&](float points) { return static_cast<int>(static_cast<double>(points) * px); };
    const QRect graph(pixels(g.left), pixels(g.top), pixels(g.width), pixels(g.height));
    EXPECT_TRUE(page.rect().contains(graph));
    return page.copy(graph.adjusted(-24, -24, 24, 24));
  }

  QImage OurPage(const fs::path& docx) {
    const fs::path png = dir / "ours.png";
    EXPECT_EQ(Run({"wordhost", "render", docx.string(), "1", png.string(), "--dpi", std::to_string(kDpi)}), 0);
    return QImage(QString::fromStdString(png.string()));
  }

  // LibreOffice headless with a private profile: page 1 of the file at kDpi.
  QImage LibreOfficePage(const fs::path& docx) {
    QImage page;
    EXPECT_TRUE(lotest::LibreOfficePage(dir, docx, kDpi, &page, 300));
    return page;
  }

  static constexpr int kDpi = 192;
  static constexpr int kLimit = 120;  // seconds; a hang fails instead of blocking
};

const char* kRangeQuestion = "您所要绘制的函数图像将有部分超出当前坐标范围，您还要继续作图吗？";

TEST_F(GraphEveryKind, EveryKindBecomesItsCurvesInOneGroupAndBothRenderersDrawIt) {
  const std::vector<std::string> script = Concat({kEveryKind, {"tab SSTab1 #3", "click cmdOK", "click cmdCancel"}});
  RunDialog(script);
  std::vector<std::string> actions;
  for (const std::string& l : script)
    if (l != "OK") actions.push_back(l);
  EXPECT_EQ(DialogLines(), actions);
  // The sine's period alone leaves the view.
  EXPECT_EQ(Questions(), std::vector<std::string>{kRangeQuestion});

  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const qword::Shape& g = doc->shapes[0];
  ASSERT_EQ(g.type, qword::msoGroup);
  EXPECT_EQ(KindOf(g), "组合");
  const GraphReader graph(*doc, g);
  ASSERT_TRUE(graph.Ok());

  std::map<std::string, int> counts = graph.Counts();
  auto count = [&](const std::string& kind) { return counts.count(kind) ? counts.at(kind) : 0; };
  for (const Curve& c : kCurves) EXPECT_EQ(count(c.kind), static_cast<int>(c.boxes.size())) << c.kind;
  // The sine's marks: a dash-dot line down from each of its five key points
  // (those on the axis have no length but are drawn), and dashed lines from
  // its maximum and minimum across to the y axis.
  int down = 0, across = 0;
  for (const auto& [kind, n] : counts) {
    down += kind.rfind("竖线", 0) == 0 ? n : 0;
    across += kind.rfind("横线", 0) == 0 ? n : 0;
  }
  EXPECT_EQ(down, 5);
  EXPECT_EQ(across, 2);
  EXPECT_EQ(count("横线-2"), 1);
  const std::vector<Box> toMinimum = graph.Boxes("横线-2");
  ASSERT_EQ(toMinimum.size(), 1u);
  EXPECT_NEAR(toMinimum[0].x0, 0, kNear);
  EXPECT_NEAR(toMinimum[0].x1, 7 * kPi / 6, kNear);
  EXPECT_NEAR(toMinimum[0].y0, -2, kNear);
  // Nothing but the axes' own shapes, the curves and the sine's marks.
  for (const auto& [kind, n] : counts) {
    const bool known = kind.find("轴") != std::string::npos || kind == "原点" || kind.rfind("竖线", 0) == 0 ||
                       kind.rfind("横线", 0) == 0 ||
                       std::any_of(kCurves.begin(), kCurves.end(), [&](const Curve& c) { return kind == c.kind; });
    EXPECT_TRUE(known) << kind;
  }
  ExpectCurvesWhereTheirEquationsPutThem(graph, kCurves);

  // Our renderer draws the page exactly; LibreOffice substitutes the labels'
  // font differently from run to run, so its labels may differ by a few per
  // cent of the pixels.
  const QImage ours = OurPage(dir / "out.docx");
  ASSERT_FALSE(ours.isNull());
  EXPECT_TRUE(golden::MatchesGolden(GraphOf(ours, g), "graph_every_kind_ours", 0.01));
  if (!HaveProgram("soffice") || !HaveProgram("pdftoppm")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice page ***\n\n");
    GTEST_SKIP() << "soffice or pdftoppm not installed";
  }
  const QImage lo = LibreOfficePage(dir / "out.docx");
  ASSERT_FALSE(lo.isNull());
  EXPECT_TRUE(golden::MatchesGolden(GraphOf(lo, g), "graph_every_kind_libreoffice", 0.05));
}

// The function items of kEveryKind, in list lines 1 to 7.
const std::vector<std::string> kFunctions(kEveryKind.begin(), kEveryKind.begin() + 29);

// The groups of the saved document in the order they were inserted (each
// new group goes behind the ones before it).
std::vector<const qword::Shape*> GroupsInOrder(const qword::Document& doc) {
  std::vector<const qword::Shape*> out;
  for (const qword::Shape& s : doc.shapes) out.push_back(&s);
  std::sort(out.begin(), out.end(), [](const qword::Shape* a, const qword::Shape* b) {
    return a->children.front().id < b->children.front().id;
  });
  return out;
}

TEST_F(GraphEveryKind, FunctionItemsReopenedByADoubleClickStoreBackUnchangedAndChange) {
  // The seven function items, inserted; then each re-opened from its list
  // line in modify mode and stored again as it is, inserted; then each
  // changed through its re-opened tab, inserted.
  const std::vector<std::string> roundTrip = {
      "tab SSTab1 #3", "click cmdChange",
      "dblclick List1 #1", "click cmdOK_sin", "OK",  // still runs out of the view
      "tab SSTab1 #3", "dblclick List1 #2", "click cmdOK_ZX_0",
      "tab SSTab1 #3", "dblclick List1 #3", "click cmdOK_FBL_0",
      "tab SSTab1 #3", "dblclick List1 #4", "click cmdOK_Pwoer",
      "tab SSTab1 #3", "dblclick List1 #5", "click cmdOK_Exponent",
      "tab SSTab1 #3", "dblclick List1 #6", "click cmdOK_log",
      "tab SSTab1 #3", "dblclick List1 #7", "click cmdOK_Any",
      "tab SSTab1 #3", "click cmdChange", "click cmdOK",
  };
  const std::vector<std::string> changes = {
      "click cmdChange",
      // y = sin(x + π/3): new key points at ±1
      "dblclick List1 #1", "set txtA_sin 1", "click cmdOK_sin", "OK",
      // y = -x + 1
      "tab SSTab1 #3", "dblclick List1 #2", "set txtZX_0 -1", "click cmdOK_ZX_0",
      // y = -2/x
      "tab SSTab1 #3", "dblclick List1 #3", "set txtFBL_0 -2", "click cmdOK_FBL_0",
      // y = x²
      "tab SSTab1 #3", "dblclick List1 #4", "set txtN_Power 2", "click cmdOK_Pwoer",
      // y = 3^x
      "tab SSTab1 #3", "dblclick List1 #5", "set txtA_Exponent_0 3", "click cmdOK_Exponent",
      // y = log₂x + 1
      "tab SSTab1 #3", "dblclick List1 #6", "set txtA_log_2 1", "click cmdOK_log",
      // y = 4 - x²/4
      "tab SSTab1 #3", "dblclick List1 #7", "set txtExp 4-x^2/4", "click cmdOK_Any",
      "tab SSTab1 #3", "click cmdChange", "click cmdOK", "click cmdCancel",
  };
  ASSERT_EQ(kFunctions.back(), "click cmdOK_Any");
  RunDialog(Concat({kFunctions, {"tab SSTab1 #3", "click cmdOK"}, roundTrip, changes}));
  // Only the sine leaves the view, each time it is stored.
  EXPECT_EQ(Questions(), std::vector<std::string>(3, kRangeQuestion));

  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 3u);
  const std::vector<const qword::Shape*> groups = GroupsInOrder(*doc);
  const GraphReader first(*doc, *groups[0]), again(*doc, *groups[1]), changed(*doc, *groups[2]);
  ASSERT_TRUE(first.Ok() && again.Ok() && changed.Ok());

  // Stored back unchanged: the same shapes in the same places.
  ASSERT_EQ(groups[1]->children.size(), groups[0]->children.size());
  for (size_t i = 0; i < groups[0]->children.size(); ++i) {
    const qword::Shape& a = groups[0]->children[i];
    const qword::Shape& b = groups[1]->children[i];
    SCOPED_TRACE(KindOf(a));
    ASSERT_EQ(KindOf(b), KindOf(a));
    const Box ba = first.BoxOf(a), bb = again.BoxOf(b);
    EXPECT_NEAR(bb.x0, ba.x0, 1e-3);
    EXPECT_NEAR(bb.x1, ba.x1, 1e-3);
    EXPECT_NEAR(bb.y0, ba.y0, 1e-3);
    EXPECT_NEAR(bb.y1, ba.y1, 1e-3);
  }
  ExpectCurvesWhereTheirEquationsPutThem(
      first, std::vector<Curve>(kCurves.begin(), kCurves.begin() + 7));

  // Changed: each item in place of the old one, none added.
  const std::vector<Curve> after = {
      {"正弦函数", {{-kPi / 3, 5 * kPi / 3, -1, 1}}},
      // Typing the slope proposes the visible range again: (-4, 5) to (5, -4).
      {"直线", {{-4, 5, -4, 5}}},
      {"反比例函数", {{-5, -0.4, 0.4, 5}, {0.4, 5, -5, -0.4}}},
      // x² proposes -2.2..2.2 (4.84 ≤ 5); its 88 samples fill up at 2.15.
      {"幂函数", {{-2.2, 2.15, 0, 2.2 * 2.2}}},
      // 3^x proposes -2..1.4 (3^-2 = 0.111, 3^1.4 = 4.66); the array fills at 1.3.
      {"指数函数", {{-2, 1.3, 1.0 / 9, std::pow(3, 1.3)}}},
      // log₂x + 1 keeps 0.1..5 and is drawn to 4.9 as before, one higher.
      {"对数函数", {{0.1, 4.9, std::log2(0.1) + 1, std::log2(4.9) + 1}}},
      {"任意函数", {{-5, 4.9, -2.25, 4}}},
  };
  ExpectCurvesWhereTheirEquationsPutThem(changed, after);
  std::map<std::string, int> counts = changed.Counts();
  EXPECT_EQ(counts["横线-1"], 1) << "the minimum's mark follows the new amplitude";
  EXPECT_EQ(counts.count("横线-2"), 0u);
  const std::vector<Box> toMinimum = changed.Boxes("横线-1");
  ASSERT_EQ(toMinimum.size(), 1u);
  EXPECT_NEAR(toMinimum[0].x1, 7 * kPi / 6, kNear);
  EXPECT_NEAR(toMinimum[0].y0, -1, kNear);
}

}  // namespace
