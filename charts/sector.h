#pragma once
// The sector tool's figures as values: the point list of one curve (a full
// sector, an arc, a circular segment or a leaf), whether its path is closed,
// and how far it is turned once placed; or why it is refused.
#include <optional>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace qcharts {

enum SectorKind : int { kSector = 0, kArc = 1, kSegment = 2, kLeaf = 3 };

inline constexpr const char* kMsgRadius = "半径不能为零或负数!";

struct SectorFigure {
  std::string role;         // "完整的扇形", "弧线", "弓形", "叶形"
  std::vector<Pt> points;   // 3m + 1 curve points, single-precision values
  bool closed = false;      // closed through the host's "Curve" bar
  std::optional<double> rotation;  // degrees, after placing; none for the leaf
  double step = 0;          // the angular step chosen (radians)
  int steps = 0;            // k
};

struct SectorResult {
  std::optional<SectorFigure> figure;
  std::string message;  // when refused
};

// The step search: 0.5, 0.45, ... down to 0.05, stopping at the first step
// that gives more than 50 steps. k is the floor of angle / step.
struct SectorStep {
  double step = 0.5;
  double k = 0;
};
SectorStep ChooseSectorStep(double angleRadians);

// The figure from the dialog's texts (degrees and centimetres) and kind. A
// radius of 0 or less is refused for the figures that use it; so is an angle
// that gives no step (below about 2.9°, 0, negative or not a number). An
// angle that gives a single step is drawn with two samples.
SectorResult ComputeSector(const std::string& angleText, const std::string& radiusText, int kind);

// The leaf: two quarter circles of radius 30 about (0, 0) and (30, 30).
std::vector<Pt> LeafPoints();

// cos and sin rounded as "#.###" and read back.
double Round3(double v);

}  // namespace qcharts
