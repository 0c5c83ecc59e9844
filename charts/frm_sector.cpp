/*
 * Draws a sector, arc, segment or leaf from an angle and a radius. The constructor fills the
 * controls from the stored row; each press computes from the current texts and Kind(), and draws
 * if a figure comes back. Form_Unload writes the same three values for the next run.
 */
#include "charts/frm_sector.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "charts/chart_drawer.h"
#include "charts/dialog_support.h"
#include "charts/settings_row.h"
#include "core/database.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/forms.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/ui/prompter.h"
#include "ui_frm_sector.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

FrmSector::FrmSector() : ui_(std::make_unique<Ui::frmSector>()) {
  ui_->setupUi(this);
  DrawFigure = [](const SectorFigure& f) { DrawSectorFigure(f); };
  EndProgram = [] { qcore::exitQuorblex(); };
  connect(ui_->cmdOK_Sector, &QPushButton::clicked, this, [this] { cmdOK_Sector_Click(); });
  connect(ui_->cmdCancel_sin, &QPushButton::clicked, this, [this] { cmdCancel_sin_Click(); });
  SelectAllOnEntry({ui_->txtAngle, ui_->txtRadius});
  Form_Load();
}

FrmSector::~FrmSector() = default;

// The leaf is the fallback, so a kind comes back even when no option is on.
int FrmSector::Kind() const {
  if (ui_->optSector->isChecked()) return kSector;
  if (ui_->optArc->isChecked()) return kArc;
  if (ui_->optSegment->isChecked()) return kSegment;
  return kLeaf;
}

void FrmSector::Form_Load() {
  // Each value stands alone: a short row restores what it holds.
  try {
    const std::optional<std::vector<std::string>> row = ReadSettingsRow(kSectorSettingsRow);
    if (!row) return;
    const std::vector<std::string>& v = *row;
    // A row of "60" and "4" sets the angle and the radius and leaves the option alone.
    if (v.size() >= 1) ui_->txtAngle->setText(Q(v[0]));
    if (v.size() >= 2) ui_->txtRadius->setText(Q(v[1]));
    if (v.size() >= 3) {
      // Compared as text: "2" picks optSegment, while "2.0" matches nothing and keeps the layout's
      // choice. Form_Unload stores the number from Kind(), so these digits have to agree with the
      // kind constants.
      if (v[2] == "0") ui_->optSector->setChecked(true);
      if (v[2] == "1") ui_->optArc->setChecked(true);
      if (v[2] == "2") ui_->optSegment->setChecked(true);
      if (v[2] == "3") ui_->optYX->setChecked(true);
    }
  } catch (const std::exception& e) {
    // The layout's defaults stand.
    ReportFailure(e, "Form_Load", 2);
  }
}

void FrmSector::cmdOK_Sector_Click() {
  const SectorResult r = ComputeSector(S(ui_->txtAngle->text()), S(ui_->txtRadius->text()), Kind());
  // Without a figure, an empty message stands for the general input error. The dialog stays open
  // for another try.
  if (!r.figure) {
    if (r.message.empty())
      qcore::ShowInputError("");
    else
      qui::CurrentPrompter().MsgBox(r.message, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  try {
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawFigure(*r.figure);
  } catch (const std::exception& e) {
    ReportFailure(e, "cmdOK_Sector_Click", 9);
  }
}

void FrmSector::cmdCancel_sin_Click() { close(); }

void FrmSector::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmSector::Form_Unload() {
  // A second close event neither writes the row nor ends the program again.
  if (unloaded_) return;
  unloaded_ = true;
  try {
    // The order is the one Form_Load reads. A failed write is reported, and the steps after it
    // still run.
    WriteSettingsRow(kSectorSettingsRow,
                     {S(ui_->txtAngle->text()), S(ui_->txtRadius->text()), std::to_string(Kind())});
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Unload", 2);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

void ShowSector() {
  // One dialog per run; it ends the program when it closes.
  auto* form = new FrmSector();
  form->show();
}

}  // namespace qcharts
