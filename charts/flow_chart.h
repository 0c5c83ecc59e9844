#pragma once
// The flow-chart canvas: the canvas of the hosted document, the boxes the
// buttons add to it, and the copy of the whole canvas into the user's
// document at the insertion point.
#include <optional>
#include <string>

#include "platform/word/word.h"

namespace qcharts {

// The canvas every lookup finds by this name.
inline constexpr const char* kFlowChartCanvas = "程序框图画布";
// The template's own command bar, the only one the frame shows.
inline constexpr const char* kFlowChartBar = "quorblex";
// The template in the program folder.
inline constexpr const char* kFlowChartTemplate = "cxkt.dot";
// The macros of the bar's buttons, run inside the dialog.
inline constexpr const char* kDrawLineMacro = "KT_DrawLine";
inline constexpr const char* kDrawArrowMacro = "KT_DrawArrow";

// The empty canvas at (10, 10), 300 × 500 points, named.
qword::ShapeItem AddFlowChartCanvas(qword::Doc hosted);

// Adds the box of kind index (0 start or end, 1 input or output, 2 process,
// 3 decision) at the canvas's top left corner, named through the shared
// shape-name list, unfilled, its text centred with no margins. nullopt for
// any other index. A missing canvas raises.
std::optional<qword::ShapeItem> AddFlowChartBox(qword::Doc hosted, int index);

// Whether the document's own toolbars (a template opened for editing carries
// them) include one of that name.
bool HasTemplateBar(const qword::Document& doc, const std::string& name);

// The open document whose full name is `fullName`; an invalid Doc when none.
qword::Doc FindDocumentByFullName(qword::Application& app, const std::string& fullName);

enum class InsertOutcome {
  Inserted,
  CopyFailed,    // the canvas could not be copied: nothing was pasted
  UserDocGone,   // the user's document is no longer open: nothing was pasted
  PasteFailed,   // the user's document took nothing
};

// Copies the hosted document's canvas and pastes it into the user's
// document at its insertion point: activated, the insertion point taken,
// pasted, sent to the back and brought in front of text, its top left
// corner moved to the insertion point. Nothing is pasted unless this very
// copy succeeded.
InsertOutcome InsertFlowChart(qword::Application& app, qword::Doc hosted, const std::string& userDocName);

// What the user is told for an outcome other than Inserted.
std::string InsertOutcomeMessage(InsertOutcome outcome);

}  // namespace qcharts
