// The exponential, logarithm and free-expression tabs at typing speed: each
// default-range search alone (an ordinary curve, and one whose search finds
// no end and runs to the view's other edge), a keystroke in a coefficient
// box on the offscreen platform (search plus the range boxes' update), the
// free-expression scan, and OK presses that store and update the list. The
// aim is well under 5 ms each.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graph/functions/anyfunc_build.h"
#include "graph/functions/anyfunc_tab.h"
#include "graph/functions/exp_build.h"
#include "graph/functions/exp_tab.h"
#include "graph/functions/log_build.h"
#include "graph/functions/log_tab.h"

namespace {

using namespace qgraph;

class QuietDialog : public GraphDialogServices {
 public:
  QuietDialog() { model.GraphList = {kCaptionCoordSystem}; }
  GraphModel& Model() override { return model; }
  LineStyleFields CurrentStyle() const override { return {}; }
  bool MultImage() const override { return false; }
  bool ConfirmRangeOverflow() override { return false; }
  void ClearList() override { model.GraphList = {kCaptionCoordSystem}; }
  void RedrawPreview() override {}
  GraphModel model;
};

const ViewRange kView;
const ViewRange kWideView{-1000, 1000, -1000, 1000};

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

using Fill = std::vector<std::pair<const char*, const char*>>;

// A tab made, reset, set to a form and filled in as a user would.
struct TabSetup {
  std::function<std::unique_ptr<GraphTab>(GraphDialogServices&)> make;
  const char* form;  // an option button, or nullptr
  Fill fill;
  const char* target;  // the box typed into, or the OK button
};
template <class Tab>
std::function<std::unique_ptr<GraphTab>(GraphDialogServices&)> Make() {
  return [](GraphDialogServices& dialog) { return std::make_unique<Tab>(dialog); };
}
std::unique_ptr<GraphTab> Prepared(const TabSetup& setup, GraphDialogServices& dialog) {
  auto tab = setup.make(dialog);
  tab->Reset();
  if (setup.form) tab->Page()->findChild<QAbstractButton*>(setup.form)->click();
  for (const auto& [name, text] : setup.fill) tab->Page()->findChild<QLineEdit*>(name)->setText(text);
  return tab;
}

// Types alternately two texts into one coefficient box.
void BM_Keystroke(benchmark::State& state, const TabSetup& setup) {
  QuietDialog dialog;
  auto tab = Prepared(setup, dialog);
  QLineEdit* typed = tab->Page()->findChild<QLineEdit*>(setup.target);
  const QString texts[] = {typed->text() + "1", typed->text()};
  int i = 0;
  for (auto _ : state) typed->setText(texts[i++ & 1]);
}
BENCHMARK_CAPTURE(BM_Keystroke, exp_c,
                  TabSetup{Make<ExpTab>(), nullptr, {{"txtA_Exponent_0", "2"}, {"txtA_Exponent_2", "0"}},
                           "txtA_Exponent_2"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, log_c,
                  TabSetup{Make<LogTab>(), "optLogX", {{"txtA_log_0", "2"}, {"txtA_log_2", "0"}}, "txtA_log_2"})
    ->Unit(benchmark::kMicrosecond);

// OK presses in modify mode: the store, the list and the (empty) redraw,
// with the model kept at one item.
void BM_Ok(benchmark::State& state, const TabSetup& setup, const char* kind) {
  QuietDialog dialog;
  auto tab = Prepared(setup, dialog);
  QPushButton* button = tab->Page()->findChild<QPushButton*>(setup.target);
  button->click();
  dialog.model.ModifyMode = kYes;
  dialog.model.ModifyIndex = 0;
  dialog.model.ModifyKind = kind;
  for (auto _ : state) button->click();
  if (dialog.model.GraphList.size() != 2) state.SkipWithError("the OK press did not store in place");
}
BENCHMARK_CAPTURE(BM_Ok, exp, TabSetup{Make<ExpTab>(), nullptr, {{"txtA_Exponent_0", "2"}}, "cmdOK_Exponent"}, "ax")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, log, TabSetup{Make<LogTab>(), "optAbsLogX", {{"txtA_log_0", "2"}}, "cmdOK_log"}, "logx")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ok, anyfunc, TabSetup{Make<AnyFuncTab>(), "optFX", {{"txtExp", "sin(x)*2"}}, "cmdOK_Any"},
                  "any")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
