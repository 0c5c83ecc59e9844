#include "core/drawing_kit.h"

#include <algorithm>
#include <cmath>

#include "core/word_connection.h"

namespace qcore {

namespace {

float ClampCoord(double v) {
  if (std::isnan(v)) return 0.0f;
  return static_cast<float>(std::clamp(v, -kMaxPageCoord, kMaxPageCoord));
}

}  // namespace

PageBox PrintableBox(const qword::Doc& doc) {
  const qword::PageSetup& p = doc.PageSetup();
  return PageBox{p.leftMargin, p.topMargin, p.pageWidth - p.rightMargin, p.pageHeight - p.bottomMargin};
}

bool PageFrame::Valid() const { return unit > 0 && std::isfinite(unit); }
float PageFrame::X(double x) const { return ClampCoord(originX + unit * x); }
float PageFrame::Y(double y) const { return ClampCoord(originY - unit * y); }
qword::PointF PageFrame::Point(double x, double y) const { return {X(x), Y(y)}; }

Look Look::Stroke(const Pen& pen) {
  Look l;
  l.lineColor = pen.color;
  l.dash = pen.dash;
  l.lineWeight = pen.width;
  return l;
}

Look Look::Outline(const Pen& pen) {
  Look l = Stroke(pen);
  l.filled = false;
  l.lineVisible = true;
  return l;
}

Look Look::Solid(const Pen& pen) {
  Look l = Stroke(pen);
  l.fillColor = pen.color;
  l.filled = true;
  l.lineVisible = true;
  return l;
}

void Try(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

void ApplyLook(qword::ShapeItem& s, const Look& look) {
  if (look.beginArrow) {
    const Arrowhead a = *look.beginArrow;
    Try([&] { s.Line().SetBeginArrowheadStyle(a.style); });
    // No head, no size: the host's own stays.
    if (a.style != qword::msoArrowheadNone) {
      Try([&] { s.Line().SetBeginArrowheadLength(a.length); });
      Try([&] { s.Line().SetBeginArrowheadWidth(a.width); });
    }
  }
  if (look.endArrow) {
    const Arrowhead a = *look.endArrow;
    if (a.style != qword::msoArrowheadNone) {
      Try([&] { s.Line().SetEndArrowheadLength(a.length); });
      Try([&] { s.Line().SetEndArrowheadWidth(a.width); });
    }
    Try([&] { s.Line().SetEndArrowheadStyle(a.style); });
  }
  if (look.lineColor) Try([&] { s.Line().SetForeColor(*look.lineColor); });
  if (look.dash) Try([&] { s.Line().SetDashStyle(*look.dash); });
  if (look.lineWeight) Try([&] { s.Line().SetWeight(*look.lineWeight); });
  if (look.fillColor) Try([&] { s.Fill().SetForeColor(*look.fillColor); });
  if (look.fillPattern) Try([&] { s.Fill().Patterned(*look.fillPattern); });
  if (look.patternBack) Try([&] { s.Fill().SetBackColor(*look.patternBack); });
  if (look.filled) Try([&] { s.Fill().SetVisible(*look.filled); });
  if (look.lineVisible) Try([&] { s.Line().SetVisible(*look.lineVisible); });
}

LabelWriter PlainText(const std::string& text) {
  return [text](qword::ShapeItem& box) { Try([&] { box.TextFrame().TextRange().SetText(text); }); };
}

qword::Shapes Drawing::DocShapes() { return WordApp().ActiveDocument().Shapes(); }

std::optional<qword::ShapeItem> Drawing::AddNamed(const std::string& role,
                                                  const std::function<qword::ShapeItem()>& add) const {
  std::optional<qword::ShapeItem> shape;
  try {
    shape = add();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  ShapeNameState& names = *names_;
  names.count += 1;
  const std::string name = MakeShapeName(names, role);
  try {
    shape->SetName(name);
  } catch (const std::exception&) {
    // A name the shape does not carry must not stay in the list.
    names.count -= 1;
    names.list.resize(static_cast<size_t>(std::max(names.count, 1)));
    if (names.count == 0) names.list.assign(1, "");
    Try([&] { shape->Delete(); });
    return std::nullopt;
  }
  return shape;
}

std::optional<qword::ShapeItem> Drawing::Line(const std::string& role, qword::PointF from, qword::PointF to,
                                              const Look& look) const {
  auto s = AddNamed(role, [&] { return DocShapes().AddLine(from.x, from.y, to.x, to.y); });
  if (s) ApplyLook(*s, look);
  return s;
}

std::optional<qword::ShapeItem> Drawing::AxisLine(const std::string& role, qword::PointF from, qword::PointF to,
                                                  qword::Rgb color, int dash) const {
  Look look;
  look.beginArrow = Arrowhead{qword::msoArrowheadNone};
  look.endArrow = Arrowhead{};
  look.lineColor = color;
  look.dash = dash;
  return Line(role, from, to, look);
}

std::optional<qword::ShapeItem> Drawing::TickMark(const std::string& role, qword::PointF at, float length,
                                                  TickSide side) const {
  qword::PointF from = at, to = at;
  switch (side) {
    case TickSide::Up: to.y = at.y - length; break;
    case TickSide::Down: to.y = at.y + length; break;
    // Drawn left to right either way, `length` long.
    case TickSide::Left:
      from.x = at.x - length;
      to.x = from.x + length;
      break;
    case TickSide::Right: to.x = at.x + length; break;
  }
  return Line(role, from, to);
}

std::optional<qword::ShapeItem> Drawing::Oval(const std::string& role, float left, float top, float width,
                                              float height, const Look& look) const {
  auto s = AddNamed(role, [&] { return DocShapes().AddShape(qword::msoShapeOval, left, top, width, height); });
  if (s) ApplyLook(*s, look);
  return s;
}

std::optional<qword::ShapeItem> Drawing::Dot(const std::string& role, qword::PointF centre, float diameter,
                                             const Look& look) const {
  const float r = diameter / 2;
  return Oval(role, centre.x - r, centre.y - r, diameter, diameter, look);
}

std::optional<qword::ShapeItem> Drawing::Rectangle(const std::string& role, float left, float top, float width,
                                                   float height, const Look& look) const {
  auto s = AddNamed(role, [&] { return DocShapes().AddShape(qword::msoShapeRectangle, left, top, width, height); });
  if (s) ApplyLook(*s, look);
  return s;
}

std::optional<qword::ShapeItem> Drawing::Curve(const std::string& role, const std::vector<qword::PointF>& points,
                                               const Look& look) const {
  auto s = AddNamed(role, [&] { return DocShapes().AddCurve(points); });
  if (s) ApplyLook(*s, look);
  return s;
}

std::optional<qword::ShapeItem> Drawing::Polyline(const std::string& role, const std::vector<qword::PointF>& points,
                                                  bool closed, const Look& look) const {
  if (points.size() < 2) return std::nullopt;
  auto s = AddNamed(role, [&] {
    qword::FreeformBuilder b = DocShapes().BuildFreeform(qword::msoEditingCorner, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
      b.AddNodes(qword::msoSegmentLine, qword::msoEditingAuto, points[i].x, points[i].y);
    // The builder closes a path whose last node falls on its first.
    if (closed && (points.back().x != points[0].x || points.back().y != points[0].y))
      b.AddNodes(qword::msoSegmentLine, qword::msoEditingAuto, points[0].x, points[0].y);
    return b.ConvertToShape();
  });
  if (s) ApplyLook(*s, look);
  return s;
}

std::optional<qword::ShapeItem> Drawing::TextBox(const std::string& role, float left, float top, float width,
                                                 float height, const TextLook& text, const LabelWriter& write) const {
  auto s = AddNamed(role, [&] {
    return DocShapes().AddTextbox(qword::msoTextOrientationHorizontal, left, top, width, height);
  });
  if (!s) return s;
  Try([&] { s->TextFrame().TextRange().Font().SetSize(text.size); });
  Try([&] { s->TextFrame().SetMarginLeft(0); });
  Try([&] { s->TextFrame().SetMarginRight(0); });
  Try([&] { s->TextFrame().SetMarginTop(0); });
  Try([&] { s->TextFrame().SetMarginBottom(0); });
  if (!text.font.empty()) Try([&] { s->TextFrame().TextRange().Font().SetName(text.font); });
  if (text.italic) Try([&] { s->TextFrame().TextRange().Font().SetItalic(*text.italic); });
  Try([&] { s->Fill().SetVisible(false); });
  Try([&] { s->Line().SetVisible(false); });
  Try([&] { s->SetWrapType(qword::wdWrapNone); });
  if (write) write(*s);
  return s;
}

qword::PointF KeepInside(qword::PointF at, float width, float height, const PageBox& box) {
  if (box.Empty()) return at;
  auto keep = [](float pos, float extent, float low, float high) {
    if (!(pos + extent > high)) return pos;
    // Left (up) just enough; a figure larger than the box stops on its edge.
    return std::min(pos, std::max(high - extent, low));
  };
  return {keep(at.x, width, box.left, box.right), keep(at.y, height, box.top, box.bottom)};
}

std::optional<qword::ShapeRange> Drawing::Place(const InsertionPoint& at, const std::string& groupRole) const {
  qword::Application& app = WordApp();
  qword::Doc doc = app.ActiveDocument();
  ShapeNameState& names = *names_;
  std::vector<std::string> listed;
  for (int i = 1; i <= names.count; ++i) {
    const std::string name = names.At(i);
    if (name.empty()) continue;
    try {
      doc.Shapes().Item(name);
      listed.push_back(name);
    } catch (const std::exception&) {
      // A name whose shape was never made is not part of the figure.
    }
  }
  if (listed.empty()) {
    names.Reset();
    return std::nullopt;
  }
  if (listed.size() >= 2) {
    doc.Shapes().Range(listed).Group().Select();
    ++names.count;
    app.Selection().ShapeRange().SetName(MakeShapeName(names, groupRole));
  } else {
    doc.Shapes().Range(listed).Select();
  }
  qword::ShapeRange placed = app.Selection().ShapeRange();
  placed.ZOrder(qword::msoSendToBack);
  placed.ZOrder(qword::msoBringInFrontOfText);
  placed.SetLeft(static_cast<float>(at.x));
  placed.SetTop(at.y);
  const qword::PointF kept = KeepInside({static_cast<float>(at.x), at.y}, placed.Width(), placed.Height(),
                                        frame_.printable);
  if (kept.x != static_cast<float>(at.x)) placed.SetLeft(kept.x);
  if (kept.y != at.y) placed.SetTop(kept.y);
  names.Reset();
  return placed;
}

}  // namespace qcore
