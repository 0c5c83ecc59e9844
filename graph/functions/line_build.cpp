/*
 * Turns the typed texts of a line into geometry, a proposed range and a record. LineOf reduces the
 * equation forms to either a slope with one point or a vertical x, and marks input that gives no
 * line. LineVisibleRange and BuildLine both start from that result, so a proposal and an OK press
 * agree on the line. No state is kept between calls.
 */
#include "graph/functions/line_build.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"

namespace qgraph {

namespace {

// A quotient that cannot be taken (division by zero, overflow) is a failed
// step: the target keeps its value.
void Divide(double a, double b, double& target) {
  if (b == 0) return;
  const double q = a / b;
  if (std::isfinite(q)) target = q;
}

// x range of the part of a slanted line inside the view's y range, clipped
// from the view's x range; the ends come out of order when the line misses.
std::pair<double, double> ClippedXRange(const LineGeometry& line, const ViewRange& v) {
  const double k = line.K, b = line.Intercept();
  double xlo = v.XMin, xhi = v.XMax;
  // On a rising line the left end can only need lifting to the bottom border and the right end
  // lowering to the top one. With y = 2x and a view of -10 to 10 both ways, y is -20 and 20 at the
  // edges, so the ends move to -5 and 5.
  if (k >= 0) {
    if (k * xlo + b < v.YMin) Divide(v.YMin - b, k, xlo);
    if (k * xhi + b > v.YMax) Divide(v.YMax - b, k, xhi);
  } else {
    // On a falling line the roles swap: the right end may drop below the view and the left end
    // rise above it.
    if (k * xhi + b < v.YMin) Divide(v.YMin - b, k, xhi);
    if (k * xlo + b > v.YMax) Divide(v.YMax - b, k, xlo);
  }
  // Crossed ends are the sign of a miss. For y = x + 30 in a view of -10 to 10, the left end stays
  // at -10 while the right end moves to -20.
  return {xlo, xhi};
}

bool UsesPoint(int form) {
  return form == kLinePointSlope || form == kLineTwoPoint || form == kLinePointDirection || form == kLinePointNormal;
}

}  // namespace

double LineGeometry::Intercept() const {
  const double b = Y0 - K * X0;
  return std::isfinite(b) ? b : 0.0;
}

std::optional<std::pair<double, double>> PointOf(std::string_view text) {
  // Counted in code points, so that a full-width bracket, three bytes in UTF-8, is dropped as one
  // character.
  std::u32string s = qrt::ToUtf32(qrt::Trim(text));
  if (s.size() < 2) return std::nullopt;
  const std::string inner = qrt::Trim(qrt::ToUtf8(std::u32string_view(s).substr(1, s.size() - 2)));
  const size_t comma = inner.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::string_view x = std::string_view(inner).substr(0, comma);
  const std::string_view y = std::string_view(inner).substr(comma + 1);
  // One typed part is enough to make a point; only two blank parts count as not given.
  if (IsBlank(x) && IsBlank(y)) return std::nullopt;
  return std::make_pair(EvalOrZero(x), EvalOrZero(y));
}

// Every path sets the kind. A quotient that Divide refuses leaves the 0 its target was given
// beforehand, so an overflowing slope becomes a horizontal line.
LineGeometry LineOf(const LineInput& in) {
  LineGeometry g;
  auto slanted = [&g](double k, double x0, double y0) {
    g.kind = LineGeometry::kSlanted;
    g.K = std::isfinite(k) ? k : 0.0;
    g.X0 = x0;
    g.Y0 = y0;
  };
  auto vertical = [&g](double x) {
    g.kind = LineGeometry::kVertical;
    g.X = x;
  };
  std::optional<std::pair<double, double>> p, q;
  if (UsesPoint(in.form)) {
    p = PointOf(in.t0);
    if (in.form != kLinePointSlope) q = PointOf(in.t1);
    // The cases below dereference p and q without a test of their own; this early return is what
    // makes that valid.
    if (!p || (in.form != kLinePointSlope && !q)) {
      g.kind = LineGeometry::kNoPoint;
      return g;
    }
  }
  switch (in.form) {
    case kLineSlopeIntercept: slanted(EvalOrZero(in.t0), 0, EvalOrZero(in.t1)); break;
    case kLinePointSlope: slanted(EvalOrZero(in.t1), p->first, p->second); break;
    case kLineTwoPoint: {
      // Kept whatever the outcome, because LineVisibleRange takes the y range of a vertical line
      // and the ends of a segment from these points.
      g.x1 = p->first, g.y1 = p->second, g.x2 = q->first, g.y2 = q->second;
      if (g.x1 == g.x2 && g.y1 == g.y2) {
        g.kind = LineGeometry::kNoCoefficients;  // one point fixes no line
      } else if (g.x1 != g.x2) {
        double k = 0;
        Divide(g.y2 - g.y1, g.x2 - g.x1, k);
        slanted(k, g.x1, g.y1);
      } else {
        vertical(g.x1);
      }
      break;
    }
    case kLineIntercept: {
      const double a = EvalOrZero(in.t0), b = EvalOrZero(in.t1);
      // The slope -b/a serves the other cases: a = 2 and b = 4 give -2 through (0, 4).
      if (a != 0 && b == 0) {
        vertical(a);
      } else {
        double k = 0;  // a = 0 leaves the horizontal line y = b
        Divide(-b, a, k);
        slanted(k, 0, b);
      }
      break;
    }
    case kLinePointDirection: {
      // The slope is v2/v1, so the direction (2, 6) gives 3; v1 = 0 points straight up or down.
      const double v1 = q->first, v2 = q->second;
      if (v1 == 0 && v2 == 0) {
        g.kind = LineGeometry::kNoCoefficients;
      } else if (v1 != 0) {
        double k = 0;
        Divide(v2, v1, k);
        slanted(k, p->first, p->second);
      } else {
        vertical(p->first);
      }
      break;
    }
    case kLinePointNormal: {
      // The line runs at right angles to (A, B), hence the slope -A/B: the normal (1, 2) gives
      // -0.5.
      const double A = q->first, B = q->second;
      if (A == 0 && B == 0) {
        g.kind = LineGeometry::kNoCoefficients;
      } else if (B != 0) {
        double k = 0;
        Divide(-A, B, k);
        slanted(k, p->first, p->second);
      } else {
        vertical(p->first);
      }
      break;
    }
    default: {
      // Any form number without a case above is also read as the general form. 2x + 4y - 8 = 0
      // gives slope -0.5 and intercept 2.
      const double A = EvalOrZero(in.t0), B = EvalOrZero(in.t1), C = EvalOrZero(in.t2);
      if (A == 0 && B == 0) {
        g.kind = LineGeometry::kNoCoefficients;
      } else if (B != 0) {
        double k = 0, b = 0;
        Divide(-A, B, k);
        Divide(-C, B, b);
        slanted(k, 0, b);
      } else {
        double x = 0;
        Divide(-C, A, x);
        vertical(x);
      }
    }
  }
  return g;
}

bool LineMissesView(const LineGeometry& line, const ViewRange& v) {
  switch (line.kind) {
    case LineGeometry::kVertical: return line.X < v.XMin || line.X > v.XMax;
    case LineGeometry::kSlanted: {
      // Tested apart because clipping never moves the ends of a horizontal line, so they could not
      // cross to show a miss.
      if (line.K == 0) return line.Intercept() < v.YMin || line.Intercept() > v.YMax;
      const auto [xlo, xhi] = ClippedXRange(line, v);
      return xlo > xhi;
    }
    default: return true;
  }
}

LineRange LineVisibleRange(const LineInput& in, const ViewRange& v) {
  LineRange out;
  // Nothing to propose until both inputs hold text (a blank is text).
  if (in.t0.empty() || in.t1.empty()) return out;
  const LineGeometry g = LineOf(in);
  switch (g.kind) {
    case LineGeometry::kNoPoint: return out;
    case LineGeometry::kNoCoefficients: out.range.message = PlainMessage(kMsgLineNoCoefficients); return out;
    case LineGeometry::kVertical:
      out.label = kLabelYRange;
      if (in.form == kLineTwoPoint) {
        // Sorted because BuildLine refuses a range whose start is not below its end, and the
        // points may be typed in either order.
        out.range.from = qrt::NumberText(std::min(g.y1, g.y2));
        out.range.to = qrt::NumberText(std::max(g.y1, g.y2));
      } else {
        out.range.from = qrt::NumberText(v.YMin);
        out.range.to = qrt::NumberText(v.YMax);
      }
      return out;
    case LineGeometry::kSlanted: break;
  }
  out.label = kLabelXRange;
  double from = v.XMin, to = v.XMax;
  // The segment is proposed from point to point without clipping to the view.
  if (in.form == kLineTwoPoint && in.segment) {
    from = std::min(g.x1, g.x2);
    to = std::max(g.x1, g.x2);
  } else if (!LineMissesView(g, v) && g.K != 0) {
    std::tie(from, to) = ClippedXRange(g, v);
  }
  // A line that misses the view keeps the view's range; OK refuses it.
  out.range.from = qrt::NumberText(from);
  out.range.to = qrt::NumberText(to);
  return out;
}

Built<LineRecord> BuildLine(const LineInput& in, LineRecord rec, const ViewRange& v) {
  Built<LineRecord> out;
  const LineGeometry g = LineOf(in);
  // Checked before the range so that the user gets the message about the coefficients; a missing
  // point shares the range message.
  if (g.kind == LineGeometry::kNoCoefficients) {
    out.message = PlainMessage(kMsgLineNoCoefficients);
    return out;
  }
  const auto from = RangeValue(in.from), to = RangeValue(in.to);
  if (g.kind == LineGeometry::kNoPoint || !from || !to) {
    out.message = RangeErrorMessage();
    return out;
  }
  if (g.kind == LineGeometry::kVertical) {
    rec.X1 = rec.X2 = g.X;
    if (in.form == kLineTwoPoint) {
      // The two-point form reads its y range by the leading numbers.
      rec.Y1 = qrt::Val(qrt::Trim(in.from));
      rec.Y2 = qrt::Val(qrt::Trim(in.to));
    } else {
      rec.Y1 = *from;
      rec.Y2 = *to;
    }
  } else {
    rec.X1 = *from;
    rec.X2 = *to;
    // The y ends follow from the x ends: slope 2 through (1, 3) over x from 0 to 4 gives 1 and 9.
    rec.Y1 = (rec.X1 - g.X0) * g.K + g.Y0;
    rec.Y2 = (rec.X2 - g.X0) * g.K + g.Y0;
  }
  // The order is tested on the axis the range boxes describe, and equal ends are refused. The view
  // test looks at the whole line, not at the typed range.
  const bool ordered = g.kind == LineGeometry::kVertical ? rec.Y1 < rec.Y2 : rec.X1 < rec.X2;
  if (!ordered || LineMissesView(g, v)) {
    out.message = RangeErrorMessage();
    return out;
  }
  rec.Form = static_cast<int16_t>(in.form);
  rec.Input0Text = in.t0;
  rec.Input1Text = in.t1;
  rec.Input2Text = in.t2;
  rec.Input3Text = in.from;
  rec.Input4Text = in.to;
  // The input may carry the flag under another form, so it is stored only with the two-point form.
  rec.Segment = FlagOf(in.form == kLineTwoPoint && in.segment);
  out.extent = {v.XMin, v.XMax, v.YMin, v.YMax};
  out.record = rec;
  return out;
}

}  // namespace qgraph
