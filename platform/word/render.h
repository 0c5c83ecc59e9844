#pragma once
// The page renderer: a page of a document drawn into an image, for the
// document frame, the picture export and the tests' eyes. Text comes from the
// host's page layout; EQ and SYMBOL fields are drawn by the math-layout
// engine, other fields as their result; floating shapes are drawn in z-order
// (those behind the text first) with their line, fill, arrowheads, rotation
// and text frames.
#include <QImage>
#include <optional>
#include <string>

#include "platform/word/model.h"

class QPainter;

namespace qword {

// Page `page` (1-based) of the document at `dpi` dots per inch. A page
// beyond the document, or a non-positive dpi, gives a null image. The dpi is
// capped so that no page image exceeds about 40 million pixels (an A4 page at 600 dpi).
QImage RenderPage(const Document& doc, int page, double dpi);
// The dpi beyond which RenderPage draws no finer for this page size.
double MaxRenderDpi(const Document& doc);

// The EQ or SYMBOL field that begins at `begin` drawn as the page draws it, as
// a PNG at `dpi` on a transparent ground: the cached result that lets readers
// which do not compute fields show the formula. Its size is in points; it
// reaches `descent` points below the baseline, which is half its height: the
// baseline runs through the picture's middle. Nothing for other fields and
// for codes the renderer refuses.
struct FieldPicture {
  std::string png;
  double width = 0;
  double height = 0;
  double descent = 0;
};
std::optional<FieldPicture> DrawFieldPicture(const Story& story, int begin, double dpi);

// Page `page` (1-based, within the document) painted as RenderPage draws it,
// with the painter's units in points of the page; for other devices (the
// metafile writer).
void PaintPage(QPainter& painter, const Document& doc, int page);

// One shape (and its children and text) painted with the painter's units in
// points of the page; exposed for previews of single shapes.
void PaintShape(QPainter& painter, const Shape& shape);

}  // namespace qword
