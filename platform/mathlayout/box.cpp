// Boxes and the composite layouts built from them.
#include "platform/mathlayout/box.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>


namespace qmath {

namespace {

// Metrics are taken on a device of sixteen dots to the point and scaled
// back. On a 72-dpi device the font engine rounds the size to whole pixels:
// 10.5 pt text (the documents' default) would measure as 11 pt, and even
// whole sizes lose up to a sixtieth of every advance.
// Per-thread caches are never destroyed: a host may end its application
// object before threads and statics are torn down, and fonts must not outlive it.
constexpr double kMetricDotsPerPoint = 16;

QImage& MetricsDevice() {
  thread_local QImage* image = [] {
    auto* img = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = static_cast<int>(std::lround(72 * kMetricDotsPerPoint / 0.0254));
    img->setDotsPerMeterX(dotsPerMeter);
    img->setDotsPerMeterY(dotsPerMeter);
    return img;
  }();
  return *image;
}

// A font's metrics in points.
class PointMetrics {
 public:
  PointMetrics(const QFont& font, QPaintDevice* device) : fine_(font, device) {}
  double ascent() const { return fine_.ascent() / kMetricDotsPerPoint; }
  double descent() const { return fine_.descent() / kMetricDotsPerPoint; }
  double xHeight() const { return fine_.xHeight() / kMetricDotsPerPoint; }
  double horizontalAdvance(const QString& text) const { return fine_.horizontalAdvance(text) / kMetricDotsPerPoint; }

 private:
  QFontMetricsF fine_;
};

struct FontEntry {
  QFont font;
  std::unique_ptr<PointMetrics> metrics;
};

// Fonts and their metrics by style, since layout asks for them per character run.
const FontEntry& Font(const CharStyle& style) {
  thread_local auto& cache = *new std::map<std::tuple<std::string, double, bool, bool>, FontEntry>();
  // Runs of one style are common: the last lookup usually hits again.
  thread_local const FontEntry* last = nullptr;
  thread_local CharStyle lastStyle;
  if (last && lastStyle.size == style.size && lastStyle.bold == style.bold && lastStyle.italic == style.italic &&
      lastStyle.font == style.font)
    return *last;
  auto key = std::make_tuple(style.font, style.size, style.bold, style.italic);
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() > 512) {
      cache.clear();
      last = nullptr;
    }
    FontEntry e;
    e.font = ResolveFont(style);
    e.metrics = std::make_unique<PointMetrics>(e.font, &MetricsDevice());
    it = cache.emplace(std::move(key), std::move(e)).first;
  }
  last = &it->second;
  lastStyle = style;
  return it->second;
}

// The style a character is drawn in after its superscript/subscript formatting.
CharStyle Effective(const CharStyle& s, double* raise) {
  CharStyle e = s;
  *raise = 0;
  if (s.vertAlign == 1) {
    e.size = s.size * 0.65;
    *raise = s.size * 0.33;
  } else if (s.vertAlign == 2) {
    e.size = s.size * 0.65;
    *raise = -s.size * 0.14;
  }
  e.vertAlign = 0;
  return e;
}

QColor ColorOf(const CharStyle& s) { return QColor::fromRgba(s.color); }

double Em(const CharStyle& s) { return s.size; }

double Rule(const CharStyle& s) { return std::max(0.4, s.size * 0.05); }

Item LineItem(QPointF a, QPointF b, double pen, const QColor& color) {
  Item it;
  it.kind = Item::Kind::Line;
  it.pos = a;
  it.end = b;
  it.pen = pen;
  it.color = color;
  it.rect = QRectF(a, b).normalized().adjusted(-pen / 2, -pen / 2, pen / 2, pen / 2);
  return it;
}

Item PathItem(const QPainterPath& path, double pen, bool fill, const QColor& color) {
  Item it;
  it.kind = Item::Kind::Path;
  it.path = path;
  it.pen = pen;
  it.fill = fill;
  it.color = color;
  it.rect = path.boundingRect().adjusted(-pen / 2, -pen / 2, pen / 2, pen / 2);
  return it;
}

}  // namespace

