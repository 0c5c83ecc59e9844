#pragma once
// frmSector: the sector dialog. "确定" draws one figure per press; closing
// saves the entries (row 8) and ends the program.
#include <QWidget>
#include <functional>
#include <memory>

#include "charts/sector.h"

namespace Ui {
class frmSector;
}

namespace qcharts {

inline constexpr int kSectorSettingsRow = 8;

class FrmSector : public QWidget {
 public:
  FrmSector();
  ~FrmSector() override;

  // The drawing of one figure (raises when it cannot be drawn whole), and
  // the end of the program. Tests may replace them.
  std::function<void(const SectorFigure&)> DrawFigure;
  std::function<void()> EndProgram;

  void cmdOK_Sector_Click();
  void cmdCancel_sin_Click();
  int Kind() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();

  std::unique_ptr<Ui::frmSector> ui_;
  bool unloaded_ = false;
};

void ShowSector();

}  // namespace qcharts
