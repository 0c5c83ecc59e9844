/*
 * Turns the typed exponent and range texts into a proposed x range or a finished record. Both
 * entry points read the numbers, pick the form from the mode key and bring n/m to lowest terms.
 * The proposal then scans from a view edge in small steps for the first x where the curve fits the
 * view. The build instead checks every input before it computes an extent and fills the record it
 * was given.
 */
#include "graph/functions/power_build.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/math_kernel.h"
#include "graph/model/curves.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

namespace {

constexpr double kStep = 0.1;

enum class Form { kXn, kXmn, kNone };
Form FormOf(const std::string& modeKey) {
  const std::string key = qrt::LCase(modeKey);
  if (key == qrt::LCase(kPowerKeyXn)) return Form::kXn;
  if (key == qrt::LCase(kPowerKeyXmn)) return Form::kXmn;
  return Form::kNone;
}

// Must hold before a cast to int16_t, since converting an out-of-range double is undefined; NaN
// fails both comparisons and so is refused.
bool Fits16(double v) { return v >= -32768 && v <= 32767; }

// n/m in lowest terms (the sign follows the kernel's divisor, so -2/-2 is 1/1).
PowerRecord Reduced(double n, double m) {
  PowerRecord r;
  r.Form = 1;
  // Callers have already checked that both values are 16-bit integers and m is not 0, so the casts
  // and divisions are defined.
  const int32_t g = qcore::Gcd(static_cast<int32_t>(n), static_cast<int32_t>(m));
  r.N = static_cast<int16_t>(static_cast<int32_t>(n) / g);
  r.M = static_cast<int16_t>(static_cast<int32_t>(m) / g);
  return r;
}

// Steps from start towards the other side while the curve is beyond the
// limit (a value that cannot be computed counts as beyond); the search keeps
// within the view's reach on either side of 0.
std::optional<double> Search(const PowerRecord& curve, const ViewRange& v, double start, double step,
                             bool belowBottom) {
  const double reach = std::max(std::abs(v.XMin), std::abs(v.XMax));
  const ViewRange bounds{-reach, reach, v.YMin, v.YMax};
  return StepInward(start, step, bounds, [&](double x) {
    const auto y = PowerValue(curve, x);
    if (!y) return true;
    // With belowBottom the curve is odd, so -y is its value at -x: walking the positive side tests
    // the mirrored branch against the bottom edge.
    return belowBottom ? -*y < v.YMin : *y > v.YMax;
  });
}

}  // namespace

ProposedRange PowerDefaultRange(const PowerInput& in, const ViewRange& v) {
  ProposedRange out;
  const double N = qrt::Val(in.n);
  // Only the exact text "0" passes as exponent zero; an empty or half-typed box also reads as 0
  // and ends here without a message.
  if (in.n != "0" && N == 0) return out;
  const double M = qrt::Val(in.m);
  if (!qcore::IsInteger(N)) {
    out.message = RangeErrorMessage();
    return out;
  }
  if (!Fits16(N)) return out;  // OK refuses it
  const Form form = FormOf(in.modeKey);

  // The cases: where the search starts, its direction, and how the range
  // follows from its end x.
  enum Ends { kMirror, kFromZero, kAsIs };  // (x, -x) / (0, x) / (-x, x)
  PowerRecord curve;
  double start = 0, step = 0;
  bool search = true, belowBottom = false;
  Ends ends = kAsIs;
  if (form == Form::kXn) {
    curve.Form = 0;
    curve.N = static_cast<int16_t>(N);
    if (std::abs(v.XMin) < v.XMax) {
      // The search runs on the negative side and the result is mirrored. With x from -5 to 10, top
      // 10 and n = 2, it stops near -3.1 (9.61 fits, 10.24 does not), giving about -3.1 to 3.1. An
      // odd n skips the search and gives -5 to 5.
      start = v.XMin, step = kStep, ends = kMirror;
      search = qcore::IsEven(curve.N);
    } else {
      start = v.XMax, step = -kStep;
    }
  } else if (form == Form::kXmn) {
    if (in.m.empty()) return out;
    if (!qcore::IsInteger(M)) {
      out.message = RangeErrorMessage();
      return out;
    }
    if (M == 0 || !Fits16(M)) return out;  // OK refuses it
    // Parity is judged after reduction: 2/6 becomes 1/3 and counts as an odd root, not as an even
    // numerator.
    curve = Reduced(N, M);
    if (qcore::IsEven(curve.N)) {
      if (std::abs(v.XMin) < v.XMax)
        start = v.XMin, step = kStep, ends = kMirror;
      else
        start = v.XMax, step = -kStep;
    } else if (qcore::IsEven(curve.M)) {
      // An even root has no real value for negative x, so the range begins at 0.
      start = v.XMax, step = -kStep, ends = kFromZero;
    } else if (std::abs(v.YMin) < v.YMax) {
      start = std::abs(v.XMin), step = -kStep, belowBottom = true;
    } else {
      start = v.XMax, step = -kStep;
    }
  } else {
    return out;
  }

  // Without a search the starting edge itself is the end.
  std::optional<double> end = start;
  if (search) end = Search(curve, v, start, step, belowBottom);
  if (!end) {
    out.from = qrt::NumberText(v.XMin);
    out.to = qrt::NumberText(v.XMax);
    return out;
  }
  const double x = *end;
  switch (ends) {
    case kMirror: out.from = qrt::NumberText(x), out.to = qrt::NumberText(-x); break;
    case kFromZero: out.from = qrt::NumberText(0.0), out.to = qrt::NumberText(x); break;
    case kAsIs: out.from = qrt::NumberText(-x), out.to = qrt::NumberText(x); break;
  }
  return out;
}

