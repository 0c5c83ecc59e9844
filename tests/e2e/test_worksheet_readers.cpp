// A worksheet as a teacher makes it through the dialogs, saved for other
// readers: LibreOffice shows each formula on its line's baseline and each π
// label as the formula alone, we read our own file back as it was, and both
// pages are kept as golden pictures. With MathType's TeX path on, `gs` makes
// Office Math equations that we draw, LibreOffice shows and python-docx finds.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/mathlayout/box.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/package.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;
using lotest::HaveProgram;
using lotest::Slurp;

constexpr int kLimit = 120;  // seconds for one dialog run
constexpr int kDpi = 144;    // two pixels a point

void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "e2e";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the application fonts must outlive every static that uses them.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

struct WordBox {
  double x0, y0, x1, y1;  // points from the page's top left
};

// The words of page 1 of a PDF with their boxes, as pdftotext sees them.
std::multimap<std::string, WordBox> WordsOf(const fs::path& pdf) {
  const fs::path out = pdf.parent_path() / (pdf.stem().string() + "-words.html");
  EXPECT_EQ(std::system(("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' '" + out.string() + "'").c_str()), 0);
  const std::string html = Slurp(out);
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::multimap<std::string, WordBox> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    words.emplace(m[5].str(), WordBox{std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                                      std::stod(m[4].str())});
  }
  return words;
}

// The rows (points) of the ink between x0 and x1 that belongs to the line
// whose text takes the rows [top, bottom): the ink in those rows, and ink
// above and below it with no gap of 3 points or more (a fraction's bar is
// nearer its parts than that, a line above or below is farther).
std::pair<double, double> InkRows(const QImage& page, double x0, double x1, double top, double bottom) {
  const double k = kDpi / 72.0;
  auto inked = [&](int y) {
    if (y < 0 || y >= page.height()) return false;
    for (int x = std::max(0, static_cast<int>(x0 * k)); x < std::min(page.width(), static_cast<int>(x1 * k)); ++x)
      if (qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  int first = -1, last = -1;
  for (int y = static_cast<int>(top * k); y < static_cast<int>(bottom * k); ++y)
    if (inked(y)) {
      if (first < 0) first = y;
      last = y;
    }
  if (first < 0) return {0, 0};
  const int gap = static_cast<int>(3 * k);
  for (int y = first - 1; y >= first - gap && y >= 0; --y)
    if (inked(y)) first = y;
  for (int y = last + 1; y <= last + gap && y < page.height(); ++y)
    if (inked(y)) last = y;
  return {first / k, (last + 1) / k};
}

std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

class WorksheetReaders : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
  }
  void Step(const std::vector<std::string>& argv) {
    std::string errors;
    ASSERT_EQ(RunWithin(argv, kLimit, &errors), 0) << argv[0] << " " << argv[1] << ": " << errors;
  }
  void Type(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "end"}));
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "type", text}));
  }
  // A formula typed into the quick-entry dialog at the end of the text.
  void Formula(const std::string& quickEntry) {
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "end"}));
    Answers("set txtGS " + quickEntry + "\nclick cmdOK\n");
    ASSERT_NO_FATAL_FAILURE(Step({"quorblex", "gs"}));
  }
  // A graph drawn through the function-graph dialog at the end of the text.
  void Graph(const std::vector<std::string>& script) {
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "end"}));
    std::string lines;
    for (const std::string& l : script) lines += l + "\n";
    Answers(lines + "tab SSTab1 #3\nclick cmdOK\nclick cmdCancel\n");
    ASSERT_NO_FATAL_FAILURE(Step({"quorblex", "functiongraph"}));
  }
  fs::path Render(const fs::path& docx, const std::string& name) {
    const fs::path png = dir / name;
    EXPECT_EQ(Run({"wordhost", "render", docx.string(), "1", png.string(), "--dpi", std::to_string(kDpi)}), 0);
    return png;
  }
};

