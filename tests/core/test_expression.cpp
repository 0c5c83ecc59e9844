#include "core/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/script/script_engine.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "tests/test_helpers.h"

namespace {

using qtest::ErrorOf;

TEST(NormalizeExpression, WorkedTable) {
  struct Case { const char* typed; const char* normalised; };
  const Case cases[] = {
      {"2x+1", "2*x+1"},
      {"Sin(2X)", "sin(2*x)"},
      {"sin2x", "sin(2*x)"},
      {"sin30+1", "sin(30)+1"},
      {"cos2x+sin3x", "cos(2*x)+sin(3*x)"},
      {"sin2x^2", "sin(2*x^2)"},
      {"g2", "sqr(2)"},
      {"g(x+1)", "sqr(x+1)"},
      {"2sqrt3", "2*sqr(3)"},
      {"lnx", "logx"},
      {"ln2x", "log(2*x)"},
      {"lg100", "lsqr(100)"},
      {"2pi", "2*3.14159"},
      {"3(x+1)(x-1)", "3*(x+1)*(x-1)"},
      {"[x+1]*2", "(x+1)*2"},
      {"{x-1}^2", "(x-1)^2"},
      {"(x)", "(x)"},
      {"x2", "x(2)"},
      {"xx", "x*x"},
      {".5x", ".5*x"},
      {"2(x", "2*(x)"},
      {"(x+1))", "(x+1))"},
      {"exp(x)", "2.71828x*p(x)"},
      // Blanks: a trailing one survives, inner ones go and still separate.
      {"2x ", "2*x "},
      {"2 x", "2x"},
      {"log2x", "log(2*x)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qcore::NormalizeExpression(c.typed), c.normalised) << c.typed;
  }
}

TEST(NormalizeExpression, KeepsCharactersBeyondAscii) {
  EXPECT_EQ(qcore::NormalizeExpression("2x+√"), "2*x+√");
  EXPECT_EQ(qcore::NormalizeExpression("中2x"), "中2*x");
}

TEST(CharacterTests, Table) {
  struct Case { const char* ch; bool op, br, open, close, digit, letter; };
  const Case cases[] = {
      {"+", true, false, false, false, false, false},  {"/", true, false, false, false, false, false},
      {"^", false, false, false, false, false, false}, {"(", false, true, true, false, false, false},
      {"]", false, true, false, true, false, false},   {"}", false, true, false, true, false, false},
      {"7", false, false, false, false, true, false},  {"z", false, false, false, false, false, true},
      {"Q", false, false, false, false, false, true},  {"直", false, false, false, false, false, false},
      {"9a", false, false, false, false, true, false}, {"++", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qcore::IsOperator(c.ch), c.op) << c.ch;
    EXPECT_EQ(qcore::IsBracket(c.ch), c.br) << c.ch;
    EXPECT_EQ(qcore::IsOpenBracket(c.ch), c.open) << c.ch;
    EXPECT_EQ(qcore::IsCloseBracket(c.ch), c.close) << c.ch;
    EXPECT_EQ(qcore::IsDigit(c.ch), c.digit) << c.ch;
    EXPECT_EQ(qcore::IsLetter(c.ch), c.letter) << c.ch;
  }
  EXPECT_EQ(ErrorOf([] { qcore::IsDigit(""); }), qrt::kErrInvalidCall);
  EXPECT_EQ(ErrorOf([] { qcore::IsLetter(""); }), qrt::kErrInvalidCall);
}

TEST(BracketCounters, CountEveryKindAndOverflow) {
  EXPECT_EQ(qcore::CountOpenBrackets("{[(x)]}(("), 5);
  EXPECT_EQ(qcore::CountCloseBrackets("{[(x)]}(("), 3);
  EXPECT_EQ(qcore::CountOpenBrackets(std::string(20000, '(') + std::string(12767, '[')), 32767);
  EXPECT_EQ(ErrorOf([] { qcore::CountOpenBrackets(std::string(20000, '(') + std::string(12768, '{')); }),
            qrt::kErrOverflow);
  EXPECT_EQ(ErrorOf([] { qcore::CountCloseBrackets(std::string(32768, ')')); }), qrt::kErrOverflow);
}

TEST(HasFunctionToken, LowerCasesBeforeSearching) {
  struct Case { const char* text; bool has; };
  const Case cases[] = {{"1/2", true}, {"SIN", true}, {"x@", true}, {"3+4x", false}, {"PI", true},
                        {"Cot", true}, {"x^2", true}, {"LG", true}, {"", false}, {"直线", false}};
  for (const auto& c : cases) EXPECT_EQ(qcore::HasFunctionToken(c.text), c.has) << c.text;
}

TEST(ShowInputError, FixedTitleOrFixedRangeMessage) {
  auto prompter = std::make_shared<qui::ScriptedPrompter>();
  prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
  qui::SetPrompter(prompter);
  qcore::ShowInputError("半径必须大于0");
  qcore::ShowInputError("");
  qui::SetPrompter(nullptr);
  const auto& boxes = prompter->calls();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, qui::PromptKind::kMsgBox);
  EXPECT_EQ(boxes[0].prompt, "半径必须大于0");
  EXPECT_EQ(boxes[0].title, " 数据输入有误，请检查后重新输入");
  EXPECT_EQ(boxes[0].style, qui::kOKOnly);
  EXPECT_EQ(boxes[1].prompt, "您所输入的数据范围有误，请检查后重新输入！");
  EXPECT_EQ(boxes[1].title, qui::kDefaultTitle);
  EXPECT_EQ(boxes[1].style, qui::kOKOnly);
}

TEST(EvalAtAlt, EvaluatesNormalisedExpressions) {
  struct Case { const char* typed; double x; double value; };
  const Case cases[] = {
      {"2x+1", 3, 7},           {"sin2x", 0.25, std::sin(0.5)}, {"g(x+1)", 3, 2},
      {"ln2x", 0.5, 0},         {"3(x+1)(x-1)", 2, 9},          {"{x-1}^2", -1, 4},
      {"-x^2", 3, -9},          {"2pi", 0, 2 * 3.14159},        {"2x ", 1.5, 3},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(qcore::EvalAtAlt(c.x, qcore::NormalizeExpression(c.typed)), c.value, 1e-12) << c.typed;
  }
}

TEST(EvalAtAlt, SeesXRoundedTo15Digits) {
  EXPECT_EQ(qcore::EvalAtAlt(0.1 + 0.2, "x*10-3"), 0.0);
  EXPECT_EQ(qcore::EvalAtAlt(-2.25, "x"), -2.25);
  EXPECT_EQ(qcore::EvalAtAlt(1e-5, "x*100000"), 1.0);
  qcore::CompiledExpression compiled("x*10-3");
  EXPECT_EQ(compiled.At(0.1 + 0.2), 0.0);
  EXPECT_EQ(compiled.At(0.5), 2.0);
}

// A decimal comma in the process's locale changes nothing: the script reads x
// with its point.
TEST(EvalAtAlt, XKeepsItsPointWhateverTheLocale) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const double halfTimesTwo = qcore::EvalAtAlt(0.5, "x*2");
  const double compiled = qcore::CompiledExpression("x*4").At(0.25);
  std::locale::global(saved);
  EXPECT_EQ(halfTimesTwo, 1.0);
  EXPECT_EQ(compiled, 1.0);
}

TEST(EvalAtAlt, NothingCarriesOverBetweenEvaluations) {
  qcore::Evaluator().ExecuteStatement("y = 5");
  EXPECT_EQ(ErrorOf([] { qcore::EvalAtAlt(1, "x+y"); }), qrt::kErrVariableUndefined);
}

TEST(EvalAtAlt, ScriptFailuresReachTheCaller) {
  struct Case { const char* expr; double x; int error; };
  const Case cases[] = {
      {"1/x", 0, qrt::kErrDivisionByZero},
      {"logx", 2, qrt::kErrVariableUndefined},  // "lnx" normalised: no such name
      {"sqr(x)", -1, qrt::kErrInvalidCall},
      {"2*(x", 1, qrt::kErrSyntax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { qcore::EvalAtAlt(c.x, c.expr); }), c.error) << c.expr;
  }
  EXPECT_EQ(ErrorOf([] { qcore::CompiledExpression bad("2*(x"); }), qrt::kErrSyntax);
  qcore::CompiledExpression inverse("1/x");
  EXPECT_EQ(ErrorOf([&] { inverse.At(0); }), qrt::kErrDivisionByZero);
  EXPECT_EQ(inverse.At(4), 0.25);
}

}  // namespace