std::vector<StyledChar> Styled(std::u32string_view text, const CharStyle& style) {
  std::vector<StyledChar> out;
  out.reserve(text.size());
  for (char32_t c : text) out.push_back({c, style});
  return out;
}

double FontAscent(const CharStyle& style) { return Font(style).metrics->ascent(); }
double FontDescent(const CharStyle& style) { return Font(style).metrics->descent(); }
double AxisHeight(const CharStyle& style) { return Font(style).metrics->xHeight() / 2; }

// ---- Box ---------------------------------------------------------------------------

void Box::Place(const Box& b, double dx, double dy) {
  const QPointF d(dx, dy);
  for (const Item& it : b.items) {
    Item c = it;
    c.pos += d;
    c.end += d;
    c.rect.translate(d);
    items.push_back(std::move(c));
  }
}

void Box::Cover(const Box& b, double dy) {
  ascent = std::max(ascent, b.ascent - dy);
  descent = std::max(descent, b.descent + dy);
}

void Box::Place(Box&& b, double dx, double dy) {
  const QPointF d(dx, dy);
  for (Item& it : b.items) {
    it.pos += d;
    it.end += d;
    it.rect.translate(d);
    items.push_back(std::move(it));
  }
  b.items.clear();
}

void Box::Append(Box&& b) {
  const double w = b.width;
  Cover(b, 0);
  Place(std::move(b), width, 0);
  width += w;
}

void Box::Append(const Box& b) {
  Place(b, width, 0);
  Cover(b, 0);
  width += b.width;
}

QRectF Box::InkRect() const {
  QRectF r;
  for (const Item& it : items) r = r.isNull() ? it.rect : r.united(it.rect);
  return r;
}

std::vector<const Item*> Box::FindText(char32_t ch) const {
  std::vector<const Item*> found;
  const QString needle = QString::fromUcs4(&ch, 1);
  for (const Item& it : items)
    if (it.kind == Item::Kind::Text && it.text.contains(needle)) found.push_back(&it);
  return found;
}

void Box::Paint(QPainter& painter, QPointF origin) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const Item& it : items) {
    switch (it.kind) {
      case Item::Kind::Text: {
        painter.save();
        painter.setPen(it.color);
        painter.translate(origin + it.pos);
        if (it.hscale != 1 || it.vscale != 1) painter.scale(it.hscale, it.vscale);
        // The font is sized in whole pixels near the size the glyphs take on
        // the device, then scaled to the exact size: a size in points would
        // be rounded to whole pixels of the 72-dpi device first (10.5 pt
        // drawn as 11), so the glyphs would not keep the advances the layout
        // measured. Near the device's own size the glyphs keep their weight.
        const double dotsPerPoint = painter.device() ? painter.device()->logicalDpiY() / 72.0 : 1.0;
        const double size = it.font.pointSizeF() * dotsPerPoint;
        const double onDevice = size * std::sqrt(std::abs(painter.combinedTransform().determinant()));
        const int pixels = std::max(1, static_cast<int>(std::lround(onDevice)));
        QFont sized = it.font;
        sized.setPixelSize(pixels);
        painter.setFont(sized);
        painter.scale(size / pixels, size / pixels);
        painter.drawText(QPointF(0, 0), it.text);
        painter.restore();
        break;
      }
      case Item::Kind::Line: {
        QPen pen(it.color, it.pen);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(origin + it.pos, origin + it.end);
        break;
      }
      case Item::Kind::Path: {
        QPen pen(it.color, it.pen);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(it.pen > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(it.fill ? QBrush(it.color) : QBrush(Qt::NoBrush));
        painter.drawPath(it.path.translated(origin + it.pos));
        break;
      }
    }
  }
  painter.restore();
}

// ---- primitives -------------------------------------------------------------------

