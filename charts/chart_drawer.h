#pragma once
// The one drawer of the chart tools: marks into the active document through
// the drawing kit, each named into the shared shape-name list, and the
// house ending of a drawing (grouped, named, in front of text, at the
// insertion point).
#include <string>
#include <vector>

#include "charts/figure.h"
#include "charts/polygon.h"
#include "charts/sector.h"

namespace qcharts {

// Draws the marks in order at the selection's paragraph. All or nothing:
// when one cannot be made, the shapes this call made are deleted, their
// names leave the list, and the failure is raised.
void DrawChartMarks(const std::vector<Mark>& marks);

// Groups the listed shapes that still exist (a single one stays as it is),
// names the group from the role word and places it at the insertion point.
// Does nothing when no listed shape exists.
void PlaceChartDrawing(const std::string& groupRole);

// A whole figure of one press: its marks drawn, then grouped and placed
// (a single shape stays ungrouped, and takes the group's name when asked).
// All or nothing.
void DrawAndPlace(const std::vector<Mark>& marks, const std::string& groupRole, bool nameSingle = false);

// One sector figure: a single curve, closed through the host's "Curve"
// command bar where it is a region, its last segment made straight, placed
// at the insertion point in front of text and turned so its arc lies on top.
// Nothing is listed afterwards. All or nothing, as DrawChartMarks.
void DrawSectorFigure(const SectorFigure& figure);

// One regular polygon or trapezoid: a single freeform placed at the
// insertion point in front of text, then turned as the figure says. All or
// nothing.
void DrawPolygonFigure(const PolygonFigure& figure);

}  // namespace qcharts
