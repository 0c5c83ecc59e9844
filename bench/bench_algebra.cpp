// A worked quadratic solution (the formula-root case, two EQ fields) solved,
// typed into a fresh document and saved as .docx: the whole path of the
// equation dialog's 插入Word after the click. And the largest written column
// multiplication, 123456789×987654321 (12 rows of 18 cells, two rules), laid
// out, drawn as one group and saved. The figures to read are the times per
// solution and per layout.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "algebra/vertical_drawer.h"
#include "algebra/worked.h"
#include "bench/fresh_document_host.h"
#include "core/word_connection.h"
#include "core/shape_names.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"

namespace {

const std::string& OutFile() {
  static const std::string out =
      (std::filesystem::temp_directory_path() / ("bench_algebra_" + std::to_string(::getpid()) + ".docx")).string();
  return out;
}

// A program folder of its own and a host that hands out a fresh document at
// every attach; the command's start (Document_init) is left out of the time.
class ProgramRound {
 public:
  ProgramRound() : dir_(std::filesystem::temp_directory_path() / ("bench-algebra-" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prog" / "resources" / "db");
    fs::copy_file(fs::path(QUORBLEX_SOURCE_DIR) / "resources" / "db" / "schema.sql",
                  dir_ / "prog" / "resources" / "db" / "schema.sql");
    std::ofstream(dir_ / "prog" / "Zentrivo.dot") << "template";
    qsys::SetProgramFolder((dir_ / "prog").string());
    setenv("QUORBLEX_DATA", (dir_ / "data").c_str(), 1);
    setenv("QUORBLEX_WORD_HOME", (dir_ / "word").c_str(), 1);
    qcore::SetWordHost(std::make_shared<benchhost::FreshDocumentHost>());
  }
  ~ProgramRound() {
    qcore::SetWordHost(nullptr);
    std::filesystem::remove(OutFile());
    std::filesystem::remove_all(dir_);
  }
  // A fresh document attached, outside the timing.
  static void Start(benchmark::State& state) {
    state.PauseTiming();
    qcore::Document_init();
    state.ResumeTiming();
  }

 private:
  std::filesystem::path dir_;
};

void BM_WorkedQuadraticTypedAndSaved(benchmark::State& state) {
  ProgramRound round;
  for (auto _ : state) {
    ProgramRound::Start(state);
    const char* equation = "2x^2-6x+3=0";
    const qalgebra::QuadraticResult q = qalgebra::SolveQuadratic(equation);
    qalgebra::TypeOps(qcore::WordApp(), qalgebra::QuadraticOps(equation, q, true));
    qword::WriteDocx(qcore::WordApp().ActiveDocument().Data(), OutFile(), false);
  }
}
BENCHMARK(BM_WorkedQuadraticTypedAndSaved)->Unit(benchmark::kMillisecond);

// The solver and the operation list alone, without the document.
void BM_WorkedQuadraticOpsOnly(benchmark::State& state) {
  for (auto _ : state) {
    const qalgebra::QuadraticResult q = qalgebra::SolveQuadratic("2x^2-6x+3=0");
    benchmark::DoNotOptimize(qalgebra::QuadraticOps("2x^2-6x+3=0", q, true));
  }
}
BENCHMARK(BM_WorkedQuadraticOpsOnly)->Unit(benchmark::kMicrosecond);

void BM_VerticalMultiplicationDrawnAndSaved(benchmark::State& state) {
  ProgramRound round;
  int shapes = 0;
  for (auto _ : state) {
    ProgramRound::Start(state);
    const qalgebra::VerticalLayout layout = qalgebra::LayoutOf(qalgebra::ParseArithmetic("123456789*987654321"));
    qalgebra::DrawVerticalLayout(layout, qcore::InsertPos(), qalgebra::VerticalNames());
    qword::WriteDocx(qcore::WordApp().ActiveDocument().Data(), OutFile(), false);
    shapes = static_cast<int>(qcore::WordApp().ActiveDocument().Data().shapes.at(0).children.size());
  }
  state.counters["shapes_in_group"] = shapes;
}
BENCHMARK(BM_VerticalMultiplicationDrawnAndSaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
