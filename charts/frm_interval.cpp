/*
 * Takes the number-line entries from the controls, has line_ turn them into marks and draws those.
 * The constructor wires the controls and then loads the stored settings. Each press of cmdOK goes
 * through Entries, Press, DrawMarks and Accept in that order, and Accept is reached only when the
 * drawing raised nothing. Every way of closing leads to Form_Unload, whose steps run once.
 */
#include "charts/frm_interval.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <array>
#include <cmath>

#include "charts/chart_drawer.h"
#include "charts/settings_row.h"
#include "core/database.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/forms.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "ui_frm_interval.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The pointer goes back to null when the form is destroyed, so IntervalForm can test it and make a
// new one.
QPointer<FrmInterval>& Instance() {
  static QPointer<FrmInterval> form;
  return form;
}

// The value of a remembered check box or option: read leniently, rounded
// half to even.
int16_t StoredInt(const std::string& text) { return qrt::CInt(qrt::Val(text)); }

}  // namespace

FrmInterval::FrmInterval() : ui_(std::make_unique<Ui::frmInterval>()) {
  ui_->setupUi(this);
  DrawMarks = [](const std::vector<Mark>& marks) { DrawChartMarks(marks); };
  PlaceDrawing = [](const std::string& role) { PlaceChartDrawing(role); };
  EndProgram = [] { qcore::exitQuorblex(); };

  // The position in this array is the interval kind. imgInterval_Click and Entries list the same
  // eight options in the same order, and the labels imgInterval_0 to imgInterval_7 follow it, so a
  // change to one means changing all of them.
  const std::array<QRadioButton*, 8> kinds = {ui_->optBigThanA, ui_->optNoLessThanA, ui_->optLessThanA,
                                              ui_->optNoBigThanA, ui_->optBTaLTb,     ui_->optNLTaLTb,
                                              ui_->optBTaNBTb,    ui_->optNLTaNBTb};
  for (int i = 0; i < 8; ++i) {
    connect(kinds[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) imgInterval_Click(i);
    });
    // A click on the chosen option keeps it chosen.
    connect(kinds[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { imgInterval_Click(i); });
    findChild<QLabel*>(QString("imgInterval_%1").arg(i))->installEventFilter(this);
  }
  // The optKD and optColor pairs are kept exclusive by hand: the option that goes on switches its
  // partner off with the partner's signals blocked, and a toggle to off does nothing.
  connect(ui_->optKD_0, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    QSignalBlocker b(ui_->optKD_1);
    ui_->optKD_1->setChecked(false);
    ui_->txtNumberList->setEnabled(false);
  });
  connect(ui_->optKD_1, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    QSignalBlocker b(ui_->optKD_0);
    ui_->optKD_0->setChecked(false);
    ui_->txtNumberList->setEnabled(true);
  });
  connect(ui_->optColor_0, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    QSignalBlocker b(ui_->optColor_1);
    ui_->optColor_1->setChecked(false);
  });
  connect(ui_->optColor_1, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    QSignalBlocker b(ui_->optColor_0);
    ui_->optColor_0->setChecked(false);
  });
  for (QRadioButton* option : {ui_->optKD_0, ui_->optKD_1, ui_->optColor_0, ui_->optColor_1})
    connect(option, &QRadioButton::clicked, option, [option] { option->setChecked(true); });
  connect(ui_->chkNumberAxisOnly, &QCheckBox::toggled, this, [this] { chkNumberAxisOnly_Click(); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  ui_->labIntervalColor->installEventFilter(this);
  for (QLineEdit* box : {ui_->txtNumberList, ui_->txtA, ui_->txtB, ui_->txtXmin, ui_->txtXmax}) box->installEventFilter(this);
  SetSwatch(RGB(0, 0, 0));  // the window-text colour
  Form_Load();
}

// Defined here because the unique_ptr needs the full Ui::frmInterval type to delete it, and the
// header only declares that class.
FrmInterval::~FrmInterval() = default;

// Returning true ends the event here, so the watched widget does not see it. The FocusIn branch
// falls through instead and lets the box handle its focus as usual.
bool FrmInterval::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == ui_->labIntervalColor) {
      labIntervalColor_Click();
      return true;
    }
    const QString name = watched->objectName();
    if (name.startsWith("imgInterval_")) {
      // The prefix is 12 characters long, so "imgInterval_5" yields index 5. The filter sees
      // presses on disabled labels too, hence the isEnabled test.
      if (watched->parent() && static_cast<QWidget*>(watched)->isEnabled()) imgInterval_Click(name.mid(12).toInt());
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == ui_->txtNumberList) {
    ui_->txtNumberList->clear();  // removes the hint
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    // The selection waits for the next turn of the event loop, because the mouse press that gave
    // the focus would otherwise place the cursor and drop it. With box as the context, the call is
    // cancelled if the box is destroyed first.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, [box] { box->selectAll(); });
  }
  return QWidget::eventFilter(watched, event);
}

