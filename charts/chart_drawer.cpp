/*
 * Turns marks and single-shape figures into shapes in the active document and places them at the
 * insertion point. A chart goes from DrawAndPlace through DrawChartMarks, which makes the shapes
 * mark by mark in Draw, to PlaceChartDrawing; sectors and polygons go through DrawSingleFigure
 * instead. Both paths depend on the shared shape-name list: a figure starts by resetting it, and
 * after placing it is reset again. A failure on the way deletes the shapes listed or held so far
 * and is thrown on to the caller.
 */
#include "charts/chart_drawer.h"

#include <functional>
#include <optional>

#include "core/drawing_kit.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "formula/services.h"
#include "platform/runtime/failure.h"

namespace qcharts {

namespace {

qword::PointF P(const Pt& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
float F(double v) { return static_cast<float>(v); }

// Word's own inner margins for a new text box: labels are placed expecting them.
void DefaultMargins(qword::ShapeItem& box) {
  qcore::Try([&] { box.TextFrame().SetMarginLeft(7.2f); });
  qcore::Try([&] { box.TextFrame().SetMarginRight(7.2f); });
  qcore::Try([&] { box.TextFrame().SetMarginTop(3.6f); });
  qcore::Try([&] { box.TextFrame().SetMarginBottom(3.6f); });
}

// A centred label: the plain text, or an EQ field of the formula.
qcore::LabelWriter LabelOf(const Mark& m) {
  return [m](qword::ShapeItem& box) {
    // A tight label leaves the box's margins and alignment as they are and takes its field code
    // ready made; the other branch builds the code from the formula text.
    if (m.tight) {
      qword::Range text = box.TextFrame().TextRange();
      if (!m.fieldCode.empty()) {
        text.Fields().Add(text, qword::wdFieldEmpty, m.fieldCode, false);
      } else {
        text.SetText(m.text);
      }
      return;
    }
    DefaultMargins(box);
    qword::Range text = box.TextFrame().TextRange();
    if (m.eq) {
      text.Fields().Add(text, qword::wdFieldEmpty, "EQ " + qformula::FormulaToEqCode(m.text), false);
    } else {
      text.SetText(m.text);
    }
    box.TextFrame().TextRange().SetParagraphAlignment(qword::wdAlignParagraphCenter);
  };
}

// Closes the selected curve as a user does: the host's "Curve" command bar.
void CloseSelectedCurve(qword::Application& app) {
  const qword::CommandBar& bar = app.CommandBars("Curve");
  for (size_t i = 0; i < bar.controls.size(); ++i) {
    const std::string& caption = bar.controls[i].caption;
    // Either of two wordings is matched anywhere in the caption. ExecuteControl is given a
    // position counted from 1, so index 0 is run as 1. With no match the curve stays open and
    // nothing is raised.
    if (caption.find("关闭路径") != std::string::npos || caption.find("封闭曲线") != std::string::npos)
      app.ExecuteControl("Curve", static_cast<int>(i) + 1);
  }
}

qcore::Look LookOf(const Mark& m) {
  qcore::Look look;
  look.lineColor = m.lineColor;
  if (m.fillColor) {
    look.fillColor = *m.fillColor;
    look.filled = true;
  }
  look.fillPattern = m.fillPattern;
  look.dash = m.dash;
  return look;
}

// An empty result means the mark could not be drawn; DrawChartMarks turns it into a raised
// failure.
std::optional<qword::ShapeItem> Draw(const qcore::Drawing& d, const Mark& m) {
  switch (m.kind) {
    case Mark::Kind::Line:
      if (m.points.size() != 2) return std::nullopt;
      // An arrowed line takes only a colour, 0 when the mark has none, so its dash is not passed
      // on.
      if (m.arrowEnd) return d.AxisLine(m.role, P(m.points[0]), P(m.points[1]), m.lineColor.value_or(0));
      return d.Line(m.role, P(m.points[0]), P(m.points[1]), LookOf(m));
    case Mark::Kind::Polyline: {
      std::vector<qword::PointF> points;
      for (const Pt& p : m.points) points.push_back(P(p));
      return d.Polyline(m.role, points, m.closed, LookOf(m));
    }
    case Mark::Kind::Curve: {
      std::vector<qword::PointF> points;
      for (const Pt& p : m.points) points.push_back(P(p));
      std::optional<qword::ShapeItem> s = d.Curve(m.role, points, LookOf(m));
      // Polyline takes the closed flag itself, but a curve is closed by a command that works on
      // the selection, so it has to be selected first.
      if (s && m.closed) {
        s->Select();
        CloseSelectedCurve(qcore::WordApp());
      }
      return s;
    }
    case Mark::Kind::Rect:
      return d.Rectangle(m.role, F(m.left), F(m.top), F(m.width), F(m.height), LookOf(m));
    case Mark::Kind::Oval:
      return d.Oval(m.role, F(m.left), F(m.top), F(m.width), F(m.height), LookOf(m));
    case Mark::Kind::Label: {
      qcore::TextLook text;
      text.size = m.tight ? 10.0f : 10.5f;  // 10.5: the host's default size for new text
      if (m.italic) text.italic = -1;
      return d.TextBox(m.role, F(m.left), F(m.top), F(m.width), F(m.height), text, LabelOf(m));
    }
  }
  return std::nullopt;
}

}  // namespace

void DrawChartMarks(const std::vector<Mark>& marks) {
  qcore::ShapeNameState& names = qcore::ShapeNames();
  // Names listed by earlier calls lie at or below this count and survive a rollback: with 3 before
  // and 2 added, entries 5 and 4 are deleted and the count returns to 3.
  const int before = names.count;
  qword::Application& app = qcore::WordApp();
  const qword::Range caret = app.Selection().Range();
  const qcore::Drawing d(names);
  try {
    for (const Mark& m : marks) {
      // Labels move the selection into their boxes; every shape is anchored
      // at the paragraph the user chose.
      caret.Select();
      if (!Draw(d, m)) qrt::Raise(5, "Invalid procedure call or argument");
    }
    caret.Select();
  } catch (...) {
    qword::Doc doc = app.ActiveDocument();
    for (int i = names.count; i > before; --i) {
      try {
        doc.Shapes().Item(names.At(i)).Delete();
      } catch (const std::exception&) {
        // Never made: nothing to take back.
      }
    }
    names.count = before;
    // The list keeps one slot even at count 0, and that slot is blanked so that no old name
    // lingers in it.
    names.list.resize(static_cast<size_t>(std::max(before, 1)));
    if (before == 0) names.list[0].clear();
    // A failure here is swallowed so that the caller gets the original one.
    try {
      caret.Select();
    } catch (const std::exception&) {
    }
    throw;
  }
}

namespace {

// A figure of one shape, listed under no group: made at the page's corner,
// then placed at the user's insertion point in front of text and turned.
// All or nothing.
void DrawSingleFigure(const std::string& role, const std::optional<double>& rotation,
                      const std::function<std::optional<qword::ShapeItem>(const qcore::Drawing&)>& make,
                      const std::function<void(qword::Application&)>& beforePlacing) {
  qword::Application& app = qcore::WordApp();
  // Where the user's insertion point stands, before the new shape is selected.
  qcore::GetInsertionPointPosition();
  const qcore::InsertionPoint at = qcore::InsertPos();
  qcore::ResetShapeNameList();
  qcore::PageFrame frame;
  frame.printable = qcore::PrintableBox(app.ActiveDocument());
  const qcore::Drawing d(qcore::ShapeNames(), frame);
  std::optional<qword::ShapeItem> shape = make(d);
  // Raised outside the try below, as there is no shape to delete yet.
  if (!shape) qrt::Raise(5, "Invalid procedure call or argument");
  try {
    shape->Select();
    if (beforePlacing) beforePlacing(app);
    std::optional<qword::ShapeRange> placed = d.Place(at, role);
    if (!placed) qrt::Raise(5, "Invalid procedure call or argument");
    if (rotation) placed->IncrementRotation(static_cast<float>(*rotation));
  } catch (...) {
    try {
      shape->Delete();
    } catch (const std::exception&) {
    }
    qcore::ResetShapeNameList();
    throw;
  }
  qcore::ResetShapeNameList();
}

std::vector<qword::PointF> PointsOf(const std::vector<Pt>& points) {
  std::vector<qword::PointF> out;
  for (const Pt& p : points) out.push_back(P(p));
  return out;
}

}  // namespace

void DrawSectorFigure(const SectorFigure& figure) {
  DrawSingleFigure(
      figure.role, figure.rotation,
      [&](const qcore::Drawing& d) { return d.Curve(figure.role, PointsOf(figure.points)); },
      [&](qword::Application& app) {
        if (figure.closed) CloseSelectedCurve(app);
        qword::ShapeRange range = app.Selection().ShapeRange();
        // Counted back from the end, hence after any closing. A cubic segment spans four nodes:
        // its start, two control points and its end. With 10 nodes the index is 7, where the last
        // segment starts.
        range.Nodes().SetSegmentType(range.Nodes().Count() - 3, qword::msoSegmentLine);
      });
}

void DrawPolygonFigure(const PolygonFigure& figure) {
  // The outline's last point falls on its first (to rounding): the builder
  // closes it, so no node is added.
  DrawSingleFigure(figure.role, figure.rotation,
                   [&](const qcore::Drawing& d) { return d.Polyline(figure.role, PointsOf(figure.points), false); },
                   {});
}

void DrawAndPlace(const std::vector<Mark>& marks, const std::string& groupRole, bool nameSingle) {
  qcore::ResetShapeNameList();
  // Left outside the try because it takes back its own shapes on failure.
  DrawChartMarks(marks);
  try {
    // Read now, because PlaceChartDrawing resets the list.
    const bool single = qcore::ShapeNames().count == 1;
    PlaceChartDrawing(groupRole);
    if (single && nameSingle) {
      // The name is made from a freshly reset list and goes to the current selection, so this
      // relies on placing to leave the shape selected.
      ++qcore::ShapeNames().count;
      qcore::WordApp().Selection().ShapeRange().SetName(qcore::MakeShapeName(groupRole));
      qcore::ResetShapeNameList();
    }
  } catch (...) {
    // Not placed: the drawing goes, the document stays as it was.
    qword::Doc doc = qcore::WordApp().ActiveDocument();
    qcore::ShapeNameState& names = qcore::ShapeNames();
    for (int i = names.count; i >= 1; --i) {
      try {
        doc.Shapes().Item(names.At(i)).Delete();
      } catch (const std::exception&) {
      }
    }
    qcore::ResetShapeNameList();
    throw;
  }
}

// The result of Place is ignored, so a list without existing shapes passes quietly here, where
// DrawSingleFigure raises.
void PlaceChartDrawing(const std::string& groupRole) {
  qcore::PageFrame frame;
  frame.printable = qcore::PrintableBox(qcore::WordApp().ActiveDocument());
  qcore::GetInsertionPointPosition();
  qcore::Drawing(qcore::ShapeNames(), frame).Place(qcore::InsertPos(), groupRole);
  qcore::ResetShapeNameList();
}

}  // namespace qcharts
