// The fraction tool's computations without a dialog: typed fractions reduced
// with their signs where they were typed, "n/d" expressions, terminating and
// recurring decimals (negative ones keep their magnitude), and what is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "algebra/fractions.h"

namespace {

using qalgebra::TypedFraction;

// Runs f and hands back the text of its refusal, or the fallback at the end if f completes. The
// EXPECT_NE checks below rely on those two differing. Exceptions of other types are not caught and
// fail the calling test.
std::string Refused(const std::function<void()>& f) {
  try {
    f();
  } catch (const qalgebra::Refusal& e) {
    return e.what();
  }
  return "";
}

// A common factor is divided out of both parts without moving a sign, so 4/-6 becomes 2/-3 and
// -4/-6 stays doubly negative. Equal parts are the exception: -3/-3 gives 1/1. Text is read as a
// leading number with blanks skipped, so "12abc" is 12 and " 1 2 " is also 12; 12/18 is then 2/3.
// Zero keeps its denominator.
TEST(Fractions, TypedNumeratorAndDenominatorAreReduced) {
  struct Case {
    const char *n, *d;
    TypedFraction want;
  } cases[] = {
      {"6", "8", {3, 4}},     {"7", "7", {1, 1}},     {"-3", "-3", {1, 1}},   {"-4", "6", {-2, 3}},
      {"4", "-6", {2, -3}},   {"-4", "-6", {-2, -3}}, {"0", "5", {0, 5}},     {"12abc", "8", {3, 2}},
      {"   ", "4", {0, 4}},   {" 1 2 ", "18", {2, 3}}, {"2147483647", "1", {2147483647, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(qalgebra::ReduceTypedFraction(c.n, c.d), c.want) << c.n << " " << c.d;
}

// The range is that of a signed 32-bit integer: 2147483648 and -2147483649 each lie one step
// outside it. Numbers that are not whole get the same message. A denominator without a leading
// number reads as 0 and is refused as zero.
TEST(Fractions, TypedFractionsThatCannotBeReducedAreRefused) {
  const std::string range = qalgebra::kFractionRangeMessage;
  const std::string zero = "分母不能为0，请检查后重新输入！";
  struct Case {
    const char *n, *d;
    std::string message;
  } cases[] = {
      {"2.5", "4", range}, {"5", "2.5", range},       {"5", "0", zero},      {"0", "0", zero},
      {"5", "abc", zero},  {"2147483648", "3", range}, {"3", "-2147483649", range},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Refused([&] { qalgebra::ReduceTypedFraction(c.n, c.d); }), c.message) << c.n << " " << c.d;
}

// In "6/8/2" the part after the first slash is "8/2", whose leading number is 8, so the result is
// 6/8 = 3/4 and not 3/8. Nothing before the slash counts as 0.
TEST(Fractions, ExpressionsAreCutAtTheFirstSlash) {
  struct Case {
    const char* text;
    TypedFraction want;
  } cases[] = {{"6/8/2", {3, 4}}, {" 3 / 4 ", {3, 4}}, {"/4", {0, 4}}, {"-10/4", {-5, 2}}};
  for (const Case& c : cases) EXPECT_EQ(qalgebra::ReduceFractionExpression(c.text), c.want) << c.text;
  EXPECT_EQ(Refused([] { qalgebra::ReduceFractionExpression("1.5/3"); }), qalgebra::kFractionRangeMessage);
  EXPECT_EQ(Refused([] { qalgebra::ReduceFractionExpression("3/0"); }), "分母不能为0，请检查后重新输入！");
  EXPECT_NE(Refused([] { qalgebra::ReduceFractionExpression("34"); }), "");  // no "/"
}

// A recurring part goes over nines, followed by a zero for each digit before it: 0.1(3) is (13 -
// 1)/90 = 12/90 = 2/15, and 1.(36) is 135/99 = 15/11. Without brackets 0.333 is taken as exactly
// 333/1000. For -2.1(6) the magnitude 13/6 is found first; adding 1/6 to -2 would give -11/6.
TEST(Fractions, DecimalsTerminatingAndRecurring) {
  struct Case {
    const char* text;
    TypedFraction want;
  } cases[] = {
      {"0.75", {3, 4}},    {"12.5", {25, 2}},   {".5", {1, 2}},       {"3.0", {3, 1}},    {"7", {7, 1}},
      {"abc", {0, 1}},     {"0.(3)", {1, 3}},   {"0.1(3)", {2, 15}},  {"0.1(6)", {1, 6}}, {"2.1(6)", {13, 6}},
      {"1.(36)", {15, 11}}, {"0.(142857)", {1, 7}}, {" 0.333 ", {333, 1000}},
      // Negative decimals keep their magnitude: the sign goes in front.
      {"-0.75", {-3, 4}},  {"-2.1(6)", {-13, 6}}, {"-7", {-7, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(qalgebra::DecimalFraction(c.text), c.want) << c.text;
}

// The first four rows break the bracket rule: unclosed, empty, without a decimal point, or placed
// before it. The last two are well formed but need denominators of 10000000000 and 9999900000
// before reducing, beyond the 32-bit range.
TEST(Fractions, DecimalsThatCannotBeConvertedAreRefused) {
  for (const char* text : {"0.1(3", "0.()", "(3)", "1(2).5", "0.1234567891", "0.12345(67891)"})
    EXPECT_NE(Refused([&] { qalgebra::DecimalFraction(text); }), "") << text;
}

// The numerator stays text and is bracketed unless it is a plain number, and nothing is reduced.
// The denominator is rounded half to even, so 2.5 gives 2 and 3.5 gives 4; 0.4 rounds to 0 and is
// therefore refused below.
TEST(Fractions, DirectFractionsKeepTheirTextOverAWholeDenominator) {
  struct Case {
    const char *n, *d, *top, *bottom;
  } cases[] = {{"6", "8", "6", "8"}, {"x+1", "2", "(x+1)", "2"}, {" -3 ", "2.5", "-3", "2"}, {"a", "3.5", "(a)", "4"}};
  for (const Case& c : cases) {
    const auto parts = qalgebra::DirectFraction(c.n, c.d);
    EXPECT_EQ(parts.numerator, c.top) << c.n;
    EXPECT_EQ(parts.denominator, c.bottom) << c.d;
  }
  for (const char* d : {"0", "x", "", "0.4"})
    EXPECT_NE(Refused([&] { qalgebra::DirectFraction("1", d); }), "") << d;
}

// The last argument says whether the formula text is read denominator first, in which case 3 over
// 4 must be written "4/3". A negative part after the slash needs brackets, so that its minus sign
// does not follow the slash directly.
TEST(Fractions, TheNumeratorStandsOnTopInEitherEntryOrder) {
  EXPECT_EQ(qalgebra::FractionFormula("3", "4", false), "3/4");
  EXPECT_EQ(qalgebra::FractionFormula("3", "4", true), "4/3");
  EXPECT_EQ(qalgebra::FractionFormula("-3", "4", true), "4/(-3)");
  EXPECT_EQ(qalgebra::FractionFormula("2", "-3", false), "2/(-3)");
}

}  // namespace
