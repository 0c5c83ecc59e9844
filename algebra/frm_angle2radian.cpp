/*
 * Runs the angle dialog with its four conversions. The checked option decides which conversion
 * cmdOK_Click starts, and moving the focus into an input box checks the option that belongs to it,
 * through the event filter installed in the constructor. Each conversion computes its whole result
 * before it writes to a box. Refusals and number errors travel up to cmdOK_Click, which shows them
 * as messages.
 */
#include "algebra/frm_angle2radian.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "algebra/degrees.h"
#include "core/error_report.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "ui_frm_angle2radian.h"

namespace qalgebra {
namespace {

// A box's number: the leading number of its trimmed text, 0 when none.
double NumberOf(const QLineEdit* box) { return qrt::Val(qrt::Trim(box->text().toStdString())); }

void Show(QLineEdit* box, double value) { box->setText(QString::fromStdString(AngleNumberText(value))); }

// The boxes must be passed in the order decimal, degrees, minutes, seconds. They all have the same
// type, so the compiler would not notice a swap.
void ShowDegrees(const DegreeValues& v, QLineEdit* decimal, QLineEdit* d, QLineEdit* f, QLineEdit* s) {
  Show(decimal, v.decimal);
  Show(d, v.degrees);
  Show(f, v.minutes);
  Show(s, v.seconds);
}

}  // namespace

FrmAngle2Radian::FrmAngle2Radian() : ui_(std::make_unique<Ui::frmAngle2Radian>()) {
  ui_->setupUi(this);
  connect(ui_->optJD_1, &QRadioButton::clicked, this, [this] { optJD_1_Click(); });
  connect(ui_->optJD_2, &QRadioButton::clicked, this, [this] { optJD_2_Click(); });
  connect(ui_->optHD_3, &QRadioButton::clicked, this, [this] { optHD_3_Click(); });
  connect(ui_->optHD_4, &QRadioButton::clicked, this, [this] { optHD_4_Click(); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  // eventFilter receives events only from objects registered here, so another input box needs an
  // entry in this list as well as a branch there.
  for (QLineEdit* input : {ui_->txtD_1, ui_->txtF_1, ui_->txtM_1, ui_->txtJD_2, ui_->txtHD_Real3, ui_->txtHD_RealPi4})
    input->installEventFilter(this);
  EndProgram = [] { qcore::exitQuorblex(); };
}

FrmAngle2Radian::~FrmAngle2Radian() = default;

// The four options stand in two frames, so each choice sets all four.
void FrmAngle2Radian::Select(int index) {
  QRadioButton* const chosen[] = {ui_->optJD_1, ui_->optJD_2, ui_->optHD_3, ui_->optHD_4};
  for (int i = 0; i < 4; ++i) chosen[i]->setChecked(i == index);
}
void FrmAngle2Radian::optJD_1_Click() { Select(0); }
void FrmAngle2Radian::optJD_2_Click() { Select(1); }
void FrmAngle2Radian::optHD_3_Click() { Select(2); }
void FrmAngle2Radian::optHD_4_Click() { Select(3); }

// Entering an input box chooses its conversion.
bool FrmAngle2Radian::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ui_->txtD_1 || watched == ui_->txtF_1 || watched == ui_->txtM_1) optJD_1_Click();
    else if (watched == ui_->txtJD_2) optJD_2_Click();
    else if (watched == ui_->txtHD_Real3) optHD_3_Click();
    else if (watched == ui_->txtHD_RealPi4) optHD_4_Click();
  }
  // The base class's answer is returned so that the box still gets its focus event; returning true
  // would swallow it.
  return QWidget::eventFilter(watched, event);
}

void FrmAngle2Radian::cmdOK_Click() {
  // A refused input leaves every result box as it was.
  try {
    // The options are tested in order, and Conversion4 also runs when none of the first three is
    // checked.
    if (ui_->optJD_1->isChecked()) Conversion1();
    else if (ui_->optJD_2->isChecked()) Conversion2();
    else if (ui_->optHD_3->isChecked()) Conversion3();
    else Conversion4();
  } catch (const AngleRefusal& e) {
    qui::CurrentPrompter().MsgBox(e.what(), qui::kOKOnly);
  } catch (const qrt::RuntimeError&) {
    // Reached, for example, when NumberOf meets a number too large for a double.
    qui::CurrentPrompter().MsgBox("您输入的数字过大！请检查您的输入。", qui::kOKOnly);
  }
}

void FrmAngle2Radian::Conversion1() {
  // txtF_1 supplies the minutes and txtM_1 the seconds, so the M in the name does not stand for
  // minutes.
  const RadianValues r = DmsToRadians(NumberOf(ui_->txtD_1), NumberOf(ui_->txtF_1), NumberOf(ui_->txtM_1));
  Show(ui_->txtHD_Real1, r.real);
  Show(ui_->txtHD_RealPi1, r.multipleOfPi);
  ui_->txtHD_Fraction1->setText(QString::fromStdString(r.fraction));
}

void FrmAngle2Radian::Conversion2() {
  // Passes the text itself and not a number, because the exact fraction is worked out from the
  // typed digits.
  const RadianValues r = DegreesToRadians(ui_->txtJD_2->text().toStdString());
  Show(ui_->txtHD_Real2, r.real);
  Show(ui_->txtHD_RealPi2, r.multipleOfPi);
  ui_->txtHD_Fraction2->setText(QString::fromStdString(r.fraction));
}

void FrmAngle2Radian::Conversion3() {
  // An empty box reads as 0 here and fills the results with zeros, whereas Conversion2 refuses
  // text that is not a number.
  ShowDegrees(RadiansToDegrees(NumberOf(ui_->txtHD_Real3)), ui_->txtJD_3, ui_->txtD_3, ui_->txtF_3, ui_->txtM_3);
}

void FrmAngle2Radian::Conversion4() {
  // The text is passed on whole so that a quotient such as 1/3 can be evaluated. Typing 0.5 gives
  // 90 degrees, 0 minutes and 0 seconds.
  ShowDegrees(PiMultipleToDegrees(ui_->txtHD_RealPi4->text().toStdString()), ui_->txtJD_4, ui_->txtD_4, ui_->txtF_4,
              ui_->txtM_4);
}

void FrmAngle2Radian::cmdCancel_Click() { EndProgram(); }

// Accepts the close and then leaves through EndProgram, as the cancel button does.
void FrmAngle2Radian::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmAngle2Radian* ShowFrmAngle2Radian() {
  // One form serves repeated calls. The pointer clears itself if the form is deleted, and a fresh
  // form is then created.
  static QPointer<FrmAngle2Radian> form;
  if (form.isNull()) form = new FrmAngle2Radian;
  form->show();
  return form;
}

}  // namespace qalgebra
