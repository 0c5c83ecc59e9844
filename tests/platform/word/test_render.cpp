// The page renderer: a graph-like drawing and a page of text with fields
// against golden pictures, and the shape and text formats checked on pixels.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <chrono>
#include <tuple>

#include "platform/mathlayout/gui.h"
#include "platform/word/layout.h"
#include "platform/word/render.h"
#include "platform/word/story.h"
#include "tests/platform/mathlayout/golden.h"

using namespace qword;

namespace {

constexpr double kDpi = 144;  // 2 pixels per point

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(qmath::EnsureGuiApplication()); }

  static Document SmallPage() {
    Document doc;
    doc.pageSetup.pageWidth = 300;
    doc.pageSetup.pageHeight = 200;
    doc.pageSetup.leftMargin = doc.pageSetup.rightMargin = 20;
    doc.pageSetup.topMargin = doc.pageSetup.bottomMargin = 20;
    doc.main = NewStory();
    return doc;
  }
  static Story Text(const std::u32string& text, const CharFormat& f = {}) {
    Story s = NewStory();
    InsertText(s, 0, text, f);
    return s;
  }
  static Shape Line(float x1, float y1, float x2, float y2) {
    Shape s;
    s.type = msoLine;
    s.left = std::min(x1, x2);
    s.top = std::min(y1, y2);
    s.width = std::abs(x2 - x1);
    s.height = std::abs(y2 - y1);
    s.flipH = x2 < x1;
    s.flipV = y2 < y1;
    return s;
  }
  static Shape Rect(float l, float t, float w, float h, Rgb fill) {
    Shape s;
    s.type = msoAutoShape;
    s.autoShapeType = msoShapeRectangle;
    s.left = l, s.top = t, s.width = w, s.height = h;
    s.fill.foreColor = fill;
    s.line.visible = false;
    return s;
  }
  static Shape Label(float l, float t, float w, float h, Story story) {
    Shape s;
    s.type = msoTextBox;
    s.left = l, s.top = t, s.width = w, s.height = h;
    s.hasTextFrame = true;
    s.fill.visible = false;
    s.line.visible = false;
    s.textFrame.marginLeft = s.textFrame.marginRight = s.textFrame.marginTop = s.textFrame.marginBottom = 0;
    s.textFrame.story = std::move(story);
    return s;
  }
  // The pixel at a page point.
  static QColor At(const QImage& img, double x, double y) {
    return QColor(img.pixel(static_cast<int>(x * kDpi / 72), static_cast<int>(y * kDpi / 72)));
  }
  static int Dark(const QImage& img, QRectF pts) {
    const double k = kDpi / 72;
    int n = 0;
    for (int y = static_cast<int>(pts.top() * k); y < static_cast<int>(pts.bottom() * k); ++y)
      for (int x = static_cast<int>(pts.left() * k); x < static_cast<int>(pts.right() * k); ++x)
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128) ++n;
    return n;
  }
};

