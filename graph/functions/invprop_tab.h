#pragma once
// Tab 2 of the graph dialog: the inverse proportion y = k/x over a typed x
// range, drawn up to where its branches enter the view.
#include <QWidget>
#include <memory>

#include "graph/dialog/graph_tab.h"

namespace Ui {
class InvPropTab;
}

namespace qgraph {

class InvPropTab : public QWidget, public GraphTab {
 public:
  InvPropTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~InvPropTab() override;
  QWidget* Page() override { return this; }
  // Selecting the tab resets nothing: the boxes keep what was typed.
  void Reset() override {}
  void Reopen(int16_t n) override;

 private:
  // Index 0 stores the item; index 1 ("重置") puts back the opening texts.
  void cmdOK_FBL_Click(int index);

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::InvPropTab> ui_;
  Ui::InvPropTab& ui;
};

}  // namespace qgraph
