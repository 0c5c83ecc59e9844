#pragma once
// Degrees and radians converted both ways, as plain values. Radians come as a
// real number, as a real multiple of π and as a reduced fraction of π;
// degrees as decimal degrees and as degrees, minutes and seconds.
#include <stdexcept>
#include <string>
#include <string_view>

namespace qalgebra {

// π as the dialog has always computed with: 15 digits, not the full double.
inline constexpr double kPi15 = 3.14159265358979;

// An input that cannot be converted; what() is the message for the user.
class AngleRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RadianValues {
  double real = 0;          // radians
  double multipleOfPi = 0;  // radians / π
  std::string fraction;     // radians / π as "numerator/denominator"
};

// Signed parts: a negative angle carries its sign on every non-zero part
// (−30.5° is −30° −30′ 0″), so the parts read back as the same angle.
struct DegreeValues {
  double decimal = 0;
  double degrees = 0;
  double minutes = 0;
  double seconds = 0;  // not rounded
};

// Degrees, minutes and seconds, each a whole number; minutes and seconds at
// most 60. A minus sign on any part makes the whole angle negative.
RadianValues DmsToRadians(double degrees, double minutes, double seconds);
// The typed decimal degrees. Its fraction of π is exact: 7.5 gives 1/24.
RadianValues DegreesToRadians(std::string_view typed);
DegreeValues DegreeParts(double degrees);
DegreeValues RadiansToDegrees(double radians);
// The typed coefficient of π; a text with "/" is evaluated as an expression.
DegreeValues PiMultipleToDegrees(std::string_view typed);

// The text a result box shows: at most 15 significant digits, no trailing
// zeros, a zero before the point.
std::string AngleNumberText(double value);

}  // namespace qalgebra
