/*
 * Answers in whole screen pixels where a shape or a range of the active document appears, and
 * which page point lies under a pixel. Each query first passes the stored view through GeometryOf,
 * so it also works with no window open, then leaves the conversion to the viewport functions.
 */
#include "platform/word/window.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/failure.h"
#include "platform/word/layout.h"

namespace qword {

namespace {

// The stored geometry, or a window at the screen's origin when none is open.
ViewGeometry GeometryOf(const ViewGeometry& stored, const Document& doc) {
  if (stored.open) return stored;
  ViewGeometry g;
  g.pixelsPerInch = stored.pixelsPerInch > 0 ? stored.pixelsPerInch : 96;
  // An area width of 0 puts the page at the minimum gap, so the content width is the page plus two
  // gaps: 848 pixels for 612 points at 100 % and 96 pixels per inch.
  g.width = static_cast<int>(ArrangePages(doc, doc.window.zoom, g.pixelsPerInch, 0).ContentSize().width());
  return g;
}

ScreenRect RectFrom(QPointF a, QPointF b) {
  const int left = static_cast<int>(std::lround(std::min(a.x(), b.x())));
  const int top = static_cast<int>(std::lround(std::min(a.y(), b.y())));
  // Edges are rounded before subtracting, so boxes that touch still touch: 10.4 to 20.6 gives left
  // 10 and width 11.
  return {left, top, static_cast<int>(std::lround(std::max(a.x(), b.x()))) - left,
          static_cast<int>(std::lround(std::max(a.y(), b.y()))) - top};
}

}  // namespace

ScreenRect GetPoint(Application& app, const ViewGeometry& view, const ShapeItem& shape) {
  const Document& doc = app.ActiveDocument().Data();
  const ViewGeometry g = GeometryOf(view, doc);
  const LayoutLine* line = LineAt(*SharedLayout(doc), shape.Anchor().Start());
  const int page = line ? line->page : 1;
  const PointF a{shape.Left(), shape.Top()};
  const PointF b{shape.Left() + shape.Width(), shape.Top() + shape.Height()};
  return RectFrom(DocumentToScreen(doc, g, {page, a}), DocumentToScreen(doc, g, {page, b}));
}

ScreenRect GetPoint(Application& app, const ViewGeometry& view, const Range& range) {
  if (range.Story() != kMainStory) qrt::Raise(qrt::kErrInvalidCall, "Only a range of the main text has a place on the screen.");
  const Document& doc = app.ActiveDocument().Data();
  const ViewGeometry g = GeometryOf(view, doc);
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(doc);
  const LayoutLine* line = LineAt(*layout, range.Start());
  if (line == nullptr) return {};
  const PointF start = PositionOf(*layout, range.Start());
  // A range that runs on to another line is boxed on its first line only, up to that line's right
  // end. Both lookups use the same layout, so equal pointers mean the same line.
  const PointF end = LineAt(*layout, range.End()) == line ? PositionOf(*layout, range.End()) : PointF{line->x.back(), line->top};
  return RectFrom(DocumentToScreen(doc, g, {line->page, start}),
                  DocumentToScreen(doc, g, {line->page, {end.x, line->top + line->height}}));
}

std::optional<PagePoint> ScreenToDocument(Application& app, const ViewGeometry& view, int x, int y) {
  const Document& doc = app.ActiveDocument().Data();
  return ScreenToDocument(doc, GeometryOf(view, doc), x, y);
}

}  // namespace qword
