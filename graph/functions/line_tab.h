#pragma once
// Tab 1 of the graph dialog: a straight line in one of seven equation forms,
// stored as the segment of it that the range boxes give; while the user
// types, the range boxes are filled with the part of the line inside the view.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>

#include "graph/dialog/graph_tab.h"
#include "graph/functions/line_build.h"

namespace Ui {
class LineTab;
}

namespace qgraph {

class LineTab : public QWidget, public GraphTab {
 public:
  LineTab(GraphDialogServices& dialog, QWidget* parent = nullptr);
  ~LineTab() override;
  QWidget* Page() override { return this; }
  void Reset() override;  // cmdOK_ZX_Click with index 1
  void Reopen(int16_t n) override;

 private:
  void optType_ZX_Click(int index);
  void txtZX_Change();
  void chkXD_Click();
  void cmdOK_ZX_Click(int index);
  int ChosenForm() const;
  LineInput Input() const;

  GraphDialogServices& dialog_;
  std::unique_ptr<Ui::LineTab> ui_;
  Ui::LineTab& ui;
  std::array<QRadioButton*, 7> forms_{};  // optType_ZX(0..6)
  std::array<QLabel*, 7> images_{};       // Image1(0..6)
  std::array<QLineEdit*, 5> boxes_{};     // txtZX(0..4)
  bool segmentOnly_ = false;              // SegmentOnly
};

}  // namespace qgraph
