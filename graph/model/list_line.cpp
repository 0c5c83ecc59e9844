/*
 * Splits a list line into its code, lower-case kind and item number, and tells whether a kind is
 * known. A line that cannot be resolved comes back with an empty kind, which IsKnownKind rejects.
 */
#include "graph/model/list_line.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/runtime/runtime.h"

namespace qgraph {

ListLine ReadListLine(std::string_view line) {
  ListLine out;
  const std::string t = qrt::Trim(line);
  const size_t p = t.find('(');
  const size_t q = t.find(')');
  if (p == std::string::npos || q == std::string::npos || q < p) return out;
  out.code = t.substr(p + 1, q - p - 1);
  out.kind = qrt::LCase(out.code);
  if (out.code == "ZBX" || out.code == "ZBWG") return out;
  // "圆(Yuan)  100" gives code "Yuan", kind "yuan" and number 100. The range is tested before the
  // cast, since casting a double that does not fit is undefined.
  const double v = qrt::RoundHalfEven(qrt::Val(std::string_view(t).substr(q + 1)));
  // The writers number items from 0 within 16 bits; anything else addresses no record.
  if (std::isfinite(v) && v >= 0 && v <= std::numeric_limits<int16_t>::max())
    out.n = static_cast<int16_t>(v);
  else
    out.kind.clear();
  return out;
}

// The comparison is exact, so pass ListLine::kind and not code: "yuan" is found, "Yuan" is not.
bool IsKnownKind(std::string_view kind) {
  static constexpr std::array<std::string_view, 14> kinds = {"zbx", "zbwg", "point", "sj", "zx", "fblhs", "mi",
                                                            "ax",  "logx", "any",  "yuan", "ty", "sqx", "pwx"};
  for (std::string_view k : kinds)
    if (k == kind) return true;
  return false;
}

}  // namespace qgraph
