#pragma once
// Quick-entry formulas ("a/b", "g2", "x^(n+1)", "A(5,2)", "fcz(x+y=1,x-y=2)")
// rewritten into the code of a Word EQ field, without "EQ " and without the
// field braces. Greek markers ("@" and a letter) pass through unchanged.
#include <string>
#include <string_view>

#include "formula/quick_entry.h"

namespace qformula {

// Never fails: an occurrence no rule can rewrite stays as typed.
std::u32string FormulaToEqCode(std::u32string_view text, const QuickEntryOptions& options);
// The same on UTF-8 text, with the options of the preferences.
std::string FormulaToEqCode(std::string_view text);

// "pi", "pI", "Pi" and "PI" become the Greek marker "@p".
std::string MarkPi(std::string_view text);

// The scanners on UTF-8 text with 1-based positions.
// The operand that ends at p (left of a "/") and the one that starts at p
// (right of it). A left operand that would start at a ")" without its "(" is
// empty.
std::string EqLeftOperand(std::string_view text, int p);
std::string EqRightOperand(std::string_view text, int p);

// The longest run of ASCII letters, digits, or both, that starts at p
// (forward) or ends at p (backward); empty when the character at p is not of
// the class.
std::string ScanLetters(std::string_view text, int p, bool backward);
std::string ScanDigits(std::string_view text, int p, bool backward);
std::string ScanAlnum(std::string_view text, int p, bool backward);
bool IsAsciiAlnum(std::string_view ch);

// The bracket group that starts or ends at p, brackets included. A group
// without its closing bracket runs to the end of the text; a closing bracket
// without its opening one gives an empty text. Any other character at p is a
// caller's mistake: it is told in a message box and the result is empty.
std::string BracketGroup(std::string_view text, int p);
std::u32string BracketGroup(std::u32string_view text, std::size_t p0);  // 0-based
// As many "(" as ")", "[" as "]" and "{" as "}", in any order.
bool BracketsBalanced(std::string_view text);

}  // namespace qformula
