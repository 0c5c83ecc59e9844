#include "formula/latex_code.h"

#include <gtest/gtest.h>

#include <string>

#include "core/preferences.h"

namespace {

class Latex : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = qcore::Prefs(); }
  void TearDown() override { qcore::Prefs() = saved_; }
  static void SetFlags(bool fs, bool plzh) {
    qcore::Prefs().blFS = fs;
    qcore::Prefs().blPLZH = plzh;
  }

 private:
  qcore::Preferences saved_;
};

TEST_F(Latex, CallersStepsGiveTheSameAsOneCall) {
  SetFlags(false, false);
  qformula::ResetLatexMarks();
  const std::string converted = qformula::FormulaToLatex("x^(n+1)+g2");
  // The hidden texts are not in the text until they are restored.
  EXPECT_EQ(converted.find('^'), std::string::npos);
  EXPECT_EQ(converted.find("\\sqrt"), std::string::npos);
  EXPECT_EQ(qformula::LatexMarks().LatexHiddenTexts.size(), 3u);
  EXPECT_EQ(qformula::LatexMarks().LatexPlaceholders.size(), 3u);
  EXPECT_EQ(qformula::RestoreScriptMarks(converted), "x^{n+1}+\\sqrt{2}");
  qformula::ResetLatexMarks();
  EXPECT_EQ(qformula::LatexMarks().LatexHiddenTexts.size(), 1u);
  EXPECT_EQ(qformula::LatexMarks().LatexHiddenTexts[0], U"");
}

// Past the ninth mark a placeholder followed by digits still comes back as its
// own hidden text, and digits after it stay digits.
TEST_F(Latex, ManyMarksStayApart) {
  SetFlags(false, false);
  std::string typed;
  std::string expected;
  for (int i = 1; i <= 120; ++i) {
    typed += "x_" + std::to_string(i) + "^" + std::to_string(i % 10) + "+";
    expected += "x_" + std::to_string(i) + "^" + std::to_string(i % 10) + "+";
  }
  EXPECT_EQ(qformula::QuickEntryToLatex(typed), expected);
  EXPECT_EQ(qformula::QuickEntryToLatex("g2+g3+g4+g5+g6+g7+g8+g9+g10+g11+g12+g13"),
            "\\sqrt{2}+\\sqrt{3}+\\sqrt{4}+\\sqrt{5}+\\sqrt{6}+\\sqrt{7}+\\sqrt{8}+\\sqrt{9}+\\sqrt{1}0+\\sqrt{1}1+"
            "\\sqrt{1}2+\\sqrt{1}3");
}

TEST_F(Latex, TypedPrivateUseCharactersComeBackUnchanged) {
  SetFlags(false, false);
  // Characters of the planes the placeholders use.
  const std::string odd = "\xF3\xB0\x80\x81";    // U+F0001
  const std::string odd2 = "\xF4\x80\x80\x80";   // U+100000
  EXPECT_EQ(qformula::QuickEntryToLatex("x^2" + odd + "g3" + odd2), "x^2" + odd + "\\sqrt{3}" + odd2);
  // Bytes that are not UTF-8 come back as they were.
  EXPECT_EQ(qformula::QuickEntryToLatex("\xFFg2\xC3"), "\xFF\\sqrt{2}\xC3");
}

TEST(LatexHelpers, GreekMarkersAndOperands) {
  EXPECT_EQ(qformula::GreekToLatex("@a@b"), " \\alpha  \\beta ");
  EXPECT_EQ(qformula::GreekToLatex("`x@a"), " \\alpha x`");  // a typed grave accent is filled first
  EXPECT_EQ(qformula::GreekToLatex("@"), "`");
  EXPECT_EQ(qformula::GreekToLatex("a+b"), "a+b");
  EXPECT_EQ(qformula::LatexLeftOperand("2x{2}/3", 5), "2x{2}");
  EXPECT_EQ(qformula::LatexLeftOperand("[x+1]/3", 5), "[x+1]");
  EXPECT_EQ(qformula::LatexRightOperand("1/{a+b}c", 3), "{a+b}");
  EXPECT_EQ(qformula::LatexRightOperand("1/ab2", 3), "ab");
}

}  // namespace
