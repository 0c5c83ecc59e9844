/*
 * Solves the typed inequality, shows its solution and types it into the document. cmdInsert_Click
 * does not rely on an earlier calculation: it runs cmdOK_Click itself, so what is typed matches
 * the present input, and it may then pass the result on to DrawNumberLine. Leaving by the button
 * or by closing the window ends in EndProgram.
 */
#include "algebra/frm_inequality.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>

#include "algebra/dialog_support.h"
#include "core/error_report.h"
#include "ui_frm_inequality.h"

namespace qalgebra {

FrmInequality::FrmInequality() : ui_(std::make_unique<Ui::frmInequality>()) {
  ui_->setupUi(this);
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  EndProgram = [] { qcore::exitQuorblex(); };
  DrawNumberLine = NumberLineTool();
}

FrmInequality::~FrmInequality() = default;

std::optional<InequalityResult> FrmInequality::cmdOK_Click() {
  std::optional<InequalityResult> r;
  // The lambda fills r, so past this line r holds a result and may be dereferenced.
  if (!Solved([&] { r = ParseInequality(ui_->Text1->text().trimmed().toStdString()); })) return std::nullopt;
  if (r->Value)
    ui_->Label1->setText(QString::fromStdString("不等式的解为：x" + RelationSignText(r->ResultRelation) + r->SolutionText));
  else
    ui_->Label1->setText(QString::fromStdString("不等式的解为： x ∈" + r->SolutionText));
  return r;
}

void FrmInequality::cmdInsert_Click() {
  const std::optional<InequalityResult> r = cmdOK_Click();
  if (!r) return;
  // The text is typed before the drawing, because the number-line tool ends the program when it
  // closes.
  TypeIntoDocument(InequalityOps(*r, ui_->optAll->isChecked(), ui_->chkSet->isChecked()), "frmInequality.cmdInsert_Click",
                   ui_->optAll->isChecked());
  if (!ui_->chkNumberAxis->isChecked()) return;
  // "≠", every number and no number have no interval to draw: the dialog
  // stays open with the text typed.
  NumberLineRequest request;
  if (!NumberLineFor(*r, request)) return;
  // An empty std::function tests as false, and calling it would throw.
  if (DrawNumberLine) DrawNumberLine(request);
  else Say("数轴工具不可用，未画出数轴。");
}

void FrmInequality::cmdCancel_Click() { EndProgram(); }

void FrmInequality::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmInequality* ShowFrmInequality() {
  static QPointer<FrmInequality> form;
  if (form.isNull()) form = new FrmInequality;
  form->show();
  return form;
}

}  // namespace qalgebra
