// The metafile writer: the records of a small drawing checked field by field,
// and a page of formulas read back by libwmf and compared with our renderer.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <filesystem>
#include <map>

#include "documents/metafile.h"
#include "jpeg_test_support.h"
#include "metafile_support.h"
#include "platform/word/render.h"
#include "platform/word/word.h"

namespace fs = std::filesystem;

namespace {

void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "metafile";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
}

constexpr uint16_t kPolyline = 0x0325, kPolygon = 0x0324, kCreatePen = 0x02FA, kCreateBrush = 0x02FC,
                   kCreateFont = 0x02FB, kSelect = 0x012D, kDelete = 0x01F0, kText = 0x0A32;

QPointF Bezier(double t) {
  const QPointF p0(10, 90), p1(50, 10), p2(150, 10), p3(190, 90);
  const double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

std::string SmallDrawing() {
  return qdocs::DrawMetafile(QRectF(0, 0, 200, 100), [](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(10, 10), QPointF(100, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawRect(QRectF(20, 20, 40, 30));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::DashLine));
    QPainterPath curve(QPointF(10, 90));
    curve.cubicTo(QPointF(50, 10), QPointF(150, 10), QPointF(190, 90));
    p.drawPath(curve);
    QFont f("DejaVu Serif");
    f.setPointSizeF(12);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(120, 60), "x=1");
  });
}

TEST(Metafile, HeadersOfAPlaceableMetafile) {
  EnsureGuiApp();
  const std::string wmf = SmallDrawing();
  using wmftest::S16;
  using wmftest::U16;
  using wmftest::U32;
  ASSERT_GT(wmf.size(), 40u);
  EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
  EXPECT_EQ((std::vector<int>{S16(wmf, 6), S16(wmf, 8), S16(wmf, 10), S16(wmf, 12)}),
            (std::vector<int>{0, 0, 4000, 2000}));
  EXPECT_EQ(U16(wmf, 14), 1440);
  int sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= U16(wmf, i);
  EXPECT_EQ(U16(wmf, 20), sum);
  EXPECT_EQ(U16(wmf, 22), 1);       // in memory
  EXPECT_EQ(U16(wmf, 24), 9);       // header words
  EXPECT_EQ(U16(wmf, 26), 0x0300);  // version
  EXPECT_EQ(U32(wmf, 28), (wmf.size() - 22) / 2);
  const auto records = wmftest::Records(wmf);
  size_t largest = 0;
  for (const auto& r : records) largest = std::max(largest, 3 + r.params.size() / 2);
  EXPECT_EQ(U32(wmf, 34), largest);
  EXPECT_EQ(U16(wmf, 38), 0);
  // Objects: each new one takes the lowest free slot; selections and
  // deletions name live slots; the header counts the slots needed.
  std::vector<bool> live;
  size_t most = 0;
  for (const auto& r : records) {
    if (r.function == kCreatePen || r.function == kCreateBrush || r.function == kCreateFont) {
      size_t slot = 0;
      while (slot < live.size() && live[slot]) ++slot;
      if (slot == live.size()) live.push_back(false);
      live[slot] = true;
      most = std::max<size_t>(most, static_cast<size_t>(std::count(live.begin(), live.end(), true)));
    } else if (r.function == kSelect || r.function == kDelete) {
      const auto slot = static_cast<size_t>(U16(r.params, 0));
      ASSERT_LT(slot, live.size());
      EXPECT_TRUE(live[slot]);
      if (r.function == kDelete) live[slot] = false;
    }
  }
  EXPECT_LE(most, 3u);
  EXPECT_EQ(U16(wmf, 32), static_cast<int>(live.size()));
}

TEST(Metafile, RecordsCarryTheDrawing) {
  EnsureGuiApp();
  const auto records = wmftest::Records(SmallDrawing());
  using wmftest::S16;
  std::map<uint16_t, std::vector<std::string>> by;
  for (const auto& r : records) by[r.function].push_back(r.params);
  auto points = [](const std::string& p) {
    std::vector<QPoint> out;
    for (int i = 0; i < S16(p, 0); ++i) out.emplace_back(S16(p, 2 + 4 * i), S16(p, 4 + 4 * i));
    return out;
  };
  ASSERT_GE(by[kPolyline].size(), 2u);
  EXPECT_EQ(points(by[kPolyline][0]), (std::vector<QPoint>{{200, 200}, {2000, 200}}));
  ASSERT_EQ(by[kPolygon].size(), 1u);
  EXPECT_EQ(points(by[kPolygon][0]), (std::vector<QPoint>{{400, 400}, {1200, 400}, {1200, 1000}, {400, 1000}}));
  // The curve as dashes whose points lie on it, each 8 pt long but the last.
  ASSERT_GE(by[kPolyline].size(), 10u);
  std::vector<QPoint> curve;
  for (size_t d = 1; d < by[kPolyline].size(); ++d) {
    const auto dash = points(by[kPolyline][d]);
    double length = 0;
    for (size_t k = 1; k < dash.size(); ++k) length += std::hypot(dash[k].x() - dash[k - 1].x(), dash[k].y() - dash[k - 1].y());
    if (d + 1 < by[kPolyline].size()) {
      EXPECT_NEAR(length, 160, 4) << d;
    }
    curve.insert(curve.end(), dash.begin(), dash.end());
  }
  EXPECT_EQ(curve.front(), QPoint(200, 1800));
  for (const QPoint& q : curve) {
    double nearest = 1e9;
    for (int k = 0; k <= 1000; ++k) nearest = std::min(nearest, std::hypot(Bezier(k / 1000.0).x() * 20 - q.x(), Bezier(k / 1000.0).y() * 20 - q.y()));
    EXPECT_LT(nearest, 6.0) << q.x() << "," << q.y();
  }
  // Pens: solid black 1 pt (20 twips), none, red 2 pt; the dashes drawn as
  // pieces of line 8 pt long (a 2 pt pen's pattern of 4 on, 2 off).
  std::vector<std::tuple<int, int, uint32_t>> pens;
  for (const auto& p : by[kCreatePen]) pens.emplace_back(S16(p, 0), S16(p, 2), wmftest::U32(p, 6));
  EXPECT_NE(std::find(pens.begin(), pens.end(), std::make_tuple(0, 20, 0u)), pens.end());
  EXPECT_NE(std::find(pens.begin(), pens.end(), std::make_tuple(5, 0, 0u)), pens.end());
  EXPECT_NE(std::find(pens.begin(), pens.end(), std::make_tuple(0, 40, 0x0000FFu)), pens.end());
  ASSERT_EQ(by[kCreateBrush].size(), 1u);
  EXPECT_EQ(S16(by[kCreateBrush][0], 0), 0);
  EXPECT_EQ(wmftest::U32(by[kCreateBrush][0], 2), 0xFF0000u);  // blue as COLORREF
  // Text on its baseline, with a 12 pt font.
  ASSERT_EQ(by[kText].size(), 1u);
  const std::string& t = by[kText][0];
  EXPECT_EQ(S16(t, 0), 1200);
  EXPECT_EQ(S16(t, 2), 2400);
  EXPECT_EQ(t.substr(8, static_cast<size_t>(S16(t, 4))), "x=1");
  ASSERT_EQ(by[kCreateFont].size(), 1u);
  EXPECT_EQ(S16(by[kCreateFont][0], 0), -240);
  EXPECT_EQ(by[kCreateFont][0].substr(18, 12), std::string("DejaVu Serif", 12));
}

