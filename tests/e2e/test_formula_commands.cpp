// The formula command words as a user runs them: text typed and selected in
// the host with wordhost, one quorblex process per word, the saved .docx read
// back and its page drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/process.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/package.h"
#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;

class FormulaEndToEnd : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
  }

  // The main text with fields as {code|result}, the last paragraph mark off.
  static std::string Text(const qword::Document& d) {
    std::u32string out;
    for (char32_t c : d.main.text) {
      if (c == qword::kFieldBegin) out += U'{';
      else if (c == qword::kFieldSeparator) out += U'|';
      else if (c == qword::kFieldEnd) out += U'}';
      else out += c;
    }
    if (!out.empty() && out.back() == U'\r') out.pop_back();
    return qword::ToUtf8(out);
  }

  // Runs each wordhost or quorblex command line in turn; all must succeed.
  void Steps(const std::vector<std::vector<std::string>>& steps) {
    for (const auto& step : steps) ASSERT_EQ(Run(step), 0) << step[0] << " " << step[1];
  }

  // Saves the active document, gives every character Arial with letters
  // upright and digits italic (the opposite of the formula look), and opens
  // the result as the active document, so a restyle shows in every character.
  void ReopenInArial() {
    const std::string src = (dir / "typed.docx").string(), arial = (dir / "arial.docx").string();
    ASSERT_EQ(Run({"wordhost", "save", src}), 0);
    auto doc = qword::ReadDocx(src);
    ASSERT_TRUE(doc);
    qword::Story& s = doc->main;
    for (int i = 0; i < static_cast<int>(s.text.size()); ++i) {
      const bool digit = IsDigit(s.text[static_cast<size_t>(i)]);
      qword::EditFormat(s, i, i + 1, [&](qword::CharFormat& f) {
        f.fontName = "Arial";
        f.italic = digit;
      });
    }
    qword::WriteDocx(*doc, arial);
    ASSERT_EQ(Run({"wordhost", "open", arial}), 0);
  }

  static bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
  static bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
};

// Qt's image reader needs an application object; one serves every test.
void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "e2e";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the application fonts must outlive every static that uses them.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

// The part of a page that holds ink, with a small white margin.
QImage Ink(const QImage& page) {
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

TEST_F(FormulaEndToEnd, FractionFromTheSelectionIsSavedAsAnEqField) {
  ASSERT_EQ(Run({"wordhost", "type", "x=1/2"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "1/2"}), 0);
  ASSERT_EQ(Run({"quorblex", "fraction"}), 0);
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(*doc), "x={EQ \\F(1,2)}");
  EXPECT_TRUE(Prompts().empty());

  // The page shows the fraction as the EQ renderer draws it.
  const fs::path png = dir / "page.png";
  ASSERT_EQ(Run({"wordhost", "render", (dir / "out.docx").string(), "1", png.string()}), 0);
  EnsureGuiApp();
  const QImage formula = Ink(QImage(QString::fromStdString(png.string())));
  ASSERT_FALSE(formula.isNull());
  // A stacked fraction is taller than the one line "x=1/2" would take.
  EXPECT_GT(formula.height(), 20);
  EXPECT_TRUE(golden::MatchesGolden(formula, "formula/e2e_fraction"));
}

TEST_F(FormulaEndToEnd, FormulaCommandAndMessagesThroughThePrompter) {
  ASSERT_EQ(Run({"wordhost", "type", "a/b;x^2 and abc"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "range", "0", "7"}), 0);
  ASSERT_EQ(Run({"quorblex", "gs"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "abc"}), 0);
  std::ofstream(dir / "answers.txt") << "OK\n";
  ASSERT_EQ(Run({"quorblex", "fraction"}), 0);
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(*doc), "{EQ \\F(a,b)} {EQ x\\S(2)}  and abc");
  const std::vector<std::string> prompts = Prompts();
  ASSERT_FALSE(prompts.empty());
  EXPECT_NE(prompts.back().find("没有“/”符号，不能区分分子和分母，请重新选择！"), std::string::npos);
}

struct SelectionCase {
  const char* word;
  const char* typed;
  int start, end;        // the selection
  const char* expected;  // main text afterwards
};