TEST_F(RenderTest, GraphLikeGroupMatchesItsGoldenPicture) {
  Document doc = SmallPage();
  Shape group;
  group.type = msoGroup;
  group.left = 20, group.top = 20, group.width = 260, group.height = 160;
  Shape xAxis = Line(30, 120, 270, 120);
  xAxis.line.endArrowheadStyle = msoArrowheadTriangle;
  Shape yAxis = Line(150, 170, 150, 25);
  yAxis.line.endArrowheadStyle = msoArrowheadTriangle;
  Shape asymptote = Line(210, 30, 210, 170);
  asymptote.line.dashStyle = msoLineDash;
  asymptote.line.foreColor = MakeRgb(0, 0, 255);
  Shape curve;  // a parabola's arc as one cubic segment
  curve.type = msoFreeform;
  curve.nodes = {{{80, 40}, msoSegmentLine}, {{120, 200}, msoSegmentCurve}, {{180, 200}, msoSegmentCurve},
                 {{220, 40}, msoSegmentCurve}};
  curve.line.weight = 1.5f;
  curve.line.foreColor = MakeRgb(200, 0, 0);
  curve.left = 80, curve.top = 40, curve.width = 140, curve.height = 120;
  CharFormat italic;
  italic.italic = true;
  Shape xLabel = Label(262, 122, 15, 15, Text(U"x", italic));
  Shape yLabel = Label(154, 20, 15, 15, Text(U"y", italic));
  Shape origin = Label(140, 121, 15, 15, Text(U"O", italic));
  // Tick labels as the graph writer makes them: one EQ field per text box.
  Shape half = Label(170, 122, 15, 30, Text(U"\x13" U"EQ \\F(1,2)\x15"));
  Shape root = Label(105, 124, 25, 20, Text(U"\x13" U"EQ －\\R(,2)\x15"));
  Shape pi = Label(225, 122, 15, 30, Text(U"\x13" U"EQ \\F(\x13 SYMBOL 112 \\f \"Symbol\"\x15,2)\x15"));
  group.children = {xAxis, yAxis, asymptote, curve, xLabel, yLabel, origin, half, root, pi};
  doc.shapes.push_back(group);

  const QImage img = RenderPage(doc, 1, kDpi);
  ASSERT_EQ(img.size(), QSize(600, 400));
  EXPECT_TRUE(golden::MatchesGolden(img, "page_graph"));
  // The arrowhead widens the axis at its tip; the dashed asymptote has gaps.
  EXPECT_GT(Dark(img, QRectF(262, 116, 6, 8)), Dark(img, QRectF(240, 116, 6, 8)));
  int runs = 0;
  bool inInk = false;
  for (double y = 30; y < 170; y += 0.5) {
    const bool ink = At(img, 210, y).blue() > 150 && At(img, 210, y).red() < 150;
    if (ink && !inInk) ++runs;
    inInk = ink;
  }
  EXPECT_GE(runs, 8) << "dashes along the asymptote";
}

TEST_F(RenderTest, TextPageWithFieldsMatchesItsGoldenPicture) {
  Document doc = SmallPage();
  CharFormat normal;
  normal.size = 12;
  // A paragraph with an EQ fraction, a SYMBOL field and a page field showing
  // its result; a centred paragraph; a right-aligned one in colour.
  Story s = NewStory();
  InsertText(s, 0,
             U"Solve x\x13" U"EQ \\F(1,2)\x14" U"1/2\x15 and \x13 SYMBOL 97 \\f \"symbol\"\x14\x15 page \x13 PAGE \x14" U"7\x15\r"
             U"中心 Centred\rRight",
             normal);
  s.paragraphs[1].alignment = wdAlignParagraphCenter;
  s.paragraphs[2].alignment = wdAlignParagraphRight;
  EditFormat(s, static_cast<int>(s.text.size()) - 6, static_cast<int>(s.text.size()) - 1,
             [](CharFormat& f) { f.color = MakeRgb(0, 128, 0), f.bold = true; });
  doc.main = s;
  const QImage img = RenderPage(doc, 1, kDpi);
  EXPECT_TRUE(golden::MatchesGolden(img, "page_text"));
}

TEST_F(RenderTest, FieldsShowTheirFormulaUnlessCodesAreShown) {
  Document doc = SmallPage();
  doc.main = Text(U"\x13" U"EQ \\F(1,2)\x14" U"WWWWWW\x15");
  const QImage formula = RenderPage(doc, 1, kDpi);
  // The fraction is narrow and stacked: nothing far to the right, ink above
  // and below the bar.
  EXPECT_EQ(Dark(formula, QRectF(40, 10, 100, 40)), 0);
  EXPECT_GT(Dark(formula, QRectF(20, 15, 15, 20)), 0);
  FieldSpan f = FindFields(doc.main).at(0);
  EditFormat(doc.main, f.begin, f.begin + 1, [](CharFormat& c) { c.showCodes = true; });
  const QImage codes = RenderPage(doc, 1, kDpi);
  EXPECT_GT(Dark(codes, QRectF(40, 10, 100, 40)), 0) << "the code text runs along the line";
}

