#include "platform/script/script_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "tests/test_helpers.h"

// Counts heap allocations while armed, to hold the evaluator to its promise
// of evaluating a compiled program without allocating.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Out of line, so the compiler never pairs an inlined new with this free.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using qscript::ScriptEngine;

using qtest::ErrorOf;

// The shortest text that reads back as exactly this double.
std::string Exact(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

struct ValueCase {
  const char* expr;
  double expected;
};

TEST(ScriptEval, OperatorsFollowVbscriptPrecedenceAndRounding) {
  const ValueCase cases[] = {
      {"-2^2", -4},          // unary minus looser than ^
      {"2^3^2", 64},         // ^ groups left to right
      {"2^-2", 0.25},        // a sign on the exponent
      {"2^-3^2", 0.015625},  // (2^-3)^2
      {"--2", 2},
      {"+5", 5},
      {"-(-3)", 3},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"10-4-3", 3},
      {"8/4/2", 1},
      {"7\\2", 3},
      {"-7\\2", -3},    // truncates toward zero
      {"5.5\\2", 3},    // 5.5 rounds to 6 first
      {"6.5\\2", 3},    // 6.5 rounds to 6 (half to even)
      {"3*7\\2", 10},   // * before \ .
      {"7\\2*3", 1},    // 7 \ 6
      {"7 Mod -3", 1},  // sign of the dividend
      {"-7 Mod 3", -1},
      {"2.5 Mod 2", 0},  // 2.5 rounds to 2
      {"3.5 Mod 2", 0},  // 3.5 rounds to 4
      {"7 Mod 2 + 1", 2},
      {"1 + 7 Mod 4", 4},  // Mod before +
      {"6 \\ 4 Mod 2", 1},  // \ before Mod
      {"1 = 1", -1},
      {"1 <> 1", 0},
      {"1 < 2", -1},
      {"2 <= 1", 0},
      {"3 >= 3", -1},
      {"2 > 3", 0},
      {"1 + 2 = 3", -1},
      {"Not 0", -1},
      {"Not 1 = 2", -1},  // Not looser than =
      {"Not 2.5", -3},    // Not CLng(2.5) = Not 2
      {"1 + Not 0", 0},
      {"5 And 3", 1},
      {"5 Or 3", 7},
      {"5 Xor 3", 6},
      {"1 Or 2 And 0", 1},  // And before Or
      {"1 < 2 And 3 < 4", -1},
      {"&HFF", 255},
      {"&hff", 255},
      {"&HFFFF", -1},  // an Integer literal
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},  // a Long literal
      {"1E-05", 1e-05},
      {".5", 0.5},
      {"1.5e3", 1500},
      {"2.5E+2", 250},
      {"1e-400", 0},  // underflow reads as 0
      {"  2 *\t3 ", 6},
      {"", 0},  // Empty
      {"   ", 0},
  };
  for (const auto& c : cases) {
    ScriptEngine engine;
    double got = std::nan("");
    const int err = ErrorOf([&] { got = engine.Eval(c.expr); });
    EXPECT_EQ(err, 0) << c.expr;
    EXPECT_EQ(got, c.expected) << c.expr;
  }
}

TEST(ScriptEval, ResultIsNeverNegativeZero) {
  ScriptEngine engine;
  for (const char* expr : {"0*-1", "-0", "sin(-0)", "fix(-0.5)", "round(-0.4)"}) {
    const double v = engine.Eval(expr);
    EXPECT_EQ(v, 0) << expr;
    EXPECT_FALSE(std::signbit(v)) << expr;
  }
}

