#pragma once
// The drawing kit: how every tool draws into the active document. It makes
// named, styled shapes (lines and arrows, tick marks, ovals and dots,
// rectangles, Bézier curves, polylines and polygons, text boxes with plain,
// italic or formula labels) and ends a figure the house way, in one call:
// the listed shapes grouped (a single one stays as it is), the group named,
// sent behind text and then brought in front of text, moved to the
// insertion point and kept on the printable part of the page.
//
// A Drawing holds no process state of its own: the caller hands it the
// shape-name list its shapes are entered in (the shared ShapeNames(), or a
// list the tool keeps apart) and the page frame its figure coordinates map
// through.
//
//   qcore::Drawing d(qcore::ShapeNames(), frame);
//   d.AxisLine("数轴", d.Frame().Point(-5, 0), d.Frame().Point(5, 0), color);
//   d.TickMark("刻度线1", d.Frame().Point(1, 0), 4, qcore::TickSide::Up);
//   d.TextBox("标注1", left, top, 15, 15, {.size = 10}, qcore::PlainText("1"));
//   d.Place(qcore::InsertPos());
//
// Nothing here throws for a shape: a shape the host refuses is left out
// (nullopt) and takes no name; a styling step the host refuses is skipped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shape_names.h"
#include "platform/word/model.h"
#include "platform/word/word.h"

namespace qcore {

// Page coordinates are kept within this many points of the page's corner, so
// every position and extent fits the 32-bit EMU fields of a .docx; nothing
// that far out is on any page.
inline constexpr double kMaxPageCoord = 50000.0;

// A part of the page in points from its top-left corner.
struct PageBox {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return !(right > left) || !(bottom > top); }
};
// The page of a document less its margins: where a figure may lie.
PageBox PrintableBox(const qword::Doc& doc);

// Where figure coordinates land on the page: (x, y) goes to
// (originX + unit·x, originY − unit·y), y growing upward, clamped to
// ±kMaxPageCoord. A figure drawn straight in page points needs no frame.
// `printable` is the part of the page Place keeps a figure on (an empty box
// keeps nothing).
struct PageFrame {
  double originX = 0, originY = 0;
  double unit = 0;  // points per figure unit; no frame while 0
  PageBox printable;

  bool Valid() const;
  float X(double x) const;
  float Y(double y) const;
  qword::PointF Point(double x, double y) const;
};

// A line's colour, weight and dash in one value.
struct Pen {
  qword::Rgb color = 0;
  float width = 0;
  int dash = qword::msoLineSolid;
};

struct Arrowhead {
  int style = qword::msoArrowheadStealth;
  int length = qword::msoArrowheadLengthMedium;
  int width = qword::msoArrowheadNarrow;
};

// How a shape looks. A member left unset keeps what the host gives a new
// shape, so a tool sets what it means and nothing more.
struct Look {
  std::optional<qword::Rgb> lineColor;
  std::optional<float> lineWeight;
  std::optional<int> dash;  // msoLine... dash style
  std::optional<qword::Rgb> fillColor;
  // An Office pattern (1 to 48) drawn in fillColor over patternBack.
  std::optional<int> fillPattern;
  std::optional<qword::Rgb> patternBack;
  std::optional<bool> filled;
  std::optional<bool> lineVisible;
  std::optional<Arrowhead> beginArrow, endArrow;

  // The pen's line only; fill and visibility as the host makes them.
  static Look Stroke(const Pen& pen);
  // The pen's line, visible, with no fill: curves and outlines.
  static Look Outline(const Pen& pen);
  // The pen's line and a fill in the same colour, both visible: dots.
  static Look Solid(const Pen& pen);
};
// Gives a shape the look's set members.
void ApplyLook(qword::ShapeItem& shape, const Look& look);