TEST_F(RenderTest, ShapesFollowZOrderAndTheTextLayer) {
  Document doc = SmallPage();
  doc.shapes = {Rect(50, 50, 60, 60, MakeRgb(255, 0, 0)), Rect(80, 80, 60, 60, MakeRgb(0, 0, 255))};
  QImage img = RenderPage(doc, 1, kDpi);
  EXPECT_EQ(At(img, 95, 95), QColor(0, 0, 255)) << "the later shape is in front";
  std::swap(doc.shapes[0], doc.shapes[1]);
  img = RenderPage(doc, 1, kDpi);
  EXPECT_EQ(At(img, 95, 95), QColor(255, 0, 0));

  // Text shows over a shape behind it and is hidden by a shape in front.
  CharFormat big;
  big.size = 40;
  doc.main = Text(U"■■■■", big);
  doc.shapes = {Rect(20, 15, 200, 60, MakeRgb(255, 255, 0))};
  doc.shapes[0].behindText = true;
  img = RenderPage(doc, 1, kDpi);
  EXPECT_GT(Dark(img, QRectF(20, 20, 150, 50)), 1000);
  doc.shapes[0].behindText = false;
  img = RenderPage(doc, 1, kDpi);
  EXPECT_EQ(Dark(img, QRectF(20, 20, 150, 50)), 0);
}

TEST_F(RenderTest, FillsLinesAndRotation) {
  Document doc = SmallPage();
  Shape clear = Rect(20, 20, 40, 40, MakeRgb(255, 0, 0));
  clear.fill.transparency = 0.5f;
  Shape hidden = Rect(70, 20, 40, 40, MakeRgb(0, 0, 0));
  hidden.fill.visible = false;
  Shape patterned = Rect(120, 20, 40, 40, MakeRgb(0, 0, 0));
  patterned.fill.pattern = 5;
  patterned.fill.backColor = MakeRgb(255, 255, 255);
  Shape bar = Rect(190, 40, 80, 4, MakeRgb(0, 128, 0));  // turned upright below
  bar.rotation = 90;
  Shape oval = Rect(20, 100, 60, 40, MakeRgb(0, 0, 255));
  oval.autoShapeType = msoShapeOval;
  Shape thick = Line(100, 150, 200, 150);
  thick.line.weight = 6;
  thick.line.foreColor = MakeRgb(255, 0, 255);
  doc.shapes = {clear, hidden, patterned, bar, oval, thick};
  const QImage img = RenderPage(doc, 1, kDpi);

  const QColor half = At(img, 40, 40);
  EXPECT_EQ(half.red(), 255);
  EXPECT_NEAR(half.green(), 128, 3);
  EXPECT_EQ(At(img, 90, 40), QColor(Qt::white)) << "an invisible fill leaves the page white";
  int black = 0, white = 0;
  for (int x = 0; x < 40; ++x) {
    const int g = qGray(img.pixel(static_cast<int>((125 + x * 0.5) * 2), 80));
    g < 64 ? ++black : g > 192 ? ++white : 0;
  }
  EXPECT_GT(black, 5);
  EXPECT_GT(white, 5);
  EXPECT_EQ(At(img, 230, 10), QColor(0, 128, 0)) << "rotated: the bar now stands upright";
  EXPECT_EQ(At(img, 195, 42), QColor(Qt::white));
  EXPECT_EQ(At(img, 50, 120), QColor(0, 0, 255));
  EXPECT_EQ(At(img, 22, 102), QColor(Qt::white)) << "an oval leaves its corners empty";
  EXPECT_EQ(At(img, 150, 148), QColor(255, 0, 255)) << "six points wide";
  EXPECT_EQ(At(img, 150, 155), QColor(Qt::white));
}

TEST_F(RenderTest, CanvasesAndFreeformsDrawTheirParts) {
  Document doc = SmallPage();
  Shape canvas = Rect(20, 20, 160, 120, MakeRgb(220, 220, 220));
  canvas.type = msoCanvas;
  Shape triangle;
  triangle.type = msoFreeform;
  triangle.closed = true;
  triangle.nodes = {{{40, 120}}, {{100, 40}}, {{160, 120}}};
  triangle.fill.foreColor = MakeRgb(0, 0, 255);
  triangle.line.visible = false;
  Shape open = triangle;  // the same points, open: no fill, an arrow at the end
  open.closed = false;
  open.line.visible = true;
  open.line.weight = 1;
  open.line.endArrowheadStyle = msoArrowheadTriangle;
  open.line.endArrowheadLength = msoArrowheadLong;
  open.line.endArrowheadWidth = msoArrowheadWide;
  for (PathNode& n : open.nodes) n.point.x += 100;
  canvas.children = {triangle};
  doc.shapes = {canvas, open};
  const QImage img = RenderPage(doc, 1, kDpi);
  EXPECT_EQ(At(img, 25, 25), QColor(220, 220, 220)) << "the canvas has its own fill";
  EXPECT_EQ(At(img, 100, 100), QColor(0, 0, 255)) << "a closed freeform is filled";
  EXPECT_EQ(At(img, 200, 100), QColor(Qt::white)) << "an open one is not";
  // The arrowhead at (260, 120) is wider than the line leading to it.
  EXPECT_GT(Dark(img, QRectF(254.6, 113.8, 6, 6)), 2 * Dark(img, QRectF(227, 77, 6, 6)));
  EXPECT_GT(Dark(img, QRectF(227, 77, 6, 6)), 0);
}

