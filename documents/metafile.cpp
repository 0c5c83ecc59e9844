// Placeable Windows metafile records from a paint engine. Coordinates are
// transformed here and written as 16-bit twentieths of a point; curves come
// flattened; each change of pen, brush or font creates the new object,
// selects it and deletes the old one, so few object slots are ever in use.
#include "documents/metafile.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "documents/jpeg_encoder.h"
#include "platform/mathlayout/box.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "platform/word/render.h"

namespace qdocs {

namespace {

// Record functions.
constexpr uint16_t kSetBkMode = 0x0102, kSetMapMode = 0x0103, kSetPolyFillMode = 0x0106, kSetTextAlign = 0x012E,
                   kSelectObject = 0x012D, kDeleteObject = 0x01F0, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                   kSetTextColor = 0x0209, kCreatePen = 0x02FA, kCreateFont = 0x02FB, kCreateBrush = 0x02FC,
                   kPolygon = 0x0324, kPolyline = 0x0325, kPolyPolygon = 0x0538, kExtTextOut = 0x0A32,
                   kStretchDib = 0x0F43;
constexpr int kTwips = 20;  // logical units per point
// These charset bytes also serve as the run kinds returned by KindOf.
constexpr uint8_t kAnsiCharset = 0, kSymbolCharset = 2, kGb2312Charset = 134;

struct Record {
  uint16_t function;
  std::string params;  // little-endian, an even number of bytes
};

// Only the low 16 bits are kept, low byte first, so a negative value comes out in two's
// complement: -2 is written as FE FF.
void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<int>(v & 0xFFFF));
  Put16(s, static_cast<int>(v >> 16));
}
// Out-of-range values stick at the limit instead of wrapping to the other side of the picture. At
// 20 units a point the limit is about 1638 points.
int16_t Clamp16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }
uint32_t ColorRef(const QColor& c) {
  // No transparency in the format: a translucent colour is blended on white.
  const double a = c.alphaF();
  // With an alpha of 0.5 a channel of 0 becomes 128 and one of 255 stays 255. The result is packed
  // with red in the low byte and the top byte zero.
  auto blend = [a](int v) { return static_cast<uint32_t>(std::lround(v * a + 255 * (1 - a))); };
  return blend(c.red()) | (blend(c.green()) << 8) | (blend(c.blue()) << 16);
}

}  // namespace

// QPainter drives this engine: begin writes the set-up records, updateState stores the painter's
// settings, and the draw methods turn them into records. Nothing is serialised until Bytes,
// because the headers need the total size, the largest record and the object count.
class MetafileEngine : public QPaintEngine {
 public:
  explicit MetafileEngine(const QRectF& bounds) : QPaintEngine(AllFeatures), bounds_(bounds) {}

  bool begin(QPaintDevice*) override {
    records_.clear();
    slots_.fill(false);
    pen_ = brush_ = font_ = -1;
    penKey_.clear();
    brushKey_.clear();
    fontKey_.clear();
    // ColorRef leaves the top byte zero, so this value matches no real colour and the first text
    // writes its colour record.
    textColour_ = 0xFFFFFFFF;
    std::string p;
    Put16(p, 8);  // MM_ANISOTROPIC: the reader scales the window to its frame
    Emit(kSetMapMode, p);
    p.clear();
    // These records take their parameters in reverse order, so y comes before x and height before
    // width.
    Put16(p, Clamp16(bounds_.top() * kTwips));
    Put16(p, Clamp16(bounds_.left() * kTwips));
    Emit(kSetWindowOrg, p);
    p.clear();
    Put16(p, Clamp16(bounds_.height() * kTwips));
    Put16(p, Clamp16(bounds_.width() * kTwips));
    Emit(kSetWindowExt, p);
    p.clear();
    Put16(p, 1);  // TRANSPARENT
    Emit(kSetBkMode, p);
    p.clear();
    Put16(p, 24);  // TA_BASELINE | TA_LEFT
    Emit(kSetTextAlign, p);
    return true;
  }
  bool end() override { return true; }
  Type type() const override { return User; }

