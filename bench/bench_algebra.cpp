// A worked quadratic solution (the formula-root case, two EQ fields) solved,
// typed into a fresh document and saved as .docx: the whole path of the
// equation dialog's 插入Word after the click. The figure to read is the time
// per solution.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "algebra/worked.h"
#include "bench/fresh_document_host.h"
#include "core/word_connection.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"

namespace {

const std::string& OutFile() {
  static const std::string out =
      (std::filesystem::temp_directory_path() / ("bench_algebra_" + std::to_string(::getpid()) + ".docx")).string();
  return out;
}

void BM_WorkedQuadraticTypedAndSaved(benchmark::State& state) {
  auto host = std::make_shared<benchhost::FreshDocumentHost>();
  qcore::SetWordHost(host);
  for (auto _ : state) {
    qword::Application& app = host->Attach();
    const char* equation = "2x^2-6x+3=0";
    const qalgebra::QuadraticResult q = qalgebra::SolveQuadratic(equation);
    qalgebra::TypeOps(app, qalgebra::QuadraticOps(equation, q, true));
    qword::WriteDocx(app.ActiveDocument().Data(), OutFile(), false);
  }
  qcore::SetWordHost(nullptr);
  std::filesystem::remove(OutFile());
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

}  // namespace

BENCHMARK_MAIN();
