#pragma once
// The graph dialog's preview: the whole item list drawn into the dialog's
// picture box in model coordinates, redrawn in full after every change of the
// model. Each item sets its own pen from its style fields before it draws, so
// no item's style reaches the next; an item that fails is left out and the
// others are drawn.
#include <cstdint>
#include <string>

#include "graph/model/model.h"
#include "platform/ui/picture_box.h"

namespace qgraph {

// ---- the frame -------------------------------------------------------------

// The picture box's dash style for a record's LineStyle: the pattern the
// document draws (dash.h), a long dash as the box's dash.
int PreviewDrawStyle(int16_t lineStyle);
// The pen width in pixels for a record's LineWidth: rounded half to even, and
// never below one pixel.
int PreviewDrawWidth(float lineWidth);
// Sets the picture box's dash style and width from an item's style fields.
void ApplyItemPen(qui::PictureBox& pic, const LineStyleFields& style);

// The size of the preview's fixed details (arrowheads, dots, tick marks): a
// hundredth of the longer side of the view.
double PreviewUnit(const GraphModel& m);

// The four corner captions of the preview: the view's corners, not the
// widened square the picture shows.
struct ViewCornerTexts {
  std::string TopLeft;      // labZS
  std::string BottomLeft;   // labZX
  std::string TopRight;     // labYS
  std::string BottomRight;  // labYX
};

// After a change of the view: puts the picture box's scale on the view
// (widened equally at both ends of its shorter side, so the square shows it
// all), and the coordinate system's range fields on the view rounded to whole
// numbers. Draws nothing.
ViewCornerTexts UpdateViewLabels(GraphModel& m, qui::PictureBox& pic);

// Clears the picture and the tick and label lists, draws every item of
// GraphList in order through its kind's preview (item_kinds.h), then the
// tick labels. labelPointsPerUnit is the scale
// of the graph in the document, which decides which labels have room there
// (tick_layout.h); 0 takes the scale of an A4 page.
void RedrawPreview(GraphModel& m, qui::PictureBox& pic, double labelPointsPerUnit = 0);

void PreviewGrid(const GraphModel& m, qui::PictureBox& pic, const GridRecord& rec);
void PreviewAxes(GraphModel& m, qui::PictureBox& pic, const CoordSystemRecord& rec);

// ---- the items -------------------------------------------------------------
// n is the item's number, which names the ticks it adds.

void PreviewPoint(GraphModel& m, qui::PictureBox& pic, const PointRecord& rec, int16_t n);
void PreviewTrigFunction(GraphModel& m, qui::PictureBox& pic, const TrigRecord& rec, int16_t n);
void PreviewLine(qui::PictureBox& pic, const LineRecord& rec);
void PreviewInverseProportion(qui::PictureBox& pic, const InvPropRecord& rec);
void PreviewPowerFunction(qui::PictureBox& pic, const PowerRecord& rec);
void PreviewExponentialFunction(qui::PictureBox& pic, const ExpRecord& rec);
void PreviewLogFunction(qui::PictureBox& pic, const LogRecord& rec);
void PreviewAnyFunction(qui::PictureBox& pic, const AnyFuncRecord& rec);
void PreviewCircle(const GraphModel& m, qui::PictureBox& pic, const CircleRecord& rec);
void PreviewParabola(const GraphModel& m, qui::PictureBox& pic, const ParabolaRecord& rec);
void PreviewEllipse(const GraphModel& m, qui::PictureBox& pic, const EllipseRecord& rec);
void PreviewHyperbola(const GraphModel& m, qui::PictureBox& pic, const HyperbolaRecord& rec);

// ---- tick labels -----------------------------------------------------------

// Derives the label lists from the tick lists, leaves out or moves the labels
// that would sit on others in the document (at labelPointsPerUnit, 0 for an
// A4 page), and draws them beside the axes: plain labels as text, formula
// labels as pictures made by the LaTeX renderer in the user's temporary
// folder, each deleted once read, their white ground left transparent; a
// label's picture is made once per process and renderer. A label that cannot
// be made is left out. Nothing happens when both tick
// lists are empty.
void PreviewTickLabels(GraphModel& m, qui::PictureBox& pic, double labelPointsPerUnit = 0);

// "<k>_quorblex.gif" with k a random whole number from 1 to 100000.
std::string MakeTempGifName();

// ---- pictures from files ---------------------------------------------------
// Pixel sizes of a picture file; 0 when it cannot be read.
int ImageWidth(const std::string& path);
int ImageHeight(const std::string& path);
// Draws the whole picture scaled into width x height pixels with its top-left
// corner at pixel (left, top) of the picture box; a height or width of 0
// stands for the picture's own. Its white ground is transparent, so what
// lies under it (axes, curves, letters) stays visible. A file that cannot be
// read draws nothing.
void DrawImageFile(const std::string& path, qui::PictureBox& pic, int left, int top, int height, int width);

}  // namespace qgraph