TEST_F(RenderTest, TextBoxMarginsPlaceTheirStory) {
  CharFormat big;
  big.size = 20;
  auto firstInk = [&](float marginLeft) {
    Document doc = SmallPage();
    Shape box = Label(50, 50, 150, 60, Text(U"■", big));
    box.textFrame.marginLeft = marginLeft;
    box.textFrame.marginTop = 10;
    doc.shapes = {box};
    const QImage img = RenderPage(doc, 1, kDpi);
    for (int x = 0; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(x, y)) < 128) return x / 2.0;
    return -1.0;
  };
  const double none = firstInk(0);
  const double twenty = firstInk(20);
  EXPECT_GE(none, 50);
  EXPECT_LT(none, 54);
  EXPECT_NEAR(twenty - none, 20, 1);
}

TEST_F(RenderTest, PicturesAndPagesAndSizes) {
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  Document doc = SmallPage();
  Shape pic;
  pic.type = msoPicture;
  pic.left = 100, pic.top = 100, pic.width = 40, pic.height = 40;
  pic.picture.bytes = png.toStdString();
  pic.picture.format = "png";
  doc.shapes = {pic};
  QImage img = RenderPage(doc, 1, kDpi);
  EXPECT_EQ(At(img, 120, 120), QColor(255, 0, 0));

  // An inline picture stands on the line's baseline at its place in the text.
  doc.main = Text(U"ab\x01");
  doc.main.inlines.at(0) = InlineObject{};
  doc.main.inlines[0].width = 30;
  doc.main.inlines[0].height = 30;
  doc.main.inlines[0].picture = pic.picture;
  img = RenderPage(doc, 1, kDpi);
  EXPECT_EQ(At(img, 45, 30), QColor(255, 0, 0));
  const double baseline = SharedLayout(doc)->lines.at(0).baseline;
  EXPECT_EQ(At(img, 45, baseline - 2), QColor(255, 0, 0));
  EXPECT_EQ(At(img, 45, baseline + 2), QColor(Qt::white)) << "nothing below the baseline";
  EXPECT_EQ(At(img, 75, 30), QColor(Qt::white)) << "30 points wide";

  EXPECT_EQ(RenderPage(doc, 1, 72).size(), QSize(300, 200));
  EXPECT_TRUE(RenderPage(doc, 2, 72).isNull());
  EXPECT_TRUE(RenderPage(doc, 0, 72).isNull());
  EXPECT_TRUE(RenderPage(doc, 1, 0).isNull());
  const QImage capped = RenderPage(doc, 1, 1e6);
  EXPECT_LE(static_cast<double>(capped.width()) * capped.height(), 4.01e7);
  EXPECT_GT(static_cast<double>(capped.width()) * capped.height(), 3.9e7);

  // A shape anchored in the second page's paragraph is drawn on that page only.
  CharFormat big;
  big.size = 60;
  doc.main = Text(U"A\rB\rC\rD", big);
  doc.shapes = {Rect(200, 20, 20, 20, MakeRgb(0, 0, 255))};
  doc.shapes[0].anchor = static_cast<int>(doc.main.text.size()) - 1;
  ASSERT_FALSE(RenderPage(doc, 2, 72).isNull());
  EXPECT_EQ(RenderPage(doc, 1, kDpi).pixelColor(420, 60), QColor(Qt::white));
  EXPECT_EQ(RenderPage(doc, 2, kDpi).pixelColor(420, 60), QColor(0, 0, 255));
}

// The rows (points) of a band of columns that hold red ink: first and last.
std::pair<double, double> RedRows(const QImage& img, double left, double right) {
  const double k = kDpi / 72;
  int first = -1, last = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = static_cast<int>(left * k); x < std::min(img.width(), static_cast<int>(right * k)); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return {first / k, (last + 1) / k};
}