  // Settings are only remembered here. The matching objects are created when something is drawn,
  // so a pen or font that is set but not used leaves no record.
  void updateState(const QPaintEngineState& s) override {
    const QPaintEngine::DirtyFlags f = s.state();
    if (f & DirtyPen) pen = s.pen();
    if (f & DirtyBrush) brush = s.brush();
    if (f & DirtyTransform) transform = s.transform();
    if (f & DirtyFont) font = s.font();
  }

  void drawPath(const QPainterPath& path) override {
    if (path.isEmpty()) return;
    // The transform is applied during flattening, so the polygons are already in device
    // coordinates and must not be mapped again.
    const QList<QPolygonF> polys = path.toSubpathPolygons(transform);
    if (brush.style() != Qt::NoBrush) {
      // The reader outlines a polygon with the selected pen. The null pen leaves the outline to
      // the polylines below, which are drawn over the fill.
      SelectPen(QPen(Qt::NoPen));
      SelectBrush(brush);
      SetFillMode(path.fillRule());
      std::string p;
      if (polys.size() == 1) {
        Emit(kPolygon, Points(polys[0], polys[0].isClosed()));
      } else {
        // Several subpaths go into one record so that the fill rule works across them and holes
        // stay open. The layout is the number of polygons, then every point count, then all the
        // points; substr(2) cuts off the count that Points puts in front.
        Put16(p, static_cast<int>(polys.size()));
        for (const QPolygonF& poly : polys) Put16(p, static_cast<int>(PointCount(poly, poly.isClosed())));
        for (const QPolygonF& poly : polys) p += Points(poly, poly.isClosed()).substr(2);
        Emit(kPolyPolygon, p);
      }
    }
    if (pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush) {
      // Readers draw wide dashed pens solid, so dashes go as pieces of line.
      const bool dashed = pen.style() != Qt::SolidLine;
      QPen solid = pen;
      solid.setStyle(Qt::SolidLine);
      SelectPen(solid);
      for (const QPolygonF& poly : polys) {
        if (poly.size() < 2) continue;
        if (!dashed) {
          Emit(kPolyline, Points(poly, false));
          continue;
        }
        for (const QPolygonF& dash : Dashes(poly)) Emit(kPolyline, Points(dash, false));
      }
    }
  }

