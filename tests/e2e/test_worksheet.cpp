// A worksheet made as a teacher makes it: text typed in the host, ten
// formulas made by the formula command words, mark boxes put after formulas;
// its page drawn by `wordhost render` (and by LibreOffice when installed)
// against golden pictures, and the mark boxes checked against the drawn text.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/render.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 144;  // two pixels a point

void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "e2e";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the application fonts must outlive every static that uses them.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

using lotest::HaveProgram;
using lotest::Slurp;

bool InkAt(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 160; }

// The first row (in points) in [top, bottom) that holds ink; bottom when none does.
double InkTop(const QImage& img, double top, double bottom) {
  const double k = kDpi / 72;
  for (int y = static_cast<int>(top * k); y < std::min(img.height(), static_cast<int>(bottom * k)); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (InkAt(img, x, y)) return y / k;
  return bottom;
}

// The right edge (points) of the ink in the rows [top, bottom) left of `before`.
double InkRight(const QImage& img, double top, double bottom, double before) {
  const double k = kDpi / 72;
  int right = -1;
  for (int y = static_cast<int>(top * k); y < std::min(img.height(), static_cast<int>(bottom * k)); ++y)
    for (int x = 0; x < std::min(img.width(), static_cast<int>(before * k)); ++x)
      if (InkAt(img, x, y)) right = std::max(right, x);
  return (right + 1) / k;
}

// A shape's box on a page drawn at `dpi`, a pixel of antialiasing around it.
QRectF Pixels(const qword::Shape& s, double dpi) {
  const double k = dpi / 72;
  return QRectF(static_cast<double>(s.left) * k - 2, static_cast<double>(s.top) * k - 2,
                static_cast<double>(s.width) * k + 4, static_cast<double>(s.height) * k + 4);
}

class Worksheet : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
  }
  void Step(const std::vector<std::string>& argv) {
    ASSERT_EQ(Run(argv), 0) << argv[0] << " " << argv[1] << (argv.size() > 2 ? " " + argv[2] : "");
  }
  // Finds `text` from the start of the document and runs a command word on it.
  void Convert(const std::string& text, const std::string& word) {
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "range", "0", "0"}));
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "text", text}));
    ASSERT_NO_FATAL_FAILURE(Step({"quorblex", word}));
  }
  fs::path Render(const fs::path& docx, const std::string& name) {
    const fs::path png = dir / name;
    EXPECT_EQ(Run({"wordhost", "render", docx.string(), "1", png.string(), "--dpi", "144"}), 0);
    return png;
  }
};

