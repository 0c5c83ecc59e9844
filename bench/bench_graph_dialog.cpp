// The function-graph dialog from nothing to its first painted picture: in
// this process (the dialog made, shown and painted, its tabs included), and
// as the user meets it, `quorblex functiongraph` on a fresh host from process
// start until the shown dialog is closed by the dialog script. The aim for
// the whole process is under 150 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graph/conics/services.h"
#include "graph/dialog/frm_graph.h"
#include "platform/system/process.h"

namespace {

namespace fs = std::filesystem;

void BM_OpenAndPaintDialog(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench_graph_dialog";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  qgraph::RegisterConicTabs();
  for (auto _ : state) {
    qgraph::FrmGraph form;
    form.EndProgram = [] {};
    form.show();
    const QImage painted = form.grab().toImage();
    benchmark::DoNotOptimize(painted.constBits());
  }
}
BENCHMARK(BM_OpenAndPaintDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

int Run(std::vector<std::string> argv) {
  argv[0] = std::string(QUORBLEX_BIN_DIR) + "/" + argv[0];
  return qsys::WaitProcess(qsys::StartProcess(argv));
}

void BM_FunctionGraphProcess(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench-graph-dialog-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
  setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
  setenv("ProgramFiles", (dir / "pf").c_str(), 1);
  setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);
  setenv("QUORBLEX_PROMPT_SCRIPT", (dir / "answers.txt").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The dialog is closed as soon as it shows.
  std::ofstream(dir / "answers.txt") << "wait frmGraph\nclose frmGraph\n";
  if (Run({"wordhost", "new"}) != 0) state.SkipWithError("wordhost new failed");
  for (auto _ : state)
    if (Run({"quorblex", "functiongraph"}) != 0) state.SkipWithError("quorblex functiongraph failed");
  fs::remove_all(dir);
}
BENCHMARK(BM_FunctionGraphProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
