#pragma once
// Tab 6 of the graph dialog: a logarithm in one of three forms, with the x
// range it proposes while the coefficients are typed and the order check of
// the range boxes.
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>

#include "graph/dialog/graph_tab.h"
#include "graph/functions/log_build.h"

namespace Ui {
class LogTab;
}

namespace qgraph {

class LogTab : public QWidget, public GraphTab {
 public:
  LogTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~LogTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdCancel_log_Click
  void Reopen(int16_t n) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void optLogX_Click();
  void optLogAbsX_Click();
  void optAbsLogX_Click();
  // Any of the three coefficient boxes leads here.
  void txtA_log_Change();
  void txtXmax_Log_LostFocus();
  void cmdOK_log_Click();
  LogInput Input() const;

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::LogTab> ui_;
  Ui::LogTab& ui;
  std::array<QRadioButton*, 3> forms_{};  // optLogX, optLogAbsX, optAbsLogX
};

}  // namespace qgraph
