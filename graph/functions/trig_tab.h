#pragma once
// Tab 0 of the graph dialog: y = A·f(ωx + φ) + k for sine, cosine, tangent
// and cotangent, and the bare inverse functions, over a number of periods or
// a typed x range; the options keep one another consistent as they change.
#include <QWidget>
#include <array>
#include <memory>

#include "graph/dialog/graph_tab.h"
#include "graph/functions/trig_build.h"

class QRadioButton;

namespace Ui {
class TrigTab;
}

namespace qgraph {

class TrigTab : public QWidget, public GraphTab {
 public:
  TrigTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~TrigTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_sin_Click
  void Reopen(int16_t n) override;

 private:
  void optType_SJ_Click(int index);
  void optFW_Click(int index);
  void optFS_Click(int index);
  void txtXmin_SJ_Change();
  void txtXmax_SJ_Change();
  void cmdOK_sin_Click();
  TrigInput Input() const;
  int SelectedKind() const;
  bool ArcKind() const;

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::TrigTab> ui_;
  Ui::TrigTab& ui;
  std::array<QRadioButton*, 8> kinds_{};   // optType_SJ(0..7)
  std::array<QRadioButton*, 2> ranges_{};  // optFW(0..1)
  std::array<QRadioButton*, 3> starts_{};  // optFS(0..2)
};

}  // namespace qgraph
