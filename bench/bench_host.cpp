// One command through the host, from process start to its end: quorblex
// drawcenter (a dot on the selected rectangle) on a host holding an empty
// worksheet and on one holding 200 pages with 500 formulas. Beside them, in
// process, what the large document may cost on top: one parse of its working
// copy and one save of it, warm and as a process of its own. Then quorblex gs
// (a formula typed into its box and confirmed, put at the end of the text) on
// the same two documents, timed, and once each under callgrind for the
// instructions it executes, a figure the neighbours cannot shake: as the
// first command on a document just opened and as a later one, beside
// parse_save's instructions on the same working copies.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Milliseconds of processor time the waited-for children have used so far.
double ChildrenCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Timing {
  double wall = 0;  // ms from start to end
  double cpu = 0;   // ms on a processor, user and system: less shaken by the neighbours
};

Timing TimedRun(const std::vector<std::string>& argv, benchmark::State& state) {
  const double cpu = ChildrenCpuMs();
  const auto start = std::chrono::steady_clock::now();
  if (Run(argv) != 0) state.SkipWithError("a program run failed");
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          ChildrenCpuMs() - cpu};
}

// Each round runs the command on the empty and on the large document, then
// parse_save on both, one right after the other, so that the machine's
// drifts fall on all four alike; the figures are the rounds' medians.
struct Round {
  Timing command[2];
  Timing parseSave[2];
};
std::vector<Round>& Rounds() {
  static std::vector<Round> rounds;
  return rounds;
}

void BM_CommandAndParseSaveRounds(benchmark::State& state) {
  const int sizes[2] = {0, 200};
  const fs::path run = WorkDir() / "run";
  for (int pages : sizes) PreparedHost(pages);
  const std::string out = (WorkDir() / "fresh.docx").string();
  for (auto _ : state) {
    Round r{};
    double total = 0;
    for (int i = 0; i < 2; ++i) {
      fs::remove_all(run);
      fs::copy(PreparedHost(sizes[i]), run, fs::copy_options::recursive);
      UseHost(run / "word");
      r.command[i] = TimedRun({"quorblex", "drawcenter"}, state);
      total += r.command[i].wall;
    }
    for (int i = 0; i < 2; ++i) {
      r.parseSave[i] = TimedRun({"parse_save", WorkingCopy(sizes[i]), out}, state);
      total += r.parseSave[i].wall;
    }
    Rounds().push_back(r);
    state.SetIterationTime(total / 1000);
  }
}
BENCHMARK(BM_CommandAndParseSaveRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// A fresh copy of the prepared host with the insertion point at the end of
// the text, where gs puts its formula; the dialog script types one in.
void FreshGsHost(int pages) {
  const fs::path run = WorkDir() / "run";
  fs::remove_all(run);
  fs::copy(PreparedHost(pages), run, fs::copy_options::recursive);
  UseHost(run / "word");
  std::ofstream(WorkDir() / "gs-answers.txt") << "set txtGS x^2+1/2\nclick cmdOK\n";
  setenv("QUORBLEX_PROMPT_SCRIPT", (WorkDir() / "gs-answers.txt").c_str(), 1);
  if (Run({"wordhost", "select", "end"}) != 0) std::abort();
}

struct GsRound {
  Timing gs[2];
};
std::vector<GsRound>& GsRounds() {
  static std::vector<GsRound> rounds;
  return rounds;
}

void BM_GsRounds(benchmark::State& state) {
  const int sizes[2] = {0, 200};
  for (auto _ : state) {
    GsRound r{};
    for (int i = 0; i < 2; ++i) {
      state.PauseTiming();
      FreshGsHost(sizes[i]);
      state.ResumeTiming();
      r.gs[i] = TimedRun({"quorblex", "gs"}, state);
    }
    GsRounds().push_back(r);
    state.SetIterationTime((r.gs[0].wall + r.gs[1].wall) / 1000);
  }
  unsetenv("QUORBLEX_PROMPT_SCRIPT");
}
BENCHMARK(BM_GsRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

// Instructions a program executes, counted by callgrind; < 0 when valgrind
// is missing or the run failed.
double Instructions(const std::string& program, const std::string& args) {
  if (std::system("valgrind --version > /dev/null 2>&1") != 0) return -1;
  const fs::path log = WorkDir() / "callgrind.log";
  const std::string cmd = "valgrind --tool=callgrind --callgrind-out-file=/dev/null " + std::string(QUORBLEX_BIN_DIR) + "/" +
                          program + " " + args + " 2> " + log.string();
  if (std::system(cmd.c_str()) != 0) return -1;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const auto at = line.find("Collected :");
    if (at != std::string::npos) return std::stod(line.substr(at + 11));
  }
  return -1;
}

// Instructions quorblex gs executes on a document of `pages` pages. The
// first command on a document just opened attaches the template, a change
// saved at its first wait for the user; `later`: the command run once before
// on the same document, so that only the formula is saved.
double GsInstructions(int pages, bool later) {
  FreshGsHost(pages);
  if (later) {
    if (Run({"quorblex", "gs"}) != 0) return -1;
    unsetenv("QUORBLEX_PROMPT_SCRIPT");
    if (Run({"wordhost", "select", "end"}) != 0) return -1;
    setenv("QUORBLEX_PROMPT_SCRIPT", (WorkDir() / "gs-answers.txt").c_str(), 1);
  }
  const double n = Instructions("quorblex", "gs");
  unsetenv("QUORBLEX_PROMPT_SCRIPT");
  return n;
}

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

}  // namespace

