// A document written by LibreOffice opens here, takes new shapes and fields,
// is saved, and LibreOffice still reads it with its own content intact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QImage>
#include <regex>

#include "platform/mathlayout/gui.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/render.h"
#include "tests/libreoffice.h"
#include "eq_worksheet_fixture.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

using lotest::HaveProgram;
using lotest::Slurp;
using lotest::Soffice;

std::string Collapse(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

struct WordBox {
  double x0, y0, x1, y1;  // points, from the page's top left
};

// The words of a PDF's first page with their boxes, as pdftotext sees them.
std::map<std::string, WordBox> WordsOf(const fs::path& pdf) {
  const fs::path out = pdf.parent_path() / (pdf.stem().string() + "-words.html");
  EXPECT_EQ(std::system(("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' '" + out.string() + "'").c_str()), 0);
  const std::string html = Slurp(out);
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::map<std::string, WordBox> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    words.emplace(m[5].str(), WordBox{std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()), std::stod(m[4].str())});
  }
  return words;
}

// LibreOffice's page of a converted worksheet shows each formula between its
// marker words: room for it on the line, and ink in that room.
void ExpectFormulasShown(const fs::path& pdf, const std::vector<double>& widths, const std::string& label) {
  const std::map<std::string, WordBox> words = WordsOf(pdf);
  constexpr double kScale = 2;  // 144 dpi
  const std::string png = (pdf.parent_path() / (pdf.stem().string() + "-page")).string();
  ASSERT_EQ(lotest::FirstPageToPng(pdf, png, 144), 0);
  const QImage page = QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(page.isNull());
  for (size_t i = 0; i < widths.size(); ++i) {
    const auto a = words.find(MarkerBefore(i)), z = words.find(MarkerAfter(i));
    ASSERT_TRUE(a != words.end() && z != words.end()) << label << ": markers of formula " << i + 1 << " missing";
    const WordBox& l = a->second;
    const WordBox& r = z->second;
    EXPECT_NEAR(l.y1, r.y1, 1.0) << label << ": formula " << i + 1 << " broke its line";
    // The room between the markers holds the formula (less the two blanks'
    // slack), and something is drawn there.
    EXPECT_GT(r.x0 - l.x1, widths[i] * 0.9) << label << ": no room for formula " << i + 1;
    int ink = 0;
    const int x0 = static_cast<int>((l.x1 + 1) * kScale), x1 = static_cast<int>((r.x0 - 1) * kScale);
    const int y0 = std::max(0, static_cast<int>((l.y0 - 30) * kScale));
    const int y1 = std::min(page.height() - 1, static_cast<int>((l.y1 + 10) * kScale));
    for (int y = y0; y <= y1; ++y)
      for (int x = std::max(0, x0); x <= std::min(page.width() - 1, x1); ++x) ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 30) << label << ": no ink where formula " << i + 1 << " stands";
  }
}

}  // namespace

