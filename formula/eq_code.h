#pragma once
// Quick-entry formulas ("a/b", "g2", "x^(n+1)", "A(5,2)", "fcz(x+y=1,x-y=2)")
// rewritten into the code of a Word EQ field, without "EQ " and without the
// field braces. Greek markers ("@" and a letter) pass through unchanged.
#include <cstddef>
#include <string>
#include <string_view>

#include "formula/quick_entry.h"
#include "formula/services.h"

namespace qformula {

// Never fails: an occurrence no rule can rewrite stays as typed. The form on
// UTF-8 text with the options of the preferences is in services.h.
std::u32string FormulaToEqCode(std::u32string_view text, const QuickEntryOptions& options);

// The bracket group that starts or ends at p, brackets included. A group
// without its closing bracket runs to the end of the text; a closing bracket
// without its opening one gives an empty text. Any other character at p is a
// caller's mistake: it is told in a message box and the result is empty.
std::u32string BracketGroup(std::u32string_view text, std::size_t p0);  // 0-based
// As many "(" as ")", "[" as "]" and "{" as "}", in any order.
bool BracketsBalanced(std::string_view text);

}  // namespace qformula
