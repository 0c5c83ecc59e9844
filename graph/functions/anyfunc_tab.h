#pragma once
// Tab 7 of the graph dialog: any typed expression, y = f(x) or x = f(y),
// stored with the parts of its range that lie inside the view.
#include <QWidget>
#include <memory>

#include "graph/dialog/graph_tab.h"
#include "graph/functions/anyfunc_build.h"

namespace Ui {
class AnyFuncTab;
}

namespace qgraph {

class AnyFuncTab : public QWidget, public GraphTab {
 public:
  AnyFuncTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~AnyFuncTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_Any_Click
  void Reopen(int16_t n) override;

 private:
  void optFX_Click();
  void optFY_Click();
  void cmdOK_Any_Click();

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::AnyFuncTab> ui_;
  Ui::AnyFuncTab& ui;
};

}  // namespace qgraph