Box TextBox(std::u32string_view text, const CharStyle& style) {
  double raise = 0;
  const CharStyle e = Effective(style, &raise);
  const FontEntry& entry = Font(e);
  const QFont& font = entry.font;
  const PointMetrics& fm = *entry.metrics;
  std::u32string shown;
  shown.reserve(text.size());
  for (char32_t c : text) shown.push_back(ShownChar(style, c));
  const QString s = QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size()));
  const double hscale = std::clamp(style.scaling, 1.0, 600.0) / 100.0;
  Box b;
  b.width = fm.horizontalAdvance(s) * hscale;
  b.ascent = fm.ascent() + raise;
  b.descent = std::max(0.0, fm.descent() - raise);
  if (!s.isEmpty()) {
    Item it;
    it.kind = Item::Kind::Text;
    it.pos = QPointF(0, -raise);
    it.text = s;
    it.font = font;
    it.hscale = hscale;
    it.color = ColorOf(style);
    it.rect = QRectF(0, -raise - fm.ascent(), b.width, fm.ascent() + fm.descent());
    b.items.push_back(std::move(it));
  }
  return b;
}

double CharAdvance(char32_t ch, const CharStyle& style) {
  double raise = 0;
  const CharStyle e = Effective(style, &raise);
  const char32_t shown = ShownChar(style, ch);
  const double hscale = std::clamp(style.scaling, 1.0, 600.0) / 100.0;
  return Font(e).metrics->horizontalAdvance(QString::fromUcs4(&shown, 1)) * hscale;
}

Box TextBox(const std::vector<StyledChar>& chars) {
  Box out;
  size_t i = 0;
  while (i < chars.size()) {
    size_t j = i + 1;
    while (j < chars.size() && chars[j].style == chars[i].style) ++j;
    std::u32string run;
    for (size_t k = i; k < j; ++k) run.push_back(chars[k].ch);
    out.Append(TextBox(run, chars[i].style));
    i = j;
  }
  return out;
}

Box Space(double width, const CharStyle& style) {
  Box b;
  b.width = width;
  b.ascent = FontAscent(style);
  b.descent = FontDescent(style);
  return b;
}

// ---- composites ---------------------------------------------------------------------

Box HList(const std::vector<Box>& parts) {
  Box out;
  for (const Box& p : parts) out.Append(p);
  return out;
}

Box Fraction(Box num, Box den, const CharStyle& style) {
  const double axis = AxisHeight(style);
  const double t = Rule(style);
  const double gap = Em(style) * 0.08;
  // The bar reaches a little past the wider row and stops short of the box's
  // sides, so that fractions side by side show two bars, not one.
  const double pad = Em(style) * 0.1;
  const double side = Em(style) * 0.05;
  const double w = std::max(num.width, den.width) + 2 * pad;
  Box b;
  b.width = w;
  const double numBase = -(axis + t / 2 + gap + num.descent);
  const double denBase = -axis + t / 2 + gap + den.ascent;
  b.Cover(num, numBase);
  b.Cover(den, denBase);
  b.Place(std::move(num), (w - num.width) / 2, numBase);
  b.Place(std::move(den), (w - den.width) / 2, denBase);
  b.items.push_back(LineItem(QPointF(side, -axis), QPointF(w - side, -axis), t, ColorOf(style)));
  return b;
}

Box Radical(Box radicand, const Box* index, const CharStyle& style) {
  const double em = Em(style);
  const double t = Rule(style);
  const double gap = em * 0.1;
  const double top = -(std::max(radicand.ascent, FontAscent(style) * 0.8) + gap + t / 2);
  const double bottom = std::max(radicand.descent, FontDescent(style) * 0.5);
  const double h = bottom - top;
  // The sign: a short tick, the down stroke, and the long up stroke to the bar.
  const double signW = std::min(em * 0.6, em * 0.3 + h * 0.12);
  const double downX = signW * 0.45;
  const double hookY = bottom - h * 0.42;
  double shift = 0;
  if (index) shift = std::max(0.0, index->width - downX * 0.9);
  QPainterPath p;
  p.moveTo(shift, hookY + em * 0.04);
  p.lineTo(shift + signW * 0.18, hookY);
  p.lineTo(shift + downX, bottom);
  p.lineTo(shift + signW, top);
  p.lineTo(shift + signW + radicand.width + em * 0.1, top);
  Box b;
  b.items.push_back(PathItem(p, t, false, ColorOf(style)));
  b.width = shift + signW + radicand.width + em * 0.15;
  b.ascent = -top + t;
  b.descent = bottom;
  b.Cover(radicand, 0);
  b.Place(std::move(radicand), shift + signW + em * 0.05, 0);
  if (index) {
    // The index sits left of the sign and above its hook.
    const double indexBase = hookY - em * 0.08 - index->descent;
    const double ix = shift + downX * 0.9 - index->width;
    b.Place(*index, ix, indexBase);
    b.Cover(*index, indexBase);
  }
  return b;
}

