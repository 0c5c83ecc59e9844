// Drawing a page: text lines from the layout, fields through the math-layout
// engine, shapes with Word's line and fill formats.
#include "platform/word/render.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <zlib.h>

#include "platform/mathlayout/eq.h"
#include "platform/mathlayout/gui.h"
#include "platform/word/layout.h"
#include "platform/word/story.h"

namespace qword {

namespace {

QColor ColorOf(Rgb rgb, double alpha = 1) {
  if (rgb == wdColorAutomatic) return QColor(0, 0, 0);
  const auto v = static_cast<uint32_t>(rgb);
  QColor c(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
  c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

const CharFormat& FormatOf(const Story& story, size_t i) {
  const uint32_t k = i < story.format.size() ? story.format[i] : 0;
  return k < story.formats.size() ? story.formats[k] : story.formats.front();
}

struct FieldExtent {
  size_t sep = std::u32string::npos;  // separator, or npos when there is none
  size_t end = 0;                      // end mark (or the story's end)
};

FieldExtent ScanField(const std::u32string& text, size_t begin) {
  FieldExtent f;
  int depth = 0;
  for (size_t i = begin; i < text.size(); ++i) {
    if (text[i] == kFieldBegin) ++depth;
    else if (text[i] == kFieldSeparator && depth == 1 && f.sep == std::u32string::npos) f.sep = i;
    else if (text[i] == kFieldEnd && --depth == 0) {
      f.end = i;
      return f;
    }
  }
  f.end = text.size();
  return f;
}

// The box of an EQ or SYMBOL field, also while it shows its code: its
// cached picture is the formula it would show.
std::optional<qmath::Box> FieldBox(const Story& story, size_t begin, const FieldExtent& f) {
  const size_t codeEnd = f.sep == std::u32string::npos ? f.end : f.sep;
  std::vector<qmath::StyledChar> code;
  code.reserve(codeEnd - begin);
  for (size_t i = begin + 1; i < codeEnd; ++i) code.push_back({story.text[i], TextStyleOf(FormatOf(story, i), story.text[i])});
  return qmath::LayoutFieldCode(code);
}

const InlineObject* InlineAt(const Story& story, size_t i) {
  const auto k = static_cast<size_t>(std::count(story.text.begin(), story.text.begin() + static_cast<long>(i), kInlineObject));
  return k < story.inlines.size() ? &story.inlines[k] : nullptr;
}

void DrawPicture(QPainter& p, const Picture& pic, const QRectF& r) {
  QImage img;
  if (!pic.bytes.empty() &&
      img.loadFromData(reinterpret_cast<const uchar*>(pic.bytes.data()), static_cast<int>(pic.bytes.size()))) {
    p.drawImage(r, img);
  } else {
    // A picture that cannot be decoded still shows where it stands.
    p.save();
    p.setPen(QPen(QColor(160, 160, 160), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.restore();
  }
}

// The lines of a laid-out story on one page. Characters are drawn at the
// layout's positions, which come from the fonts drawn here, so that the page
// agrees with the host's layout facts. An EQ or SYMBOL field is drawn as its
// formula in the room the layout gave it.
void DrawStory(QPainter& p, const Story& story, const StoryLayout& layout, int page) {
  const std::vector<bool>& visible = layout.visible;
  const std::u32string& text = story.text;
  // The lines are in page order.
  auto first = std::lower_bound(layout.lines.begin(), layout.lines.end(), page,
                                [](const LayoutLine& l, int pg) { return l.page < pg; });
  auto formula = std::lower_bound(layout.formulas.begin(), layout.formulas.end(),
                                  first != layout.lines.end() ? first->start : 0,
                                  [](const FormulaSpan& f, int position) { return f.last < position; });
  for (auto line = first; line != layout.lines.end() && line->page == page; ++line) {
    const double baseline = line->baseline;
    const size_t start = static_cast<size_t>(std::max(0, line->start));
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max(0, line->end)));
    auto xAt = [&](size_t k) {
      const size_t idx = k - start;
      return idx < line->x.size() ? static_cast<double>(line->x[idx])
                                  : (line->x.empty() ? 0.0 : static_cast<double>(line->x.back()));
    };
    size_t i = start;
    while (i < end) {
      while (formula != layout.formulas.end() && static_cast<size_t>(formula->last) < i) ++formula;
      const bool inFormula = formula != layout.formulas.end() && static_cast<size_t>(formula->begin) <= i;
      if (inFormula) {
        if (static_cast<size_t>(formula->begin) == i) formula->box->Paint(p, QPointF(xAt(i), baseline));
        i = std::min(end, static_cast<size_t>(formula->last) + 1);
        continue;
      }
      const char32_t c = text[i];
      if (i >= visible.size() || !visible[i] || c < 0x20 || c == U' ') {
        if (c == kInlineObject && i < visible.size() && visible[i]) {
          // A run's position raises or lowers its picture as it does its text
          // (a picture in a shape the model keeps verbatim included).
          if (const InlineObject* o = InlineAt(story, i); o && (o->kind == InlineObject::kPicture || !o->picture.bytes.empty()))
            DrawPicture(p, o->picture,
                        QRectF(xAt(i), baseline - static_cast<double>(FormatOf(story, i).position) - static_cast<double>(o->height),
                               o->width, o->height));
        }
        ++i;
        continue;
      }
      // A run of visible characters of one format and one script (a run's
      // Chinese is drawn in its East Asian font) up to a blank or a mark.
      const uint32_t fmt = i < story.format.size() ? story.format[i] : 0;
      const bool eastAsian = IsEastAsian(c);
      const size_t stop = formula != layout.formulas.end() ? std::min(end, static_cast<size_t>(formula->begin)) : end;
      size_t j = i + 1;
      while (j < stop && j < visible.size() && visible[j] && text[j] >= 0x20 && text[j] != U' ' &&
             (j < story.format.size() ? story.format[j] : 0) == fmt && IsEastAsian(text[j]) == eastAsian)
        ++j;
      // In the size its paragraph's style gives, when it gives none.
      const CharFormat f = LaidOutFormat(story, *line, static_cast<int>(i));
      const qmath::CharStyle style = TextStyleOf(f, c);
      const double y = baseline - static_cast<double>(f.position);
      const qmath::Box run = qmath::TextBox(text.substr(i, j - i), style);
      if (std::abs(run.width - (xAt(j) - xAt(i))) < 0.01) {
        run.Paint(p, QPointF(xAt(i), y));
      } else {
        // The font joins some characters (ligatures): each goes where the
        // layout put it.
        for (size_t k = i; k < j; ++k) qmath::TextBox(text.substr(k, 1), style).Paint(p, QPointF(xAt(k), y));
      }
      i = j;
    }
  }
}

// ---- shapes --------------------------------------------------------------------

QPainterPath AutoShapePath(int type, const QRectF& r) {
  QPainterPath path;
  const double w = r.width(), h = r.height();
  auto poly = [&](std::initializer_list<QPointF> pts) {
    QPolygonF pg;
    for (const QPointF& q : pts) pg << r.topLeft() + q;
    path.addPolygon(pg);
    path.closeSubpath();
  };
  switch (type) {
    case msoShapeOval:
      path.addEllipse(r);
      break;
    case msoShapeRoundedRectangle: {
      const double rad = std::min(w, h) * 0.1667;
      path.addRoundedRect(r, rad, rad);
      break;
    }
    case msoShapeFlowchartTerminator: {
      const double rad = std::min(w / 2, h / 2);
      path.addRoundedRect(r, rad, rad);
      break;
    }
    case msoShapeParallelogram:
    case msoShapeFlowchartData: {
      const double d = type == msoShapeFlowchartData ? w * 0.2 : std::min(w, h) * 0.25;
      poly({{d, 0}, {w, 0}, {w - d, h}, {0, h}});
      break;
    }
    case msoShapeTrapezoid: {
      const double d = std::min(w, h) * 0.25;
      poly({{d, 0}, {w - d, 0}, {w, h}, {0, h}});
      break;
    }
    case msoShapeDiamond:
    case msoShapeFlowchartDecision:
      poly({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
      break;
    case msoShapeIsoscelesTriangle:
      poly({{w / 2, 0}, {w, h}, {0, h}});
      break;
    case msoShapeRightTriangle:
      poly({{0, 0}, {w, h}, {0, h}});
      break;
    case msoShapeHexagon: {
      const double d = std::min(w, h) * 0.25;
      poly({{d, 0}, {w - d, 0}, {w, h / 2}, {w - d, h}, {d, h}, {0, h / 2}});
      break;
    }
    case msoShapeOctagon: {
      const double d = std::min(w, h) * 0.2929;
      poly({{d, 0}, {w - d, 0}, {w, d}, {w, h - d}, {w - d, h}, {d, h}, {0, h - d}, {0, d}});
      break;
    }
    case msoShapeRegularPentagon:
      poly({{w / 2, 0}, {w, h * 0.382}, {w * 0.809, h}, {w * 0.191, h}, {0, h * 0.382}});
      break;
    case msoShapeArc:
      // Word's default arc: the upper right quarter of the ellipse.
      path.arcMoveTo(QRectF(r.left() - w, r.top(), 2 * w, 2 * h), 90);
      path.arcTo(QRectF(r.left() - w, r.top(), 2 * w, 2 * h), 90, -90);
      break;
    default:
      path.addRect(r);
      break;
  }
  return path;
}

QPen PenOf(const LineFormat& line) {
  const double weight = std::clamp(static_cast<double>(line.weight), 0.1, 200.0);
  QPen pen(ColorOf(line.foreColor), weight);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  QList<qreal> dashes;
  switch (line.dashStyle) {
    case msoLineSquareDot: dashes = {1, 1}; break;
    case msoLineRoundDot:
      dashes = {0.01, 2};
      pen.setCapStyle(Qt::RoundCap);
      break;
    case msoLineDash: dashes = {4, 3}; break;
    case msoLineDashDot: dashes = {4, 3, 1, 3}; break;
    case msoLineDashDotDot: dashes = {4, 3, 1, 3, 1, 3}; break;
    case msoLineLongDash: dashes = {8, 3}; break;
    case msoLineLongDashDot: dashes = {8, 3, 1, 3}; break;
    default: break;
  }
  if (!dashes.isEmpty()) pen.setDashPattern(dashes);
  return pen;
}

// The 8x8 cell of each Office pattern (codes 1-48, in the order the writer
// names them as DrawingML presets), one byte a row, the high bit leftmost;
// a set bit is drawn in the foreground colour.
constexpr unsigned char kPatternCells[48][8] = {
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // pct5
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // pct10
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // pct20
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // pct25
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},  // pct30
    {0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55},  // pct40
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // pct50
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55},  // pct60
    {0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD},  // pct70
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},  // pct75
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},  // pct80
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},  // pct90
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // dkHorz
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},  // dkVert
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},  // dkDnDiag
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},  // dkUpDiag
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},  // smCheck
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},  // trellis
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // ltHorz
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // ltVert
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},  // ltDnDiag
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},  // ltUpDiag
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // smGrid
    {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00},  // dotDmnd
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83},  // wdDnDiag
    {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},  // wdUpDiag
    {0x00, 0x00, 0x11, 0x22, 0x44, 0x88, 0x00, 0x00},  // dashUpDiag
    {0x00, 0x00, 0x88, 0x44, 0x22, 0x11, 0x00, 0x00},  // dashDnDiag
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},  // narVert
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // narHorz
    {0x88, 0x88, 0x88, 0x88, 0x22, 0x22, 0x22, 0x22},  // dashVert
    {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00},  // dashHorz
    {0x8D, 0x0C, 0xC0, 0xD8, 0x1B, 0x03, 0x30, 0xB1},  // lgConfetti
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // lgGrid
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // horzBrick
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // lgCheck
    {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04},  // smConfetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},  // zigZag
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},  // solidDmnd
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},  // diagBrick
    {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},  // openDmnd
    {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0},  // plaid
    {0x77, 0x98, 0xF8, 0xF8, 0x77, 0x89, 0x8F, 0x8F},  // sphere
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},  // weave
    {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},  // dotGrid
    {0x00, 0x08, 0x04, 0x08, 0x00, 0x80, 0x01, 0x80},  // divot
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},  // shingle
    {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03},  // wave
};

