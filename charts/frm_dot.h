#pragma once
// frmDot: the point-label dialog. "确定" inserts the labels by count at the
// insertion point and closes; closing in any way saves the size, the kind
// and the pattern (row 4) and ends the program.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "charts/point_labels.h"


namespace Ui {
class frmDot;
}
class QButtonGroup;

namespace qcharts {

class FrmDot2;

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
  // The mouse mode while it runs, else null.
  FrmDot2* MouseMode() const;
  // Where the mouse mode finds the document window (tests point it elsewhere).
  std::string channelPath;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void ShowSwatch();
  PointLabelInputs Inputs() const;
  void MouseModeEnded(bool rightClick);

  std::unique_ptr<Ui::frmDot> ui_;
  QButtonGroup* kinds_ = nullptr;
  uint32_t color_ = 0;
  bool unloaded_ = false;
  std::unique_ptr<FrmDot2> dot2_;
};

void ShowDot();

}  // namespace qcharts
