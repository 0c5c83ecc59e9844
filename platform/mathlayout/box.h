#pragma once
// The math-layout engine: boxes with width, ascent and descent that hold what
// they draw as a flat list of items in points, relative to the box's baseline
// origin (y grows downward, so ascent is above y = 0). Composite layouts
// (fractions, radicals, scripts, brackets, arrays) copy their parts' items with
// an offset; the result can be painted at any scale or searched by tests.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace qmath {

// The formatting a document gives one character.
struct CharStyle {
  std::string font = "Times New Roman";
  double size = 10.5;  // points
  bool bold = false;
  bool italic = false;
  uint32_t color = 0xFF000000;  // ARGB
  int vertAlign = 0;            // 0 baseline, 1 superscript, 2 subscript
  double scaling = 100;         // horizontal scaling in per cent

  bool operator==(const CharStyle&) const = default;
};

struct StyledChar {
  char32_t ch = 0;
  CharStyle style;
};

// A run of plain text with one style, for callers that have no per-character
// formatting.
std::vector<StyledChar> Styled(std::u32string_view text, const CharStyle& style = {});

struct Item {
  enum class Kind { Text, Line, Path };
  Kind kind = Kind::Text;
  QPointF pos;  // Text: baseline origin; Line: start; Path: translation
  QPointF end;  // Line: end
  QString text;
  QFont font;
  double hscale = 1;  // horizontal scaling of a text item
  double vscale = 1;  // vertical scaling of a text item (stretched symbols)
  QPainterPath path;
  bool fill = false;
  double pen = 0.5;  // stroke width in points
  QColor color = Qt::black;
  QRectF rect;  // what the item covers, in box coordinates
};

struct Box {
  double width = 0;
  double ascent = 0;
  double descent = 0;
  std::vector<Item> items;

  double Height() const { return ascent + descent; }
  // Copies b's items into this box, b's origin placed at (dx, dy).
  void Place(const Box& b, double dx, double dy);
  void Place(Box&& b, double dx, double dy);
  // Appends b at the right end, on the same baseline, and grows the box.
  void Append(const Box& b);
  void Append(Box&& b);
  // Grows ascent/descent so that a part placed at baseline offset dy fits.
  void Cover(const Box& b, double dy);
  // The items' bounding rectangle (text by its font box), in box coordinates.
  QRectF InkRect() const;
  // Paints the box with its baseline origin at `origin` (in the painter's units).
  void Paint(QPainter& painter, QPointF origin) const;
  // Text items whose text holds `ch`, in item order (for structural checks).
  std::vector<const Item*> FindText(char32_t ch) const;
};

// What an item inks, in box coordinates: a text item by the outlines of its
// glyphs (not its font box), a line or a path by its rectangle.
QRectF InkOf(const Item& item);

// ---- fonts -------------------------------------------------------------------
// The installed font that stands in for a document's font name: serif for Times
// New Roman and unknown Latin names, Noto CJK for Chinese names, a font with
// Greek and mathematics for Symbol and Euclid Extra.
QFont ResolveFont(const CharStyle& style);
// The character a document character shows: Symbol-font codes become the
// Greek and mathematical characters they stand for, Euclid Extra's U+F06D the
// minus-plus sign.
char32_t ShownChar(const CharStyle& style, char32_t ch);
// True for the names of symbol fonts whose codes are mapped by ShownChar.
bool IsSymbolFont(std::string_view name);
// The Unicode character of a code of the Symbol font (0x20..0xFF, 0xF020..0xF0FF).
char32_t SymbolToUnicode(char32_t code);

// ---- primitives ----------------------------------------------------------------
// Text in one style; the style's vertAlign raises or lowers and shrinks it.
Box TextBox(std::u32string_view text, const CharStyle& style);
// The same for styled characters: runs of one style become one item each.
Box TextBox(const std::vector<StyledChar>& chars);
// The advance width in points of one character as TextBox draws it (its shown
// character, raised or lowered size, horizontal scaling), so that a page
// layout measures text as the renderer draws it.
double CharAdvance(char32_t ch, const CharStyle& style);
// Empty space of the given width, with the style's ascent and descent.
Box Space(double width, const CharStyle& style);
// Ascent, descent and the height of the maths axis of a style's font.
double FontAscent(const CharStyle& style);
double FontDescent(const CharStyle& style);
double AxisHeight(const CharStyle& style);

// ---- composites ----------------------------------------------------------------
// Parts are taken by value: pass temporaries (or std::move) to avoid copying
// their items.
enum class Align { Left, Center, Right };

Box HList(const std::vector<Box>& parts);
Box Fraction(Box num, Box den, const CharStyle& style);
// `index` may be null for a square root.
Box Radical(Box radicand, const Box* index, const CharStyle& style);
// A part moved up (positive) or down (negative) by `raise` points.
Box Raised(Box part, double raise);
// Parts stacked on each other, aligned in their common width. A small mark
// over a bigger part (a recurring decimal's dot over its digit) is placed by
// its ink: centred on the ink under it and clear above it, wherever its font
// draws it in the em.
Box Overstrike(std::vector<Box> parts, Align align);
// Brackets around content; a zero character draws no bracket on that side.
// (), [], {}, | grow with the content and are drawn as paths when tall.
Box Bracketed(Box content, char32_t left, char32_t right, const CharStyle& leftStyle,
              const CharStyle& rightStyle);
struct ArrayOptions {
  int columns = 1;
  Align align = Align::Center;
  double vspace = 0;  // extra points between rows
  double hspace = 0;  // extra points between columns
};
// Elements in rows of `columns`, rows stacked, centred on the maths axis.
Box Array(std::vector<Box> elements, const ArrayOptions& options, const CharStyle& style);
struct Borders {
  bool top = false, bottom = false, left = false, right = false;
};
Box Framed(Box content, Borders borders, const CharStyle& style);
// A bar over the content (overline) or an arrow over it (vector).
Box Overlined(Box content, const CharStyle& style);
Box OverArrow(Box content, const CharStyle& style);

// Paints a box into a new image: white background, `margin` pixels around the
// box's ink, `scale` pixels per point. Returns a null image when empty.
QImage RenderToImage(const Box& box, double scale, int margin, bool transparent = false);

}  // namespace qmath
