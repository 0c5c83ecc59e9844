#pragma once
// A picture box: a drawing surface that keeps what was drawn on it (a QImage)
// and repaints it, with a user coordinate system given by its four edges.
// Drawing calls take user coordinates; the pen (dash style, width), the fill
// and the font persist from one call to the next until set again, and across
// Cls. Colours travel as 0x00BBGGRR, red in the low byte.
//
// A redraw (every call up to the next look at the surface: a repaint, Image())
// goes through one painter, with its pen and font made once while they stay
// the same, as a plotting widget draws a frame.
//
// Tests read the surface with Image() and, with SetRecording(true), the list
// of drawing calls in user coordinates.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qui {

// DrawStyle values.
inline constexpr int kDrawSolid = 0, kDrawDash = 1, kDrawDot = 2, kDrawDashDot = 3, kDrawDashDotDot = 4,
                     kDrawInvisible = 5, kDrawInsideSolid = 6;
// FillStyle values: 0 solid, 1 transparent (the default), 2..7 hatches.
inline constexpr int kFillSolid = 0, kFillTransparent = 1;

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  // One drawing call as made, in user coordinates, with the pen it met.
  struct DrawCall {
    enum Kind { kCls, kLine, kCircle, kPSet, kPrint, kPaintPicture };
    Kind kind = kLine;
    // kLine: x1 y1 x2 y2; kCircle: x y r start end aspect (start/end 0 and
    // aspect 1 when not given); kPSet: x y; kPrint: x y (top-left);
    // kPaintPicture: x y w h.
    std::vector<double> args;
    uint32_t color = 0;
    int drawStyle = 0;
    int drawWidth = 1;
    int fillStyle = kFillTransparent;
    uint32_t fillColor = 0;
    std::string text;  // kPrint only
  };

  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // --- user scale -------------------------------------------------------
  // Until a scale is set, user units are pixels from the top-left corner.
  void Scale(double left, double top, double right, double bottom);
  void ScaleToPixels();
  double ScaleLeft() const;
  double ScaleTop() const;
  double ScaleWidth() const;   // right - left (may be negative)
  double ScaleHeight() const;  // bottom - top (negative when y grows upwards)
  void SetScaleLeft(double v);
  void SetScaleTop(double v);
  void SetScaleWidth(double v);
  void SetScaleHeight(double v);

  // User coordinates to pixels of the surface and back; lengths in pixels.
  double PixelX(double x) const;
  double PixelY(double y) const;
  double UserX(double px) const;
  double UserY(double py) const;
  double PixelsPerUnitX() const;  // magnitude
  double PixelsPerUnitY() const;  // magnitude

  // --- pen, fill, font ---------------------------------------------------
  int DrawStyle() const { return drawStyle_; }
  // Any value is kept as given; one outside 0..6 draws solid.
  void SetDrawStyle(int style) { drawStyle_ = style; }
  int DrawWidth() const { return drawWidth_; }
  // A width below one pixel draws at one pixel.
  void SetDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int style) { fillStyle_ = style; }
  uint32_t FillColor() const { return fillColor_; }
  void SetFillColor(uint32_t color) { fillColor_ = color; }
  uint32_t ForeColor() const { return foreColor_; }
  void SetForeColor(uint32_t color) { foreColor_ = color; }
  uint32_t BackColor() const { return backColor_; }
  // Changing the back colour clears the surface, as the control does.
  void SetBackColor(uint32_t color);
  std::string FontName() const { return fontName_; }
  void SetFontName(const std::string& name) { fontName_ = name; }
  double FontSize() const { return fontSize_; }
  void SetFontSize(double points) { fontSize_ = points > 0 ? points : fontSize_; }
  bool FontItalic() const { return fontItalic_; }
  void SetFontItalic(bool italic) { fontItalic_ = italic; }
  bool FontBold() const { return fontBold_; }
  void SetFontBold(bool bold) { fontBold_ = bold; }
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double x) { currentX_ = x; }
  void SetCurrentY(double y) { currentY_ = y; }

  // --- drawing -----------------------------------------------------------
  // Fills the surface with the back colour; the text position goes to the
  // top-left corner of the scale.
  void Cls();
  // One segment; the end point becomes the current position.
  void Line(double x1, double y1, double x2, double y2, uint32_t color);
  void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, foreColor_); }
  // A circle of radius r measured along the x axis, true on the screen.
  // aspect (vertical over horizontal): below 1 the radius is the horizontal
  // semi-axis, above 1 the vertical one. start/end (radians, counter-
  // clockwise from 3 o'clock) draw an arc; a negative one also draws the
  // radius to that end. The closed figure is filled by FillStyle/FillColor.
  void Circle(double x, double y, double r, uint32_t color, std::optional<double> start = std::nullopt,
              std::optional<double> end = std::nullopt, std::optional<double> aspect = std::nullopt);
  void PSet(double x, double y, uint32_t color);
  // Text in ForeColor with its top-left corner at (CurrentX, CurrentY); then
  // the position moves to the start of the next line.
  void Print(const std::string& text);
  // Text extents in user units, as magnitudes.
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;
  // Draws the picture scaled into the rectangle with top-left corner (x, y),
  // w and h in user units; a missing size takes the picture's own.
  void PaintPicture(const QImage& picture, double x, double y, std::optional<double> w = std::nullopt,
                    std::optional<double> h = std::nullopt);
  // Shows the surface now.
  void Refresh() { update(); }

  // --- reading back ------------------------------------------------------
  const QImage& Image();
  void SetRecording(bool on) { recording_ = on; }
  const std::vector<DrawCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  QSize sizeHint() const override { return {240, 240}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnsureSurface();
  // The redraw's painter on the surface, begun at the first call that draws.
  QPainter& Painter();
  // Ends the painter: before the surface is read, copied, filled or resized.
  void EndPainting();
  // Puts the pen of the current style and width in color on the painter,
  // made anew only when one of them changed.
  void UsePen(uint32_t color);
  QPen MakePen(uint32_t color) const;
  QBrush MakeBrush() const;
  QFont MakeFont() const;
  // The current font and its metrics on the surface, made once per font.
  const QFont& CurrentFont() const;
  const QFontMetricsF& CurrentMetrics() const;
  bool Invisible() const { return drawStyle_ == kDrawInvisible; }
  // Keeps the call when recording; nothing is built otherwise.
  void Record(DrawCall::Kind kind, std::initializer_list<double> args, uint32_t color, std::string_view text = {});
  // Asks for a repaint once per redraw rather than once per call.
  void Changed();

  QImage surface_;
  bool userScale_ = false;
  double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
  int drawStyle_ = kDrawSolid;
  int drawWidth_ = 1;
  int fillStyle_ = kFillTransparent;
  uint32_t fillColor_ = 0;
  uint32_t foreColor_ = 0;
  uint32_t backColor_ = 0xFFFFFF;
  std::string fontName_ = "Sans Serif";
  double fontSize_ = 9;
  bool fontItalic_ = false;
  bool fontBold_ = false;
  double currentX_ = 0, currentY_ = 0;
  bool recording_ = false;
  std::vector<DrawCall> calls_;

  std::unique_ptr<QPainter> painter_;
  bool repaintAsked_ = false;
  // The pen on the painter as (colour, style, width); unset when something
  // else was put there.
  std::optional<std::tuple<uint32_t, int, int>> penOn_;
  mutable std::optional<std::tuple<std::string, double, bool, bool>> fontOf_;
  mutable QFont font_;
  mutable std::optional<QFontMetricsF> metrics_;
};

}  // namespace qui
