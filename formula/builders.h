#pragma once
// The formula builders of the command words "fraction", "radicalexpression",
// "hu", "xl", "fcz", "recurringdecimal" and "a_c": the selected text becomes
// an EQ field; with too little selected a dialog or an input box asks.
//
// The selected pieces keep their formatting (and fields inside them): the new
// field is built around them where they stand, so no copy of the user's text
// is kept anywhere else and nothing of it is removed before the field stands.
#include "formula/services.h"

namespace qformula {

// MakeFractionField, MakeRadicalField and ConvertPermutationCombination are
// in services.h, and so are the dialogs they open.
void MakeArcField();
void MakeVectorField();
void MakeEquationSystemField();
void MakeRecurringDecimal();


}  // namespace qformula
