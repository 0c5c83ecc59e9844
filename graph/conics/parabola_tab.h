#pragma once
// Tab 11 of the graph dialog: a parabola in one of eight vertex forms or as
// y = ax² + bx + c, with the x range it proposes while the parameters are
// typed.
#include <QRadioButton>
#include <QWidget>
#include <memory>
#include <array>

#include "graph/conics/conic_build.h"
#include "graph/dialog/graph_tab.h"

namespace Ui {
class ParabolaTab;
}

namespace qgraph {

class ParabolaTab : public QWidget, public GraphTab {
 public:
  ParabolaTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~ParabolaTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_PWX_Click
  void Reopen(int16_t n) override;

 private:
  // opt2px_Click ... optAx2_PWX_Click, by form number.
  void FormClick(int form);
  // Proposes the default range; the vertex boxes lead here too.
  void txt2p_Change();
  void cmdOK_PWX_Click();
  ParabolaInput Input() const;
  void Write(const ProposedRange& range);

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::ParabolaTab> ui_;
  Ui::ParabolaTab& ui;
  std::array<QRadioButton*, 9> forms_{};  // opt2px ... optAx2_PWX
};

}  // namespace qgraph