Box Raised(Box part, double raise) {
  Box b;
  b.width = part.width;
  b.ascent = std::max(0.0, part.ascent + raise);
  b.descent = std::max(0.0, part.descent - raise);
  b.Place(std::move(part), 0, -raise);
  return b;
}

QRectF InkOf(const Item& item) {
  if (item.kind != Item::Kind::Text) return item.rect;
  // The glyphs' outlines through the font engines that draw the text
  // (fallback fonts included), at a whole pixel size sixteen times the
  // point size, so that the ink is good to a thirty-second of a point.
  QFont fine = item.font;
  fine.setPixelSize(std::max(1, static_cast<int>(std::lround(item.font.pointSizeF() * kMetricDotsPerPoint))));
  const double scale = item.font.pointSizeF() / fine.pixelSize();
  QPainterPath path;
  path.addText(QPointF(0, 0), fine, item.text);
  const QRectF r = path.boundingRect();
  if (r.isEmpty()) return {};
  return QRectF(item.pos.x() + r.left() * scale * item.hscale, item.pos.y() + r.top() * scale * item.vscale,
                r.width() * scale * item.hscale, r.height() * scale * item.vscale);
}

namespace {

QRectF InkOf(const Box& b) {
  QRectF r;
  for (const Item& it : b.items) {
    const QRectF ink = InkOf(it);
    if (!ink.isNull()) r = r.isNull() ? ink : r.united(ink);
  }
  return r;
}

}  // namespace

Box Overstrike(std::vector<Box> parts, Align align) {
  Box b;
  for (const Box& p : parts) b.width = std::max(b.width, p.width);
  std::vector<double> dx(parts.size()), dy(parts.size(), 0);
  for (size_t k = 0; k < parts.size(); ++k) {
    const Box& p = parts[k];
    dx[k] = align == Align::Left ? 0 : align == Align::Right ? b.width - p.width : (b.width - p.width) / 2;
  }
  // The base is the part with the tallest ink; marks are much smaller parts
  // above its middle. Fonts draw marks such as U+02D9 anywhere from the
  // middle to the top of the em, so they are placed by their ink.
  if (parts.size() >= 2) {
    std::vector<QRectF> ink(parts.size());
    size_t base = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
      ink[k] = InkOf(parts[k]);
      if (ink[k].height() > ink[base].height()) base = k;
    }
    const QRectF under = ink[base].translated(dx[base], 0);
    for (size_t k = 0; k < parts.size(); ++k) {
      const QRectF& m = ink[k];
      if (k == base || m.isNull() || under.isNull()) continue;
      if (m.height() > 0.4 * under.height() || m.width() > under.width() || m.center().y() >= under.center().y())
        continue;
      const double gap = 0.15 * under.height();
      dy[k] = std::min(0.0, under.top() - gap - m.bottom());
      if (align == Align::Center) dx[k] = under.center().x() - m.center().x();
    }
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    b.Cover(parts[k], dy[k]);
    b.Place(std::move(parts[k]), dx[k], dy[k]);
  }
  return b;
}

