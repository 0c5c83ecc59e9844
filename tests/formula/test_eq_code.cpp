#include "formula/eq_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/preferences.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "tests/formula/eq_scan_text.h"

namespace {

// Bytes that are not UTF-8 pass the document boundary unchanged.
TEST(EqCode, BytesThatAreNotUtf8Stay) {
  qcore::Prefs().blFS = false;
  EXPECT_EQ(qformula::FormulaToEqCode("\xFF" "a/b\xC3"), "\xFF\\F(a,b)\xC3");
}

// The operands on both sides of the "/" at slash (1-based).
TEST(EqScanners, Operands) {
  struct OperandCase { const char* text; int slash; const char* left; const char* right; };
  const OperandCase cases[] = {
      {"x\\S(2)/3", 7, "x\\S(2)", "3"},
      {"2x/3", 3, "x", "3"},
      {"(x+10)(x-1)/2", 12, "(x+10)(x-1)", "2"},
      {"x+\\R(,2)/3", 9, "\\R(,2)", "3"},
      {"1/@ab+1", 2, "1", "@ab"},
      {"x*y/z", 4, "y", "z"},
      {"a b/c", 4, "b", "c"},
      {"12/345", 3, "12", "345"},
      {"a/ b,c+d", 2, "a", " b,c"},
      {"a/(b)c", 2, "a", "(b)"},
      {"a/*(b)c=1", 2, "a", "*(b)c"},
      {"a)/b", 3, "", "b"},
      {"直线/2", 3, "直线", "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eqtest::EqLeftOperand(c.text, c.slash - 1), c.left) << c.text;
    EXPECT_EQ(eqtest::EqRightOperand(c.text, c.slash + 1), c.right) << c.text;
  }
}

TEST(EqScanners, RunsAndClasses) {
  EXPECT_EQ(eqtest::ScanLetters("ab12cd", 1, false), "ab");
  EXPECT_EQ(eqtest::ScanLetters("ab12cd", 2, true), "ab");
  EXPECT_EQ(eqtest::ScanLetters("ab12cd", 3, false), "");
  EXPECT_EQ(eqtest::ScanDigits("ab12cd", 3, false), "12");
  EXPECT_EQ(eqtest::ScanDigits("ab12cd", 4, true), "12");
  EXPECT_EQ(eqtest::ScanAlnum("+ab12cd-", 7, true), "ab12cd");
  EXPECT_EQ(eqtest::ScanAlnum("+ab12cd-", 2, false), "ab12cd");
  EXPECT_EQ(eqtest::ScanAlnum("ab", 9, false), "");
  EXPECT_EQ(eqtest::ScanLetters("中ab", 2, true), "a");
  EXPECT_TRUE(eqtest::IsAsciiAlnum("Z"));
  EXPECT_TRUE(eqtest::IsAsciiAlnum("0"));
  EXPECT_FALSE(eqtest::IsAsciiAlnum("@"));
  EXPECT_FALSE(eqtest::IsAsciiAlnum("中"));
  EXPECT_EQ(eqtest::MarkPi("pi+Pi+pI+PI+pii"), "@p+@p+@p+@p+@pi");
  EXPECT_EQ(qformula::FormulaKeywords()[0], U"sqr");
  EXPECT_EQ(qformula::FormulaKeywords()[11], U"bar");
}

TEST(EqScanners, BracketGroups) {
  auto prompter = std::make_shared<qui::ScriptedPrompter>();
  prompter->AnswerMsgBox(qui::kOK);
  qui::SetPrompter(prompter);
  struct GroupCase { const char* text; int p; const char* group; };
  const GroupCase cases[] = {
      {"a(b(c)d)e", 2, "(b(c)d)"}, {"a(b(c)d)e", 8, "(b(c)d)"}, {"a(b(c)d)e", 6, "(c)"},
      {"[x(1])]", 1, "[x(1])]"},   {"{a}{b}", 4, "{b}"},        {"(x+1", 1, "(x+1"},
      {"x+1)", 4, ""},             {"(a[b)c]", 1, "(a[b)c]"},
  };
  for (const auto& c : cases) EXPECT_EQ(eqtest::BracketGroup(c.text, c.p), c.group) << c.text << " " << c.p;
  EXPECT_TRUE(prompter->calls().empty());
  EXPECT_EQ(eqtest::BracketGroup("abc", 2), "");
  qui::SetPrompter(nullptr);
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, "您提供的字符串开始字符不是括号的一部分");

  EXPECT_TRUE(qformula::BracketsBalanced("([{}])"));
  EXPECT_TRUE(qformula::BracketsBalanced(")("));
  EXPECT_TRUE(qformula::BracketsBalanced(""));
  EXPECT_FALSE(qformula::BracketsBalanced("(]"));
  EXPECT_FALSE(qformula::BracketsBalanced("{{}"));
}

}  // namespace