TEST_F(Worksheet, MarkBoxesStandRightAfterTheirFormulasOnThePageAsDrawn) {
  ASSERT_NO_FATAL_FAILURE(Step(
      {"wordhost", "type",
       "一、判断题（对的打Y，错的打N）\n"
       "1．sqr(a^2)=a\n"
       "2．1/2+1/3=2/5\n"
       "3．x^2+2x+1=(x+1)^2\n"
       "4．0.1/36 是一个循环小数\n"
       "5．弧 AB 与向量 CD 的写法\n"
       "二、计算题\n"
       "6．解方程组 x+y=1，x-y=3\n"
       "7．计算 A(5,3) 的值，并说明排列数与组合数的区别，写出它们之间的关系式，再举一个生活中的例子加以说明。\n"
       "8．化简 1/2+x^2"}));
  // Ten formulas through the command words; each source is unique in the
  // text left unconverted when it is looked for.
  const std::pair<const char*, const char*> formulas[] = {
      {"sqr(a^2)=a", "gs"},  {"1/2+1/3=2/5", "gs"},  {"x^2+2x+1=(x+1)^2", "gs"}, {"0.1/36", "recurringdecimal"},
      {"AB", "hu"},          {"CD", "xl"},           {"x+y=1，x-y=3", "fcz"},    {"A(5,3)", "a_c"},
      {"1/2", "fraction"},   {"x^2", "gs"},
  };
  for (const auto& [text, word] : formulas) {
    SCOPED_TRACE(text);
    ASSERT_NO_FATAL_FAILURE(Convert(text, word));
  }
  std::unique_ptr<qword::Document> doc = Saved();
  ASSERT_TRUE(doc);
  std::vector<qword::FieldSpan> fields;
  for (const qword::FieldSpan& f : qword::FindFields(doc->main))
    if (fields.empty() || f.begin > fields.back().end) fields.push_back(f);  // outermost only
  ASSERT_EQ(fields.size(), 10u);

  // Mark boxes after the formulas that end their paragraphs: "√a²=a", the
  // fractions, the power, the system, and the power after a fraction.
  const std::u32string& text = doc->main.text;
  std::vector<int> after;
  for (const qword::FieldSpan& f : fields)
    if (text[static_cast<size_t>(f.end) + 1] == qword::kParagraphMark) after.push_back(f.end + 1);
  ASSERT_EQ(after.size(), 5u);
  const char* words[] = {"wbk_y", "wbk_n", "wbk_y", "wbk_b", "wbk_n"};
  for (size_t k = 0; k < after.size(); ++k) {
    const std::string at = std::to_string(after[k]);
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "range", at, at}));
    ASSERT_NO_FATAL_FAILURE(Step({"quorblex", words[k]}));
  }
  doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 5u);
  EXPECT_TRUE(Prompts().empty());

  const fs::path sheet = dir / "out.docx";
  const fs::path page = Render(sheet, "page.png");
  EnsureGuiApp();
  const QImage drawn(QString::fromStdString(page.string()));
  ASSERT_FALSE(drawn.isNull());
  EXPECT_TRUE(golden::MatchesGolden(drawn, "formula/e2e_worksheet"));

  // The text alone (the same document without its boxes), to find where each
  // line's ink ends.
  qword::Document bare = *doc;
  bare.shapes.clear();
  const fs::path bareFile = dir / "bare.docx";
  qword::WriteDocx(bare, bareFile.string());
  const QImage text_only(QString::fromStdString(Render(bareFile, "bare.png").string()));
  ASSERT_FALSE(text_only.isNull());
  // Information(5/6) in the quorblex process and the layout here agree.
  const std::shared_ptr<const qword::StoryLayout> layout = qword::SharedLayout(*doc);
  for (size_t k = 0; k < after.size(); ++k) {
    const qword::Shape& box = doc->shapes[k];
    SCOPED_TRACE(box.name);
    const qword::LayoutLine* line = qword::LineAt(*layout, after[k]);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(box.top, line->top, 0.01);
    EXPECT_NEAR(box.left, qword::PositionOf(*layout, after[k]).x, 0.01);
    // The line has ink near its top (the box stands on it, not above it).
    const double top = line->top, bottom = line->top + line->height;
    EXPECT_LE(InkTop(text_only, top, bottom), top + 8);
    // The box starts right after the formula's ink: nothing of the line lies
    // beyond it, and no gap opens between them.
    const double right = InkRight(text_only, top, bottom, 1e6);
    EXPECT_GE(box.left, right - 0.5);
    EXPECT_LE(box.left, right + 3);
  }

  // LibreOffice's picture of the same file. Formulas show there only when
  // the file carries their pictures; each state has its golden.
  if (!HaveProgram("soffice") || !HaveProgram("pdftoppm")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice picture ***\n\n");
    GTEST_SKIP() << "soffice or pdftoppm not installed";
  }
  QImage theirs;
  ASSERT_TRUE(lotest::LibreOfficePage(dir, sheet, 96, &theirs));
  const bool pictures = Slurp(sheet).find("word/media/") != std::string::npos;
  const std::string name = pictures ? "formula/e2e_worksheet_libreoffice_formulas" : "formula/e2e_worksheet_libreoffice";
  if (pictures && !fs::exists(golden::GoldenPath(name).toStdString()) && !std::getenv("QUORBLEX_UPDATE_GOLDEN"))
    GTEST_SKIP() << "the file now carries formula pictures: look at LibreOffice's page and keep it as " << name;
  EXPECT_TRUE(golden::MatchesGolden(theirs, name));
}

