// One command through the host, from process start to its end: quorblex
// drawcenter (a dot on the selected rectangle) on a host holding an empty
// worksheet and on one holding 200 pages with 500 formulas. Beside them, in
// process, what the large document may cost on top: one parse of its working
// copy and one save of it, warm and in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_document.h"
#include "bench/figures.h"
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

// The same parse and save once in a fresh child process, whose memory is
// as cold as a command's: what a command on the large document can cost at
// the least on top of the empty one.
void BM_FreshProcess_ParseAndSave(benchmark::State& state) {
  const std::string file = WorkingCopy(static_cast<int>(state.range(0)));
  const std::string out = (WorkDir() / "fresh.docx").string();
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 0;
      try {
        qword::WriteDocx(*qword::ReadDocx(file), out, false);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the child could not parse and save");
  }
}
BENCHMARK(BM_FreshProcess_ParseAndSave)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const int rc = benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    const double empty = k.Ms("BM_Command", 0);
    const double large = k.Ms("BM_Command", 200);
    const double parse = k.Ms("BM_InProcess_Parse", 200);
    const double save = k.Ms("BM_InProcess_Save", 200);
    const double fresh = k.Ms("BM_FreshProcess_ParseAndSave", 200);
    if (empty > 0 && large > 0 && parse > 0 && save > 0) {
      std::printf("command: empty document %.1f ms, 200 pages %.1f ms; difference %.1f ms\n", empty, large,
                  large - empty);
      std::printf("one parse + one save of the 200 pages: %.1f + %.1f = %.1f ms in process, %.1f ms in a fresh "
                  "process (aim: difference within it)\n",
                  parse, save, parse + save, fresh);
    }
  });
  fs::remove_all(WorkDir());
  return rc;
}
