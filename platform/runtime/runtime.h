#pragma once
// The runtime semantics of the language the system was conceived in, kept in
// one place: number texts, the numeric value of a text, rounding, format
// patterns, date-time text and the random source. Every folder uses these;
// none keeps a second copy.
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qrt {

// ---- number text ---------------------------------------------------------
// Str(): one leading blank for a value >= 0, a minus sign otherwise, no zero
// before the point (0.75 -> " .75", -0.5 -> "-.5"), at most 15 significant
// digits, E notation below 1E-4 and from 1E+15 on ("1E-05", "1.5E+16").
std::string NumberText(double value);
// The same for a 32-bit float: at most 7 significant digits, E notation
// from 1E+07 on. A value that is not finite raises overflow (6).
std::string NumberText(float value);
// Trimmed forms (no leading blank): " .75" -> ".75".
std::string TrimmedNumberText(double value);
std::string TrimmedNumberText(float value);
// The 15-digit text handed to the expression evaluator: like CStr of a
// double, always with "." as separator, no leading blank, a zero before
// the point ("0.5", "-2.25", "1E-05", "0.3" for 0.1 + 0.2).
std::string EvaluatorText(double value);
// CStr of a 32-bit float: 7 significant digits, "0.5" style, E notation
// from 1E+07 on.
std::string EvaluatorText(float value);
// Whole numbers (loop counters, 16-bit fields) take the 64-bit float form;
// these keep a call with an int from being ambiguous.
template <std::integral T>
std::string NumberText(T value) { return NumberText(static_cast<double>(value)); }
template <std::integral T>
std::string TrimmedNumberText(T value) { return TrimmedNumberText(static_cast<double>(value)); }
template <std::integral T>
std::string EvaluatorText(T value) { return EvaluatorText(static_cast<double>(value)); }

// ---- numeric value of a text ---------------------------------------------
// Val(): optional sign, digits with at most one point, an optional exponent
// (E or D); blanks, tabs and line feeds are ignored anywhere; reading stops
// at the first other character; no number gives 0, the point is the
// separator whatever the locale. "12abc" -> 12, "1 2" -> 12, "pi" -> 0,
// " -.5e1x" -> -5. "&H1F" and "&O17" at the start read as hex and octal
// whole numbers, as 16-bit integers when they fit ("&HFFFF" -> -1), else as
// 32-bit; beyond 32 bits, and a decimal beyond the 64-bit range, raise
// overflow (6).
double Val(std::string_view text);

// ---- rounding and conversion ---------------------------------------------
// Half to even, with overflow (6) outside the target range.
int16_t CInt(double value);
int32_t CLng(double value);
// Half-to-even rounding to a whole number, as a double (no range check).
double RoundHalfEven(double value);
// Round(value, digits) as the language does: half to even at that digit.
double Round(double value, int digits = 0);
// Int: the greatest whole number <= value. Fix: the value without its fraction.
double Int(double value);
double Fix(double value);
// CSng: to the nearest 32-bit float; overflow (6) beyond its range.
float CSng(double value);
// CDbl of a text in the invariant form (what the evaluator answers); 13 when
// the text is not a number, 6 when it is beyond the 64-bit range.
double CDbl(std::string_view text);

// ---- format patterns -------------------------------------------------------
// Format(value, pattern) for the patterns the system uses: "0.00", "0.",
// "0." followed by k zeros, "#.###", "#.##", "#.####", "0", "#", and "" or
// "General Number" (optional decimals may follow required ones: "0.0#").
// Half away from zero at the last shown digit, as Format
// rounds. "#.##" drops a zero integer part (0.5 -> ".5") and a trailing point
// (2 -> "2."). The value is taken at 15 significant digits before rounding,
// so 0.1 + 0.2 gives "0.30". A value that rounds to zero has no minus sign.
// Any other pattern raises invalid call (5).
std::string Format(double value, std::string_view pattern);
// The same for a 32-bit float, taken at its 7 significant digits: callers
// holding a 32-bit value use this one (1.005f gives "1.01" here, "1.00"
// through the double).
std::string FormatSingle(float value, std::string_view pattern);
// The general number form of a 32-bit float (7 significant digits, no
// leading blank, "0.5" with its zero).
std::string FormatGeneral(float value);

// ---- date and time ---------------------------------------------------------
// The clock is injectable so tests see fixed times.
using Clock = std::function<std::chrono::system_clock::time_point()>;
void SetClock(Clock clock);   // an empty function restores the system clock
std::chrono::system_clock::time_point Now();
// The regional texts, local time: "2009-5-20 14:03:07", "2009-5-20", "14:03:07"
// (no zero-padding of month, day and hour). At exactly midnight the
// date-time text is the date alone.
std::string NowText();
std::string DateText();
std::string TimeText();
std::string DateTimeText(std::chrono::system_clock::time_point t);

// ---- random source ---------------------------------------------------------
// The one random source of the process. Rnd(): a value in [0, 1).
// Randomize() seeds from the clock (two calls within one clock tick still
// give different sequences); Randomize(seed) makes the sequence repeatable.
double Rnd();
void Randomize();
void Randomize(uint64_t seed);

// ---- texts -----------------------------------------------------------------
// LCase/UCase of ASCII letters only (other characters, Chinese included, stay).
std::string LCase(std::string_view text);
std::string UCase(std::string_view text);
// Equal once ASCII letters are folded as LCase folds them: how names of
// keys, values and fields are compared.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// Trim of blanks (only ' ', as the language trims).
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
// Replace every occurrence, left to right, exact comparison.
std::string Replace(std::string_view text, std::string_view find, std::string_view with);

}  // namespace qrt
