/*
 * Draws lines, circles, points, text and pictures into an off-screen image the size of the widget,
 * which paintEvent copies to the screen. Each drawing call records itself if asked, maps user
 * coordinates to pixels through the scale functions and paints through one shared QPainter, begun
 * on demand. The painter, the key of its current pen and the cached font and metrics outlive a
 * single call. Code that sets a pen directly must therefore clear penOn_, and code that reads,
 * fills or replaces the surface must call EndPainting first.
 */
#include "platform/ui/picture_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>
#include <numbers>

namespace qui {
namespace {

// Red sits in the low byte, so 0xFF8000 becomes red 0, green 128, blue 255.
QColor ToColor(uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

// Cuts a segment to a rectangle (Liang-Barsky); false when nothing is left.
// Dashing a segment that runs far beyond the surface costs time for nothing.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // One entry per edge: left, right, top, bottom. A negative p means the segment runs inwards
  // across that edge and can raise t0; a positive p means it runs outwards and can lower t1. From
  // (-10,5) to (30,5) in a 20 by 20 rectangle at the origin, the left edge gives t0 = 10/40 = 0.25
  // and the right edge t1 = 30/40 = 0.75, leaving (0,5) to (20,5).
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this edge: it lies wholly on one side, and dividing by p would be
    // meaningless.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Both ends are measured from the original start, which the next assignment overwrites.
  const QPointF start = a;
  a = start + QPointF(dx * t0, dy * t0);
  b = start + QPointF(dx * t1, dy * t1);
  return true;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // Qt need not erase the background first, because paintEvent covers the whole widget with an
  // opaque image.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() { EndPainting(); }

// The surface is checked first because a size change ends the painter. A fresh painter carries
// Qt's default pen, so the remembered key is dropped with it. The reference holds only until the
// next EndPainting.
QPainter& PictureBox::Painter() {
  EnsureSurface();
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&surface_);
    penOn_.reset();
  }
  return *painter_;
}

void PictureBox::EndPainting() {
  if (!painter_) return;
  painter_->end();
  painter_.reset();
  penOn_.reset();
}

// Painter() must run before the key is compared: it may begin a new painter and clear penOn_, and
// an old key would then leave the default pen in place.
void PictureBox::UsePen(uint32_t color) {
  QPainter& p = Painter();
  const auto key = std::make_tuple(color, drawStyle_, drawWidth_);
  if (penOn_ == key) return;
  p.setPen(MakePen(color));
  penOn_ = key;
}

// The font setters only store values; the change is noticed here by comparing keys. The metrics
// belong to the old font, so they go at the same time.
const QFont& PictureBox::CurrentFont() const {
  auto key = std::make_tuple(fontName_, fontSize_, fontItalic_, fontBold_);
  if (fontOf_ != key) {
    font_ = MakeFont();
    metrics_.reset();
    fontOf_ = std::move(key);
  }
  return font_;
}

const QFontMetricsF& PictureBox::CurrentMetrics() const {
  const QFont& font = CurrentFont();
  if (!metrics_) metrics_.emplace(font, &surface_);
  return *metrics_;
}

// --- scale -------------------------------------------------------------------

void PictureBox::Scale(double left, double top, double right, double bottom) {
  userScale_ = true;
  left_ = left;
  top_ = top;
  width_ = right - left;
  height_ = bottom - top;
}

// The stored edges stay but are ignored until Scale sets them again.
void PictureBox::ScaleToPixels() { userScale_ = false; }

double PictureBox::ScaleLeft() const { return userScale_ ? left_ : 0.0; }
double PictureBox::ScaleTop() const { return userScale_ ? top_ : 0.0; }
// In pixel scale the extent follows the widget's size, with a minimum of 1 so that it is never a
// zero divisor.
double PictureBox::ScaleWidth() const { return userScale_ ? width_ : double(std::max(1, width())); }
double PictureBox::ScaleHeight() const { return userScale_ ? height_ : double(std::max(1, height())); }

// Setting one edge or extent fixes the others at what they show now.
void PictureBox::SetScaleLeft(double v) {
  // The extent is kept, not the opposite edge: with 0 to 100, a new left of 10 gives 10 to 110.
  // Going through Scale also leaves pixel scale, so the extents no longer follow a resize.
  Scale(v, ScaleTop(), v + ScaleWidth(), ScaleTop() + ScaleHeight());
}
void PictureBox::SetScaleTop(double v) {
  Scale(ScaleLeft(), v, ScaleLeft() + ScaleWidth(), v + ScaleHeight());
}
void PictureBox::SetScaleWidth(double v) {
  Scale(ScaleLeft(), ScaleTop(), ScaleLeft() + v, ScaleTop() + ScaleHeight());
}
void PictureBox::SetScaleHeight(double v) {
  Scale(ScaleLeft(), ScaleTop(), ScaleLeft() + ScaleWidth(), ScaleTop() + v);
}

// With Scale(-10, 10, 10, -10) on 200 by 200 pixels, x = 5 gives 15 * 200 / 20 = 150, and y = 5
// gives -5 * 200 / -20 = 50. A zero extent maps everything to 0 instead of dividing by it.
double PictureBox::PixelX(double x) const {
  double w = ScaleWidth();
  if (w == 0) return 0;
  return (x - ScaleLeft()) * std::max(1, width()) / w;
}
double PictureBox::PixelY(double y) const {
  double h = ScaleHeight();
  if (h == 0) return 0;
  return (y - ScaleTop()) * std::max(1, height()) / h;
}
double PictureBox::UserX(double px) const { return ScaleLeft() + px * ScaleWidth() / std::max(1, width()); }
double PictureBox::UserY(double py) const { return ScaleTop() + py * ScaleHeight() / std::max(1, height()); }
// For lengths, so the direction of the axis is dropped. A zero extent gives 0, which callers must
// check before dividing.
double PictureBox::PixelsPerUnitX() const {
  double w = ScaleWidth();
  return w == 0 ? 0 : std::max(1, width()) / std::fabs(w);
}
double PictureBox::PixelsPerUnitY() const {
  double h = ScaleHeight();
  return h == 0 ? 0 : std::max(1, height()) / std::fabs(h);
}

// --- pen ---------------------------------------------------------------------

void PictureBox::SetBackColor(uint32_t color) {
  // Unlike Cls, this is not recorded and leaves the text position alone.
  backColor_ = color;
  EndPainting();
  EnsureSurface();
  surface_.fill(ToColor(backColor_));
  Changed();
}

QPen PictureBox::MakePen(uint32_t color) const {
  QPen pen(ToColor(color));
  pen.setWidth(drawWidth_);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Dash patterns show only on a one-pixel pen; a wider pen draws solid.
  Qt::PenStyle style = Qt::SolidLine;
  if (drawWidth_ <= 1) {
    switch (drawStyle_) {
      case kDrawDash: style = Qt::DashLine; break;
      case kDrawDot: style = Qt::DotLine; break;
      case kDrawDashDot: style = Qt::DashDotLine; break;
      case kDrawDashDotDot: style = Qt::DashDotDotLine; break;
      default: break;
    }
  }
  // Tested after the width, so an invisible pen stays invisible at any width.
  if (drawStyle_ == kDrawInvisible) style = Qt::NoPen;
  pen.setStyle(style);
  // Round caps reach half the pen width past each end point, 2 pixels for a width of 4.
  if (drawWidth_ > 1) pen.setCapStyle(Qt::RoundCap);
  return pen;
}

QBrush PictureBox::MakeBrush() const {
  QColor c = ToColor(fillColor_);
  switch (fillStyle_) {
    case kFillSolid: return QBrush(c);
    case 2: return QBrush(c, Qt::HorPattern);
    case 3: return QBrush(c, Qt::VerPattern);
    case 4: return QBrush(c, Qt::FDiagPattern);
    case 5: return QBrush(c, Qt::BDiagPattern);
    case 6: return QBrush(c, Qt::CrossPattern);
    case 7: return QBrush(c, Qt::DiagCrossPattern);
    // Style 1 and any unknown value leave the figure unfilled.
    default: return QBrush(Qt::NoBrush);
  }
}

QFont PictureBox::MakeFont() const {
  QFont font(QString::fromStdString(fontName_));
  font.setPointSizeF(fontSize_);
  font.setItalic(fontItalic_);
  font.setBold(fontBold_);
  return font;
}

// --- surface -----------------------------------------------------------------

void PictureBox::EnsureSurface() {
  // At least one pixel each way, since an empty QImage could not be painted on.
  QSize size(std::max(1, width()), std::max(1, height()));
  if (surface_.size() == size) return;
  // The painter points at the surface about to be replaced, and the metrics were measured against
  // it.
  EndPainting();
  metrics_.reset();
  QImage grown(size, QImage::Format_RGB32);
  // Old pixels are copied unscaled to the top-left corner and the rest takes the back colour.
  // Shrinking loses what is cut off: going from 300 pixels wide to 200 and back leaves the last
  // 100 columns blank.
  grown.fill(ToColor(backColor_));
  if (!surface_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, surface_);
  }
  surface_ = grown;
}