TEST_F(FormulaEndToEnd, ArcVectorAndSystemFromPlainSelectedText) {
  const SelectionCase cases[] = {
      {"hu", "x AB y", 2, 4, "x {EQ \\o\\ac(\\S\\UP7(⌒),AB)} y"},
      // Full-width letters are read as their half-width forms.
      {"hu", "ＡＢ", 0, 2, "{EQ \\o\\ac(\\S\\UP7(⌒),AB)}"},
      {"xl", "AB=c", 0, 2, "{EQ \\o\\ac(\\S\\UP7(→),AB)}=c"},
      // A selected paragraph mark stays out of the field; the paragraph stays.
      {"xl", "AB\nz", 0, 3, "{EQ \\o\\ac(\\S\\UP7(→),AB)}\rz"},
      // The full-width comma separates the equations as "," does.
      {"fcz", "x+y=1，x-y=3", 0, 11, "{EQ \\B\\lc\\{(\\a\\al(x＋y＝1,x－y＝3))}"},
      // Text already in the system's quick-entry form is taken as it is.
      {"fcz", "fcz(x=1,y=2)", 0, 12, "{EQ \\B\\lc\\{(\\a\\al(x＝1,y＝2))}"},
      // Any quick-entry text goes to the formula converter, not only A(...).
      {"a_c", "A(5,3)", 0, 6, "{EQ A\\o(\\S\\UP5(5),\\S\\DO3(3))}"},
      {"a_c", "C(n,2)+P(5,3)\nz", 0, 14,
       "{EQ C\\o(\\S\\UP5(n),\\S\\DO3(2))＋P\\o(\\S\\UP5(5),\\S\\DO3(3))}\rz"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " on " + c.typed);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ASSERT_EQ(Run({"wordhost", "type", c.typed}), 0);
    ASSERT_EQ(Run({"wordhost", "select", "range", std::to_string(c.start), std::to_string(c.end)}), 0);
    ASSERT_EQ(Run({"quorblex", c.word}), 0);
    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc), c.expected);
    EXPECT_TRUE(Prompts().empty());
  }
}

TEST_F(FormulaEndToEnd, SystemAndPermutationGiveWhatTheFormulaCommandGives) {
  // The same quick-entry text once through the dedicated word, once through gs.
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "x+y=1，x-y=3\nfcz(x+y=1,x-y=3)\nA(5,3)\nA(5,3)"},
         {"wordhost", "select", "range", "36", "42"},
         {"quorblex", "gs"},
         {"wordhost", "select", "range", "29", "35"},
         {"quorblex", "a_c"},
         {"wordhost", "select", "range", "12", "28"},
         {"quorblex", "gs"},
         {"wordhost", "select", "range", "0", "11"},
         {"quorblex", "fcz"}}));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  const std::vector<qword::FieldSpan> fields = qword::FindFields(doc->main);
  ASSERT_EQ(fields.size(), 4u);
  auto slice = [&](const qword::FieldSpan& f) {
    const qword::Story piece = qword::Slice(doc->main, f.begin, f.end + 1);
    return std::make_pair(piece.text, piece.format.size());
  };
  // Same code, and the same formatting character by character.
  for (int pair = 0; pair < 2; ++pair) {
    const qword::FieldSpan& a = fields[static_cast<size_t>(2 * pair)];
    const qword::FieldSpan& b = fields[static_cast<size_t>(2 * pair + 1)];
    ASSERT_EQ(slice(a), slice(b));
    for (int i = 0; i <= a.end - a.begin; ++i)
      EXPECT_EQ(qword::FormatAt(doc->main, a.begin + i), qword::FormatAt(doc->main, b.begin + i)) << i;
  }
}

TEST_F(FormulaEndToEnd, ArcAndVectorOverASelectionHoldingAFieldUseTheTemplateSigns) {
  for (const char* word : {"hu", "xl"}) {
    SCOPED_TRACE(word);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "Ax^2 z"}, {"wordhost", "select", "range", "1", "4"}, {"quorblex", "gs"}}));
    auto before = Saved();
    ASSERT_TRUE(before);
    ASSERT_EQ(Text(*before), "A{EQ x\\S(2)} z");
    const int fieldEnd = qword::FindFields(before->main).at(0).end;
    ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "select", "range", "0", std::to_string(fieldEnd + 1)}, {"quorblex", word}}));
    auto doc = Saved();
    ASSERT_TRUE(doc);
    // The letters, field included, are carried into the second slot; the
    // sign comes from the product template's AutoText entry.
    const std::string sign = std::string(word) == "hu" ? "⌒" : "→";
    const std::string skeleton = std::string(word) == "hu" ? "EQ \\o\\ac (" : "EQ \\o \\ac (";
    const std::string text = Text(*doc);
    EXPECT_EQ(text, "{" + skeleton + sign + ",A{EQ x\\S(2)})} z");
    // The sign is raised above the letters as the entry formats it.
    const std::u32string sign32 = qword::FromUtf8(sign);
    const size_t at = doc->main.text.find(sign32);
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_GT(qword::FormatAt(doc->main, static_cast<int>(at)).position, 0.0f);
    if (std::string(word) == "xl") {
      // The vector's letters are saved in italics.
      const size_t a = doc->main.text.find(U",A");
      ASSERT_NE(a, std::u32string::npos);
      EXPECT_TRUE(qword::FormatAt(doc->main, static_cast<int>(a + 1)).italic);
    }
    EXPECT_TRUE(Prompts().empty());
  }
}

