// How the host's work grows with the document. Shapes: inserting (each named
// as the graph writer names them), writing and reopening 1,000 and 10,000
// ungrouped shapes. Lines: typing 2,000 and 10,000 lines with an EQ field in
// every twentieth, writing and reopening them. The table after the run puts
// the large figure beside the small one (the fastest of three repetitions
// each): linear work grows about tenfold.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/figures.h"
#include "bench/fresh_document_host.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "platform/system/memory.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quorblex-bench-scale-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}


void ConnectOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  const fs::path dir = WorkDir();
  fs::create_directories(dir / "prog" / "resources" / "db");
  fs::copy_file(fs::path(QUORBLEX_SOURCE_DIR) / "resources" / "db" / "schema.sql",
                dir / "prog" / "resources" / "db" / "schema.sql", fs::copy_options::overwrite_existing);
  std::ofstream(dir / "prog" / "Zentrivo.dot") << "template";
  qsys::SetProgramFolder((dir / "prog").string());
  setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
  setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
  qcore::SetWordHost(std::make_shared<benchhost::FreshDocumentHost>());
}

// A fresh document as the program sees it at the start of a command.
qword::Application& FreshDocument() {
  ConnectOnce();
  qcore::Document_init();
  qcore::ResetShapeNameList();
  qcore::ShapeNames().issued.Clear();
  return qcore::WordApp();
}

// n shapes, each named as the graph writer names what it draws.
void InsertShapes(qword::Application& app, int n) {
  qword::Shapes shapes = app.ActiveDocument().Shapes();
  for (int i = 0; i < n; ++i) {
    const float x = 20.0f + static_cast<float>(i % 50) * 10.0f;
    const float y = 20.0f + static_cast<float>(i / 50 % 70) * 10.0f;
    qword::ShapeItem s = i % 4 == 0   ? shapes.AddLine(x, y, x + 8, y + 8)
                         : i % 4 == 1 ? shapes.AddShape(qword::msoShapeRectangle, x, y, 8, 8)
                         : i % 4 == 2 ? shapes.AddShape(qword::msoShapeOval, x, y, 8, 8)
                                      : shapes.AddTextbox(qword::msoTextOrientationHorizontal, x, y, 8, 8);
    qcore::ShapeNames().count += 1;
    s.SetName(qcore::MakeShapeName(i % 3 == 0 ? "点" : i % 3 == 1 ? "直线" : "标签"));
    if (i % 4 == 1) s.Fill().SetForeColor(qword::MakeRgb(200, 0, 0));
  }
}

// n lines typed at the insertion point; every twentieth holds an EQ field.
void TypeLines(qword::Application& app, int n) {
  qword::Selection sel = app.Selection();
  qword::Fields fields = app.ActiveDocument().Fields();
  for (int i = 1; i <= n; ++i) {
    sel.TypeText("第" + std::to_string(i) + "题  解方程 x + " + std::to_string(i % 9) + " = 12，");
    if (i % 20 == 0) fields.Add(sel.Range(), qword::wdFieldEmpty, "EQ \\f(1," + std::to_string(i % 7 + 2) + ")", false);
    sel.TypeParagraph();
  }
}

void BM_InsertShapes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    qword::Application& app = FreshDocument();
    state.ResumeTiming();
    InsertShapes(app, static_cast<int>(state.range(0)));
  }
}
BENCHMARK(BM_InsertShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(3);

void BM_WriteShapes(benchmark::State& state) {
  qword::Application& app = FreshDocument();
  InsertShapes(app, static_cast<int>(state.range(0)));
  const std::string out = (WorkDir() / "shapes.docx").string();
  qword::WriteDocx(app.ActiveDocument().Data(), out);  // warm: the figure is of the steady state
  for (auto _ : state) qword::WriteDocx(app.ActiveDocument().Data(), out);
  state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK(BM_WriteShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(3);

void BM_ReopenShapes(benchmark::State& state) {
  qword::Application& app = FreshDocument();
  InsertShapes(app, static_cast<int>(state.range(0)));
  const std::string out = (WorkDir() / "reopen-shapes.docx").string();
  qword::WriteDocx(app.ActiveDocument().Data(), out);
  benchmark::DoNotOptimize(qword::ReadDocx(out)->shapes.size());  // warm
  for (auto _ : state) benchmark::DoNotOptimize(qword::ReadDocx(out)->shapes.size());
}
BENCHMARK(BM_ReopenShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(3);

void BM_TypeLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    qword::Application app;
    app.AddDocument("");
    state.ResumeTiming();
    TypeLines(app, static_cast<int>(state.range(0)));
  }
}
BENCHMARK(BM_TypeLines)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

void BM_WriteLines(benchmark::State& state) {
  qword::Application app;
  app.AddDocument("");
  TypeLines(app, static_cast<int>(state.range(0)));
  const std::string out = (WorkDir() / "lines.docx").string();
  qword::WriteDocx(app.ActiveDocument().Data(), out);  // warm
  for (auto _ : state) qword::WriteDocx(app.ActiveDocument().Data(), out);
  state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK(BM_WriteLines)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_ReopenLines(benchmark::State& state) {
  qword::Application app;
  app.AddDocument("");
  TypeLines(app, static_cast<int>(state.range(0)));
  const std::string out = (WorkDir() / "reopen-lines.docx").string();
  qword::WriteDocx(app.ActiveDocument().Data(), out);
  benchmark::DoNotOptimize(qword::ReadDocx(out)->main.text.size());  // warm
  for (auto _ : state) benchmark::DoNotOptimize(qword::ReadDocx(out)->main.text.size());
}
BENCHMARK(BM_ReopenLines)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // Measured under the heap the programs set up for themselves.
  qsys::TuneHeapForShortRun();
  const int rc = benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    std::printf("%-34s %13s %13s   growth (linear: about x10, aim: within x12)\n", "scaling", "small", "large");
    benchfig::Ratio(k, "BM_InsertShapes", 1000, 10000);
    benchfig::Ratio(k, "BM_WriteShapes", 1000, 10000);
    benchfig::Ratio(k, "BM_ReopenShapes", 1000, 10000);
    benchfig::Ratio(k, "BM_TypeLines", 2000, 10000);
    benchfig::Ratio(k, "BM_WriteLines", 2000, 10000);
    benchfig::Ratio(k, "BM_ReopenLines", 2000, 10000);
  });
  qcore::SetWordHost(nullptr);
  fs::remove_all(WorkDir());
  return rc;
}
