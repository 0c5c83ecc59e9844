#pragma once
// n! in double precision.
#include <cstdint>

namespace qalgebra {

// 1 for n <= 0; n above 170 leaves the double range and raises
// qrt::RuntimeError 6 (overflow).
double Factorial(int16_t n);

}  // namespace qalgebra
