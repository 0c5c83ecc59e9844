#include "core/math_kernel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "tests/test_helpers.h"

namespace {

using qtest::ErrorOf;

TEST(MathKernel, MaxAndMinReturnTheSecondArgumentOnATie) {
  EXPECT_EQ(qcore::MaxOf(-1, -3), -1);
  EXPECT_EQ(qcore::MaxOf(-3, -1), -1);
  EXPECT_EQ(qcore::MinOf(-1, -3), -3);
  // -0.0 and 0.0 compare equal: the tie shows which argument came back.
  EXPECT_TRUE(std::signbit(qcore::MaxOf(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(qcore::MinOf(-0.0, 0.0)));
}

TEST(MathKernel, WholeNumberAndParityTests) {
  EXPECT_TRUE(qcore::IsInteger(3));
  EXPECT_TRUE(qcore::IsInteger(-7));
  EXPECT_FALSE(qcore::IsInteger(-7.5));
  EXPECT_FALSE(qcore::IsInteger(0.1));
  EXPECT_TRUE(qcore::IsEven(-4));
  EXPECT_FALSE(qcore::IsEven(-3));
  EXPECT_TRUE(qcore::IsOdd(-3));
  EXPECT_TRUE(qcore::IsOdd(32767));
  EXPECT_TRUE(qcore::IsEven(-32768));
  EXPECT_TRUE(qcore::IsEven(0));
}

TEST(MathKernel, GcdCases) {
  struct Case { int32_t a, b, gcd; };
  const Case cases[] = {
      {12, 18, 6}, {-12, 18, 6}, {4, -4, 4}, {-4, -4, -4}, {0, 5, 1}, {5, 0, 1}, {0, 0, 0},
      {1, 1000000, 1}, {1000000, 1, 1}, {17, 5, 1}, {2147483647, 1, 1},
      {INT32_MIN, 2, 2}, {INT32_MIN, INT32_MIN, INT32_MIN}, {1073741824, INT32_MIN, 1073741824},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qcore::Gcd(c.a, c.b), c.gcd) << c.a << " " << c.b;
  }
}

TEST(MathKernel, GcdOfFarApartNumbersIsQuick) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(qcore::Gcd(1, 2147483647 - i), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(MathKernel, DividesTakesTheDivisorFirst) {
  EXPECT_TRUE(qcore::Divides(3, 12));
  EXPECT_FALSE(qcore::Divides(12, 3));
  EXPECT_TRUE(qcore::Divides(-3, 12));
  EXPECT_TRUE(qcore::Divides(7, 0));
  EXPECT_EQ(ErrorOf([] { qcore::Divides(0, 5); }), qrt::kErrDivisionByZero);
}

TEST(MathKernel, LargestPowerFactor) {
  struct Case { int32_t p, n, k; };
  const Case cases[] = {{2, 24, 3}, {3, 24, 1}, {5, 24, 1}, {2, 1024, 10}, {2, -1024, 10},
                        {10, 1000000000, 9}, {2, 1073741824, 30}, {2, 0, 1}, {1, 7, 1}, {-1, 7, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(qcore::LargestPowerFactor(c.p, c.n), c.k) << c.p << " " << c.n;
  }
  EXPECT_EQ(ErrorOf([] { qcore::LargestPowerFactor(0, 8); }), qrt::kErrDivisionByZero);
}

TEST(MathKernel, ReduceFractionKeepsEachSignWithItsPart) {
  struct Case { int32_t num, den; double rn; int32_t rd; };
  const Case cases[] = {{6, 8, 3, 4}, {3, -6, 1, -2}, {-5, -5, 1, 1}, {-6, 8, -3, 4},
                        {0, 7, 0, 7}, {1, 1000000000, 1, 1000000000}, {7, 7, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(qcore::ReduceFraction(c.num, c.den), c.rd);
    EXPECT_EQ(qcore::Kernel().ReducedNumerator, c.rn);
    EXPECT_EQ(qcore::Kernel().ReducedDenominator, c.rd);
  }
  EXPECT_NE(ErrorOf([] { qcore::ReduceFraction(0, 0); }), 0);
}

TEST(MathKernel, DecimalToFraction) {
  struct Case { const char* text; double num; int32_t den; };
  const Case cases[] = {
      {"3.14", 157, 50}, {"12.5", 25, 2}, {"2", 2, 1}, {"0.1(6)", 1, 6}, {"1.2(34)", 611, 495},
      {"12.(3)", 37, 3}, {"0.25", 1, 4}, {".5", 1, 2}, {"0.(3)", 1, 3}, {"1.05", 21, 20},
      {"0.(142857)", 1, 7}, {"0.123456789", 123456789, 1000000000},
      // The sign goes with the magnitude.
      {"-1.25", -5, 4}, {"-0.5", -1, 2}, {"-3", -3, 1}, {"-0.(3)", -1, 3},
  };
  for (const auto& c : cases) {
    qcore::DecimalToFractionText(c.text);
    EXPECT_EQ(qcore::Kernel().ReducedNumerator, c.num) << c.text;
    EXPECT_EQ(qcore::Kernel().ReducedDenominator, c.den) << c.text;
  }
}

TEST(MathKernel, DecimalToFractionErrorsKeepTheFormerResult) {
  qcore::DecimalToFractionText("0.75");
  struct Case { const char* text; int error; };
  const Case cases[] = {{"0.1234567891", qrt::kErrOverflow},   // ten digits after the point
                        {"0.12345(67891)", qrt::kErrOverflow},
                        {"3000.5", 0},                         // fits: 6001/2
                        {"30000000.25", qrt::kErrOverflow},    // 3000000025 beyond 32 bits
                        {"0.1(6", qrt::kErrInvalidCall}};
  for (const auto& c : cases) {
    qcore::DecimalToFractionText("0.75");
    EXPECT_EQ(ErrorOf([&] { qcore::DecimalToFractionText(c.text); }), c.error) << c.text;
    if (c.error != 0) {
      EXPECT_EQ(qcore::Kernel().ReducedNumerator, 3) << c.text;
      EXPECT_EQ(qcore::Kernel().ReducedDenominator, 4) << c.text;
    }
  }
  qcore::DecimalToFractionText("3000.5");
  EXPECT_EQ(qcore::Kernel().ReducedNumerator, 6001);
  EXPECT_EQ(qcore::Kernel().ReducedDenominator, 2);
}

TEST(MathKernel, CountOccurrences) {
  EXPECT_EQ(qcore::CountOccurrences("aaaa", "aa"), 3);
  EXPECT_EQ(qcore::CountOccurrences("abc", ""), 4);
  EXPECT_EQ(qcore::CountOccurrences("ab", "abc"), 0);
  EXPECT_EQ(qcore::CountOccurrences("Ab", "a"), 0);
  // Characters, not bytes: two Chinese characters and one empty part.
  EXPECT_EQ(qcore::CountOccurrences("直线", ""), 3);
  EXPECT_EQ(qcore::CountOccurrences("直线直线", "直线"), 2);
  EXPECT_EQ(qcore::CountOccurrences(std::string(32767, 'a'), "a"), 32767);
  EXPECT_EQ(ErrorOf([] { qcore::CountOccurrences(std::string(32768, 'a'), "a"); }), qrt::kErrOverflow);
}

TEST(MathKernel, SortValuesLeavesElementZero) {
  std::vector<float> v = {9.f, 3.f, 1.f, 2.f, -1.5f, 2.f};
  qcore::SortValues(v);
  EXPECT_EQ(v, (std::vector<float>{9.f, -1.5f, 1.f, 2.f, 2.f, 3.f}));
  std::vector<float> empty;
  qcore::SortValues(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<float> tooLong(32769, 1.f);
  EXPECT_EQ(ErrorOf([&] { qcore::SortValues(tooLong); }), qrt::kErrOverflow);
}

TEST(MathKernel, IndexOfFindsTheFirstOrAnswersOne) {
  const std::vector<float> v = {0.f, 1.f, 2.f, 2.f};
  EXPECT_EQ(qcore::IndexOf(2, v), 2);
  EXPECT_EQ(qcore::IndexOf(1, v), 1);
  EXPECT_EQ(qcore::IndexOf(9, {0.f, 1.f, 2.f}), 1);
  EXPECT_EQ(qcore::IndexOf(0, v), 1);  // element 0 is not looked at
  // A 64-bit value compares with the widened 32-bit float.
  EXPECT_EQ(qcore::IndexOf(0.5, {0.f, 0.1f, 0.5f}), 2);
  EXPECT_EQ(qcore::IndexOf(0.1, {0.f, 7.f, 0.1f}), 1);
}

}  // namespace
