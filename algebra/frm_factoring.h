#pragma once
// frmFactoring: a positive whole number factorised into primes, shown, and
// typed at the selection with its exponents as superscripts.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "algebra/worked.h"

namespace Ui {
class frmFactoring;
}

namespace qalgebra {

class FrmFactoring : public QWidget {
 public:
  FrmFactoring();
  ~FrmFactoring() override;

  std::function<void()> EndProgram;

  void Command1_Click();  // 分解
  void cmdInsert_Click();  // 插入Word
  void Command2_Click();  // 退出

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmFactoring> ui_;
  // The last accepted factorisation; 0 after a refused input, so that
  // 插入Word never types a number that no longer stands in the box.
  int64_t number_ = 0;
  std::vector<PrimePower> factors_;
};

FrmFactoring* ShowFrmFactoring();

}  // namespace qalgebra