TEST(ScriptEval, BuiltinFunctions) {
  const double pi = 4 * std::atan(1.0);
  const ValueCase cases[] = {
      {"sqr(16)", 4},
      {"Sqr(2)", std::sqrt(2.0)},
      {"log(1)", 0},
      {"LOG(10)", std::log(10.0)},
      {"exp(1)", std::exp(1.0)},
      {"sin(0.5)", std::sin(0.5)},
      {"cos(0.5)", std::cos(0.5)},
      {"tan(0.5)", std::tan(0.5)},
      {"atn(1)*4", pi},
      {"abs(-3.25)", 3.25},
      {"sgn(-3)", -1},
      {"sgn(0)", 0},
      {"sgn(0.1)", 1},
      {"int(-2.5)", -3},
      {"fix(-2.5)", -2},
      {"int(2.7)", 2},
      {"round(2.5)", 2},  // half to even
      {"round(3.5)", 4},
      {"round(1.25, 1)", 1.2},
      {"round(-2.5)", -2},
      {"cint(2.5)", 2},
      {"cint(3.5)", 4},
      {"clng(-3.5)", -4},
      {"csng(0.1)", static_cast<double>(0.1f)},
      {"cdbl(7)", 7},
      {"sin (0)", 0},  // a blank before the bracket
      {"sqr(abs(-16)) + int(-2.5)", 1},
      {"log(exp(sqr(4)))", 2},
      {"round(sqr(sqr(256)), 0)", 4},
      {"3.14159/2", 3.14159 / 2},
      {"sqr(2)*sqr(2) > 2", -1},  // rounding error shows, as in VBScript
  };
  for (const auto& c : cases) {
    ScriptEngine engine;
    double got = std::nan("");
    const int err = ErrorOf([&] { got = engine.Eval(c.expr); });
    EXPECT_EQ(err, 0) << c.expr;
    EXPECT_DOUBLE_EQ(got, c.expected) << c.expr;
  }
}

TEST(ScriptEval, RndGivesValuesInUnitIntervalAndRepeatsOnRequest) {
  ScriptEngine engine;
  for (int i = 0; i < 100; ++i) {
    const double r = engine.Eval("rnd");
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
  const double last = engine.Eval("Rnd()");
  EXPECT_EQ(engine.Eval("rnd(0)"), last);  // 0 repeats the last value
  EXPECT_EQ(engine.Eval("rnd(-3)"), engine.Eval("rnd(-3)"));  // a negative seed repeats
}

struct ErrorCase {
  const char* expr;
  int number;
};

TEST(ScriptEval, FailuresCarryVbscriptNumbers) {
  const ErrorCase cases[] = {
      {"sqr(-1)", 5},
      {"log(0)", 5},
      {"log(-1)", 5},
      {"(-8)^(1/3)", 5},  // a negative base needs a whole exponent
      {"0^-1", 5},
      {"round(1.5, -1)", 5},
      {"1/0", 11},
      {"1/(2-2)", 11},
      {"0/0", 6},
      {"5 Mod 0", 11},
      {"5\\0", 11},
      {"5\\0.4", 11},  // 0.4 rounds to 0
      {"10^400", 6},
      {"exp(1000)", 6},
      {"1e308*10", 6},
      {"-1e308-1e308", 6},
      {"1e400", 6},
      {"&H123456789", 6},
      {"2^31\\1", 6},  // beyond a Long
      {"(-2^31)\\-1", 6},
      {"Not 3e9", 6},
      {"cint(32767.5)", 6},
      {"clng(3e9)", 6},
      {"csng(1e300)", 6},
      {"logx", 500},  // what the normaliser makes of "lnx"
      {"lsqr(100)", 500},  // ... and of "lg100"
      {"cot(1)", 500},
      {"foo + 1", 500},
      {"sin", 450},
      {"sin()", 450},
      {"sin(1, 2)", 450},
      {"round(1, 2, 3)", 450},
      {"2+", 1002},
      {"(1", 1002},
      {"1 2", 1002},
      {"1)", 1002},
      {"*3", 1002},
      {"2.71828x*p(x)", 1002},  // the normaliser's "exp(x)"
      {"sin(,1)", 1002},
      {"sin(1,)", 1002},
      {"1 $ 2", 1002},
      {"&G1", 1002},
      {"&H", 1002},
      {"1 <", 1002},
      {"Not", 1002},
      {"mod", 1002},
      {"1..2", 1002},
  };
  for (const auto& c : cases) {
    ScriptEngine engine;
    EXPECT_EQ(ErrorOf([&] { engine.Eval(c.expr); }), c.number) << c.expr;
  }
}

TEST(ScriptEval, FailuresHaveTheirDescriptions) {
  ScriptEngine engine;
  try {
    engine.Eval("1/0");
    FAIL() << "no failure";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.description(), "Division by zero");
  }
  try {
    engine.Eval("sin(1, 2)");
    FAIL() << "no failure";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.description(), "Wrong number of arguments or invalid property assignment");
  }
  try {
    engine.Eval("2+");
    FAIL() << "no failure";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.description(), "Syntax error");
  }
}

TEST(ScriptEval, OperandsFailLeftToRight) {
  ScriptEngine engine;
  EXPECT_EQ(ErrorOf([&] { engine.Eval("1/0 + y"); }), 11);
  EXPECT_EQ(ErrorOf([&] { engine.Eval("y + 1/0"); }), 500);
  EXPECT_EQ(ErrorOf([&] { engine.Eval("sin(1/0, 2)"); }), 11);  // arguments before the arity
}

