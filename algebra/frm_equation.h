#pragma once
// frmEquation: linear and quadratic equations in x, solved and shown, then
// typed at the selection as a worked solution or as the answer alone.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "algebra/solvers.h"

namespace Ui {
class frmEquation;
}

namespace qalgebra {

class FrmEquation : public QWidget {
 public:
  FrmEquation();
  ~FrmEquation() override;

  // How the dialog ends the program; tests watch it instead.
  std::function<void()> EndProgram;

  // Each solve returns nothing when the input was refused (the message has
  // been shown), so nothing stale is ever typed.
  std::optional<LinearResult> cmdOK_L_Click();
  void cmdInsert_L_Click();
  std::optional<QuadraticResult> cmdOK_Q_Click();
  void cmdInsert_Q_Click();
  void cmdCancel_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmEquation> ui_;
};

FrmEquation* ShowFrmEquation();

}  // namespace qalgebra
