#pragma once
// What the other tools use of the formula engine: the quick-entry
// converters, the insertion of EQ formulas and symbol fields, and the LaTeX
// renderer binding. Feature folders include this header only.
// The converters come in two forms: on code points with the options as an
// argument, and on UTF-8 text with the options of the preferences.
#include "formula/eq_code.h"        // FormulaToEqCode
#include "formula/insert.h"         // InsertEqFormula, InsertEqField, ToFullWidthOperators
#include "formula/latex_code.h"     // FormulaToLatex, RestoreScriptMarks, QuickEntryToLatex, LatexMarks
#include "formula/ltex_bridge.h"    // cLTeX
#include "formula/quick_entry.h"    // QuickEntryOptions
#include "formula/symbol_fields.h"  // InsertSymbolFieldText
