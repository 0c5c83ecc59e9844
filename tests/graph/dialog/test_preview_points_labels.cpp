// Points in the preview, and the tick labels drawn at the end of a redraw:
// plain ones printed, formula ones typeset by the LaTeX renderer and drawn
// from a temporary picture.
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "formula/latex_code.h"
#include "formula/services.h"
#include "graph/model/ticks.h"
#include "platform/system/system.h"
#include "test_preview_support.h"

namespace {

using namespace preview_test;
namespace fs = std::filesystem;

qgraph::PointRecord Point(double x, double y) {
  qgraph::PointRecord r;
  r.X = x, r.Y = y;
  r.XText = "x" + std::to_string(static_cast<int>(x));
  r.YText = "y" + std::to_string(static_cast<int>(y));
  r.ShowDot = r.TickX = r.TickY = r.DropToXAxis = r.DropToYAxis = qgraph::kYes;
  r.Label = "A";
  r.LineColor = kRed;
  return r;
}

TEST_F(PreviewTest, PointWithEverythingSet) {
  pic.SetFillStyle(qui::kFillTransparent);
  pic.SetFillColor(kGreen);
  pic.SetDrawStyle(3);
  qgraph::PreviewPoint(m, pic, Point(2, 1), 3);
  const auto dots = Calls(Call::kCircle);
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(dots[0].args, (std::vector<double>{2, 1, 0.1f, 0, 0, 1}));
  EXPECT_EQ(dots[0].fillStyle, qui::kFillSolid);
  EXPECT_EQ(dots[0].fillColor, static_cast<uint32_t>(kRed));
  const auto texts = Calls(Call::kPrint);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "A");
  EXPECT_NEAR(texts[0].args[0], 2.2, 1e-6);
  EXPECT_NEAR(texts[0].args[1], 1.4, 1e-6);
  EXPECT_EQ(pic.FontSize(), 8);
  EXPECT_TRUE(pic.FontItalic());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Segment(lines[0], 0, 1, 2, 1));
  EXPECT_TRUE(Segment(lines[1], 2, 0, 2, 1));
  EXPECT_EQ(lines[0].drawStyle, qui::kDrawDot);
  EXPECT_EQ(lines[1].color, static_cast<uint32_t>(kRed));
  ASSERT_EQ(m.XTickList.size(), 1u);
  EXPECT_EQ(m.XTickList[0].Value, 2.0f);
  EXPECT_EQ(m.XTickList[0].Label, "x2");
  EXPECT_EQ(m.XTickList[0].Owner, "point_x3");
  ASSERT_EQ(m.YTickList.size(), 1u);
  EXPECT_EQ(m.YTickList[0].Owner, "point_y3");
  // What the point borrowed of the pen is back.
  EXPECT_EQ(pic.FillStyle(), qui::kFillTransparent);
  EXPECT_EQ(pic.FillColor(), static_cast<uint32_t>(kGreen));
  EXPECT_EQ(pic.DrawStyle(), 0);  // the item's own style (0)
}

TEST_F(PreviewTest, PointOnAnAxisKeepsItsLetterButHasNoLines) {
  // The preview once drew only the dot here while the document showed the
  // letter too; both now show it.
  for (auto [x, y] : {std::pair{3.0, 0.0}, {0.0, -2.0}, {0.0, 0.0}}) {
    pic.ClearCalls();
    qgraph::ClearTickLists(m);
    qgraph::PreviewPoint(m, pic, Point(x, y), 0);
    EXPECT_EQ(Calls(Call::kCircle).size(), 1u);
    ASSERT_EQ(Calls(Call::kPrint).size(), 1u);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(m.XTickList.size(), 1u);
    EXPECT_EQ(m.YTickList.size(), 1u);
  }
  // (3, 0): the x tick gets its typed text, the y tick lies at 0 and never does.
  qgraph::ClearTickLists(m);
  qgraph::PreviewPoint(m, pic, Point(3, 0), 0);
  qgraph::BuildTickLabelLists(m);
  ASSERT_EQ(m.XPlainLabels.size(), 1u);
  EXPECT_EQ(m.XPlainLabels[0].Label, "x3");
  EXPECT_TRUE(m.YPlainLabels.empty());
}