// Keeps swatch_ and the label's background in step. Red is the lowest byte: 0x00FF8000 gives red
// 0, green 128 and blue 255.
void FrmInterval::SetSwatch(Rgb color) {
  swatch_ = color;
  QPalette p = ui_->labIntervalColor->palette();
  p.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  ui_->labIntervalColor->setPalette(p);
}

void FrmInterval::Form_Load() {
  // The number that goes into the error report, moved on before each step to show how far the
  // loading came.
  int line = 4;
  try {
    const std::optional<std::vector<std::string>> row = ReadSettingsRow(kNumberLineSettingsRow);
    line = 11;
    // Only a row of exactly seven values is used; otherwise the layout's own values stay. The
    // order is the one Form_Unload writes: Xmin, Xmax, axis length, axis only, tick option,
    // chkNoX, chkKD.
    if (row && row->size() == 7) {
      const std::vector<std::string>& v = *row;
      line = 12;
      ui_->txtXmin->setText(Q(v[0]));
      ui_->txtXmax->setText(Q(v[1]));
      ui_->txtLengthOfAxis->setText(Q(v[2]));
      line = 15;
      ui_->chkNumberAxisOnly->setChecked(StoredInt(v[3]) == 1);
      line = 16;
      (StoredInt(v[4]) == 1 ? ui_->optKD_1 : ui_->optKD_0)->setChecked(true);
      line = 17;
      ui_->chkNoX->setChecked(StoredInt(v[5]) == 1);
      line = 18;
      ui_->chkKD->setChecked(StoredInt(v[6]) == 1);
    }
  } catch (const qrt::RuntimeError& e) {
    // The layout defaults stand for what the row could not give.
    qcore::ReportError(e, qcore::LineText("Form_Load", line));
  }
  ui_->optColor_0->setChecked(true);
  // Called directly because toggled fires only on a change: a box that was unchecked and stays so
  // would leave the enabled states unset.
  chkNumberAxisOnly_Click();
}

void FrmInterval::chkNumberAxisOnly_Click() {
  if (ui_->chkNumberAxisOnly->isChecked()) {
    ui_->Frame1->setEnabled(false);
    ui_->optKD_0->setEnabled(true);
    ui_->optKD_1->setEnabled(true);
    ui_->optKD_0->setChecked(true);
    ui_->optKD_1->setChecked(false);
    ui_->txtNumberList->setEnabled(true);
  } else {
    ui_->Frame1->setEnabled(true);
    ui_->txtNumberList->setEnabled(false);
    ui_->optKD_0->setEnabled(false);
    ui_->optKD_1->setEnabled(false);
  }
}

// Shared by the option buttons, the picture labels and SetOption. Kinds 0 to 3 disable txtB and
// kinds 4 to 7 enable it. Each pick also goes back to optColor_0, so optColor_1 has to be chosen
// after the kind.
void FrmInterval::imgInterval_Click(int index) {
  const std::array<QRadioButton*, 8> kinds = {ui_->optBigThanA, ui_->optNoLessThanA, ui_->optLessThanA,
                                              ui_->optNoBigThanA, ui_->optBTaLTb,     ui_->optNLTaLTb,
                                              ui_->optBTaNBTb,    ui_->optNLTaNBTb};
  if (index >= 0 && index <= 7) {
    // The options of a frame exclude one another.
    QSignalBlocker b(kinds[static_cast<size_t>(index)]);
    kinds[static_cast<size_t>(index)]->setChecked(true);
    ui_->txtB->setEnabled(index >= 4);
  }
  ui_->optColor_0->setChecked(true);
}

void FrmInterval::labIntervalColor_Click() {
  if (!ui_->optColor_1->isChecked()) return;
  // A cancelled picker leaves the swatch as it was.
  if (const std::optional<uint32_t> picked = qui::CurrentPrompter().PickColor(swatch_)) SetSwatch(*picked);
}

// With optColor_0 on, each call makes a new random colour, so a press calls this once and keeps
// the result. An Rnd of 0 gives channel 1, and 0.5 gives 128.5, cut to 128.
Rgb FrmInterval::IntervalColor() {
  if (!ui_->optColor_0->isChecked()) return swatch_;
  qrt::Randomize();
  auto channel = [] { return static_cast<int>(static_cast<float>(qrt::Rnd()) * 255.0f + 1.0f); };
  const int r = channel(), g = channel(), b = channel();
  return RGB(r, g, b);
}

NumberLineEntries FrmInterval::Entries() const {
  NumberLineEntries e;
  e.length = S(ui_->txtLengthOfAxis->text());
  e.xmin = S(ui_->txtXmin->text());
  e.xmax = S(ui_->txtXmax->text());
  e.a = S(ui_->txtA->text());
  e.b = S(ui_->txtB->text());
  e.numberList = S(ui_->txtNumberList->text());
  e.axisOnly = ui_->chkNumberAxisOnly->isChecked();
  e.autoTicks = ui_->optKD_0->isChecked();
  e.noX = ui_->chkNoX->isChecked();
  e.fullTicks = ui_->chkKD->isChecked();
  const std::array<QRadioButton*, 8> kinds = {ui_->optBigThanA, ui_->optNoLessThanA, ui_->optLessThanA,
                                              ui_->optNoBigThanA, ui_->optBTaLTb,     ui_->optNLTaLTb,
                                              ui_->optBTaNBTb,    ui_->optNLTaNBTb};
  for (int i = 0; i < 8; ++i)
    if (kinds[static_cast<size_t>(i)]->isChecked()) e.kind = i;
  return e;
}

