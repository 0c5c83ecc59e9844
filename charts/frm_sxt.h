#pragma once
// frmSXT: the pie chart dialog. "确定" draws one chart per press; "退出"
// saves four entries (row 7) and ends the program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace Ui {
class frmSXT;
}

namespace qcharts {

inline constexpr int kPieChartSettingsRow = 7;

class FrmSXT : public QWidget {
 public:
  FrmSXT();
  ~FrmSXT() override;

  // Draws and places one chart (all or nothing); the end of the program.
  std::function<void(const std::vector<Mark>&, const std::string& groupRole)> DrawChart;
  std::function<void()> EndProgram;

  void cmdOK_Click(int index);
  void cmdCls_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();

  std::unique_ptr<Ui::frmSXT> ui_;
  bool unloaded_ = false;
};

void ShowSXT();

}  // namespace qcharts
