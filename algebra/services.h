#pragma once
// What other folders use of the algebra and arithmetic tools: the command
// words and builder dialogs they register, and the shared routines as plain
// functions.
#include "algebra/degrees.h"    // degree and radian conversions
#include "algebra/factorial.h"  // Factorial
#include "algebra/radicals.h"   // SimplifyRadical, RadicalForm

namespace qalgebra {

// The command words "equation", "inequality", "factoring" and "shushi", and
// the fraction, radical and permutation dialogs the formula builders open
// for "fraction", "radicalexpression" and "a_c".
void RegisterAlgebraCommands();

// The command word "angle2radian".
void RegisterAngleCommands();

}  // namespace qalgebra
