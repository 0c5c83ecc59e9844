#pragma once
// frmRadicalExpression: simplifies an n-th root of a whole number to k times
// an n-th root, and inserts it, a radical typed as it stands, or a preset
// radical as EQ fields at the selection.
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class frmRadicalExpression;
}

namespace qalgebra {

class FrmRadicalExpression : public QWidget {
 public:
  FrmRadicalExpression();
  ~FrmRadicalExpression() override;

  std::function<void()> EndProgram;

  void optConvert_Click();  // simplify
  void optInsert_Click();   // insert as typed
  void cmdOK_Click();       // 计算
  void cmdInsert_Click();   // 插入Word
  void cmdReset_Click();    // 重置
  void cmdCancel_Click();   // 退出

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Simplifies the typed radical into the result boxes; false after the
  // message saying why it cannot.
  bool Compute();
  void ShowRadicalResult(bool visible);

  std::unique_ptr<Ui::frmRadicalExpression> ui_;
};

FrmRadicalExpression* ShowFrmRadicalExpression();

}  // namespace qalgebra
