/*
 * Connects the fraction dialog's boxes and buttons to the fraction arithmetic and the formula
 * engine. Clicking an option or moving the focus into an input box goes through SelectMode, which
 * checks one option and records its key in the shared state. cmdOK_Click reads that key back,
 * calculates and keeps the outcome in last_, from which cmdInsert_Click builds a formula, except
 * in direct insertion, where it reads the boxes afresh. Leaving by the button or by closing the
 * window ends in EndProgram.
 */
#include "algebra/frm_fraction.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "algebra/dialog_support.h"
#include "algebra/fractions.h"
#include "algebra/presets.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/preferences.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "formula/services.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "ui_frm_fraction.h"

namespace qalgebra {
namespace {

std::string Trimmed(const QLineEdit* box) { return qrt::Trim(box->text().toStdString()); }

void Show(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }

// The note on recurring decimals: 0.13 with a dot over its 3 is typed 0.1(3).
QPixmap RecurringNote(QSize size, const QFont& font) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setFont(font);
  p.setPen(Qt::red);
  const QFontMetrics m(font);
  // Both values are baselines, not top edges: with an ascent of 12 and a height of 15 the lines
  // stand at 14 and 33.
  const int line1 = m.ascent() + 2;
  const int line2 = line1 + m.height() + 4;
  p.drawText(0, line1, QString::fromUtf8("注意:无限循环小数部分用\"()\"表示"));
  const QString before = QString::fromUtf8("如:0.1");
  p.drawText(0, line2, before);
  const int x3 = m.horizontalAdvance(before);
  p.drawText(x3, line2, "3");
  const int w3 = m.horizontalAdvance("3");
  p.setBrush(Qt::red);
  // The dot is centred over the digit just drawn; dividing by 2.0 keeps the half pixel, so a digit
  // 7 wide has its centre 3.5 to the right of x3.
  p.drawEllipse(QPointF(x3 + w3 / 2.0, line2 - m.ascent() - 1.5), 1.3, 1.3);
  p.drawText(x3 + w3 + 4, line2, QString::fromUtf8("输入为0.1(3)"));
  return pixmap;
}

}  // namespace

FrmFraction::FrmFraction() : ui_(std::make_unique<Ui::frmFraction>()) {
  ui_->setupUi(this);
  const std::pair<QRadioButton*, const char*> options[] = {
      {ui_->optFZFM, "FZFM"}, {ui_->optExp, "Exp"}, {ui_->optXiaoShu, "XiaoShu"}, {ui_->optInsert, "Insert"}};
  for (const auto& [option, key] : options) {
    // The options stand in different frames: exclusive only by SelectMode.
    option->setAutoExclusive(false);
    // A lambda cannot capture a structured binding before C++20, so the key is copied into an
    // ordinary variable, which the handler then holds for itself.
    const std::string k = key;
    connect(option, &QRadioButton::clicked, this, [this, k] { SelectMode(k); });
  }
  for (QLineEdit* box : {ui_->txtFZ, ui_->txtFM, ui_->txtExp, ui_->txtXiaoShu, ui_->txtFZ_Insert, ui_->txtFM_Insert})
    box->installEventFilter(this);
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
  connect(ui_->cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  ui_->Image1->setPixmap(RecurringNote(ui_->Image1->size(), ui_->Image1->font()));
  ShowPresets(this, FractionPresets(),
              [](const Preset& p) { InsertPreset(p.entry, std::string("frmFraction.") + p.control + "_DblClick"); });
  EndProgram = [] { qcore::exitQuorblex(); };
  // Starts with empty boxes and with a mode recorded in the shared state, which cmdOK_Click
  // depends on.
  cmdReset_Click();
}

FrmFraction::~FrmFraction() = default;

// Focus on an input box selects its mode, so the user need not click the option first. The event
// is passed on to the base class, so the box still receives it.
bool FrmFraction::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ui_->txtFZ || watched == ui_->txtFM) SelectMode("FZFM");
    else if (watched == ui_->txtExp) SelectMode("Exp");
    else if (watched == ui_->txtXiaoShu) SelectMode("XiaoShu");
    else if (watched == ui_->txtFZ_Insert || watched == ui_->txtFM_Insert) SelectMode("Insert");
  }
  return QWidget::eventFilter(watched, event);
}

// setChecked does not emit clicked, so changing the options here does not call this method again.
// Keys are compared exactly, and one outside the four would leave every option unchecked.
void FrmFraction::SelectMode(const std::string& key) {
  ui_->optFZFM->setChecked(key == "FZFM");
  ui_->optExp->setChecked(key == "Exp");
  ui_->optXiaoShu->setChecked(key == "XiaoShu");
  ui_->optInsert->setChecked(key == "Insert");
  qcore::Shared().ModeKey = key;
}

