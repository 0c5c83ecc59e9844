// One step of the host as the program works it: take the lock, bring in a
// 50-page document that another process changed meanwhile, add 100 shapes,
// save all or nothing, release. In milliseconds, beside its parts: the
// reload alone (lock, reload, release), the 100 shapes alone, and the save
// alone (save, release).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/session_host.h"
#include "core/word_connection.h"
#include "platform/system/memory.h"
#include "platform/word/session.h"
#include "platform/word/word.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPages = 50;
constexpr int kIterations = 30;

fs::path Home() {
  static const fs::path home = fs::temp_directory_path() / ("quorblex-bench-step-" + std::to_string(::getpid()));
  return home;
}

// The program's host, attached once to a fresh session holding one document
// of 50 pages; its first step is over.
qword::Application& Program() {
  static qword::Application* app = [] {
    fs::remove_all(Home());
    ::setenv("QUORBLEX_WORD_HOME", Home().c_str(), 1);
    qword::Session::Start("");
    qword::Session::Attach().TransactWord([](qword::Application& a) {
      qword::Doc doc = a.ActiveDocument();
      qword::Selection sel = a.Selection();
      while (doc.PagesCount() < kPages)
        for (int i = 0; i < 50; ++i) {
          sel.TypeText("第" + std::to_string(doc.ParagraphsCount()) + "题  解方程 x + 7 = 12，并检验。");
          sel.TypeParagraph();
        }
    });
    qcore::InstallSessionHost();
    qword::Application* attached = &qcore::CurrentWordHost()->Attach();
    qcore::EndSessionStep();
    return attached;
  }();
  return *app;
}

// Another process's step: it rewrites the first line (the text after it
// moves nowhere, so every round reloads the same amount) and removes the
// shapes the rounds before added.
void AnotherProcessEdits() {
  static int round = 0;
  const std::string line = "第0题  另一进程第" + std::to_string(10000 + round++) + "次修改。";
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      qword::Session::Attach().TransactWord([&](qword::Application& a) {
        qword::Doc doc = a.ActiveDocument();
        const std::u32string& text = doc.Data().main.text;
        doc.Range(0, static_cast<int>(text.find(U'\r'))).SetText(line);
        while (doc.Shapes().Count() > 0) doc.Shapes().Item(1).Delete();
      });
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// 100 shapes as a graph leaves them: lines, boxes, ovals and labels.
void Add100Shapes(qword::Application& app) {
  qword::Shapes shapes = app.ActiveDocument().Shapes();
  for (int i = 0; i < 100; ++i) {
    const float x = 60.0f + static_cast<float>(i % 50) * 9.0f;
    const float top = 100.0f + static_cast<float>(i / 50) * 80.0f;
    qword::ShapeItem s = i % 4 == 0   ? shapes.AddLine(x, top, x + 8, top + 40)
                         : i % 4 == 1 ? shapes.AddShape(qword::msoShapeRectangle, x, top, 8, 8)
                         : i % 4 == 2 ? shapes.AddShape(qword::msoShapeOval, x, top + 20, 8, 8)
                                      : shapes.AddTextbox(qword::msoTextOrientationHorizontal, x, top + 30, 8, 10);
    s.SetName("step" + std::to_string(i));
  }
}

void BM_OneStep(benchmark::State& state) {
  qword::Application& app = Program();
  for (auto _ : state) {
    state.PauseTiming();
    AnotherProcessEdits();
    state.ResumeTiming();
    qcore::BeginSessionStep();  // lock, reload, carry what is held
    Add100Shapes(app);
    qcore::EndSessionStep();  // save, release
  }
  state.counters["shapes"] = app.ActiveDocument().Shapes().Count();
  state.counters["pages"] = app.ActiveDocument().PagesCount();
}
BENCHMARK(BM_OneStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

void BM_ReloadAlone(benchmark::State& state) {
  qword::Application& app = Program();
  for (auto _ : state) {
    state.PauseTiming();
    AnotherProcessEdits();
    state.ResumeTiming();
    qcore::BeginSessionStep();
    qcore::EndSessionStep();  // nothing changed: nothing saved
  }
  benchmark::DoNotOptimize(app.ActiveDocument().Shapes().Count());
}
BENCHMARK(BM_ReloadAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

void BM_Add100ShapesAlone(benchmark::State& state) {
  qword::Application& app = Program();
  for (auto _ : state) {
    state.PauseTiming();
    AnotherProcessEdits();
    qcore::BeginSessionStep();
    state.ResumeTiming();
    Add100Shapes(app);
    state.PauseTiming();
    qcore::EndSessionStep();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Add100ShapesAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

void BM_SaveAlone(benchmark::State& state) {
  qword::Application& app = Program();
  for (auto _ : state) {
    state.PauseTiming();
    AnotherProcessEdits();
    qcore::BeginSessionStep();
    Add100Shapes(app);
    state.ResumeTiming();
    qcore::EndSessionStep();
  }
}
BENCHMARK(BM_SaveAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  // Measured under the heap the programs set up for themselves as they start.
  qsys::TuneHeapForShortRun();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qcore::SetWordHost(nullptr);
  fs::remove_all(Home());
  return 0;
}
