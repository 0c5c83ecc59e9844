// The page frame, the sizing of sampled curves and the dash styles.
#include <cmath>
#include <limits>

#include "writer_fixture.h"

namespace writertest {
namespace {

TEST(SampleSizing, StepSequenceAndRowCounts) {
  struct Case {
    double from, to, step;
    int rows;
  } cases[] = {
      {-5, 5, 0.05000000000000007, 199},  // 10/step lies just under 200
      {-3, 3, 0.05000000000000007, 121},
      {0, 0.3, 0.05000000000000007, 7},
      {-1.23456, 2.34567, 0.05000000000000007, 73},
      {0, 1, 0.05000000000000007, 19},
      {-15, 15, 0.05000000000000007, 601},  // 599 raised to 601
      {-30, 30, 0.10000000000000007, 601},
      {0, 180, 0.35000000000000003, 514},   // 514 already 3k+1
      {0, 160, 0.30000000000000004, 535},   // 533 raised to 535
      {0, 130, 0.25000000000000006, 520},
      {0, 90, 0.15000000000000008, 601},    // 599 raised to 601
      {0, 251, 0.5, 502},
      {0, 250, 0.45, 556},                  // 555 raised to 556
      {2, 2, 0.05000000000000007, 1},
  };
  for (const auto& c : cases) {
    auto s = qgraphw::PrepareSampleArray(c.from, c.to);
    ASSERT_TRUE(s) << c.from << ".." << c.to;
    EXPECT_EQ(s->step, c.step) << c.from << ".." << c.to;
    EXPECT_EQ(s->rows, c.rows) << c.from << ".." << c.to;
    EXPECT_EQ(s->rows % 3, 1);
  }
}

TEST(SampleSizing, RefusesReversedAndBoundsHugeRanges) {
  EXPECT_FALSE(qgraphw::PrepareSampleArray(1, 0));
  EXPECT_FALSE(qgraphw::PrepareSampleArray(0, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(qgraphw::PrepareSampleArray(std::nan(""), 1));
  // 40000 points at the widest step would pass the 16-bit count: the step
  // widens instead and the whole range still fits.
  auto s = qgraphw::PrepareSampleArray(0, 20000);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rows, 32767);
  EXPECT_GE(s->step * (s->rows - 1), 20000 - 1e-6);
}

TEST(PageFrame, OriginAndUnitForPageSizes) {
  struct Case {
    double w, h;
    int32_t span;
    int16_t intK;
    int32_t ox, oy;
    double unit;
  } cases[] = {
      {612, 792, 10, 5, 306, 396, 12.24},
      {595, 842, 10, 5, 298, 421, 11.92},  // 297.5 goes to the even 298
      {597, 842, 10, 5, 298, 421, 11.92},  // 298.5 as well
      {842, 595, 10, 5, 421, 298, 11.92},  // landscape: the unit from the height
      {612, 792, 20, 4, 306, 396, 7.65},
  };
  for (const auto& c : cases) {
    auto g = qgraphw::FrameForPage(c.w, c.h, c.span, c.intK);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GraphOriginX, c.ox) << c.w;
    EXPECT_EQ(g->GraphOriginY, c.oy) << c.w;
    EXPECT_DOUBLE_EQ(g->GraphUnit, c.unit) << c.w;
  }
  // No frame from a span or a divisor that would divide by zero.
  EXPECT_FALSE(qgraphw::FrameForPage(612, 792, 0, 5));
  EXPECT_FALSE(qgraphw::FrameForPage(612, 792, -10, 5));
  EXPECT_FALSE(qgraphw::FrameForPage(612, 792, 10, 0));
}

TEST(DashStyles, IndexToOfficeStyle) {
  const int16_t index[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 32767};
  const int style[] = {1, 1, 7, 4, 5, 6, 1, 1, 1, 1};  // outside 0..6: solid
  for (size_t i = 0; i < std::size(index); ++i) EXPECT_EQ(qgraphw::DashStyleFromIndex(index[i]), style[i]) << index[i];
}

class FrameOnHost : public WriterTest {};

TEST_F(FrameOnHost, FrameComesFromTheFirstPageAndTheCoordinateSystem) {
  auto& setup = app->ActiveDocument().PageSetup();
  setup.pageWidth = 612;
  setup.pageHeight = 792;
  qgraph::CoordSystemRecord coords;
  coords.XMin = -5;
  coords.XMax = 5;
  qgraphw::WriterOptions opt;
  const auto made = qgraphw::PrepareGraphFrame(coords, opt);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GraphOriginX, 306);
  EXPECT_EQ(made->GraphOriginY, 396);
  EXPECT_DOUBLE_EQ(made->GraphUnit, 12.24);

