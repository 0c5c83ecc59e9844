#include "graph/functions/log_build.h"

#include <algorithm>
#include <cmath>

#include "graph/functions/base_curve.h"
#include "graph/model/curves.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

const char* const kLogKeys[3] = {"LogX", "LogAbsX", "AbsLogX"};

int LogFormOf(const std::string& modeKey) {
  const std::string key = qrt::LCase(modeKey);
  for (int i = 0; i < 3; ++i)
    if (key == qrt::LCase(kLogKeys[i])) return i;
  return -1;
}

namespace {

constexpr double kStep = 1.0;
// The asymptote side starts this part of the view's right edge away.
constexpr double kNearFraction = 50.0;

// Steps the right end inward from `start` while the curve is beyond the
// view. Where the logarithm has no value the last value it had stands (none
// yet counts as beyond), so a gap in the domain does not end the search;
// the view bounds it.
template <class Value, class Beyond>
std::optional<double> RightEnd(double start, const ViewRange& v, Value value, Beyond beyond) {
  std::optional<double> last;
  return StepInward(start, -kStep, v, [&](double x) {
    if (auto y = value(x)) last = y;
    return !last || beyond(*last);
  });
}

}  // namespace

ProposedRange LogDefaultRange(const LogInput& in, const ViewRange& v) {
  ProposedRange out;
  if (IsBlank(in.a)) return out;
  const double a = EvalOrZero(in.a), b = EvalOrZero(in.b), c = EvalOrZero(in.c);
  if (!IsValidBase(a)) return out;
  const int form = LogFormOf(in.modeKey);
  if (form < 0) return out;
  // The curve as the drawers see it, with its domain.
  LogRecord curve;
  curve.Form = static_cast<int16_t>(form);
  curve.A = a, curve.B = b, curve.C = c;
  auto value = [&curve](double x) { return LogValue(curve, x); };
  auto above = [&v](double y) { return y > v.YMax; };
  auto below = [&v](double y) { return y < v.YMin; };
  switch (form) {
    case 0: {
      const double lo = qrt::Round(v.XMax / kNearFraction - b, 2);
      const auto hi = a > 1 ? RightEnd(v.XMax, v, value, above) : RightEnd(v.XMax, v, value, below);
      out.from = qrt::NumberText(lo);
      out.to = qrt::NumberText(hi.value_or(v.XMax));
      return out;
    }
    case 1: {
      const double start = std::abs(v.XMin) < v.XMax ? std::abs(v.XMin) : v.XMax;
      const auto hi = a > 1 ? RightEnd(start, v, value, above) : RightEnd(start, v, value, below);
      out.from = qrt::NumberText(hi ? -*hi : v.XMin);
      out.to = qrt::NumberText(hi ? *hi : v.XMax);
      return out;
    }
    default: {
      const double lo = qrt::Round(v.XMax / kNearFraction, 2);
      const auto hi = RightEnd(v.XMax, v, value, above);
      out.from = qrt::NumberText(lo);
      out.to = qrt::NumberText(hi.value_or(v.XMax));
      return out;
    }
  }
}

std::optional<TabMessage> LogRangeOrderMessage(const std::string& xmin, const std::string& xmax) {
  if (qrt::Val(xmin) >= qrt::Val(xmax)) return PlainMessage(kMsgLogRangeOrder);
  return std::nullopt;
}

Built<LogRecord> BuildLog(const LogInput& in, LogRecord rec) {
  Built<LogRecord> out;
  const double a = EvalOrZero(in.a), b = EvalOrZero(in.b), c = EvalOrZero(in.c);
  const int form = LogFormOf(in.modeKey);
  if (!IsValidBase(a)) {
    out.message = RangeErrorMessage();
    return out;
  }
  const auto fromV = RangeValue(in.xmin), toV = RangeValue(in.xmax);
  if (!fromV || !toV || *fromV >= *toV) {
    out.message = RangeErrorMessage();
    return out;
  }
  if (form < 0) return out;
  const double from = *fromV, to = *toV;
  // A logarithm of 0 is minus infinity: the curve runs off the view there,
  // and the range question says so.
  auto log = [a](double t) { return std::log(t) / std::log(a); };
  double yFrom = 0, yTo = 0;
  switch (form) {
    case 0:
      if (from + b < 0 || to + b < 0) {
        out.message = RangeErrorMessage();
        return out;
      }
      yFrom = log(from + b) + c;
      yTo = log(to + b) + c;
      if (a < 1) std::swap(yFrom, yTo);
      break;
    case 1:
      if (from < 0 && to > 0) {
        // Both branches are drawn from 0.1 away from the asymptote.
        const double outer = a > 1 ? std::max(log(-from), log(to)) : std::min(log(-from), log(to));
        yFrom = a > 1 ? log(0.1) : outer;
        yTo = a > 1 ? outer : log(0.1);
      } else if (from < 0) {
        yFrom = log(-to);
        yTo = log(-from);
        if (a < 1) std::swap(yFrom, yTo);
      } else {
        yFrom = log(from);
        yTo = log(to);
        if (a < 1) std::swap(yFrom, yTo);
      }
      break;
    default:
      if (from < 0 || to < 0) {
        out.message = RangeErrorMessage();
        return out;
      }
      yTo = std::max(std::abs(log(from)), std::abs(log(to)));
      yFrom = 0;
  }
  out.extent = {from, to, yFrom, yTo};
  rec.Form = static_cast<int16_t>(form);
  KeepCoefficients(rec, in, a, b, c, from, to);
  out.record = rec;
  return out;
}

}  // namespace qgraph
