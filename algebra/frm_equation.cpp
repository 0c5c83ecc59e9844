/*
 * Runs the equation dialog, which has a linear and a quadratic part built alike. The solve handler
 * computes the answer, shows it and returns it. The insert handler calls the solve handler first,
 * so the typed answer belongs to the equation now in the box, and it types nothing when no result
 * comes back. Messages for refused or failed input are shown inside Solved.
 */
#include "algebra/frm_equation.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>

#include "algebra/dialog_support.h"
#include "algebra/worked.h"
#include "core/error_report.h"
#include "ui_frm_equation.h"

namespace qalgebra {

FrmEquation::FrmEquation() : ui_(std::make_unique<Ui::frmEquation>()) {
  ui_->setupUi(this);
  connect(ui_->cmdOK_L, &QPushButton::clicked, this, [this] { cmdOK_L_Click(); });
  connect(ui_->cmdInsert_L, &QPushButton::clicked, this, [this] { cmdInsert_L_Click(); });
  connect(ui_->cmdOK_Q, &QPushButton::clicked, this, [this] { cmdOK_Q_Click(); });
  connect(ui_->cmdInsert_Q, &QPushButton::clicked, this, [this] { cmdInsert_Q_Click(); });
  connect(ui_->cmdCancel_L, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(ui_->cmdCancel_Q, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  EndProgram = [] { qcore::exitQuorblex(); };
  // Opens on the first tab, whichever one the form design left current.
  ui_->SSTab1->setCurrentIndex(0);
}

FrmEquation::~FrmEquation() = default;

std::optional<LinearResult> FrmEquation::cmdOK_L_Click() {
  std::optional<LinearResult> r;
  // The callback assigns r only if the solver returns, so after this line r holds a value and may
  // be dereferenced.
  if (!Solved([&] { r = SolveLinearEquation(ui_->txtL_Equation->text().trimmed().toStdString()); })) return std::nullopt;
  QString shown;
  // "K" marks an equation without a solution and "R" one that every real number solves. Any other
  // text is the root itself.
  if (r->SolutionText == "K")
    shown = "方程的解为：原方程无解";
  else if (r->SolutionText == "R")
    shown = "方程的解为：任意实数";
  else
    shown = "方程的解为：x=" + QString::fromStdString(r->SolutionText);
  ui_->labSolution_L->setText(shown);
  return r;
}

void FrmEquation::cmdInsert_L_Click() {
  const std::optional<LinearResult> r = cmdOK_L_Click();
  if (!r) return;
  // A worked solution's first line is the equation itself: typed behind an
  // earlier answer it would read as part of that answer's line.
  const bool worked = ui_->optAll_L->isChecked();
  TypeIntoDocument(LinearOps(ui_->txtL_Equation->text().toStdString(), *r, worked), "frmEquation.cmdInsert_L_Click",
                   worked);
}

std::optional<QuadraticResult> FrmEquation::cmdOK_Q_Click() {
  std::optional<QuadraticResult> q;
  if (!Solved([&] { q = SolveQuadratic(ui_->txtQ_Equation->text().trimmed().toStdString()); })) return std::nullopt;
  // addItem appends, so without clearing, the roots of a second equation would be listed below
  // those of the first.
  ui_->List_Q->clear();
  // A discriminant of zero takes the other branch, so a double root is listed as both x1 and x2.
  if (q->Discriminant < 0) {
    ui_->List_Q->addItem("方程无实根");
  } else {
    ui_->List_Q->addItem(QString::fromStdString("x1=" + q->X1Text + "=" + RootDecimalText(q->X1)));
    ui_->List_Q->addItem(QString::fromStdString("x2=" + q->X2Text + "=" + RootDecimalText(q->X2)));
  }
  return q;
}

void FrmEquation::cmdInsert_Q_Click() {
  const std::optional<QuadraticResult> q = cmdOK_Q_Click();
  if (!q) return;
  // Also passed on as the own-line flag, for the same reason as in the linear case; a bare answer
  // is typed where the selection stands.
  const bool worked = ui_->optAll_Q->isChecked();
  TypeIntoDocument(QuadraticOps(ui_->txtQ_Equation->text().toStdString(), *q, worked), "frmEquation.cmdInsert_Q_Click",
                   worked);
}

void FrmEquation::cmdCancel_Click() { EndProgram(); }

void FrmEquation::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmEquation* ShowFrmEquation() {
  // The form is kept between calls and rebuilt only after it has been deleted, which QPointer
  // notices.
  static QPointer<FrmEquation> form;
  if (form.isNull()) form = new FrmEquation;
  form->show();
  return form;
}

}  // namespace qalgebra
