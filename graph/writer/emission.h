#pragma once
// What the writers of this folder share: the page mapping, the three-decimal
// rounding of samples, the sampled curve with its tail and end rules, and the
// writer's way into the drawing kit. Internal to graph/writer.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/drawing_kit.h"
#include "graph/model/records.h"
#include "graph/writer/services.h"
#include "platform/word/model.h"
#include "platform/word/word.h"

namespace qgraphw::detail {

inline constexpr double kMaxPageCoord = qcore::kMaxPageCoord;

// The drawing kit over the graph's frame and the shared shape-name list.
qcore::Drawing Kit(const WordGeometry& frame);

bool HasFrame(const WordGeometry& frame);
float PageX(const WordGeometry& frame, double x);
float PageY(const WordGeometry& frame, double y);
qword::PointF PagePoint(const WordGeometry& frame, double x, double y);

// Written as "#.###" (half away from zero, at 15 significant digits) and
// read back; nullopt for a value that is not finite.
std::optional<double> Round3(double v);

using qcore::Pen;
Pen PenOf(const qgraph::LineStyleFields& rec);

qword::Shapes DocShapes();

// Adds a shape and, once it exists, names it from the prefix through the
// shape-naming service. A shape the host refuses is left out (nullopt) and
// takes no name.
std::optional<qword::ShapeItem> AddNamed(const WordGeometry& frame, const std::string& prefix,
                                         const std::function<qword::ShapeItem()>& add);

using qcore::Try;

// Colour, dash and weight, no fill, visible line.
void StyleCurve(qword::ShapeItem& s, const Pen& pen);
// A 2.4-point filled oval centred on the graph point.
void MarkerDot(const WordGeometry& frame, const std::string& prefix, double x, double y, const Pen& pen);
// A straight line between two graph points, coloured and weighted, with the
// given dash style; fill and visibility as the host makes them unless
// fillToo (then filled with the colour and both visible).
void GraphLine(const WordGeometry& frame, const std::string& prefix, double x1, double y1, double x2, double y2,
               const Pen& pen, int dash, bool fillToo = false);

enum class EndRule {
  Tail,        // the rows the loop leaves free take the far end (and one step before it)
  ExactEnd,    // as Tail, and a full array ends on the exact far end
  RoundedEnd,  // a full array ends on the far end rounded to three decimals
};

struct SampledCurve {
  double from = 0, to = 0;  // the loop variable's range
  bool downward = false;    // run from `to` down to `from`: the far end is `from`
  bool swap = false;        // the loop variable is y and the value x
  std::function<std::optional<double>(double)> f;
  EndRule end = EndRule::Tail;
  bool exactFirst = false;  // row 1 is (from, f(from)) unrounded, the loop starts a step on
  // The graph point written for the far end instead of (e, f(e)).
  std::optional<std::pair<double, double>> endPoint;
};

// The rows of one curve in page points: nullopt where the function has no
// value (or a row no rule fills). Empty when the range is refused or too
// short to sample (fewer than four rows).
std::vector<std::optional<qword::PointF>> SampleRows(const WordGeometry& frame, const SampledCurve& curve);

// The rows as curve shapes: one per run between gaps, each padded to 3k + 1
// points; runs of a single point are left out. Returns the shapes added.
int EmitCurves(const WordGeometry& frame, const std::string& prefix,
               const std::vector<std::optional<qword::PointF>>& rows, const Pen& pen);

inline int DrawSampled(const WordGeometry& frame, const std::string& prefix, const SampledCurve& curve,
                       const Pen& pen) {
  return EmitCurves(frame, prefix, SampleRows(frame, curve), pen);
}

}  // namespace qgraphw::detail