TEST(ScriptEval, VariableCalledAsFunctionIsTypeMismatch) {
  ScriptEngine engine;
  engine.ExecuteStatement("x = 2");
  EXPECT_EQ(ErrorOf([&] { engine.Eval("x(2)"); }), 13);
  EXPECT_EQ(ErrorOf([&] { engine.Eval("y(2)"); }), 500);
}

TEST(ScriptEval, NestingIsLimitedInsteadOfOverflowingTheStack) {
  ScriptEngine engine;
  const int deep = 20000;
  EXPECT_EQ(ErrorOf([&] { engine.Eval(std::string(deep, '(') + "1" + std::string(deep, ')')); }), 28);
  EXPECT_EQ(ErrorOf([&] { engine.Eval(std::string(deep, '(')); }), 28);
  EXPECT_EQ(ErrorOf([&] { engine.Eval(std::string(deep, '-') + "1"); }), 28);
  EXPECT_EQ(ErrorOf([&] {
              std::string e;
              for (int i = 0; i < deep; ++i) e += "not ";
              engine.Eval(e + "0");
            }),
            28);
  EXPECT_EQ(ErrorOf([&] {
              std::string e;
              for (int i = 0; i < deep; ++i) e += "sin(";
              engine.Eval(e + "0" + std::string(deep, ')'));
            }),
            28);
  // Ordinary nesting and long flat sums are fine.
  EXPECT_EQ(engine.Eval(std::string(100, '(') + "1" + std::string(100, ')')), 1);
  std::string sum = "1";
  for (int i = 0; i < 50000; ++i) sum += "+1";
  EXPECT_EQ(engine.Eval(sum), 50001);
}

TEST(ScriptStatement, AssignsCaseInsensitiveVariables) {
  ScriptEngine engine;
  engine.ExecuteStatement("x = 0.5");
  EXPECT_EQ(engine.Eval("x*2"), 1);
  engine.ExecuteStatement("X = -2.25");
  EXPECT_EQ(engine.Eval("x"), -2.25);
  EXPECT_EQ(engine.Eval("X^2"), 5.0625);
  engine.ExecuteStatement("Size_2 = x * 2");
  EXPECT_EQ(engine.Eval("size_2"), -4.5);
  engine.ExecuteStatement("y = 1 = 1");  // the second = compares
  EXPECT_EQ(engine.Eval("y"), -1);
  engine.ExecuteStatement("   ");  // nothing to do
  EXPECT_EQ(engine.Eval("x"), -2.25);
}

TEST(ScriptStatement, NumbersAreReadExactlyAsWritten) {
  ScriptEngine engine;
  engine.ExecuteStatement("x = 0.30000000000000004");
  EXPECT_EQ(engine.Eval("x"), 0.1 + 0.2);
  // The 15-digit text of 0.1 + 0.2 is 0.3, so x*10-3 is exactly 0.
  engine.Reset();
  engine.ExecuteStatement("x = " + qrt::EvaluatorText(0.1 + 0.2));
  EXPECT_EQ(engine.Eval("x*10-3"), 0);
  engine.ExecuteStatement("x = 1E-05");
  EXPECT_EQ(engine.Eval("x"), 1e-05);
  engine.ExecuteStatement("x = 0");
  EXPECT_EQ(ErrorOf([&] { engine.Eval("1/x"); }), 11);
}

TEST(ScriptStatement, BadStatementsFailAndKeepTheOldValue) {
  const ErrorCase cases[] = {
      {"x", 1002},     {"x =", 1002},      {"= 1", 1002},  {"x == 1", 1002},
      {"2 = 1", 1002}, {"mod = 1", 1002},  {"x = (1", 1002}, {"sin = 1", 501},
      {"x = 1/0", 11}, {"x = lnx", 500},   {"x y = 1", 1002},
  };
  for (const auto& c : cases) {
    ScriptEngine engine;
    engine.ExecuteStatement("x = 7");
    EXPECT_EQ(ErrorOf([&] { engine.ExecuteStatement(c.expr); }), c.number) << c.expr;
    EXPECT_EQ(engine.Eval("x"), 7) << c.expr;
  }
}

TEST(ScriptStatement, ResetDiscardsVariables) {
  ScriptEngine engine;
  engine.ExecuteStatement("x = 3");
  engine.ExecuteStatement("a = 4");
  engine.Reset();
  EXPECT_EQ(ErrorOf([&] { engine.Eval("x"); }), 500);
  EXPECT_EQ(ErrorOf([&] { engine.Eval("a"); }), 500);
  engine.ExecuteStatement("x = 5");
  EXPECT_EQ(engine.Eval("x"), 5);
}

