/*
 * Computes a factorial by repeated multiplication in double, refusing arguments whose result would
 * overflow.
 */
#include "algebra/factorial.h"

#include "platform/runtime/failure.h"

namespace qalgebra {

double Factorial(int16_t n) {
  if (n > 170) throw qrt::RuntimeError(6, qrt::DescriptionOf(6));
  double result = 1;
  for (int i = 1; i <= n; ++i) result = i * result;
  return result;
}

}  // namespace qalgebra
