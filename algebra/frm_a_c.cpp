#include "algebra/frm_a_c.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "algebra/dialog_support.h"
#include "algebra/permutations.h"
#include "core/error_report.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "ui_frm_a_c.h"

namespace qalgebra {
namespace {

constexpr const char* kInputError = "数据输入有误，请检查！";

void SayDataError(const std::string& message) {
  qui::CurrentPrompter().MsgBox(message, qui::kOKOnly | qui::kCritical, "数据错误");
}

std::string Trimmed(const QLineEdit* box) { return qrt::Trim(box->text().toStdString()); }

}  // namespace

std::string IndicesFieldCode(const std::string& m, const std::string& n) {
  return "eq \\o(\\s\\up 5(" + m + "),\\s\\do 3(" + n + "))";
}

FrmA_C::FrmA_C() : ui_(std::make_unique<Ui::frmA_C>()) {
  ui_->setupUi(this);
  connect(ui_->optA_0, &QRadioButton::clicked, this, [this] { optA_Click(0); });
  connect(ui_->optA_1, &QRadioButton::clicked, this, [this] { optA_Click(1); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  EndProgram = [] { qcore::exitQuorblex(); };
}

FrmA_C::~FrmA_C() = default;

void FrmA_C::optA_Click(int index) {
  (index == 0 ? ui_->optA_0 : ui_->optA_1)->setChecked(true);
  ui_->Label1->setText(index == 0 ? "A" : "C");
}

std::optional<std::string> FrmA_C::Compute() {
  try {
    const double m = qrt::Val(Trimmed(ui_->txtM));
    const double n = qrt::Val(Trimmed(ui_->txtN));
    const double value = ui_->optA_0->isChecked() ? Permutations(n, m) : Combinations(n, m);
    return CountText(value);
  } catch (const CountRefusal& e) {
    SayDataError(e.what());
  } catch (const qrt::RuntimeError&) {
    // A number beyond the range of a double in a box.
    SayDataError("n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！");
  }
  return std::nullopt;
}

void FrmA_C::cmdOK_Click() {
  if (const auto value = Compute()) ui_->lbResult->setText(QString::fromStdString(*value));
}

void FrmA_C::cmdInsert_Click() {
  const std::string m = Trimmed(ui_->txtM);
  const std::string n = Trimmed(ui_->txtN);
  double mValue = 0, nValue = 0;
  try {
    mValue = qrt::Val(m);
    nValue = qrt::Val(n);
  } catch (const qrt::RuntimeError&) {
    mValue = nValue = 0;  // beyond a double: left to the computation's own message
  }
  if (nValue < mValue || n.empty() || m.empty()) {
    SayDataError(kInputError);
    return;
  }
  // The value is computed before anything is typed: an input that cannot be
  // computed types nothing, so no earlier result follows the new symbol.
  std::optional<std::string> value;
  if (ui_->Check1->isChecked()) {
    value = Compute();
    if (!value) return;
    ui_->lbResult->setText(QString::fromStdString(*value));
  }
  Ops ops;
  ops.push_back(Op{Op::kText, ui_->Label1->text().toStdString()});
  ops.push_back(Op{Op::kField, IndicesFieldCode(m, n)});
  if (value) ops.push_back(Op{Op::kText, "=" + *value});
  TypeIntoDocument(ops, "frmA_C.cmdInsert_Click");
  EndProgram();
}

void FrmA_C::cmdCancel_Click() { EndProgram(); }

void FrmA_C::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmA_C* ShowFrmA_C() {
  static QPointer<FrmA_C> form;
  if (form.isNull()) form = new FrmA_C;
  form->show();
  return form;
}

}  // namespace qalgebra