  // The pieces of a (device) polyline that the pen's dash pattern inks.
  std::vector<QPolygonF> Dashes(const QPolygonF& poly) const {
    // Dash patterns are measured in pen widths, with thinner pens counted as 1. A pen of width 2
    // under a scale of 1.5 gives a unit of 3, so the pattern 4, 2 becomes 12 and 6 device units.
    const double unit = std::max(pen.widthF(), 1.0) * Scale();
    QVector<qreal> pattern = pen.dashPattern();
    if (pattern.isEmpty()) return {poly};
    double total = 0;
    // The floor of 0.05 keeps the total above zero for fmod and makes each cut below advance;
    // zero-length entries could otherwise loop for ever.
    for (qreal& v : pattern) total += (v = std::max(v * unit, 0.05));
    double phase = std::fmod(pen.dashOffset() * unit, total);
    size_t k = 0;
    // Finds the entry in which the line starts. With 12 and 6 and a phase of 14, the dash is used
    // up, k becomes 1 and the phase 2, so the line begins in a gap with 4 units left.
    while (phase >= pattern[static_cast<qsizetype>(k)]) {
      phase -= pattern[static_cast<qsizetype>(k)];
      k = (k + 1) % static_cast<size_t>(pattern.size());
    }
    double left = pattern[static_cast<qsizetype>(k)] - phase;  // of the current dash or gap
    std::vector<QPolygonF> out;
    QPolygonF current;
    // Even entries are dashes and odd ones gaps. `current` holds points only while a dash is being
    // drawn.
    if (k % 2 == 0) current << poly[0];
    for (qsizetype i = 1; i < poly.size(); ++i) {
      QPointF a = poly[i - 1];
      const QPointF b = poly[i];
      double length = std::hypot(b.x() - a.x(), b.y() - a.y());
      // Cuts the segment wherever an entry ends. A segment of 20 units with 12 and 6 gives a dash
      // from 0 to 12, a gap to 18, and a new dash whose remaining 10 units carry over into the
      // next segment, so dashes bend round corners.
      while (length > left) {
        const QPointF cut = a + (b - a) * (left / length);
        if (k % 2 == 0) {
          current << cut;
          out.push_back(current);
          current.clear();
        } else {
          // The end of a gap is the first point of the next dash.
          current << cut;
        }
        length -= left;
        a = cut;
        k = (k + 1) % static_cast<size_t>(pattern.size());
        left = pattern[static_cast<qsizetype>(k)];
      }
      left -= length;
      if (k % 2 == 0) current << b;
    }
    // A dash cut short by the end of the line is still drawn.
    if (k % 2 == 0 && current.size() >= 2) out.push_back(current);
    return out;
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainterPath path;
    if (count <= 0) return;
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    if (mode == PolylineMode) {
      // An open polyline must not be filled, so drawPath is run with an empty brush. The old brush
      // has to be put back, since updateState supplies one only when the painter's brush changes.
      const QBrush saved = brush;
      brush = QBrush();
      drawPath(path);
      brush = saved;
      return;
    }
    path.closeSubpath();
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
  }

  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
  }

  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    // The source box is widened to whole pixels. The cropped part then becomes the entire source,
    // which is why its origin is written as 0, 0 below.
    QImage part = image.copy(sr.toAlignedRect());
    if (part.isNull()) return;
    if (part.hasAlphaChannel()) {  // composed on white: the format has no alpha
      QImage flat(part.size(), QImage::Format_RGB32);
      flat.fill(Qt::white);
      QPainter p(&flat);
      p.drawImage(0, 0, part);
      p.end();
      part = flat;
    }
    const Dib dib = DibFromImage(part);
    // The destination is the device box around the mapped rectangle, in the same coordinates as
    // the path points.
    const QRectF dest = transform.mapRect(r);
    std::string p;
    Put32(p, 0x00CC0020);  // SRCCOPY
    Put16(p, 0);           // DIB_RGB_COLORS; then the source and destination boxes
    Put16(p, part.height());
    Put16(p, part.width());
    Put16(p, 0);
    Put16(p, 0);
    Put16(p, Clamp16(dest.height() * kTwips));
    Put16(p, Clamp16(dest.width() * kTwips));
    Put16(p, Clamp16(dest.top() * kTwips));
    Put16(p, Clamp16(dest.left() * kTwips));
    // A 40-byte bitmap header follows: size, one plane, 24 bits a pixel, no compression. The pixel
    // rows must come directly after it, as there is no palette.
    Put32(p, 40);
    Put32(p, static_cast<uint32_t>(dib.header.width));
    Put32(p, static_cast<uint32_t>(dib.header.height));
    Put16(p, 1);
    Put16(p, 24);
    Put32(p, 0);
    Put32(p, dib.header.sizeImage);
    Put32(p, 2835);
    Put32(p, 2835);
    Put32(p, 0);
    Put32(p, 0);
    p.append(reinterpret_cast<const char*>(dib.rows.data()), dib.rows.size());
    if (p.size() % 2) p += '\0';
    Emit(kStretchDib, p);
  }

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QFont f = item.font();
    // Runs of one kind: plain, Symbol codes, and Chinese text in GBK.
    const QList<uint> chars = text.toUcs4();
    QFontMetricsF metrics(f);
    // The width of the runs already written, in the painter's own units; TextRun applies the
    // transform afterwards.
    double advance = 0;
    size_t i = 0;
    while (i < static_cast<size_t>(chars.size())) {
      // A run ends where the kind changes, since one text record can use only one font and
      // charset. "x=α" gives "x=" as plain text, then "α" as a run of its own.
      const uint8_t kind = KindOf(chars[static_cast<qsizetype>(i)]);
      size_t j = i;
      QString run;
      while (j < static_cast<size_t>(chars.size()) && KindOf(chars[static_cast<qsizetype>(j)]) == kind) {
        const char32_t c = chars[static_cast<qsizetype>(j)];
        run += QString::fromUcs4(&c, 1);
        ++j;
      }
      TextRun(at + QPointF(advance, 0), f, kind, run);
      advance += metrics.horizontalAdvance(run);
      i = j;
    }
  }

  std::string Bytes() const {
    std::string body;
    // The end record, which is not in records_, is 3 words long, so no maximum can be lower.
    size_t maxRecord = 3;
    int objects = 0;
    for (const Record& r : records_) {
      // Sizes are in 16-bit words and include the record's own head: two words of size and one of
      // function. A triangle has 14 bytes of parameters, making 7 + 3 = 10 words.
      const size_t words = 3 + r.params.size() / 2;
      maxRecord = std::max(maxRecord, words);
      Put32(body, static_cast<uint32_t>(words));
      Put16(body, r.function);
      body += r.params;
    }
    // This is the peak number of slots in use at once, not the number of objects created; readers
    // size their object table by it.
    objects = maxSlots_;
    Put32(body, 3);  // the end record
    Put16(body, 0);

    std::string out;
    // Placeable header: key, handle, frame, units per inch, reserved, checksum.
    std::string head;
    Put32(head, 0x9AC6CDD7);
    Put16(head, 0);
    Put16(head, Clamp16(bounds_.left() * kTwips));
    Put16(head, Clamp16(bounds_.top() * kTwips));
    Put16(head, Clamp16(bounds_.right() * kTwips));
    Put16(head, Clamp16(bounds_.bottom() * kTwips));
    Put16(head, kMetafileUnitsPerInch);
    Put32(head, 0);
    uint16_t sum = 0;
    // The checksum is the XOR of the ten words before it, so it must be computed after all of them
    // are in place.
    for (size_t k = 0; k < 20; k += 2)
      sum ^= static_cast<uint16_t>(static_cast<uint8_t>(head[k]) | (static_cast<uint8_t>(head[k + 1]) << 8));
    Put16(head, sum);
    out += head;
    // Metafile header: in memory, 9 words, version 3.0, size in words.
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    // The size covers this 9-word header and the records, but not the placeable header in front.
    Put32(out, static_cast<uint32_t>(9 + body.size() / 2));
    Put16(out, objects);
    Put32(out, static_cast<uint32_t>(maxRecord));
    Put16(out, 0);
    return out + body;
  }

  QPen pen;
  QBrush brush;
  QTransform transform;
  QFont font;

 private:
  void Emit(uint16_t function, std::string params) {
    // Bytes divides the parameter length by two, so an odd one would make the record's size wrong
    // and shift everything after it.
    if (params.size() % 2) params += '\0';
    records_.push_back({function, std::move(params)});
  }

  size_t PointCount(const QPolygonF& poly, bool dropClosing) const {
    // A closed square arrives as 5 points and counts as 4. Points uses the same rule, and the
    // multi-polygon record depends on the two agreeing.
    return static_cast<size_t>(poly.size()) - (dropClosing && poly.size() > 1 ? 1 : 0);
  }

  // Count, then the points in twips; a closed ring's repeated first point is
  // left out of polygons, which close themselves.
  std::string Points(const QPolygonF& poly, bool dropClosing) const {
    std::string p;
    const size_t n = PointCount(poly, dropClosing);
    Put16(p, static_cast<int>(n));
    for (size_t k = 0; k < n; ++k) {
      // Unlike the window records, point lists have x before y.
      Put16(p, Clamp16(poly[static_cast<qsizetype>(k)].x() * kTwips));
      Put16(p, Clamp16(poly[static_cast<qsizetype>(k)].y() * kTwips));
    }
    return p;
  }

  // The lowest free object slot, as readers number new objects.
  int Create(uint16_t function, const std::string& params) {
    // A reader gives a new object the lowest free number without the file stating it, so slots_
    // has to mirror that choice exactly or later select and delete records would name the wrong
    // object.
    int slot = 0;
    while (slot < static_cast<int>(slots_.size()) && slots_[static_cast<size_t>(slot)]) ++slot;
    slots_[static_cast<size_t>(slot)] = true;
    maxSlots_ = std::max(maxSlots_, slot + 1);
    Emit(function, params);
    std::string s;
    Put16(s, slot);
    Emit(kSelectObject, s);
    return slot;
  }
  // The caller's Create has already run as the argument, so the new object is selected before the
  // old one is deleted. A pen in slot 0 is replaced by one in slot 1, and slot 0 is then free for
  // the next object. Pen, brush, font and one newcomer need four slots at most.
  void Replace(int& current, int fresh) {
    if (current >= 0) {
      std::string s;
      Put16(s, current);
      Emit(kDeleteObject, s);
      slots_[static_cast<size_t>(current)] = false;
    }
    current = fresh;
  }

  // The geometric mean of the two axis scales: 2 by 8 gives 4, and a pure rotation gives 1. Pen
  // widths and font heights have room for just one factor.
  double Scale() const { return std::sqrt(std::abs(transform.determinant())); }

  void SelectPen(const QPen& p) {
    std::string params;
    int style = 0;
    switch (p.style()) {
      case Qt::NoPen: style = 5; break;
      case Qt::DashLine: style = 1; break;
      case Qt::DotLine: style = 2; break;
      case Qt::DashDotLine: style = 3; break;
      case Qt::DashDotDotLine: style = 4; break;
      default: style = 0; break;
    }
    if (p.brush().style() == Qt::NoBrush) style = 5;
    // Width 0 asks the reader for its thinnest line, which suits a cosmetic pen because that does
    // not grow with the transform.
    const double width = (p.isCosmetic() || style == 5) ? 0 : p.widthF() * Scale() * kTwips;
    Put16(params, style);
    Put16(params, Clamp16(width));
    Put16(params, 0);
    Put32(params, ColorRef(p.color()));
    // The finished parameters serve as the cache key. They include the scaled width, so the same
    // pen under another scale counts as a new one.
    if (params == penKey_) return;
    penKey_ = params;
    Replace(pen_, Create(kCreatePen, params));
  }

  void SelectBrush(const QBrush& b) {
    std::string params;
    const bool none = b.style() == Qt::NoBrush;
    QColor colour = b.color();
    // The record holds a single colour, so a gradient is reduced to its first stop.
    if (b.gradient() != nullptr && !b.gradient()->stops().isEmpty()) colour = b.gradient()->stops().front().second;
    Put16(params, none ? 1 : 0);  // BS_NULL or BS_SOLID
    Put32(params, ColorRef(colour));
    Put16(params, 0);
    if (params == brushKey_) return;
    brushKey_ = params;
    Replace(brush_, Create(kCreateBrush, params));
  }

  void SetFillMode(Qt::FillRule rule) {
    const int mode = rule == Qt::WindingFill ? 2 : 1;
    // fillMode_ starts at 0, which is neither mode, so the first fill writes the record.
    if (mode == fillMode_) return;
    fillMode_ = mode;
    std::string p;
    Put16(p, mode);
    Emit(kSetPolyFillMode, p);
  }

  static uint8_t KindOf(uint c) {
    // Symbol fonts place their codes in this private range, offset by 0xF000; TextRun subtracts it
    // again.
    if (c >= 0xF020 && c <= 0xF0FF) return kSymbolCharset;
    if (c < 0x100) return kAnsiCharset;
    return kGb2312Charset;  // or a Symbol code, decided per run
  }

  void SelectFont(const QFont& f, uint8_t charset, const QString& face) {
    const double scale = Scale();
    // The record wants tenths of a degree, counter-clockwise, while y points down here, hence the
    // minus sign. A painter rotated by 90 degrees clockwise gives -900.
    const double angle = std::atan2(-transform.m12(), transform.m11()) * 1800 / M_PI;
    std::string params;
    // On this device one unit is a point, so a font sized in pixels (as the
    // renderer sizes text it draws under a scale) is that many points.
    const double em = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
    Put16(params, Clamp16(-em * scale * kTwips));  // negative: the em height
    Put16(params, 0);
    Put16(params, Clamp16(angle));
    Put16(params, Clamp16(angle));
    Put16(params, f.bold() ? 700 : 400);
    params += static_cast<char>(f.italic() ? 1 : 0);
    params += static_cast<char>(f.underline() ? 1 : 0);
    params += static_cast<char>(f.strikeOut() ? 1 : 0);
    params += static_cast<char>(charset);
    params += '\0';  // OUT_DEFAULT_PRECIS
    params += '\0';  // CLIP_DEFAULT_PRECIS
    params += static_cast<char>(4);  // ANTIALIASED_QUALITY
    params += '\0';  // DEFAULT_PITCH | FF_DONTCARE
    QByteArray name = face.toUtf8();
    // The face name is put in the encoding of its charset, so that a Chinese font name can be
    // matched by the reader.
    if (charset == kGb2312Charset) {
      QStringEncoder gbk("GBK");
      if (gbk.isValid()) name = gbk(face);
    }
    // The name field holds 32 bytes including the final zero.
    name.truncate(31);
    params.append(name.constData(), static_cast<size_t>(name.size()));
    params += '\0';
    if (params == fontKey_) return;
    fontKey_ = params;
    Replace(font_, Create(kCreateFont, params));
  }

  void TextRun(const QPointF& at, const QFont& f, uint8_t kind, const QString& run) {
    QByteArray bytes;
    QString face = f.family();
    uint8_t charset = kind;
    if (kind == kSymbolCharset) {
      for (char32_t c : run.toUcs4()) bytes += static_cast<char>(c - 0xF000);
      face = QStringLiteral("Symbol");
    } else if (kind == kAnsiCharset) {
      bytes = run.toLatin1();
    } else {
      // Greek and mathematics the Symbol font has go as its codes; the rest
      // as Chinese text.
      QByteArray symbol;
      for (char32_t c : run.toUcs4()) {
        char code = 0;
        for (char32_t k = 0x21; k <= 0xFE && code == 0; ++k)
          if (qmath::SymbolToUnicode(k) == c) code = static_cast<char>(k);
        // One character without a Symbol code sends the whole run to GBK. "αβ" can go as Symbol
        // text, but "α中" goes as Chinese text in the font's own family.
        if (code == 0) {
          symbol.clear();
          break;
        }
        symbol += code;
      }
      if (!symbol.isEmpty()) {
        bytes = symbol;
        charset = kSymbolCharset;
        face = QStringLiteral("Symbol");
      } else {
        QStringEncoder gbk("GBK");
        bytes = gbk.isValid() ? QByteArray(gbk(run)) : run.toUtf8();
      }
    }
    if (bytes.isEmpty()) return;
    SelectFont(f, charset, face);
    // Text is coloured by the painter's pen, and the record is written only when the colour
    // differs from the last one used for text.
    const uint32_t colour = ColorRef(pen.color());
    if (colour != textColour_) {
      textColour_ = colour;
      std::string p;
      Put32(p, colour);
      Emit(kSetTextColor, p);
    }
    const QPointF p0 = transform.map(at);
    std::string p;
    Put16(p, Clamp16(p0.y() * kTwips));
    Put16(p, Clamp16(p0.x() * kTwips));
    // The count is in encoded bytes, not characters: two Chinese characters in GBK count as 4.
    // Emit adds the padding byte for an odd length, which is not counted here.
    Put16(p, static_cast<int>(bytes.size()));
    Put16(p, 0);
    p.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    Emit(kExtTextOut, p);
  }

  QRectF bounds_;
  std::vector<Record> records_;
  std::array<bool, 64> slots_{};
  int maxSlots_ = 0;
  int pen_ = -1, brush_ = -1, font_ = -1;
  // The parameters of the objects now selected; an empty key matches no real object, so the first
  // use creates one.
  std::string penKey_, brushKey_, fontKey_;
  uint32_t textColour_ = 0xFFFFFFFF;
  int fillMode_ = 0;
};

