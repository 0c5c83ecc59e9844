#pragma once
// A figure as plain values: the marks a tool computes (lines, polylines,
// ovals, labels) in page points, before any of them reaches the document.
// The tools' tables of worked numbers check these; the drawer turns them
// into named shapes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qcharts {

using Rgb = uint32_t;  // 0x00BBGGRR, as the document model takes colours

inline constexpr Rgb RGB(int r, int g, int b) {
  return static_cast<Rgb>(r & 0xFF) | (static_cast<Rgb>(g & 0xFF) << 8) | (static_cast<Rgb>(b & 0xFF) << 16);
}

struct Pt {
  double x = 0, y = 0;
  bool operator==(const Pt&) const = default;
};

// A point of single-precision values, as the curve's point array holds them.
// The rounding goes through a volatile float: GCC 12 at -O2 drops the float
// rounding of an inlined `static_cast<double>(static_cast<float>(x))` here.
inline Pt SinglePt(double x, double y) {
  volatile float fx = static_cast<float>(x);
  volatile float fy = static_cast<float>(y);
  Pt p;
  p.x = static_cast<double>(fx);
  p.y = static_cast<double>(fy);
  return p;
}

struct Mark {
  enum class Kind {
    Line,      // points[0] to points[1]
    Polyline,  // a freeform through points, open unless closed
    Oval,      // the box left, top, width, height
    Label,     // a text box: the box, its text (a plain text or an EQ formula)
    Curve,     // cubic Bézier points, 3m + 1 of them
    Rect,      // the box left, top, width, height
  };
  Kind kind = Kind::Line;
  std::string role;  // the role word its name starts with
  std::vector<Pt> points;
  double left = 0, top = 0, width = 0, height = 0;
  bool closed = false;
  // Line: a stealth arrowhead at the end (the axis).
  bool arrowEnd = false;
  std::optional<Rgb> lineColor;  // the host's default when unset
  std::optional<Rgb> fillColor;  // a solid, visible fill; the default when unset
  std::optional<int> fillPattern;  // an Office pattern drawn in fillColor
  std::optional<int> dash;         // an msoLine... dash style; solid when unset
  // Label
  std::string text;
  bool eq = false;  // text is a formula in the quick-entry syntax, shown as an EQ field
  bool italic = false;
  // Placed to the point: size 10, no inner margins, the text from the box's
  // left edge (the default is a centred 10.5 label inside the host's margins).
  bool tight = false;
  // Set: the label is an EQ field of this code, as written.
  std::string fieldCode;
};

// A plain line from (x1, y1) to (x2, y2) in the host's default line format.
inline Mark LineMark(const std::string& role, double x1, double y1, double x2, double y2) {
  Mark m;
  m.kind = Mark::Kind::Line;
  m.role = role;
  m.points = {{x1, y1}, {x2, y2}};
  return m;
}

}  // namespace qcharts