// A worksheet of formulas as we save it: LibreOffice, which does not compute
// EQ fields, shows each where it stands, and so it does again after it has
// saved the file itself.
TEST(DocxLibreOffice, ShowsEveryFormulaWhereItStandsAlsoAfterSavingItBack) {
  if (!HaveProgram("soffice") || !HaveProgram("pdftotext") || !HaveProgram("pdftoppm")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or poppler is missing: SKIPPING the formula pictures check ***\n\n");
    GTEST_SKIP() << "soffice, pdftotext or pdftoppm not installed";
  }
  ASSERT_TRUE(qmath::EnsureGuiApplication());
  const char* root = std::getenv("QUORBLEX_TEST_TMP");
  const fs::path work = fs::path(root ? root : "/tmp") / ("lo-formulas-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "back");
  const Document sheet = EqWorksheet();
  WriteDocx(sheet, (work / "sheet.docx").string());
  // Each formula's width as our renderer draws it.
  std::vector<double> widths;
  for (size_t i = 0, begin = 0; i < WorksheetFormulas().size(); ++i) {
    begin = sheet.main.text.find(kFieldBegin, begin + 1);
    const auto pic = DrawFieldPicture(sheet.main, static_cast<int>(begin), 72);
    ASSERT_TRUE(pic.has_value());
    widths.push_back(pic->width);
    begin = sheet.main.text.find(U'\r', begin);
  }

  ASSERT_EQ(Soffice(work, "--convert-to pdf sheet.docx"), 0) << Slurp(work / "soffice.log");
  ASSERT_TRUE(fs::exists(work / "sheet.pdf")) << Slurp(work / "soffice.log");
  ExpectFormulasShown(work / "sheet.pdf", widths, "ours");

  // LibreOffice saves the worksheet as .docx and shows its own file the same.
  ASSERT_EQ(Soffice(work, "--convert-to docx:\"MS Word 2007 XML\" --outdir back sheet.docx"), 0) << Slurp(work / "soffice.log");
  ASSERT_TRUE(fs::exists(work / "back" / "sheet.docx")) << Slurp(work / "soffice.log");
  ASSERT_EQ(Soffice(work / "back", "--convert-to pdf sheet.docx"), 0) << Slurp(work / "back" / "soffice.log");
  ExpectFormulasShown(work / "back" / "sheet.pdf", widths, "saved back by LibreOffice");
  // LibreOffice keeps the pictures but not the fields: we read them as the
  // pictures they have become, and the text around them is intact.
  auto back = ReadDocx((work / "back" / "sheet.docx").string());
  EXPECT_EQ(back->main.inlines.size(), WorksheetFormulas().size());
  const std::string text = qrt::ToUtf8(back->main.text);
  for (size_t i = 0; i < WorksheetFormulas().size(); ++i) {
    const size_t a = text.find(MarkerBefore(i) + " "), z = text.find(" " + MarkerAfter(i) + " ");
    ASSERT_TRUE(a != std::string::npos && z != std::string::npos && a < z) << text;
    EXPECT_NE(text.substr(a, z - a).find('\x01'), std::string::npos) << text;
  }
  fs::remove_all(work);
}

TEST(DocxLibreOffice, ALibreOfficeDocumentTakesShapesAndFieldsAndStaysIntact) {
  if (!HaveProgram("soffice") || !HaveProgram("pdftotext")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftotext is missing: SKIPPING the LibreOffice round trip ***\n\n");
    GTEST_SKIP() << "soffice or pdftotext not installed";
  }
  const char* root = std::getenv("QUORBLEX_TEST_TMP");
  const fs::path work = fs::path(root ? root : "/tmp") / ("lo-roundtrip-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(fs::path(QUORBLEX_TEST_DATA) / "docx" / "lo-source.html", work / "lo-source.html");

  ASSERT_EQ(Soffice(work, "--infilter=\"HTML (StarWriter)\" --convert-to docx:\"MS Word 2007 XML\" lo-source.html"), 0)
      << Slurp(work / "soffice.log");
  ASSERT_TRUE(fs::exists(work / "lo-source.docx")) << Slurp(work / "soffice.log");

  auto doc = ReadDocx((work / "lo-source.docx").string());
  const std::string before = qrt::ToUtf8(doc->main.text);
  EXPECT_NE(before.find("Worksheet from LibreOffice"), std::string::npos);
  EXPECT_NE(before.find("解下列方程"), std::string::npos);

  // Our additions: a paragraph with an EQ field, a filled box, a labelled
  // text box holding a field, and a line with an arrowhead.
  Story& m = doc->main;
  const CharFormat base = m.formats[0];
  Text(m, U"Quorblex added ", base);
  const std::u32string half = U"1/2";
  FieldChars(m, U" EQ \\F(1,2) ", &half, base);
  Para(m);
  int id = doc->nextShapeId;
  Shape box = Box(id++, "box", msoAutoShape, 300, 600, 100, 50);
  box.fill.foreColor = MakeRgb(0, 0, 0);
  Shape label = TextBox(id++, "label", 100, 700, 150, 30, U"QB-LABEL ");
  label.textFrame.marginLeft = label.textFrame.marginTop = 0;
  FieldChars(label.textFrame.story, U" EQ \\R(2) ");
  Shape arrow = Box(id++, "arrow", msoLine, 100, 650, 150, 0);
  arrow.line.endArrowheadStyle = msoArrowheadTriangle;
  for (Shape* s : {&box, &label, &arrow}) {
    s->anchor = static_cast<int>(m.text.size()) - 1;
    doc->shapes.push_back(*s);
  }
  doc->nextShapeId = id;
  const fs::path saved = work / "ours.docx";
  WriteDocx(*doc, saved.string());

  // We read our own file back whole.
  auto again = ReadDocx(saved.string());
  EXPECT_EQ(again->main.text, doc->main.text);
  EXPECT_EQ(again->shapes.size(), doc->shapes.size());

  ASSERT_EQ(Soffice(work, "--convert-to pdf ours.docx"), 0) << Slurp(work / "soffice.log");
  ASSERT_TRUE(fs::exists(work / "ours.pdf")) << Slurp(work / "soffice.log");
  ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + (work / "ours.pdf").string() + "' '" + (work / "ours.txt").string() + "'").c_str()), 0);
  const std::string text = Collapse(Slurp(work / "ours.txt"));
  for (const char* expected : {"WorksheetfromLibreOffice", "Solvetheequationsbelow.解下列方程。", "Questionone:x+3=7",
                               "cellA1", "cellB1", "Lastlineoftheoriginal.", "Quorblexadded", "QB-LABEL"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from\n" << text;
  }
  fs::remove_all(work);
}
