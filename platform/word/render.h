#pragma once
// The page renderer: a page of a document drawn into an image, for the
// document frame, the picture export and the tests' eyes. Text comes from the
// host's page layout; EQ and SYMBOL fields are drawn by the math-layout
// engine, other fields as their result; floating shapes are drawn in z-order
// (those behind the text first) with their line, fill, arrowheads, rotation
// and text frames.
#include <QImage>

#include "platform/word/model.h"

class QPainter;

namespace qword {

// Page `page` (1-based) of the document at `dpi` dots per inch. A page
// beyond the document, or a non-positive dpi, gives a null image. The dpi is
// capped so that no page image exceeds about 40 million pixels (an A4 page at 600 dpi).
QImage RenderPage(const Document& doc, int page, double dpi);
// The dpi beyond which RenderPage draws no finer for this page size.
double MaxRenderDpi(const Document& doc);

// One shape (and its children and text) painted with the painter's units in
// points of the page; exposed for previews of single shapes.
void PaintShape(QPainter& painter, const Shape& shape);

}  // namespace qword
