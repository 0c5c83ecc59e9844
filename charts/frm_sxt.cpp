/*
 * Runs the pie chart window: stored entries fill the controls during construction, a press of the
 * draw button hands their text to ComputePie, and the marks that come back go to DrawChart. A
 * refused input stops before Word is touched. Closing the window leads through closeEvent to
 * Form_Unload, which stores the entries, closes the database and ends the program, in that order.
 */
#include "charts/frm_sxt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "charts/chart_drawer.h"
#include "charts/dialog_support.h"
#include "charts/pie.h"
#include "charts/settings_row.h"
#include "core/database.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "ui_frm_sxt.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

FrmSXT::FrmSXT() : ui_(std::make_unique<Ui::frmSXT>()) {
  ui_->setupUi(this);
  // Both callbacks are public members, so a caller can replace them once the form is built; these
  // are the defaults.
  DrawChart = [](const std::vector<Mark>& marks, const std::string& role) { DrawAndPlace(marks, role); };
  EndProgram = [] { qcore::exitQuorblex(); };
  connect(ui_->cmdOK_0, &QPushButton::clicked, this, [this] { cmdOK_Click(0); });
  connect(ui_->cmdOK_1, &QPushButton::clicked, this, [this] { cmdOK_Click(1); });
  connect(ui_->cmdCls, &QPushButton::clicked, this, [this] { cmdCls_Click(); });
  Form_Load();
}

// Defaulted here because unique_ptr needs the complete Ui::frmSXT to delete it, and the header
// only declares that class.
FrmSXT::~FrmSXT() = default;

void FrmSXT::Form_Load() {
  // Each value stands alone: a missing one or an index that names no button
  // leaves the layout's default.
  try {
    const std::optional<std::vector<std::string>> row = ReadSettingsRow(kPieChartSettingsRow);
    if (!row) return;
    const std::vector<std::string>& v = *row;
    auto index = [](const std::string& text) -> int {
      try {
        return qrt::CInt(qrt::Val(text));
      } catch (const qrt::RuntimeError&) {
        // -1 matches neither button, so unreadable text leaves the choice alone.
        return -1;
      }
    };
    if (v.size() >= 1) {
      const int i = index(v[0]);
      if (i == 0) ui_->optColor_0->setChecked(true);
      if (i == 1) ui_->optColor_1->setChecked(true);
    }
    if (v.size() >= 2) ui_->txtR->setText(Q(v[1]));
    if (v.size() >= 3) {
      const int i = index(v[2]);
      if (i == 0) ui_->optData_0->setChecked(true);
      if (i == 1) ui_->optData_1->setChecked(true);
    }
    if (v.size() >= 4) ui_->txtData->setPlainText(Q(v[3]));
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Load", 2);
  }
}

void FrmSXT::cmdCls_Click() { ui_->txtData->setPlainText(""); }

void FrmSXT::cmdOK_Click(int index) {
  if (index == 1) {
    close();
    return;
  }
  // With chkColor off, the two option buttons have no effect on the fill.
  const PieFill fill = !ui_->chkColor->isChecked()  ? PieFill::None
                       : ui_->optColor_0->isChecked() ? PieFill::RandomColor
                                                      : PieFill::RandomPattern;
  const PieResult r = ComputePie(S(ui_->txtData->toPlainText()), S(ui_->txtR->text()), fill, PieRandom::Runtime());
  if (r.refused) {
    qcore::ShowInputError("");
    return;
  }
  try {
    // Created inside the try, so a failure to reach Word is reported like a failed drawing. On a
    // throw, the guard is destroyed before the handler runs.
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawChart(r.marks, "组合");
  } catch (const std::exception& e) {
    ReportFailure(e, "cmdOK_Click", 9);
    return;
  }
  setWindowTitle(" 扇形图绘制完成！");
}

void FrmSXT::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmSXT::Form_Unload() {
  // Without this flag a second close event would store the entries and call EndProgram again.
  if (unloaded_) return;
  unloaded_ = true;
  try {
    // The order must match the positions Form_Load reads: colour choice, txtR, data choice,
    // txtData.
    WriteSettingsRow(kPieChartSettingsRow,
                     {ui_->optColor_0->isChecked() ? "0" : "1", S(ui_->txtR->text()),
                      ui_->optData_0->isChecked() ? "0" : "1", S(ui_->txtData->toPlainText())});
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Unload", 2);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

void ShowSXT() {
  // On the heap because show() returns at once and the window must outlive this function.
  auto* form = new FrmSXT();
  form->show();
}

}  // namespace qcharts
