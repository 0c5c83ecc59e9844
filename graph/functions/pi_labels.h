#pragma once
// The x labels of the trigonometric key points: a multiple of π written as a
// reduced fraction, with "@p" where the letter π goes ("(3@p)/2", "-(@p)/6").
// A label is made from the typed texts rather than from the evaluated
// numbers, so it is exact; where the texts name no exact multiple of π (or
// plain fraction), the caller writes the number instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qgraph {

// A typed number or multiple of π as an exact fraction: Num/Den, times π when
// Pi is set. Den is positive and the fraction is reduced.
struct PiFraction {
  int64_t Num = 0, Den = 1;
  bool Pi = false;
  double Value() const;  // with the drawers' π
  bool operator==(const PiFraction&) const = default;
};

// Reads "2pi/3", "-PI/6", "2*pi/3", "pi", "0.3", "1/2", "--pi/6" (a run of
// signs counts by its minus signs), blanks anywhere; an empty text or a bare
// sign reads as 0. π may be written in any case, with or without "*" after
// its coefficient. nullopt for any other text (an expression, an exponent,
// π in a denominator, a zero denominator, a number of more than 18 digits).
std::optional<PiFraction> ReadPiFraction(std::string_view text);

// The label of (a + b) / c, each text read as above: a the key point's angle
// ("3*pi/2", "0"), b the negated phase ("-pi/3"), c the angular frequency.
// nullopt when no exact label exists: a text that does not read, c zero or
// holding π, a π term added to a non-zero number without π, or a result
// beyond 15 digits.
std::optional<std::string> AngleToPiText(std::string_view a, std::string_view b, std::string_view c);

// "@p", "-@p", "2@p", "(@p)/2", "-(@p)/3", "(-11@p)/12"; without π "(n)/d"
// ("(-1)/3"); zero, with or without π, is "(0)/1".
std::string PiFractionText(const PiFraction& f);

// The label of an x that has no exact one: the number rounded to two
// decimals, without the blank of a non-negative number ("1.05", "-.52").
std::string NumericLabel(double x);

}  // namespace qgraph
