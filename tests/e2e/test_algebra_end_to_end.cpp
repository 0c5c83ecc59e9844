// The algebra dialogs as a user meets them: `quorblex equation`, `inequality`
// and `factoring` on a fresh host, driven by the dialog script; the saved
// .docx holds the worked texts with their superscripts, subscripts, symbols
// and EQ fields, and a refused input typed nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/model.h"
#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

constexpr int kLimit = 120;

class AlgebraEndToEnd : public qtest::HostFixture {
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
    EXPECT_EQ(RunWithin({"quorblex", word}, kLimit, &errors), 0) << errors;
  }
  // The main text with fields as {code} (results left out) and paragraphs as "\n".
  static std::string Flat(const qword::Story& s) {
    std::u32string out;
    int depth = 0;
    bool inResult = false;
    for (char32_t c : s.text) {
      if (c == qword::kFieldBegin) {
        ++depth;
        out += U'{';
      } else if (c == qword::kFieldSeparator) {
        inResult = true;
      } else if (c == qword::kFieldEnd) {
        --depth;
        inResult = false;
        out += U'}';
      } else if (!inResult) {
        out += c == qword::kParagraphMark ? U'\n' : c;
      }
    }
    return qword::ToUtf8(out);
  }
  // The written part of page 1 of the saved file, from the top margin down to
  // below its last ink, drawn by our renderer and by LibreOffice: each kept as
  // a golden picture, and the two pages' lines of text standing alike.
  void PageMatches(const std::string& golden) {
    constexpr int kDpi = 144;
    const std::filesystem::path docx = dir / "out.docx", ours = dir / "ours.png";
    ASSERT_EQ(Run({"wordhost", "render", docx.string(), "1", ours.string(), "--dpi", std::to_string(kDpi)}), 0);
    const QImage page(QString::fromStdString(ours.string()));
    ASSERT_FALSE(page.isNull());
    auto inkRows = [](const QImage& img) {
      std::vector<int> rows;
      for (int y = 0; y < img.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < img.width(); ++x) ink += qGray(img.pixel(x, y)) < 160;
        rows.push_back(ink);
      }
      return rows;
    };
    const std::vector<int> ourRows = inkRows(page);
    int last = static_cast<int>(ourRows.size()) - 1;
    while (last > 0 && ourRows[static_cast<size_t>(last)] == 0) --last;
    ASSERT_GT(last, 0);
    const QRect written(0, 0, page.width(), std::min(page.height(), last + 24));
    EXPECT_TRUE(golden::MatchesGolden(page.copy(written), "algebra/" + golden + "_ours", 0.01));
    if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftoppm")) {
      std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice page ***\n\n");
      GTEST_SKIP() << "soffice or pdftoppm not installed";
    }
    // LibreOffice as a user who has installed the package's fonts sees it:
    // the discriminant sign in its own font, not a stand-in's letter.
    std::filesystem::path home;
    ASSERT_TRUE(HomeWithPackageFonts(&home));
    QImage lo;
    {
      HomeFor user(home);
      ASSERT_TRUE(lotest::LibreOfficePage(dir, docx, kDpi, &lo, 300));
    }
    ASSERT_LE(std::abs(lo.width() - page.width()), 2);
    // LibreOffice's lines stand a little further apart: its picture runs down
    // to its own last ink.
    const std::vector<int> loRows = inkRows(lo);
    int loLast = static_cast<int>(loRows.size()) - 1;
    while (loLast > 0 && loRows[static_cast<size_t>(loLast)] == 0) --loLast;
    const QRect loWritten(0, 0, lo.width(), std::min(lo.height(), std::max(last, loLast) + 24));
    EXPECT_TRUE(golden::MatchesGolden(lo.copy(loWritten), "algebra/" + golden + "_libreoffice", 0.05));
    // The first line of text starts at the same height in both.
    auto first = [](const std::vector<int>& rows) {
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] > 0) return static_cast<int>(i);
      return -1;
    };
    EXPECT_NEAR(first(loRows), first(ourRows), 6);
  }
  // Where `part` stands in the story's text (UTF-32 positions), -1 if nowhere.
  static int Find(const qword::Story& s, const std::u32string& part, int from = 0) {
    const auto at = s.text.find(part, static_cast<std::size_t>(from));
    return at == std::u32string::npos ? -1 : static_cast<int>(at);
  }
};

