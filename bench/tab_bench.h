#pragma once
// What the graph tabs' benchmarks share: a dialog that asks nothing and draws
// nothing, the default and a wide view, a tab made and filled in as a user
// would, a keystroke loop, an OK-press loop in modify mode, and the main that
// runs them on the offscreen platform.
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

#include "graph/dialog/graph_tab.h"
#include "graph/dialog/item_kinds.h"
#include "graph/dialog/tab_support.h"

namespace tabbench {

using namespace qgraph;

class QuietDialog : public GraphDialogServices {
 public:
  QuietDialog() { model.GraphList = {kAxesItem}; }
  GraphModel& Model() override { return model; }
  LineStyleFields CurrentStyle() const override { return {}; }
  bool MultImage() const override { return false; }
  bool ConfirmRangeOverflow() override { return false; }
  void ClearList() override { model.GraphList = {kAxesItem}; }
  void RedrawPreview() override {}
  GraphModel model;
};

inline const ViewRange kView;
inline const ViewRange kWideView{-1000, 1000, -1000, 1000};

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
inline std::unique_ptr<GraphTab> Prepared(const TabSetup& setup, GraphDialogServices& dialog) {
  auto tab = setup.make(dialog);
  tab->Reset();
  if (setup.form) tab->Page()->findChild<QAbstractButton*>(setup.form)->click();
  for (const auto& [name, text] : setup.fill) tab->Page()->findChild<QLineEdit*>(name)->setText(text);
  return tab;
}

// Types alternately two texts into the target box.
inline void BM_Keystroke(benchmark::State& state, const TabSetup& setup) {
  QuietDialog dialog;
  auto tab = Prepared(setup, dialog);
  QLineEdit* typed = tab->Page()->findChild<QLineEdit*>(setup.target);
  const QString texts[] = {typed->text() + "1", typed->text()};
  int i = 0;
  for (auto _ : state) typed->setText(texts[i++ & 1]);
}

// OK presses in modify mode: the store, the list and the (empty) redraw,
// with the model kept at one item.
inline void BM_Ok(benchmark::State& state, const TabSetup& setup, const char* code) {
  QuietDialog dialog;
  auto tab = Prepared(setup, dialog);
  QPushButton* button = tab->Page()->findChild<QPushButton*>(setup.target);
  button->click();
  dialog.model.ModifyMode = kYes;
  dialog.model.ModifyIndex = 0;
  for (const KindDrawers& k : ItemKinds())
    if (std::string(k.kind->code) == code) dialog.model.ModifyKind = k.kind;
  for (auto _ : state) button->click();
  if (dialog.model.GraphList.size() != 2) state.SkipWithError("the OK press did not store in place");
}

// The main of a tab benchmark: widgets need an application.
inline int Main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tabbench
