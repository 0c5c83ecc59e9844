#include "graph/writer/emission.h"

#include <algorithm>
#include <cmath>

#include "core/shape_names.h"
#include "core/word_connection.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"

namespace qgraphw::detail {

bool HasFrame() { return Geometry().GraphUnit > 0 && std::isfinite(Geometry().GraphUnit); }

namespace {

float Clamp(double v) {
  if (std::isnan(v)) return 0.0f;
  return static_cast<float>(std::clamp(v, -kMaxPageCoord, kMaxPageCoord));
}

std::optional<qword::PointF> OptPoint(double x, std::optional<double> y) {
  if (!y || !std::isfinite(x)) return std::nullopt;
  return PagePoint(x, *y);
}

}  // namespace

float PageX(double x) { return Clamp(Geometry().GraphOriginX + Geometry().GraphUnit * x); }
float PageY(double y) { return Clamp(Geometry().GraphOriginY - Geometry().GraphUnit * y); }
qword::PointF PagePoint(double x, double y) { return {PageX(x), PageY(y)}; }

std::optional<double> Round3(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // Beyond 15 digits there are no decimals left to round.
  if (std::fabs(v) >= 1e15) return v;
  return qrt::Val(qrt::Format(v, "#.###"));
}

Pen PenOf(const qgraph::LineStyleFields& rec) {
  return Pen{rec.LineColor, rec.LineWidth, DashStyleFromIndex(rec.LineStyle)};
}

qword::Shapes DocShapes() { return qcore::WordApp().ActiveDocument().Shapes(); }

std::optional<qword::ShapeItem> AddNamed(const std::string& prefix, const std::function<qword::ShapeItem()>& add) {
  std::optional<qword::ShapeItem> shape;
  try {
    shape = add();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  qcore::ShapeNameState& names = qcore::ShapeNames();
  names.count += 1;
  const std::string name = qcore::MakeShapeName(prefix);
  try {
    shape->SetName(name);
  } catch (const std::exception&) {
    // A name the shape does not carry must not stay in the list.
    names.count -= 1;
    names.list.resize(static_cast<size_t>(std::max(names.count, 1)));
    if (names.count == 0) names.list.assign(1, "");
    Try([&] { shape->Delete(); });
    return std::nullopt;
  }
  return shape;
}

void Try(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

void StyleCurve(qword::ShapeItem& s, const Pen& pen) {
  Try([&] { s.Line().SetForeColor(pen.color); });
  Try([&] { s.Line().SetDashStyle(pen.dash); });
  Try([&] { s.Line().SetWeight(pen.width); });
  Try([&] { s.Fill().SetVisible(false); });
  Try([&] { s.Line().SetVisible(true); });
}

void MarkerDot(const std::string& prefix, double x, double y, const Pen& pen) {
  const qword::PointF p = PagePoint(x, y);
  auto s = AddNamed(prefix, [&] {
    return DocShapes().AddShape(qword::msoShapeOval, p.x - 1.2f, p.y - 1.2f, 2.4f, 2.4f);
  });
  if (!s) return;
  Try([&] { s->Line().SetForeColor(pen.color); });
  Try([&] { s->Line().SetDashStyle(pen.dash); });
  Try([&] { s->Line().SetWeight(pen.width); });
  Try([&] { s->Fill().SetForeColor(pen.color); });
  Try([&] { s->Fill().SetVisible(true); });
  Try([&] { s->Line().SetVisible(true); });
}

void GraphLine(const std::string& prefix, double x1, double y1, double x2, double y2, const Pen& pen, int dash,
               bool fillToo) {
  const qword::PointF a = PagePoint(x1, y1);
  const qword::PointF b = PagePoint(x2, y2);
  auto s = AddNamed(prefix, [&] { return DocShapes().AddLine(a.x, a.y, b.x, b.y); });
  if (!s) return;
  Try([&] { s->Line().SetForeColor(pen.color); });
  Try([&] { s->Line().SetDashStyle(dash); });
  Try([&] { s->Line().SetWeight(pen.width); });
  if (fillToo) {
    Try([&] { s->Fill().SetForeColor(pen.color); });
    Try([&] { s->Fill().SetVisible(true); });
    Try([&] { s->Line().SetVisible(true); });
  }
}

std::vector<std::optional<qword::PointF>> SampleRows(const CurveSpec& spec) {
  auto sizing = qgraphw::PrepareSampleArray(spec.from, spec.to);
  // A range too short for one Bézier segment is left out on its own.
  if (!sizing || sizing->rows < 4 || !spec.f) return {};
  const int n = sizing->rows;
  const double step = sizing->step;
  const double dir = spec.downward ? -1.0 : 1.0;
  const double farEnd = spec.downward ? spec.from : spec.to;
  const double start = spec.downward ? spec.to : spec.from;

  auto point = [&](double t, std::optional<double> v) -> std::optional<qword::PointF> {
    if (!v) return std::nullopt;
    return spec.swap ? OptPoint(*v, t) : OptPoint(t, v);
  };
  auto value = [&](double t) -> std::optional<double> {
    auto v = spec.f(t);
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
  };
  auto rounded = [&](double t) -> std::optional<double> {
    auto v = value(t);
    return v ? Round3(*v) : std::nullopt;
  };
  auto endRow = [&]() -> std::optional<qword::PointF> {
    if (spec.endPoint) return OptPoint(spec.endPoint->first, spec.endPoint->second);
    return point(farEnd, value(farEnd));
  };

  std::vector<std::optional<qword::PointF>> rows(static_cast<size_t>(n));
  int i = 0;
  double t = start;
  if (spec.exactFirst) {
    rows[0] = point(start, value(start));
    i = 1;
    t = start + dir * step;
  }
  while (i < n && (spec.downward ? t >= spec.from : t <= spec.to)) {
    ++i;
    t = *Round3(t);
    rows[static_cast<size_t>(i - 1)] = point(t, rounded(t));
    if (i == n) {
      if (spec.end == EndRule::RoundedEnd && t != farEnd) {
        const double e = *Round3(farEnd);
        rows[static_cast<size_t>(n - 1)] = point(e, rounded(e));
      }
      break;
    }
    t = t + dir * step;
  }
  const int free = n - i;
  if (free == 1 || free == 2 || (free == 0 && spec.end == EndRule::ExactEnd)) {
    if (free == 2) {
      const double before = farEnd - dir * step;
      rows[static_cast<size_t>(n - 2)] = point(before, value(before));
    }
    rows[static_cast<size_t>(n - 1)] = endRow();
  }
  return rows;
}

int EmitCurves(const std::string& prefix, const std::vector<std::optional<qword::PointF>>& rows, const Pen& pen) {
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
    auto s = AddNamed(prefix, [&] { return DocShapes().AddCurve(run); });
    if (!s) continue;
    StyleCurve(*s, pen);
    ++added;
  }
  return added;
}

}  // namespace qgraphw::detail
