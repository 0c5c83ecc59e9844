// A worksheet made as a teacher makes it: text typed in the host, ten
// formulas made by the formula command words, mark boxes put after formulas;
// its page drawn by `wordhost render` (and by LibreOffice when installed)
// against golden pictures, and the mark boxes checked against the drawn text.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/layout.h"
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

}  // namespace