void FrmFraction::cmdOK_Click() {
  const std::string mode = qrt::LCase(qcore::Shared().ModeKey);
  QLineEdit* top = nullptr;
  QLineEdit* bottom = nullptr;
  // Stays empty when the recorded mode matches no branch; the test after the try block then
  // returns while top and bottom are still null.
  std::optional<TypedFraction> f;
  try {
    if (mode == "fzfm") {
      if (ui_->txtFZ->text().isEmpty() || ui_->txtFM->text().isEmpty()) return;
      f = ReduceTypedFraction(ui_->txtFZ->text().toStdString(), ui_->txtFM->text().toStdString());
      top = ui_->txtFZ_result_FZFM;
      bottom = ui_->txtFM_result_FZFM;
    } else if (mode == "exp") {
      if (ui_->txtExp->text().isEmpty()) return;
      f = ReduceFractionExpression(ui_->txtExp->text().toStdString());
      top = ui_->txtFZ_result_Exp;
      bottom = ui_->txtFM_result_Exp;
    } else if (mode == "xiaoshu") {
      if (ui_->txtXiaoShu->text().isEmpty()) return;
      f = DecimalFraction(ui_->txtXiaoShu->text().toStdString());
      top = ui_->txtFZ_result_XiaoShu;
      bottom = ui_->txtFM_result_XiaoShu;
    } else if (mode == "insert") {
      if (ui_->txtFZ_Insert->text().isEmpty() || ui_->txtFM_Insert->text().isEmpty()) return;
      // Direct insertion stores the parts as returned and fills no result box, so it leaves f
      // empty and returns here.
      const TypedParts parts = DirectFraction(Trimmed(ui_->txtFZ_Insert), Trimmed(ui_->txtFM_Insert));
      last_ = Result{parts.numerator, parts.denominator};
      return;
    }
  } catch (const Refusal& e) {
    last_.reset();
    // The range message has a box of its own; the others name what is wrong.
    const std::string message = e.what();
    qcore::ShowInputError(message == kFractionRangeMessage ? "" : message);
    return;
  }
  if (!f) return;
  // Typing 6 over 8 in the first mode keeps and shows 3 and 4.
  last_ = Result{std::to_string(f->numerator), std::to_string(f->denominator)};
  Show(top, last_->numerator);
  Show(bottom, last_->denominator);
}

void FrmFraction::cmdInsert_Click() {
  const bool denominatorFirst = qcore::Prefs().blFS;
  std::string formula;
  if (ui_->optInsert->isChecked()) {
    const std::string numerator = Trimmed(ui_->txtFZ_Insert);
    const std::string denominator = Trimmed(ui_->txtFM_Insert);
    // Anything may stand over the bar, but not a denominator of 0.
    if (IsNumberText(denominator) && qrt::Val(denominator) == 0) {
      qcore::ShowInputError("分母不能为0，请检查后重新输入！");
      return;
    }
    // The brackets are added to both parts whatever was typed: 3 over x+1 is passed as (3) and
    // (x+1).
    formula = FractionFormula("(" + numerator + ")", "(" + denominator + ")", denominatorFirst);
  } else {
    if (!last_) {
      Say("请先点击“计算”得出结果，再插入！");
      return;
    }
    formula = FractionFormula(last_->numerator, last_->denominator, denominatorFirst);
  }
  try {
    if (qformula::InsertEqFormula(formula)) SelectAfterInsertion();
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText("frmFraction.cmdInsert_Click", 0));
  }
}

void FrmFraction::cmdReset_Click() {
  for (QLineEdit* box : {ui_->txtFZ, ui_->txtFM, ui_->txtFZ_result_FZFM, ui_->txtFM_result_FZFM, ui_->txtExp,
                         ui_->txtFZ_result_Exp, ui_->txtFM_result_Exp, ui_->txtXiaoShu, ui_->txtFZ_result_XiaoShu,
                         ui_->txtFM_result_XiaoShu, ui_->txtFZ_Insert, ui_->txtFM_Insert})
    box->clear();
  SelectMode("FZFM");
}

void FrmFraction::cmdCancel_Click() { EndProgram(); }

void FrmFraction::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmFraction* ShowFrmFraction() {
  // QPointer turns null when the form is deleted, so a later call builds a new one instead of
  // using a dangling pointer; until then the same window is shown again.
  static QPointer<FrmFraction> form;
  if (form.isNull()) form = new FrmFraction;
  form->show();
  return form;
}

}  // namespace qalgebra
