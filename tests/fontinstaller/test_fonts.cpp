// The built fonts carry the glyphs of their roles at the codes documents use:
// each compared, drawn, with the glyph of the free font it comes from.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <filesystem>

#include "platform/mathlayout/box.h"

namespace {

const std::filesystem::path kBin = QUORBLEX_BIN_DIR;

QRawFont Load(const std::string& path) {
  QRawFont f(QString::fromStdString(path), 64);
  EXPECT_TRUE(f.isValid()) << path;
  return f;
}

// The glyph of `code` drawn into a 96×96 picture, empty when the font has none.
QImage Drawn(const QRawFont& font, char32_t code) {
  QImage img(96, 96, QImage::Format_Grayscale8);
  img.fill(255);
  const QList<quint32> ids = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
  if (ids.isEmpty() || ids[0] == 0) return {};
  QPainterPath path = font.pathForGlyph(ids[0]);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(16, 72);
  p.fillPath(path, Qt::black);
  return img;
}

// Share of pixels whose grey differs by more than a quarter.
double Difference(const QImage& a, const QImage& b) {
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) ++differ;
  return static_cast<double>(differ) / (a.width() * a.height());
}

int Inked(const QImage& a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += qGray(a.pixel(x, y)) < 128;
  return n;
}

class BuiltFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
};

TEST_F(BuiltFonts, SymbolCodesShowTheSymbolGlyphs) {
  const QRawFont ours = Load((kBin / "symbol.ttf").string());
  const QRawFont urw = Load("/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf");
  // Every code of the Symbol font's table: at U+F0xx, as a word processor
  // stores them, the same glyph as the source font at that code.
  for (char32_t code = 0x21; code <= 0xFE; ++code) {
    if ((code >= 0x7F && code <= 0xA0) || code == 0xF0) continue;
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(code));
    const QImage mine = Drawn(ours, 0xF000 + code);
    const QImage source = Drawn(urw, code);
    ASSERT_FALSE(mine.isNull());
    ASSERT_FALSE(source.isNull());
    EXPECT_LT(Difference(mine, source), 0.01);
  }
  // And the codes stand for what the renderer's table says: alpha at 'a'.
  EXPECT_EQ(qmath::SymbolToUnicode(0xF061), U'α');
}

TEST_F(BuiltFonts, OwnSignsAndEuclidRoles) {
  const QRawFont own = Load((kBin / "quorblex.ttf").string());
  const QRawFont urw = Load("/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf");
  const QImage delta = Drawn(urw, 'D');  // the Symbol font's Delta
  for (char32_t code : {U'D', char32_t{0xF044}}) {
    const QImage sign = Drawn(own, code);
    ASSERT_FALSE(sign.isNull()) << static_cast<unsigned>(code);
    EXPECT_LT(Difference(sign, delta), 0.01);
  }
  EXPECT_TRUE(Drawn(own, 'A').isNull()) << "only the system's own signs";

  const QRawFont serif = Load("/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf");
  const QRawFont serifBold = Load("/usr/share/fonts/opentype/stix/STIXGeneral-Bold.otf");
  struct Case {
    const char* file;
    const QRawFont* source;
    char32_t code, sourceCode;
  } cases[] = {
      {"euextra.ttf", &serif, 0xF06D, U'∓'},  {"euextrab.ttf", &serifBold, 0xF06D, U'∓'},
      {"euextra.ttf", &serif, U'⌒', U'⌒'},     {"euextrab.ttf", &serifBold, U'⌢', U'⌢'},     {"euextra.ttf", &serif, U'→', U'→'},
      {"eumat1.ttf", &serif, U'⇒', U'⇒'},      {"eumat1b.ttf", &serifBold, U'x', U'x'},
      {"eumat2.ttf", &serif, U'∠', U'∠'},      {"eumat2b.ttf", &serifBold, U'≌', U'≌'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << std::hex << static_cast<unsigned>(c.code));
    const QImage mine = Drawn(Load((kBin / c.file).string()), c.code);
    const QImage source = Drawn(*c.source, c.sourceCode);
    ASSERT_FALSE(mine.isNull());
    ASSERT_FALSE(source.isNull());
    EXPECT_GT(Inked(mine), 50);
    EXPECT_LT(Difference(mine, source), 0.01);
  }
  EXPECT_TRUE(Drawn(Load((kBin / "eumat1.ttf").string()), 0xF06D).isNull()) << "the minus-plus is Euclid Extra's";
}

}  // namespace
