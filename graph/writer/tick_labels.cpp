// The tick labels of the axes, from the label lists the preview left: plain
// labels as text, formula labels as EQ fields.
#include <string>
#include <utility>

#include "core/word_connection.h"
#include "formula/services.h"
#include "graph/model/tick_layout.h"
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
  Try([&] {
    qword::Range text = s.TextFrame().TextRange();
    text.SetText("{EQ " + code + "}");
    qformula::InsertSymbolFieldText(text);
  });
  Try([&] { caret.Select(); });
}

}  // namespace

void DrawTickLabels(const WordGeometry& frame, const qgraph::GraphModel& model, const WriterOptions& opt) {
  if (!detail::HasFrame(frame)) return;
  if (model.XTickList.empty() && model.YTickList.empty()) return;
  std::optional<qword::Range> caret;
  Try([&] { caret = qcore::WordApp().Selection().Range(); });
  if (!caret) return;
  const auto ox = static_cast<float>(frame.GraphOriginX);
  const auto oy = static_cast<float>(frame.GraphOriginY);

  // Each box as large as what it shows, so that no two boxes of the graph
  // overlap where the label rule kept their labels apart.
  auto box = [&](const char* axis, const qgraph::TickEntry& e, bool formula, float left, float top) {
    const qgraph::LabelRect size = qgraph::LabelBox(e.Label, formula);
    return detail::AddNamed(frame, std::string(axis) + "轴上刻度标注" + qrt::Trim(e.Label), [&] {
      return detail::DocShapes().AddTextbox(qword::msoTextOrientationHorizontal, left, top,
                                            static_cast<float>(size.width), static_cast<float>(size.height));
    });
  };
  auto size10 = [](qword::ShapeItem& s) { Try([&] { s.TextFrame().TextRange().Font().SetSize(10); }); };
  auto setText = [](qword::ShapeItem& s, const std::string& t) { Try([&] { s.TextFrame().TextRange().SetText(t); }); };

  // Each box where the label rule put it: beside its tick on the preferred
  // side, or on the other side where it has room there.
  const qgraph::TickLabelFrame labels{frame.GraphUnit, opt.blXtxtUp, opt.blYtxtLeft};
  auto corner = [&](char axis, bool formula, const qgraph::TickEntry& e) {
    const qgraph::LabelCorner c = qgraph::TickLabelCorner(axis, e.Value, e.Label, formula, e.OtherSide, labels);
    return std::pair{static_cast<float>(static_cast<double>(ox) + c.left), static_cast<float>(static_cast<double>(oy) + c.top)};
  };
  for (const qgraph::TickEntry& e : model.XPlainLabels) {
    const auto [left, top] = corner('x', false, e);
    auto s = box("x", e, false, left, top);
    if (!s) continue;
    size10(*s);
    Unframed(*s);
    setText(*s, e.Label);
  }
  for (const qgraph::TickEntry& e : model.XFormulaLabels) {
    const auto [left, top] = corner('x', true, e);
    auto s = box("x", e, true, left, top);
    if (!s) continue;
    size10(*s);
    Unframed(*s);
    FormulaLabel(*s, e.Label, *caret);
  }
  for (const qgraph::TickEntry& e : model.YPlainLabels) {
    const auto [left, top] = corner('y', false, e);
    auto s = box("y", e, false, left, top);
    if (!s) continue;
    size10(*s);
    setText(*s, e.Label);
    Unframed(*s);
  }
  for (const qgraph::TickEntry& e : model.YFormulaLabels) {
    const auto [left, top] = corner('y', true, e);
    auto s = box("y", e, true, left, top);
    if (!s) continue;
    size10(*s);
    FormulaLabel(*s, e.Label, *caret);
    Unframed(*s);
  }
}

}  // namespace qgraphw