TEST_F(FormulaEndToEnd, ArcVectorAndSystemFromTheInputBox) {
  struct Case {
    const char* word;
    const char* answer;
    const char* expected;
    const char* prompt;
  };
  const Case cases[] = {
      {"hu", "input: AB ", "ab{EQ \\o\\ac(\\S\\UP7(⌒),AB)}", "input|Quorblex|请输入需要添加弧符号的字母："},
      // The vector keeps the blanks of a typed answer.
      {"xl", "input: AB ", "ab{EQ \\o\\ac(\\S\\UP7(→), AB )}", "input|Quorblex|请输入需要添加向量符号的字母："},
      {"xl", "input:ＡＢ", "ab{EQ \\o\\ac(\\S\\UP7(→),AB)}", "input|Quorblex|请输入需要添加向量符号的字母："},
      {"fcz", "input:x+y=1，x-y=3", "ab{EQ \\B\\lc\\{(\\a\\al(x＋y＝1,x－y＝3))}",
       "input|Quorblex|请输入方程组的各方程，方程之间用“，”隔开："},
      // A cancelled or empty answer changes nothing.
      {"hu", "cancel-input", "ab", "input|Quorblex|请输入需要添加弧符号的字母："},
      {"xl", "cancel-input", "ab", "input|Quorblex|请输入需要添加向量符号的字母："},
      {"fcz", "cancel-input", "ab", "input|Quorblex|请输入方程组的各方程，方程之间用“，”隔开："},
      {"fcz", "input:", "ab", "input|Quorblex|请输入方程组的各方程，方程之间用“，”隔开："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " answered " + c.answer);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "ab"}, {"wordhost", "select", "end"}}));
    Answers(std::string(c.answer) + "\n");
    ASSERT_EQ(Run({"quorblex", c.word}), 0);
    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc), c.expected);
    EXPECT_EQ(Prompts(), std::vector<std::string>{c.prompt});
  }
}

TEST_F(FormulaEndToEnd, SystemWithTwoCharactersSelectedAsksInstead) {
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "ab"}, {"wordhost", "select", "range", "0", "2"}}));
  Answers("input:x=1，y=2\n");
  ASSERT_EQ(Run({"quorblex", "fcz"}), 0);
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(*doc), "{EQ \\B\\lc\\{(\\a\\al(x＝1,y＝2))}");
  EXPECT_EQ(Prompts().size(), 1u);
}

TEST_F(FormulaEndToEnd, RecurringDecimalDotsItsRepetend) {
  const char* const kDot = "\\o(\\s\\up 3(˙),";
  struct Case {
    const char* typed;  // the selection is all of it but the first and last character
    const char* answers;
    std::string expected;
    const char* message;  // the one question asked, or none
  };
  const Case cases[] = {
      {"x0.1/3y", "", std::string("x{eq 0.1") + kDot + "3)}y", nullptr},
      {"x0.1/36y", "", std::string("x{eq 0.1") + kDot + "3)" + kDot + "6)}y", nullptr},
      // Only the first and last digit of a longer repetend are dotted.
      {"x0.1/369y", "", std::string("x{eq 0.1") + kDot + "3)6" + kDot + "9)}y", nullptr},
      {"x0.3/142y", "", std::string("x{eq 0.3") + kDot + "1)4" + kDot + "2)}y", nullptr},
      // Blanks around the selected decimal go with the selection.
      {"x 0.1/36 y", "", std::string("x{eq 0.1") + kDot + "3)" + kDot + "6)}y", nullptr},
      {"x1/3y", "OK\n", std::string("x{eq 1") + kDot + "3)}y",
       "msgbox|Quorblex|您选择的小数没有小数点,您还是要生成循环小数吗?"},
      {"x1/3y", "Cancel\n", "x1/3y", "msgbox|Quorblex|您选择的小数没有小数点,您还是要生成循环小数吗?"},
      {"x0.13/y", "OK\n", "x0.13/y", "msgbox|Quorblex|没有循环小数部分,程序退出"},
      {"x0.13y", "OK\n", "x0.13y",
       "msgbox|Quorblex|没有\"/\"符号,无法确定循环小数部分,请确认您用\"/\"标识出了循环小数部分"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    const int length = static_cast<int>(qword::FromUtf8(c.typed).size());
    ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", c.typed}, {"wordhost", "select", "range", "1", std::to_string(length - 1)}}));
    Answers(c.answers);
    ASSERT_EQ(Run({"quorblex", "recurringdecimal"}), 0);
    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc), c.expected);
    if (c.message) {
      EXPECT_EQ(Prompts(), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(Prompts().empty());
      // The field is written in the Chinese body font.
      const auto fields = qword::FindFields(doc->main);
      ASSERT_EQ(fields.size(), 1u);
      EXPECT_EQ(qword::FormatAt(doc->main, fields[0].begin + 1).fontName, "宋体");
    }
  }
}

