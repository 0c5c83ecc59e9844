/*
 * Computes both counts from factorials after one shared check, which rounds the arguments and
 * refuses those outside 1 ≤ m ≤ n ≤ 170.
 */
#include "algebra/permutations.h"

#include <cmath>

#include "algebra/factorial.h"
#include "platform/runtime/runtime.h"

namespace qalgebra {
namespace {

constexpr double kLargestFactorialArgument = 170;

struct Counts {
  double n, m;
};

// Rounding comes before the tests, so 2.5 counts as 2, while 0.5 becomes 0 and is refused.
Counts Checked(double n, double m) {
  n = qrt::RoundHalfEven(n);
  m = qrt::RoundHalfEven(m);
  if (n <= 0 || m <= 0 || m > n) throw CountRefusal("数据输入有误，请检查！");
  if (n > kLargestFactorialArgument)
    throw CountRefusal("n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！");
  return {n, m};
}

}  // namespace

double Permutations(double n, double m) {
  const Counts c = Checked(n, m);
  return Factorial(static_cast<int16_t>(c.n)) / Factorial(static_cast<int16_t>(c.n - c.m));
}

double Combinations(double n, double m) {
  const Counts c = Checked(n, m);
  // The product m!(n−m)! is at most n!, so it cannot overflow either; 5 and 2 give 120 / (2 · 6) =
  // 10.
  return Factorial(static_cast<int16_t>(c.n)) /
         (Factorial(static_cast<int16_t>(c.m)) * Factorial(static_cast<int16_t>(c.n - c.m)));
}

std::string CountText(double value) { return qrt::TrimmedNumberText(value); }

}  // namespace qalgebra
