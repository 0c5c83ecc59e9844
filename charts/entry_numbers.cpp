/*
 * Reads an entry as a 16-bit whole number, or as nothing.
 */
#include "charts/entry_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

std::optional<int> Whole16(const std::string& text, double factor) {
  try {
    const double v = qrt::RoundHalfEven(qrt::Val(qrt::Trim(text)) * factor);
    // Tested after rounding and before the cast: 32767.4 passes as 32767, 32767.5 becomes 32768
    // and fails.
    if (std::isfinite(v) && v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
      return static_cast<int>(v);
  } catch (const qrt::RuntimeError&) {
  }
  return std::nullopt;
}

}  // namespace qcharts