TEST_F(FormulaEndToEnd, BeautifierRestylesOnlyTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "Let 2x+1>=0 hold\nb-3<c"}}));
  ASSERT_NO_FATAL_FAILURE(ReopenInArial());
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "select", "range", "4", "11"}, {"quorblex", "mhgs"}}));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(*doc), "Let 2x＋1≥0 hold\rb-3<c");
  const qword::Story& s = doc->main;
  for (int i = 0; i < static_cast<int>(s.text.size()) - 1; ++i) {
    const char32_t ch = s.text[static_cast<size_t>(i)];
    const qword::CharFormat& f = qword::FormatAt(s, i);
    SCOPED_TRACE(i);
    if (i >= 4 && i < 10) {  // "2x＋1≥0"
      if (IsLetter(ch)) {
        EXPECT_EQ(f.fontName, "Times New Roman");
        EXPECT_TRUE(f.italic);
      } else if (IsDigit(ch)) {
        EXPECT_EQ(f.fontName, "Times New Roman");
        EXPECT_FALSE(f.italic);
      }
    } else if (IsLetter(ch) || IsDigit(ch)) {
      EXPECT_EQ(f.fontName, "Arial");
      EXPECT_EQ(f.italic, IsDigit(ch));
    }
  }
}

TEST_F(FormulaEndToEnd, BeautifierWithoutSelectionRestylesThePageAndItsFieldCodes) {
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "Let 2x+1>=0 hold\nb-3<c y=1/2"},
         {"wordhost", "select", "range", "25", "28"},
         {"quorblex", "fraction"}}));
  ASSERT_NO_FATAL_FAILURE(ReopenInArial());
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "select", "end"}, {"quorblex", "mhgs"}}));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(*doc), "Let 2x＋1≥0 hold\rb－3＜c y＝{EQ \\F(1,2)}");
  const qword::Story& s = doc->main;
  // The field still shows its result, and its code was restyled too.
  const auto fields = qword::FindFields(s);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_FALSE(qword::FormatAt(s, fields[0].begin).showCodes);
  for (int i = 0; i < static_cast<int>(s.text.size()); ++i) {
    const char32_t ch = s.text[static_cast<size_t>(i)];
    if (!IsLetter(ch) && !IsDigit(ch)) continue;
    SCOPED_TRACE(i);
    const qword::CharFormat& f = qword::FormatAt(s, i);
    EXPECT_EQ(f.fontName, "Times New Roman");
    EXPECT_EQ(f.italic, IsLetter(ch));
  }
}

TEST_F(FormulaEndToEnd, PageOfArcVectorSystemAndRecurringDecimal) {
  // One formula a paragraph, an empty paragraph between them; built from the
  // last up so that the earlier positions stay put.
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "AB\n\nAB\n\nx+y=1，x-y=3\n\n0.1/36\n\nA(5,3)"},
                                 {"wordhost", "select", "range", "29", "35"},
                                 {"quorblex", "a_c"},
                                 {"wordhost", "select", "range", "21", "27"},
                                 {"quorblex", "recurringdecimal"},
                                 {"wordhost", "select", "range", "8", "19"},
                                 {"quorblex", "fcz"},
                                 {"wordhost", "select", "range", "4", "6"},
                                 {"quorblex", "xl"},
                                 {"wordhost", "select", "range", "0", "2"},
                                 {"quorblex", "hu"}}));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(qword::FindFields(doc->main).size(), 5u);
  const fs::path png = dir / "page.png";
  ASSERT_EQ(Run({"wordhost", "render", (dir / "out.docx").string(), "1", png.string(), "--dpi", "144"}), 0);
  EnsureGuiApp();
  const QImage page = Ink(QImage(QString::fromStdString(png.string())));
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(golden::MatchesGolden(page, "formula/e2e_arc_vector_system_decimal"));
}

