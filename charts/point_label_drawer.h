#pragma once
// Point labels into the active document: one frameless text box per label,
// all at one spot, the start label made last so it lies on top. The boxes
// are neither named nor grouped: the user drags each one to its point.
#include <vector>

#include "platform/word/word.h"

#include "charts/point_labels.h"

namespace qcharts {

// All or nothing: when one box cannot be made or written, the boxes this
// call made are deleted and the failure is raised.
void DrawPointLabels(const std::vector<PointLabel>& labels, int kind, float size, int color, float left, float top);

// One label of the mouse mode at (left, top) points of the page its anchor
// shows on: a 23 x 35 box, italic Times New Roman, then the kind's formatting.
// A box that cannot be written is deleted and the failure raised.
qword::ShapeItem DrawMouseLabel(const MouseLabel& label, float size, int color, int left, int top,
                                const qword::Range* anchor);

}  // namespace qcharts