int main(int argc, char** argv) {
  // The parse and save beside the command run under the heap the programs
  // set up for themselves.
  qsys::TuneHeapForShortRun();
  const int rc = benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    std::vector<GsRound>& gs = GsRounds();
    if (!gs.empty()) {
      auto gsMedian = [&](auto figure) {
        std::vector<double> v;
        for (const GsRound& r : gs) v.push_back(figure(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
      };
      std::printf("quorblex gs, median of %zu rounds:\n", gs.size());
      for (const bool cpu : {false, true}) {
        auto t = [cpu](const Timing& x) { return cpu ? x.cpu : x.wall; };
        std::printf("  %s: empty document %.1f ms, 200 pages %.1f ms; difference %.1f ms\n",
                    cpu ? "processor time" : "time from start to end", gsMedian([&](const GsRound& r) { return t(r.gs[0]); }),
                    gsMedian([&](const GsRound& r) { return t(r.gs[1]); }),
                    gsMedian([&](const GsRound& r) { return t(r.gs[1]) - t(r.gs[0]); }));
      }
      const double i0 = GsInstructions(0, false);
      const double i200 = GsInstructions(200, false);
      if (i0 > 0 && i200 > 0)
        std::printf("  instructions (callgrind, one run each): empty document %.0f M, 200 pages %.0f M; x%.1f\n", i0 / 1e6,
                    i200 / 1e6, i200 / i0);
      const double l0 = GsInstructions(0, true);
      const double l200 = GsInstructions(200, true);
      const double p0 = Instructions("parse_save", WorkingCopy(0) + " " + (WorkDir() / "fresh.docx").string());
      const double p200 = Instructions("parse_save", WorkingCopy(200) + " " + (WorkDir() / "fresh.docx").string());
      if (l0 > 0 && l200 > 0)
        std::printf("  the same, a later gs on the same document (template attached before): empty %.0f M, 200 pages %.0f M; x%.1f\n",
                    l0 / 1e6, l200 / 1e6, l200 / l0);
      if (i0 > 0 && i200 > 0 && l0 > 0 && l200 > 0 && p0 > 0 && p200 > 0)
        std::printf("  parse_save instructions: empty %.0f M, 200 pages %.0f M; gs difference over it: first x%.2f, later x%.2f\n",
                    p0 / 1e6, p200 / 1e6, (i200 - i0) / (p200 - p0), (l200 - l0) / (p200 - p0));
    }
    const double parse = k.Ms("BM_InProcess_Parse", 200);
    const double save = k.Ms("BM_InProcess_Save", 200);
    std::vector<Round>& rounds = Rounds();
    if (rounds.empty() || parse <= 0 || save <= 0) return;
    auto median = [&](auto figure) {
      std::vector<double> v;
      for (const Round& r : rounds) v.push_back(figure(r));
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    for (const bool cpu : {false, true}) {
      auto t = [cpu](const Timing& x) { return cpu ? x.cpu : x.wall; };
      const double empty = median([&](const Round& r) { return t(r.command[0]); });
      const double large = median([&](const Round& r) { return t(r.command[1]); });
      const double diff = median([&](const Round& r) { return t(r.command[1]) - t(r.command[0]); });
      const double fresh0 = median([&](const Round& r) { return t(r.parseSave[0]); });
      const double fresh = median([&](const Round& r) { return t(r.parseSave[1]); });
      const double freshDiff = median([&](const Round& r) { return t(r.parseSave[1]) - t(r.parseSave[0]); });
      std::printf("%s, median of %zu rounds:\n", cpu ? "processor time" : "time from start to end", rounds.size());
      std::printf("  command: empty document %.1f ms, 200 pages %.1f ms; difference %.1f ms\n", empty, large, diff);
      std::printf("  one parse + one save as a process of its own: 200 pages %.1f ms, empty document %.1f ms; "
                  "difference %.1f ms\n",
                  fresh, fresh0, freshDiff);
    }
    std::printf("the same parse + save warm in this process: %.1f + %.1f = %.1f ms "
                "(aim: the command's difference within one parse and one save)\n",
                parse, save, parse + save);
  });
  fs::remove_all(WorkDir());
  return rc;
}