void FrmInterval::cmdOK_Click() {
  const NumberLineEntries e = Entries();
  const Rgb color = e.axisOnly ? swatch_ : IntervalColor();
  const NumberLinePress p = line_.Press(e, color);
  if (p.result == NumberLinePress::Result::Refused) {
    if (p.resetXmin) ui_->txtXmin->setText("0");
    if (p.message.empty())
      qcore::ShowInputError("");
    else
      qui::CurrentPrompter().MsgBox(p.message, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  if (p.result == NumberLinePress::Result::Failed) {
    qcore::ReportError(qrt::RuntimeError(p.errorNumber, p.errorText + "：" + p.failedEntry),
                       qcore::LineText("cmdOk_Click", 3));
    return;
  }
  qcore::Shared().ModeKey = e.axisOnly ? (e.autoTicks ? "auto" : "define") : IntervalCode(e.kind);
  try {
    // The guard lives inside the try block, so it is destroyed before the catch reports an error.
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawMarks(p.marks);
  } catch (const std::exception& err) {
    // An exception of another type is reported as runtime error 5 with its own text.
    const auto* r = dynamic_cast<const qrt::RuntimeError*>(&err);
    qcore::ReportError(r ? *r : qrt::RuntimeError(5, err.what()), qcore::LineText("cmdOk_Click", 7));
    return;
  }
  // Accepted only after the marks are drawn: a press whose drawing raised is not accepted, and the
  // A and B boxes keep what was typed. Swapped endpoints are shown only from here on.
  line_.Accept(p);
  if (p.swappedAB) {
    ui_->txtA->setText(Q(p.swappedAB->first));
    ui_->txtB->setText(Q(p.swappedAB->second));
  }
  ui_->Frame2->setEnabled(false);
  setWindowTitle("在word中绘制当区间成功！");
  if (e.axisOnly) close();
}

void FrmInterval::cmdCancel_Click() { close(); }

void FrmInterval::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

// The flag lets a second close event pass without effect. Placing and saving have a try block
// each, so a failure in one is reported and the next step still runs. The database is closed only
// after the settings are written.
void FrmInterval::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  auto report = [](const std::exception& err, int line) {
    const auto* r = dynamic_cast<const qrt::RuntimeError*>(&err);
    qcore::ReportError(r ? *r : qrt::RuntimeError(5, err.what()), qcore::LineText("Form_Unload", line));
  };
  try {
    // What still exists of the drawing is grouped: the user may have deleted
    // an interval meanwhile.
    if (qcore::HasWordApp()) PlaceDrawing("区间");
  } catch (const std::exception& err) {
    report(err, 4);
  }
  // The settings are saved even when the drawing could not be placed.
  try {
    // Must match what Form_Load reads: seven values in its order, with 1 for on. The fifth is 1
    // for optKD_1.
    WriteSettingsRow(kNumberLineSettingsRow,
                     {S(ui_->txtXmin->text()), S(ui_->txtXmax->text()), S(ui_->txtLengthOfAxis->text()),
                      qrt::NumberText(ui_->chkNumberAxisOnly->isChecked() ? 1 : 0),
                      ui_->optKD_0->isChecked() ? "0" : "1", ui_->chkNoX->isChecked() ? "1" : "0",
                      ui_->chkKD->isChecked() ? "1" : "0"});
  } catch (const std::exception& err) {
    report(err, 28);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

void FrmInterval::SetTxtXmin(const std::string& text) { ui_->txtXmin->setText(Q(text)); }
void FrmInterval::SetTxtXmax(const std::string& text) { ui_->txtXmax->setText(Q(text)); }
void FrmInterval::SetTxtA(const std::string& text) { ui_->txtA->setText(Q(text)); }
// Goes through imgInterval_Click, so txtB and the colour option follow as on a user's click.
void FrmInterval::SetOption(OneEndpointKind kind) {
  switch (kind) {
    case OneEndpointKind::optBigThanA: return imgInterval_Click(kBigThanA);
    case OneEndpointKind::optNoLessThanA: return imgInterval_Click(kNoLessThanA);
    case OneEndpointKind::optLessThanA: return imgInterval_Click(kLessThanA);
    case OneEndpointKind::optNoBigThanA: return imgInterval_Click(kNoBigThanA);
  }
}

void FrmInterval::SetChkNumberAxisOnly(bool axisOnly) {
  ui_->chkNumberAxisOnly->setChecked(axisOnly);
  chkNumberAxisOnly_Click();
}

FrmInterval& IntervalForm() {
  QPointer<FrmInterval>& form = Instance();
  if (form.isNull()) form = new FrmInterval();
  return *form;
}

IntervalDialog& frmInterval() { return IntervalForm(); }

void ShowInterval() { IntervalForm().show(); }

}  // namespace qcharts