// The text of a text box: size, font (empty keeps the box's own) and
// italic (-1 italic, 0 upright; unset keeps the box's own). Boxes are
// frameless: no margins, fill, border or text wrap, as labels placed to the
// point need.
struct TextLook {
  float size = 10;
  std::string font;
  std::optional<int> italic;
};
// What writes a label into its box once the box is made and formatted: the
// plain text below, or a formula writer the tool passes in (the formula
// engine's EQ fields), so the kit depends on no tool.
using LabelWriter = std::function<void(qword::ShapeItem& box)>;
LabelWriter PlainText(const std::string& text);

// Which way a tick mark leaves its axis.
enum class TickSide { Up, Down, Left, Right };

// Runs one styling step; a step the host refuses is skipped.
void Try(const std::function<void()>& step);

class Drawing {
 public:
  explicit Drawing(ShapeNameState& names, PageFrame frame = {}) : names_(&names), frame_(frame) {}

  const PageFrame& Frame() const { return frame_; }
  ShapeNameState& Names() const { return *names_; }
  // The floating shapes of the attached host's active document.
  static qword::Shapes DocShapes();

  // Adds a shape and, once it exists, names it from the role word through
  // the shape-naming service into this drawing's list. A shape the host
  // refuses, or one that cannot take its name, is left out.
  std::optional<qword::ShapeItem> AddNamed(const std::string& role, const std::function<qword::ShapeItem()>& add) const;

  // All positions below are page points.
  std::optional<qword::ShapeItem> Line(const std::string& role, qword::PointF from, qword::PointF to,
                                       const Look& look = {}) const;
  // An axis: a line with a narrow, medium stealth arrowhead at `to` and none
  // at `from`, in the colour and dash given.
  std::optional<qword::ShapeItem> AxisLine(const std::string& role, qword::PointF from, qword::PointF to,
                                           qword::Rgb color, int dash = qword::msoLineSolid) const;
  // A plain tick mark of `length` points leaving the axis point `at`.
  std::optional<qword::ShapeItem> TickMark(const std::string& role, qword::PointF at, float length, TickSide side) const;
  std::optional<qword::ShapeItem> Oval(const std::string& role, float left, float top, float width, float height,
                                       const Look& look = {}) const;
  // An oval of the diameter given, centred on a point.
  std::optional<qword::ShapeItem> Dot(const std::string& role, qword::PointF centre, float diameter,
                                      const Look& look) const;
  std::optional<qword::ShapeItem> Rectangle(const std::string& role, float left, float top, float width, float height,
                                            const Look& look = {}) const;
  // A cubic Bézier path of 3k + 1 points (k ≥ 1).
  std::optional<qword::ShapeItem> Curve(const std::string& role, const std::vector<qword::PointF>& points,
                                        const Look& look = {}) const;
  // Straight segments through the points (at least two); closed, the last
  // point joins the first, and the shape can be filled (a polygon).
  std::optional<qword::ShapeItem> Polyline(const std::string& role, const std::vector<qword::PointF>& points,
                                           bool closed, const Look& look = {}) const;
  // A frameless text box holding the label `write` puts in it.
  std::optional<qword::ShapeItem> TextBox(const std::string& role, float left, float top, float width, float height,
                                          const TextLook& text, const LabelWriter& write) const;

  // Ends the figure: the shapes of the name list that exist are grouped (a
  // single one stays ungrouped), a group named from groupRole; the result is
  // sent behind text, brought in front of text and selected, its top-left
  // moved to `at`, and then moved left or up just enough to lie inside the
  // frame's printable box (never right or down: a figure larger than the box
  // keeps its top-left on the box's edge). The name list is cleared. Returns
  // the placed shapes; nullopt when no listed shape exists. A failing host
  // call raises.
  std::optional<qword::ShapeRange> Place(const InsertionPoint& at, const std::string& groupRole = "组合") const;

 private:
  ShapeNameState* names_;
  PageFrame frame_;
};

// Where Place puts a figure of the size given at `at`: moved left or up just
// enough to lie inside the box, never right or down.
qword::PointF KeepInside(qword::PointF at, float width, float height, const PageBox& box);

}  // namespace qcore
