#pragma once
// The graph writer: every graph item drawn into the active document as named
// shapes (curves, ovals, lines, text boxes with EQ fields), for the insert
// button of the graph dialog. Other folders include this header only.
//
// Order of an insertion: PrepareGraphFrame (before any item) gives the
// graph's frame, which the caller keeps and hands to every writer: one
// writer per item line in list order (DrawAxes for the coordinate system),
// then DrawTickLabels; the caller then ends the figure with the drawing
// kit's Place (core/drawing_kit.h) over ShapeNames(). Writers share no frame
// of their own, so two graphs can be drawn side by side in one process.
//
// Shapes are anchored where the host anchors new shapes: the paragraph of
// the selection. The writers leave the selection where they found it, so the
// caller only has to put the insertion point there before the first item.
//
// No writer throws: a shape the host refuses, or a part of an item that
// cannot be computed, is left out and the rest is drawn. Only shapes that
// exist get a name in the shape-name list.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/drawing_kit.h"
#include "graph/model/model.h"
#include "graph/model/records.h"

namespace qgraphw {

// ---- page frame and sampling ----------------------------------------------

// The preferences the writer reads, gathered in one place.
struct WriterOptions {
  int16_t intK = 5;   // the x range takes 1/intK of the page's smaller side
  int16_t intKD = 8;  // a tick mark is GraphUnit/intKD long
  bool blAutoKD = false;
  bool blXkdUp = false, blYkdLeft = false;    // tick mark sides
  bool blXtxtUp = false, blYtxtLeft = false;  // tick label sides
  // The process's preferences (qcore::Prefs()); 0 or less for intK / intKD
  // gives the defaults 5 / 8.
  static WriterOptions FromPreferences();
};

// Page position of the graph origin and points per graph unit: the frame a
// graph is drawn in. A GraphUnit of 0 is no frame; the writers draw nothing
// in it.
struct WordGeometry {
  int32_t GraphOriginX = 0;
  int32_t GraphOriginY = 0;
  double GraphUnit = 0;
};

// The frame as the drawing kit maps through it (y upward, origin and unit of
// the graph; no printable box), so other drawers can place their shapes in a
// graph's coordinates.
qcore::PageFrame KitFrame(const WordGeometry& g);

// The frame for a page of w × h points and an x span: origin at the page
// centre (halves to even), unit 2·min(origin)/(intK·span). nullopt for a
// span or intK of 0 or less.
std::optional<WordGeometry> FrameForPage(double pageWidth, double pageHeight, int32_t span, int16_t intK);

// The frame for the first page of the active document and the span;
// nullopt when no frame can be made (no document, a span of 0 or less).
std::optional<WordGeometry> ComputeOriginAndUnit(int32_t span, const WriterOptions& opt);

// The frame the dialog makes before the first item of an insertion from the
// coordinate-system record, so items listed before (or without) the
// coordinate system are drawn in this graph's frame.
std::optional<WordGeometry> PrepareGraphFrame(const qgraph::CoordSystemRecord& coords, const WriterOptions& opt);

// Points per graph unit the coordinate system will have on the first page of
// the active document; 0 when no document is open (callers then assume a
// new document's page).
double DocumentPointsPerUnit(const qgraph::CoordSystemRecord& coords, const WriterOptions& opt);

// The step and row count of one sampled curve over [from, to]. The step runs
// 0.5, 0.45, ... (subtracting 0.05 in double precision) down to
// 0.05000000000000007 and stops at the first step giving more than 500
// points; the count is then raised to the form 3k + 1. nullopt for a
// reversed or non-finite range. A range whose count passes 32767 at step 0.5
// gets a wider step instead, so the count stays 32767.
struct SampleSizing {
  double step = 0.5;
  int rows = 0;
};
std::optional<SampleSizing> PrepareSampleArray(double from, double to);

// Office dash style of a line-style index: 0, 1, 6 solid; 2 long dash;
// 3 dash; 4 dash-dot; 5 dash-dot-dot; anything else solid.
int DashStyleFromIndex(int16_t index);

// ---- the writers -----------------------------------------------------------
// Each draws in the frame it is given (from PrepareGraphFrame or
// FrameForPage); the caller owns the frame.

// The coordinate system: the axes with arrowheads, the letters x, y and O and
// the tick marks. The view's x range sets the automatic tick step.
void DrawAxes(const WordGeometry& frame, const qgraph::CoordSystemRecord& rec, double viewXMin, double viewXMax,
              const WriterOptions& opt);
// The grid over the coordinate system's ranges.
void DrawGrid(const WordGeometry& frame, const qgraph::GridRecord& rec, const qgraph::CoordSystemRecord& coords);
// The tick labels of the model's label lists (as the last preview redraw
// left them): plain ones as text, formula ones as EQ fields.
void DrawTickLabels(const WordGeometry& frame, const qgraph::GraphModel& model, const WriterOptions& opt);

void DrawGraphPoint(const WordGeometry& frame, const qgraph::PointRecord& rec);
void DrawLine(const WordGeometry& frame, const qgraph::LineRecord& rec);
void DrawTrigFunction(const WordGeometry& frame, const qgraph::TrigRecord& rec);
void DrawInverseProportion(const WordGeometry& frame, const qgraph::InvPropRecord& rec);
void DrawPowerFunction(const WordGeometry& frame, const qgraph::PowerRecord& rec);
void DrawExponentialFunction(const WordGeometry& frame, const qgraph::ExpRecord& rec);
void DrawLogFunction(const WordGeometry& frame, const qgraph::LogRecord& rec);
void DrawAnyFunction(const WordGeometry& frame, const qgraph::AnyFuncRecord& rec);
void DrawCircle(const WordGeometry& frame, const qgraph::CircleRecord& rec);
void DrawEllipse(const WordGeometry& frame, const qgraph::EllipseRecord& rec);
void DrawHyperbola(const WordGeometry& frame, const qgraph::HyperbolaRecord& rec);
void DrawParabola(const WordGeometry& frame, const qgraph::ParabolaRecord& rec);

}  // namespace qgraphw