// A run's lowering moves its picture as it moves its text, whether the
// picture is one the model knows or a picture-filled shape kept as it was
// read; the line makes room for what goes above and below the baseline.
TEST_F(RenderTest, EachPageIsDrawnOnItsOwnSectionsPageSize) {
  // A wide section of one paragraph, then a narrower one; or the second
  // continuous (its own type says so), starting no page of its own.
  auto twoSections = [](const char* secondType) {
    Document doc = SmallPage();  // the last section: 300 x 200, margins 20
    InsertText(doc.main, 0, U"first\rsecond", {});
    doc.main.paragraphs[0].rawProps = R"(<w:sectPr><w:pgSz w:w="8000" w:h="4000" w:orient="landscape"/>)"
                                      R"(<w:pgMar w:top="600" w:right="400" w:bottom="600" w:left="1000"/></w:sectPr>)";
    doc.pageSetup.rawSectionProps = secondType;
    return doc;
  };
  const Document doc = twoSections("");
  const StoryLayout l = Layout(doc);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.pages, 2);
  ASSERT_EQ(l.pageSizes.size(), 2u);
  EXPECT_EQ(l.pageSizes[0], (PointF{400, 200}));
  EXPECT_EQ(l.pageSizes[1], (PointF{300, 200}));
  // Each section's lines in its own column.
  EXPECT_FLOAT_EQ(l.lines[0].x.front(), 50);
  EXPECT_FLOAT_EQ(l.lines[0].top, 30);
  EXPECT_EQ(l.lines[1].page, 2);
  EXPECT_FLOAT_EQ(l.lines[1].x.front(), 20);
  EXPECT_FLOAT_EQ(l.lines[1].top, 20);
  const QImage first = RenderPage(doc, 1, kDpi), second = RenderPage(doc, 2, kDpi);
  EXPECT_EQ(first.size(), QSize(800, 400));
  EXPECT_EQ(second.size(), QSize(600, 400));

  const StoryLayout continuous = Layout(twoSections(R"(<w:type w:val="continuous"/>)"));
  EXPECT_EQ(continuous.pages, 1);
  ASSERT_EQ(continuous.lines.size(), 2u);
  EXPECT_EQ(continuous.lines[1].page, 1);
  EXPECT_FLOAT_EQ(continuous.lines[1].x.front(), 20);
  EXPECT_GT(continuous.lines[1].top, continuous.lines[0].top);
}

TEST_F(RenderTest, LoweredPicturesStandWhereTheirRunPutsThem) {
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  struct Case {
    const char* what;
    InlineObject::Kind kind;
  };
  for (const Case& c : {Case{"picture", InlineObject::kPicture}, Case{"picture-filled shape", InlineObject::kRaw}}) {
    SCOPED_TRACE(c.what);
    auto rows = [&](float position) {
      Document doc = SmallPage();
      CharFormat f;
      f.position = position;
      doc.main = Text(U"ab");
      InsertText(doc.main, 2, U"\x01", f);
      InlineObject& o = doc.main.inlines.at(0);
      o.kind = c.kind;
      if (c.kind == InlineObject::kRaw) o.raw = "<w:r><w:pict/></w:r>";
      o.width = o.height = 20;
      o.picture.bytes = png.toStdString();
      o.picture.format = "png";
      const std::shared_ptr<const StoryLayout> layout = SharedLayout(doc);
      const double baseline = layout->lines.at(0).baseline;
      const auto [top, bottom] = RedRows(RenderPage(doc, 1, kDpi), 30, 80);
      return std::tuple{top, bottom, baseline, static_cast<double>(layout->lines.at(0).height),
                        static_cast<double>(layout->lines.at(0).top)};
    };
    const auto [top, bottom, baseline, height, lineTop] = rows(0);
    EXPECT_NEAR(bottom, baseline, 0.6);
    EXPECT_NEAR(bottom - top, 20, 0.6);
    // Standing on the baseline, it is within its line: the line above keeps clear of it.
    EXPECT_GE(top, lineTop - 0.6);
    EXPECT_GE(height, 20);
    // Lowered by half its height: its middle on the baseline.
    const auto [lowTop, lowBottom, lowBaseline, lowHeight, lowLineTop] = rows(-10);
    EXPECT_NEAR(lowBottom, lowBaseline + 10, 0.6);
    EXPECT_NEAR(lowTop, lowBaseline - 10, 0.6);
    EXPECT_GE(lowHeight, 20);
    EXPECT_GE(lowTop, lowLineTop - 0.6);
  }
  // A kept element without an image draws nothing.
  Document doc = SmallPage();
  doc.main = Text(U"ab\x01");
  doc.main.inlines.at(0).kind = InlineObject::kRaw;
  doc.main.inlines.at(0).raw = "<w:r><w:pict/></w:r>";
  doc.main.inlines.at(0).width = doc.main.inlines.at(0).height = 20;
  EXPECT_EQ(RedRows(RenderPage(doc, 1, kDpi), 30, 80).first, -1 / (kDpi / 72));
}

