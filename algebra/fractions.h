#pragma once
// The fraction tool's computations as plain values: a typed numerator and
// denominator, a typed "n/d" or a decimal (recurring digits in round brackets)
// turned into a reduced fraction. Signs stay where they were typed (4 over -6
// gives 2 over -3). An input that cannot be computed raises Refusal with the
// message for the user.
#include <cstdint>
#include <string>
#include <string_view>

#include "algebra/solvers.h"  // Refusal

namespace qalgebra {

// The message of a number that is not whole or leaves 32 bits.
inline constexpr const char* kFractionRangeMessage = "您所输入的数据范围有误，请检查后重新输入！";

struct TypedFraction {
  int64_t numerator = 0;
  int32_t denominator = 1;
  bool operator==(const TypedFraction&) const = default;
};

// Both texts are read by the lenient number rule ("12abc" is 12, blanks are
// 0); each must be a whole 32-bit number and the denominator not 0.
TypedFraction ReduceTypedFraction(std::string_view numerator, std::string_view denominator);
// "n/d": n before the first "/", d after it (reading stops at a second "/").
TypedFraction ReduceFractionExpression(std::string_view text);
// "0.75" is 3/4, "-0.75" is -3/4, "0.1(6)" is 1/6, "7" is 7/1.
TypedFraction DecimalFraction(std::string_view text);

// A fraction typed as it stands: the numerator text as typed (in brackets
// when it is more than one number, so the whole of it stands over the bar)
// and the denominator, which must be a number as a whole, rounded half to
// even to a 32-bit whole number other than 0.
struct TypedParts {
  std::string numerator;
  std::string denominator;
};
TypedParts DirectFraction(std::string_view numerator, std::string_view denominator);
// True when the whole text (blanks at its ends aside) is one decimal number.
bool IsNumberText(std::string_view text);

// The quick-entry text of numerator over denominator for the formula engine:
// with denominatorFirst (the engine puts the part after "/" on top) the two
// parts change places, so the numerator stands on top either way.
std::string FractionFormula(std::string_view numerator, std::string_view denominator, bool denominatorFirst);

}  // namespace qalgebra
