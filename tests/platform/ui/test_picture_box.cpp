// The picture box draws through its user scale into a kept image; the tests
// read that image's pixels and the recorded calls.
#include "platform/ui/picture_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <cmath>

namespace {

constexpr uint32_t kRed = 0x0000FF;   // 0x00BBGGRR
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

class PictureBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ui_test_picture_box";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    box.resize(200, 200);
    box.Scale(-5, 5, 5, -5);  // 20 pixels per unit, y upwards
    box.Cls();
  }
  QColor At(int x, int y) { return box.Image().pixelColor(x, y); }
  bool IsRed(int x, int y) { return At(x, y) == QColor(255, 0, 0); }
  bool IsWhite(int x, int y) { return At(x, y) == QColor(255, 255, 255); }
  // Pixels of a colour along row y.
  int CountInRow(int y, const QColor& c) {
    int n = 0;
    for (int x = 0; x < box.Image().width(); ++x) n += box.Image().pixelColor(x, y) == c ? 1 : 0;
    return n;
  }
  int CountNotWhite() {
    int n = 0;
    const QImage& img = box.Image();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) != QColor(255, 255, 255) ? 1 : 0;
    return n;
  }
  qui::PictureBox box;
};

TEST_F(PictureBoxTest, UserScaleMapsEdgesToPixelsBothWays) {
  struct Case {
    double x, y, px, py;
  } cases[] = {{-5, 5, 0, 0}, {5, -5, 200, 200}, {0, 0, 100, 100}, {2, 1, 140, 80}, {-2.5, -4, 50, 180}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(box.PixelX(c.x), c.px) << c.x;
    EXPECT_DOUBLE_EQ(box.PixelY(c.y), c.py) << c.y;
    EXPECT_DOUBLE_EQ(box.UserX(c.px), c.x);
    EXPECT_DOUBLE_EQ(box.UserY(c.py), c.y);
  }
  EXPECT_DOUBLE_EQ(box.ScaleLeft(), -5);
  EXPECT_DOUBLE_EQ(box.ScaleTop(), 5);
  EXPECT_DOUBLE_EQ(box.ScaleWidth(), 10);
  EXPECT_DOUBLE_EQ(box.ScaleHeight(), -10);
  box.SetScaleWidth(20);  // the left and top edges stay
  EXPECT_DOUBLE_EQ(box.PixelX(15), 200);
  EXPECT_DOUBLE_EQ(box.PixelX(-5), 0);
  box.ScaleToPixels();
  EXPECT_DOUBLE_EQ(box.PixelX(37), 37);
  EXPECT_DOUBLE_EQ(box.ScaleWidth(), 200);
}

TEST_F(PictureBoxTest, LineLandsWhereTheScaleSaysInItsOwnColour) {
  box.Line(-5, 0, 5, 0, kRed);  // row 100
  box.Line(2, -5, 2, 5, kBlue);  // column 140
  EXPECT_TRUE(IsRed(20, 100));
  EXPECT_TRUE(IsRed(190, 100));
  EXPECT_EQ(At(140, 30), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(20, 60));
  EXPECT_DOUBLE_EQ(box.CurrentX(), 2);
  EXPECT_DOUBLE_EQ(box.CurrentY(), 5);
}

TEST_F(PictureBoxTest, DrawingIsKeptUntilCleared) {
  box.Line(-5, 0, 5, 0, kRed);
  box.resize(300, 300);  // growing keeps what was drawn
  EXPECT_TRUE(IsRed(20, 100));
  EXPECT_TRUE(IsWhite(250, 250));
  box.SetCurrentX(3);
  box.Cls();
  EXPECT_TRUE(IsWhite(20, 100));
  EXPECT_DOUBLE_EQ(box.CurrentX(), -5);
  EXPECT_DOUBLE_EQ(box.CurrentY(), 5);
}

