#pragma once
// frmInterval: the number-line dialog. "确定" draws the number line on its
// first success and one interval per press; closing groups the drawing,
// places it at the insertion point, saves the settings (row 9) and ends the
// program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/figure.h"
#include "charts/number_line.h"
#include "charts/services.h"

namespace Ui {
class frmInterval;
}

namespace qcharts {

inline constexpr int kNumberLineSettingsRow = 9;

class FrmInterval : public QWidget, public IntervalDialog {
 public:
  FrmInterval();
  ~FrmInterval() override;

  // The drawing of one press's marks; raises when they cannot all be drawn
  // (and then leaves nothing of them behind). The placing of the whole
  // drawing at the close. Tests may replace them.
  std::function<void(const std::vector<Mark>&)> DrawMarks;
  std::function<void(const std::string& groupRole)> PlaceDrawing;
  std::function<void()> EndProgram;

  void SetTxtXmin(const std::string& text) override;
  void SetTxtXmax(const std::string& text) override;
  void SetTxtA(const std::string& text) override;
  void SetOption(OneEndpointKind kind) override;
  void SetChkNumberAxisOnly(bool axisOnly) override;
  void cmdOK_Click() override;
  void cmdCancel_Click() override;

  const NumberLine& State() const { return line_; }
  // The entries as the controls hold them.
  NumberLineEntries Entries() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void imgInterval_Click(int index);
  void chkNumberAxisOnly_Click();
  void labIntervalColor_Click();
  void SetSwatch(Rgb color);
  Rgb IntervalColor();

  std::unique_ptr<Ui::frmInterval> ui_;
  NumberLine line_;
  Rgb swatch_ = 0;
  bool unloaded_ = false;
};

// The dialog of this process, created and loaded on first use.
FrmInterval& IntervalForm();
// Shows it modeless: the action of the command word "interval".
void ShowInterval();

}  // namespace qcharts