// The pattern's cell in its two colours; codes out of range draw as 50 %.
QImage PatternCell(int pattern, const QColor& fore, const QColor& back) {
  const unsigned char* rows = kPatternCells[pattern >= 1 && pattern <= 48 ? pattern - 1 : 6];
  QImage cell(8, 8, QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) cell.setPixelColor(x, y, (rows[y] >> (7 - x)) & 1 ? fore : back);
  return cell;
}

void FillPath(QPainter& p, const FillFormat& fill, const QPainterPath& path) {
  if (!fill.visible) return;
  const double alpha = 1.0 - std::clamp(static_cast<double>(fill.transparency), 0.0, 1.0);
  if (fill.pattern > 0) {
    QBrush brush(PatternCell(fill.pattern, ColorOf(fill.foreColor, alpha), ColorOf(fill.backColor, alpha)));
    // A cell pixel is 1/96 inch on the page, square to the page whatever
    // the shape's turn, and a whole number of device pixels so that the
    // pattern stays crisp instead of blurring to grey.
    const double perPoint = std::sqrt(std::abs(p.worldTransform().determinant()));
    const double cellPixel = std::max(1.0, std::round(perPoint * 72.0 / 96.0));
    brush.setTransform(QTransform::fromScale(cellPixel, cellPixel) * p.worldTransform().inverted());
    // Cell pixels are blocks, not samples to blend.
    const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.fillPath(path, brush);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  } else {
    p.fillPath(path, ColorOf(fill.foreColor, alpha));
  }
}

