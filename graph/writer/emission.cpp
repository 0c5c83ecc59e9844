#include "graph/writer/emission.h"

#include <algorithm>
#include <cmath>

#include "core/shape_names.h"
#include "core/word_connection.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"

namespace qgraphw::detail {

qcore::Drawing Kit(const WordGeometry& frame) { return qcore::Drawing(qcore::ShapeNames(), KitFrame(frame)); }

bool HasFrame(const WordGeometry& frame) { return KitFrame(frame).Valid(); }

namespace {

std::optional<qword::PointF> OptPoint(const WordGeometry& frame, double x, std::optional<double> y) {
  if (!y || !std::isfinite(x)) return std::nullopt;
  return PagePoint(frame, x, *y);
}

}  // namespace

float PageX(const WordGeometry& frame, double x) { return KitFrame(frame).X(x); }
float PageY(const WordGeometry& frame, double y) { return KitFrame(frame).Y(y); }
qword::PointF PagePoint(const WordGeometry& frame, double x, double y) { return KitFrame(frame).Point(x, y); }

std::optional<double> Round3(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // Beyond 15 digits there are no decimals left to round.
  if (std::fabs(v) >= 1e15) return v;
  // Sampling rounds every row, and the text round trip is most of its cost.
  // Below 1000 the 15-digit form lies within 1e-12 of v, so away from a
  // half the thousandths are v * 1000 rounded, and k / 1000 is the double
  // the text of k thousandths reads as. Near a half, the text decides.
  const double x = std::fabs(v) * 1000.0;
  if (x < 1e6) {
    const double whole = std::floor(x);
    const double rest = x - whole;
    if (std::fabs(rest - 0.5) > 1e-6) {
      const double k = rest > 0.5 ? whole + 1 : whole;
      if (k == 0) return 0.0;  // rounded to zero: no sign, as the text has none
      return std::copysign(k / 1000.0, v);
    }
  }
  return qrt::Val(qrt::Format(v, "#.###"));
}

Pen PenOf(const qgraph::LineStyleFields& rec) {
  return Pen{rec.LineColor, rec.LineWidth, DashStyleFromIndex(rec.LineStyle)};
}

qword::Shapes DocShapes() { return qcore::Drawing::DocShapes(); }

std::optional<qword::ShapeItem> AddNamed(const WordGeometry& frame, const std::string& prefix,
                                         const std::function<qword::ShapeItem()>& add) {
  return Kit(frame).AddNamed(prefix, add);
}

void StyleCurve(qword::ShapeItem& s, const Pen& pen) { qcore::ApplyLook(s, qcore::Look::Outline(pen)); }

void MarkerDot(const WordGeometry& frame, const std::string& prefix, double x, double y, const Pen& pen) {
  Kit(frame).Dot(prefix, PagePoint(frame, x, y), 2.4f, qcore::Look::Solid(pen));
}

void GraphLine(const WordGeometry& frame, const std::string& prefix, double x1, double y1, double x2, double y2,
               const Pen& pen, int dash, bool fillToo) {
  qcore::Look look = qcore::Look::Stroke(Pen{pen.color, pen.width, dash});
  if (fillToo) {
    look.fillColor = pen.color;
    look.filled = true;
    look.lineVisible = true;
  }
  Kit(frame).Line(prefix, PagePoint(frame, x1, y1), PagePoint(frame, x2, y2), look);
}

std::vector<std::optional<qword::PointF>> SampleRows(const WordGeometry& frame, const SampledCurve& curve) {
  auto sizing = qgraphw::PrepareSampleArray(curve.from, curve.to);
  // A range too short for one Bézier segment is left out on its own.
  if (!sizing || sizing->rows < 4 || !curve.f) return {};
  const int n = sizing->rows;
  const double step = sizing->step;
  const double dir = curve.downward ? -1.0 : 1.0;
  const double farEnd = curve.downward ? curve.from : curve.to;
  const double start = curve.downward ? curve.to : curve.from;

  auto point = [&](double t, std::optional<double> v) -> std::optional<qword::PointF> {
    if (!v) return std::nullopt;
    return curve.swap ? OptPoint(frame, *v, t) : OptPoint(frame, t, v);
  };
  auto value = [&](double t) -> std::optional<double> {
    auto v = curve.f(t);
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
  };
  auto rounded = [&](double t) -> std::optional<double> {
    auto v = value(t);
    return v ? Round3(*v) : std::nullopt;
  };
  auto endRow = [&]() -> std::optional<qword::PointF> {
    if (curve.endPoint) return OptPoint(frame, curve.endPoint->first, curve.endPoint->second);
    return point(farEnd, value(farEnd));
  };

  std::vector<std::optional<qword::PointF>> rows(static_cast<size_t>(n));
  int i = 0;
  double t = start;
  if (curve.exactFirst) {
    rows[0] = point(start, value(start));
    i = 1;
    t = start + dir * step;
  }
  while (i < n && (curve.downward ? t >= curve.from : t <= curve.to)) {
    ++i;
    t = *Round3(t);
    rows[static_cast<size_t>(i - 1)] = point(t, rounded(t));
    if (i == n) {
      if (curve.end == EndRule::RoundedEnd && t != farEnd) {
        const double e = *Round3(farEnd);
        rows[static_cast<size_t>(n - 1)] = point(e, rounded(e));
      }
      break;
    }
    t = t + dir * step;
  }
  const int free = n - i;
  if (free == 1 || free == 2 || (free == 0 && curve.end == EndRule::ExactEnd)) {
    if (free == 2) {
      const double before = farEnd - dir * step;
      rows[static_cast<size_t>(n - 2)] = point(before, value(before));
    }
    rows[static_cast<size_t>(n - 1)] = endRow();
  }
  return rows;
}

int EmitCurves(const WordGeometry& frame, const std::string& prefix,
               const std::vector<std::optional<qword::PointF>>& rows, const Pen& pen) {
  int added = 0;
  size_t k = 0;
  while (k < rows.size()) {
    if (!rows[k]) {
      ++k;
      continue;
    }
    std::vector<qword::PointF> run;
    while (k < rows.size() && rows[k]) run.push_back(*rows[k++]);
    if (run.size() < 2) continue;
    // A Bézier path needs 3k + 1 points; repeating the last point keeps the
    // end where it is.
    while ((run.size() - 1) % 3 != 0) run.push_back(run.back());
    if (Kit(frame).Curve(prefix, run, qcore::Look::Outline(pen))) ++added;
  }
  return added;
}

}  // namespace qgraphw::detail