TEST_F(PictureBoxTest, DashStylesAndWidths) {
  struct Case {
    int style, width;
    bool solid, visible;
  } cases[] = {
      {0, 1, true, true},   {1, 1, false, true}, {2, 1, false, true}, {3, 1, false, true},
      {4, 1, false, true},  {5, 1, false, false}, {6, 1, true, true},
      {2, 3, true, true},   // dashes only on a one-pixel pen
      {9, 1, true, true},   // an unknown style draws solid
      {-1, 1, true, true},
  };
  for (const Case& c : cases) {
    box.Cls();
    box.SetDrawStyle(c.style);
    box.SetDrawWidth(c.width);
    box.Line(-4, 0, 4, 0, kRed);  // columns 20..180
    int red = CountInRow(100, QColor(255, 0, 0));
    SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.width);
    if (!c.visible) {
      EXPECT_EQ(red, 0);
    } else if (c.solid) {
      EXPECT_GE(red, 159);
    } else {
      EXPECT_GT(red, 20);
      EXPECT_LT(red, 150);
    }
    EXPECT_EQ(box.DrawStyle(), c.style);  // kept as set, for save and restore
  }
}

TEST_F(PictureBoxTest, WidthBelowOnePixelDrawsAtOne) {
  box.SetDrawWidth(0);
  EXPECT_EQ(box.DrawWidth(), 1);
  box.SetDrawWidth(-3);
  EXPECT_EQ(box.DrawWidth(), 1);
  box.Line(-4, 0, 4, 0, kRed);
  EXPECT_GE(CountInRow(100, QColor(255, 0, 0)), 159);
  box.Cls();
  box.SetDrawWidth(5);
  box.Line(-4, 0, 4, 0, kRed);
  EXPECT_TRUE(IsRed(100, 98));
  EXPECT_TRUE(IsRed(100, 101));
  EXPECT_TRUE(IsWhite(100, 95));
}

TEST_F(PictureBoxTest, SegmentsFarBeyondTheSurfaceDrawTheirVisiblePart) {
  box.SetDrawStyle(qui::kDrawDot);
  box.Line(-1e12, 0, 1e12, 0, kRed);  // dotting this whole length would never end
  int red = CountInRow(100, QColor(255, 0, 0));
  EXPECT_GT(red, 50);
  EXPECT_LT(red, 150);
  box.Cls();
  box.SetDrawStyle(qui::kDrawSolid);
  box.Line(-1e12, -1e12, 1e12, 1e12, kRed);  // the diagonal through the centre
  EXPECT_TRUE(IsRed(100, 100) || IsRed(99, 100) || IsRed(100, 99));
  box.Cls();
  box.Line(6, 6, 1e12, 1e12, kRed);  // wholly outside
  box.Line(0, 0, std::nan(""), 1, kRed);
  EXPECT_EQ(CountNotWhite(), 0);
}

TEST_F(PictureBoxTest, CircleRadiusRunsAlongXAndStaysRoundOnAStretchedScale) {
  box.Scale(-10, 5, 10, -5);  // 10 px per unit across, 20 down
  box.Circle(0, 0, 4, kRed);  // 40 px both ways
  EXPECT_TRUE(IsRed(140, 100));
  EXPECT_TRUE(IsRed(60, 100));
  EXPECT_TRUE(IsRed(100, 60) || IsRed(100, 61));
  EXPECT_TRUE(IsRed(100, 140) || IsRed(100, 139));
  EXPECT_TRUE(IsWhite(100, 100));  // no fill by default
}

