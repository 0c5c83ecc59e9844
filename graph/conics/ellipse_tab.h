#pragma once
// Tab 9 of the graph dialog: an ellipse in standard, translated or general
// form, with its foci, directrices and axes of symmetry.
#include <QRadioButton>
#include <QWidget>
#include <memory>
#include <array>

#include "graph/dialog/graph_tab.h"

namespace Ui {
class EllipseTab;
}

namespace qgraph {

class EllipseTab : public QWidget, public GraphTab {
 public:
  EllipseTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~EllipseTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_TY_Click
  void Reopen(int16_t n) override;

 private:
  // optBx_TY_Click ... optGeneral_TY_Click, by form number.
  void FormClick(int form);
  void cmdOK_TY_Click();

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::EllipseTab> ui_;
  Ui::EllipseTab& ui;
  std::array<QRadioButton*, 5> forms_{};  // optBx_TY ... optGeneral_TY
};

}  // namespace qgraph
