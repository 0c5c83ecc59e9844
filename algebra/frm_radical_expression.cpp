/*
 * Runs a dialog with two ways of inserting a radical: simplified by calculation, or just as typed.
 * The two options decide which, and focus on an input box switches them. Compute checks the input
 * and writes the simplified form into the result boxes; cmdInsert_Click calls it again and reads
 * those boxes back, so the hidden or shown state of the radicand box also carries whether a
 * radical is left. A successful insertion ends the program, as do the exit button and closing the
 * window.
 */
#include "algebra/frm_radical_expression.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "algebra/dialog_support.h"
#include "algebra/presets.h"
#include "algebra/radicals.h"
#include "core/error_report.h"
#include "core/math_kernel.h"
#include "core/word_connection.h"
#include "formula/services.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "ui_frm_radical_expression.h"

namespace qalgebra {
namespace {

std::string Trimmed(const QLineEdit* box) { return qrt::Trim(box->text().toStdString()); }

// A radical sign drawn on picture around its two boxes: the hook under the
// index, the bar over the radicand.
void DrawRadicalSign(QLabel* picture, const QWidget* index, const QWidget* radicand) {
  // Both boxes are moved into the picture's own coordinates, which requires that the three widgets
  // share a parent: a box at x 110 over a picture at x 100 lies at 10.
  const QRect i = index->geometry().translated(-picture->pos());
  const QRect r = radicand->geometry().translated(-picture->pos());
  QPixmap pixmap(picture->size());
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int top = r.top() - 5;
  // Kept at least 2 pixels inside the picture's lower edge, so the foot of the sign is not cut off
  // when the radicand box reaches low.
  const int bottom = std::min(r.bottom() + 4, picture->height() - 2);
  const int hookY = i.bottom() + 12;
  QPainterPath path;
  path.moveTo(i.left() + 2, hookY + 3);
  path.lineTo(i.left() + 8, hookY - 1);
  path.lineTo(r.left() - 12, bottom);
  path.lineTo(r.left() - 5, top);
  path.lineTo(r.right() + 3, top);
  p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  picture->setPixmap(pixmap);
}

std::string NumberText(int64_t v) { return std::to_string(v); }

}  // namespace

FrmRadicalExpression::FrmRadicalExpression() : ui_(std::make_unique<Ui::frmRadicalExpression>()) {
  ui_->setupUi(this);
  // The options stand in different frames: exclusive only by their handlers.
  ui_->optConvert->setAutoExclusive(false);
  ui_->optInsert->setAutoExclusive(false);
  connect(ui_->optConvert, &QRadioButton::clicked, this, [this] { optConvert_Click(); });
  connect(ui_->optInsert, &QRadioButton::clicked, this, [this] { optInsert_Click(); });
  for (QLineEdit* box : {ui_->txtZS, ui_->txtKFS, ui_->txtZS_Insert, ui_->txtKFS_Insert}) box->installEventFilter(this);
  // The result's index follows the typed one at once.
  connect(ui_->txtZS, &QLineEdit::textChanged, this, [this](const QString& t) { ui_->txtZS_Convert->setText(t); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
  connect(ui_->cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  DrawRadicalSign(ui_->Image1, ui_->txtZS_Insert, ui_->txtKFS_Insert);
  DrawRadicalSign(ui_->Image2, ui_->txtZS, ui_->txtKFS);
  DrawRadicalSign(ui_->imgGH, ui_->txtZS_Convert, ui_->txtKFS_Convert);
  ShowPresets(this, RadicalPresets(), [](const Preset& p) {
    InsertPreset(p.entry, std::string("frmRadicalExpression.") + p.control + "_DblClick");
  });
  EndProgram = [] { qcore::exitQuorblex(); };
  // Hides the result boxes and selects the simplifying option before the window is first shown.
  cmdReset_Click();
}

FrmRadicalExpression::~FrmRadicalExpression() = default;

// Tabbing or clicking into a box selects the option it belongs to; the event then goes on to the
// box.
bool FrmRadicalExpression::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ui_->txtZS || watched == ui_->txtKFS) optConvert_Click();
    else if (watched == ui_->txtZS_Insert || watched == ui_->txtKFS_Insert) optInsert_Click();
  }
  return QWidget::eventFilter(watched, event);
}

// Both buttons are set by hand, as auto-exclusion is off; setChecked emits no clicked signal, so
// the handlers do not call each other.
void FrmRadicalExpression::optConvert_Click() {
  ui_->optInsert->setChecked(false);
  ui_->optConvert->setChecked(true);
}

void FrmRadicalExpression::optInsert_Click() {
  ui_->optInsert->setChecked(true);
  ui_->optConvert->setChecked(false);
}

void FrmRadicalExpression::ShowRadicalResult(bool visible) {
  ui_->txtZS_Convert->setVisible(visible);
  ui_->txtKFS_Convert->setVisible(visible);
  ui_->imgGH->setVisible(visible);
}

bool FrmRadicalExpression::Compute() {
  const std::string indexText = Trimmed(ui_->txtZS);
  const std::string radicandText = Trimmed(ui_->txtKFS);
  if (indexText.empty() || radicandText.empty()) {
    Say("请输入根指数和被开方数！");
    return false;
  }
  double n = 0, m = 0;
  try {
    n = qrt::Val(indexText);
    m = qrt::Val(radicandText);
  } catch (const qrt::RuntimeError&) {
    n = m = -1;  // beyond what a number holds: the range message below
  }
  if (!qcore::IsInteger(n) || !qcore::IsInteger(m)) {
    Say("根指数或被开方数不是整数！");
    return false;
  }
  // This bound also lets the radicand be narrowed to 32 bits below without loss. It comes before
  // the test of n, so when both are out of range the message is about the radicand.
  if (m > 2147483647 || m < 0) {
    Say("您输入的数据范围有误，请确认该整数不在0~2147483647之间！");
    return false;
  }
  if (n < 1) {
    Say("根指数必须为不小于1的整数！");
    return false;
  }
  int64_t k = 0;
  int64_t r = 1;  // the n-th root of 0 is 0, with no radical left
  if (m >= 1) {
    // From 31 on no power p^n stays within 32 bits: every larger index
    // simplifies as 31 does.
    const RadicalForm f = SimplifyRadical(static_cast<int16_t>(std::min(n, 31.0)), static_cast<int32_t>(m));
    k = f.coefficient;
    r = f.radicand;
  }
  ui_->txtReal->setText(QString::fromStdString(NumberText(k)));
  ui_->txtReal->show();
  // The n-th root of 1 is 1, so the whole number alone is then the answer: index 3 and radicand 8
  // give k = 2 and r = 1. Index 2 and radicand 12 give k = 2 and r = 3, shown as 2 times the root
  // of 3.
  if (r == 1) {
    ShowRadicalResult(false);
  } else {
    ui_->txtKFS_Convert->setText(QString::fromStdString(NumberText(r)));
    ShowRadicalResult(true);
  }
  return true;
}

void FrmRadicalExpression::cmdOK_Click() {
  // With the as-typed option there is nothing to calculate, so the click is ignored.
  if (!ui_->optConvert->isChecked()) return;
  Compute();
}

void FrmRadicalExpression::cmdInsert_Click() {
  bool inserted = false;
  try {
    if (ui_->optInsert->isChecked()) {
      const std::string radicand = Trimmed(ui_->txtKFS_Insert);
      if (radicand.empty()) {
        Say("请输入被开方数！");
        return;
      }
      // The index may be empty here, which gives sqr(,5) for a radicand of 5.
      inserted = qformula::InsertEqFormula("sqr(" + Trimmed(ui_->txtZS_Insert) + "," + radicand + ")");
    } else {
      // A refused input inserts nothing: no earlier result is typed.
      if (!Compute()) return;
      // For the square root of 12 the text 2 is typed first, then the formula sqr(2,3) is
      // inserted.
      TypeIntoDocument({Op{Op::kText, Trimmed(ui_->txtReal)}}, "frmRadicalExpression.cmdInsert_Click");
      inserted = true;
      // isHidden tells whether Compute hid the box itself; isVisible would also be false while the
      // window as a whole is not shown.
      if (!ui_->txtKFS_Convert->isHidden()) {
        inserted = qformula::InsertEqFormula("sqr(" + Trimmed(ui_->txtZS_Convert) + "," +
                                             Trimmed(ui_->txtKFS_Convert) + ")");
      }
    }
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText("frmRadicalExpression.cmdInsert_Click", 0));
    return;
  }
  // The dialog's work ends with one insertion; without it the user may mend
  // the input.
  if (inserted) EndProgram();
}

void FrmRadicalExpression::cmdReset_Click() {
  for (QLineEdit* box : {ui_->txtZS_Insert, ui_->txtKFS_Insert, ui_->txtZS, ui_->txtKFS, ui_->txtReal,
                         ui_->txtZS_Convert, ui_->txtKFS_Convert})
    box->clear();
  ui_->txtReal->hide();
  ShowRadicalResult(false);
  optConvert_Click();
}

void FrmRadicalExpression::cmdCancel_Click() { EndProgram(); }

void FrmRadicalExpression::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmRadicalExpression* ShowFrmRadicalExpression() {
  // Holds the one form between calls and turns null if it is deleted, so that the next call builds
  // another.
  static QPointer<FrmRadicalExpression> form;
  if (form.isNull()) form = new FrmRadicalExpression;
  form->show();
  return form;
}

}  // namespace qalgebra
