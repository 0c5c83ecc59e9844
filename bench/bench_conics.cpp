// The conic tabs at typing speed: each tab's default-range search alone (an
// ordinary curve, and one whose search finds no end and runs to the view's
// other edge), a keystroke in a parameter box of the tab on the offscreen
// platform (search plus the range boxes' update), and an OK press that
// stores the item and updates the list. The aim is well under 5 ms each.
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

#include "graph/conics/circle_tab.h"
#include "graph/conics/conic_build.h"
#include "graph/conics/ellipse_tab.h"
#include "graph/conics/hyperbola_tab.h"
#include "graph/conics/parabola_tab.h"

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

using Fill = std::vector<std::pair<const char*, const char*>>;

// A tab made, reset, set to a form and filled in as a user would.
struct TabSetup {
  std::function<std::unique_ptr<GraphTab>(GraphDialogServices&)> make;
  const char* form;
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
  tab->Page()->findChild<QAbstractButton*>(setup.form)->click();
  for (const auto& [name, text] : setup.fill) tab->Page()->findChild<QLineEdit*>(name)->setText(text);
  return tab;
}

// Types alternately two texts into one parameter box.
void BM_Keystroke(benchmark::State& state, const TabSetup& setup) {
  QuietDialog dialog;
  auto tab = Prepared(setup, dialog);
  QLineEdit* typed = tab->Page()->findChild<QLineEdit*>(setup.target);
  const QString texts[] = {typed->text() + "1", typed->text()};
  int i = 0;
  for (auto _ : state) typed->setText(texts[i++ & 1]);
}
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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