// Text goes in runs by character set: plain text, Chinese in GBK, and Greek
// as the Symbol font's codes.
TEST(Metafile, TextRunsByCharacterSet) {
  EnsureGuiApp();
  QFont f("DejaVu Serif");
  f.setPointSizeF(10);
  const auto records = wmftest::Records(qdocs::DrawMetafile(QRectF(0, 0, 100, 20), [&](QPainter& p) {
    p.setFont(f);
    p.drawText(QPointF(5, 15), QString::fromUtf8("S=面积α"));
  }));
  std::vector<std::pair<int, std::string>> runs;  // charset of the font in force, bytes
  int charset = -1;
  for (const auto& r : records) {
    if (r.function == kCreateFont) charset = static_cast<uint8_t>(r.params[13]);
    if (r.function == kText) runs.emplace_back(charset, r.params.substr(8, static_cast<size_t>(wmftest::S16(r.params, 4))));
  }
  EXPECT_EQ(runs, (std::vector<std::pair<int, std::string>>{{0, "S="}, {134, "\xC3\xE6\xBB\xFD"}, {2, "a"}}));
}

// A page of formulas: EQ fractions, roots, brackets, Symbol fields.
qword::Document FormulaPage() {
  qword::Application app;
  qword::Doc doc = app.AddDocument("");
  qword::Selection sel = app.Selection();
  sel.Font().SetSize(20);
  auto field = [&](const std::string& code) {
    doc.Fields().Add(sel.Range(), qword::wdFieldEmpty, code, false);
    const int end = doc.Content().End() - 1;
    sel.SetRange(end, end);
  };
  sel.TypeText("x = ");
  field("EQ \\F(-b±\\R(b\\S(2)-4ac),2a)");
  sel.TypeParagraph();
  sel.TypeText("S = ");
  field("EQ \\F(1,2)");
  sel.TypeText("ab·sin ");
  field("SYMBOL 97 \\f \"Symbol\"");
  sel.TypeParagraph();
  field("EQ \\R(3,8) + \\B(\\A(1,2))");
  sel.TypeParagraph();
  return doc.Data();
}

TEST(Metafile, PageOfFormulasReadByLibwmfMatchesOurRenderer) {
  if (!wmftest::HaveProgram("wmf2svg") || !wmftest::HaveProgram("wmf2gd"))
    GTEST_SKIP() << "libwmf's programs (libwmf-bin) are not installed";
  EnsureGuiApp();
  const auto dir = jpegtest::ScratchFolder();
  const qword::Document doc = FormulaPage();
  const std::string wmf = qdocs::MetafileOfPage(doc, 1);
  std::string error;
  ASSERT_TRUE(qdocs::SaveMetafile((dir / "page.wmf").string(), wmf, &error)) << error;
  std::string svg;
  QImage theirs;
  ASSERT_TRUE(wmftest::ReadBack(dir / "page.wmf", 1190, 1684, &svg, &theirs));
  EXPECT_GT(wmftest::Count(svg, "<text"), 5);
  EXPECT_GT(wmftest::Count(svg, "<polyline") + wmftest::Count(svg, "<path") + wmftest::Count(svg, "<line"), 2);

  const QImage ours = qword::RenderPage(doc, 1, 144);
  ASSERT_FALSE(ours.isNull());
  // Where one draws ink the other does too, near enough. libwmf sets text in
  // its own narrower Times and leaves out ± and ·, so less of our ink finds
  // its match than the other way round.
  EXPECT_TRUE(wmftest::InkAgrees(ours, theirs, dir, 0.7, 0.95));
}

TEST(Metafile, SaveFailureIsReported) {
  const auto dir = jpegtest::ScratchFolder();
  std::string error;
  EXPECT_FALSE(qdocs::SaveMetafile((dir / "missing" / "x.wmf").string(), "bytes", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
