#include "algebra/radicals.h"

#include <cmath>
#include <cstdint>

#include "platform/runtime/failure.h"

namespace qalgebra {

RadicalForm SimplifyRadical(int16_t index, int32_t radicand) {
  if (index < 1 || radicand < 1) throw qrt::RuntimeError(5, qrt::DescriptionOf(5));
  RadicalForm out;
  out.index = index;
  int64_t k = 1;
  int64_t r = radicand;
  int64_t rest = radicand;
  // Trial division; each prime p^e with e >= n gives p^(e/n) outside the root.
  auto take = [&](int64_t p) {
    int e = 0;
    while (rest % p == 0) {
      rest /= p;
      ++e;
    }
    for (int i = 0; i < e / index; ++i) k *= p;
    for (int i = 0; i < (e / index) * index; ++i) r /= p;
  };
  if (rest % 2 == 0) take(2);
  for (int64_t d = 3; d * d <= rest; d += 2)
    if (rest % d == 0) take(d);
  // What is left is one prime, with exponent 1: it stays under the root
  // unless the index is 1.
  if (rest > 1 && index == 1) {
    k *= rest;
    r /= rest;
  }
  out.coefficient = static_cast<int32_t>(k);
  out.radicand = static_cast<int32_t>(r);
  return out;
}

}  // namespace qalgebra
