#pragma once
// Tab 8 of the graph dialog: a circle about the origin, about a given
// centre, or from its general equation.
#include <QWidget>
#include <memory>

#include "graph/dialog/graph_tab.h"

namespace Ui {
class CircleTab;
}

namespace qgraph {

class CircleTab : public QWidget, public GraphTab {
 public:
  CircleTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~CircleTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_Y_Click
  void Reopen(int16_t n) override;

 private:
  void optXYR_Click();
  void optXaYbR_Click();
  void optGeneral_Y_Click();
  void cmdOK_Y_Click();
  void ShowForm(std::initializer_list<int> pictures, bool centreBoxes, const char* key);

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::CircleTab> ui_;
  Ui::CircleTab& ui;
};

}  // namespace qgraph
