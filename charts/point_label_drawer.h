#pragma once
// Point labels into the active document: one frameless text box per label,
// all at one spot, the start label made last so it lies on top. The boxes
// are neither named nor grouped: the user drags each one to its point.
#include <vector>

#include "charts/point_labels.h"

namespace qcharts {

// All or nothing: when one box cannot be made or written, the boxes this
// call made are deleted and the failure is raised.
void DrawPointLabels(const std::vector<PointLabel>& labels, int kind, float size, int color, float left, float top);

}  // namespace qcharts
