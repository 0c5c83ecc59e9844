#pragma once
// An integer n-th root written as k times the n-th root of r, r holding no
// factor p^n. Plain values in and out.
#include <cstdint>

namespace qalgebra {

struct RadicalForm {
  int16_t index = 0;
  int32_t coefficient = 0;  // k
  int32_t radicand = 0;     // r
};

// index >= 1 and radicand >= 1; anything else raises qrt::RuntimeError 5
// (the factor search has no end for 0, and a zero index divides by zero).
RadicalForm SimplifyRadical(int16_t index, int32_t radicand);

}  // namespace qalgebra