// The tick labels of the graphs that hold a formula, by shape name.
std::vector<const qword::Shape*> FormulaLabels(const qword::Document& doc) {
  std::vector<const qword::Shape*> out;
  for (const qword::Shape& g : doc.shapes)
    for (const qword::Shape& c : g.children)
      if (c.name.find("刻度标注") != std::string::npos && c.textFrame.story.text.find(qword::kFieldBegin) != std::u32string::npos)
        out.push_back(&c);
  return out;
}

TEST_F(WorksheetReaders, OtherReadersShowEachFormulaOnItsLineAndEachLabelAlone) {
  // Chinese text; each formula between two marker words, so that its line
  // can be found in LibreOffice's page, and a blank line between questions,
  // so that no other line's ink comes into its rows.
  ASSERT_NO_FATAL_FAILURE(Type("一、计算下列各题\\n\\n1．分数 QA1 "));
  ASSERT_NO_FATAL_FAILURE(Formula("1/2"));
  ASSERT_NO_FATAL_FAILURE(Type(" QZ1 的值\\n\\n2．根式 QA2 "));
  ASSERT_NO_FATAL_FAILURE(Formula("sqr(2)"));
  ASSERT_NO_FATAL_FAILURE(Type(" QZ2 化简\\n\\n3．下标 QA3 "));
  ASSERT_NO_FATAL_FAILURE(Formula("a_1+a_2"));
  ASSERT_NO_FATAL_FAILURE(Type(" QZ3 求和\\n\\n4．循环小数 QA4 0.1/36 QZ4 化为分数\\n\\n5．方程组 QA5 "));
  ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "text", "0.1/36"}));
  ASSERT_NO_FATAL_FAILURE(Step({"quorblex", "recurringdecimal"}));
  ASSERT_NO_FATAL_FAILURE(Formula("fcz(x+y=1,x-y=3)"));
  ASSERT_NO_FATAL_FAILURE(Type(" QZ5 的解\\n\\n6．画出正弦型函数的图象\\n"));
  // y = 2sin(x + π/3) by its five points: π labels on the x-axis.
  ASSERT_NO_FATAL_FAILURE(Graph({"tab SSTab1 #0", "set txtA_sin 2", "set txtF_sin pi/3", "click cmdOK_sin", "OK"}));
  ASSERT_NO_FATAL_FAILURE(Type("\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n7．画出椭圆并标出焦点\\n"));
  // x²/9 + y²/4 = 1 with its foci marked.
  ASSERT_NO_FATAL_FAILURE(
      Graph({"tab SSTab1 #9", "set txtA2_TY 9", "set txtB2_TY 4", "tick chkFocus_TY", "click cmdOK_TY"}));
  ASSERT_NO_FATAL_FAILURE(Type("\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n"));

  // Saved for other readers and read back by us: the story as the host
  // holds it, the labels' stories too, formulas without their pictures.
  const qword::Document held = qword::Session::Attach().Snapshot().Active();
  std::unique_ptr<qword::Document> doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(qword::ToUtf8(doc->main.text), qword::ToUtf8(held.main.text));
  ASSERT_EQ(doc->shapes.size(), 2u);
  const std::vector<const qword::Shape*> labels = FormulaLabels(*doc), heldLabels = FormulaLabels(held);
  ASSERT_EQ(labels.size(), heldLabels.size());
  ASSERT_GE(labels.size(), 3u);  // -π/3, π/6, 2π/3 ...
  for (size_t k = 0; k < labels.size(); ++k) {
    SCOPED_TRACE(labels[k]->name);
    EXPECT_EQ(qword::ToUtf8(labels[k]->textFrame.story.text), qword::ToUtf8(heldLabels[k]->textFrame.story.text));
    // Its π is the nested symbol field the tools write.
    EXPECT_NE(labels[k]->textFrame.story.text.find(U"SYMBOL 112"), std::u32string::npos);
  }
  EXPECT_TRUE(doc->main.inlines.empty());  // no formula picture came back as a picture
  const fs::path sheet = dir / "out.docx";

  // No two label boxes of one graph overlap: the tick labels', the axes'
  // letters' and the points' letters', each as large as the file makes it.
  for (const qword::Shape& graph : doc->shapes) {
    SCOPED_TRACE(graph.name);
    std::vector<const qword::Shape*> boxes;
    for (const qword::Shape& c : graph.children)
      if (c.hasTextFrame) boxes.push_back(&c);
    EXPECT_GE(boxes.size(), 3u);  // x, y and O at least
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const qword::Shape &a = *boxes[i], &b = *boxes[j];
        // Edges that meet are apart; a hundredth of a point is the file's rounding.
        const double across = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
        const double down = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
        EXPECT_FALSE(across > 0.01 && down > 0.01)
            << a.name << " (" << a.left << ", " << a.top << ", " << a.width << " x " << a.height << ") overlaps "
            << b.name << " (" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
      }
  }
  EXPECT_GE(labels.size(), 5u);  // the sine's five π labels, all kept

  // In the file, each label's formula holds its π as a symbol character, not
  // as a field other readers would execute, and its picture fits the width
  // of its box, so that no reader wraps it.
  {
    pugi::xml_document x;
    const std::string xml = qword::Package::Open(sheet.string()).Part("word/document.xml");
    ASSERT_TRUE(x.load_buffer(xml.data(), xml.size()));
    size_t boxes = 0, measured = 0;
    for (pugi::xpath_node n : x.select_nodes("//w:txbxContent[.//w:instrText]")) {
      ++boxes;
      pugi::xml_node content = n.node();
      EXPECT_EQ(content.select_nodes(".//w:fldChar[@w:fldCharType='begin']").size(), 1u);
      EXPECT_EQ(content.select_nodes(".//w:sym[@w:char='F070']").size(), 1u);
      pugi::xml_node shape = content.select_node(".//v:rect[starts-with(@id,'QuorblexEQ')]").node();
      ASSERT_TRUE(shape);
      const std::string style = shape.attribute("style").as_string();
      const double width = std::stod(style.substr(style.find("width:") + 6));
      pugi::xml_node box = content.parent().parent();  // w:txbxContent in wps:txbx in wps:wsp
      if (std::string(box.name()) == "wps:wsp") {
        const double boxWidth = box.select_node(".//a:ext").node().attribute("cx").as_double() / 12700;
        EXPECT_LE(width, boxWidth) << style;
        ++measured;
      }
    }
    EXPECT_EQ(measured, labels.size());  // every label's drawing, beside its fallback
    EXPECT_EQ(boxes, 2 * labels.size());  // each in the drawing and in its fallback
  }

  // Our renderer's page.
  EnsureGuiApp();
  const QImage ours(QString::fromStdString(Render(sheet, "ours.png").string()));
  ASSERT_FALSE(ours.isNull());
  EXPECT_TRUE(golden::MatchesGolden(ours, "formula/e2e_worksheet_readers"));

  if (!HaveProgram("soffice") || !HaveProgram("pdftoppm") || !HaveProgram("pdftotext")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or poppler is missing: SKIPPING LibreOffice's page ***\n\n");
    GTEST_SKIP() << "soffice, pdftoppm or pdftotext not installed";
  }
  QImage lo;
  ASSERT_TRUE(lotest::LibreOfficePage(dir, sheet, kDpi, &lo, 300));
  const fs::path pdf = dir / "out.pdf";
  const std::multimap<std::string, WordBox> words = WordsOf(pdf);
  // No label shows a stray π (the Symbol font's "p") beside its formula:
  // the page's only text is the worksheet's and the axes' letters.
  for (const auto& [word, box] : words) {
    EXPECT_EQ(word.find('p'), std::string::npos) << word;
    EXPECT_EQ(word.find("π"), std::string::npos) << word;
  }
  // Each formula stands on its line: the middle of its ink lies where it
  // lies on our page, measured from the middle of the marker word's ink
  // before it, within 2 pt; and within 2 pt of that middle itself, but for
  // the recurring decimal, whose dots stand above its digits, and the
  // root, whose bar does (within 2.5 pt).
  const std::shared_ptr<const qword::StoryLayout> layout = qword::SharedLayout(*doc);
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("formula " + std::to_string(k));
    const std::string qa = "QA" + std::to_string(k), qz = "QZ" + std::to_string(k);
    const auto a = words.find(qa), z = words.find(qz);
    ASSERT_TRUE(a != words.end() && z != words.end());
    EXPECT_NEAR(a->second.y1, z->second.y1, 0.5);  // one line
    const auto [markTop, markBottom] = InkRows(lo, a->second.x0, a->second.x1, a->second.y0, a->second.y1);
    const auto [top, bottom] = InkRows(lo, a->second.x1 + 1, z->second.x0 - 1, a->second.y0, a->second.y1);
    ASSERT_GT(bottom, top);
    const double theirs = (top + bottom) / 2 - (markTop + markBottom) / 2;
    // The same on our page, from our layout.
    const int at = static_cast<int>(doc->main.text.find(qword::FromUtf8(qa)));
    const int to = static_cast<int>(doc->main.text.find(qword::FromUtf8(qz)));
    const qword::LayoutLine* line = qword::LineAt(*layout, at);
    ASSERT_TRUE(line);
    const double lineTop = line->top, lineBottom = line->top + line->height;
    const auto [ourMarkTop, ourMarkBottom] =
        InkRows(ours, qword::PositionOf(*layout, at).x, qword::PositionOf(*layout, at + 3).x, lineTop, lineBottom);
    const auto [ourTop, ourBottom] = InkRows(ours, qword::PositionOf(*layout, at + 4).x,
                                             qword::PositionOf(*layout, to - 1).x, lineTop, lineBottom);
    const double mine = (ourTop + ourBottom) / 2 - (ourMarkTop + ourMarkBottom) / 2;
    EXPECT_NEAR(theirs, mine, 2.0) << "LibreOffice's ink " << top << ".." << bottom << ", marker " << markTop << ".."
                                   << markBottom;
    if (k != 4) EXPECT_NEAR(theirs, 0, k == 2 ? 2.5 : 2.0);
  }
  EXPECT_TRUE(golden::MatchesGolden(lo, "formula/e2e_worksheet_readers_libreoffice"));
}

