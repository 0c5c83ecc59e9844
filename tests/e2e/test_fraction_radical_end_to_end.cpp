// `quorblex fraction` and `quorblex radicalexpression` with nothing selected,
// as a user meets them on a fresh host, driven by the dialog script: the
// saved .docx holds the computed fraction, the preset fractions and radicals
// from the template with their fields (π in the Symbol font), the simplified
// radical, and nothing of the refused inputs. Both pages are drawn by our
// renderer and by LibreOffice and compared with their golden pictures.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/model.h"
#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;

class FractionRadicalEndToEnd : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
  }
  void RunDialog(const std::string& word, const std::vector<std::string>& script) {
    std::string lines;
    for (const std::string& l : script) lines += l + "\n";
    Answers(lines);
    std::string errors;
    EXPECT_EQ(RunWithin({"quorblex", word}, 120, &errors), 0) << errors;
  }
  // The outermost fields' codes, nested fields written {code}, in text order.
  static std::vector<std::string> Codes(const qword::Story& s) {
    std::vector<std::string> out;
    for (const qword::FieldSpan& f : qword::FindFields(s)) {
      bool nested = false;
      for (const qword::FieldSpan& g : qword::FindFields(s))
        if (g.begin < f.begin && f.end < g.end) nested = true;
      if (nested) continue;
      const int codeEnd = f.separator >= 0 ? f.separator : f.end;
      std::u32string code;
      int depth = 0;
      for (int i = f.begin + 1; i < codeEnd; ++i) {
        const char32_t c = s.text[static_cast<size_t>(i)];
        if (c == qword::kFieldBegin) {
          ++depth;
          code += U'{';
        } else if (c == qword::kFieldSeparator) {
          depth = -depth;  // the nested result is left out
        } else if (c == qword::kFieldEnd) {
          depth = -depth - 1;
          code += U'}';
        } else if (depth >= 0) {
          code += c;
        }
      }
      out.push_back(qword::ToUtf8(code));
    }
    return out;
  }
  // The text outside fields.
  static std::string Plain(const qword::Story& s) {
    std::u32string out;
    int depth = 0;
    for (char32_t c : s.text) {
      if (c == qword::kFieldBegin) ++depth;
      else if (c == qword::kFieldEnd) --depth;
      else if (depth == 0 && c != qword::kParagraphMark) out += c;
    }
    return qword::ToUtf8(out);
  }

  // The page's ink drawn by our renderer and by LibreOffice, each compared
  // with its golden picture.
  void PagesMatch(const std::string& golden) {
    static int argc = 1;
    static char name[] = "e2e";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* gui = new QGuiApplication(argc, argv);  // never destroyed: fonts outlive statics
    (void)gui;
    const fs::path docx = dir / "out.docx";
    const fs::path ours = dir / "ours.png";
    ASSERT_EQ(Run({"wordhost", "render", docx.string(), "1", ours.string(), "--dpi", "144"}), 0);
    const QImage ourInk = InkOf(QImage(QString::fromStdString(ours.string())));
    ASSERT_FALSE(ourInk.isNull());
    EXPECT_TRUE(golden::MatchesGolden(ourInk, golden + "_ours", 0.01));
    if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftoppm")) {
      std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice page ***\n\n");
      GTEST_SKIP() << "soffice or pdftoppm not installed";
    }
    QImage lo;
    ASSERT_TRUE(lotest::LibreOfficePage(dir, docx, 144, &lo, 300));
    const QImage loInk = InkOf(lo);
    ASSERT_FALSE(loInk.isNull());
    // The same line of formulas: about as tall in both.
    EXPECT_NEAR(loInk.height(), ourInk.height(), ourInk.height() / 4 + 4);
    EXPECT_TRUE(golden::MatchesGolden(loInk, golden + "_libreoffice", 0.05));
  }
  static QImage InkOf(const QImage& page) {
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 200) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return page.copy(left - 4, top - 4, right - left + 9, bottom - top + 9);
  }
};

TEST_F(FractionRadicalEndToEnd, FractionDialogComputesInsertsAndAddsPresets) {
  RunDialog("fraction", {
                            "click cmdInsert",  // nothing computed yet: said, nothing typed
                            "OK",
                            "set txtFZ 5",
                            "set txtFM 0",  // a zero denominator: refused
                            "click cmdOK",
                            "OK",
                            "set txtXiaoShu 0.1(3)",
                            "click cmdOK",
                            "click cmdInsert",
                            "dblclick Image47",
                            "dblclick Image20",
                            "dblclick Image39",
                            "set txtXiaoShu -0.75",
                            "click cmdOK",
                            "click cmdReset",
                            "click cmdInsert",
                            "click cmdCancel",
                        });
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Plain(doc->main), "");
  const std::vector<std::string> codes = Codes(doc->main);
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[0], "EQ \\F(2,15)");
  EXPECT_EQ(codes[1], "EQ \\F(3,5)");
  // 3π/2: π is the p of the Symbol font.
  EXPECT_EQ(codes[2], "EQ \\F(3p,2)");
  const std::size_t pi = doc->main.text.find(U"3p,2");
  ASSERT_NE(pi, std::u32string::npos);
  EXPECT_EQ(qword::FormatAt(doc->main, static_cast<int>(pi) + 1).fontName, "Symbol");
  EXPECT_NE(qword::FormatAt(doc->main, static_cast<int>(pi)).fontName, "Symbol");
  EXPECT_EQ(codes[3], "EQ \\F(\\R(,3),2)");
  EXPECT_EQ(codes[4], "EQ \\F(－3,4)");
  PagesMatch("algebra/fraction_dialog");
}

TEST_F(FractionRadicalEndToEnd, RadicalDialogInsertsTheSimplifiedRadicalAfterPresets) {
  RunDialog("radicalexpression", {
                                     "dblclick Image9",
                                     "set txtZS 0",  // index below 1: refused, the dialog stays
                                     "set txtKFS 12",
                                     "click cmdInsert",
                                     "OK",
                                     "set txtZS 3",
                                     "set txtKFS 72",
                                     "click cmdOK",
                                     "click cmdInsert",  // ends the program
                                 });
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Plain(doc->main), "2");
  const std::vector<std::string> codes = Codes(doc->main);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0], "EQ \\R(,10)");
  EXPECT_EQ(codes[1], "EQ \\R(\\S\\DO(3),9)");
  PagesMatch("algebra/radical_dialog");
}

}  // namespace
