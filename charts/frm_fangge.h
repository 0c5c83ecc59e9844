#pragma once
// frmFangGe: the grid-paper dialog. "绘制" draws one grid per press as one
// group named 方格; "退出" saves the entries (row 10) and ends the program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace Ui {
class frmFangGe;
}

namespace qcharts {

inline constexpr int kGridSettingsRow = 10;

class FrmFangGe : public QWidget {
 public:
  FrmFangGe();
  ~FrmFangGe() override;

  std::function<void(const std::vector<Mark>&, const std::string& groupRole)> DrawGrid;
  std::function<void()> EndProgram;

  void Command1_Click();
  void Command2_Click();
  // The selected kind, -1 when none is.
  int Kind() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();

  std::unique_ptr<Ui::frmFangGe> ui_;
  bool unloaded_ = false;
};

void ShowFangGe();

}  // namespace qcharts