MetafileDevice::MetafileDevice(const QRectF& bounds)
    : bounds_(bounds), engine_(std::make_unique<MetafileEngine>(bounds)) {}

MetafileDevice::~MetafileDevice() = default;

QPaintEngine* MetafileDevice::paintEngine() const { return engine_.get(); }

std::string MetafileDevice::Bytes() const { return engine_->Bytes(); }

int MetafileDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    // The right and bottom edges are used, not the width and height, because drawing coordinates
    // start at 0 and not at the corner of the bounds. Bounds from 10 to 110 report 110.
    case PdmWidth: return static_cast<int>(std::ceil(bounds_.right()));
    case PdmHeight: return static_cast<int>(std::ceil(bounds_.bottom()));
    case PdmWidthMM: return static_cast<int>(std::ceil(bounds_.right() * 25.4 / 72));
    case PdmHeightMM: return static_cast<int>(std::ceil(bounds_.bottom() * 25.4 / 72));
    case PdmNumColors: return 1 << 24;
    case PdmDepth: return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 72;  // one unit a point, as the renderer paints
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return 0;
  }
}

std::string DrawMetafile(const QRectF& bounds, const std::function<void(QPainter&)>& draw) {
  MetafileDevice device(bounds);
  QPainter painter(&device);
  draw(painter);
  // Painting has to be ended before the records are read, so that the device outlives the
  // painter's use of it.
  painter.end();
  return device.Bytes();
}

