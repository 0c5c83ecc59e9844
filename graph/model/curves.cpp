/*
 * Evaluates the functions and conics of the graph items one sample at a time, straight from the
 * record and with no state of its own. The value functions test their domain first and pass most
 * results through Finite, so NaN and infinity reach the caller as nullopt. The conic part works in
 * squared semi-axes and supplies sample ranges, arc points and the marks for foci, directrices and
 * asymptotes.
 */
#include "graph/model/curves.h"

#include <cmath>
#include <cstdlib>

namespace qgraph {
namespace {

std::optional<double> Finite(double v) {
  if (std::isfinite(v)) return v;
  return std::nullopt;
}

// Zero counts as even, so x^(0/3) at a negative x gives 1 and not -1.
bool IsEvenInt(int v) { return std::abs(v) % 2 == 0; }

// log_A v, defined for v > 0 and a usable base.
std::optional<double> LogBase(double base, double v) {
  // The negated comparisons also turn NaN away. Base 1 would divide by ln 1 = 0, while a base
  // below 1 is fine: base 0.5 at 8 gives -3.
  if (!(base > 0) || base == 1 || !(v > 0)) return std::nullopt;
  return Finite(std::log(v) / std::log(base));
}

}  // namespace

std::optional<double> TrigValue(const TrigRecord& item, double x) {
  const double u = item.W * x + item.Phi;
  switch (item.Kind) {
    case 0:
      return Finite(item.A * std::sin(u) + item.K);
    case 1:
      return Finite(item.A * std::cos(u) + item.K);
    case 2:
      return Finite(item.A * std::tan(u) + item.K);
    case 3: {
      const double t = std::tan(u);
      // Avoids dividing by zero, as at u = 0.
      if (t == 0) return std::nullopt;
      return Finite(item.A / t + item.K);
    }
    case 4:
      // The ends are answered apart so that they carry kPi15 exactly; the formula below would
      // divide by √0 there.
      if (x == -1) return -kPi15 / 2;
      if (x == 1) return kPi15 / 2;
      if (!(x > -1 && x < 1)) return std::nullopt;
      // Arcsine through the arctangent: x = 0.5 gives atan(0.5 / 0.8660) = 0.5236, which is π/6.
      return Finite(std::atan(x / std::sqrt(1 - x * x)));
    case 5:
      if (x == -1) return kPi15;
      if (x == 1) return 0.0;
      if (!(x > -1 && x < 1)) return std::nullopt;
      // π/2 minus the arcsine, with 2·atan(1) as π/2: x = 0.5 gives 1.5708 - 0.5236 = 1.0472.
      return Finite(std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0));
    case 6:
      return Finite(std::atan(x));
    case 7:
      return Finite(kPi15 / 2 - std::atan(x));
    default:
      return std::nullopt;
  }
}

std::optional<double> PowerValue(const PowerRecord& item, double x) {
  if (item.Form == 0) {
    if (x == 0 && item.N < 0) return std::nullopt;
    return Finite(std::pow(x, static_cast<double>(item.N)));
  }
  if (item.Form != 1 || item.M == 0) return std::nullopt;
  const double e = static_cast<double>(item.N) / static_cast<double>(item.M);
  if (x == 0 && e < 0) return std::nullopt;
  if (x >= 0) return Finite(std::pow(x, e));
  // A negative base has a real root only for an odd index.
  if (IsEvenInt(item.M)) return std::nullopt;
  // pow gives NaN for a negative base with a fractional exponent, so the root is taken of -x and
  // the sign put back: x = -8 gives -2 for 1/3 and 4 for 2/3.
  const double r = std::pow(-x, e);
  return Finite(IsEvenInt(item.N) ? r : -r);
}

std::optional<double> ExpValue(const ExpRecord& item, double x) {
  // A negative A with a fractional exponent makes pow return NaN, which Finite turns into nullopt.
  return Finite(std::pow(item.A, x + item.B) + item.C);
}

