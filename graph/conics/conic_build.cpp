#include "graph/conics/conic_build.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/expression.h"
#include "platform/script/script_engine.h"
#include "graph/dialog/tab_support.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"

namespace qgraph {

const char* const kParabolaKeys[9] = {"2px", "-2px", "2py", "-2py", "2px0", "-2px0", "2py0", "-2py0", "ax2"};
const char* const kConicKeys[5] = {"Bx", "By", "PYx", "PYy", "General"};

namespace {

constexpr const char* kMsgRadius = "圆的半径不能为负或者零，请检查后重新输入。";
constexpr const char* kMsgEllipseAB = "椭圆中a要大于b，请检查你的数据！";
constexpr const char* kMsgEllipseStd = "椭圆中a,b均为正数且a>b";
constexpr const char* kMsgEllipseShifted = "椭圆中,a,b应均为正数。";
constexpr const char* kMsgEllipseGeneral = "在椭圆的一般式方程中应保证A,B同号且不相等。";
constexpr const char* kMsgHyperbolaAB = "a^2或b^2必须是正数";
constexpr const char* kMsgHyperbolaGeneral = "在双曲线的一般式方程中，A,B不能同号";

constexpr int kGeneral = 4;

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Index of the ellipse and hyperbola form keys, -1 for none.
int ConicFormOf(const std::string& modeKey) {
  const std::string key = Lower(modeKey);
  for (int i = 0; i < 5; ++i)
    if (key == Lower(kConicKeys[i])) return i;
  return -1;
}



// Whether the evaluator refuses a typed value as too large (overflow).
bool Overflows(const std::string& text) {
  if (IsBlank(text)) return false;
  try {
    return !std::isfinite(qcore::Evaluator().Eval(qcore::NormalizeExpression(text)));
  } catch (const qrt::RuntimeError& e) {
    return e.number() == qrt::kErrOverflow;
  }
}

// The parabola's parameters fall back on the leading number of a text the
// evaluator rejects.
double ParabolaParam(const std::string& text) {
  if (IsBlank(text)) return 0.0;
  if (auto v = EvalInput(text)) return *v;
  return qrt::Val(qrt::Trim(text));
}


// The canonical parameters of a hyperbola form; nullopt when the general
// equation gives no hyperbola (two crossing lines).
std::optional<HyperbolaCanon> CanonOf(int form, double a2, double b2, double x0, double y0, double f) {
  HyperbolaCanon c;
  switch (form) {
    case 0: c = {0, 0, a2, b2, true}; break;
    case 1: c = {0, 0, a2, b2, false}; break;
    case 2: c = {x0, y0, a2, b2, true}; break;
    case 3: c = {x0, y0, a2, b2, false}; break;
    default: {
      const double A = a2, B = b2, D = x0, E = y0;
      const double m = D * D / (4 * A) + E * E / (4 * B) - f;
      c.h = -D / (2 * A);
      c.k = -E / (2 * B);
      if (m / A > 0) {
        c = {c.h, c.k, m / A, std::abs(m / B), true};
      } else {
        c = {c.h, c.k, m / B, -m / A, false};
      }
    }
  }
  const bool finite = std::isfinite(c.h) && std::isfinite(c.k) && std::isfinite(c.p) && std::isfinite(c.q);
  if (!finite || c.p <= 0 || c.q <= 0) return std::nullopt;
  return c;
}

}  // namespace


// ---- circle ---------------------------------------------------------------

Built<CircleRecord> BuildCircle(const CircleInput& in, CircleRecord rec) {
  Built<CircleRecord> out;
  const double v = EvalOrZero(in.r2), p = EvalOrZero(in.a), q = EvalOrZero(in.b);
  const std::string key = Lower(in.modeKey);
  double r2 = 0, cx = 0, cy = 0;
  int16_t form = 0;
  if (key == "xyr") {
    r2 = v;
  } else if (key == "xaybr") {
    r2 = v, cx = p, cy = q, form = 1;
  } else if (key == "general") {
    // x² + y² + Dx + Ey + F = 0 with D, E, F in the three boxes.
    r2 = (v * v + p * p - 4 * q) / 4, cx = -v / 2, cy = -p / 2, form = 2;
  } else {
    out.message = PlainMessage(kMsgNoForm);
    return out;
  }
  // A number too large to hold (typed, or reached on the way) is out of
  // range, as in every other tab, not a radius that is zero or negative.
  if (Overflows(in.r2) || Overflows(in.a) || Overflows(in.b) || std::isinf(r2) || std::isnan(r2)) {
    out.message = RangeErrorMessage();
    return out;
  }
  if (!(r2 > 0)) {
    out.message = PlainMessage(kMsgRadius);
    return out;
  }
  const double s = std::sqrt(r2);
  out.extent = {cx - s, cx + s, cy - s, cy + s};
  rec.CX = cx;
  rec.CY = cy;
  rec.R = r2;
  rec.Form = form;
  rec.R2Text = in.r2;
  rec.AText = in.a;
  rec.BText = in.b;
  rec.ShowCentre = FlagOf(in.centre);
  out.record = rec;
  return out;
}

// ---- ellipse --------------------------------------------------------------

Built<EllipseRecord> BuildEllipse(const EllipseInput& in, EllipseRecord rec) {
  Built<EllipseRecord> out;
  double u1 = EvalOrZero(in.a2), u2 = EvalOrZero(in.b2), u3 = EvalOrZero(in.x0), u4 = EvalOrZero(in.y0),
         u5 = EvalOrZero(in.f);
  const int form = ConicFormOf(in.modeKey);
  if (form != kGeneral && u1 <= u2) {
    out.message = PlainMessage(kMsgEllipseAB);
    return out;
  }
  if (form < 0) {
    out.message = PlainMessage(kMsgNoForm);
    return out;
  }
  double x0 = 0, y0 = 0, a2 = u1, b2 = u2;
  bool majorOnX = form == 0 || form == 2;
  Extent e;
  if (form <= 1) {
    if (a2 <= 0 || b2 <= 0 || a2 <= b2) {
      out.message = InputErrorMessage(kMsgEllipseStd);
      return out;
    }
    const double a = std::sqrt(a2), b = std::sqrt(b2);
    // With the directrices drawn, the extent along the major axis reaches them.
    const double along = in.directrix ? a2 / std::sqrt(a2 - b2) : a;
    e = majorOnX ? Extent{-along, along, -b, b} : Extent{-b, b, -along, along};
  } else if (form <= 3) {
    if (a2 <= 0 || b2 <= 0) {
      out.message = PlainMessage(kMsgEllipseShifted);
      return out;
    }
    x0 = u3, y0 = u4;
    const double a = std::sqrt(a2), b = std::sqrt(b2);
    e = majorOnX ? Extent{x0 - a, x0 + a, y0 - b, y0 + b} : Extent{x0 - b, x0 + b, y0 - a, y0 + a};
  } else {
    // Both squares negative is the same ellipse with every sign turned.
    if (u1 < 0 && u2 < 0) u1 = -u1, u2 = -u2, u3 = -u3, u4 = -u4, u5 = -u5;
    const double A = u1, B = u2, D = u3, E = u4, F = u5;
    if (A == 0 || B == 0 || A * B < 0 || A == B) {
      out.message = PlainMessage(kMsgEllipseGeneral);
      return out;
    }
    const double K = D * D / (4 * A) + E * E / (4 * B) - F;
    if (K == 0) {  // a single point
      out.message = PlainMessage(kMsgEllipseGeneral);
      return out;
    }
    if (!(K > 0) || !std::isfinite(K)) {  // no real points
      out.message = RangeErrorMessage();
      return out;
    }
    x0 = -D / (2 * A), y0 = -E / (2 * B);
    const double sx = std::sqrt(K / A), sy = std::sqrt(K / B);
    e = {x0 - sx, x0 + sx, y0 - sy, y0 + sy};
    majorOnX = B > A;
    a2 = majorOnX ? K / A : K / B;
    b2 = majorOnX ? K / B : K / A;
  }
  out.extent = e;
  rec.X0 = x0;
  rec.Y0 = y0;
  rec.A2 = a2;
  rec.B2 = b2;
  rec.MajorOnX = FlagOf(majorOnX);
  rec.ShowFoci = FlagOf(in.focus);
  rec.ShowDirectrices = FlagOf(in.directrix);
  // The standard forms offer no axes: a hidden box clears them.
  rec.ShowAxes = FlagOf(form >= 2 && in.axis);
  rec.Form = static_cast<int16_t>(form);
  rec.A2Text = in.a2;
  rec.B2Text = in.b2;
  rec.X0Text = in.x0;
  rec.Y0Text = in.y0;
  rec.FText = in.f;
  out.record = rec;
  return out;
}

// ---- hyperbola ------------------------------------------------------------

std::optional<double> HyperbolaCanon::HalfHeight(double x) const {
  const double d = (x - h) * (x - h);
  if (transverseOnX) {
    const double t = d / p - 1;
    if (t < 0) return std::nullopt;
    return std::sqrt(t * q);
  }
  return std::sqrt((d / q + 1) * p);
}

ProposedRange HyperbolaDefaultRange(const HyperbolaInput& in, const ViewRange& v) {
  ProposedRange out;
  if (IsBlank(in.a2) || IsBlank(in.b2)) return out;
  const auto a2 = EvalInput(in.a2), b2 = EvalInput(in.b2);
  if (!a2 || !b2) return out;
  const int form = ConicFormOf(in.modeKey);
  if (form != kGeneral && (*a2 <= 0 || *b2 <= 0)) {
    out.message = InputErrorMessage(kMsgHyperbolaAB);
    return out;
  }
  const double x0 = EvalOrZero(in.x0), y0 = EvalOrZero(in.y0), f = EvalOrZero(in.f);
  if (form < 0) return out;
  if (form == kGeneral && *a2 * *b2 >= 0) {
    out.message = InputErrorMessage(kMsgHyperbolaGeneral);
    return out;
  }
  const auto c = CanonOf(form, *a2, *b2, x0, y0, f);
  if (!c) return out;  // two crossing lines: nothing to fit

  const bool fromLeft = c->h < (v.XMin + v.XMax) / 2;
  const bool lower = c->k < (v.YMin + v.YMax) / 2;
  double compared = 0;  // kept where the curve has no point (between the branches)
  const auto end = StepInward(fromLeft ? v.XMin : v.XMax, fromLeft ? 1.0 : -1.0, v, [&](double x) {
    if (auto half = c->HalfHeight(x)) compared = lower ? c->k - *half : c->k + *half;
    return lower ? compared < v.YMin : compared > v.YMax;
  });
  if (!end) {
    out.from = qrt::NumberText(v.XMin);
    out.to = qrt::NumberText(v.XMax);
    return out;
  }
  const double mirror = 2 * c->h - *end;
  out.from = qrt::NumberText(fromLeft ? *end : mirror);
  out.to = qrt::NumberText(fromLeft ? mirror : *end);
  return out;
}

Built<HyperbolaRecord> BuildHyperbola(const HyperbolaInput& in, HyperbolaRecord rec) {
  Built<HyperbolaRecord> out;
  const double a2 = EvalOrZero(in.a2), b2 = EvalOrZero(in.b2);
  const int form = ConicFormOf(in.modeKey);
  if (form != kGeneral && (a2 <= 0 || b2 <= 0)) {
    out.message = InputErrorMessage(kMsgHyperbolaAB);
    return out;
  }
  const double x0 = EvalOrZero(in.x0), y0 = EvalOrZero(in.y0), f = EvalOrZero(in.f);
  const auto from = RangeValue(in.xmin), to = RangeValue(in.xmax);
  if (form < 0) {
    out.message = PlainMessage(kMsgNoForm);
    return out;
  }
  if (form == kGeneral && a2 * b2 >= 0) {
    out.message = RangeErrorMessage();
    return out;
  }
  const auto c = CanonOf(form, a2, b2, x0, y0, f);
  if (!c || !from || !to || *from >= *to) {
    out.message = RangeErrorMessage();
    return out;
  }
  // Only the right end enters the y extent; in the gap between the branches
  // there is no curve to measure.
  const auto half = c->HalfHeight(*to);
  if (!half) {
    out.message = RangeErrorMessage();
    return out;
  }
  const double yTo = c->k + *half, yFrom = 2 * c->k - yTo;
  out.extent = {*from, *to, yFrom, yTo};
  rec.X0 = c->h;
  rec.Y0 = c->k;
  rec.A2 = c->p;
  rec.B2 = c->q;
  rec.XFrom = *from;
  rec.XTo = *to;
  rec.TFrom = c->transverseOnX ? yFrom : *from;
  rec.TTo = c->transverseOnX ? yTo : *to;
  rec.TransverseOnX = FlagOf(c->transverseOnX);
  rec.ShowFoci = FlagOf(in.focus);
  rec.ShowDirectrices = FlagOf(in.directrix);
  rec.ShowAxes = FlagOf(form >= 2 && in.axis);
  rec.ShowAsymptotes = FlagOf(in.asymptotes);
  rec.Form = static_cast<int16_t>(form);
  rec.A2Text = in.a2;
  rec.B2Text = in.b2;
  rec.X0Text = in.x0;
  rec.Y0Text = in.y0;
  rec.FText = in.f;
  out.record = rec;
  return out;
}

// ---- parabola -------------------------------------------------------------

int ParabolaFormOf(const std::string& modeKey) {
  const std::string key = Lower(modeKey);
  for (int i = 0; i < 9; ++i)
    if (key == kParabolaKeys[i]) return i;
  return -1;
}

ProposedRange ParabolaStartRange(const std::string& modeKey, const ViewRange& v) {
  ProposedRange out;
  const int form = ParabolaFormOf(modeKey);
  if (form < 0) return out;
  out.from = qrt::NumberText(v.XMin);
  out.to = qrt::NumberText(v.XMax);
  if (form == 0 || form == 4) out.from = "0";
  if (form == 1 || form == 5) out.to = "0";
  return out;
}

ProposedRange ParabolaDefaultRange(const ParabolaInput& in, const ViewRange& v) {
  ProposedRange out;
  if (IsBlank(in.p2) || qrt::Val(in.p2) == 0) return out;
  const double p2 = ParabolaParam(in.p2), x0 = ParabolaParam(in.x0), y0 = ParabolaParam(in.y0);
  const int form = ParabolaFormOf(in.modeKey);
  if (form < 0) return out;
  if (form >= 4 && (IsBlank(in.x0) || IsBlank(in.y0))) return out;
  const bool shifted = form >= 4 && form <= 7;
  const double vx = shifted ? x0 : 0, vy = shifted ? y0 : 0;

  if (form == 0 || form == 1 || form == 4 || form == 5) {
    // Opens along x: one end moves in from the edge the curve runs to.
    const bool right = form == 0 || form == 4;
    const bool top = v.YMax - vy <= vy - v.YMin;
    double compared = 0;  // a height that cannot be computed counts as the last one
    const double start = right ? v.XMax : v.XMin;
    auto end = StepInward(start, right ? -1.0 : 1.0, v, [&](double x) {
      const double arm = form == 1 ? std::sqrt(p2 * std::abs(x)) : std::sqrt((right ? p2 : -p2) * (x - vx));
      if (std::isfinite(arm)) compared = top ? vy + arm : vy - arm;
      return top ? compared > v.YMax : compared < v.YMin;
    });
    const double e = end.value_or(start);
    if (right) {
      out.to = qrt::NumberText(e);
      if (form == 4) out.from = qrt::NumberText(x0);
    } else {
      out.from = qrt::NumberText(e);
      if (form == 5) out.to = qrt::NumberText(x0);
    }
    return out;
  }

  // Opens along y: the range is symmetric about the axis of the curve.
  double axis = vx;
  if (form == 8) {
    if (p2 == 0) return out;
    axis = -x0 / (2 * p2);
  }
  auto height = [&](double x) {
    switch (form) {
      case 2: return x * x / p2;
      case 3: return -x * x / p2;
      case 6: return (x - x0) * (x - x0) / p2 + y0;
      case 7: return y0 - (x - x0) * (x - x0) / p2;
      default: return p2 * x * x + x0 * x + y0;
    }
  };
  const bool downward = form == 3 || form == 7;
  const bool fromLeft = v.XMax - axis > axis - v.XMin;
  double compared = 0;
  auto end = StepInward(fromLeft ? v.XMin : v.XMax, fromLeft ? 1.0 : -1.0, v, [&](double x) {
    const double hx = height(x);
    if (std::isfinite(hx)) compared = hx;
    return downward ? compared < v.YMin : compared > v.YMax;
  });
  if (!end) {
    out.from = qrt::NumberText(v.XMin);
    out.to = qrt::NumberText(v.XMax);
    return out;
  }
  const double mirror = 2 * axis - *end;
  out.from = qrt::NumberText(fromLeft ? *end : mirror);
  out.to = qrt::NumberText(fromLeft ? mirror : *end);
  return out;
}

Built<ParabolaRecord> BuildParabola(const ParabolaInput& in, ParabolaRecord rec) {
  Built<ParabolaRecord> out;
  const auto fromV = RangeValue(in.xmin), toV = RangeValue(in.xmax);
  const double p2 = ParabolaParam(in.p2), x0 = ParabolaParam(in.x0), y0 = ParabolaParam(in.y0);
  const int form = ParabolaFormOf(in.modeKey);
  if (form < 0) {
    out.message = PlainMessage(kMsgNoForm);
    return out;
  }
  if (!fromV || !toV || *fromV >= *toV) {
    out.message = PlainMessage(kMsgRange);
    return out;
  }
  const double from = *fromV, to = *toV;
  bool refused = false;
  switch (form) {
    case 0:
      if (from < 0) return out;  // starts left of the vertex: refused without a word
      break;
    case 1: refused = to > 0; break;
    case 4: refused = from - x0 < 0; break;
    case 5: refused = to - x0 > 0; break;
    case 8: refused = p2 == 0; break;
    default: break;
  }
  // The form carries the sign of the opening; 2p itself must be positive.
  if (form <= 7 && !(p2 > 0)) refused = true;
  if (refused) {
    out.message = PlainMessage(kMsgRange);
    return out;
  }

  double yFrom = 0, yTo = 0;
  double K = p2, X0 = 0, Y0 = 0;
  std::string opening;
  switch (form) {
    case 0: yTo = std::sqrt(p2 * to), yFrom = -yTo, opening = "x"; break;
    case 1: yTo = std::sqrt(p2 * std::abs(from)), yFrom = -yTo, opening = "-x"; break;
    case 2: yTo = to * to / p2, yFrom = 0, opening = "y"; break;
    case 3: yTo = 0, yFrom = -from * from / p2, opening = "-y"; break;
    case 4: yTo = std::sqrt(p2 * (to - x0)) + y0, yFrom = 2 * y0 - yTo, opening = "x"; break;
    case 5: yTo = std::sqrt(-p2 * (from - x0)) + y0, yFrom = 2 * y0 - yTo, opening = "-x"; break;
    case 6: yTo = (to - x0) * (to - x0) / p2 + y0, yFrom = y0, opening = "y"; break;
    case 7: yTo = y0, yFrom = y0 - (from - x0) * (from - x0) / p2, opening = "-y"; break;
    default: {
      const double a = p2, b = x0, c = y0;
      auto f = [&](double x) { return a * x * x + b * x + c; };
      const double xv = -b / (2 * a), yv = (4 * a * c - b * b) / (4 * a);
      if (a > 0) {
        if (to <= xv)
          yFrom = f(to), yTo = f(from);
        else if (from >= xv)
          yFrom = f(from), yTo = f(to);
        else
          yFrom = yv, yTo = std::max(f(from), f(to));
        K = 1 / a, opening = "y";
      } else {
        if (to <= xv)
          yFrom = f(from), yTo = f(to);
        else if (from >= xv)
          yFrom = f(to), yTo = f(from);
        else
          yFrom = std::min(f(from), f(to)), yTo = yv;
        K = -1 / a, opening = "-y";
      }
      X0 = xv, Y0 = yv;
    }
  }
  if (form >= 4 && form <= 7) X0 = x0, Y0 = y0;
  out.extent = {from, to, yFrom, yTo};
  rec.X0 = X0;
  rec.Y0 = Y0;
  rec.K = K;
  rec.RangeFrom = from;
  rec.RangeTo = to;
  rec.Opening = opening;
  rec.ShowFocus = FlagOf(in.focus);
  rec.ShowDirectrix = FlagOf(in.directrix);
  // The standard forms offer no axis: a hidden box clears it.
  rec.ShowAxis = FlagOf(form >= 4 && in.axis);
  rec.Form = static_cast<int16_t>(form);
  rec.KText = in.p2;
  rec.X0Text = in.x0;
  rec.Y0Text = in.y0;
  out.record = rec;
  return out;
}

}  // namespace qgraph
