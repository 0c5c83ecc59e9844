#pragma once
// frmInequality: a linear inequality in x solved, shown, and typed at the
// selection with its steps, its solution set and, when asked, a number line
// drawn by the number-line tool.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "algebra/solvers.h"
#include "algebra/worked.h"

namespace Ui {
class frmInequality;
}

namespace qalgebra {

class FrmInequality : public QWidget {
 public:
  FrmInequality();
  ~FrmInequality() override;

  std::function<void()> EndProgram;
  // Draws the solution on a number line; the number-line tool's close ends
  // the program. Tests put their own here.
  std::function<void(const NumberLineRequest&)> DrawNumberLine;

  std::optional<InequalityResult> cmdOK_Click();
  void cmdInsert_Click();
  void cmdCancel_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmInequality> ui_;
};

FrmInequality* ShowFrmInequality();

// The number-line tool's own drawing, when it is built into the program.
std::function<void(const NumberLineRequest&)> NumberLineTool();

}  // namespace qalgebra
