// The solvers from typed text to exact texts, through the real evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "algebra/factorial.h"
#include "algebra/radicals.h"
#include "algebra/solvers.h"
#include "platform/runtime/failure.h"

using namespace qalgebra;

// Typed equations and inequalities go in as text and come out as coefficients, solution texts and
// numbers; the texts must match exactly, the computed numbers mostly within a tolerance. Failures
// take two ways: a Refusal carries a message for input that was understood but cannot be solved,
// while qrt::RuntimeError reports text the evaluator cannot read or a value outside a function's
// range. The number, fraction, radical and factorial helpers are tested on their own at the end.
// In this first test A and B belong to Ax + B = 0 with everything moved to the left: 2(x+1)=3x-5
// becomes -x + 7 = 0, hence 7.
TEST(LinearSolver, SolutionTexts) {
  struct Case {
    const char* equation;
    double A, B;
    const char* text;
  };
  // The last rows were "333 / 1000" and "-333 / 1000" when the solution went
  // through three rounded decimals; they are exact now.
  const Case cases[] = {
      {"2x+1=5", 2, -4, "2"},       {"3x=2", 3, -2, "2/3"},    {"-3x=2", -3, -2, "-2 / 3"},
      {"3x+2=0", 3, 2, "-2 / 3"},   {"5x=0", 5, 0, "0"},       {"x=x", 0, 0, "R"},
      {"x=x+1", 0, -1, "K"},        {"x+0.5=x", 0, 0.5, "K"},  {"0.5x=1", 0.5, -1, "2"},
      {"2(x+1)=3x-5", -1, 7, "7"},  {"0.5x=0", 0.5, 0, "0"},   {"0.3x=0.1", 0.3, -0.1, "1/3"},
      {"0.3x=-0.1", 0.3, 0.1, "-1 / 3"}, {"x/3=1", 1.0 / 3, -1, "3"}, {"1.2x = 0.4", 1.2, -0.4, "1/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const LinearResult r = SolveLinearEquation(c.equation);
    // A and B are doubles, and 0.3 or 1/3 has no exact binary value, so they get a tolerance; the
    // text has none. A positive fraction is written "2/3", a negative one with blanks around the
    // slash.
    EXPECT_NEAR(r.A.value, c.A, 1e-12);
    EXPECT_NEAR(r.B.value, c.B, 1e-12);
    EXPECT_EQ(r.SolutionText, c.text);
  }
}

// x*x+x=2x has no power sign, so an equation has to be found nonlinear by its value and not by its
// spelling.
TEST(LinearSolver, RefusesWhatItCannotSolve) {
  struct Case {
    const char* equation;
    const char* message;
  };
  const Case cases[] = {
      {"2x+1", kNoEquals},
      {"x^2=1", kNotLinear},
      {"x*x+x=2x", kNotLinear},
      {"x=3000000000", kTooLarge},
      {"3x=7000000000", kTooLarge},
      {"=2", kEmptySide},
      {"2x+1=", kEmptySide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    try {
      SolveLinearEquation(c.equation);
      ADD_FAILURE() << "accepted";
    } catch (const Refusal& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A side the evaluator cannot read is its failure, not a refusal.
  EXPECT_THROW(SolveLinearEquation("x+=2"), qrt::RuntimeError);
  EXPECT_THROW(SolveLinearEquation("1/x=2"), qrt::RuntimeError);
}

// Relation keeps the sign as typed, ResultRelation the one after solving. Dividing by a negative
// coefficient turns it round: -2x>4 becomes x<-2, while <> stays the same.
TEST(Inequality, SolvedRelationAndValue) {
  struct Case {
    const char* text;
    const char* relation;
    const char* resultRelation;
    const char* solution;
    double value;
  };
  const Case cases[] = {
      {"2x-4>0", ">", ">", "2", 2},     {"-2x>4", ">", "<", "-2", -2},   {"-x<>3", "<>", "<>", "-3", -3},
      {"x>=3", ">=", ">=", "3", 3},     {"-3x<=1", "<=", ">=", "-1 / 3", -1.0 / 3},
      {"3x+1>2x-1", ">", ">", "-2", -2}, {"2(x-1)<=x", "<=", "<=", "2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const InequalityResult r = ParseInequality(c.text);
    EXPECT_EQ(r.Relation, c.relation);
    EXPECT_EQ(r.ResultRelation, c.resultRelation);
    EXPECT_EQ(r.SolutionText, c.solution);
    // Value is dereferenced on the next line, so an empty one has to stop the test here.
    ASSERT_TRUE(r.Value.has_value());
    EXPECT_DOUBLE_EQ(r.Value->Value(), c.value);
  }
  const InequalityResult spaced = ParseInequality("2x + 1 > 3");
  // Blanks around the relation are dropped, those inside a side are kept.
  EXPECT_EQ(spaced.Left, "2x + 1");
  EXPECT_EQ(spaced.Right, "3");
}

// When x cancels out, the constants decide: 2x>2x+1 leaves 0>1, which no number fulfils (K), and
// x+1<>x leaves 1<>0, which every number fulfils (R). There is then neither a value nor a
// resulting relation, so has_value() must be asked before Value is used.
TEST(Inequality, EveryOrNoNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"x>x", "K"}, {"x>=x", "R"}, {"x<>x", "K"}, {"x+1<>x", "R"}, {"2x>2x+1", "K"}, {"x+1>x", "R"}, {"x<x+1", "R"},
  };
  for (const auto& [text, verdict] : cases) {
    SCOPED_TRACE(text);
    const InequalityResult r = ParseInequality(text);
    EXPECT_EQ(r.SolutionText, verdict);
    EXPECT_FALSE(r.Value.has_value());
    EXPECT_EQ(r.ResultRelation, "");
  }
}

// The two characters of "<=" are one relation, not two. A lone "=" makes no inequality, but after
// a ">" it counts as a second relation.
TEST(Inequality, RefusesNoRelationAndASecondOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"x=3", kNotInequality}, {"2x+1", kNotInequality}, {"1<x<3", kTwoRelations},
      {"2<x+1<=5", kTwoRelations}, {"x>3=y", kTwoRelations}, {">3", kEmptySide},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      ParseInequality(text);
      ADD_FAILURE() << "accepted";
    } catch (const Refusal& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(Inequality, RelationSigns) {
  EXPECT_EQ(RelationSignText(">"), ">");
  EXPECT_EQ(RelationSignText("<"), "<");
  EXPECT_EQ(RelationSignText(">="), "≥");
  EXPECT_EQ(RelationSignText("<="), "≤");
  EXPECT_EQ(RelationSignText("<>"), "≠");
  // Only the listed spellings are known; "=>" gives an empty text and is not taken for ">=".
  EXPECT_EQ(RelationSignText("=>"), "");
  EXPECT_EQ(ReversedRelation(">="), "<=");
  EXPECT_EQ(ReversedRelation("<>"), "<>");
}

// The texts put no brackets around the numerator: "-1-sqr(3)/2" stands for (-1-√3)/2, as the
// numeric columns show, and must not be evaluated as it reads. For 2x^2+2x-1, D = 4 + 8 = 12 and
// √12 = 2√3, so (-2 ± 2√3)/4 is reduced by 2.
TEST(QuadraticSolver, RootTexts) {
  struct Case {
    const char* equation;
    long a, b, c, D;
    const char* x1;
    const char* x2;
    double v1, v2;
  };
  const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s5 = std::sqrt(5.0);
  // -x^2+2=0 gave "-sqr(2)/-1" and "sqr(2)/-1" (x1 the larger root) before the
  // leading coefficient was made positive.
  const Case cases[] = {
      {"x^2-5x+6=0", 1, -5, 6, 1, "2", "3", 2, 3},
      {"2x^2+3x+1=0", 2, 3, 1, 1, "-1", "-1/2", -1, -0.5},
      {"4x^2-4x+1=0", 4, -4, 1, 0, "1/2", "1/2", 0.5, 0.5},
      {"4x^2+4x+1=0", 4, 4, 1, 0, "-1/2", "-1/2", -0.5, -0.5},
      {"x^2-2=0", 1, 0, -2, 8, "-sqr(2)", "sqr(2)", -s2, s2},
      {"x^2+2x-1=0", 1, 2, -1, 8, "-1-sqr(2)", "-1+sqr(2)", -1 - s2, -1 + s2},
      {"2x^2+2x-1=0", 2, 2, -1, 12, "-1-sqr(3)/2", "-1+sqr(3)/2", (-1 - s3) / 2, (-1 + s3) / 2},
      {"5x^2+10x+1=0", 5, 10, 1, 80, "-5-2sqr(5)/5", "-5+2sqr(5)/5", (-5 - 2 * s5) / 5, (-5 + 2 * s5) / 5},
      {"x^2-x-1=0", 1, -1, -1, 5, "1-sqr(5)/2", "1+sqr(5)/2", (1 - s5) / 2, (1 + s5) / 2},
      {"-x^2+2=0", 1, 0, -2, 8, "-sqr(2)", "sqr(2)", -s2, s2},
      {"3x^2-2=0", 3, 0, -2, 24, "-sqr(6)/3", "sqr(6)/3", -2 * std::sqrt(6.0) / 6, 2 * std::sqrt(6.0) / 6},
      {"x^2=4", 1, 0, -4, 16, "-2", "2", -2, 2},
      {"(x-1)(x+2)=0", 1, 1, -2, 9, "-2", "1", -2, 1},
      {"-2x^2+x+1=0", 2, -1, -1, 9, "-1/2", "1", -0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const QuadraticResult q = SolveQuadratic(c.equation);
    // a, b and c are those after the sign change: -2x^2+x+1 is reported as 2, -1, -1. D is not
    // affected by it.
    EXPECT_EQ(q.a, c.a);
    EXPECT_EQ(q.b, c.b);
    EXPECT_EQ(q.c, c.c);
    EXPECT_EQ(q.Discriminant, c.D);
    EXPECT_EQ(q.X1Text, c.x1);
    EXPECT_EQ(q.X2Text, c.x2);
    EXPECT_NEAR(q.X1, c.v1, 1e-12);
    EXPECT_NEAR(q.X2, c.v2, 1e-12);
    // X1 is the smaller root, or equal to X2 for a double root.
    EXPECT_LE(q.X1, q.X2);
  }
  const QuadraticResult none = SolveQuadratic("x^2+1=0");
  // D = 0 - 4·1·1 = -4: no real root, which is reported by an empty text and not by a refusal.
  EXPECT_EQ(none.Discriminant, -4);
  EXPECT_EQ(none.X1Text, "");
}

// 0.5x^2=2 could be doubled into whole coefficients, but it is refused as typed.
TEST(QuadraticSolver, Refusals) {
  const std::pair<const char*, const char*> cases[] = {
      {"x=1", kNotQuadratic},
      {"x^3=1", kNotQuadratic},
      {"x^2+0.5x-0.5=0", kNotWhole},
      {"0.5x^2=2", kNotWhole},
      {"x^2", kNoEquals},
      {"x^2+100000x+1=0", kTooLarge},  // D = 9999999996
  };
  for (const auto& [equation, message] : cases) {
    SCOPED_TRACE(equation);
    try {
      SolveQuadratic(equation);
      ADD_FAILURE() << "accepted";
    } catch (const Refusal& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(NumberText, LeadingZeroNoTrailingPoint) {
  EXPECT_EQ(NumberText(2), "2");
  EXPECT_EQ(NumberText(-0.5), "-0.5");
  EXPECT_EQ(NumberText(0), "0");
  // Negative zero compares equal to zero but would print with a minus sign; the text must not show
  // it.
  EXPECT_EQ(NumberText(-0.0), "0");
  // Roots are shown to three decimals at most: -0.6180… becomes -0.618, and 3 gets no decimals at
  // all.
  EXPECT_EQ(RootDecimalText((1 - std::sqrt(5.0)) / 2), "-0.618");
  EXPECT_EQ(RootDecimalText((1 + std::sqrt(5.0)) / 2), "1.618");
  EXPECT_EQ(RootDecimalText(3), "3");
}

TEST(ExactFraction, SmallDenominatorsOnly) {
  ASSERT_TRUE(ExactFraction(0.3).has_value());
  EXPECT_EQ(ExactFraction(0.3)->num, 3);
  EXPECT_EQ(ExactFraction(0.3)->den, 10);
  // The sign is carried by the numerator; the denominator stays positive.
  EXPECT_EQ(ExactFraction(-0.75)->num, -3);
  EXPECT_EQ(ExactFraction(-0.75)->den, 4);
  // No double is exactly 1/3, yet the nearest one has to be recognised as a third.
  EXPECT_EQ(ExactFraction(0.3333333333333333)->den, 3);
  EXPECT_FALSE(ExactFraction(std::sqrt(2.0)).has_value());
}

// A whole root is returned with radicand 1, as 36 gives 6 and 1. 2147395600 = 46340² is the
// largest square that fits 32 bits, so a search for factors must not overflow when it tries
// 46341².
TEST(Radicals, Simplified) {
  struct Case {
    int16_t n;
    int32_t m, k, r;
  };
  const Case cases[] = {{2, 12, 2, 3}, {3, 72, 2, 9}, {2, 1, 1, 1}, {2, 13, 1, 13}, {2, 2147483647, 1, 2147483647},
                        {2, 80, 4, 5}, {2, 36, 6, 1}, {3, 64, 4, 1}, {1, 12, 12, 1}, {2, 2147395600, 46340, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + "," + std::to_string(c.m));
    const RadicalForm f = SimplifyRadical(c.n, c.m);
    EXPECT_EQ(f.index, c.n);
    EXPECT_EQ(f.coefficient, c.k);
    EXPECT_EQ(f.radicand, c.r);
  }
  // Radicand 0 and index 0 are outside the function's range, so callers have to deal with them
  // before the call.
  EXPECT_THROW(SimplifyRadical(2, 0), qrt::RuntimeError);
  EXPECT_THROW(SimplifyRadical(0, 8), qrt::RuntimeError);
}

TEST(Factorial, ValuesAndOverflow) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(5), 120);
  // Every argument below 1 gives 1; a negative one is not an error.
  EXPECT_EQ(Factorial(-3), 1);
  // 19! is a multiple of 2^16 and so still exact in a double, which allows the comparison without
  // a tolerance.
  EXPECT_EQ(Factorial(19), 121645100408832000.0);
  // The quotient is compared with 1, because an absolute tolerance means nothing at a size of
  // 10^306.
  EXPECT_NEAR(Factorial(170) / 7.257415615307994e306, 1, 1e-12);
  // 171! is about 1.2·10^309, beyond the largest double, and must raise instead of returning
  // infinity.
  EXPECT_THROW(Factorial(171), qrt::RuntimeError);
}