TEST(ScriptCompile, EvaluateAgreesWithEvalAtEveryPoint) {
  const char* exprs[] = {"sin(2*x)+x^2/3", "sqr(abs(x))-log(x*x+1)", "x\\1 + x Mod 3", "-x^2 + (x > 0)",
                         "round(x, 2) * atn(x)"};
  ScriptEngine compiled_engine;
  ScriptEngine eval_engine;
  for (const char* expr : exprs) {
    const auto program = compiled_engine.Compile(expr);
    for (int i = -500; i <= 500; ++i) {
      const double x = i * 0.0173;
      compiled_engine.SetVariable("x", x);
      eval_engine.Reset();
      eval_engine.ExecuteStatement("x = " + Exact(x));
      EXPECT_EQ(compiled_engine.Evaluate(*program), eval_engine.Eval(expr)) << expr << " at " << x;
    }
  }
}

TEST(ScriptCompile, SyntaxFailsAtCompileAndRuntimeFailuresAtEvaluate) {
  ScriptEngine engine;
  EXPECT_EQ(ErrorOf([&] { engine.Compile("2+"); }), 1002);
  EXPECT_EQ(ErrorOf([&] { engine.Compile(std::string(5000, '(') + "1"); }), 28);
  std::shared_ptr<const qscript::Program> div;
  EXPECT_EQ(ErrorOf([&] { div = engine.Compile("1/x"); }), 0);
  EXPECT_EQ(ErrorOf([&] { engine.Evaluate(*div); }), 500);  // x is bound when evaluated
  engine.SetVariable("X", 0);
  EXPECT_EQ(ErrorOf([&] { engine.Evaluate(*div); }), 11);
  engine.SetVariable("x", 4);
  EXPECT_EQ(engine.Evaluate(*div), 0.25);
  EXPECT_EQ(ErrorOf([&] { engine.Evaluate(*engine.Compile("sin(1,2)")); }), 450);

  // A program belongs to no engine.
  ScriptEngine other;
  other.ExecuteStatement("x = 8");
  EXPECT_EQ(other.Evaluate(*div), 0.125);
}

TEST(ScriptCompile, SetVariableRefusesWhatNoScriptCouldHold) {
  ScriptEngine engine;
  EXPECT_EQ(ErrorOf([&] { engine.SetVariable("x", std::numeric_limits<double>::infinity()); }), 6);
  EXPECT_EQ(ErrorOf([&] { engine.SetVariable("x", std::nan("")); }), 6);
  EXPECT_EQ(ErrorOf([&] { engine.SetVariable("2x", 1); }), 1002);
  EXPECT_EQ(ErrorOf([&] { engine.SetVariable("x = 1", 1); }), 1002);
  EXPECT_EQ(ErrorOf([&] { engine.SetVariable("", 1); }), 1002);
  EXPECT_EQ(ErrorOf([&] { engine.SetVariable("Sqr", 1); }), 501);
  EXPECT_EQ(ErrorOf([&] { engine.Eval("x"); }), 500);
}


