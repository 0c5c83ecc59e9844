#pragma once
// Office Math equations: the LaTeX the quick-entry converter writes turned
// into an m:oMath element, and an m:oMath element laid out by the math-layout
// engine, so that equations are drawn as EQ fields are.
#include <optional>
#include <string>
#include <string_view>

#include "platform/mathlayout/box.h"

namespace qword {

// Inputs beyond these limits are refused, so that no text can make the
// converter spend unbounded time or stack.
inline constexpr size_t kMaxLatexChars = 10000;
inline constexpr int kMaxMathNesting = 40;

// The m:oMath element (with the math namespace prefix "m:", as the
// document's root declares it) of a LaTeX formula without its "$" signs:
// \frac, \sqrt and \sqrt[n], ^ and _, \vec, \overline, \mathrm, \left ...
// \right, \begin{align} rows, Greek letters, \ge \le \ne \pm \mp and plain
// characters. Nothing, and what went wrong in `error`, for a form it does
// not know or malformed input.
std::optional<std::string> LatexToOmml(std::string_view latex, std::string* error = nullptr);

// Whether kept XML is an Office Math element (m:oMath or m:oMathPara).
bool IsOmml(std::string_view xml);

// An m:oMath (or m:oMathPara) element laid out with `base` as the style of
// its ordinary text; nothing when the XML cannot be read or nests too deep.
std::optional<qmath::Box> LayoutOmml(std::string_view xml, const qmath::CharStyle& base);

}  // namespace qword