TEST_F(PreviewTest, PointFlagsOff) {
  qgraph::PointRecord r = Point(2, 1);
  r.ShowDot = 0;
  r.TickX = 0;
  qgraph::AddTick(m.XTickList, 5, "5", "point_x1");
  qgraph::AddTick(m.XTickList, 6, "6", "point_x12");
  qgraph::AddTick(m.XTickList, 7, "7", "zbx");
  qgraph::PreviewPoint(m, pic, r, 1);
  EXPECT_TRUE(Calls(Call::kCircle).empty());
  EXPECT_EQ(Calls(Call::kPrint).size(), 1u);
  EXPECT_EQ(Lines().size(), 2u);
  ASSERT_EQ(m.XTickList.size(), 3u);  // removed in place, nothing added
  EXPECT_EQ(m.XTickList[0].Value, 0.0f);
  EXPECT_EQ(m.XTickList[1].Value, 6.0f);
  EXPECT_EQ(m.XTickList[2].Value, 7.0f);
  EXPECT_EQ(m.YTickList.size(), 1u);
}

// ---- tick labels -------------------------------------------------------------

class TickLabelTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    // A private temporary folder, so leftovers of this test alone are seen.
    const char* base = std::getenv("QUORBLEX_TEST_TMP");
    tmp = fs::path(base ? base : "/tmp") / ("preview-labels-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    qsys::SetProgramFolder(QUORBLEX_BIN_DIR);
  }
  void TearDown() override {
    qsys::SetProgramFolder("");
    if (oldTmp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp.c_str(), 1);
    std::error_code ec;
    fs::remove_all(tmp, ec);
  }
  int GifsLeft() const {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp))
      n += e.path().filename().string().ends_with("_quorblex.gif") ? 1 : 0;
    return n;
  }
  // The pixel size of the renderer's picture of a label.
  QSize RenderedSize(const std::string& label) {
    const std::string path = (tmp / "measure.gif").string();
    qformula::cLTeX renderer(QUORBLEX_BIN_DIR);
    renderer.CreateGifFromEq("$" + qformula::QuickEntryToLatex(label) + "$", path);
    QImage img(QString::fromStdString(path));
    fs::remove(path);
    return img.size();
  }
  fs::path tmp;
  std::string oldTmp;
};

TEST_F(TickLabelTest, PlainLabelsBesideTheirAxes) {
  struct Case {
    bool xUp, yLeft;
    double x3x, x3y, y2x, y2y;
  } cases[] = {{false, false, 2.8, -0.1, 0.2, 2.2}, {true, true, 2.8, 0.5, -0.4, 2.2}};
  for (const Case& c : cases) {
    qcore::Prefs().blXtxtUp = c.xUp;
    qcore::Prefs().blYtxtLeft = c.yLeft;
    qgraph::ClearTickLists(m);
    pic.ClearCalls();
    pic.SetFontItalic(true);
    qgraph::AddTick(m.XTickList, 3, "3", "zbx");
    qgraph::AddTick(m.YTickList, 2, "2", "zbx");
    qgraph::PreviewTickLabels(m, pic);
    const auto texts = Calls(Call::kPrint);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "3");
    EXPECT_NEAR(texts[0].args[0], c.x3x, 1e-6);
    EXPECT_NEAR(texts[0].args[1], c.x3y, 1e-6);
    EXPECT_EQ(texts[1].text, "2");
    EXPECT_NEAR(texts[1].args[0], c.y2x, 1e-6);
    EXPECT_NEAR(texts[1].args[1], c.y2y, 1e-6);
    EXPECT_EQ(pic.FontSize(), 8);
    EXPECT_FALSE(pic.FontItalic());
  }
}

