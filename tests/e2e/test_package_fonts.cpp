// The package's fonts in use: a document with Symbol fields, Symbol
// characters and the discriminant sign, drawn by `wordhost render` and, after
// the font installer has put the fonts into a fresh home, by LibreOffice;
// both against golden pictures looked at by eye.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "platform/word/docx.h"
#include "platform/word/word.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;

void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "e2e";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the application fonts must outlive every static that uses them.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

// Line 1: "∵ Δ=b²−4ac" with the discriminant sign of the font quorblex.
// Line 2: SYMBOL fields α β π Δ ≠ ≤ in the font Symbol.
// Line 3: the same codes put in as Symbol characters (U+F0xx).
Document FontsDocument() {
  Application app;
  Doc doc = app.AddDocument("");
  Selection sel = app.Selection();
  sel.Font().SetSize(28);
  sel.TypeText("∵ ");
  sel.InsertSymbol(68, "quorblex", false);
  sel.TypeText("=b²−4ac");
  sel.TypeParagraph();
  for (int code : {97, 98, 112, 68, 0xB9, 0xA3}) {
    doc.Fields().Add(sel.Range(), wdFieldEmpty, "SYMBOL " + std::to_string(code) + " \\f \"Symbol\" \\s 28", false);
    const int end = doc.Content().End() - 1;  // before the last paragraph mark
    sel.SetRange(end, end);
    sel.TypeText(" ");
  }
  sel.TypeParagraph();
  for (int code : {97, 98, 112, 68, 0xB9, 0xA3}) {
    sel.InsertSymbol(0xF000 + code, "Symbol", false);
    sel.TypeText(" ");
  }
  sel.TypeParagraph();
  return doc.Data();
}

// The top-left corner of the page that holds the three lines.
QImage TextArea(const QImage& page, int dpi) {
  const double k = dpi / 72.0;
  return page.copy(static_cast<int>(60 * k), static_cast<int>(60 * k), static_cast<int>(300 * k),
                   static_cast<int>(140 * k));
}

class PackageFonts : public qtest::HostFixture {};

TEST_F(PackageFonts, SymbolsAndTheDiscriminantSignShowOurGlyphs) {
  EnsureGuiApp();
  const fs::path docx = dir / "fonts.docx";
  WriteDocx(FontsDocument(), docx.string());

  const fs::path ours = dir / "ours.png";
  ASSERT_EQ(Run({"wordhost", "render", docx.string(), "1", ours.string(), "--dpi", "144"}), 0);
  QImage page;
  ASSERT_TRUE(page.load(QString::fromStdString(ours.string())));
  EXPECT_TRUE(golden::MatchesGolden(TextArea(page, 144), "package_fonts_ours"));

  if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftoppm"))
    GTEST_SKIP() << "LibreOffice or poppler is not installed";
  // A new user: the installer puts the fonts into the fresh home, and
  // LibreOffice, started with that home, finds them through fontconfig.
  fs::path home;
  ASSERT_TRUE(HomeWithPackageFonts(&home));
  QImage lo;
  ::testing::AssertionResult converted = ::testing::AssertionFailure();
  {
    HomeFor user(home);
    converted = lotest::LibreOfficePage(dir, docx, 144, &lo);
  }
  ASSERT_TRUE(converted);
  EXPECT_TRUE(golden::MatchesGolden(TextArea(lo, 144), "package_fonts_libreoffice", 0.05));
}

}  // namespace