// An arrowhead at `tip` pointing along `dir` (a unit vector).
void DrawArrowhead(QPainter& p, const LineFormat& line, int style, int length, int width, QPointF tip, QPointF dir) {
  if (style <= msoArrowheadNone || style > msoArrowheadOval) return;
  const double wgt = std::max(0.75, static_cast<double>(line.weight));
  const double len = wgt * (length == msoArrowheadShort ? 2.0 : length == msoArrowheadLong ? 5.0 : 3.0);
  const double half = wgt * (width == msoArrowheadNarrow ? 1.0 : width == msoArrowheadWide ? 2.5 : 1.5);
  const QPointF n(-dir.y(), dir.x());
  const QPointF back = tip - dir * len;
  const QColor color = ColorOf(line.foreColor);
  p.save();
  p.setPen(QPen(color, std::max(0.1, static_cast<double>(line.weight)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(color);
  switch (style) {
    case msoArrowheadOpen:
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF() << back + n * half << tip << back - n * half);
      break;
    case msoArrowheadStealth:
      p.drawPolygon(QPolygonF() << tip << back + n * half << tip - dir * (len * 0.6) << back - n * half);
      break;
    case msoArrowheadDiamond:
      p.drawPolygon(QPolygonF() << tip + dir * (len / 2) << tip + n * half << tip - dir * (len / 2) << tip - n * half);
      break;
    case msoArrowheadOval:
      p.drawEllipse(tip, len / 2, half);
      break;
    default:  // triangle
      p.drawPolygon(QPolygonF() << tip << back + n * half << back - n * half);
      break;
  }
  p.restore();
}

QPointF Unit(QPointF v) {
  const double l = std::hypot(v.x(), v.y());
  return l > 1e-9 ? v / l : QPointF(1, 0);
}

void StrokeWithArrows(QPainter& p, const LineFormat& line, const QPainterPath& path, bool open) {
  if (!line.visible || path.isEmpty()) return;
  p.strokePath(path, PenOf(line));
  if (!open || path.elementCount() < 2) return;
  const int n = path.elementCount();
  const QPointF first = path.elementAt(0), second = path.elementAt(1);
  const QPointF last = path.elementAt(n - 1), before = path.elementAt(n - 2);
  DrawArrowhead(p, line, line.beginArrowheadStyle, line.beginArrowheadLength, line.beginArrowheadWidth, first,
                Unit(first - second));
  DrawArrowhead(p, line, line.endArrowheadStyle, line.endArrowheadLength, line.endArrowheadWidth, last,
                Unit(last - before));
}

QPainterPath FreeformPath(const Shape& s) {
  QPainterPath path;
  const auto& nodes = s.nodes;
  if (nodes.empty()) return path;
  path.moveTo(nodes[0].point.x, nodes[0].point.y);
  size_t i = 1;
  while (i < nodes.size()) {
    if (nodes[i].segmentType == msoSegmentCurve && i + 2 < nodes.size()) {
      path.cubicTo(QPointF(nodes[i].point.x, nodes[i].point.y), QPointF(nodes[i + 1].point.x, nodes[i + 1].point.y),
                   QPointF(nodes[i + 2].point.x, nodes[i + 2].point.y));
      i += 3;
    } else {
      path.lineTo(nodes[i].point.x, nodes[i].point.y);
      ++i;
    }
  }
  if (s.closed) path.closeSubpath();
  return path;
}

void PaintTextFrame(QPainter& p, const Shape& s) {
  const TextFrame& tf = s.textFrame;
  if (tf.story.text.empty()) return;
  const float left = s.left + tf.marginLeft;
  const float top = s.top + tf.marginTop;
  float width = std::max(1.0f, s.width - tf.marginLeft - tf.marginRight);
  if (!tf.wordWrap) {
    // Unwrapped text keeps its lines whole, and is still aligned in the
    // box it fits in: the box is widened only for a line longer than it.
    const StoryLayout free = LayoutStory(tf.story, left, 1e6f, top, top, top);
    float widest = 0;
    for (const LayoutLine& line : free.lines)
      if (!line.x.empty()) widest = std::max(widest, line.x.back() - line.x.front());
    width = std::max(width, widest + 0.5f);
  }
  const StoryLayout layout = LayoutStory(tf.story, left, width, top, top, top);
  DrawStory(p, tf.story, layout, 1);
}

void PaintShapeAt(QPainter& p, const Shape& s, int depth) {
  if (depth > 64) return;
  p.save();
  const QRectF box(s.left, s.top, s.width, s.height);
  const QPointF centre = box.center();
  if (s.rotation != 0 || s.flipH || s.flipV) {
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(s.rotation);
    if (s.type != msoLine) t.scale(s.flipH ? -1 : 1, s.flipV ? -1 : 1);
    t.translate(-centre.x(), -centre.y());
    p.setTransform(t, true);
  }
  switch (s.type) {
    case msoLine: {
      // A line runs from the top left to the bottom right corner unless flipped.
      QPointF a(s.flipH ? box.right() : box.left(), s.flipV ? box.bottom() : box.top());
      QPointF b(s.flipH ? box.left() : box.right(), s.flipV ? box.top() : box.bottom());
      QPainterPath path(a);
      path.lineTo(b);
      StrokeWithArrows(p, s.line, path, true);
      break;
    }
    case msoFreeform: {
      const QPainterPath path = FreeformPath(s);
      if (s.closed) FillPath(p, s.fill, path);
      StrokeWithArrows(p, s.line, path, !s.closed);
      break;
    }
    case msoGroup:
    case msoCanvas:
      if (s.type == msoCanvas) {
        QPainterPath frame;
        frame.addRect(box);
        FillPath(p, s.fill, frame);
        StrokeWithArrows(p, s.line, frame, false);
      }
      for (const Shape& child : s.children) PaintShapeAt(p, child, depth + 1);
      break;
    case msoPicture:
      DrawPicture(p, s.picture, box);
      break;
    case msoAutoShape:
    case msoTextBox:
    case msoCallout: {
      const QPainterPath path = AutoShapePath(s.type == msoTextBox ? msoShapeRectangle : s.autoShapeType, box);
      if (s.autoShapeType != msoShapeArc || s.type == msoTextBox) FillPath(p, s.fill, path);
      StrokeWithArrows(p, s.line, path, s.autoShapeType == msoShapeArc && s.type != msoTextBox);
      break;
    }
    default:
      break;  // kinds the host keeps as raw drawing XML are not drawn
  }
  if (s.hasTextFrame || s.type == msoTextBox) {
    // Text turns with its shape but is not mirrored.
    if (s.flipH || s.flipV) {
      QTransform t;
      t.translate(centre.x(), centre.y());
      t.scale(s.flipH ? -1 : 1, s.flipV ? -1 : 1);
      t.translate(-centre.x(), -centre.y());
      p.setTransform(t, true);
    }
    PaintTextFrame(p, s);
  }
  p.restore();
}

}  // namespace

// A formula drawn in one colour, as its coverage: that colour at 256
// opacities, one byte a pixel instead of four. Nothing when the picture holds
// more than one colour.
std::optional<QRgb> OneColour(const QImage& argb) {
  std::optional<QRgb> colour;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      // Edges: premultiplied values carry too little to tell the colour.
      if (qAlpha(in[x]) < 32) continue;
      const QRgb c = qUnpremultiply(in[x]);
      if (!colour) {
        colour = c;
      } else if (std::abs(qRed(c) - qRed(*colour)) > 24 || std::abs(qGreen(c) - qGreen(*colour)) > 24 ||
                 std::abs(qBlue(c) - qBlue(*colour)) > 24) {
        return std::nullopt;
      }
    }
  }
  return colour.value_or(qRgb(0, 0, 0));
}

void PutBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  PutBigEndian(out, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(out.size() - start))));
}

// A PNG of a premultiplied ARGB picture: a palette of one colour's opacities
// when it has one colour, else RGBA. Written here rather than by the image
// library because a save draws every formula of a worksheet: one deflate
// stream serves them all, at light compression, with no allocation per picture.
std::string EncodePng(const QImage& argb, double dpi) {
  const std::optional<QRgb> colour = OneColour(argb);
  const int w = argb.width(), h = argb.height();
  const size_t stride = static_cast<size_t>(w) * (colour ? 1 : 4);
  std::string raw;
  raw.reserve((stride + 1) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    raw += '\0';  // no filter
    for (int x = 0; x < w; ++x) {
      if (colour) {
        raw += static_cast<char>(qAlpha(in[x]));
      } else {
        const QRgb c = qUnpremultiply(in[x]);
        for (int v : {qRed(c), qGreen(c), qBlue(c), qAlpha(c)}) raw += static_cast<char>(v);
      }
    }
  }
  thread_local struct Stream {
    z_stream z{};
    bool ok = deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    ~Stream() { deflateEnd(&z); }
  } stream;
  if (!stream.ok) return {};
  z_stream& z = stream.z;
  deflateReset(&z);
  std::string packed(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return {};
  packed.resize(z.total_out);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(w));
  PutBigEndian(header, static_cast<uint32_t>(h));
  header += std::string{'\x08', colour ? '\x03' : '\x06', '\0', '\0', '\0'};
  PutChunk(png, "IHDR", header);
  if (colour) {
    std::string palette, alphas;
    for (int i = 0; i < 256; ++i) {
      palette += {static_cast<char>(qRed(*colour)), static_cast<char>(qGreen(*colour)), static_cast<char>(qBlue(*colour))};
      alphas += static_cast<char>(i);
    }
    PutChunk(png, "PLTE", palette);
    PutChunk(png, "tRNS", alphas);
  }
  std::string phys;
  const auto per_metre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
  PutBigEndian(phys, per_metre);
  PutBigEndian(phys, per_metre);
  phys += '\x01';
  PutChunk(png, "pHYs", phys);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

std::optional<FieldPicture> DrawFieldPicture(const Story& story, int begin, double dpi) {
  if (begin < 0 || static_cast<size_t>(begin) >= story.text.size() || story.text[static_cast<size_t>(begin)] != kFieldBegin ||
      !(dpi > 0) || !qmath::EnsureGuiApplication())
    return std::nullopt;
  const size_t at = static_cast<size_t>(begin);
  const std::optional<qmath::Box> box = FieldBox(story, at, ScanField(story.text, at));
  if (!box) return std::nullopt;
  // The picture covers the formula's advance and its ink, with a hair of
  // room for antialiasing. Transparent rows pad its shorter side so that the
  // baseline runs through its middle: a reader that centres the picture on
  // the baseline, and one that lowers it by half its height, both stand it
  // where the page draws the formula. The line room beyond the ink is left
  // to the reader, so that a formula in a small label box fits it.
  QRectF ink;
  for (const qmath::Item& item : box->items) ink = ink.united(qmath::InkOf(item));
  if (ink.isEmpty()) ink = QRectF(0, -box->ascent, box->width, box->Height());
  ink.adjust(0, -0.5, 0, 0.5);
  const QRectF r = QRectF(0, ink.top(), box->width, ink.height()).united(ink);
  if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
  const double scale = dpi / 72.0;
  const double half = std::max(-r.top(), r.bottom());
  const int w = static_cast<int>(std::ceil(r.width() * scale));
  const int h = 2 * static_cast<int>(std::ceil(half * scale));
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 16LL * 1024 * 1024) return std::nullopt;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.setDotsPerMeterX(2835);
  img.setDotsPerMeterY(2835);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.scale(scale, scale);
    box->Paint(p, QPointF(-r.left(), h / 2.0 / scale));
  }
  FieldPicture pic;
  pic.png = EncodePng(img, dpi);
  if (pic.png.empty()) return std::nullopt;
  pic.width = static_cast<double>(w) / scale;
  pic.height = static_cast<double>(h) / scale;
  pic.descent = pic.height / 2;
  return pic;
}

