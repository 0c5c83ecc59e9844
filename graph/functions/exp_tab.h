#pragma once
// Tab 5 of the graph dialog: y = a^(x + b) + c, with the x range it proposes
// while the coefficients are typed.
#include <QWidget>
#include <memory>

#include "graph/dialog/graph_tab.h"
#include "graph/functions/exp_build.h"

namespace Ui {
class ExpTab;
}

namespace qgraph {

class ExpTab : public QWidget, public GraphTab {
 public:
  ExpTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~ExpTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_Exponent_Click
  void Reopen(int16_t n) override;

 private:
  // Any of the three coefficient boxes leads here.
  void txtA_Exponent_Change();
  void cmdOK_Exponent_Click();
  ExpInput Input() const;

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::ExpTab> ui_;
  Ui::ExpTab& ui;
};

}  // namespace qgraph
