#pragma once
// frmXDT: the segment-diagram dialog. "确定" draws one diagram as one group
// named 区间 and closes the dialog; every close saves the five entries
// (row 6) and ends the program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace Ui {
class frmXDT;
}

namespace qcharts {

inline constexpr int kSegmentDiagramSettingsRow = 6;

class FrmXDT : public QWidget {
 public:
  FrmXDT();
  ~FrmXDT() override;

  // Draws and places one diagram (all or nothing); the end of the program.
  std::function<void(const std::vector<Mark>&, const std::string& groupRole)> DrawDiagram;
  std::function<void()> EndProgram;

  void cmdOK_Click();
  void cmdExit_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();

  std::unique_ptr<Ui::frmXDT> ui_;
  bool unloaded_ = false;
};

void ShowXDT();

}  // namespace qcharts
