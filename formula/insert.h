#pragma once
// Putting EQ fields into the document at the selection and giving them the
// typeset look: smaller scripts, Greek letters in the Symbol font, italic
// Times New Roman letters, upright digits, merged operator pairs.
#include <string>
#include <string_view>
#include <vector>

#include "formula/services.h"

namespace qformula {

// The Greek letters MarkGreekLetters took out of the last field code, in text
// order; each stands in the code as one grave accent until it is put back.
struct GreekMarkState {
  std::vector<std::u32string> GreekMarks;
  bool HasGreekMarks = false;
};
GreekMarkState& GreekState();

// The typed operators and their full-width or single-sign forms, in the
// order they are replaced: ">=" "<=" "+" "-" "=" ">" "<".
struct OperatorPair {
  std::string_view typed;
  std::string_view sign;
};
const std::vector<OperatorPair>& FullWidthOperatorTable();
// Every typed operator of the table replaced, pair by pair.
std::u32string ToFullWidthOperators(std::u32string_view text);
std::string ToFullWidthOperators(std::string_view text);
// Every "@" and its letter become one "`"; the letters go to GreekState().
std::u32string MarkGreekLetters(std::u32string_view text);

// InsertEqFormula, the quick-entry text's field at the selection, is in
// services.h.

// The script groups ("\S\UP6(...)", "\S\DO(...)", "\S(...)") of a code, in
// text order, nested ones inside their outer group.
std::vector<std::u32string> ScriptGroups(std::u32string_view code);

}  // namespace qformula
