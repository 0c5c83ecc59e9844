/*
 * Converts angles between degrees and radians. The degree side divides by 180 and reduces the
 * quotient to a fraction of π, either through the shared math kernel, which leaves its result in
 * ReducedNumerator and ReducedDenominator, or in 64-bit arithmetic for decimal input. The radian
 * side brings both kinds of input to decimal degrees and lets DegreeParts split them. Input that
 * is refused leaves as AngleRefusal with the text for the user.
 */
#include "algebra/degrees.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <regex>

#include "core/expression.h"
#include "core/math_kernel.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qalgebra {
namespace {

// 180 degrees in seconds of arc, 180 * 3600.
constexpr int32_t kSecondsIn180 = 648000;

bool FitsLong(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Reads whatever the kernel reduced last, so it has to run straight after the ReduceFraction call
// it reports.
std::string KernelFractionText() {
  return qrt::EvaluatorText(qcore::Kernel().ReducedNumerator) + "/" +
         std::to_string(qcore::Kernel().ReducedDenominator);
}

[[noreturn]] void TooLarge() { throw AngleRefusal("角度过大，无法化为分数！请检查您的输入。"); }

// The exact value of a decimal text with an optional exponent as num/den,
// reduced, or a refusal when either leaves 32 bits.
std::string ExactFractionOver180(const std::string& text) {
  std::string mantissa = text;
  int exponent = 0;
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    mantissa = text.substr(0, e);
    // IsNumericText has already limited the exponent to three digits, so stoi cannot overflow
    // here.
    exponent = std::stoi(text.substr(e + 1));
  }
  try {
    qcore::DecimalToFractionText(mantissa);
  } catch (const qrt::RuntimeError&) {
    TooLarge();
  }
  int64_t num = static_cast<int64_t>(qcore::Kernel().ReducedNumerator);
  // The division by 180 goes into the denominator. For 7.5 the kernel leaves 15/2, this makes
  // 15/360, and the gcd of 15 below brings it to 1/24.
  int64_t den = int64_t{qcore::Kernel().ReducedDenominator} * 180;
  for (; exponent > 0; --exponent) {
    // Tested before multiplying, since signed 64-bit overflow is undefined and could not be
    // detected afterwards.
    if (std::abs(num) > std::numeric_limits<int64_t>::max() / 10) TooLarge();
    num *= 10;
  }
  for (; exponent < 0; ++exponent) {
    if (den > std::numeric_limits<int64_t>::max() / 10) TooLarge();
    den *= 10;
  }
  const int64_t g = std::gcd(num, den);
  if (g > 1) {
    num /= g;
    den /= g;
  }
  // The 32-bit limit applies to the reduced fraction only, so larger intermediate values are
  // allowed.
  if (!FitsLong(num) || !FitsLong(den)) TooLarge();
  return std::to_string(num) + "/" + std::to_string(den);
}

bool IsNumericText(const std::string& text) {
  static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d{1,3})?)");
  return std::regex_match(text, number);
}

}  // namespace

// Adding 0.0 turns a negative zero into a plain one, so the box shows no minus sign before 0.
std::string AngleNumberText(double value) { return qrt::EvaluatorText(value + 0.0); }

RadianValues DmsToRadians(double degrees, double minutes, double seconds) {
  if (!qcore::IsInteger(degrees) || !qcore::IsInteger(minutes) || !qcore::IsInteger(seconds))
    throw AngleRefusal("度、分、秒必须为整数！请检查您的输入。");
  // The sign is taken off before the range checks and put back on the total. For -30, 30, 0 the
  // total is -(108000 + 1800) = -109800 seconds, which reduces to -61/360 of π.
  const bool negative = degrees < 0 || minutes < 0 || seconds < 0;
  degrees = std::fabs(degrees);
  minutes = std::fabs(minutes);
  seconds = std::fabs(seconds);
  if (minutes > 60 || seconds > 60) throw AngleRefusal("分数和秒数均应不大于60！请检查您的输入。");
  double t = degrees * 3600 + minutes * 60 + seconds;
  if (negative) t = -t;
  // Must precede the cast to int32_t below, which is undefined for a value out of range.
  if (std::fabs(t) > std::numeric_limits<int32_t>::max()) TooLarge();
  RadianValues out;
  out.real = t * kPi15 / kSecondsIn180;
  out.multipleOfPi = t / kSecondsIn180;
  qcore::ReduceFraction(static_cast<int32_t>(t), kSecondsIn180);
  out.fraction = KernelFractionText();
  return out;
}

RadianValues DegreesToRadians(std::string_view typed) {
  const std::string text = qrt::Trim(typed);
  if (!IsNumericText(text)) throw AngleRefusal("角度必须为一个数字！请检查您的输入。");
  double x = 0;
  try {
    x = qrt::Val(text);
  } catch (const qrt::RuntimeError&) {
    TooLarge();
  }
  if (!std::isfinite(x)) TooLarge();
  RadianValues out;
  out.real = x * kPi15 / 180;
  out.multipleOfPi = x / 180;
  // A point or an exponent needs the exact decimal route. A plain integer goes to the kernel as it
  // is, so 45 over 180 gives 1/4.
  if (text.find_first_of(".eE") != std::string::npos) {
    out.fraction = ExactFractionOver180(text);
  } else {
    if (std::fabs(x) > std::numeric_limits<int32_t>::max()) TooLarge();
    qcore::ReduceFraction(static_cast<int32_t>(x), 180);
    out.fraction = KernelFractionText();
  }
  return out;
}

DegreeValues DegreeParts(double g) {
  const double sign = g < 0 ? -1.0 : 1.0;
  const double a = std::fabs(g);
  // Splits the magnitude and restores the sign on each part: for -30.5 whole is 30, minutesExact
  // is 30 and the seconds are 0, giving -30, -30, 0. The added 0.0 keeps a zero part from becoming
  // -0.
  const double whole = std::floor(a);
  const double minutesExact = (a - whole) * 60;
  const double minutes = std::floor(minutesExact);
  DegreeValues out;
  out.decimal = g;
  out.degrees = sign * whole + 0.0;
  out.minutes = sign * minutes + 0.0;
  out.seconds = sign * (minutesExact - minutes) * 60 + 0.0;
  return out;
}

DegreeValues RadiansToDegrees(double radians) { return DegreeParts(radians * 180 / kPi15); }

DegreeValues PiMultipleToDegrees(std::string_view typed) {
  const std::string k(typed);
  double value = 0;
  try {
    value = k.find('/') != std::string::npos ? qcore::EvalAtAlt(0, qcore::NormalizeExpression(k)) : qrt::Val(k);
  } catch (const qrt::RuntimeError& e) {
    throw AngleRefusal("无法计算您输入的式子：" + e.description());
  }
  // Tests the product, because a finite coefficient can still overflow when multiplied by 180.
  if (!std::isfinite(value * 180)) throw AngleRefusal("无法计算您输入的式子。");
  return DegreeParts(value * 180);
}

}  // namespace qalgebra
