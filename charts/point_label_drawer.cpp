/*
 * Puts point labels into the Word document as borderless, unfilled text boxes, a batch through
 * DrawPointLabels or a single one through DrawMouseLabel. Both write the whole text before Script
 * touches single characters, because it finds them by position in the finished text. When writing
 * fails, the boxes made by that call are deleted and the exception goes on to the caller.
 */
#include "charts/point_label_drawer.h"

#include "core/drawing_kit.h"
#include "core/shape_names.h"
#include "platform/word/word.h"

namespace qcharts {

namespace {

void NoMargins(qword::ShapeTextFrame frame) {
  frame.SetMarginBottom(0);
  frame.SetMarginLeft(0);
  frame.SetMarginRight(0);
  frame.SetMarginTop(0);
}

// Lowers or raises the label's counted characters and sets them upright.
void Script(qword::ShapeItem& box, const PointLabel& label) {
  if (label.script == ScriptKind::None) return;
  qword::Range text = box.TextFrame().TextRange();
  // Characters count from 1, and the second bound stops at the end of the text: first 2 and count
  // 2 on a two-character label change only character 2.
  for (int i = label.first; i < label.first + label.count && i <= text.CharactersCount(); ++i) {
    qword::Font f = text.Characters(i).Font();
    if (label.script == ScriptKind::Subscript)
      f.SetSubscript(1);
    else
      f.SetSuperscript(1);
    f.SetItalic(0);
  }
}

void DrawOne(qword::ShapeItem& box, const PointLabel& label, int kind, float size, int color) {
  const bool pattern = kind == 5;
  box.Fill().SetVisible(false);
  box.Line().SetVisible(false);
  box.SetWrapType(3);
  if (!pattern) {
    NoMargins(box.TextFrame());
    box.TextFrame().SetAutoSize(1);
    box.TextFrame().TextRange().Font().SetItalic(-1);
  }
  auto sizeAndColour = [&] {
    qword::Font font = box.TextFrame().TextRange().Font();
    font.SetSize(size);
    font.SetColor(color);
  };
  auto write = [&] { box.TextFrame().TextRange().SetText(label.text); };
  // The order the labels are written and sized in differs by kind, as the
  // boxes have always been made.
  if (kind == 2 || kind == 3 || pattern) {
    write();
    sizeAndColour();
  } else {
    sizeAndColour();
    write();
  }
  if (pattern) {
    // The width comes from the character count, so 3 characters give 3 * 7 * 1.2 = 25.2 points.
    box.SetWidth(static_cast<float>(qcore::CharCount(label.text) * 7) * 1.2f);
    NoMargins(box.TextFrame());
    box.TextFrame().SetAutoSize(1);
  }
  Script(box, label);
}

}  // namespace

void DrawPointLabels(const std::vector<PointLabel>& labels, int kind, float size, int color, float left, float top) {
  qword::Shapes shapes = qcore::Drawing::DocShapes();
  std::vector<qword::ShapeItem> made;
  try {
    for (const PointLabel& label : labels) {
      // The box joins the list before DrawOne formats it, so a box whose writing fails is deleted
      // with the others.
      made.push_back(shapes.AddTextbox(1, left + 5, top, 20, kind == 5 ? 15.f : 32.f));
      DrawOne(made.back(), label, kind, size, color);
    }
  } catch (...) {
    for (qword::ShapeItem& s : made) {
      // Each deletion has its own try, so one failure neither stops the rest nor replaces the
      // exception being handled.
      try {
        s.Delete();
      } catch (...) {
      }
    }
    throw;
  }
}

qword::ShapeItem DrawMouseLabel(const MouseLabel& m, float size, int color, int left, int top,
                                const qword::Range* anchor) {
  qword::ShapeItem box =
      qcore::Drawing::DocShapes().AddTextbox(1, static_cast<float>(left), static_cast<float>(top), 23, 35, anchor);
  try {
    box.Fill().SetVisible(false);
    box.Line().SetVisible(false);
    box.SetWrapType(3);
    NoMargins(box.TextFrame());
    box.TextFrame().SetAutoSize(1);
    box.TextFrame().TextRange().Font().SetItalic(-1);
    {
      qword::Font font = box.TextFrame().TextRange().Font();
      font.SetSize(size);
      font.SetColor(color);
    }
    box.TextFrame().TextRange().SetText(m.label.text);
    qword::Font font = box.TextFrame().TextRange().Font();
    font.SetName("Times New Roman");
    // Has to follow the italic set on the whole box above, which it cancels.
    if (m.upright) font.SetItalic(0);
    if (m.noWordWrap) box.TextFrame().SetWordWrap(false);
    Script(box, m.label);
  } catch (...) {
    try {
      box.Delete();
    } catch (...) {
    }
    throw;
  }
  return box;
}

}  // namespace qcharts
