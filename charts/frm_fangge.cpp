/*
 * Drives the dialog that draws grids of four kinds. The kind and three text values go to
 * ComputeGrid, which either refuses them or returns marks, and DrawGrid puts those marks into the
 * document. The dialog stays open afterwards, so several grids can be drawn in one run. Closing it
 * saves the kind and the three texts for the next Form_Load, closes the database and ends the
 * program.
 */
#include "charts/frm_fangge.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>

#include "charts/chart_drawer.h"
#include "charts/dialog_support.h"
#include "charts/grid.h"
#include "charts/settings_row.h"
#include "core/database.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/forms.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "ui_frm_fangge.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A small picture of each kind above its option: three by three cells.
QPixmap Sample(int kind) {
  QPixmap pic(48, 48);
  pic.fill(Qt::white);
  QPainter p(&pic);
  p.setPen(Qt::black);
  // Three cells of 12 pixels from offset 6 end at 42, leaving the same margin of 6 on the far side
  // of the 48-pixel picture.
  const int o = 6, w = 12;
  // Walks the 4 by 4 corner points, not the cells; the tests for i and j below 3 keep lines and
  // squares from running past the last corner.
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 3; ++j) {
      const int x = o + j * w, y = o + i * w;
      if (kind == kGridDots) {
        p.setBrush(Qt::black);
        p.drawEllipse(x - 1, y - 1, 2, 2);
        continue;
      }
      if (kind == kGridSquares && i < 3 && j < 3) p.drawRect(x + 1, y + 1, w - 2, w - 2);
      if (kind != kGridSquares) {
        // Segments stop one pixel short of each corner, for example 7 to 17 and then 19 to 29, so
        // they stay apart. The remaining kind draws corner to corner and its lines join.
        if (j < 3) p.drawLine(x + (kind == kGridSegments ? 1 : 0), y, x + w - (kind == kGridSegments ? 1 : 0), y);
        if (i < 3) p.drawLine(x, y + (kind == kGridSegments ? 1 : 0), x, y + w - (kind == kGridSegments ? 1 : 0));
      }
    }
  return pic;
}

}  // namespace

FrmFangGe::FrmFangGe() : ui_(std::make_unique<Ui::frmFangGe>()) {
  ui_->setupUi(this);
  DrawGrid = [](const std::vector<Mark>& marks, const std::string& role) { DrawAndPlace(marks, role, true); };
  EndProgram = [] { qcore::exitQuorblex(); };
  // The array position is the kind number given to Sample, and matches the option order used by
  // Kind and Form_Load.
  const std::array<QLabel*, 4> samples = {ui_->picSample_0, ui_->picSample_1, ui_->picSample_2, ui_->picSample_3};
  for (int i = 0; i < 4; ++i) samples[static_cast<size_t>(i)]->setPixmap(Sample(i));
  connect(ui_->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(ui_->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  SelectAllOnEntry({ui_->Text1_0, ui_->Text1_1, ui_->Text1_2});
  Form_Load();
}

FrmFangGe::~FrmFangGe() = default;

// Gives the position of the checked option, or -1 when none is checked.
int FrmFangGe::Kind() const {
  const std::array<QRadioButton*, 4> options = {ui_->Option1_0, ui_->Option1_1, ui_->Option1_2, ui_->Option1_3};
  for (int i = 0; i < 4; ++i)
    if (options[static_cast<size_t>(i)]->isChecked()) return i;
  return -1;
}

// The row holds the kind first, then the three texts. Missing values leave their widgets as they
// are, and a failed read is reported without stopping the dialog.
void FrmFangGe::Form_Load() {
  try {
    const std::optional<std::vector<std::string>> row = ReadSettingsRow(kGridSettingsRow);
    if (!row) return;
    const std::vector<std::string>& v = *row;
    if (v.size() >= 1) {
      // Text that cannot be converted leaves -1, and a number outside 0 to 3 is ignored too, so
      // the array is never indexed out of range.
      int kind = -1;
      try {
        kind = qrt::CInt(qrt::Val(v[0]));
      } catch (const qrt::RuntimeError&) {
      }
      const std::array<QRadioButton*, 4> options = {ui_->Option1_0, ui_->Option1_1, ui_->Option1_2, ui_->Option1_3};
      if (kind >= 0 && kind <= 3) options[static_cast<size_t>(kind)]->setChecked(true);
    }
    if (v.size() >= 2) ui_->Text1_0->setText(Q(v[1]));
    if (v.size() >= 3) ui_->Text1_1->setText(Q(v[2]));
    if (v.size() >= 4) ui_->Text1_2->setText(Q(v[3]));
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Load", 2);
  }
}

void FrmFangGe::Command1_Click() {
  // Kind is passed as it stands, -1 included, whereas Form_Unload saves an unset kind as 0.
  const GridResult g = ComputeGrid(S(ui_->Text1_0->text()), S(ui_->Text1_1->text()), S(ui_->Text1_2->text()), Kind());
  if (g.refused) {
    // A refusal may carry no text of its own; the general input error is shown then.
    if (g.message.empty())
      qcore::ShowInputError("");
    else
      qui::CurrentPrompter().MsgBox(g.message, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  try {
    // Lives only inside the try block, so on an exception it is destroyed before ReportFailure
    // runs.
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawGrid(g.marks, "方格");
  } catch (const std::exception& e) {
    ReportFailure(e, "Command1_Click", 7);
    return;
  }
  setWindowTitle("方格绘制已经完成，如果不需要再绘制方格，请点退出按钮关闭");
}

void FrmFangGe::Command2_Click() { close(); }

void FrmFangGe::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmFangGe::Form_Unload() {
  // Guards against a second close event, which would save and end the program again.
  if (unloaded_) return;
  unloaded_ = true;
  try {
    const int kind = Kind();
    // Must keep the order that Form_Load reads: kind, Text1_0, Text1_1, Text1_2.
    WriteSettingsRow(kGridSettingsRow, {std::to_string(kind < 0 ? 0 : kind), qrt::Trim(S(ui_->Text1_0->text())),
                                        qrt::Trim(S(ui_->Text1_1->text())), qrt::Trim(S(ui_->Text1_2->text()))});
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Unload", 3);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

void ShowFangGe() {
  auto* form = new FrmFangGe();
  form->show();
}

}  // namespace qcharts