void PaintShape(QPainter& painter, const Shape& shape) { PaintShapeAt(painter, shape, 0); }

namespace {

// The dpi at which a page of that size in points is about 40 million pixels.
double MaxDpiFor(double pw, double ph) { return std::sqrt(4e7 / (pw * ph / (72.0 * 72.0))); }

}  // namespace

double MaxRenderDpi(const Document& doc) {
  const double pw = std::clamp(static_cast<double>(doc.pageSetup.pageWidth), 1.0, 22 * 72.0);
  const double ph = std::clamp(static_cast<double>(doc.pageSetup.pageHeight), 1.0, 22 * 72.0);
  return MaxDpiFor(pw, ph);
}

void PaintPage(QPainter& p, const Document& doc, int page) {
  const std::shared_ptr<const StoryLayout> shared = SharedLayout(doc);
  const StoryLayout& layout = *shared;
  // A floating shape shows on the page of the paragraph it is anchored to.
  auto onPage = [&](const Shape& s) {
    const LayoutLine* line = LineAt(layout, s.anchor);
    return (line ? line->page : 1) == page;
  };
  for (const Shape& s : doc.shapes)
    if (s.behindText && onPage(s)) PaintShapeAt(p, s, 0);
  DrawStory(p, doc.main, layout, page);
  for (const Shape& s : doc.shapes)
    if (!s.behindText && onPage(s)) PaintShapeAt(p, s, 0);
}

