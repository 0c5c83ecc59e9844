// The function-graph dialog from nothing to its first painted picture: in
// this process (the dialog made, shown and painted, its tabs included), and
// as the user meets it, `quorblex functiongraph` on a fresh host: from process
// start until the dialog is shown and painted and the program waits for the
// user (the dialog script's first action), and from start until the script
// has closed it and the process has ended. The aim is under 150 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A fresh host folder for the process runs; removed at the end.
struct ProcessHost {
  fs::path dir = fs::temp_directory_path() / ("bench-graph-dialog-" + std::to_string(::getpid()));
  ProcessHost() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
    setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
    setenv("ProgramFiles", (dir / "pf").c_str(), 1);
    setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);
    setenv("QUORBLEX_PROMPT_SCRIPT", (dir / "answers.txt").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The dialog is closed as soon as it waits for the user.
    std::ofstream(dir / "answers.txt") << "wait frmGraph\nclose frmGraph\n";
  }
  ~ProcessHost() { fs::remove_all(dir); }
  bool Started() { return Run({"wordhost", "new"}) == 0; }
  uintmax_t LogSize() const {
    std::error_code ec;
    const uintmax_t n = fs::file_size(dir / "prompts.log", ec);
    return ec ? 0 : n;
  }
};

void BM_FunctionGraphProcess(benchmark::State& state) {
  ProcessHost host;
  if (!host.Started()) state.SkipWithError("wordhost new failed");
  for (auto _ : state)
    if (Run({"quorblex", "functiongraph"}) != 0) state.SkipWithError("quorblex functiongraph failed");
}
BENCHMARK(BM_FunctionGraphProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// From process start until the painted dialog waits for the user: the
// script's first action ("wait frmGraph") is logged at the first idle moment
// after the dialog was shown. The process's exit is not counted.
void BM_FunctionGraphToPaintedDialog(benchmark::State& state) {
  ProcessHost host;
  if (!host.Started()) state.SkipWithError("wordhost new failed");
  for (auto _ : state) {
    const uintmax_t before = host.LogSize();
    const auto start = std::chrono::steady_clock::now();
    const int pid = qsys::StartProcess({std::string(QUORBLEX_BIN_DIR) + "/quorblex", "functiongraph"});
    while (host.LogSize() == before && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::chrono::duration<double> shown = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(shown.count());
    if (qsys::WaitProcess(pid) != 0) state.SkipWithError("quorblex functiongraph failed");
  }
}
BENCHMARK(BM_FunctionGraphToPaintedDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
