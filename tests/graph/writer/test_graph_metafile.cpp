// A graph of every item kind, as the writer draws it, saved as a metafile:
// libwmf reads it, and its picture matches our renderer's.
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "documents/services.h"
#include "graph_sample.h"
#include "platform/word/render.h"
#include "tests/documents/metafile_support.h"
#include "writer_fixture.h"

namespace fs = std::filesystem;

namespace writertest {
namespace {

class GraphMetafile : public WriterTest {};

TEST_F(GraphMetafile, GraphGroupReadByLibwmfMatchesOurRenderer) {
  if (!wmftest::HaveProgram("wmf2svg") || !wmftest::HaveProgram("wmf2gd"))
    GTEST_SKIP() << "libwmf's programs (libwmf-bin) are not installed";
  qgraph::GraphModel m;
  writersample::AddEveryKind(m);
  writersample::SetUpFrame(m);
  qgraphw::WriterOptions opt;
  opt.intK = 2;
  writersample::DrawAll(m, opt);
  const qword::Document doc = app->ActiveDocument().Data();
  ASSERT_GT(doc.shapes.size(), 100u);

  const std::string wmf = qdocs::MetafileOfShapes(doc.shapes);
  const fs::path file = dir / "graph.wmf";
  std::string error;
  ASSERT_TRUE(qdocs::SaveMetafile(file.string(), wmf, &error)) << error;
  std::string svg;
  QImage theirs;
  ASSERT_TRUE(wmftest::ReadBack(file, 1200, 1200, &svg, &theirs));
  EXPECT_GT(wmftest::Count(svg, "<polyline") + wmftest::Count(svg, "<polygon"), 50);
  EXPECT_GT(wmftest::Count(svg, "<text"), 10);

  // Our drawing of the same shapes on white, at 144 dpi, cut to its ink.
  // (with room for labels that run past their boxes, which libwmf draws too:
  // below the graph, the formula labels' codes, which this host shows as
  // text, run down their narrow boxes a character a line)
  QRectF frame;
  for (const qword::Shape& s : doc.shapes) frame |= QRectF(s.left, s.top, std::max(s.width, 0.01F), std::max(s.height, 0.01F));
  frame.adjust(-100, -100, 100, 600);
  QImage ours(static_cast<int>(frame.width() * 2), static_cast<int>(frame.height() * 2), QImage::Format_RGB32);
  ours.fill(Qt::white);
  {
    QPainter p(&ours);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.translate(-frame.topLeft());
    for (const qword::Shape& s : doc.shapes) qword::PaintShape(p, s);
  }
  EXPECT_TRUE(wmftest::InkAgrees(ours, theirs, dir, 0.95, 0.95));
}

}  // namespace
}  // namespace writertest