QImage RenderPage(const Document& doc, int page, double dpi) {
  if (page < 1 || !(dpi > 0) || !qmath::EnsureGuiApplication()) return {};
  const std::shared_ptr<const StoryLayout> shared = SharedLayout(doc);
  const StoryLayout& layout = *shared;
  if (page > layout.pages) return {};
  // The page is as large as its section's, which need not be the last one's.
  const PointF size = static_cast<size_t>(page) <= layout.pageSizes.size()
                          ? layout.pageSizes[static_cast<size_t>(page) - 1]
                          : PointF{doc.pageSetup.pageWidth, doc.pageSetup.pageHeight};
  const double pw = std::clamp(static_cast<double>(size.x), 1.0, 22 * 72.0);
  const double ph = std::clamp(static_cast<double>(size.y), 1.0, 22 * 72.0);
  dpi = std::min(dpi, MaxDpiFor(pw, ph));
  const double scale = dpi / 72.0;
  const int w = std::max(1, static_cast<int>(std::lround(pw * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(ph * scale)));
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // 72 dots per inch on the device keeps fonts in points under the scale.
  img.setDotsPerMeterX(2835);
  img.setDotsPerMeterY(2835);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.scale(scale, scale);
  PaintPage(p, doc, page);
  p.end();
  return img;
}

}  // namespace qword
