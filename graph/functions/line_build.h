#pragma once
// The arithmetic of the straight-line tab, apart from its widgets: the line
// that one of the seven equation forms describes, the part of it the view
// shows (proposed while the user types), and what an OK press makes of the
// typed texts.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

// Forms by option index, as the records store them.
enum LineForm : int {
  kLineSlopeIntercept = 0,  // y = kx + b
  kLinePointSlope = 1,      // y − y0 = k(x − x0)
  kLineTwoPoint = 2,        // through P1 and P2
  kLineIntercept = 3,       // x/a + y/b = 1
  kLinePointDirection = 4,  // through P along (v1, v2)
  kLinePointNormal = 5,     // A(x − x0) + B(y − y0) = 0
  kLineGeneral = 6,         // Ax + By + C = 0
};

inline constexpr const char* kMsgLineNoCoefficients = "请检查您输入的数据！x,y的系数不能都为0！";
inline constexpr const char* kLabelXRange = "≤ x ≤";
inline constexpr const char* kLabelYRange = "≤ y ≤";

struct LineInput {
  int form = kLineSlopeIntercept;
  std::string t0{}, t1{}, t2{};  // the form's inputs, txtZX(0..2)
  std::string from{}, to{};      // the range boxes, txtZX(3) and txtZX(4)
  bool segment = false;          // chkXD: the two-point form proposes the segment only
};

// A point or vector typed as "(x, y)": the brackets (any two characters)
// dropped, split at the first comma, each part evaluated (a part the
// evaluator rejects counts 0). nullopt when nothing is given: too short, no
// comma, or both parts blank, as in the untouched template "(  ,  )".
std::optional<std::pair<double, double>> PointOf(std::string_view text);

struct LineGeometry {
  enum Kind {
    kSlanted,          // y = (x − X0)·K + Y0
    kVertical,         // x = X
    kNoCoefficients,   // A = B = 0, identical points, zero vector: no line
    kNoPoint,          // a point or vector of the form not given yet
  } kind = kSlanted;
  double K = 0, X0 = 0, Y0 = 0;
  double X = 0;
  // The two points of the two-point form.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double Intercept() const;  // b of y = kx + b
};
LineGeometry LineOf(const LineInput& in);

// What the change handler of the input boxes writes: the range texts and the
// caption between the range boxes ("≤ x ≤" or "≤ y ≤"), or the message of a
// line without coefficients. Nothing while an input is empty or a point is
// not given.
struct LineRange {
  ProposedRange range;
  std::optional<std::string> label;
};
LineRange LineVisibleRange(const LineInput& in, const ViewRange& view);

// True when no point of the line lies inside the view (border included).
bool LineMissesView(const LineGeometry& line, const ViewRange& view);

// The segment an OK press stores. The range comes clipped from the change
// handler or as typed, so no range question is asked (the extent is the view).
Built<LineRecord> BuildLine(const LineInput& in, LineRecord start, const ViewRange& view);

}  // namespace qgraph
