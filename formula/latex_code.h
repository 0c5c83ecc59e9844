#pragma once
// Quick-entry formulas rewritten into LaTeX for the renderer and for MathType.
// LaTeX written during a conversion that holds a keyword ("\sqrt", "^", "_")
// stands in the text as a placeholder until RestoreScriptMarks, so later
// passes cannot take it for quick-entry syntax.
#include <string>
#include <string_view>
#include <vector>

#include "formula/quick_entry.h"
#include "formula/services.h"

namespace qformula {

// The hidden texts and their placeholders, index k of one belonging to index k
// of the other; entry 0 holds two empty texts. A conversion and the
// conversions nested in it share one pair of lists.
struct LatexScriptMarks {
  std::vector<std::u32string> LatexHiddenTexts{std::u32string()};
  std::vector<std::u32string> LatexPlaceholders{std::u32string()};
};

// Never fails; an occurrence no rule can rewrite (and "hu", which has no
// LaTeX form) stays as typed. The result holds the placeholders of marks.
std::u32string FormulaToLatex(std::u32string_view text, const QuickEntryOptions& options, LatexScriptMarks& marks);
std::u32string RestoreScriptMarks(std::u32string_view text, const LatexScriptMarks& marks);
// Both steps on marks of its own.
std::u32string QuickEntryToLatex(std::u32string_view text, const QuickEntryOptions& options);

// The same on UTF-8 text (services.h), with the options of the preferences,
// share the process's one pair of lists.
LatexScriptMarks& LatexMarks();
// The three steps in one call.
std::string QuickEntryToLatex(std::string_view text);

// "@a" -> " \alpha ", "@F" -> " \Phi " (the letter keys of the Symbol font).
std::string GreekToLatex(std::string_view text);

// The operands of "/" (1-based positions): the same tokens as on the EQ
// path, with "{...}" and "[...]" groups taken whole like "(...)".
std::string LatexLeftOperand(std::string_view text, int position);
std::string LatexRightOperand(std::string_view text, int position);

}  // namespace qformula
