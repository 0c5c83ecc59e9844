#pragma once
// Regular polygons and isosceles trapezoids as values: the outline of one
// freeform in page points about (0, 0), before it is moved, and how far it
// is turned once placed; or nothing when the entries cannot make one.
#include <optional>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace qcharts {

// Points per typed unit of length.
inline constexpr double kPolygonUnit = 15;

struct PolygonFigure {
  std::string role;        // "正多边形" or "等腰梯形"
  std::vector<Pt> points;  // the outline; the last point falls on the first
  std::optional<double> rotation;  // degrees, after placing
};

// n sides (whole, half to even) of the side length given. The vertices stand
// on the circumcircle at angles 2πi/n (clockwise on the page), starting at
// the rightmost; the turn of 90 − 180/n degrees lays the first side
// horizontal at the bottom. Nothing for fewer than 3 sides, sides beyond
// 16 bits, a side of 0 or less, or an outline too large for a page.
std::optional<PolygonFigure> ComputeRegularPolygon(const std::string& sidesText, const std::string& sideText);

// Lower base b along y = 0 from the origin, the upper base a centred over it
// at the height h above. Nothing when a base or the height is 0 or less, or
// the outline is too large for a page.
std::optional<PolygonFigure> ComputeTrapezoid(const std::string& upperText, const std::string& lowerText,
                                              const std::string& heightText);

}  // namespace qcharts
