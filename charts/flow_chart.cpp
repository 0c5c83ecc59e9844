#include "charts/flow_chart.h"

#include <array>
#include <exception>

#include "core/drawing_kit.h"
#include "core/shape_names.h"
#include "platform/word/customizations.h"

namespace qcharts {

namespace {

struct BoxKind {
  const char* role;
  int type;
};
constexpr std::array<BoxKind, 4> kBoxKinds = {{
    {"起止框", qword::msoShapeRoundedRectangle},
    {"输入、输出框", qword::msoShapeParallelogram},
    {"处理框", qword::msoShapeRectangle},
    {"判断框", qword::msoShapeDiamond},
}};
constexpr const char* kStartEndRole = "起止框";

constexpr float kBoxWidth = 50;
constexpr float kBoxHeight = 30;

}  // namespace

qword::ShapeItem AddFlowChartCanvas(qword::Doc hosted) {
  qword::ShapeItem canvas = hosted.Shapes().AddCanvas(10, 10, 300, 500);
  canvas.SetName(kFlowChartCanvas);
  return canvas;
}

std::optional<qword::ShapeItem> AddFlowChartBox(qword::Doc hosted, int index) {
  if (index < 0 || index >= static_cast<int>(kBoxKinds.size())) return std::nullopt;
  const BoxKind& kind = kBoxKinds[static_cast<size_t>(index)];
  qcore::ShapeNameState& names = qcore::ShapeNames();
  names.count += 1;
  const std::string name = qcore::MakeShapeName(kind.role);

  qword::Shapes items = hosted.Shapes().Item(kFlowChartCanvas).CanvasItems();
  qword::ShapeItem box = items.AddShape(kind.type, 0, 0, kBoxWidth, kBoxHeight);
  box.SetName(name);
  box.Fill().SetVisible(false);

  std::string text;
  if (index == 0) {
    // The first start or end box of the chart starts it; every later one ends it.
    int startEnd = 0;
    const int n = items.Count();
    for (int i = 1; i <= n; ++i)
      if (items.Item(i).Name().find(kStartEndRole) != std::string::npos) ++startEnd;
    text = startEnd < 2 ? "开始" : "结束";
  }
  qword::ShapeTextFrame frame = box.TextFrame();
  frame.TextRange().SetText(text);
  frame.SetMarginBottom(0);
  frame.SetMarginLeft(0);
  frame.SetMarginRight(0);
  frame.SetMarginTop(0);
  frame.SetAutoSize(qword::msoTrue);
  frame.SetWordWrap(false);
  frame.TextRange().SetParagraphAlignment(qword::wdAlignParagraphCenter);
  return box;
}

bool HasTemplateBar(const qword::Document& doc, const std::string& name) {
  try {
    for (const qword::CommandBar& bar : qword::CustomizationsOf(doc).bars)
      if (bar.name == name) return true;
  } catch (const std::exception&) {
    // A damaged toolbar part holds no bar.
  }
  return false;
}

qword::Doc FindDocumentByFullName(qword::Application& app, const std::string& fullName) {
  if (fullName.empty()) return {};
  const int n = app.DocumentsCount();
  for (int i = 1; i <= n; ++i) {
    qword::Doc doc = app.Documents(i);
    if (doc.FullName() == fullName) return doc;
  }
  return {};
}

InsertOutcome InsertFlowChart(qword::Application& app, qword::Doc hosted, const std::string& userDocName) {
  // Only a copy made now may be pasted: whatever the clipboard held before
  // is not the chart.
  try {
    hosted.Shapes().Item(kFlowChartCanvas).Select();
    hosted.Selection().Copy();
  } catch (const std::exception&) {
    return InsertOutcome::CopyFailed;
  }
  // The user's document by its full name: with it closed, no other
  // document receives the chart.
  qword::Doc user = FindDocumentByFullName(app, userDocName);
  if (!user.IsValid() || (hosted.IsValid() && user.FullName() == hosted.FullName())) return InsertOutcome::UserDocGone;
  user.Activate();
  try {
    qcore::GetInsertionPointPosition();
  } catch (const std::exception&) {
    // Without a position the chart still goes in, where the last one went.
  }
  std::optional<qword::ShapeRange> pasted;
  try {
    qword::Selection selection = user.Selection();
    // The chart goes in beside what the user selected, never over it: a
    // paste onto selected text would replace that text.
    if (selection.Type() != qword::wdSelectionShape && selection.Start() != selection.End())
      selection.Collapse(qword::wdCollapseStart);
    selection.Paste();
    // The pasted canvas comes selected.
    pasted = selection.ShapeRange();
    if (pasted->Count() < 1) return InsertOutcome::PasteFailed;
  } catch (const std::exception&) {
    return InsertOutcome::PasteFailed;
  }
  const qcore::InsertionPoint at = qcore::InsertPos();
  qcore::Try([&] { pasted->ZOrder(qword::msoSendToBack); });
  qcore::Try([&] { pasted->ZOrder(qword::msoBringInFrontOfText); });
  qcore::Try([&] { pasted->SetLeft(static_cast<float>(at.x)); });
  qcore::Try([&] { pasted->SetTop(at.y); });
  // As every placed figure, the 500-point canvas stays on the printable part
  // of the page: pasted low on a page it moves up just enough, not off the
  // page's foot.
  qcore::Try([&] {
    const qword::PointF kept = qcore::KeepInside({static_cast<float>(at.x), at.y}, pasted->Width(), pasted->Height(),
                                                 qcore::PrintableBox(user));
    if (kept.x != static_cast<float>(at.x)) pasted->SetLeft(kept.x);
    if (kept.y != at.y) pasted->SetTop(kept.y);
  });
  return InsertOutcome::Inserted;
}

std::string InsertOutcomeMessage(InsertOutcome outcome) {
  switch (outcome) {
    case InsertOutcome::CopyFailed: return "无法复制框图画布，框图没有插入。";
    case InsertOutcome::UserDocGone: return "原来的 Word 文档已经关闭，框图没有插入。";
    case InsertOutcome::PasteFailed: return "框图无法粘贴到 Word 文档中。";
    case InsertOutcome::Inserted: break;
  }
  return "";
}

}  // namespace qcharts