TEST_F(TickLabelTest, NoTicksNoLabels) {
  m.XPlainLabels.push_back({1, "kept", "zbx"});
  qgraph::PreviewTickLabels(m, pic);
  EXPECT_TRUE(pic.Calls().empty());
  ASSERT_EQ(m.XPlainLabels.size(), 1u);  // not rebuilt
}

TEST_F(TickLabelTest, FormulaLabelCentredOnItsTickAt85Percent) {
  // A 213-pixel square (3200 twips at 15 a pixel) over -5..5: 21.3 pixels a
  // unit; the tick at 2 lies in column 149 and the x axis in row 106.
  pic.resize(213, 213);
  qgraph::UpdateViewLabels(m, pic);
  const QSize size = RenderedSize("4/2");
  ASSERT_GT(size.width(), 0) << "the renderer made no picture";
  for (bool up : {false, true}) {
    qcore::Prefs().blXtxtUp = up;
    qgraph::ClearTickLists(m);
    pic.ClearCalls();
    qgraph::AddTick(m.XTickList, 2, "4/2", "point_x0");
    qgraph::AddTick(m.XTickList, 1, "1", "zbx");
    qgraph::PreviewTickLabels(m, pic);
    ASSERT_EQ(m.XFormulaLabels.size(), 1u);
    const auto pictures = Calls(Call::kPaintPicture);
    ASSERT_EQ(pictures.size(), 1u);
    const Call& p = pictures[0];
    const int left = static_cast<int>(std::lround(pic.PixelX(p.args[0])));
    const int top = static_cast<int>(std::lround(pic.PixelY(p.args[1])));
    EXPECT_EQ(left, static_cast<int>(std::nearbyint(149 - size.width() / 2.0)));
    EXPECT_EQ(top, up ? 106 - size.height() : 106);
    EXPECT_EQ(std::lround(p.args[2] * pic.PixelsPerUnitX()), std::lround(0.85 * size.width()));
    EXPECT_EQ(std::lround(p.args[3] * pic.PixelsPerUnitY()), std::lround(0.85 * size.height()));
    EXPECT_EQ(Calls(Call::kPrint).size(), 1u);  // the plain 1 beside it
  }
  EXPECT_EQ(GifsLeft(), 0);
}

TEST_F(TickLabelTest, FormulaLabelsFollowThePictureScaleOnAWideView) {
  // x -10..10 and y -5..5: the square shows y from 10 down to -10. The x
  // axis is pixel row 100 of 200; counting from y = 5 put the pictures at
  // row 50, half way up the upper half.
  m.ViewXMin = -10;
  m.ViewXMax = 10;
  qgraph::UpdateViewLabels(m, pic);
  qgraph::AddTick(m.XTickList, 2, "pi/2", "sj_x0");
  qgraph::AddTick(m.YTickList, 3, "sqr(9)", "point_y0");
  qgraph::PreviewTickLabels(m, pic);
  const auto pictures = Calls(Call::kPaintPicture);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NEAR(pic.PixelY(pictures[0].args[1]), 100, 1e-6);  // hangs from the x axis
  EXPECT_NEAR(pic.PixelX(pictures[1].args[0]), 100, 1e-6);  // right of the y axis
  const double rowOfThree = pic.PixelY(3);
  EXPECT_NEAR(pic.PixelY(pictures[1].args[1]) + pictures[1].args[3] * pic.PixelsPerUnitY() / 0.85 / 2, rowOfThree,
              1.5);
  // The pictures reached the surface.
  const QImage& img = pic.Image();
  int dark = 0;
  for (int y = 100; y < 130; ++y)
    for (int x = 100; x < 140; ++x) dark += img.pixelColor(x, y).lightness() < 128 ? 1 : 0;
  EXPECT_GT(dark, 5);
  EXPECT_EQ(GifsLeft(), 0);
}