// Rows of a picture that hold ink, counted as bands separated by white rows.
int InkBands(const QImage& image) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 200;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

TEST_F(FormulaEndToEnd, ATallSystemMakesRoomBetweenTheLinesAroundIt) {
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "type", "a\nx+y=1，x-y=3\nb"},
                                 {"wordhost", "select", "range", "2", "13"},
                                 {"quorblex", "fcz"}}));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  const fs::path png = dir / "page.png";
  ASSERT_EQ(Run({"wordhost", "render", (dir / "out.docx").string(), "1", png.string(), "--dpi", "144"}), 0);
  EnsureGuiApp();
  const QImage page = Ink(QImage(QString::fromStdString(png.string())));
  ASSERT_FALSE(page.isNull());
  // "a", the system (its brace joins its rows) and "b", none touching another.
  EXPECT_EQ(InkBands(page), 3);
}


// A teacher's own worksheet whose paragraphs take their room and line
// spacing from its styles: a heading with room around it and larger runs,
// then paragraphs 1.5 lines apart with room after each. A formula made on
// the last line, and a figure placed where the insertion point stands on
// it, land on that line: in our layout where the styles put it, and in
// LibreOffice's drawing of the saved file.
TEST_F(FormulaEndToEnd, AFormulaAndAFigureInAStyledWorksheetLandOnTheirLine) {
  const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const std::string styles =
      std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles xmlns:w=")") + kW + R"(">)"
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="Times New Roman"/>)"
      R"(<w:sz w:val="24"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="360" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>)"
      R"(<w:pPr><w:spacing w:before="480" w:after="240" w:line="240" w:lineRule="auto"/></w:pPr><w:rPr><w:b/><w:sz w:val="40"/></w:rPr></w:style>)"
      R"(</w:styles>)";
  auto paragraph = [](const std::string& props, const std::string& text) {
    return "<w:p>" + (props.empty() ? "" : "<w:pPr>" + props + "</w:pPr>") + "<w:r><w:t xml:space=\"preserve\">" + text +
           "</w:t></w:r></w:p>";
  };
  const std::string body = paragraph(R"(<w:pStyle w:val="Heading1"/>)", "Quadratic functions") +
                           paragraph("", "Question one.") + paragraph("", "Question two.") +
                           paragraph("", "Solve y=x^2-3 and mark ZZZ here.");
  qword::Package in;
  in.SetPart("word/document.xml",
             std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w=")") + kW +
                 R"("><w:body>)" + body +
                 R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/></w:sectPr></w:body></w:document>)",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  in.SetPart("word/styles.xml", styles, "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  in.SetRelationships("", {{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                            "word/document.xml", false}});
  in.SetRelationships("word/document.xml",
                      {{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", "styles.xml", false}});
  const fs::path worksheet = dir / "worksheet.docx";
  in.Save(worksheet.string());
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "open", worksheet.string()},
                                 {"wordhost", "select", "text", "y=x^2-3"},
                                 {"quorblex", "gs"},
                                 {"wordhost", "select", "text", "ZZZ"}}));
  // A lone circle, placed with its top where the insertion point's line begins.
  Answers("tick chkNoCoordinate\ntab SSTab1 #8\nset txtR2 1\nclick cmdOK_Y\ntab SSTab1 #3\nclick cmdOK\nclick cmdCancel\n");
  ASSERT_EQ(Run({"quorblex", "functiongraph"}), 0);
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  const std::vector<qword::FieldSpan> fields = qword::FindFields(doc->main);
  ASSERT_EQ(fields.size(), 1u);

  // By hand from the styles: the heading's 24 pt before, its line of 20 pt
  // runs (26 pt) and 12 pt after; two paragraphs of 1.5 lines of 12 pt runs
  // (23.4 pt) with 8 pt after each.
  const float lineTop = 72 + 24 + 26 + 12 + 2 * (23.4f + 8);
  const qword::StoryLayout layout = qword::Layout(*doc);
  const qword::LayoutLine* formulaLine = qword::LineAt(layout, fields[0].begin);
  ASSERT_NE(formulaLine, nullptr);
  EXPECT_NEAR(formulaLine->top, lineTop, 0.01);
  EXPECT_EQ(formulaLine->page, 1);
  const qword::Shape& circle = doc->shapes[0];
  EXPECT_NEAR(circle.top, lineTop, 0.05);

  // LibreOffice puts the line where the figure stands. Its single lines of
  // this font are 1.2 times the size where ours are 1.3: the four lines
  // above differ by 5.6 pt in all; a figure off its line is a line or more off.
  if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftotext")) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path lo = dir / "lo";
  fs::create_directories(lo);
  ASSERT_EQ(lotest::ToPdf(lo, dir / "out.docx"), 0) << lotest::Slurp(lo / "soffice.log");
  const std::vector<lotest::PdfWord> words = lotest::PdfWords(lo, lo / "out.pdf");
  const auto mark = std::find_if(words.begin(), words.end(), [](const lotest::PdfWord& w) { return w.text == "ZZZ"; });
  ASSERT_NE(mark, words.end());
  EXPECT_EQ(mark->page, 1);
  EXPECT_NEAR(mark->yMin, circle.top, 8);
}

