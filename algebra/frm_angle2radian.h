#pragma once
// frmAngle2Radian: degrees and radians converted four ways; the results are
// read off the dialog, nothing is typed into the document.
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class frmAngle2Radian;
}

namespace qalgebra {

class FrmAngle2Radian : public QWidget {
 public:
  FrmAngle2Radian();
  ~FrmAngle2Radian() override;

  std::function<void()> EndProgram;

  void optJD_1_Click();
  void optJD_2_Click();
  void optHD_3_Click();
  void optHD_4_Click();
  void cmdOK_Click();      // 确定
  void cmdCancel_Click();  // 退出

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Select(int index);
  void Conversion1();
  void Conversion2();
  void Conversion3();
  void Conversion4();

  std::unique_ptr<Ui::frmAngle2Radian> ui_;
};

FrmAngle2Radian* ShowFrmAngle2Radian();

}  // namespace qalgebra