namespace {

bool Stretchy(char32_t c) {
  return c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'{' || c == U'}' || c == U'|';
}

// A bracket drawn as a path spanning [top, bottom], `w` wide.
Box BracketPath(char32_t c, double top, double bottom, const CharStyle& style) {
  const double em = Em(style);
  const double h = bottom - top;
  const double t = Rule(style) * 1.2;
  const double w = c == U'|' ? em * 0.25 : std::min(em * 0.5, em * 0.3 + h * 0.04);
  QPainterPath p;
  const double mid = (top + bottom) / 2;
  const double in = w * 0.2, out = w * 0.8;
  switch (c) {
    case U'(':
      p.moveTo(out, top);
      p.cubicTo(in - w * 0.1, top + h * 0.2, in - w * 0.1, bottom - h * 0.2, out, bottom);
      break;
    case U')':
      p.moveTo(in, top);
      p.cubicTo(out + w * 0.1, top + h * 0.2, out + w * 0.1, bottom - h * 0.2, in, bottom);
      break;
    case U'[':
      p.moveTo(out, top);
      p.lineTo(in, top);
      p.lineTo(in, bottom);
      p.lineTo(out, bottom);
      break;
    case U']':
      p.moveTo(in, top);
      p.lineTo(out, top);
      p.lineTo(out, bottom);
      p.lineTo(in, bottom);
      break;
    case U'{': {
      const double x1 = w * 0.85, x2 = w * 0.5, x3 = w * 0.15;
      p.moveTo(x1, top);
      p.cubicTo(x2 - w * 0.05, top, x2, top + w * 0.15, x2, top + h * 0.12);
      p.lineTo(x2, mid - h * 0.1);
      p.cubicTo(x2, mid - w * 0.2, x3 + w * 0.2, mid, x3, mid);
      p.cubicTo(x3 + w * 0.2, mid, x2, mid + w * 0.2, x2, mid + h * 0.1);
      p.lineTo(x2, bottom - h * 0.12);
      p.cubicTo(x2, bottom - w * 0.15, x2 - w * 0.05, bottom, x1, bottom);
      break;
    }
    case U'}': {
      const double x1 = w * 0.15, x2 = w * 0.5, x3 = w * 0.85;
      p.moveTo(x1, top);
      p.cubicTo(x2 + w * 0.05, top, x2, top + w * 0.15, x2, top + h * 0.12);
      p.lineTo(x2, mid - h * 0.1);
      p.cubicTo(x2, mid - w * 0.2, x3 - w * 0.2, mid, x3, mid);
      p.cubicTo(x3 - w * 0.2, mid, x2, mid + w * 0.2, x2, mid + h * 0.1);
      p.lineTo(x2, bottom - h * 0.12);
      p.cubicTo(x2, bottom - w * 0.15, x2 + w * 0.05, bottom, x1, bottom);
      break;
    }
    default:  // '|'
      p.moveTo(w / 2, top);
      p.lineTo(w / 2, bottom);
      break;
  }
  Box b;
  b.items.push_back(PathItem(p, t, false, ColorOf(style)));
  b.width = w;
  b.ascent = -top;
  b.descent = bottom;
  return b;
}

Box OneBracket(char32_t c, const Box& content, const CharStyle& style) {
  const double natH = FontAscent(style) + FontDescent(style);
  if (Stretchy(c) && content.Height() > natH * 1.05) {
    const double pad = Em(style) * 0.05;
    return BracketPath(c, -content.ascent - pad, content.descent + pad, style);
  }
  const Box natural = TextBox(std::u32string(1, c), style);
  if (content.Height() <= natH) return natural;
  // A character that cannot stretch is centred on taller content.
  const double shift = (content.ascent - content.descent) / 2 - (natural.ascent - natural.descent) / 2;
  return Raised(natural, shift);
}

}  // namespace

Box Bracketed(Box content, char32_t left, char32_t right, const CharStyle& leftStyle,
              const CharStyle& rightStyle) {
  Box b;
  Box closing = right ? OneBracket(right, content, rightStyle) : Box{};
  if (left) b.Append(OneBracket(left, content, leftStyle));
  b.Append(std::move(content));
  if (right) b.Append(std::move(closing));
  return b;
}

