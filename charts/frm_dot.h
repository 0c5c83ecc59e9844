#pragma once
// frmDot: the point-label dialog. "确定" inserts the labels by count at the
// insertion point and closes; closing in any way saves the size, the kind
// and the pattern (row 4) and ends the program.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "charts/point_labels.h"

namespace Ui {
class frmDot;
}
class QButtonGroup;

namespace qcharts {

inline constexpr int kPointLabelSettingsRow = 4;

// The size list of the size box, in its order.
extern const char* const kPointLabelSizes[40];

class FrmDot : public QWidget {
 public:
  FrmDot();
  ~FrmDot() override;

  std::function<void()> EndProgram;

  void cmdOK_Click();
  void cmdExit_Click();
  void cmdAutoAdd_Click();
  void Label1_Click(int index);
  // The label kind: the lowest option set, -1 when none is.
  int Kind() const;
  // The swatch's colour, as the host's Font.Color takes it.
  uint32_t LabelColor() const { return color_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void ShowSwatch();
  PointLabelInputs Inputs() const;

  std::unique_ptr<Ui::frmDot> ui_;
  QButtonGroup* kinds_ = nullptr;
  uint32_t color_ = 0;
  bool unloaded_ = false;
};

void ShowDot();

}  // namespace qcharts
