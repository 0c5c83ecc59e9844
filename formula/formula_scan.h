#pragma once
// The scanners of the quick-entry rewriter, on code points with 0-based
// positions.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qformula::scan {

using Text = std::u32string;
using View = std::u32string_view;

bool IsAsciiAlnum(char32_t c);
bool IsLetter(char32_t c);
bool IsDigit(char32_t c);

// The longest run of one class that starts at p (forward) or ends at p
// (backward); empty when p is outside the text or not of the class.
Text ScanLetters(View t, std::ptrdiff_t p, bool backward);
Text ScanDigits(View t, std::ptrdiff_t p, bool backward);
Text ScanAlnum(View t, std::ptrdiff_t p, bool backward);

// As many "(" as ")", "[" as "]" and "{" as "}", in any order.
bool BracketsBalanced(View t);

// The bracket group that opens at p, brackets included; without its closing
// bracket it runs to the end of the text. nullopt when t[p] opens nothing.
std::optional<Text> GroupForward(View t, std::size_t p);
// The group that closes at p; nullopt when no opening bracket matches it.
std::optional<Text> GroupBackward(View t, std::size_t p);
// A group without its first character and, when it has one, its closing bracket.
Text GroupInner(View group);

// Plain replacement of every occurrence, left to right.
Text ReplaceAll(View t, View find, View with);
// Every occurrence that accept(position in t) takes, left to right: the
// occurrences that read differently where they stand (the "1/2" inside
// "11/2") are left alone.
Text ReplaceWhere(View t, View find, View with, const std::function<bool(std::size_t)>& accept);
// The same in place; a text without find is left as it is, uncopied.
void ReplaceAllIn(Text& t, View find, View with);
// Blanks (" " only) off both ends.
Text Trim(View t);
// Full-width forms to their half-width characters (a full-width comma to ",").
Text HalfWidth(View t);
// "pi", "pI", "Pi", "PI" to the Greek marker "@p".
Text MarkPi(View t);

// The operand that ends at p (left of "/") and the one that starts at p (right
// of "/"). braces: "}" and "]" close a group, "{" and "[" open one, as "(" and
// ")" do (the LaTeX text writes its groups in braces). The left operand is
// nullopt when it would start at a ")" no "(" matches.
std::optional<Text> LeftOperand(View t, std::ptrdiff_t p, bool braces);
Text RightOperand(View t, std::ptrdiff_t p, bool braces);
// True when the occurrence of left · "/" · right at q has those two operands
// where it stands (so "1/2" inside "11/2" is no occurrence of the fraction 1/2).
bool SameFraction(View t, std::size_t q, View left, View right, bool braces);

}  // namespace qformula::scan