// A worksheet over several pages as a teacher writes it: questions typed,
// each figure inserted under its question, then a question with its graph
// put into page 1 after the later pages exist. Every figure stays anchored
// to the line under its question and is drawn on that line's page (its
// place on the page is the page's, as the insertion point gave it); saved,
// reopened, one more command and saved again, the pages are the same.
TEST_F(Worksheet, FiguresStayWithTheirQuestionsOverSeveralPagesAndThroughAReopen) {
  const std::string blank = [] {
    std::string b;
    for (int i = 0; i < 18; ++i) b += "\n";
    return b;
  }();
  ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "type", "期中练习\n1．计算 1/2+1/3 的值。\n"}));
  ASSERT_NO_FATAL_FAILURE(Convert("1/2+1/3", "gs"));
  auto names = [] {
    std::set<std::string> out;
    qword::HostData host = qword::Session::Attach().Snapshot();
    for (const qword::Shape& s : host.Active().shapes) out.insert(s.name);
    return out;
  };
  // Runs a drawing word by its script at the insertion point; the name of the
  // one top-level shape it added.
  auto insert = [&](const std::string& word, const std::string& script, std::string* name) {
    const std::set<std::string> before = names();
    Answers(script);
    std::string errors;
    ASSERT_EQ(RunWithin({"quorblex", word}, 120, &errors), 0) << word << ": " << errors;
    std::vector<std::string> added;
    for (const std::string& n : names())
      if (!before.count(n)) added.push_back(n);
    ASSERT_EQ(added.size(), 1u) << word;
    *name = added[0];
  };
  struct Figure {
    std::string question, word, script, name;
  };
  std::vector<Figure> figures = {
      {"2．画出 y=x^2/4-4 的图像。", "functiongraph",
       "tab SSTab1 #7\nset txtExp x^2/4-4\nclick cmdOK_Any\nclick cmdOK\nclick cmdCancel\n", ""},
      {"3．下面的扇形统计图表示什么？", "sxt", "untick chkColor\nclick cmdOK_0\nclick cmdOK_1\n", ""},
      {"4．在数轴上表示解集。", "interval",
       "set txtLengthOfAxis 8\ntick chkKD\ntick optNLTaLTb\ntick optColor_1\nset txtA -3\nset txtB 1/2\nclick cmdOK\nclick cmdCancel\n", ""},
      {"5．画出 x^2+y^2=4 的图像。", "functiongraph", "tab SSTab1 #8\nset txtR2 4\nclick cmdOK_Y\nclick cmdOK\nclick cmdCancel\n", ""},
      {"6．在方格纸上画一个三角形。", "fangge", "tick Option1_2\nclick Command1\nclick Command2\n", ""},
      {"7．读下面的程序框图。", "kt", "click cmdKT_0\nclick cmdKT_2\nclick cmdKT_0\nclick cmdInser2Word\nclose frmKT\n", ""},
  };
  for (Figure& f : figures) {
    SCOPED_TRACE(f.question);
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "end"}));
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "type", f.question + "\n"}));
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "end"}));
    ASSERT_NO_FATAL_FAILURE(insert(f.word, f.script, &f.name));
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "type", blank}));
  }
  // Page 1 gets a question and its graph before question 2, its figure
  // inserted on the first blank line under it.
  {
    const std::u32string text = qword::Session::Attach().Snapshot().Active().main.text;
    const size_t two = text.find(U"2．");
    ASSERT_NE(two, std::u32string::npos);
    const std::string at = std::to_string(two);
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "range", at, at}));
    Figure middle{"1′．画出 y=2x+1 的图像。", "functiongraph",
                  "tab SSTab1 #1\nset txtZX_0 2\nset txtZX_1 1\nclick cmdOK_ZX_0\nclick cmdOK\nclick cmdCancel\n", ""};
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "type", middle.question + "\n" + blank}));
    const std::string under = std::to_string(two + qword::FromUtf8(middle.question).size() + 1);
    ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "range", under, under}));
    ASSERT_NO_FATAL_FAILURE(insert(middle.word, middle.script, &middle.name));
    figures.push_back(middle);
  }

  const std::unique_ptr<qword::Document> doc = Saved();
  ASSERT_TRUE(doc);
  const std::shared_ptr<const qword::StoryLayout> layout = qword::SharedLayout(*doc);
  ASSERT_GE(layout->pages, 3) << "the worksheet runs over several pages";
  const qword::PageSetup& ps = doc->pageSetup;
  std::map<std::string, int> pageOf;
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.question);
    const auto s = std::find_if(doc->shapes.begin(), doc->shapes.end(),
                                [&](const qword::Shape& x) { return x.name == f.name; });
    ASSERT_NE(s, doc->shapes.end());
    // Anchored on the line right under its question.
    const size_t q = doc->main.text.find(qword::FromUtf8(f.question));
    ASSERT_NE(q, std::u32string::npos);
    EXPECT_EQ(s->anchor, static_cast<int>(q + qword::FromUtf8(f.question).size() + 1));
    const qword::LayoutLine* line = qword::LineAt(*layout, s->anchor);
    ASSERT_NE(line, nullptr);
    pageOf[f.name] = line->page;
    // Whole on the printable part of its page.
    EXPECT_GE(s->top, ps.topMargin - 0.01f);
    EXPECT_LE(s->top + s->height, ps.pageHeight - ps.bottomMargin + 0.01f);
    EXPECT_LE(s->left + s->width, ps.pageWidth - ps.rightMargin + 0.01f);
  }
  std::set<int> pages;
  for (const auto& [name, page] : pageOf) pages.insert(page);
  EXPECT_GE(pages.size(), 3u) << "figures on three pages at least";

  // Each page as drawn differs from the same page without figures exactly
  // where the figures anchored on it stand.
  EnsureGuiApp();
  qword::Document bare = *doc;
  bare.shapes.clear();
  constexpr double dpi = 36;  // half a pixel a point
  for (int page = 1; page <= layout->pages; ++page) {
    SCOPED_TRACE(page);
    const QImage with = qword::RenderPage(*doc, page, dpi), without = qword::RenderPage(bare, page, dpi);
    ASSERT_FALSE(with.isNull());
    ASSERT_EQ(with.size(), without.size());
    std::vector<QRectF> boxes;
    for (const qword::Shape& s : doc->shapes) {
      if (pageOf[s.name] != page) continue;
      const QRectF box = Pixels(s, dpi);
      boxes.push_back(box);
      int inside = 0;
      for (int y = std::max(0, static_cast<int>(box.top())); y < std::min(with.height(), static_cast<int>(box.bottom())); ++y)
        for (int x = std::max(0, static_cast<int>(box.left())); x < std::min(with.width(), static_cast<int>(box.right())); ++x)
          inside += with.pixel(x, y) != without.pixel(x, y);
      EXPECT_GT(inside, 0) << s.name << " is not drawn on the page of its question";
    }
    int outside = 0;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x)
        if (with.pixel(x, y) != without.pixel(x, y) &&
            std::none_of(boxes.begin(), boxes.end(), [&](const QRectF& b) { return b.contains(x + 0.5, y + 0.5); }))
          ++outside;
    EXPECT_EQ(outside, 0) << "a figure of another page is drawn here";
  }

  // Reopened, a mark box put after question 1, saved again: every page is
  // drawn as before but where the box stands.
  const fs::path first = dir / "first.docx";
  fs::copy_file(dir / "out.docx", first, fs::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "open", first.string()}));
  const size_t one = doc->main.text.find(U"的值。");
  ASSERT_NE(one, std::u32string::npos);
  const std::string after = std::to_string(one + 3);
  ASSERT_NO_FATAL_FAILURE(Step({"wordhost", "select", "range", after, after}));
  Answers("");
  ASSERT_NO_FATAL_FAILURE(Step({"quorblex", "wbk_y"}));
  // The first document is still open on out.docx, which the host keeps for
  // it: the reopened copy is saved under a name of its own.
  const fs::path second = dir / "again.docx";
  ASSERT_EQ(Run({"wordhost", "save", second.string()}), 0);
  const std::unique_ptr<qword::Document> again = qword::ReadDocx(second.string());
  ASSERT_TRUE(again);
  ASSERT_EQ(again->shapes.size(), doc->shapes.size() + 1);
  EXPECT_EQ(again->main.text, doc->main.text);
  const std::shared_ptr<const qword::StoryLayout> relaid = qword::SharedLayout(*again);
  ASSERT_EQ(relaid->pages, layout->pages);
  const auto mark = std::find_if(again->shapes.begin(), again->shapes.end(),
                                 [&](const qword::Shape& s) { return !pageOf.count(s.name); });
  ASSERT_NE(mark, again->shapes.end());
  const qword::LayoutLine* markLine = qword::LineAt(*relaid, mark->anchor);
  ASSERT_NE(markLine, nullptr);
  const int markPage = markLine->page;
  const QRectF markBox = Pixels(*mark, dpi);
  for (int page = 1; page <= layout->pages; ++page) {
    SCOPED_TRACE(page);
    const QImage before = qword::RenderPage(*doc, page, dpi), now = qword::RenderPage(*again, page, dpi);
    ASSERT_EQ(before.size(), now.size());
    int changed = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        changed += now.pixel(x, y) != before.pixel(x, y) && !(page == markPage && markBox.contains(x + 0.5, y + 0.5));
    EXPECT_EQ(changed, 0);
  }
}

}  // namespace
