#pragma once
// Tick labels that never sit on each other. The document prints every label
// in its own text box beside its tick, as large as what it shows; at the
// usual sizes labels still reach into each other ("π/3" over "1", "−1"
// against the origin's "O"). This is the one rule that decides, on the label
// lists, which labels are printed and on which side of their axis: the
// preview applies it when it derives the label lists, and the document
// writer prints the lists as it left them, in boxes of LabelBox's size, so
// no two boxes of a graph overlap.
//
// All geometry is in points of the document, measured from the graph origin,
// x to the right and y downwards, for 10-point labels.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/model/model.h"

namespace qgraph {

struct LabelRect {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// The frame the labels are laid out in: the document's points per graph unit
// and the preferred sides of the two axes' labels.
struct TickLabelFrame {
  double pointsPerUnit = 0;
  bool xUp = false;    // x labels above the x axis
  bool yLeft = false;  // y labels left of the y axis
};

// Points per graph unit of a graph whose x range spans span units on a page
// of pageWidth × pageHeight points: the x range takes 1/intK of the page's
// smaller side (intK of 0 or less counts as 5). 0 for an empty span.
double LabelPointsPerUnit(double pageWidth, double pageHeight, int32_t span, int16_t intK);
// The same on an A4 portrait page, the page a new document has.
double DefaultLabelPointsPerUnit(int32_t span, int16_t intK);

// Top-left corner of the box the document makes for a tick label at value
// on axis 'x' or 'y', on the preferred side or the other one; the label's
// text starts there. Above the x axis a plain label starts 15 points over
// the axis and a formula 30, room for a line and for a fraction's rows. Left
// of the y axis a label starts 8 points before it, or further left when its
// ink would reach the axis ("-2", "10"); an x label of a negative value
// whose ink would reach the y axis ("-π/3" near the origin) ends before it.
struct LabelCorner {
  double left = 0, top = 0;
};
LabelCorner TickLabelCorner(char axis, double value, const std::string& label, bool formula, bool otherSide,
                            const TickLabelFrame& f);

// The parts of a label's box that its text covers: its estimated ink at 10
// points, relative to the box's top-left corner. A plain label or a formula
// of one row is one rectangle; a fraction (as the EQ field draws it: its
// rows centred over and under its bar, a leading minus before it) is one
// rectangle per row, per bar and per sign. π and radicals count as their signs.
std::vector<LabelRect> LabelInk(const std::string& label, bool formula);

// The text box the document makes for a label (a tick label, an axis letter,
// a point's letter), relative to the corner where its text starts: as wide
// as its ink reaches and as deep as its line or its formula's rows, with the
// room the readers need so that the text never wraps and its ink is never
// cut. The box does not move the text: it starts at the box's top left in
// every reader.
LabelRect LabelBox(const std::string& label, bool formula);

// The letters the coordinate system and the points print in the document,
// as the boxes the document makes for them: "x" at the end of the x axis,
// "y" at the top of the y axis, "O" at the origin (when the list holds the
// coordinate system), and the letter of every listed point that has one.
std::vector<LabelRect> LetterBoxes(const GraphModel& m, const TickLabelFrame& f);

// Applies the rule to the four label lists (as BuildTickLabelLists left
// them): a point's label is kept before a key point's, a key point's before
// an integer tick's; of two of one kind the one nearer the low end of its
// axis. A label whose box would overlap a box already kept (a letter's
// included), or stand less than a point beside one on its line, moves to
// the other side of its axis when it is not an integer tick's and is free
// there; otherwise it is left out of its list. Labels moved get OtherSide
// set. A frame without a scale changes nothing.
void ResolveLabelCollisions(GraphModel& m, const TickLabelFrame& f);

}  // namespace qgraph
