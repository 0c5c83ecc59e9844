#pragma once
// Tab 10 of the graph dialog: a hyperbola in standard, translated or general
// form, with the x range it proposes while the parameters are typed.
#include <QRadioButton>
#include <QWidget>
#include <memory>
#include <array>

#include "graph/conics/conic_build.h"
#include "graph/dialog/graph_tab.h"

namespace Ui {
class HyperbolaTab;
}

namespace qgraph {

class HyperbolaTab : public QWidget, public GraphTab {
 public:
  HyperbolaTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~HyperbolaTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_SQX_Click
  void Reopen(int16_t n) override;

 private:
  // optBx_SQX_Click ... optGeneral_SQX_Click, by form number.
  void FormClick(int form);
  // Proposes the default range; the other parameter boxes lead here too.
  void txtA2_SQX_Change();
  void cmdOK_SQX_Click();
  HyperbolaInput Input() const;

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::HyperbolaTab> ui_;
  Ui::HyperbolaTab& ui;
  std::array<QRadioButton*, 5> forms_{};  // optBx_SQX ... optGeneral_SQX
};

}  // namespace qgraph
