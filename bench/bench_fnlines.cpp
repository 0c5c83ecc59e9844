// The straight-line, inverse-proportion and power tabs at typing speed: each
// tab's range search alone (an ordinary curve, and one whose search finds no
// end and runs to its bound), a keystroke in an input box on the offscreen
// platform (search plus the range boxes' update), and an OK press that
// stores the item and updates the list. The aim is well under 5 ms each.
#include "bench/tab_bench.h"
#include "graph/functions/invprop_build.h"
#include "graph/functions/invprop_tab.h"
#include "graph/functions/line_build.h"
#include "graph/functions/line_tab.h"
#include "graph/functions/power_build.h"
#include "graph/functions/power_tab.h"

namespace {

using namespace qgraph;
using namespace tabbench;

void BM_LineRange(benchmark::State& state, LineInput in) {
  for (auto _ : state) benchmark::DoNotOptimize(LineVisibleRange(in, kView));
}
BENCHMARK_CAPTURE(BM_LineRange, slope_intercept, LineInput{kLineSlopeIntercept, "2", "1"});
BENCHMARK_CAPTURE(BM_LineRange, two_point, LineInput{kLineTwoPoint, "(4, 0)", "(1, 3)"});

void BM_InvPropNearX(benchmark::State& state, double k, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(InvPropNearX(k, view));
}
BENCHMARK_CAPTURE(BM_InvPropNearX, k_1, 1.0, kView);
// Neither branch meets the view: both searches run to |x| = 1000.
BENCHMARK_CAPTURE(BM_InvPropNearX, no_end_wide_view, 1e9, kWideView)->Unit(benchmark::kMicrosecond);

void BM_PowerRange(benchmark::State& state, PowerInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(PowerDefaultRange(in, view));
}
BENCHMARK_CAPTURE(BM_PowerRange, xn_2, PowerInput{kPowerKeyXn, "2"}, kView);
BENCHMARK_CAPTURE(BM_PowerRange, xmn_3_1, PowerInput{kPowerKeyXmn, "3", "1"}, ViewRange{-5, 5, -3, 7});
// x² never comes below a negative top: the search crosses the whole reach.
BENCHMARK_CAPTURE(BM_PowerRange, no_end_wide_view, PowerInput{kPowerKeyXn, "2"}, ViewRange{-1000, 1000, -1000, -1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Keystroke, line_general,
                  TabSetup{Make<LineTab>(), "optType_ZX_6", {{"txtZX_0", "1"}, {"txtZX_1", "2"}}, "txtZX_2"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, line_two_point,
                  TabSetup{Make<LineTab>(), "optType_ZX_2", {{"txtZX_0", "(4, 0)"}, {"txtZX_1", "(1, 3)"}},
                           "txtZX_1"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, power_xmn,
                  TabSetup{Make<PowerTab>(), "optXmn_Power", {{"txtN_Power", "3"}, {"txtM_Power", "1"}},
                           "txtN_Power"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Ok, line, TabSetup{Make<LineTab>(), nullptr, {{"txtZX_0", "2"}, {"txtZX_1", "1"}}, "cmdOK_ZX_0"},
                  "zx")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, inverse_proportion, TabSetup{Make<InvPropTab>(), nullptr, {{"txtFBL_0", "3"}}, "cmdOK_FBL_0"},
                  "fblhs")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, power, TabSetup{Make<PowerTab>(), nullptr, {{"txtN_Power", "2"}}, "cmdOK_Pwoer"}, "mi")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tabbench::Main(argc, argv); }