std::optional<double> LogValue(const LogRecord& item, double x) {
  switch (item.Form) {
    case 0: {
      auto v = LogBase(item.A, x + item.B);
      if (!v) return std::nullopt;
      return Finite(*v + item.C);
    }
    case 1:
      return LogBase(item.A, std::fabs(x));
    case 2: {
      auto v = LogBase(item.A, x);
      if (!v) return std::nullopt;
      // Needs no Finite, since LogBase has already checked the value.
      return std::fabs(*v);
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> InvPropValue(const InvPropRecord& item, double x) {
  if (x == 0) return std::nullopt;
  return Finite(item.K / x);
}

bool ParabolaSideways(const ParabolaRecord& item) {
  return item.Opening.find('x') != std::string::npos;
}

std::optional<std::pair<double, double>> ParabolaSampleRange(const ParabolaRecord& item) {
  if (item.K == 0) return std::nullopt;
  if (!ParabolaSideways(item)) return std::make_pair(item.RangeFrom, item.RangeTo);
  // Finds how far the arc reaches to either side of the axis at the open end of the range. With
  // "x", K = 4, X0 = 0 and RangeTo = 4 the argument is 16, so y runs over Y0 ∓ 4; ParabolaArcValue
  // gives x = 4 back at both ends.
  const double arg = item.Opening == "-x" ? -item.K * (item.RangeFrom - item.X0) : item.K * (item.RangeTo - item.X0);
  if (!(arg >= 0)) return std::nullopt;
  const double s = std::sqrt(arg);
  return std::make_pair(item.Y0 - s, item.Y0 + s);
}

std::optional<double> ParabolaArcValue(const ParabolaRecord& item, double t) {
  if (item.K == 0) return std::nullopt;
  const bool plus = item.Opening == "x" || item.Opening == "y";
  const double sign = plus ? 1.0 : -1.0;
  if (ParabolaSideways(item)) return Finite(sign * (t - item.Y0) * (t - item.Y0) / item.K + item.X0);
  return Finite(sign * (t - item.X0) * (t - item.X0) / item.K + item.Y0);
}

// Starts with the focus on the vertex and moves one coordinate by K/4, the directrix going the
// other way. For "x" with K = 4 and the vertex at the origin, the focus is (1, 0) and the
// directrix x = -1. An opening that is none of the three tested is handled as "-y".
ParabolaMarks ParabolaGeometry(const ParabolaRecord& item) {
  const double q = item.K / 4;
  ParabolaMarks m;
  m.FocusX = item.X0;
  m.FocusY = item.Y0;
  if (item.Opening == "x") {
    m.FocusX = item.X0 + q;
    m.DirectrixValue = item.X0 - q;
  } else if (item.Opening == "-x") {
    m.FocusX = item.X0 - q;
    m.DirectrixValue = item.X0 + q;
  } else if (item.Opening == "y") {
    m.FocusY = item.Y0 + q;
    m.DirectrixValue = item.Y0 - q;
  } else {
    m.FocusY = item.Y0 - q;
    m.DirectrixValue = item.Y0 + q;
  }
  return m;
}

std::optional<double> HyperbolaBranchValue(const HyperbolaRecord& item, bool second, double t) {
  if (!(item.A2 > 0) || !(item.B2 > 0)) return std::nullopt;
  const bool horizontal = item.TransverseOnX != 0;
  const double centre = horizontal ? item.X0 : item.Y0;
  const double d = t - (horizontal ? item.Y0 : item.X0);
  // At d = 0 this is √A2, the distance from centre to vertex, and it grows with d, so the two
  // branches never meet.
  const double h = std::sqrt(item.A2 * (item.B2 + d * d) / item.B2);
  return Finite(second ? centre + h : centre - h);
}

std::optional<HyperbolaMarks> HyperbolaGeometry(const HyperbolaRecord& item) {
  if (!(item.A2 > 0) || !(item.B2 > 0)) return std::nullopt;
  HyperbolaMarks m;
  m.C = std::sqrt(item.A2 + item.B2);
  m.DirectrixDist = item.A2 / m.C;
  // With A2 = 9 and B2 = 16 the slope is 4/3 for a horizontal transverse axis and 3/4 for a
  // vertical one; C is 5 and the directrix distance 1.8.
  m.Slope = item.TransverseOnX != 0 ? std::sqrt(item.B2 / item.A2) : std::sqrt(item.A2 / item.B2);
  return m;
}

std::optional<EllipseMarks> EllipseGeometry(const EllipseRecord& item) {
  // Equal axes are refused too, because C would be 0 and the directrix distance divides by it. A2
  // = 25 and B2 = 9 give C = 4 and a distance of 6.25.
  if (!(item.B2 > 0) || !(item.A2 > item.B2)) return std::nullopt;
  EllipseMarks m;
  m.A = std::sqrt(item.A2);
  m.B = std::sqrt(item.B2);
  m.C = std::sqrt(item.A2 - item.B2);
  m.DirectrixDist = item.A2 / m.C;
  return m;
}

std::pair<double, double> EllipsePoint(const EllipseRecord& item, double theta) {
  // A negative square is clamped to 0, so the ellipse shrinks to a segment or a point and sqrt
  // gives no NaN.
  const double a = std::sqrt(std::fmax(item.A2, 0.0));
  const double b = std::sqrt(std::fmax(item.B2, 0.0));
  const double rx = item.MajorOnX != 0 ? a : b;
  const double ry = item.MajorOnX != 0 ? b : a;
  return {item.X0 + rx * std::cos(theta), item.Y0 + ry * std::sin(theta)};
}

}  // namespace qgraph
