// A graph of every item kind written into a document, saved, read back, and
// looked at by our renderer and by LibreOffice against golden pictures.
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graph_sample.h"
#include "platform/word/docx.h"
#include "platform/word/render.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"
#include "writer_fixture.h"

namespace fs = std::filesystem;

namespace writertest {
namespace {

using lotest::HaveProgram;
using lotest::Slurp;

class GraphDocument : public WriterTest {
 protected:
  fs::path Saved(const std::string& name) {
    const fs::path path = dir / name;
    qword::WriteDocx(app->ActiveDocument().Data(), path.string());
    return path;
  }
};

TEST_F(GraphDocument, EveryKindSavedAndRendered) {
  qgraph::GraphModel m;
  writersample::AddEveryKind(m);
  writersample::SetUpFrame(m);
  qgraphw::WriterOptions opt;
  opt.intK = 2;
  writersample::DrawAll(m, opt);
  const int shapes = Shapes().Count();
  ASSERT_GT(shapes, 100);
  EXPECT_EQ(qcore::ShapeNames().count, shapes);  // every listed name has its shape

  const fs::path path = Saved("graph.docx");
  auto back = qword::ReadDocx(path.string());
  ASSERT_EQ(static_cast<int>(back->shapes.size()), shapes);
  const QImage ours = qword::RenderPage(*back, 1, 96);
  EXPECT_TRUE(golden::MatchesGolden(ours, "graph_writer_ours"));

  if (!HaveProgram("soffice") || !HaveProgram("pdftoppm")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice picture ***\n\n");
    GTEST_SKIP() << "soffice or pdftoppm not installed";
  }
  QImage theirs;
  ASSERT_TRUE(lotest::LibreOfficePage(dir, path, 96, &theirs));
  EXPECT_TRUE(golden::MatchesGolden(theirs, "graph_writer_libreoffice"));
}

TEST_F(GraphDocument, SteepCurvesStillMakeAValidFile) {
  // 10^x over 0..40 runs far beyond any page: the coordinates are kept to
  // what the file can hold, and both readers take the document.
  frame = {298, 421, 12};
  qgraph::ExpRecord e;
  e.A = 10;
  e.XFrom = 0;
  e.XTo = 40;
  qgraphw::DrawExponentialFunction(frame, e);
  ASSERT_EQ(Shapes().Count(), 1);
  const fs::path path = Saved("steep.docx");
  auto back = qword::ReadDocx(path.string());
  ASSERT_EQ(back->shapes.size(), 1u);
  EXPECT_GE(back->shapes[0].top, -50000.5f);
  if (!HaveProgram("soffice")) GTEST_SKIP() << "soffice not installed";
  ASSERT_EQ(lotest::ToPdf(dir, path), 0) << Slurp(dir / "soffice.log");
  EXPECT_TRUE(fs::exists(dir / "steep.pdf")) << Slurp(dir / "soffice.log");
}

}  // namespace
}  // namespace writertest
