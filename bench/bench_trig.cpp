// The trigonometric tab at typing speed: the build of an OK press alone (the
// tangent's scan of its visible pieces over the view, a typed range far
// beyond it, a wide view, many key points), a change of kind and a
// keystroke in a range box on the offscreen platform, and an OK press that
// stores the item and updates the list. The aim is well under 5 ms each.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "bench/tab_bench.h"
#include "graph/functions/trig_build.h"
#include "graph/functions/trig_tab.h"

namespace {

using namespace qgraph;
using tabbench::kView;
using tabbench::kWideView;
using tabbench::QuietDialog;

TrigInput Input(int kind, bool periods, int start, const char* xmin, const char* xmax) {
  TrigInput in;
  in.kind = kind;
  in.periods = periods;
  in.startOption = start;
  in.xmin = xmin;
  in.xmax = xmax;
  return in;
}

void BM_Build(benchmark::State& state, TrigInput in, ViewRange view) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildTrig(in, view, {}));
}
BENCHMARK_CAPTURE(BM_Build, sine_five_point, Input(0, true, kStartFivePoint, "1", ""), kView)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Build, sine_symmetric_1000_periods, Input(0, true, kStartSymmetric, "1000", ""), kView)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Build, tangent_symmetric_2, Input(2, true, kStartSymmetric, "2", ""), kView)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Build, cotangent_range_0_1e7, Input(3, false, kStartFivePoint, "0", "10000000"), kView)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Build, tangent_range_wide_view, Input(2, false, kStartFivePoint, "-1000", "1000"), kWideView)
    ->Unit(benchmark::kMicrosecond);

std::unique_ptr<TrigTab> Prepared(QuietDialog& dialog, const char* kind) {
  auto tab = std::make_unique<TrigTab>(dialog);
  tab->Reset();
  tab->findChild<QAbstractButton*>(kind)->click();
  return tab;
}

// Switches between two kinds: each click lays out the options and writes
// the range boxes.
void BM_KindClick(benchmark::State& state) {
  QuietDialog dialog;
  auto tab = Prepared(dialog, "optType_SJ_0");
  QAbstractButton* kinds[] = {tab->findChild<QAbstractButton*>("optType_SJ_2"),
                              tab->findChild<QAbstractButton*>("optType_SJ_4")};
  int i = 0;
  for (auto _ : state) kinds[i++ & 1]->click();
}
BENCHMARK(BM_KindClick)->Unit(benchmark::kMicrosecond);

// Types alternately an end out of range and back into the arcsine's box.
void BM_ArcRangeKeystroke(benchmark::State& state) {
  QuietDialog dialog;
  auto tab = Prepared(dialog, "optType_SJ_4");
  QLineEdit* box = tab->findChild<QLineEdit*>("txtXmax_SJ");
  const QString texts[] = {"2", "0.5"};
  int i = 0;
  for (auto _ : state) box->setText(texts[i++ & 1]);
}
BENCHMARK(BM_ArcRangeKeystroke)->Unit(benchmark::kMicrosecond);

// OK presses in modify mode: build, store, list clearing with the item's
// line kept, and the (empty) redraw, with the model kept at one item.
void BM_Ok(benchmark::State& state, const char* kind, const char* count) {
  QuietDialog dialog;
  auto tab = Prepared(dialog, kind);
  tab->findChild<QLineEdit*>("txtXmin_SJ")->setText(count);
  QPushButton* button = tab->findChild<QPushButton*>("cmdOK_sin");
  button->click();
  dialog.model.ModifyMode = kYes;
  dialog.model.ModifyIndex = 0;
  dialog.model.ModifyKind = &qgraph::KindTraits<qgraph::TrigRecord>::Kind;
  for (auto _ : state) button->click();
  if (dialog.model.GraphList.size() != 2 || dialog.model.TrigCount != 1)
    state.SkipWithError("the OK press did not store in place");
}
BENCHMARK_CAPTURE(BM_Ok, sine, "optType_SJ_0", "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, tangent_4_periods, "optType_SJ_2", "4")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tabbench::Main(argc, argv); }