// The columns of a band of the page (in points) that hold ink: first and last.
std::pair<double, double> InkColumns(const QImage& img, double top, double bottom) {
  const double k = kDpi / 72;
  int first = img.width(), last = -1;
  for (int y = std::max(0, static_cast<int>(top * k)); y < std::min(img.height(), static_cast<int>(bottom * k)); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 160) first = std::min(first, x), last = std::max(last, x);
  return {first / k, (last + 1) / k};
}

TEST_F(RenderTest, TextAndFormulasEndWhereTheLayoutEndsThem) {
  // One line each, ending in a formula or in text after one: what is drawn
  // ends where the layout (and so Selection.Information) puts the line's end.
  const std::u32string cases[] = {
      U"1．化简 \x13" U"EQ \\F(1,2)\x15",
      U"\x13" U"EQ \\R(,a\x13" U"EQ \\S\\UP6(2)\x15)\x15＝a",
      U"x\x13" U"EQ \\S\\UP6(2)\x15＋\x13" U"EQ \\F(x＋1,x－1)\x15",
      U"The quick brown fox jumps over the lazy dog",
      U"1．方程的两个根之和是 abc",
      U"a\x13" U"EQ \\F(1,2)\x15 and b",
  };
  for (const std::u32string& text : cases) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    Document doc = SmallPage();
    doc.pageSetup.pageWidth = 400;
    doc.main = Text(text);
    const QImage img = RenderPage(doc, 1, kDpi);
    const std::shared_ptr<const StoryLayout> layout = SharedLayout(doc);
    ASSERT_EQ(layout->lines.size(), 1u);
    const LayoutLine& line = layout->lines[0];
    const auto [inkLeft, inkRight] = InkColumns(img, line.top, line.top + line.height);
    // The last glyph's ink stops a little short of its advance.
    EXPECT_LE(inkRight, line.x.back() + 0.5);
    EXPECT_GE(inkRight, line.x.back() - 1.5);
    EXPECT_GE(inkLeft, line.x.front() - 0.5);
  }
}

TEST_F(RenderTest, ChineseIsDrawnInTheRunsEastAsianFontWhateverItsFirstCharacter) {
  // The same text with a serif and a sans East Asian font: its Chinese
  // differs, its Latin letters do not, whichever character comes first.
  auto draw = [&](const std::u32string& text, const char* eastAsia, int from, int to) {
    CharFormat f;
    f.size = 20;
    f.eastAsiaFontName = eastAsia;
    Document doc = SmallPage();
    doc.main = Text(text, f);
    const QImage img = RenderPage(doc, 1, kDpi);
    const LayoutLine& line = SharedLayout(doc)->lines.at(0);
    const double k = kDpi / 72;
    return img.copy(QRectF(line.x.at(static_cast<size_t>(from)) * k, line.top * k,
                           (line.x.at(static_cast<size_t>(to)) - line.x.at(static_cast<size_t>(from))) * k, line.height * k)
                        .toRect());
  };
  EXPECT_NE(draw(U"ab中文", "宋体", 2, 4), draw(U"ab中文", "黑体", 2, 4));
  EXPECT_NE(draw(U"中文ab", "宋体", 0, 2), draw(U"中文ab", "黑体", 0, 2));
  EXPECT_EQ(draw(U"ab中文", "宋体", 0, 2), draw(U"ab中文", "黑体", 0, 2));
}

}  // namespace
