// The conic tabs at typing speed: each tab's default-range search alone (an
// ordinary curve, and one whose search finds no end and runs to the view's
// other edge), a keystroke in a parameter box of the tab on the offscreen
// platform (search plus the range boxes' update), and an OK press that
// stores the item and updates the list. The aim is well under 5 ms each.
#include "bench/tab_bench.h"
#include "graph/conics/circle_tab.h"
#include "graph/conics/conic_build.h"
#include "graph/conics/ellipse_tab.h"
#include "graph/conics/hyperbola_tab.h"
#include "graph/conics/parabola_tab.h"

namespace {

using namespace qgraph;
using namespace tabbench;

void BM_HyperbolaRange(benchmark::State& state, HyperbolaInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(HyperbolaDefaultRange(in, view));
}
BENCHMARK_CAPTURE(BM_HyperbolaRange, bx_4_9, HyperbolaInput{"Bx", "4", "9"}, kView);
BENCHMARK_CAPTURE(BM_HyperbolaRange, general, HyperbolaInput{"General", "1", "-1", "-2", "4", "-4"}, kView);
BENCHMARK_CAPTURE(BM_HyperbolaRange, no_end_wide_view, HyperbolaInput{"By", "1e8", "1"}, kWideView);

void BM_ParabolaRange(benchmark::State& state, ParabolaInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(ParabolaDefaultRange(in, view));
}
BENCHMARK_CAPTURE(BM_ParabolaRange, px_10, ParabolaInput{"2px", "10"}, kView);
BENCHMARK_CAPTURE(BM_ParabolaRange, ax2, ParabolaInput{"ax2", "1", "1", "0"}, kView);
BENCHMARK_CAPTURE(BM_ParabolaRange, no_end_wide_view, ParabolaInput{"ax2", "1", "0", "2000"}, kWideView);

BENCHMARK_CAPTURE(BM_Keystroke, hyperbola_general,
                  TabSetup{Make<HyperbolaTab>(), "optGeneral_SQX",
                           {{"txtB2_SQX", "-1"}, {"txtA2_SQX", "1"}, {"txtX0_SQX", "-2"}, {"txtY0_SQX", "4"},
                            {"txtF_SQX", "-4"}},
                           "txtF_SQX"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, parabola_ax2,
                  TabSetup{Make<ParabolaTab>(), "optAx2_PWX", {{"txt2p", "1"}, {"txtX0_PWX", "1"}, {"txtY0_PWX", "0"}},
                           "txt2p"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Ok, circle,
                  TabSetup{Make<CircleTab>(), "optXaYbR", {{"txtR2", "4"}, {"txtA", "1"}, {"txtB", "-1"}}, "cmdOK_Y"},
                  "yuan")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, ellipse,
                  TabSetup{Make<EllipseTab>(), "optGeneral_TY",
                           {{"txtA2_TY", "1"}, {"txtB2_TY", "4"}, {"txtX0_TY", "-2"}, {"txtY0_TY", "8"},
                            {"txtF_TY", "1"}},
                           "cmdOK_TY"},
                  "ty")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, hyperbola,
                  TabSetup{Make<HyperbolaTab>(), "optBx_SQX", {{"txtA2_SQX", "4"}, {"txtB2_SQX", "9"}}, "cmdOK_SQX"},
                  "sqx")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, parabola, TabSetup{Make<ParabolaTab>(), "opt2px", {{"txt2p", "2"}}, "cmdOK_PWX"}, "pwx")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tabbench::Main(argc, argv); }