// Constants are folded and operands taken into the instructions while
// compiling; values and failures must stay those of the plain evaluation.
TEST(ScriptCompile, FoldedAndFusedFormsKeepValuesAndFailures) {
  struct Case {
    const char* expr;
    double x;
    double expected;  // used when error is 0
    int error;
  };
  const Case cases[] = {
      {"3*x^5-2*x^4+5*x^3-x^2+7*x-4", 2, 3 * 32 - 2 * 16 + 5 * 8 - 4 + 14 - 4, 0},
      {"1/(x+1)+1/(x+3)", 1, 0.5 + 0.25, 0},
      {"2-x", 5, -3, 0},
      {"2/x", 4, 0.5, 0},
      {"x/2", 3, 1.5, 0},
      {"(2+3)*x", 2, 10, 0},
      {"x^-2", 2, 0.25, 0},
      {"(-x)^3", 2, -8, 0},
      {"x^64", 2, 18446744073709551616.0, 0},
      {"-2^2+x", 0, -4, 0},
      {"2^-3^2", 0, 1.0 / 64, 0},
      {"2/x", 0, 0, 11},
      {"0/x", 0, 0, 6},
      {"x/0", 1, 0, 11},
      {"x^-1", 0, 0, 5},
      {"0^-1", 0, 0, 5},
      {"x^2", 1e200, 0, 6},
      {"(1/0) + y", 0, 0, 11},  // the left failure comes first, folded or not
      {"y + 1/0", 0, 0, 500},
      {"x*y", 1, 0, 500},
      {"sqr(-1) * x", 1, 0, 5},
      {"2 \\ 0 + x", 1, 0, 11},
      // A product or quotient summed in one step fails as the two steps do.
      {"1 + x*1e308", 10, 0, 6},
      {"2 - 1e308/x", 0.1, 0, 6},
      {"x - 1/(x-1)", 1, 0, 11},
      {"x*1e308 + 1/(x-10)", 10, 0, 6},
      {"1/(x-10) + x*1e308", 10, 0, 11},
      {"x*1e308 + y*2", 10, 0, 6},
      {"y*2 + x*1e308", 10, 0, 500},
      {"x + 1/(x+1) - x/4", 3, 3 + 0.25 - 0.75, 0},
      // A negation taken into the constant.
      {"-x/5", 10, -2, 0},
      {"1/-x", 4, -0.25, 0},
      {"1/-x", 0, 0, 11},
      {"0/-x", 0, 0, 6},
  };
  for (const Case& c : cases) {
    ScriptEngine engine;
    engine.SetVariable("x", c.x);
    const auto program = engine.Compile(c.expr);
    if (c.error != 0) {
      EXPECT_EQ(ErrorOf([&] { engine.Evaluate(*program); }), c.error) << c.expr;
    } else {
      EXPECT_EQ(engine.Evaluate(*program), c.expected) << c.expr;
    }
  }
}

// The compiler fuses steps (x+2 pushed at once, a - 1/(x+1) as one step, a
// negation taken into a constant factor). Wrapping every variable and every
// operation in CDbl leaves each step on its own, so the two spellings of one
// expression must agree to the bit, failures included, at every x.
class ExpressionPair {
 public:
  explicit ExpressionPair(unsigned seed) : state_(seed) {}

  // Fills fused (as written) and plain (every step apart) with one expression.
  void Make(int depth, std::string& fused, std::string& plain) {
    const unsigned pick = Next() % 16;
    if (depth == 0 || pick < 5) {
      static const char* const kAtoms[] = {"x", "x", "x", "y", "z", "2", "0", "1", "0.5", "3", "1e308", "1e-300"};
      const char* atom = kAtoms[Next() % std::size(kAtoms)];
      fused = atom;
      const bool name = atom[0] >= 'x';
      plain = name ? std::string("cdbl(") + atom + ")" : atom;
      return;
    }
    std::string a, pa, b, pb;
    Make(depth - 1, a, pa);
    if (pick < 7) {
      fused = "(-" + a + ")";
      plain = "cdbl(-" + pa + ")";
      return;
    }
    if (pick < 9) {
      static const char* const kFunctions[] = {"sin", "abs", "sqr", "exp", "log", "int"};
      const char* f = kFunctions[Next() % std::size(kFunctions)];
      fused = std::string(f) + "(" + a + ")";
      plain = "cdbl(" + std::string(f) + "(" + pa + "))";
      return;
    }
    Make(depth - 1, b, pb);
    static const char* const kOperators[] = {"+", "+", "-", "-", "*", "*", "/", "/", "^", "\\", " Mod ", "<"};
    const char* op = kOperators[Next() % std::size(kOperators)];
    fused = "(" + a + op + b + ")";
    plain = "cdbl(" + pa + op + pb + ")";
  }

 private:
  unsigned Next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 16;
  }
  unsigned state_;
};

