/*
 * Turns a typed or selected calculation into a column layout drawn as shapes in the Word document.
 * ShuShi takes the expression from the selection or asks for it, has it parsed and laid out, and
 * passes the grid to DrawVerticalLayout. That adds a borderless box per cell, then the division
 * bracket and the rules, and groups them at the insertion point. A drawing that fails midway takes
 * its shapes away again.
 */
#include "algebra/vertical_drawer.h"

#include <vector>

#include "algebra/dialog_support.h"
#include "core/doc_steps.h"
#include "core/drawing_kit.h"
#include "core/error_report.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"

namespace qalgebra {

namespace {

// The shapes of one layout by handle, removed again unless the layout was
// finished.
class MadeShapes {
 public:
  ~MadeShapes() {
    if (kept_) return;
    // Each deletion has its own Try, because this also runs while an exception unwinds, and a
    // second one escaping the destructor would end the program.
    for (qword::ShapeItem& s : shapes_) qcore::Try([&] { s.Delete(); });
  }
  // The reference points into the vector and may dangle after the next Add, so a shape must be
  // finished with before another is added.
  qword::ShapeItem& Add(std::optional<qword::ShapeItem> shape) {
    if (!shape) qrt::Raise(qrt::kErrInvalidCall, "The shape could not be added.");
    shapes_.push_back(*shape);
    return shapes_.back();
  }
  void Keep() { kept_ = true; }

 private:
  std::vector<qword::ShapeItem> shapes_;
  bool kept_ = false;
};

float GridX(int col) { return kVerticalGridOrigin + static_cast<float>(col - 1) * kVerticalCellSize; }
// Row 1 starts at 50 and row 3 at 90. One past the last row is valid too and gives the grid's
// bottom edge.
float GridY(int row) { return kVerticalGridOrigin + static_cast<float>(row - 1) * kVerticalCellSize; }

void OnPage(qword::ShapeItem& s) {
  s.SetRelativeHorizontalPosition(qword::wdRelativeHorizontalPositionPage);
  s.SetRelativeVerticalPosition(qword::wdRelativeVerticalPositionPage);
}

}  // namespace

void WriteCellText(qword::ShapeItem& cell, const std::string& text) {
  qword::Font font = cell.TextFrame().TextRange().Font();
  font.SetSize(12);
  font.SetBold(0);
  font.SetName("Times New Roman");
  cell.TextFrame().TextRange().SetText(text);
}

// One state for the whole process, built on the first call and handed out by reference.
qcore::ShapeNameState& VerticalNames() {
  static qcore::ShapeNameState names = [] {
    qcore::ShapeNameState s;
    s.stampDigits = 3;
    return s;
  }();
  return names;
}

qword::ShapeRange DrawVerticalLayout(const VerticalLayout& layout, const qcore::InsertionPoint& at,
                                     qcore::ShapeNameState& names, const CellWriter& write) {
  qcore::PageFrame frame;
  frame.printable = qcore::PrintableBox(qcore::WordApp().ActiveDocument());
  const qcore::Drawing kit(names, frame);
  names.Reset();
  // Declared outside the try, so on failure the handler resets the names first and the shapes are
  // deleted afterwards, through their handles.
  MadeShapes made;
  try {
    qcore::Look invisible;
    invisible.filled = false;
    invisible.lineVisible = false;
    const float size = kVerticalCellSize;
    for (int r = 1; r <= layout.rows; ++r)
      for (int c = 1; c <= layout.cols; ++c) {
        const std::string role = "ss_(" + std::to_string(r) + "," + std::to_string(c) + ")";
        qword::ShapeItem& cell = made.Add(kit.Rectangle(role, GridX(c), GridY(r), size, size, invisible));
        OnPage(cell);
        const std::string& text = layout.Cell(r, c);
        if (!text.empty()) write(cell, text);
      }
    if (layout.bracketColumn) {
      // A bow along the dividend's left edge, bulging a sixth of a cell into
      // its first digit's cell at mid-height.
      const float x = GridX(*layout.bracketColumn), y = GridY(2), bulge = size / 6 * 4 / 3;
      // The middle points are Bézier controls, which the curve does not reach: at mid-height it
      // stands at 3/4 of their offset, hence the 4/3. With a 20-point cell, bulge is 4.44 and the
      // bow reaches 3.33.
      qword::ShapeItem& bracket = made.Add(kit.Curve(
          "除法竖式括号", {{x, y}, {x + bulge, y + size / 3}, {x + bulge, y + size * 2 / 3}, {x, y + size}}));
      OnPage(bracket);
    }
    for (const VerticalRule& rule : layout.rules) {
      // For 123+45 the rule has edge 3, column 1 and length 4: a line from x = 50 to 130 at y =
      // 90.
      const float x = GridX(rule.column), y = GridY(rule.edge);
      qword::ShapeItem& line =
          made.Add(kit.Line(rule.role, {x, y}, {x + static_cast<float>(rule.length) * size, y}));
      OnPage(line);
    }
    std::optional<qword::ShapeRange> placed = kit.Place(at, "竖式");
    if (!placed) qrt::Raise(qrt::kErrInvalidCall, "The layout could not be grouped.");
    // Only a grouped layout is kept; any earlier exception, the one just above included, removes
    // every shape added so far.
    made.Keep();
    return *placed;
  } catch (...) {
    names.Reset();
    throw;
  }
}

std::string SelectedExpression() {
  qword::Selection sel = qcore::WordApp().Selection();
  const int type = sel.Type();
  if (type == qword::wdSelectionShape) {
    qword::ShapeRange range = sel.ShapeRange();
    if (range.Count() == 1 && range.Type() == qword::msoTextBox) return range.TextFrame().TextRange().Text();
    return "";
  }
  if (type == qword::wdSelectionNormal) return sel.Text();
  // A bare cursor, several shapes or a shape other than a text box give "", which makes ShuShi
  // ask.
  return "";
}

void ShuShi() {
  // Tracks the step reached, for the error report in the handler.
  int line = 1;
  std::optional<qcore::ScreenUpdatingOff> screen;
  try {
    std::string expression = NormalizeOperators(SelectedExpression());
    line = 3;
    // Text without an operator brings the box up again; cancelling or leaving it blank ends the
    // command.
    while (!HasArithmeticOperator(expression)) {
      const std::optional<std::string> answer =
          qui::CurrentPrompter().InputBox("请输入正确的四则运算表达式：", "竖式工具", "");
      expression = NormalizeOperators(answer.value_or(""));
      if (qrt::Trim(expression).empty()) return;
    }
    line = 4;
    // Switched off only after the prompt loop, so the input box opens while the screen still
    // updates.
    screen.emplace(qcore::WordApp());
    line = 5;
    // Has to come before InsertPos() is read for the drawing below.
    qcore::GetInsertionPointPosition();
    line = 6;
    VerticalLayout layout;
    try {
      layout = LayoutOf(ParseArithmetic(expression));
    } catch (const Refusal& refused) {
      Say(refused.what());
      return;
    }
    line = 9;
    DrawVerticalLayout(layout, qcore::InsertPos(), VerticalNames());
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText("ShuShi", line));
  }
}

}  // namespace qalgebra
