#pragma once
// Tab 4 of the graph dialog: the power function y = x^n or y = x^(n/m), with
// the x range it proposes while the exponent is typed.
#include <QWidget>
#include <memory>

#include "graph/dialog/graph_tab.h"
#include "graph/functions/power_build.h"

namespace Ui {
class PowerTab;
}

namespace qgraph {

class PowerTab : public QWidget, public GraphTab {
 public:
  PowerTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~PowerTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_Power_Click
  void Reopen(int16_t n) override;

 private:
  void optXn_Power_Click();
  void optXmn_Power_Click();
  void txtN_Power_Change();
  void txtM_Power_Change();
  void cmdOK_Pwoer_Click();
  PowerInput Input() const;

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::PowerTab> ui_;
  Ui::PowerTab& ui;
};

}  // namespace qgraph
