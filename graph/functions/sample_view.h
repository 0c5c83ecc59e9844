#pragma once
// The view test of the tabs that scan a curve in small steps: the points
// come in as arguments (no shared sample values left over from an earlier
// loop take part).
#include "graph/dialog/tab_support.h"

namespace qgraph {

// Strictly beyond an edge: a point on the border is inside.
inline bool IsOutsideView(const ViewRange& v, double x, double y) {
  return x < v.XMin || x > v.XMax || y < v.YMin || y > v.YMax;
}

// True when either sample of the pair lies outside the view.
inline bool IsOutOfRange(const ViewRange& v, double x1, double y1, double x2, double y2) {
  return IsOutsideView(v, x1, y1) || IsOutsideView(v, x2, y2);
}

}  // namespace qgraph
