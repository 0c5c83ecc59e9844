/*
 * Turns typed text into fractions. ReduceTypedFraction and ReduceFractionExpression each read two
 * numbers and meet in Reduced, while DecimalFraction hands its text to the kernel; all three pick
 * the result out of the shared kernel state through KernelFraction. DirectFraction does not reduce
 * and keeps the numerator as text. Runtime errors caught on the way are rethrown as Refusal, which
 * carries the message for the user.
 */
#include "algebra/fractions.h"

#include <cmath>
#include <regex>

#include "core/math_kernel.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qalgebra {
namespace {

constexpr const char* kRangeMessage = kFractionRangeMessage;
constexpr const char* kZeroDenominator = "分母不能为0，请检查后重新输入！";

double Number(std::string_view text) {
  try {
    return qrt::Val(qrt::Trim(text));
  } catch (const qrt::RuntimeError&) {
    throw Refusal(kRangeMessage);  // beyond what a number can hold
  }
}

int32_t Whole(double v) {
  // The range is compared while the value is still a double, because casting an out-of-range
  // double to int32_t is undefined.
  if (!qcore::IsInteger(v) || v < -2147483648.0 || v > 2147483647.0) throw Refusal(kRangeMessage);
  return static_cast<int32_t>(v);
}

// Has to follow its kernel call directly, since the next reduction overwrites these fields.
TypedFraction KernelFraction() {
  return {static_cast<int64_t>(qcore::Kernel().ReducedNumerator), qcore::Kernel().ReducedDenominator};
}

TypedFraction Reduced(double n, double d) {
  const int32_t num = Whole(n);
  const int32_t den = Whole(d);
  // Refused before the kernel is asked to reduce, so a zero denominator gets its own message.
  if (den == 0) throw Refusal(kZeroDenominator);
  try {
    qcore::ReduceFraction(num, den);
  } catch (const qrt::RuntimeError&) {
    throw Refusal(kRangeMessage);  // -2147483648 over -1 leaves 32 bits
  }
  return KernelFraction();
}

}  // namespace

TypedFraction ReduceTypedFraction(std::string_view numerator, std::string_view denominator) {
  return Reduced(Number(numerator), Number(denominator));
}

TypedFraction ReduceFractionExpression(std::string_view text) {
  const std::string t = qrt::Trim(text);
  const std::size_t slash = t.find('/');
  if (slash == std::string::npos) throw Refusal("表达式必须为“整数/整数”的形式，请检查后重新输入！");
  return Reduced(Number(t.substr(0, slash)), Number(t.substr(slash + 1)));
}

TypedFraction DecimalFraction(std::string_view text) {
  const std::string t = qrt::Trim(text);
  const std::size_t open = t.find('(');
  // The group must open after the point, be closed and hold at least one character: "0.1(6)"
  // passes, while "(3)", "0.1(3" and "0.1()" are refused.
  if (open != std::string::npos) {
    const std::size_t dot = t.find('.');
    if (dot == std::string::npos || dot > open || t.find(')', open) == std::string::npos ||
        t.find(')', open) == open + 1)
      throw Refusal("循环节须写在小数点之后的一对括号中，如 0.1(3)，请检查后重新输入！");
  }
  try {
    qcore::DecimalToFractionText(t);
  } catch (const qrt::RuntimeError&) {
    throw Refusal("小数的位数过多，无法化为分数（小数点后至多 9 位），请检查后重新输入！");
  }
  return KernelFraction();
}

bool IsNumberText(std::string_view text) {
  static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d{1,3})?)");
  return std::regex_match(qrt::Trim(text), number);
}

TypedParts DirectFraction(std::string_view numerator, std::string_view denominator) {
  if (!IsNumberText(denominator)) throw Refusal("分母必须为一个数，请检查后重新输入！");
  int32_t d = 0;
  try {
    d = qrt::CLng(Number(denominator));
  } catch (const qrt::RuntimeError&) {
    throw Refusal(kRangeMessage);
  }
  // The zero test has to follow the rounding: 0.5 rounds to the even neighbour 0 and is refused,
  // although the typed number is not zero.
  if (d == 0) throw Refusal(kZeroDenominator);
  std::string n = qrt::Trim(numerator);
  // "x+1" becomes "(x+1)", whereas "-3" is a single number and stays bare.
  if (!IsNumberText(n)) n = "(" + n + ")";
  return {n, std::to_string(d)};
}

std::string FractionFormula(std::string_view numerator, std::string_view denominator, bool denominatorFirst) {
  // A signed operand after "/" would lose its sign to the bar: brackets keep
  // it whole (the formula engine drops a pair around a whole operand).
  const auto operand = [](std::string_view t) {
    const std::string s(t);
    return !s.empty() && s[0] == '-' ? "(" + s + ")" : s;
  };
  // 1 over -2 becomes "1/(-2)", or "(-2)/1" with the denominator first.
  return denominatorFirst ? operand(denominator) + "/" + operand(numerator)
                          : operand(numerator) + "/" + operand(denominator);
}

}  // namespace qalgebra
