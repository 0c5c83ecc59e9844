#include "core/shape_commands.h"

#include <optional>
#include <vector>

#include "core/error_report.h"
#include "core/math_kernel.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/ui/prompter.h"
#include "platform/word/word.h"

namespace qcore {

namespace {

// Join_LR and Join_UD differ only in the edge they read and the extent they
// add: Left and Width, or Top and Height.
struct Axis {
  float (qword::ShapeItem::*edge)() const;
  void (qword::ShapeItem::*setEdge)(float);
  float (qword::ShapeItem::*extent)() const;
};

void Join(const Axis& axis, const std::string& tag) {
  int step = 1;
  try {
    qword::ShapeRange range = WordApp().Selection().ShapeRange();
    if (range.Count() < 2) {
      qui::CurrentPrompter().MsgBox("您选择的少于两个对象，无法拼接！", qui::kOKOnly + qui::kNoIcon);
      return;
    }
    step = 2;
    const int n = range.Count();
    std::vector<float> edges(static_cast<size_t>(n) + 1, 0.0f);  // edges[1..n]
    for (int i = 1; i <= n; ++i) edges[static_cast<size_t>(i)] = (range.Item(i).*axis.edge)();
    step = 3;
    SortValues(edges);
    step = 4;
    // Shapes on the same edge take consecutive ranks in selection order.
    std::vector<int> rank(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
      int r = IndexOf(static_cast<double>((range.Item(i).*axis.edge)()), edges);
      for (int j = 1; j < i; ++j)
        if (r == rank[static_cast<size_t>(j)]) ++r;
      rank[static_cast<size_t>(i)] = r;
    }
    step = 5;
    std::vector<int> order(static_cast<size_t>(n) + 1, 0);
    for (int r = 1; r <= n; ++r)
      for (int i = 1; i <= n; ++i)
        if (rank[static_cast<size_t>(i)] == r) {
          order[static_cast<size_t>(r)] = i;
          break;
        }
    step = 6;
    for (int r = 2; r <= n; ++r) {
      qword::ShapeItem before = range.Item(order[static_cast<size_t>(r) - 1]);
      qword::ShapeItem shape = range.Item(order[static_cast<size_t>(r)]);
      (shape.*axis.setEdge)((before.*axis.edge)() + (before.*axis.extent)());
    }
  } catch (const qrt::RuntimeError& e) {
    ReportError(e, LineText(tag, step));
  }
}

}  // namespace

void Join_LR() { Join({&qword::ShapeItem::Left, &qword::ShapeItem::SetLeft, &qword::ShapeItem::Width}, "Join_LR"); }

void Join_UD() { Join({&qword::ShapeItem::Top, &qword::ShapeItem::SetTop, &qword::ShapeItem::Height}, "Join_UD"); }

void Enlarge() {
  try {
    qword::Selection sel = WordApp().Selection();
    const int type = sel.Type();
    if (type == qword::wdSelectionShape) {
      // Each selected shape grows from its own size: the range's width is
      // that of all of them together.
      qword::ShapeRange range = sel.ShapeRange();
      for (int i = 1; i <= range.Count(); ++i) {
        qword::ShapeItem shape = range.Item(i);
        const double w = static_cast<double>(shape.Width());
        const double h = static_cast<double>(shape.Height());
        shape.SetWidth(static_cast<float>(w * 1.1));
        shape.SetHeight(static_cast<float>(h * 1.1));
      }
    } else if (type == qword::wdSelectionInlineShape) {
      qword::InlineShape picture = sel.InlineShapes().Item(1);
      const double w = static_cast<double>(picture.Width());
      const double h = static_cast<double>(picture.Height());
      picture.SetWidth(static_cast<float>(w * 1.1));
      picture.SetHeight(static_cast<float>(h * 1.1));
    }
  } catch (const qrt::RuntimeError& e) {
    ReportError(e, "Enlarge");
  }
  exitQuorblex();
}

void DrawCenter() {
  if (WordApp().Selection().Type() != qword::wdSelectionShape) {
    qui::CurrentPrompter().MsgBox("您选中的不是shape对象，无法取得它的几何中心！", qui::kOKOnly + qui::kNoIcon);
    return;
  }
  qword::ShapeRange s = WordApp().Selection().ShapeRange();
  s.SetRelativeHorizontalPosition(qword::wdRelativeHorizontalPositionPage);
  s.SetRelativeVerticalPosition(qword::wdRelativeVerticalPositionPage);
  ShapeNames().count += 1;
  s.SetName(MakeShapeName(s.Name()));
  const float left = s.Left(), top = s.Top(), width = s.Width(), height = s.Height();
  ShapeNames().count += 1;
  const std::string name = MakeShapeName("中心点");
  qword::Shapes shapes = WordApp().ActiveDocument().Shapes();
  const float dotLeft = left + width / 2 - 1;
  const float dotTop = top + height / 2 - 1;
  shapes.AddShape(qword::msoShapeOval, dotLeft, dotTop, 2, 2).SetName(name);
  qword::ShapeItem dot = shapes.Item(ShapeNameAt(ShapeNames().count));
  dot.Fill().SetForeColor(0);  // RGB(0, 0, 0)
  dot.Fill().SetVisible(true);
  dot.Fill().Solid();
  dot.SetRelativeHorizontalPosition(qword::wdRelativeHorizontalPositionPage);
  dot.SetRelativeVerticalPosition(qword::wdRelativeVerticalPositionPage);
  dot.SetLeft(dotLeft);
  dot.SetTop(dotTop);
  std::vector<std::string> names(ShapeNames().list.begin(), ShapeNames().list.end());
  shapes.Range(names).Group().Select();
  exitQuorblex();
}

void GroupShapes() {
  qword::ShapeRange selected = WordApp().Selection().ShapeRange();
  if (selected.Count() == 0) {
    const qui::Answer answer = qui::CurrentPrompter().MsgBox(
        "您没有选中任何图形对象，是否要将本页的所有图形对象组合？", qui::kOKCancel + qui::kNoIcon);
    if (answer == qui::kCancel) return exitQuorblex();
    qword::ShapeRange onPage = WordApp().ActiveDocument().BookmarkRange("\\Page").ShapeRange();
    if (onPage.Count() < 2) return exitQuorblex();
    onPage.Select();
    WordApp().Selection().ShapeRange().Group();
  } else if (selected.Count() > 1) {
    selected.Group();
  }
  exitQuorblex();
}

void InsertMarkBox(const std::string& mark) {
  qword::Doc doc = WordApp().ActiveDocument();
  const float pageHeight = doc.PageSetup().pageHeight;
  const float pageWidth = doc.PageSetup().pageWidth;
  GetInsertionPointPosition();
  ClampToPage(InsertPos(), pageWidth, pageHeight);
  const float x = static_cast<float>(InsertPos().x);
  const float y = InsertPos().y;
  std::optional<qword::ShapeItem> box;
  if (WordApp().Selection().Type() == qword::wdSelectionShape) {
    qword::ShapeRange range = WordApp().Selection().ShapeRange();
    if (range.Type() != qword::msoCanvas) return;
    qword::ShapeItem canvas = doc.Shapes().Item(range.Name());
    // Canvas items are placed relative to their canvas, not to the page.
    canvas.CanvasItems().AddLabel(qword::msoTextOrientationHorizontal, x - canvas.Left(), y - canvas.Top(), 60, 20);
    box.emplace(canvas.CanvasItems().Item(canvas.CanvasItems().Count()));
  } else {
    doc.Shapes().AddTextbox(qword::msoTextOrientationHorizontal, x, y, 60, 20).Select();
    box.emplace(WordApp().Selection().ShapeRange().Item(1));
  }
  qword::ShapeTextFrame frame = box->TextFrame();
  frame.SetMarginLeft(0);
  frame.SetMarginRight(0);
  frame.SetMarginTop(0);
  frame.SetMarginBottom(0);
  frame.SetWordWrap(false);
  box->Fill().SetVisible(false);
  box->Line().SetVisible(false);
  frame.TextRange().SetText(mark);
  box->TextFrame().TextRange().Select();
}

}  // namespace qcore
