#pragma once
// The quick-entry scanners on UTF-8 text with 1-based positions, as a
// table of typed cases reads them most plainly; the engine itself works on
// code points with 0-based positions.
#include <cstddef>
#include <string>
#include <string_view>

#include "formula/eq_code.h"
#include "formula/formula_scan.h"
#include "platform/runtime/utf8.h"

namespace eqtest {

namespace scan = qformula::scan;

inline std::ptrdiff_t Index(int p) { return static_cast<std::ptrdiff_t>(p) - 1; }

// "pi", "pI", "Pi" and "PI" become the Greek marker "@p".
inline std::string MarkPi(std::string_view text) { return qrt::ToUtf8(scan::MarkPi(qrt::ToUtf32(text))); }

// The operand that ends at p (left of a "/") and the one that starts at p
// (right of it). A left operand that would start at a ")" without its "(" is
// empty.
inline std::string EqLeftOperand(std::string_view text, int p) {
  return qrt::ToUtf8(scan::LeftOperand(qrt::ToUtf32(text), Index(p), false).value_or(scan::Text{}));
}
inline std::string EqRightOperand(std::string_view text, int p) {
  return qrt::ToUtf8(scan::RightOperand(qrt::ToUtf32(text), Index(p), false));
}

// The longest run of ASCII letters, digits, or both, that starts at p
// (forward) or ends at p (backward).
inline std::string ScanLetters(std::string_view text, int p, bool backward) {
  return qrt::ToUtf8(scan::ScanLetters(qrt::ToUtf32(text), Index(p), backward));
}
inline std::string ScanDigits(std::string_view text, int p, bool backward) {
  return qrt::ToUtf8(scan::ScanDigits(qrt::ToUtf32(text), Index(p), backward));
}
inline std::string ScanAlnum(std::string_view text, int p, bool backward) {
  return qrt::ToUtf8(scan::ScanAlnum(qrt::ToUtf32(text), Index(p), backward));
}
inline bool IsAsciiAlnum(std::string_view ch) {
  return !ch.empty() && scan::IsAsciiAlnum(static_cast<unsigned char>(ch[0]));
}

// The bracket group that starts or ends at p (see the code-point form).
inline std::string BracketGroup(std::string_view text, int p) {
  const std::ptrdiff_t i = Index(p);
  return qrt::ToUtf8(
      qformula::BracketGroup(qrt::ToUtf32(text), i < 0 ? std::u32string::npos : static_cast<std::size_t>(i)));
}

}  // namespace eqtest
