#pragma once
// What the other tools use of the formula engine, and nothing else: the
// quick-entry converters on UTF-8 text (with the options of the
// preferences), the insertion of EQ formulas and symbol fields, three of
// the formula command words, and the LaTeX renderer binding. Feature folders
// include this header only; the engine's own headers build on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qword {
class Range;
}

namespace qformula {

// ---- converters ---------------------------------------------------------------
// A label or formula in the quick-entry syntax as the code of a Word EQ
// field, without "EQ " and without the field braces. Never fails: an
// occurrence no rule can rewrite stays as typed.
std::string FormulaToEqCode(std::string_view text);

// The same as LaTeX, without "$" delimiters. Parts of the result stand behind
// placeholders until RestoreScriptMarks puts them back. Every caller, once
// per formula: ResetLatexMarks, FormulaToLatex, RestoreScriptMarks on its
// result (then wraps it in "$" itself).
void ResetLatexMarks();
std::string FormulaToLatex(std::string_view text);
std::string RestoreScriptMarks(std::string_view text);

// ---- insertion ----------------------------------------------------------------
// Quick-entry text in: with unbalanced brackets only the message; otherwise
// the EQ field of the text replaces the selection. True when the field was
// made. Word failures reach the caller.
bool InsertEqFormula(const std::string& text);

// A complete code ("EQ ..."): inserted as a field replacing the selection and
// embellished; each failing step is skipped. Afterwards the new field is
// selected.
void InsertEqField(const std::string& code);

// Literal field text between braces ("{EQ \F(@a,2)}") in a range turned into
// real fields, the Greek markers into SYMBOL fields of the Symbol font. Each
// failing step is skipped. The selection is left where the last search for
// "}" stopped.
void InsertSymbolFieldText(qword::Range& rng);

// ---- command words ----------------------------------------------------------
// "fraction", "radicalexpression" and "a_c": the selected quick-entry text
// becomes an EQ field; with too little selected their dialog opens.
void MakeFractionField();
void MakeRadicalField();
void ConvertPermutationCombination();

// The dialogs of the algebra tools the builders open when too little is
// selected (frmFraction, frmRadicalExpression, frmA_C); the tools that own
// them install these.
struct BuilderDialogs {
  std::function<void()> showFraction;
  std::function<void()> showRadical;
  std::function<void()> showPermutation;
};
BuilderDialogs& Dialogs();

// ---- the LaTeX renderer -------------------------------------------------------
class cCDECL;

class cLTeX {
 public:
  // Loads the renderer from the program folder (never by a search path);
  // fails with "LTex.dll could not be found." when it is not there.
  cLTeX();
  // The library in another folder (tests).
  explicit cLTeX(const std::string& folder);
  ~cLTeX();
  cLTeX(const cLTeX&) = delete;
  cLTeX& operator=(const cLTeX&) = delete;

  // Renders the "$"-wrapped LaTeX eq into a GIF at fileName. A character of
  // either text beyond one byte fails with an overflow before the library is
  // called.
  int32_t CreateGifFromEq(const std::string& eq, const std::string& fileName);

 private:
  std::unique_ptr<cCDECL> cdecl_;
};

}  // namespace qformula
