#pragma once
// The functions behind the graph items, with their domains: what the preview
// and the document writer both sample. Each value function returns nullopt
// where the function is not defined (or not finite) at the argument, so a
// drawer ends the current curve there instead of carrying a stale value
// across an asymptote or a gap in the domain.
#include <optional>
#include <utility>

#include "graph/model/records.h"

namespace qgraph {

// The π of the trigonometric drawers: 15 significant digits, a little below
// the double nearest π. Kept so the inverse functions' end values agree with
// the labels the tab writes.
inline constexpr double kPi15 = 3.14159265358979;

// y of a trigonometric item at x:
//   0 sin, 1 cos, 2 tan:  A·f(W·x + Phi) + K
//   3 cot:                A / tan(W·x + Phi) + K  (A·cot; undefined where tan is 0)
//   4 arcsin, 5 arccos:   on -1..1 only; ±1 give the exact end values
//   6 arctan, 7 arccot:   every x (arccot x = π/2 − arctan x)
// Kinds 4 to 7 ignore A, W, Phi and K. Any other kind: nullopt everywhere.
std::optional<double> TrigValue(const TrigRecord& item, double x);

// y of a power item at x: form 0 x^N, form 1 x^(N/M) as a real root.
// Negative x with form 1: defined only when M is odd, with the sign of x
// when N is odd and positive when N is even; with M even there is no real
// value. x = 0 with a negative exponent, M = 0, or any other form: nullopt.
std::optional<double> PowerValue(const PowerRecord& item, double x);

// y = A^(x + B) + C; nullopt where the power is not a finite real.
std::optional<double> ExpValue(const ExpRecord& item, double x);

// y of a logarithm item at x, log_A v = ln v / ln A:
//   form 0 log_A(x + B) + C, form 1 log_A|x|, form 2 |log_A x|.
// Undefined where the argument is not positive, for A ≤ 0 or A = 1, and
// for any other form.
std::optional<double> LogValue(const LogRecord& item, double x);

// y = K/x; undefined at x = 0.
std::optional<double> InvPropValue(const InvPropRecord& item, double x);

// --- Conic sections -------------------------------------------------------

// A parabola's arc is sampled along its own axis' cross direction: y for the
// openings "x" and "-x" (sideways), x for "y" and "-y".
bool ParabolaSideways(const ParabolaRecord& item);

// The range of the sampled coordinate: Y0 ∓ s sideways, with
// s = √(K·(RangeTo − X0)) for "x" and √(−K·(RangeFrom − X0)) for "-x";
// RangeFrom..RangeTo otherwise. nullopt when K is 0 or the root's argument
// is negative (the range lies on the wrong side of the vertex).
std::optional<std::pair<double, double>> ParabolaSampleRange(const ParabolaRecord& item);

// The other coordinate of the arc at sampled coordinate t:
//   "x"  x = (t − Y0)²/K + X0     "-x"  x = −(t − Y0)²/K + X0
//   "y"  y = (t − X0)²/K + Y0     "-y"  y = −(t − X0)²/K + Y0
// nullopt when K is 0.
std::optional<double> ParabolaArcValue(const ParabolaRecord& item, double t);

// Focus, and the distance K/4 from the vertex to focus and directrix.
struct ParabolaMarks {
  double FocusX = 0, FocusY = 0;
  double DirectrixValue = 0;  // x of a vertical directrix, y of a horizontal one
};
ParabolaMarks ParabolaGeometry(const ParabolaRecord& item);

// The transverse coordinate of a hyperbola branch at t, the coordinate along
// the conjugate axis (y when TransverseOnX, else x):
//   centre ∓ √(A2·(B2 + (t − conjugate centre)²)/B2),
// minus for the first branch (left or lower), plus for the second.
// nullopt when A2 or B2 is not positive.
std::optional<double> HyperbolaBranchValue(const HyperbolaRecord& item, bool second, double t);

struct HyperbolaMarks {
  double C = 0;              // centre to focus, √(A2 + B2)
  double DirectrixDist = 0;  // centre to directrix, A2/c
  double Slope = 0;          // |slope| of the asymptotes
};
// nullopt when A2 or B2 is not positive.
std::optional<HyperbolaMarks> HyperbolaGeometry(const HyperbolaRecord& item);

struct EllipseMarks {
  double A = 0, B = 0;       // semi-axes, major and minor
  double C = 0;              // centre to focus, √(A2 − B2)
  double DirectrixDist = 0;  // centre to directrix, A2/c
};
// nullopt unless A2 > B2 > 0 (no foci or directrices otherwise).
std::optional<EllipseMarks> EllipseGeometry(const EllipseRecord& item);

// Point of an ellipse at parameter θ (radians, 0 at the right end of the
// horizontal semi-axis, counter-clockwise), with the major axis as the
// record says.
std::pair<double, double> EllipsePoint(const EllipseRecord& item, double theta);

}  // namespace qgraph