// The quick-entry cases of MathType's TeX path: `gs` types the LaTeX between
// "$" signs, and the host's TeX toggle makes each an Office Math equation.
TEST_F(WorksheetReaders, MathTypePathMakesEquationsEveryReaderShows) {
  {
    qdb::Connection db;
    db.Open((dir / "data" / "config.mdb").string());
    ASSERT_EQ(db.Execute("update config set blvalue=? where cName=?", {qdb::Variant(true), qdb::Variant(std::string("blMathType"))}), 1);
  }
  const std::vector<std::string> cases = {"1/2+sqr(3)", "x^2+a_1", "@a+@b=@p", "g(x+1)/(x-1)",
                                          "fcz(x+y=1,x-y=3)"};
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k]);
    const std::string n = std::to_string(k + 1);
    ASSERT_NO_FATAL_FAILURE(Type(n + "． QA" + n + " " + cases[k]));
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "text", cases[k]}));
    ASSERT_NO_FATAL_FAILURE(Step({"quorblex", "gs"}));
    ASSERT_NO_FATAL_FAILURE(Type(" QZ" + n + "\\n\\n"));
  }
  std::unique_ptr<qword::Document> doc = Saved();
  ASSERT_TRUE(doc);
  const fs::path file = dir / "out.docx";
  // One equation each, no "$" left.
  ASSERT_EQ(doc->main.inlines.size(), cases.size());
  EXPECT_EQ(qword::ToUtf8(doc->main.text).find('$'), std::string::npos) << qword::ToUtf8(doc->main.text);
  const std::vector<std::string> parts = {"<m:f>", "<m:rad>", "<m:sSup>", "<m:sSub>", "α", "<m:eqArr>"};
  std::string all;
  for (const qword::InlineObject& o : doc->main.inlines) all += o.raw;
  for (const std::string& p : parts) EXPECT_NE(all.find(p), std::string::npos) << p;

  // python-docx finds them as Office Math in the paragraphs.
  const std::string script = "import docx,sys\n"
                             "d=docx.Document(sys.argv[1])\n"
                             "m='{http://schemas.openxmlformats.org/officeDocument/2006/math}oMath'\n"
                             "print(sum(len(list(p._p.iter(m))) for p in d.paragraphs))\n";
  std::ofstream(dir / "count.py") << script;
  const std::string count = (dir / "count.txt").string();
  ASSERT_EQ(std::system((Python() + " '" + (dir / "count.py").string() + "' '" + file.string() + "' >'" + count + "'").c_str()), 0);
  EXPECT_EQ(std::stoi(Slurp(count)), static_cast<int>(cases.size()));

  // Our renderer draws each between its marker words with the room the
  // layout gives it.
  const std::shared_ptr<const qword::StoryLayout> layout = qword::SharedLayout(*doc);
  EXPECT_EQ(layout->formulas.size(), cases.size());
  EnsureGuiApp();
  const QImage ours(QString::fromStdString(Render(file, "ours.png").string()));
  ASSERT_FALSE(ours.isNull());
  for (const qword::FormulaSpan& f : layout->formulas) {
    const qword::PointF at = qword::PositionOf(*layout, f.begin);
    const qword::LayoutLine* line = qword::LineAt(*layout, f.begin);
    ASSERT_TRUE(line);
    const auto [top, bottom] = InkRows(ours, at.x, at.x + f.box->width, line->top, line->top + line->height);
    EXPECT_GT(bottom - top, 5) << f.begin;
  }
  EXPECT_TRUE(golden::MatchesGolden(ours, "formula/e2e_mathtype_equations"));

  if (!HaveProgram("soffice") || !HaveProgram("pdftoppm") || !HaveProgram("pdftotext")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or poppler is missing: SKIPPING LibreOffice's page ***\n\n");
    GTEST_SKIP() << "soffice, pdftoppm or pdftotext not installed";
  }
  // LibreOffice opens them as formulas: its page has ink between the
  // markers, and the Greek letters are its text.
  QImage lo;
  ASSERT_TRUE(lotest::LibreOfficePage(dir, file, kDpi, &lo, 300));
  const std::multimap<std::string, WordBox> words = WordsOf(dir / "out.pdf");
  for (size_t k = 1; k <= cases.size(); ++k) {
    SCOPED_TRACE(cases[k - 1]);
    const auto a = words.find("QA" + std::to_string(k)), z = words.find("QZ" + std::to_string(k));
    ASSERT_TRUE(a != words.end() && z != words.end());
    EXPECT_GT(z->second.x0 - a->second.x1, 10);
    const auto [top, bottom] = InkRows(lo, a->second.x1 + 1, z->second.x0 - 1, a->second.y0, a->second.y1);
    EXPECT_GT(bottom - top, 5);
  }
  std::string text;
  for (const auto& [word, box] : words) text += word;
  for (const char* greek : {"α", "β", "π"}) EXPECT_NE(text.find(greek), std::string::npos) << greek;
  EXPECT_TRUE(golden::MatchesGolden(lo, "formula/e2e_mathtype_equations_libreoffice"));
}

}  // namespace