TEST(ScriptCompile, FusedStepsAgreeWithPlainStepsToTheBit) {
  // Where the fusions matter most: sums of products and quotients.
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"3*x^5-2*x^4+5*x^3-x^2+7*x-4", "3*cdbl(x)^5-cdbl(2*cdbl(x)^4)+cdbl(5*cdbl(x)^3)-cdbl(x)^2+cdbl(7*cdbl(x))-4"},
      {"1/(x+1)+1/(x+2)-2/(x-3)", "cdbl(1/cdbl(cdbl(x)+1))+cdbl(1/cdbl(cdbl(x)+2))-cdbl(2/cdbl(cdbl(x)-3))"},
      {"y - x/4 + x*1e308 - 1/x", "cdbl(y) - cdbl(cdbl(x)/4) + cdbl(cdbl(x)*1e308) - cdbl(1/cdbl(x))"},
      {"-x/5 + 1/-x - 2*-x", "cdbl(-cdbl(x))/5 + cdbl(1/cdbl(-cdbl(x))) - cdbl(2*cdbl(-cdbl(x)))"},
      {"2-x+(0/x)", "cdbl(2-cdbl(x))+cdbl(0/cdbl(x))"},
  };
  ExpressionPair maker(20261217u);
  for (int i = 0; i < 3000; ++i) {
    std::string fused, plain;
    maker.Make(1 + i % 5, fused, plain);
    pairs.emplace_back(fused, plain);
  }
  const double xs[] = {0, -0.0, 1, -1, 3, -2.5, 1e-300, 1e300, 1e308, 0.1};
  ScriptEngine engine;
  engine.SetVariable("y", 0.75);
  for (const auto& [fused, plain] : pairs) {
    std::shared_ptr<const qscript::Program> f, p;
    ASSERT_EQ(ErrorOf([&] { f = engine.Compile(fused); }), 0) << fused;
    ASSERT_EQ(ErrorOf([&] { p = engine.Compile(plain); }), 0) << plain;
    for (double x : xs) {
      engine.SetVariable("x", x);
      double fv = 0, pv = 0;
      const int fe = ErrorOf([&] { fv = engine.Evaluate(*f); });
      const int pe = ErrorOf([&] { pv = engine.Evaluate(*p); });
      ASSERT_EQ(fe, pe) << fused << " at " << x;
      if (fe == 0) {
        ASSERT_EQ(std::signbit(fv), std::signbit(pv)) << fused << " at " << x;
        ASSERT_EQ(fv, pv) << fused << " at " << x;
      }
    }
  }
}

TEST(ScriptCompile, WholePowersAgreeWithTheGeneralPower) {
  ScriptEngine engine;
  for (int n = -8; n <= 12; ++n) {
    const auto program = engine.Compile("x^" + std::to_string(n));
    for (int i = -300; i <= 300; ++i) {
      const double x = i * 0.0371 + 0.003;
      engine.SetVariable("x", x);
      const double got = engine.Evaluate(*program);
      const double want = std::pow(x, n);
      if (n == 2) {
        EXPECT_EQ(got, x * x);
      } else {
        // One rounding, as the general power: at most one unit in the last place apart.
        EXPECT_LE(std::fabs(got - want), std::fabs(std::nextafter(want, 0.0) - want)) << x << "^" << n;
      }
    }
  }
}

TEST(ScriptCompile, BoundVariablesFollowWritesAndResets) {
  ScriptEngine engine;
  double* x = engine.Bind("X");
  const auto program = engine.Compile("x*x + y");
  engine.SetVariable("y", 1);
  *x = 3;
  EXPECT_EQ(engine.Evaluate(*program), 10);
  engine.SetVariable("z", 5);  // a new variable keeps the others where they are
  *x = 4;
  EXPECT_EQ(engine.Evaluate(*program), 17);
  engine.Reset();
  EXPECT_EQ(ErrorOf([&] { engine.Evaluate(*program); }), 500);
  engine.ExecuteStatement("x = 2");
  engine.ExecuteStatement("y = 0");
  EXPECT_EQ(engine.Evaluate(*program), 4);
  EXPECT_EQ(ErrorOf([&] { engine.Bind("sin"); }), 501);
}

TEST(ScriptCompile, EvaluatingDoesNotAllocate) {
  ScriptEngine engine;
  const auto program = engine.Compile("sin(2*x)+x^2/3 + (x > 1) * sqr(abs(x))");
  engine.SetVariable("x", 0.5);
  engine.Evaluate(*program);  // the scratch grows once
  engine.Reset();
  engine.ExecuteStatement("x = 0.25");
  engine.Eval("x*x-1");
  std::vector<std::string> statements;
  for (int i = 0; i < 1000; ++i) statements.push_back("x = " + qrt::EvaluatorText(i * 0.0123 + 0.1));
  double sum = 0;
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 1000; ++i) {
    engine.SetVariable("x", i * 0.01);
    sum += engine.Evaluate(*program);
  }
  const long compiled = g_allocations.exchange(0);
  // The sampling triple of a curve: reset, assign, evaluate.
  for (const std::string& statement : statements) {
    engine.Reset();
    engine.ExecuteStatement(statement);
    sum += engine.Eval("x*x-1");
  }
  g_counting = false;
  const long triple = g_allocations.exchange(0);
  EXPECT_EQ(compiled, 0);
  EXPECT_EQ(triple, 0);
  EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
