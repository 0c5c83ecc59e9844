#pragma once
// frmA_C: the symbol of a permutation A or a combination C with its indices
// typed as an EQ field at the selection, optionally followed by its value.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class frmA_C;
}

namespace qalgebra {

class FrmA_C : public QWidget {
 public:
  FrmA_C();
  ~FrmA_C() override;

  std::function<void()> EndProgram;

  void optA_Click(int index);
  void cmdOK_Click();      // 计算
  void cmdInsert_Click();  // 插入
  void cmdCancel_Click();  // 退出

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The value of the boxes as they stand, or none after the message saying
  // why it cannot be computed.
  std::optional<std::string> Compute();

  std::unique_ptr<Ui::frmA_C> ui_;
};

FrmA_C* ShowFrmA_C();

// The code of the field that stands after the letter: m raised, n lowered,
// overstruck in one place.
std::string IndicesFieldCode(const std::string& m, const std::string& n);

}  // namespace qalgebra
