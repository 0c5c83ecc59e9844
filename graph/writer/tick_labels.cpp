// The tick labels of the axes, from the label lists the preview left: plain
// labels as text, formula labels as EQ fields.
#include <string>

#include "core/word_connection.h"
#include "formula/services.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"

namespace qgraphw {

using detail::Try;

namespace {

void Unframed(qword::ShapeItem& s) {
  Try([&] { s.TextFrame().SetMarginLeft(0); });
  Try([&] { s.TextFrame().SetMarginRight(0); });
  Try([&] { s.TextFrame().SetMarginTop(0); });
  Try([&] { s.TextFrame().SetMarginBottom(0); });
  Try([&] { s.Fill().SetVisible(false); });
  Try([&] { s.Line().SetVisible(false); });
  Try([&] { s.SetWrapType(qword::wdWrapNone); });
}

// The label typed in quick-entry syntax becomes one EQ field. Both axes go
// through the symbol-field route, so "@p" shows π and operators are
// full-width; the insertion point is put back afterwards.
void FormulaLabel(qword::ShapeItem& s, const std::string& label, const qword::Range& caret) {
  const std::string code = qformula::FormulaToEqCode(label);
  Try([&] { s.SetHeight(s.Height() * 2); });
  Try([&] {
    qword::Range text = s.TextFrame().TextRange();
    text.SetText("{EQ " + code + "}");
    qformula::InsertSymbolFieldText(text);
  });
  Try([&] { caret.Select(); });
}

}  // namespace

void DrawTickLabels(const qgraph::GraphModel& model, const WriterOptions& opt) {
  if (!detail::HasFrame()) return;
  if (model.XTickList.empty() && model.YTickList.empty()) return;
  std::optional<qword::Range> caret;
  Try([&] { caret = qcore::WordApp().Selection().Range(); });
  if (!caret) return;
  const auto ox = static_cast<float>(Geometry().GraphOriginX);
  const auto oy = static_cast<float>(Geometry().GraphOriginY);

  auto box = [&](const char* axis, const qgraph::TickEntry& e, float left, float top) {
    return detail::AddNamed(std::string(axis) + "轴上刻度标注" + qrt::Trim(e.Label), [&] {
      return detail::DocShapes().AddTextbox(qword::msoTextOrientationHorizontal, left, top, 15, 15);
    });
  };
  auto size10 = [](qword::ShapeItem& s) { Try([&] { s.TextFrame().TextRange().Font().SetSize(10); }); };
  auto setText = [](qword::ShapeItem& s, const std::string& t) { Try([&] { s.TextFrame().TextRange().SetText(t); }); };

  const float xTop = opt.blXtxtUp ? oy - 15 : oy;
  for (const qgraph::TickEntry& e : model.XPlainLabels) {
    auto s = box("x", e, detail::PageX(e.Value) - 4, xTop);
    if (!s) continue;
    size10(*s);
    Unframed(*s);
    setText(*s, e.Label);
  }
  for (const qgraph::TickEntry& e : model.XFormulaLabels) {
    auto s = box("x", e, detail::PageX(e.Value) - 4, xTop);
    if (!s) continue;
    size10(*s);
    Unframed(*s);
    FormulaLabel(*s, e.Label, *caret);
  }
  const float yLeft = opt.blYtxtLeft ? ox - 8 : ox + 2;
  for (const qgraph::TickEntry& e : model.YPlainLabels) {
    auto s = box("y", e, yLeft, detail::PageY(e.Value) - 6);
    if (!s) continue;
    size10(*s);
    setText(*s, e.Label);
    Unframed(*s);
  }
  for (const qgraph::TickEntry& e : model.YFormulaLabels) {
    auto s = box("y", e, yLeft, detail::PageY(e.Value) - 6);
    if (!s) continue;
    size10(*s);
    FormulaLabel(*s, e.Label, *caret);
    Unframed(*s);
  }
}

}  // namespace qgraphw