std::string MetafileOfShapes(const std::vector<qword::Shape>& shapes) {
  QRectF frame;
  // Uniting rectangles skips one whose width and height are both zero, so the 0.01 minimum keeps
  // the position of an empty shape in the frame.
  for (const qword::Shape& s : shapes) frame |= QRectF(s.left, s.top, std::max(s.width, 0.01F), std::max(s.height, 0.01F));
  frame.adjust(-6, -6, 6, 6);  // pens and arrowheads reach past the boxes
  return DrawMetafile(frame, [&](QPainter& p) {
    for (const qword::Shape& s : shapes) qword::PaintShape(p, s);
  });
}

std::string MetafileOfPage(const qword::Document& doc, int page) {
  const QRectF frame(0, 0, doc.pageSetup.pageWidth, doc.pageSetup.pageHeight);
  return DrawMetafile(frame, [&](QPainter& p) { qword::PaintPage(p, doc, page); });
}

// Turns the runtime's exception into a result and a message naming the path. `error` may be null,
// and it is left unchanged on success.
bool SaveMetafile(const std::string& path, const std::string& bytes, std::string* error) {
  try {
    qsys::WriteFileAtomic(path, bytes);
    return true;
  } catch (const qrt::RuntimeError& e) {
    if (error != nullptr) *error = path + ": " + e.what();
    return false;
  }
}

}  // namespace qdocs