TEST_F(PictureBoxTest, CircleAspectPicksTheSemiAxes) {
  struct Case {
    double aspect;
    int rx, ry;  // pixels
  } cases[] = {{0.5, 40, 20}, {2.0, 20, 40}, {1.0, 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    box.Cls();
    box.Circle(0, 0, 2, kRed, std::nullopt, std::nullopt, c.aspect);  // r = 40 px
    EXPECT_TRUE(IsRed(100 + c.rx, 100) || IsRed(100 + c.rx - 1, 100));
    EXPECT_TRUE(IsRed(100, 100 - c.ry) || IsRed(100, 100 - c.ry + 1));
    EXPECT_TRUE(IsWhite(100 + c.rx + 3, 100));
    EXPECT_TRUE(IsWhite(100, 100 - c.ry - 3));
  }
}

TEST_F(PictureBoxTest, FillStyleSolidFillsWithFillColour) {
  box.SetFillStyle(qui::kFillSolid);
  box.SetFillColor(kBlue);
  box.Circle(0, 0, 1, kRed);
  EXPECT_EQ(At(100, 100), QColor(0, 0, 255));
  EXPECT_TRUE(IsRed(120, 100) || IsRed(119, 100));
  EXPECT_TRUE(IsWhite(125, 100));
}

TEST_F(PictureBoxTest, ArcDrawsOnlyItsPart) {
  // The upper half, counter-clockwise from 3 o'clock to 9 o'clock.
  box.Circle(0, 0, 2, kRed, 0.0, 3.14159265);
  EXPECT_TRUE(IsRed(100, 60) || IsRed(100, 61));
  EXPECT_TRUE(IsWhite(100, 140) && IsWhite(100, 139));
}

TEST_F(PictureBoxTest, PrintPutsTextTopLeftAtTheCurrentPositionAndMovesDown) {
  box.SetFontName("DejaVu Sans");
  box.SetFontSize(12);
  box.SetForeColor(kRed);
  box.SetCurrentX(0);
  box.SetCurrentY(0);  // pixel (100, 100)
  double h = box.TextHeight("Hg");
  double w = box.TextWidth("Hg");
  ASSERT_GT(h, 0);
  ASSERT_GT(w, 0);
  box.Print("Hg");
  int inside = 0, outside = 0;
  const QImage& img = box.Image();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      if (img.pixelColor(x, y) == QColor(255, 255, 255)) continue;
      bool in = x >= 99 && y >= 99 && x <= 100 + w * 20 + 1 && y <= 100 + h * 20 + 1;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  EXPECT_DOUBLE_EQ(box.CurrentX(), -5);
  EXPECT_NEAR(box.CurrentY(), -h, 1e-9);  // one line down the screen, y upwards
  // Extents are user lengths: halving the units per pixel halves them.
  box.Scale(-10, 10, 10, -10);
  EXPECT_NEAR(box.TextWidth("Hg"), 2 * w, 1e-9);
  EXPECT_NEAR(box.TextHeight("Hg"), 2 * h, 1e-9);
}

TEST_F(PictureBoxTest, PaintPictureAtOwnSizeOrScaled) {
  QImage red(10, 6, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  box.PaintPicture(red, 0, 0);  // top-left at pixel (100, 100)
  EXPECT_TRUE(IsRed(100, 100));
  EXPECT_TRUE(IsRed(109, 105));
  EXPECT_TRUE(IsWhite(110, 100));
  EXPECT_TRUE(IsWhite(100, 106));
  box.Cls();
  box.PaintPicture(red, -5, 5, 1.0, 2.0);  // 20 by 40 pixels from the corner
  EXPECT_TRUE(IsRed(19, 39));
  EXPECT_TRUE(IsWhite(20, 10));
  EXPECT_TRUE(IsWhite(10, 40));
  box.Cls();
  box.PaintPicture(QImage(), 0, 0);  // an empty picture draws nothing
  EXPECT_EQ(CountNotWhite(), 0);
}

TEST_F(PictureBoxTest, PSetMarksOnePixel) {
  box.PSet(1, 1, kRed);  // (120, 80)
  EXPECT_TRUE(IsRed(120, 80));
  EXPECT_EQ(CountNotWhite(), 1);
}

TEST_F(PictureBoxTest, CallLogKeepsUserCoordinatesAndThePen) {
  box.Line(0, 0, 1, 1, kRed);  // not recorded yet
  box.SetRecording(true);
  box.SetDrawStyle(2);
  box.Line(-1, 0.5, 2, 3, kRed);
  box.SetDrawStyle(5);
  box.Line(0, 0, 1, 0, kBlue);  // invisible, still a call
  box.SetFillStyle(0);
  box.SetFillColor(kBlue);
  box.Circle(1, 2, 0.1, kRed);
  box.SetCurrentX(2.2);
  box.SetCurrentY(1.4);
  box.Print("A");
  box.Cls();
  const auto& calls = box.Calls();
  ASSERT_EQ(calls.size(), 5u);
  using K = qui::PictureBox::DrawCall;
  EXPECT_EQ(calls[0].kind, K::kLine);
  EXPECT_EQ(calls[0].args, (std::vector<double>{-1, 0.5, 2, 3}));
  EXPECT_EQ(calls[0].color, kRed);
  EXPECT_EQ(calls[0].drawStyle, 2);
  EXPECT_EQ(calls[1].drawStyle, 5);
  EXPECT_EQ(calls[2].kind, K::kCircle);
  EXPECT_EQ(calls[2].args, (std::vector<double>{1, 2, 0.1, 0, 0, 1}));
  EXPECT_EQ(calls[2].fillStyle, 0);
  EXPECT_EQ(calls[2].fillColor, kBlue);
  EXPECT_EQ(calls[3].kind, K::kPrint);
  EXPECT_EQ(calls[3].args, (std::vector<double>{2.2, 1.4}));
  EXPECT_EQ(calls[3].text, "A");
  EXPECT_EQ(calls[4].kind, K::kCls);
  box.ClearCalls();
  EXPECT_TRUE(box.Calls().empty());
}

// A redraw's calls share one painter: what one call leaves on it (a fill, no
// pen, another colour or dash) must not leak into the next, and a copy of the
// surface taken in the middle stays as it was.
TEST_F(PictureBoxTest, CallsOfOneRedrawDrawAsIfEachHadItsOwnPainter) {
  box.SetFillStyle(qui::kFillSolid);
  box.SetFillColor(kBlue);
  box.Circle(-3, 3, 1, kRed, -0.001, -1.5707963);  // a filled quarter pie at (40, 40)
  box.Circle(3, 3, 1, kRed, 0.0, 1.5707963);       // an open arc at (160, 40): nothing to fill
  box.SetDrawWidth(5);
  box.PSet(-3, -3, kRed);  // a dot drawn without a pen
  box.SetDrawWidth(1);
  box.Line(-4, -1, 4, -1, kRed);
  const QImage middle = box.Image();
  box.Line(-4, -2, 4, -2, kBlue);
  box.SetDrawStyle(qui::kDrawDash);
  box.Line(-4, -4, 4, -4, kBlue);
  box.SetDrawStyle(qui::kDrawSolid);
  box.SetForeColor(kBlue);
  box.Print("x");
  box.Line(-4, -3, 4, -3, kRed);

  EXPECT_EQ(At(47, 33), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(172, 28));  // between the arc and its chord
  EXPECT_TRUE(IsRed(40, 160));
  EXPECT_TRUE(IsRed(100, 120));
  EXPECT_EQ(At(100, 140), QColor(0, 0, 255));
  EXPECT_TRUE(IsRed(100, 160));
  const int dashed = CountInRow(180, QColor(0, 0, 255));
  EXPECT_GT(dashed, 40);
  EXPECT_LT(dashed, 150);
  EXPECT_TRUE(middle.pixelColor(100, 120) == QColor(255, 0, 0));
  EXPECT_TRUE(middle.pixelColor(100, 140) == QColor(255, 255, 255));
}

TEST_F(PictureBoxTest, BackColourClearsToItself) {
  box.Line(-5, 0, 5, 0, kRed);
  box.SetBackColor(kBlue);
  EXPECT_EQ(At(20, 100), QColor(0, 0, 255));
  box.SetBackColor(kWhite);
  box.Line(-5, 0, 5, 0, kRed);
  box.Cls();
  EXPECT_TRUE(IsWhite(20, 100));
}

}  // namespace