// A worksheet another word processor wrote, with markup of later versions
// (a content control's look, a dated deletion) and a tracked insertion: a
// formula made in it leaves all of that as it was, and the saved file is one
// LibreOffice opens.
TEST_F(FormulaEndToEnd, AFormulaInAnotherProducersWorksheetKeepsItsMarkup) {
  const std::string body =
      R"(<w:p><w:r><w:t xml:space="preserve">Solve 1/2 now</w:t></w:r></w:p>)"
      R"(<w:p><w:sdt><w:sdtPr><w:alias w:val="Name"/><w15:appearance w15:val="hidden"/></w:sdtPr><w:sdtContent><w:r><w:t>Name</w:t></w:r></w:sdtContent></w:sdt></w:p>)"
      R"(<w:p><w:ins w:id="4" w:author="Ms Li" w:date="2026-01-02T10:00:00Z"><w:r><w:t>inserted</w:t></w:r></w:ins>)"
      R"(<w:del w:id="5" w:author="Ms Li" w16du:dateUtc="2026-01-02T10:00:00Z"><w:r><w:delText>deleted</w:delText></w:r></w:del></w:p>)";
  qword::Package in;
  in.SetPart("word/document.xml",
             R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
             R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" )"
             R"(xmlns:w16du="http://schemas.microsoft.com/office/word/2023/wordml/word16du" mc:Ignorable="w15 w16du"><w:body>)" +
                 body + "</w:body></w:document>",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  in.SetRelationships("", {{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                            "word/document.xml", false}});
  const fs::path worksheet = dir / "worksheet.docx";
  in.Save(worksheet.string());
  ASSERT_NO_FATAL_FAILURE(Steps({{"wordhost", "open", worksheet.string()},
                                 {"wordhost", "select", "text", "1/2"},
                                 {"quorblex", "gs"}}));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_NE(Text(*doc).find("Solve {EQ \\F(1,2)} now"), std::string::npos) << Text(*doc);

  pugi::xml_document x;
  qword::ParseXml(x, qword::Package::Open((dir / "out.docx").string()).Part("word/document.xml"), "document");
  const pugi::xml_node root = x.document_element();
  EXPECT_STREQ(root.attribute("xmlns:w15").as_string(), "http://schemas.microsoft.com/office/word/2012/wordml");
  EXPECT_STREQ(root.attribute("xmlns:w16du").as_string(), "http://schemas.microsoft.com/office/word/2023/wordml/word16du");
  EXPECT_TRUE(x.select_node("//w:sdt/w:sdtPr/w15:appearance[@w15:val='hidden']"));
  EXPECT_TRUE(x.select_node("//w:p/w:ins[@w:author='Ms Li']/w:r/w:t[.='inserted']"));
  EXPECT_TRUE(x.select_node("//w:p/w:del[@w16du:dateUtc]/w:r/w:delText[.='deleted']"));

  if (!lotest::HaveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path lo = dir / "lo";
  fs::create_directories(lo);
  EXPECT_EQ(lotest::ToPdf(lo, dir / "out.docx"), 0) << lotest::Slurp(lo / "soffice.log");
  // A file it cannot read still ends well, but makes no PDF.
  EXPECT_TRUE(fs::exists(lo / "out.pdf")) << lotest::Slurp(lo / "soffice.log");
}

}  // namespace