const QImage& PictureBox::Image() {
  // A copy taken now must not change with later drawing.
  EndPainting();
  EnsureSurface();
  return surface_;
}

void PictureBox::paintEvent(QPaintEvent*) {
  repaintAsked_ = false;
  EndPainting();
  EnsureSurface();
  QPainter p(this);
  p.drawImage(0, 0, surface_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  // Earlier drawing keeps its pixel position, while under a user scale later calls map to the new
  // size, so the two no longer line up until the picture is redrawn.
  EnsureSurface();
  QWidget::resizeEvent(event);
}

void PictureBox::Record(DrawCall::Kind kind, std::initializer_list<double> args, uint32_t color,
                        std::string_view text) {
  // Takes the pen and fill as they stand now, so it must run before the call changes any state.
  // Calls pile up until ClearCalls.
  if (!recording_) return;
  DrawCall call;
  call.kind = kind;
  call.args = args;
  call.color = color;
  call.drawStyle = drawStyle_;
  call.drawWidth = drawWidth_;
  call.fillStyle = fillStyle_;
  call.fillColor = fillColor_;
  call.text = text;
  calls_.push_back(std::move(call));
}

void PictureBox::Changed() {
  // A hidden box is painted whole when shown; a shown one paints what was
  // drawn since the last paint in one go.
  if (repaintAsked_ || !isVisible()) return;
  repaintAsked_ = true;
  Changed();
}

// --- drawing -----------------------------------------------------------------

void PictureBox::Cls() {
  Record(DrawCall::kCls, {}, backColor_);
  EndPainting();
  EnsureSurface();
  surface_.fill(ToColor(backColor_));
  currentX_ = ScaleLeft();
  currentY_ = ScaleTop();
  Changed();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t color) {
  // Recorded, and the position moved, even if the line turns out invisible or off the surface.
  Record(DrawCall::kLine, {x1, y1, x2, y2}, color);
  currentX_ = x2;
  currentY_ = y2;
  if (Invisible()) return;
  EnsureSurface();
  QPointF a(PixelX(x1), PixelY(y1)), b(PixelX(x2), PixelY(y2));
  // A NaN would slip through the comparisons in ClipSegment and reach the painter.
  if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
  // A wide line whose centre is just outside can still show inside, so the clip rectangle is
  // larger than the surface by more than the pen's reach.
  const double margin = drawWidth_ + 2.0;
  if (!ClipSegment(a, b, QRectF(surface_.rect()).adjusted(-margin, -margin, margin, margin))) return;
  // Also begins the painter if there is none, which makes the direct use of painter_ valid.
  UsePen(color);
  painter_->drawLine(a, b);
  Changed();
}

void PictureBox::Circle(double x, double y, double r, uint32_t color, std::optional<double> start,
                        std::optional<double> end, std::optional<double> aspect) {
  double a = aspect.value_or(1.0);
  Record(DrawCall::kCircle, {x, y, r, start.value_or(0.0), end.value_or(0.0), a}, color);
  currentX_ = x;
  currentY_ = y;
  EnsureSurface();
  // The radius is a length along x; the aspect is taken on the screen.
  double rx = std::fabs(r) * PixelsPerUnitX();
  double ry = rx;
  // With a radius of 100 pixels, an aspect of 0.5 gives semi-axes 100 by 50, and 2 gives 50 by
  // 100.
  if (a < 1) {
    ry = rx * std::fabs(a);
  } else if (a > 1) {
    rx = ry / a;
  }
  // The stroke straddles the outline, so pulling it in by half the pen keeps the outer edge at the
  // radius: 50 pixels with a pen of 10 is drawn at 45.
  if (drawStyle_ == kDrawInsideSolid && drawWidth_ > 1) {
    rx = std::max(0.0, rx - drawWidth_ / 2.0);
    ry = std::max(0.0, ry - drawWidth_ / 2.0);
  }
  QPointF centre(PixelX(x), PixelY(y));
  QRectF box(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
  QPainterPath path;
  bool arc = start.has_value() || end.has_value();
  if (!arc) {
    path.addEllipse(box);
  } else {
    double s = std::fabs(start.value_or(0.0));
    double e = std::fabs(end.value_or(2 * std::numbers::pi));
    double sweep = e - s;
    // From 3π/2 to π/2 the difference is -π, which becomes a sweep of π through 3 o'clock. Equal
    // angles give a full turn.
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    const double toDeg = 180.0 / std::numbers::pi;
    bool pie = start.value_or(0.0) < 0 || end.value_or(0.0) < 0;
    // arcTo joins the current point to the arc's start, so starting at the centre draws the first
    // radius; arcMoveTo starts on the arc without one. If only one end is negative, the fill still
    // covers the whole sector, because Qt closes open paths when filling.
    if (start.value_or(0.0) < 0) {
      path.moveTo(centre);
    } else {
      path.arcMoveTo(box, s * toDeg);
    }
    path.arcTo(box, s * toDeg, sweep * toDeg);
    if (end.value_or(0.0) < 0) path.lineTo(centre);
    if (!pie) {
      // An open arc has no interior to fill.
      if (!Invisible()) {
        UsePen(color);
        // The shared painter may still hold the brush of an earlier figure.
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPath(path);
      }
      Changed();
      return;
    }
  }
  QPainter& p = Painter();
  // An invisible pen drops only the outline; the fill is still drawn.
  if (Invisible()) {
    p.setPen(Qt::NoPen);
    penOn_.reset();
  } else {
    UsePen(color);
  }
  p.setBrush(MakeBrush());
  p.drawPath(path);
  Changed();
}

void PictureBox::PSet(double x, double y, uint32_t color) {
  Record(DrawCall::kPSet, {x, y}, color);
  currentX_ = x;
  currentY_ = y;
  QPainter& p = Painter();
  QPointF at(PixelX(x), PixelY(y));
  // The pen is set directly below, so the key no longer describes it. The draw style plays no part
  // here: a point shows even under the invisible style.
  penOn_.reset();
  if (drawWidth_ <= 1) {
    p.setPen(ToColor(color));
    p.drawPoint(at);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(ToColor(color));
    p.drawEllipse(at, drawWidth_ / 2.0, drawWidth_ / 2.0);
  }
  Changed();
}

void PictureBox::Print(const std::string& text) {
  Record(DrawCall::kPrint, {currentX_, currentY_}, foreColor_, text);
  QPainter& p = Painter();
  const QFont& font = CurrentFont();
  if (p.font() != font) p.setFont(font);
  p.setPen(ToColor(foreColor_));
  penOn_.reset();
  const QFontMetricsF& metrics = CurrentMetrics();
  QString s = QString::fromStdString(text);
  QPointF topLeft(PixelX(currentX_), PixelY(currentY_));
  // drawText places the baseline, so the ascent is added to put the top of the text at the current
  // position.
  p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), s);
  // The next line starts at the left edge, one line further down the screen.
  double down = metrics.height() / std::max(1, height()) * ScaleHeight();
  // The step carries the sign of the scale: a 15-pixel line on a 200-pixel box with ScaleHeight
  // -20 moves currentY_ by -1.5, which is down the screen.
  currentX_ = ScaleLeft();
  currentY_ += down;
  Changed();
}

