// One command through the host, from process start to its end: quorblex
// drawcenter (a dot on the selected rectangle) on a host holding an empty
// worksheet and on one holding 200 pages with 500 formulas. Beside them, in
// process, what the large document may cost on top: one parse of its working
// copy and one save of it, warm and as a process of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_document.h"
#include "bench/figures.h"
#include "platform/system/memory.h"
#include "platform/system/process.h"
#include "platform/word/docx.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quorblex-bench-host-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

int Run(std::vector<std::string> argv) {
  argv[0] = std::string(QUORBLEX_BIN_DIR) + "/" + argv[0];
  return qsys::WaitProcess(qsys::StartProcess(argv));
}

void UseHost(const fs::path& word) {
  setenv("QUORBLEX_WORD_HOME", word.c_str(), 1);
  setenv("QUORBLEX_DATA", (WorkDir() / "data").c_str(), 1);
  setenv("QUORBLEX_PROMPT_LOG", (WorkDir() / "prompts.log").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// A host folder with the worksheet open and its rectangle selected, made
// once per size and copied afresh for every round.
fs::path PreparedHost(int pages) {
  const fs::path ready = WorkDir() / ("ready-" + std::to_string(pages));
  if (fs::exists(ready)) return ready;
  const fs::path file = WorkDir() / ("worksheet-" + std::to_string(pages) + ".docx");
  qword::WriteDocx(benchdoc::Pages(pages, pages > 0 ? 500 : 0), file.string());
  UseHost(ready / "word");
  if (Run({"wordhost", "open", file.string()}) != 0 || Run({"wordhost", "select", "shape", "S1"}) != 0) std::abort();
  return ready;
}

// The working copy of the prepared host's document.
std::string WorkingCopy(int pages) {
  for (const auto& e : fs::directory_iterator(PreparedHost(pages) / "word" / "docs"))
    if (e.path().extension() == ".docx") return e.path().string();
  std::abort();
}

void BM_Command(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const fs::path ready = PreparedHost(pages);
  const fs::path run = WorkDir() / "run";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(run);
    fs::copy(ready, run, fs::copy_options::recursive);
    UseHost(run / "word");
    state.ResumeTiming();
    if (Run({"quorblex", "drawcenter"}) != 0) state.SkipWithError("quorblex drawcenter failed");
  }
}
BENCHMARK(BM_Command)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_InProcess_Parse(benchmark::State& state) {
  const std::string file = WorkingCopy(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qword::ReadDocx(file)->main.text.size());
}
BENCHMARK(BM_InProcess_Parse)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_InProcess_Save(benchmark::State& state) {
  const auto doc = qword::ReadDocx(WorkingCopy(static_cast<int>(state.range(0))));
  const std::string out = (WorkDir() / "saved.docx").string();
  for (auto _ : state) qword::WriteDocx(*doc, out, false);  // as the host saves its working copy
}
BENCHMARK(BM_InProcess_Save)->Arg(200)->Unit(benchmark::kMillisecond);

// The same parse and save as a process of its own (started, run, ended as
// a command is, with the same heap): on the empty worksheet it is what any
// process costs, and on the large one the difference is what one parse and
// one save add in a fresh process.
void BM_ParseSaveProcess(benchmark::State& state) {
  const std::string file = WorkingCopy(static_cast<int>(state.range(0)));
  const std::string out = (WorkDir() / "fresh.docx").string();
  for (auto _ : state)
    if (Run({"parse_save", file, out}) != 0) state.SkipWithError("parse_save failed");
}
BENCHMARK(BM_ParseSaveProcess)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  // The parse and save beside the command run under the heap the programs
  // set up for themselves.
  qsys::TuneHeapForShortRun();
  const int rc = benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    const double empty = k.Ms("BM_Command", 0);
    const double large = k.Ms("BM_Command", 200);
    const double parse = k.Ms("BM_InProcess_Parse", 200);
    const double save = k.Ms("BM_InProcess_Save", 200);
    const double fresh0 = k.Ms("BM_ParseSaveProcess", 0);
    const double fresh = k.Ms("BM_ParseSaveProcess", 200);
    if (empty > 0 && large > 0 && parse > 0 && save > 0 && fresh0 > 0 && fresh > 0) {
      std::printf("command: empty document %.1f ms, 200 pages %.1f ms; difference %.1f ms\n", empty, large,
                  large - empty);
      std::printf("one parse + one save of the 200 pages: %.1f + %.1f = %.1f ms in process; as processes of their "
                  "own, %.1f ms against %.1f ms on the empty document, a difference of %.1f ms "
                  "(aim: the command's difference within these)\n",
                  parse, save, parse + save, fresh, fresh0, fresh - fresh0);
    }
  });
  fs::remove_all(WorkDir());
  return rc;
}