TEST_F(AlgebraEndToEnd, EquationWorkedSolutionsAreSavedWithScriptsSymbolsAndFields) {
  RunDialog("equation", {
                            "set txtL_Equation 2x+1",  // no "=": refused, nothing typed
                            "click cmdInsert_L",
                            "OK",
                            "set txtL_Equation 3x+2=0",
                            "tick optAll_L",
                            "click cmdInsert_L",
                            "tab SSTab1 #1",
                            "set txtQ_Equation x^2-x-1=0",
                            "tick optAll_Q",
                            "click cmdInsert_Q",
                            "set txtQ_Equation x^2+x+1=0",
                            "click cmdInsert_Q",
                            "click cmdCancel_Q",
                        });
  const std::vector<std::string> prompts = Prompts();
  bool refused = false;
  for (const std::string& p : prompts)
    if (p.find("msgbox|") == 0 && p.find("没有“=”") != std::string::npos) refused = true;
  EXPECT_TRUE(refused);

  auto doc = Saved();
  ASSERT_TRUE(doc);
  const qword::Story& s = doc->main;
  const std::string flat = Flat(s);
  EXPECT_EQ(flat.find("2x+1\n"), std::string::npos) << flat;
  const std::string linear = "3x+2=0\n解：\n移项、合并同类项可得：\n3x=-2\n∴ x= {EQ \\F(－2,3)}";
  EXPECT_EQ(flat.find(linear), 0u) << flat;
  const std::string quadratic = "x2-x-1=0\n解：\nx2-x-1=0\n由求根公式可得：\n x1= {EQ \\F(1－\\r(,5),2)}\n x2= {EQ \\F(1＋\\r(,5),2)}";
  // Each worked solution starts a line of its own behind the answer before it.
  EXPECT_NE(flat.find(linear + "\n" + quadratic), std::string::npos) << flat;
  const std::string none = "x2+x+1=0\n解：\nx2+x+1=0\n∵ ";
  EXPECT_NE(flat.find(quadratic + "\n" + none), std::string::npos) << flat;
  EXPECT_NE(flat.find("=12-4·1·1= -3<0\n∴ 方程无实根\n即 x∈"), std::string::npos) << flat;

  // x² of the typed equation: its 2 raised; x₁: its 1 lowered.
  const int eq = Find(s, U"x2-x-1=0");
  ASSERT_GE(eq, 0);
  EXPECT_TRUE(qword::FormatAt(s, eq + 1).superscript);
  EXPECT_FALSE(qword::FormatAt(s, eq + 2).superscript);
  const int x1 = Find(s, U" x1= ");
  ASSERT_GE(x1, 0);
  EXPECT_TRUE(qword::FormatAt(s, x1 + 2).subscript);
  EXPECT_FALSE(qword::FormatAt(s, x1 + 3).subscript);
  // The discriminant sign and the empty set: symbols of their fonts.
  const int because = Find(s, U"∵ ");
  ASSERT_GE(because, 0);
  EXPECT_EQ(qword::FormatAt(s, because + 2).symbolFont, "quorblex");
  const int element = Find(s, U"即 x∈");
  ASSERT_GE(element, 0);
  EXPECT_EQ(qword::FormatAt(s, element + 4).symbolFont, "Symbol");
  PageMatches("equation_page");
}

TEST_F(AlgebraEndToEnd, InequalityWorkedSolutionAndSetAreSaved) {
  RunDialog("inequality", {
                              "set Text1 1<x<3",  // a second relation: refused
                              "click cmdInsert",
                              "OK",
                              "set Text1 3x<=1",
                              "tick optAll",
                              "tick chkSet",
                              "click cmdInsert",
                              "click cmdCancel",
                          });
  auto doc = Saved();
  ASSERT_TRUE(doc);
  const std::string flat = Flat(doc->main);
  EXPECT_EQ(flat.find("3x≤1\n解：\n移项、合并同类项可得：\n3x≤1\n x≤{EQ \\F(1,3)}\n∴ 原不等式的解集为：\n x∈ (-∞，{EQ \\F(1,3)}]"), 0u)
      << flat;
  EXPECT_EQ(flat.find("1<x"), std::string::npos);
  PageMatches("inequality_page");
}

TEST_F(AlgebraEndToEnd, FactoringTypesExponentsAsSuperscripts) {
  RunDialog("factoring", {
                             "click cmdInsert",  // nothing factorised yet: said, nothing typed
                             "OK",
                             "set Text1 360",
                             "click Command1",
                             "click cmdInsert",
                             "set Text1 3.5",  // refused: the next 插入Word types nothing
                             "click Command1",
                             "OK",
                             "click cmdInsert",
                             "OK",
                             "click Command2",
                         });
  auto doc = Saved();
  ASSERT_TRUE(doc);
  const qword::Story& s = doc->main;
  EXPECT_EQ(Flat(s), "360= 23·32·5\n");
  const int at = Find(s, U"360= ");
  ASSERT_EQ(at, 0);
  const bool raised[] = {false, false, false, false, false, false, true, false, false, true, false, false};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(qword::FormatAt(s, i).superscript, raised[i]) << i;
  PageMatches("factoring_page");
}

TEST_F(AlgebraEndToEnd, PermutationDialogOpensWithNothingSelectedAndTypesTheField) {
  RunDialog("a_c", {
                       "tick optA(1)",
                       "set txtM 6",  // m above n: said, nothing typed, the dialog stays
                       "set txtN 5",
                       "click cmdInsert",
                       "OK",
                       "set txtM 2",
                       "click cmdOK",
                       "click cmdInsert",
                   });
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Flat(doc->main), "C{eq \\o(\\s\\up 5(2),\\s\\do 3(5))}=10\n");
  PageMatches("permutation_page");
}

}  // namespace
