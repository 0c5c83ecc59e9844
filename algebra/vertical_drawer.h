#pragma once
// The written column calculation in the document: the drawer that puts a
// layout's cells, rules and bracket into the active document through the
// drawing kit, and the command "shushi" that reads the expression and calls
// it.
#include <functional>
#include <optional>
#include <string>

#include "algebra/vertical.h"
#include "core/shape_names.h"
#include "platform/word/word.h"

namespace qalgebra {

// Shows one character in a cell; raises when the host refuses.
using CellWriter = std::function<void(qword::ShapeItem& cell, const std::string& text)>;
// Size 12, not bold, Times New Roman, then the text.
void WriteCellText(qword::ShapeItem& cell, const std::string& text);

// The shape-name list of the vertical layouts, kept apart from the shared
// one; its names keep three date-time digits.
qcore::ShapeNameState& VerticalNames();

// Draws the layout into the active document, every shape named into `names`,
// and ends it the house way: one group named "竖式…", in front of text, at
// `at`, kept on the printable part of the page, selected. Cells are written
// through the handles the drawing made, so another layout's cells are never
// touched. A failing host call raises after the shapes made so far are
// removed.
qword::ShapeRange DrawVerticalLayout(const VerticalLayout& layout, const qcore::InsertionPoint& at,
                                     qcore::ShapeNameState& names, const CellWriter& write = WriteCellText);

// The expression of the selection: a selected text box's text, the selected
// text, or "" for anything else.
std::string SelectedExpression();

// The command word "shushi": the expression from the selection or an input
// box, checked, laid out and drawn at the insertion point. Refusals are said
// in a message; a failure is reported with "ShuShi-->line" and leaves no
// shape behind.
void ShuShi();

}  // namespace qalgebra
