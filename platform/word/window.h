#pragma once
// The active document's window as a tool sees it: Window.GetPoint and the
// mapping of screen points to page points, answered from where the document
// window shows the pages (the geometry it keeps in the session). Without an
// open window they answer for a window at the screen's origin, as wide as a
// page and not scrolled. No shape is ever made to measure.
#include <optional>

#include "platform/word/viewport.h"
#include "platform/word/word.h"

namespace qword {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The screen rectangle, in pixels, of a floating shape of the active
// document (of the document or inside a group).
ScreenRect GetPoint(Application& app, const ViewGeometry& view, const ShapeItem& shape);
// The same of a range of the main text: the part on its first line.
ScreenRect GetPoint(Application& app, const ViewGeometry& view, const Range& range);
// The page and the point of it under a screen pixel; nothing outside every page.
std::optional<PagePoint> ScreenToDocument(Application& app, const ViewGeometry& view, int x, int y);

}  // namespace qword