Box Array(std::vector<Box> elements, const ArrayOptions& options, const CharStyle& style) {
  const int cols = std::max(1, options.columns);
  const size_t rows = (elements.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
  std::vector<double> colW(static_cast<size_t>(cols), 0), rowA(rows, 0), rowD(rows, 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    const size_t r = i / static_cast<size_t>(cols), c = i % static_cast<size_t>(cols);
    colW[c] = std::max(colW[c], elements[i].width);
    rowA[r] = std::max(rowA[r], elements[i].ascent);
    rowD[r] = std::max(rowD[r], elements[i].descent);
  }
  const double hs = options.hspace + (cols > 1 ? Em(style) * 0.3 : 0);
  std::vector<double> base(rows, 0);
  double y = 0;
  for (size_t r = 0; r < rows; ++r) {
    y += rowA[r];
    base[r] = y;
    y += rowD[r] + (r + 1 < rows ? options.vspace : 0);
  }
  const double total = y;
  // Centre the whole array on the maths axis.
  const double shift = -total / 2 - AxisHeight(style);
  Box b;
  for (size_t i = 0; i < elements.size(); ++i) {
    const size_t r = i / static_cast<size_t>(cols), c = i % static_cast<size_t>(cols);
    double x = 0;
    for (size_t k = 0; k < c; ++k) x += colW[k] + hs;
    const double slack = colW[c] - elements[i].width;
    x += options.align == Align::Left ? 0 : options.align == Align::Right ? slack : slack / 2;
    b.Place(std::move(elements[i]), x, base[r] + shift);
  }
  for (size_t c = 0; c < colW.size(); ++c) b.width += colW[c] + (c + 1 < colW.size() ? hs : 0);
  b.ascent = std::max(0.0, -shift);
  b.descent = std::max(0.0, total + shift);
  return b;
}

Box Framed(Box content, Borders borders, const CharStyle& style) {
  const double pad = Em(style) * 0.1;
  const double t = Rule(style);
  Box b;
  b.width = content.width + 2 * pad;
  b.ascent = content.ascent + pad;
  b.descent = content.descent + pad;
  b.Place(std::move(content), pad, 0);
  const QColor col = ColorOf(style);
  const double l = 0, r = b.width, tp = -b.ascent, bt = b.descent;
  if (borders.top) b.items.push_back(LineItem({l, tp}, {r, tp}, t, col));
  if (borders.bottom) b.items.push_back(LineItem({l, bt}, {r, bt}, t, col));
  if (borders.left) b.items.push_back(LineItem({l, tp}, {l, bt}, t, col));
  if (borders.right) b.items.push_back(LineItem({r, tp}, {r, bt}, t, col));
  return b;
}

Box Overlined(Box content, const CharStyle& style) {
  const double t = Rule(style);
  const double gap = Em(style) * 0.12;
  Box b = std::move(content);
  const double y = -(b.ascent + gap);
  b.items.push_back(LineItem({0, y}, {b.width, y}, t, ColorOf(style)));
  b.ascent = b.ascent + gap + t;
  return b;
}

Box OverArrow(Box content, const CharStyle& style) {
  const double t = Rule(style);
  const double em = Em(style);
  const double gap = em * 0.12;
  const double w = std::max(content.width, em * 0.6);
  const double y = -(content.ascent + gap + em * 0.1);
  Box b;
  b.width = w;
  b.Cover(content, 0);
  b.Place(std::move(content), (w - content.width) / 2, 0);
  const QColor col = ColorOf(style);
  b.items.push_back(LineItem({0, y}, {w, y}, t, col));
  QPainterPath head;
  head.moveTo(w, y);
  head.lineTo(w - em * 0.22, y - em * 0.09);
  head.lineTo(w - em * 0.22, y + em * 0.09);
  head.closeSubpath();
  b.items.push_back(PathItem(head, 0, true, col));
  b.ascent = -y + em * 0.1;
  return b;
}

QImage RenderToImage(const Box& box, double scale, int margin, bool transparent) {
  QRectF r = QRectF(0, -box.ascent, box.width, box.Height()).united(box.InkRect());
  if (r.width() <= 0 || r.height() <= 0) return {};
  const int w = static_cast<int>(std::ceil(r.width() * scale)) + 2 * margin;
  const int h = static_cast<int>(std::ceil(r.height() * scale)) + 2 * margin;
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 16LL * 1024 * 1024) return {};
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.setDotsPerMeterX(2835);
  img.setDotsPerMeterY(2835);
  img.fill(transparent ? Qt::transparent : Qt::white);
  QPainter p(&img);
  p.translate(margin, margin);
  p.scale(scale, scale);
  box.Paint(p, QPointF(-r.left(), -r.top()));
  p.end();
  return img;
}

}  // namespace qmath
