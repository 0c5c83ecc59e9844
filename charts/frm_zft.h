#pragma once
// frmZFT: the histogram and bar chart dialog. "确定" draws one chart per
// press; "退出" saves sixteen entries (row 5) and ends the program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace Ui {
class frmZFT;
}

namespace qcharts {

inline constexpr int kHistogramSettingsRow = 5;

class FrmZFT : public QWidget {
 public:
  FrmZFT();
  ~FrmZFT() override;

  // Draws and places one chart (all or nothing); the end of the program.
  std::function<void(const std::vector<Mark>&, const std::string& groupRole)> DrawChart;
  std::function<void()> EndProgram;

  void cmdOK_Click(int index);
  void cmdCls_Click();
  // The chosen kind's caption, axis break and second data option.
  void optZFT_Click(int index);
  void chkYKd_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  // The index of the first selected chart kind, -1 when none is.
  int Kind() const;

  std::unique_ptr<Ui::frmZFT> ui_;
  bool unloaded_ = false;
};

void ShowZFT();

}  // namespace qcharts
