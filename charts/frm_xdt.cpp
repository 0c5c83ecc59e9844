/*
 * Runs the segment diagram window, which works in one of two modes, equal parts or a ratio. The
 * stored row picks the mode and fills four boxes; pressing OK packs mode and boxes into entries
 * for ComputeSegmentDiagram and passes the resulting marks to DrawDiagram. A successful drawing
 * closes the window, and closing is also what stores the entries and ends the program.
 */
#include "charts/frm_xdt.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "charts/chart_drawer.h"
#include "charts/dialog_support.h"
#include "charts/segment_diagram.h"
#include "charts/settings_row.h"
#include "core/database.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "ui_frm_xdt.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

FrmXDT::FrmXDT() : ui_(std::make_unique<Ui::frmXDT>()) {
  ui_->setupUi(this);
  DrawDiagram = [](const std::vector<Mark>& marks, const std::string& role) { DrawAndPlace(marks, role); };
  EndProgram = [] { qcore::exitQuorblex(); };
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  SelectAllOnEntry({ui_->txtDF, ui_->txtBL, ui_->txtLen_0, ui_->txtLen_1});
  Form_Load();
}

// Must stay in this file, where Ui::frmXDT is complete and unique_ptr can delete it.
FrmXDT::~FrmXDT() = default;

void FrmXDT::Form_Load() {
  // Without a first value the ratio mode stands; each later value that is
  // missing leaves its box's default.
  bool equalParts = false;
  try {
    const std::optional<std::vector<std::string>> row = ReadSettingsRow(kSegmentDiagramSettingsRow);
    if (row) {
      const std::vector<std::string>& v = *row;
      try {
        equalParts = qrt::Val(v[0]) != 0;
      } catch (const qrt::RuntimeError&) {
        equalParts = true;  // a value, just not 0
      }
      QLineEdit* boxes[] = {ui_->txtDF, ui_->txtBL, ui_->txtLen_0, ui_->txtLen_1};
      // The first value is the mode, so value i goes to box i - 1; the bound of 4 keeps a longer
      // row from running past the array.
      for (size_t i = 1; i < v.size() && i <= 4; ++i) boxes[i - 1]->setText(Q(v[i]));
    }
  } catch (const std::exception& e) {
    // Execution goes on after the handler, so a mode button is checked even when the row could not
    // be read.
    ReportFailure(e, "Form_Load", 2);
  }
  (equalParts ? ui_->optDF : ui_->optBL)->setChecked(true);
}

void FrmXDT::cmdOK_Click() {
  SegmentDiagramEntries entries;
  entries.equalParts = ui_->optDF->isChecked();
  entries.count = S(ui_->txtDF->text());
  entries.ratio = S(ui_->txtBL->text());
  entries.length = S(ui_->txtLen_0->text());
  entries.height = S(ui_->txtLen_1->text());
  // Ignored ends the press silently, Refused shows the input message, and the remaining case goes
  // on to draw.
  const SegmentDiagram d = ComputeSegmentDiagram(entries);
  // The dialog stays open for a correction.
  if (d.outcome == SegmentDiagram::Outcome::Ignored) return;
  if (d.outcome == SegmentDiagram::Outcome::Refused) {
    qcore::ShowInputError("");
    return;
  }
  try {
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawDiagram(d.marks, "区间");
  } catch (const std::exception& e) {
    ReportFailure(e, "cmdOK_Click", 5);
    return;
  }
  // Reached after a successful drawing only; the failure paths return earlier and keep the entries
  // on screen.
  cmdExit_Click();
}

// close() raises closeEvent, which does the saving, so nothing is stored here.
void FrmXDT::cmdExit_Click() { close(); }

void FrmXDT::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmXDT::Form_Unload() {
  // Keeps a repeated close event from saving and ending the program a second time.
  if (unloaded_) return;
  unloaded_ = true;
  try {
    // The mode is "1" for equal parts, because Form_Load takes a nonzero first value as that mode.
    WriteSettingsRow(kSegmentDiagramSettingsRow,
                     {ui_->optDF->isChecked() ? "1" : "0", S(ui_->txtDF->text()), S(ui_->txtBL->text()),
                      S(ui_->txtLen_0->text()), S(ui_->txtLen_1->text())});
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Unload", 3);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

void ShowXDT() {
  // Allocated with new since show() does not wait for the window to close.
  auto* form = new FrmXDT();
  form->show();
}

}  // namespace qcharts
