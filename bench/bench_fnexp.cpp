// The exponential, logarithm and free-expression tabs at typing speed: each
// default-range search alone (an ordinary curve, and one whose search finds
// no end and runs to the view's other edge), a keystroke in a coefficient
// box on the offscreen platform (search plus the range boxes' update), the
// free-expression scan, and OK presses that store and update the list. The
// aim is well under 5 ms each.
#include "bench/tab_bench.h"
#include "graph/functions/anyfunc_build.h"
#include "graph/functions/anyfunc_tab.h"
#include "graph/functions/exp_build.h"
#include "graph/functions/exp_tab.h"
#include "graph/functions/log_build.h"
#include "graph/functions/log_tab.h"

namespace {

using namespace qgraph;
using namespace tabbench;

void BM_ExpRange(benchmark::State& state, ExpInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(ExpDefaultRange(in, view));
}
BENCHMARK_CAPTURE(BM_ExpRange, a2, ExpInput{"2", "0", "0"}, kView);
BENCHMARK_CAPTURE(BM_ExpRange, a_half_shifted, ExpInput{".5", "1", "1"}, kView);
// Above the view everywhere: the top search runs to the other edge.
BENCHMARK_CAPTURE(BM_ExpRange, no_end_wide_view, ExpInput{"2", "0", "2000"}, kWideView);

void BM_LogRange(benchmark::State& state, LogInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(LogDefaultRange(in, view));
}
BENCHMARK_CAPTURE(BM_LogRange, logx_c3, LogInput{"LogX", "2", "0", "3"}, kView);
BENCHMARK_CAPTURE(BM_LogRange, logabsx, LogInput{"LogAbsX", "1.2", "0", "0"}, kView);
BENCHMARK_CAPTURE(BM_LogRange, no_end_wide_view, LogInput{"LogX", "2", "0", "1000000"}, kWideView);

// The scan of an OK press, with the evaluator: the default view, and a huge
// range that only the view's strip is sampled of.
void BM_AnyFuncBuild(benchmark::State& state, AnyFuncInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildAnyFunc(in, view, {}));
}
BENCHMARK_CAPTURE(BM_AnyFuncBuild, x2, AnyFuncInput{false, "x^2", "-5", "5"}, kView)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnyFuncBuild, sin_huge_range, AnyFuncInput{false, "sin(x)*3", "0", "10000000"}, kView)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnyFuncBuild, y_of_x_wide_view, AnyFuncInput{true, "y^2/100", "-1000", "1000"}, kWideView)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Keystroke, exp_c,
                  TabSetup{Make<ExpTab>(), nullptr, {{"txtA_Exponent_0", "2"}, {"txtA_Exponent_2", "0"}},
                           "txtA_Exponent_2"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, log_c,
                  TabSetup{Make<LogTab>(), "optLogX", {{"txtA_log_0", "2"}, {"txtA_log_2", "0"}}, "txtA_log_2"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Ok, exp, TabSetup{Make<ExpTab>(), nullptr, {{"txtA_Exponent_0", "2"}}, "cmdOK_Exponent"}, "ax")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, log, TabSetup{Make<LogTab>(), "optAbsLogX", {{"txtA_log_0", "2"}}, "cmdOK_log"}, "logx")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, anyfunc, TabSetup{Make<AnyFuncTab>(), "optFX", {{"txtExp", "sin(x)*2"}}, "cmdOK_Any"},
                  "any")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tabbench::Main(argc, argv); }
