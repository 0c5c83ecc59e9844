// Writing a graph with 12 items of every kind (and its coordinate system,
// grid and tick labels) into a fresh document and saving it as .docx.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/fresh_document_host.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "platform/system/memory.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"
#include "tests/graph/writer/graph_sample.h"

namespace {

namespace fs = std::filesystem;


// save: whether and how each round also writes the .docx.
enum class Save { kNone, kWorkingCopy, kForOtherReaders };

void WriteGraph(benchmark::State& state, Save save) {
  const fs::path dir = fs::temp_directory_path() / ("bench-graph-writer-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "prog" / "resources" / "db");
  fs::copy_file(fs::path(QUORBLEX_SOURCE_DIR) / "resources" / "db" / "schema.sql",
                dir / "prog" / "resources" / "db" / "schema.sql");
  std::ofstream(dir / "prog" / "Zentrivo.dot") << "template";
  qsys::SetProgramFolder((dir / "prog").string());
  setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
  setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
  auto host = std::make_shared<benchhost::FreshDocumentHost>();
  qcore::SetWordHost(host);

  qgraph::GraphModel model;
  for (int k = 0; k < 12; ++k) writersample::AddEveryKind(model, 0.1 * k);
  writersample::SetUpFrame(model);
  qgraphw::WriterOptions opt;
  opt.intK = 2;
  const std::string out = (dir / "graph.docx").string();
  int shapes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qcore::Document_init();
    qcore::ResetShapeNameList();
    state.ResumeTiming();
    writersample::DrawAll(model, opt);
    if (save != Save::kNone)
      qword::WriteDocx(qcore::WordApp().ActiveDocument().Data(), out, save == Save::kForOtherReaders);
    shapes = qcore::WordApp().ActiveDocument().Shapes().Count();
  }
  state.counters["shapes"] = shapes;
  qcore::SetWordHost(nullptr);
  fs::remove_all(dir);
}
// Saved as the host saves its working copy at the end of the insertion, and
// as a user saves the file for other readers (each formula label then also
// carries a picture of itself).
void BM_WriteGraphOf12ItemsOfEveryKindAndSave(benchmark::State& state) { WriteGraph(state, Save::kWorkingCopy); }
void BM_WriteGraphOf12ItemsOfEveryKindAndSaveForOtherReaders(benchmark::State& state) {
  WriteGraph(state, Save::kForOtherReaders);
}
void BM_WriteGraphOf12ItemsOfEveryKind(benchmark::State& state) { WriteGraph(state, Save::kNone); }
BENCHMARK(BM_WriteGraphOf12ItemsOfEveryKindAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGraphOf12ItemsOfEveryKindAndSaveForOtherReaders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGraphOf12ItemsOfEveryKind)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Measured under the heap the program sets up for itself as it starts.
  qsys::TuneHeapForShortRun();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
