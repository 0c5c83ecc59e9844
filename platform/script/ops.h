#pragma once
// The arithmetic of the engine's operators, shared by the evaluator and the
// compiler's constant folding, so a folded constant is exactly what the
// evaluation would have given (and an operation that would raise is left for
// the evaluation to raise, in order).
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qscript::ops {

// Results a Double cannot hold raise 6, as VBScript's arithmetic does.
inline double Finite(double r) {
  if (!std::isfinite(r)) qrt::Raise(qrt::kErrOverflow);
  return r;
}

// \, Mod, Not, And, Or and Xor work on Longs: operands are rounded half to
// even, beyond the Long range they overflow.
inline int32_t ToLong(double v) { return qrt::CLng(v); }

inline double Bool(bool b) { return b ? -1.0 : 0.0; }

inline double Power(double a, double b) {
  if (a < 0.0 && b != std::trunc(b)) qrt::Raise(qrt::kErrInvalidCall);
  if (a == 0.0 && b < 0.0) qrt::Raise(qrt::kErrInvalidCall);
  return Finite(std::pow(a, b));
}

inline double IntDivide(double x, double y) {
  const int32_t a = ToLong(x);
  const int32_t b = ToLong(y);
  if (b == 0) qrt::Raise(qrt::kErrDivisionByZero);
  if (a == std::numeric_limits<int32_t>::min() && b == -1) qrt::Raise(qrt::kErrOverflow);
  return static_cast<double>(a / b);
}

inline double Modulo(double x, double y) {
  const int32_t a = ToLong(x);
  const int32_t b = ToLong(y);
  if (b == 0) qrt::Raise(qrt::kErrDivisionByZero);
  if (b == -1) return 0.0;  // also keeps Long's minimum from trapping
  return static_cast<double>(a % b);
}

// a / b without the check of its size, for an operation that checks what it
// makes of the quotient (an overflowed quotient stays infinite in a sum).
inline double Quotient(double a, double b) {
  // 0/0 is an overflow in VBScript, any other x/0 a division by zero.
  if (b == 0.0) qrt::Raise(a == 0.0 ? qrt::kErrOverflow : qrt::kErrDivisionByZero);
  return a / b;
}

inline double Divide(double a, double b) { return Finite(Quotient(a, b)); }

inline double RoundTo(double v, double digits) {
  const int32_t d = ToLong(digits);
  if (d < 0) qrt::Raise(qrt::kErrInvalidCall);
  // Past 15 significant digits there is nothing left to round.
  if (d > 22) return v;
  const double r = qrt::Round(v, static_cast<int>(d));
  return std::isfinite(r) ? r : v;
}


// x^n for a whole exponent written in the text: the same rules as Power,
// without the cost of the general power for the small exponents curves use.
inline double PowerInt(double a, int n) {
  if (a == 0.0 && n < 0) qrt::Raise(qrt::kErrInvalidCall);
  if (n == 2) return Finite(a * a);
  if (n == 1) return a;
  if (n == 0) return std::pow(a, 0.0);
  // Squaring in extended precision rounds once at the end, as pow does.
  unsigned k = static_cast<unsigned>(n < 0 ? -n : n);
  long double base = static_cast<long double>(a), r = 1.0L;
  while (k != 0) {
    if (k & 1u) r *= base;
    base *= base;
    k >>= 1;
  }
  return Finite(static_cast<double>(n < 0 ? 1.0L / r : r));
}

}  // namespace qscript::ops