double PictureBox::TextWidth(const std::string& text) const {
  const QFontMetricsF& metrics = CurrentMetrics();
  double ppu = PixelsPerUnitX();
  return ppu == 0 ? 0 : metrics.horizontalAdvance(QString::fromStdString(text)) / ppu;
}

double PictureBox::TextHeight(const std::string& text) const {
  const QFontMetricsF& metrics = CurrentMetrics();
  double ppu = PixelsPerUnitY();
  // An empty text counts as one line, and a trailing newline adds one.
  qsizetype lines = QString::fromStdString(text).count('\n') + 1;
  return ppu == 0 ? 0 : metrics.height() * double(lines) / ppu;
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, std::optional<double> w,
                              std::optional<double> h) {
  // Used only for the record: a missing size is turned into user units, with a tiny floor so that
  // a zero scale does not divide by zero. The drawing below takes the picture's own pixels
  // directly.
  double uw = w.value_or(picture.width() / std::max(PixelsPerUnitX(), 1e-300));
  double uh = h.value_or(picture.height() / std::max(PixelsPerUnitY(), 1e-300));
  Record(DrawCall::kPaintPicture, {x, y, uw, uh}, 0);
  if (picture.isNull()) return;
  QPainter& p = Painter();
  double px = PixelX(x), py = PixelY(y);
  // Sizes are lengths: the picture runs right and down the screen from
  // (x, y) whichever way the scale's axes grow.
  double pw = w ? *w * PixelsPerUnitX() : picture.width();
  double ph = h ? *h * PixelsPerUnitY() : picture.height();
  // Switched on for this call only, as the painter is shared with later drawing.
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(px, py, pw, ph), picture);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Changed();
}

}  // namespace qui
