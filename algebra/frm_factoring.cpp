/*
 * Runs the dialog that splits a whole number into prime factors. Command1_Click checks the input
 * and keeps the number and its factors in number_ and factors_; cmdInsert_Click types from these
 * members and not from the text box. A number_ of 0 means there is nothing to insert, so inserting
 * needs a successful calculation first.
 */
#include "algebra/frm_factoring.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "algebra/dialog_support.h"
#include "core/error_report.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/word/word.h"
#include "ui_frm_factoring.h"

namespace qalgebra {

FrmFactoring::FrmFactoring() : ui_(std::make_unique<Ui::frmFactoring>()) {
  ui_->setupUi(this);
  connect(ui_->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(ui_->cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
  connect(ui_->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  EndProgram = [] { qcore::exitQuorblex(); };
}

FrmFactoring::~FrmFactoring() = default;

void FrmFactoring::Command1_Click() {
  // Cleared before the checks, so that after a refused input the previous number cannot be
  // inserted.
  number_ = 0;
  const std::string typed = ui_->Text1->text().toStdString();
  if (typed.empty()) {
    Say("请输入您想要分解的整数！");
    return;
  }
  double n = 0;
  try {
    n = qrt::Val(qrt::Trim(typed));
  } catch (const qrt::RuntimeError&) {
    n = HUGE_VAL;  // beyond the 64-bit range: too large
  }
  // HUGE_VAL is infinite and equals its own floor, so this limit, not the whole-number test, is
  // what stops it. Both limits also have to come before the cast to int64_t.
  if (n > 2147483647.0) {
    Say("您输入的数据过大，请确认该整数不大于 2147483647 ");
    return;
  }
  if (n <= 0) {
    Say("您输入的数据过小，请确认该整数大于 0 ");
    return;
  }
  if (n != std::floor(n)) {
    Say("您输入的不是整数！请检查后重新输入！");
    return;
  }
  number_ = static_cast<int64_t>(n);
  // 1 has no prime factors, so it gets an empty list without calling FactorInteger.
  factors_ = number_ == 1 ? std::vector<PrimePower>{} : FactorInteger(number_);
  ui_->Label1->setText(QString::fromStdString("运算结果：" + FactorisationText(number_, factors_)));
}

void FrmFactoring::cmdInsert_Click() {
  if (number_ == 0) {
    Say("请先输入一个正整数并点击“分解”，再插入Word！");
    return;
  }
  // With no factors to list, 1 is typed as the plain text "1=1".
  const Ops ops = number_ == 1 ? Ops{[] { Op op; op.text = "1=1"; return op; }()} : FactorisationOps(number_, factors_);
  // Typed right behind a digit (an earlier factorisation ends with one) the
  // number would run into it and read as another number.
  bool behindDigit = false;
  try {
    const qword::Range before = qcore::WordApp().Selection().Previous();
    const std::string last = before.IsValid() ? before.Text() : std::string();
    // The size test keeps last[0] from being read on an empty string and rules out characters of
    // several UTF-8 bytes. Behind a 3, the number 12 would otherwise read as 312.
    behindDigit = last.size() == 1 && last[0] >= '0' && last[0] <= '9';
  } catch (const qrt::RuntimeError&) {
    // Without a character before it the text is typed where it stands.
  }
  TypeIntoDocument(ops, "frmFactoring.cmdInsert_Click", behindDigit);
}

void FrmFactoring::Command2_Click() { EndProgram(); }

void FrmFactoring::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmFactoring* ShowFrmFactoring() {
  // Repeated calls show the same form, so number_ and factors_ last until it is deleted.
  static QPointer<FrmFactoring> form;
  if (form.isNull()) form = new FrmFactoring;
  form->show();
  return form;
}

}  // namespace qalgebra
