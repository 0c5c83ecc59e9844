/*
 * Turns typed lengths into closed outlines. Both functions read their entries, give nullopt when
 * one is unusable, scale the corners by kPolygonUnit and end on the start point. OnAPage comes
 * last, as size is only known once the points exist.
 */
#include "charts/polygon.h"

#include <cmath>

#include "charts/entry_numbers.h"
#include "core/drawing_kit.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

namespace {

constexpr double kPi = 3.14159265358979;

// A length box, blanks trimmed; nullopt when it is not above 0.
std::optional<double> Length(const std::string& text) {
  try {
    const double v = qrt::Val(qrt::Trim(text));
    if (v > 0 && std::isfinite(v)) return v;
  } catch (const qrt::RuntimeError&) {
  }
  return std::nullopt;
}

// Every node must stay where a page can hold it.
bool OnAPage(const std::vector<Pt>& points) {
  // The negated comparison refuses a NaN coordinate as well.
  for (const Pt& p : points)
    if (!(std::abs(p.x) <= qcore::kMaxPageCoord && std::abs(p.y) <= qcore::kMaxPageCoord)) return false;
  return true;
}

}  // namespace

std::optional<PolygonFigure> ComputeRegularPolygon(const std::string& sidesText, const std::string& sideText) {
  const std::optional<int> n = Whole16(sidesText);
  const std::optional<double> side = Length(sideText);
  if (!n || *n < 3 || !side) return std::nullopt;
  // The circumradius: 6 sides of length 2 give cos 60° = 0.5, so R = 2, or 30 points.
  const double R = *side / (2 * std::cos((0.5 - 1.0 / *n) * kPi));
  PolygonFigure f;
  f.role = "正多边形";
  f.points.push_back(SinglePt(R * kPolygonUnit, 0));
  for (int i = 1; i <= *n; ++i) {
    const double t = (2.0 * i) * kPi / *n;
    f.points.push_back(SinglePt(std::cos(t) * R * kPolygonUnit, std::sin(t) * R * kPolygonUnit));
  }
  f.rotation = static_cast<float>(90 - 180.0 / *n);
  if (!OnAPage(f.points)) return std::nullopt;
  return f;
}

std::optional<PolygonFigure> ComputeTrapezoid(const std::string& upperText, const std::string& lowerText,
                                              const std::string& heightText) {
  const std::optional<double> a = Length(upperText), b = Length(lowerText), h = Length(heightText);
  if (!a || !b || !h) return std::nullopt;
  const double u = kPolygonUnit;
  PolygonFigure f;
  f.role = "等腰梯形";
  // y grows downward, so the upper base lies at -h. Bases 2 and 4 with height 1 run from 15 to 45
  // at y = -15 and from 0 to 60 at y = 0.
  f.points = {SinglePt(0, 0), SinglePt(*b * u, 0), SinglePt((*a + *b) * u / 2, -*h * u),
              SinglePt((*b - *a) * u / 2, -*h * u), SinglePt(0, 0)};
  if (!OnAPage(f.points)) return std::nullopt;
  return f;
}

}  // namespace qcharts
