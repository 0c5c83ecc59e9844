#pragma once
// The segment diagram as values: a horizontal segment of the typed length cut
// into n equal parts or into parts in a ratio, with a tick above each end and
// each division point; or why the entries draw nothing.
#include <string>
#include <vector>

#include "charts/figure.h"

namespace qcharts {

// What the dialog's boxes hold at a press of "确定".
struct SegmentDiagramEntries {
  bool equalParts = true;  // optDF; else by ratio (optBL)
  std::string count = "3";
  std::string ratio = "2:1:1";
  std::string length = "8";  // centimetres
  std::string height = "2";  // millimetres
};

struct SegmentDiagram {
  enum class Outcome {
    Drawn,
    Ignored,  // a ratio without ":": nothing drawn, nothing said
    Refused,  // the range message
  };
  Outcome outcome = Outcome::Drawn;
  int tickHeight = 0;  // h, points
  double divisor = 0;  // n, or the total of the ratio's terms
  double unit = 0;     // u, points per part (single precision)
  std::vector<double> ticks;  // the x of each tick, left to right
  std::vector<Mark> marks;    // in the order they are drawn
};

// Refused: a count below 1, a ratio whose terms total 0 or less, and a
// count, tick height or segment length in points beyond 16 bits. The ratio
// reads full-width digits and colons as their narrow forms; its parts fill
// the typed length whatever the terms. originX/Y is the segment's left end
// before the group is moved.
SegmentDiagram ComputeSegmentDiagram(const SegmentDiagramEntries& e, double originX = 180, double originY = 180);

}  // namespace qcharts
