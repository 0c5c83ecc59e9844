// Office pattern fills as our page renderer draws them: each preset's lines
// run its way, its ink is in the preset's share, and the sheet of all of
// them matches its golden picture.
#include <gtest/gtest.h>

#include <QImage>
#include <array>

#include "platform/mathlayout/gui.h"
#include "platform/word/render.h"
#include "platform/word/story.h"
#include "tests/platform/mathlayout/golden.h"

using namespace qword;

namespace {

constexpr double kDpi = 192;  // a pattern pixel (1/96 inch) is two page pixels
constexpr int kPerRow = 8;
constexpr float kW = 54, kH = 40, kGap = 8, kLeft = 40, kTop = 40;

QRectF Box(int code) {
  const int i = code - 1;
  return QRectF(kLeft + (i % kPerRow) * (kW + kGap), kTop + (i / kPerRow) * (kH + kGap), kW, kH);
}

// Every pattern code, black on white, in rows of eight on one page.
Document PatternSheet() {
  Document doc;
  doc.main = NewStory();
  for (int code = 1; code <= 48; ++code) {
    const QRectF r = Box(code);
    Shape s;
    s.type = msoAutoShape;
    s.autoShapeType = msoShapeRectangle;
    s.name = "Pattern " + std::to_string(code);
    s.left = r.left(), s.top = r.top(), s.width = r.width(), s.height = r.height();
    s.fill.foreColor = MakeRgb(0, 0, 0);
    s.fill.backColor = MakeRgb(255, 255, 255);
    s.fill.pattern = code;
    s.line.visible = false;
    doc.shapes.push_back(s);
  }
  return doc;
}

// Ink statistics of a rectangle's inside: the fraction of dark pixels and the
// mean length of dark runs along rows, columns and the two diagonals.
struct Ink {
  double density = 0;
  std::array<double, 4> run{};  // horizontal, vertical, down-diagonal, up-diagonal
};

// Sampled once per pattern pixel (1/96 inch), so that a diagonal line is a
// diagonal run rather than a staircase.
Ink InkOf(const QImage& page, const QRectF& pts) {
  const double k = kDpi / 72, step = kDpi / 96;
  const int x0 = static_cast<int>((pts.left() + 4) * k), y0 = static_cast<int>((pts.top() + 4) * k);
  const int nx = static_cast<int>((pts.width() - 8) * k / step), ny = static_cast<int>((pts.height() - 8) * k / step);
  auto dark = [&](int i, int j) {
    return i >= 0 && i < nx && j >= 0 && j < ny &&
           qGray(page.pixel(x0 + static_cast<int>(i * step), y0 + static_cast<int>(j * step))) < 128;
  };
  Ink ink;
  long n = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) n += dark(i, j);
  ink.density = static_cast<double>(n) / (nx * ny);
  const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
  for (int d = 0; d < 4; ++d) {
    const int dx = steps[d][0], dy = steps[d][1];
    long runs = 0, length = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        // A run starts at a dark sample whose predecessor is light.
        if (!dark(i, j) || dark(i - dx, j - dy)) continue;
        ++runs;
        for (int t = 0; dark(i + t * dx, j + t * dy); ++t) ++length;
      }
    ink.run[d] = runs ? static_cast<double>(length) / runs : 0;
  }
  return ink;
}

// The direction whose runs are clearly the longest, or -1 when none is.
int Direction(const Ink& ink) {
  int best = 0;
  for (int d = 1; d < 4; ++d)
    if (ink.run[d] > ink.run[best]) best = d;
  for (int d = 0; d < 4; ++d)
    if (d != best && ink.run[d] * 1.6 > ink.run[best]) return -1;
  return best;
}

const char* kDirections[] = {"horizontal", "vertical", "down-diagonal", "up-diagonal"};
const char* DirectionName(int d) { return d < 0 ? "none" : kDirections[d]; }

}  // namespace

TEST(RenderPatterns, LinePatternsRunTheirWayAndCarryTheirShareOfInk) {
  ASSERT_TRUE(qmath::EnsureGuiApplication());
  const Document doc = PatternSheet();
  const QImage ours = RenderPage(doc, 1, kDpi);
  // code, preset, the way its lines run (-1: no one way), its ink.
  const struct {
    int code;
    const char* preset;
    int direction;
    double ink;
  } cases[] = {
      {1, "pct5", -1, 2 / 64.0},       {7, "pct50", -1, 0.5},          {12, "pct90", -1, 60 / 64.0},
      {13, "dkHorz", 0, 0.5},          {14, "dkVert", 1, 0.5},         {15, "dkDnDiag", 2, 0.5},
      {16, "dkUpDiag", 3, 0.5},        {19, "ltHorz", 0, 0.25},        {20, "ltVert", 1, 0.25},
      {21, "ltDnDiag", 2, 0.25},       {22, "ltUpDiag", 3, 0.25},      {25, "wdDnDiag", 2, 3 / 8.0},
      {26, "wdUpDiag", 3, 3 / 8.0},    {29, "narVert", 1, 0.5},        {30, "narHorz", 0, 0.5},
      {31, "dashVert", 1, 0.25},       {32, "dashHorz", 0, 1 / 8.0},   {34, "lgGrid", -1, 15 / 64.0},
      {36, "lgCheck", -1, 0.5},        {39, "solidDmnd", -1, 25 / 64.0},
  };
  for (const auto& c : cases) {
    const Ink ink = InkOf(ours, Box(c.code));
    EXPECT_NEAR(ink.density, c.ink, 0.04) << c.preset;
    EXPECT_EQ(DirectionName(Direction(ink)), std::string(DirectionName(c.direction)))
        << c.preset << ": runs " << ink.run[0] << "/" << ink.run[1] << "/" << ink.run[2] << "/" << ink.run[3];
  }
  // The patterns as we draw them, kept after looking at them.
  const double k = kDpi / 72;
  const QRect sheet(static_cast<int>(kLeft * k), static_cast<int>(kTop * k),
                    static_cast<int>((kPerRow * (kW + kGap)) * k), static_cast<int>((6 * (kH + kGap)) * k));
  EXPECT_TRUE(golden::MatchesGolden(ours.copy(sheet), "render_patterns"));
}
