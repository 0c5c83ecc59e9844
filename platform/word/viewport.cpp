/*
 * Turns a document's page setup and shared layout into a PageFrame, then finds through it where a
 * pixel falls on a page and what text position or shape is there. ArrangePages builds the print
 * form, which ContinuousColumn can turn into the web form. PageRect and ShownRect place the pages
 * in both forms, and PagePointInContent repeats their spacing in reverse, so the two must change
 * together. The text and shape lookups work on page points alone and need neither zoom nor scroll.
 */
#include "platform/word/viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/word/layout.h"

namespace qword {

namespace {

// The renderer draws no page larger than this, nor smaller than a point.
double PageSide(float side) { return std::clamp(static_cast<double>(side), 1.0, 22 * 72.0); }

QRectF BoxOf(const Shape& s) {
  // Normalising swaps the edges of a shape with negative width or height, so that hit testing
  // still works on it.
  return QRectF(static_cast<double>(s.left), static_cast<double>(s.top), static_cast<double>(s.width),
                static_cast<double>(s.height))
      .normalized();
}

// Position p is the gap before character p: with begin 5 and last 9, gaps 6 to 9 are inside, while
// 5 and 10 stay usable.
bool InsideFormula(const StoryLayout& layout, int p) {
  for (const FormulaSpan& f : layout.formulas)
    if (f.begin < p && p <= f.last) return true;
  return false;
}

// A gap before a shown character or before a field.
bool VisibleGap(const StoryLayout& layout, const std::u32string& text, int p) {
  const size_t i = static_cast<size_t>(p);
  return (i < layout.visible.size() && layout.visible[i]) || (i < text.size() && text[i] == kFieldBegin);
}

}  // namespace

QRectF PageFrame::PageRect(int page) const {
  if (continuous) {
    const double band = (pageHeight - cropTop - cropBottom) * scale;
    // Pages advance by the band between the crops. With height 792, crops of 72 and scale 1 the
    // band is 648: page 2 starts at 576 and its shown part at 648, where that of page 1 ends.
    return QRectF(left, (page - 1) * band - cropTop * scale, pageWidth * scale, pageHeight * scale);
  }
  const double top = kPageGap + (page - 1) * (pageHeight * scale + kPageGap);
  return QRectF(left, top, pageWidth * scale, pageHeight * scale);
}

QRectF PageFrame::ShownRect(int page) const {
  const QRectF r = PageRect(page);
  return r.adjusted(0, cropTop * scale, 0, -cropBottom * scale);
}

QSizeF PageFrame::ContentSize() const {
  if (continuous) return QSizeF(left + pageWidth * scale, pages * (pageHeight - cropTop - cropBottom) * scale);
  // The width takes one gap on each side instead of `left`, so the room that centres a page in a
  // wide area does not count as content.
  return QSizeF(pageWidth * scale + 2 * kPageGap, kPageGap + pages * (pageHeight * scale + kPageGap));
}

PageFrame ContinuousColumn(const Document& doc, PageFrame f) {
  f.continuous = true;
  f.left = 0;
  // A page always keeps a point of its own.
  const double margins = static_cast<double>(doc.pageSetup.topMargin) + static_cast<double>(doc.pageSetup.bottomMargin);
  const double room = std::max(0.0, f.pageHeight - 1);
  // Margins too large for the page shrink in proportion. On a page of 792 points, two margins of
  // 500 are scaled by 0.791 to 395.5 each, which leaves one point to show.
  const double keep = margins > room && margins > 0 ? room / margins : 1;
  f.cropTop = std::max(0.0, static_cast<double>(doc.pageSetup.topMargin) * keep);
  f.cropBottom = std::max(0.0, static_cast<double>(doc.pageSetup.bottomMargin) * keep);
  return f;
}

std::optional<PagePoint> PagePointInContent(const PageFrame& f, QPointF c) {
  int page = 0;
  if (f.continuous) {
    const double band = (f.pageHeight - f.cropTop - f.cropBottom) * f.scale;
    page = band > 0 ? static_cast<int>(std::floor(c.y() / band)) + 1 : 0;
  } else {
    const double pitch = f.pageHeight * f.scale + kPageGap;
    // Each page is counted together with the gap below it. At scale 1 and height 792 the pitch is
    // 808, so y = 812 gives page 1, and the test against ShownRect then rejects it as lying in the
    // gap.
    page = static_cast<int>(std::floor((c.y() - kPageGap) / pitch)) + 1;
  }
  if (page < 1 || page > f.pages) return std::nullopt;
  const QRectF shown = f.ShownRect(page);
  if (c.x() < shown.left() || c.x() > shown.right() || c.y() < shown.top() || c.y() > shown.bottom()) return std::nullopt;
  const QRectF r = f.PageRect(page);
  // Measured from the whole page, not its shown part: in web layout with a top crop of 72, the
  // first visible row is y = 72.
  return PagePoint{page, {static_cast<float>((c.x() - r.left()) / f.scale), static_cast<float>((c.y() - r.top()) / f.scale)}};
}

QPointF ContentPointOf(const PageFrame& f, const PagePoint& point) {
  const QRectF r = f.PageRect(point.page);
  return QPointF(r.left() + static_cast<double>(point.at.x) * f.scale, r.top() + static_cast<double>(point.at.y) * f.scale);
}

PageFrame ArrangePages(const Document& doc, int zoom, double pixelsPerInch, double areaWidth) {
  PageFrame f;
  // Zoom 150 at 96 pixels per inch gives 2 pixels per point. The lower bound on zoom keeps the
  // scale above zero, since PagePointInContent divides by it.
  f.scale = std::max(zoom, 1) / 100.0 * (pixelsPerInch > 0 ? pixelsPerInch : 96) / 72.0;
  f.pageWidth = PageSide(doc.pageSetup.pageWidth);
  f.pageHeight = PageSide(doc.pageSetup.pageHeight);
  f.pages = SharedLayout(doc)->pages;
  // Centred while the area is wider than the page, else at the gap's width.
  f.left = std::max(kPageGap, (areaWidth - f.pageWidth * f.scale) / 2);
  return f;
}

PageFrame ArrangePages(const Document& doc, const ViewGeometry& view) {
  return ArrangePages(doc, doc.window.zoom, view.pixelsPerInch, view.width);
}

std::optional<PagePoint> ScreenToDocument(const Document& doc, const ViewGeometry& view, double x, double y) {
  return PagePointInContent(ArrangePages(doc, view),
                            QPointF(x - view.screenLeft + view.scrollX, y - view.screenTop + view.scrollY));
}

QPointF DocumentToScreen(const Document& doc, const ViewGeometry& view, const PagePoint& point) {
  return ContentPointOf(ArrangePages(doc, view), point) + QPointF(view.screenLeft - view.scrollX, view.screenTop - view.scrollY);
}

int PageOfShape(const Document& doc, const Shape& shape) {
  const LayoutLine* line = LineAt(*SharedLayout(doc), shape.anchor);
  return line ? line->page : 1;
}

int AnchorNear(const Document& doc, const PagePoint& point) {
  // Held for the whole call, because the line pointers below point into this layout.
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(doc);
  const std::u32string& text = doc.main.text;
  const LayoutLine* nearest = nullptr;
  const LayoutLine* firstOfPage = nullptr;
  double best = std::numeric_limits<double>::infinity();
  const double y = static_cast<double>(point.at.y);
  for (const LayoutLine& l : layout->lines) {
    if (l.page != point.page) continue;
    if (firstOfPage == nullptr) firstOfPage = &l;
    const double top = static_cast<double>(l.top), bottom = top + static_cast<double>(l.height);
    const double d = y < top ? top - y : std::max(0.0, y - bottom);
    if (d < best) {
      best = d;
      nearest = &l;
    }
  }
  if (nearest == nullptr) return -1;
  // Back to the start of the nearest line's paragraph, while it stays on the page.
  for (const LayoutLine* l = nearest; l >= firstOfPage; --l) {
    // A line begins a paragraph when it starts the text or follows a paragraph mark. If the walk
    // reaches the page's first line without finding one, the paragraph began on an earlier page
    // and the nearest line's own start is used.
    if (l->start == 0 || text[static_cast<size_t>(l->start - 1)] == kParagraphMark) return l->start;
    if (l == firstOfPage) break;
  }
  return nearest->start;
}

int NearestPosition(const Document& doc, const PagePoint& point) {
  const std::shared_ptr<const StoryLayout> shared = SharedLayout(doc);
  const StoryLayout& layout = *shared;
  const std::u32string& text = doc.main.text;
  // The nearest line of the page: the one the point is on, else the closest.
  const LayoutLine* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const LayoutLine& l : layout.lines) {
    if (l.page != point.page) continue;
    const double y = static_cast<double>(point.at.y), top = static_cast<double>(l.top);
    const double d = y < top ? top - y : std::max(0.0, y - (top + static_cast<double>(l.height)));
    if (d < bestDistance) {
      bestDistance = d;
      best = &l;
    }
  }
  if (best == nullptr) return -1;
  const LayoutLine& l = *best;
  // The caret stands before a paragraph mark, never after it.
  const int last = l.end > l.start && text[static_cast<size_t>(l.end - 1)] == kParagraphMark ? l.end - 1 : l.end;
  // Stays the answer if no gap of the line qualifies.
  int nearest = l.start;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (int p = l.start; p <= last; ++p) {
    // Gaps inside a field's hidden code or inside a formula are not places
    // a click can reach; the gaps before and after the field are.
    const bool reachable = p == l.start || p == last || VisibleGap(layout, text, p);
    if (!reachable || InsideFormula(layout, p)) continue;
    // The line's x values are indexed from its own start, not from the start of the text.
    const size_t k = static_cast<size_t>(p - l.start);
    if (k >= l.x.size()) break;
    const double d = std::abs(static_cast<double>(l.x[k]) - static_cast<double>(point.at.x));
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = p;
    }
  }
  return nearest;
}