  // A coordinate system of no width gives no frame.
  coords.XMax = -5;
  EXPECT_FALSE(qgraphw::PrepareGraphFrame(coords, opt));
}

TEST_F(FrameOnHost, TwoGraphsDrawnTurnAboutKeepTheirOwnFrames) {
  // Each writer call draws in the frame its caller hands it: a graph made
  // between the items of another moves none of them.
  const qgraphw::WordGeometry left{150, 300, 10}, right{450, 500, 25};
  qgraph::CircleRecord circle;
  circle.R = 4;  // radius 2
  circle.CX = 1;
  qgraph::LineRecord line;
  line.X1 = -1, line.Y1 = -1, line.X2 = 1, line.Y2 = 2;
  qgraphw::DrawCircle(left, circle);
  qgraphw::DrawCircle(right, circle);
  qgraphw::DrawLine(left, line);
  qgraphw::DrawLine(right, line);
  const std::vector<Drawn> all = Listed();
  ASSERT_EQ(all.size(), 4u);
  struct Expected {
    const qgraphw::WordGeometry& frame;
    const char* what;
  } order[] = {{left, "left circle"}, {right, "right circle"}, {left, "left line"}, {right, "right line"}};
  for (size_t i = 0; i < 2; ++i) {
    const qgraphw::WordGeometry& f = order[i].frame;
    ExpectBox(all[i].shape, f.GraphOriginX + f.GraphUnit * (1 - 2), f.GraphOriginY - f.GraphUnit * 2,
              4 * f.GraphUnit, 4 * f.GraphUnit, order[i].what);
  }
  for (size_t i = 2; i < 4; ++i) {
    const qgraphw::WordGeometry& f = order[i].frame;
    ExpectLine(all[i].shape, f.GraphOriginX - f.GraphUnit, f.GraphOriginY + f.GraphUnit, f.GraphOriginX + f.GraphUnit,
               f.GraphOriginY - 2 * f.GraphUnit, order[i].what);
  }
}

TEST_F(FrameOnHost, PreferencesGiveTheDefaultsForZero) {
  qcore::Prefs().intK = 0;
  qcore::Prefs().intKD = 0;
  qcore::Prefs().blXtxtUp = true;
  auto o = qgraphw::WriterOptions::FromPreferences();
  EXPECT_EQ(o.intK, 5);
  EXPECT_EQ(o.intKD, 8);
  EXPECT_TRUE(o.blXtxtUp);
  qcore::Prefs().intK = 4;
  qcore::Prefs().intKD = -3;
  o = qgraphw::WriterOptions::FromPreferences();
  EXPECT_EQ(o.intK, 4);
  EXPECT_EQ(o.intKD, 8);
}

TEST_F(FrameOnHost, NoWriterDrawsWithoutAFrameOrADocument) {
  frame = {};
  qgraph::LineRecord line;
  line.X2 = 1;
  qgraphw::DrawLine(frame, line);
  EXPECT_EQ(Shapes().Count(), 0);

  // Without a document every add fails: nothing is drawn, nothing throws,
  // and no name is listed without its shape.
  frame = {300, 400, 20};
  app->CloseDocument(app->ActiveDocument());
  qgraph::CircleRecord circle;
  circle.R = 4;
  circle.ShowCentre = qgraph::kYes;
  EXPECT_NO_THROW(qgraphw::DrawCircle(frame, circle));
  EXPECT_NO_THROW(qgraphw::DrawLine(frame, line));
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

}  // namespace
}  // namespace writertest