TEST_F(TickLabelTest, WithoutTheRendererOnlyPlainLabelsShow) {
  qsys::SetProgramFolder(tmp.string());  // no renderer library there
  qgraph::AddTick(m.XTickList, 2, "pi/2", "sj_x0");
  qgraph::AddTick(m.XTickList, 3, "3", "zbx");
  qgraph::PreviewTickLabels(m, pic);
  EXPECT_TRUE(Calls(Call::kPaintPicture).empty());
  ASSERT_EQ(Calls(Call::kPrint).size(), 1u);
  EXPECT_EQ(m.XFormulaLabels.size(), 1u);  // still there for the document
  EXPECT_EQ(GifsLeft(), 0);
}

TEST_F(TickLabelTest, AFormulaLabelIsTypesetOncePerRenderer) {
  qgraph::AddTick(m.XTickList, 2, "3pi/4", "sj_x0");
  pic.Cls();
  qgraph::PreviewTickLabels(m, pic);
  const auto first = Calls(Call::kPaintPicture);
  ASSERT_EQ(first.size(), 1u);
  const QImage drawn = pic.Image().copy();
  // Without a temporary folder no picture could be made now: the redraw shows
  // the one made before, in the same place and the same pixels.
  setenv("TMPDIR", (tmp / "gone" / "deeper").c_str(), 1);
  pic.Cls();
  pic.ClearCalls();
  qgraph::PreviewTickLabels(m, pic);
  const auto again = Calls(Call::kPaintPicture);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].args, first[0].args);
  EXPECT_EQ(pic.Image(), drawn);
  // A renderer elsewhere (here none) is asked anew.
  setenv("TMPDIR", tmp.c_str(), 1);
  qsys::SetProgramFolder(tmp.string());
  pic.ClearCalls();
  qgraph::PreviewTickLabels(m, pic);
  EXPECT_TRUE(Calls(Call::kPaintPicture).empty());
  EXPECT_EQ(GifsLeft(), 0);
}

TEST_F(TickLabelTest, TemporaryNamesAndPictureFiles) {
  const std::regex name("[1-9][0-9]{0,5}_quorblex\\.gif");
  for (int i = 0; i < 20; ++i) {
    const std::string n = qgraph::MakeTempGifName();
    ASSERT_TRUE(std::regex_match(n, name)) << n;
    EXPECT_LE(std::stoi(n), 100000);
  }
  const std::string path = (tmp / "p.png").string();
  QImage img(34, 21, QImage::Format_RGB32);
  img.fill(Qt::black);
  ASSERT_TRUE(img.save(QString::fromStdString(path)));
  EXPECT_EQ(qgraph::ImageWidth(path), 34);
  EXPECT_EQ(qgraph::ImageHeight(path), 21);
  qgraph::DrawImageFile(path, pic, 10, 20, 0, 0);  // its own size
  qgraph::DrawImageFile(path, pic, 100, 120, 17, 29);
  const auto pictures = Calls(Call::kPaintPicture);
  ASSERT_EQ(pictures.size(), 2u);
  auto pixels = [&](const Call& c) {
    return std::vector<long>{std::lround(pic.PixelX(c.args[0])), std::lround(pic.PixelY(c.args[1])),
                             std::lround(c.args[2] * 20), std::lround(c.args[3] * 20)};
  };
  EXPECT_EQ(pixels(pictures[0]), (std::vector<long>{10, 20, 34, 21}));
  EXPECT_EQ(pixels(pictures[1]), (std::vector<long>{100, 120, 29, 17}));
  EXPECT_EQ(pic.Image().pixelColor(128, 136), QColor(Qt::black));
  EXPECT_EQ(pic.Image().pixelColor(129, 137), QColor(Qt::white));
  const std::string missing = (tmp / "none.gif").string();
  EXPECT_EQ(qgraph::ImageWidth(missing), 0);
  EXPECT_EQ(qgraph::ImageHeight(missing), 0);
  qgraph::DrawImageFile(missing, pic, 0, 0, 0, 0);
  EXPECT_EQ(Calls(Call::kPaintPicture).size(), 2u);
}

}  // namespace