bool CaretCanStand(const Document& doc, int position) {
  const std::u32string& text = doc.main.text;
  // The ends are settled here because VisibleGap looks at the character after the gap, and the end
  // of the text has none.
  if (position <= 0 || position >= static_cast<int>(text.size())) return true;
  const std::shared_ptr<const StoryLayout> layout = SharedLayout(doc);
  return VisibleGap(*layout, text, position) && !InsideFormula(*layout, position);
}

int ShapeAt(const Document& doc, const PagePoint& point, double tolerance) {
  const QPointF at(static_cast<double>(point.at.x), static_cast<double>(point.at.y));
  // The first pass takes shapes in front of the text, the second those behind it. Within a pass
  // the highest index wins, so later shapes in doc.shapes count as being on top.
  for (int pass = 0; pass < 2; ++pass) {
    const bool behind = pass == 1;
    for (int i = static_cast<int>(doc.shapes.size()) - 1; i >= 0; --i) {
      const Shape& s = doc.shapes[static_cast<size_t>(i)];
      if (s.behindText != behind || PageOfShape(doc, s) != point.page) continue;
      // A horizontal line with height 0 at y = 100 has an empty box that contains no point; a
      // tolerance of 3 makes it reach from 97 to 103.
      if (BoxOf(s).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(at)) return i;
    }
  }
  return -1;
}

}  // namespace qword
