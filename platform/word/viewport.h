#pragma once
// The pages of a document as the window lays them out on the screen (print
// layout: pages one under the other, centred, with a gap around each), and
// the mappings between screen pixels, page points and positions in the text.
// Pure functions of the document and the stored view geometry, so that the
// window, the document frame and a tool in another process agree on where a
// point of the page is on the screen.
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/model.h"

namespace qword {

// Where the document window shows the active document: the screen
// position and size of its page area, how far that area is scrolled, and the
// screen's pixels per inch. The zoom is the document's own (its window
// state), so View.Zoom answers as before.
struct ViewGeometry {
  bool open = false;  // a window shows the active document
  int screenLeft = 0;
  int screenTop = 0;
  int width = 0;
  int height = 0;
  int scrollX = 0;
  int scrollY = 0;
  double pixelsPerInch = 96;

  bool operator==(const ViewGeometry&) const = default;
};

// The room around and between pages, in screen pixels at every zoom.
inline constexpr double kPageGap = 16;

struct PageFrame {
  double scale = 1;  // screen pixels per point of the page
  double pageWidth = 0, pageHeight = 0;  // points
  int pages = 1;
  double left = kPageGap;  // the pages' left edge in the page area's content
  // Web layout: the pages follow one another without room between them,
  // each showing only what lies between its top and bottom margins (points
  // left out at its top and its bottom).
  bool continuous = false;
  double cropTop = 0, cropBottom = 0;

  // Page `page` (1-based) in content pixels (before scrolling); in web
  // layout its left-out margins reach over its neighbours.
  QRectF PageRect(int page) const;
  // The part of the page that shows: in print layout all of it.
  QRectF ShownRect(int page) const;
  // The size of everything that can be scrolled through.
  QSizeF ContentSize() const;
};

// The pages of `doc` at `zoom` percent in a page area `areaWidth` pixels
// wide, on a screen of `pixelsPerInch`.
PageFrame ArrangePages(const Document& doc, int zoom, double pixelsPerInch, double areaWidth);
// The same from the stored geometry and the document's own zoom.
PageFrame ArrangePages(const Document& doc, const ViewGeometry& view);
// The pages of a print arrangement as one continuous column (web layout).
PageFrame ContinuousColumn(const Document& doc, PageFrame print);

// A point of a page, in points from the page's top left corner.
struct PagePoint {
  int page = 1;
  PointF at;
};

// The page point under a point of the pages' content (before scrolling),
// and back; nothing outside the part of every page that shows.
std::optional<PagePoint> PagePointInContent(const PageFrame& frame, QPointF content);
QPointF ContentPointOf(const PageFrame& frame, const PagePoint& point);

// The page point under a screen pixel; nothing when the pixel lies outside
// every page.
std::optional<PagePoint> ScreenToDocument(const Document& doc, const ViewGeometry& view, double x, double y);
// The screen pixel of a page point.
QPointF DocumentToScreen(const Document& doc, const ViewGeometry& view, const PagePoint& point);

// The page a floating shape shows on: the page of the paragraph it is
// anchored to.
int PageOfShape(const Document& doc, const Shape& shape);

// Where a floating shape placed at a page point is anchored, as the word
// processor anchors a shape dropped there: at the paragraph nearest the
// point on that page, or, where that paragraph begins on an earlier page, at
// the nearest line's start, so that the shape shows on that page. Near the
// point rather than at the page's top, so that a reader whose pages break a
// few lines elsewhere still shows it on that page. -1 for a page the text
// does not reach.
int AnchorNear(const Document& doc, const PagePoint& point);

// The character position of the main text nearest a page point: on the
// nearest line of that page, the nearest gap between characters (never after
// a paragraph mark). -1 when the page holds no text.
int NearestPosition(const Document& doc, const PagePoint& point);

// Whether the caret may stand at a position of the main text: not inside a
// field's hidden code nor inside a formula; the gaps before and after a
// field are places.
bool CaretCanStand(const Document& doc, int position);

// The index in doc.shapes of the floating shape under a page point, the one
// in front first (shapes in front of the text before those behind it); a
// point within `tolerance` points of a shape's box counts, so thin lines can
// be hit. -1 for none.
int ShapeAt(const Document& doc, const PagePoint& point, double tolerance);

}  // namespace qword