Built<PowerRecord> BuildPower(const PowerInput& in, PowerRecord rec) {
  Built<PowerRecord> out;
  const double N = qrt::Val(in.n), M = qrt::Val(in.m);
  const auto fromV = RangeValue(in.from), toV = RangeValue(in.to);
  const Form form = FormOf(in.modeKey);
  if (form == Form::kNone) {
    out.message = PlainMessage(kMsgNoForm);
    return out;
  }
  const bool badN = !qcore::IsInteger(N) || !Fits16(N);
  const bool badM = form == Form::kXmn && (!qcore::IsInteger(M) || M == 0 || !Fits16(M));
  // The null tests come first, so neither range value is dereferenced when missing. Refusing here
  // also keeps bad exponents away from the casts below.
  if (!fromV || !toV || *fromV >= *toV || badN || badM) {
    out.message = RangeErrorMessage();
    return out;
  }
  const double from = *fromV, to = *toV;
  const double wider = qcore::MaxOf(std::abs(from), std::abs(to));
  if (form == Form::kXn) {
    rec.Form = 0;
    rec.N = static_cast<int16_t>(N);
    // The hidden m box is kept, rounded, as long as it is a 16-bit number.
    if (Fits16(M)) rec.M = qrt::CInt(M);
    // For -3 to 2 with n = 2, the end farther from 0 gives the top: the extent is 0 to 9.
    if (qcore::IsEven(rec.N))
      out.extent = {from, to, 0, std::pow(wider, N)};
    else
      out.extent = {from, to, std::pow(from, N), std::pow(to, N)};
  } else {
    const PowerRecord r = Reduced(N, M);
    rec.Form = 1;
    rec.N = r.N;
    rec.M = r.M;
    const double e = static_cast<double>(r.N) / r.M;
    // std::pow gives NaN for a negative base with a fractional exponent, so the root is taken of
    // |x| and the sign put back: -8 with 1/3 gives -2.
    auto signedRoot = [e](double x) { return x < 0 ? -std::pow(std::abs(x), e) : std::pow(x, e); };
    if (qcore::IsEven(r.M))
      out.extent = {from, to, 0, std::pow(wider, e)};
    else
      out.extent = {from, to, signedRoot(from), signedRoot(to)};
  }
  rec.XFrom = from;
  rec.XTo = to;
  // The texts stay as typed even where N and M were reduced, so 2/6 is stored as 1/3 but still
  // reads 2 and 6.
  rec.NText = in.n;
  rec.MText = in.m;
  rec.XFromText = in.from;
  rec.XToText = in.to;
  out.record = rec;
  return out;
}

}  // namespace qgraph
