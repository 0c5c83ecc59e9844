/*
 * Drives the point-label dialog from loading its saved settings to ending the program. The text
 * boxes, the checked kind, the size and the colour stay in the widgets and color_, and are read
 * afresh at each action. One path plans a whole series, draws it at the insertion point and
 * closes; the other hands over to FrmDot2, which reads the same settings through callbacks and
 * reports back when it ends. Each way of closing runs through closeEvent to Form_Unload, which
 * saves the settings, closes the database and runs EndProgram once.
 */
#include "charts/frm_dot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "charts/dialog_support.h"
#include "charts/frm_dot2.h"
#include "charts/point_label_drawer.h"
#include "charts/settings_row.h"
#include "core/database.h"
#include "core/dispatch.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/forms.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "ui_frm_dot.h"

namespace qcharts {

// Sixteen named sizes, then 24 sizes in points, all as the text the box shows. The count must
// agree with the declaration in the header, and every slot must be filled: Form_Load turns each
// entry into a std::string, which a null pointer would break.
const char* const kPointLabelSizes[40] = {
    "初号", "小初", "一号", "小一", "二号", "小二", "三号", "小三", "四号", "小四", "五号", "小五", "六号", "小六",
    "七号", "八号", "5",    "5.5",  "6",    "6.5",  "7.5",  "8",    "9",    "10",   "10.5", "11",   "12",   "14",
    "16",   "18",   "20",   "22",   "24",   "26",   "28",   "30",   "32",   "36",   "48",   "72"};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

FrmDot::FrmDot() : ui_(std::make_unique<Ui::frmDot>()) {
  ui_->setupUi(this);
  channelPath = qword::ViewChannelPath();
  EndProgram = [] { qcore::exitQuorblex(); };
  // Labels fit their captions; the swatch and the two-line hint keep their size.
  for (QLabel* l : findChildren<QLabel*>())
    if (l != ui_->Label1_12 && l != ui_->Label1_14) l->adjustSize();
  // The six options sit in five frames: one group makes them exclusive.
  kinds_ = new QButtonGroup(this);
  // The position in this array becomes the button's id, and so the kind number that the planner
  // gets and the settings row stores. Reordering it would change the meaning of saved rows.
  const std::array<QRadioButton*, 6> options = {ui_->optType_0, ui_->optType_1, ui_->optType_2,
                                                ui_->optType_3, ui_->optType_4, ui_->optType_5};
  for (int i = 0; i < 6; ++i) kinds_->addButton(options[static_cast<size_t>(i)], i);
  ShowSwatch();
  ui_->Label1_12->installEventFilter(this);
  // Labels have no clicked signal, so their mouse releases are caught by the event filter.
  for (QLabel* l : findChildren<QLabel*>())
    if (l != ui_->Label1_12) l->installEventFilter(this);
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  connect(ui_->cmdAutoAdd, &QPushButton::clicked, this, [this] { cmdAutoAdd_Click(); });
  // Enter in the count inserts at once, with the other settings as they stand.
  connect(ui_->txtDotNumber, &QLineEdit::returnPressed, this, [this] { cmdOK_Click(); });
  // Comes last because it checks a saved option through kinds_, which must already hold the six
  // buttons.
  Form_Load();
}

// Defined here, where Ui::frmDot and FrmDot2 are complete types, as their unique_ptr members need.
FrmDot::~FrmDot() = default;

// checkedId gives -1 with no button checked; callers that need a kind turn that into 0.
int FrmDot::Kind() const { return kinds_->checkedId(); }

void FrmDot::ShowSwatch() {
  // Red is the low byte: 0x00FF8000 gives red 0, green 128 and blue 255.
  const QColor c(static_cast<int>(color_ & 0xFF), static_cast<int>((color_ >> 8) & 0xFF),
                 static_cast<int>((color_ >> 16) & 0xFF));
  QPalette p = ui_->Label1_12->palette();
  p.setColor(QPalette::Window, c);
  ui_->Label1_12->setPalette(p);
}

bool FrmDot::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The index follows the seven characters of "Label1_", so "Label1_12" gives 12. A matching
    // release is consumed here even when Label1_Click ignores its index.
    const QString name = watched->objectName();
    if (name.startsWith("Label1_")) {
      Label1_Click(name.mid(7).toInt());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FrmDot::Label1_Click(int index) {
  if (index != 12) return;
  // Cancelling the picker leaves the swatch as it was.
  const std::optional<uint32_t> picked = qui::CurrentPrompter().PickColor(color_);
  if (!picked) return;
  color_ = *picked;
  ShowSwatch();
}

// Reads the row before touching the widgets, then fills in whatever values it holds: size, kind,
// pattern, the order in which Form_Unload writes them. A shorter row leaves the remaining widgets
// alone.
void FrmDot::Form_Load() {
  std::optional<std::vector<std::string>> row;
  try {
    row = ReadSettingsRow(kPointLabelSettingsRow);
  } catch (const std::exception&) {
    // Loading shows no message: the layout defaults stand.
  }
  for (const char* size : kPointLabelSizes) ui_->cmbSize->addItem(Q(size));
  // The first item added to an empty combo box becomes current, so the text is cleared until a
  // saved size replaces it.
  ui_->cmbSize->setEditText("");
  ui_->txtDotNumber->setText("1");
  ui_->txtDotNumber->setSelection(0, 1);
  ui_->txtDotNumber->setFocus();
  if (!row) return;
  const std::vector<std::string>& v = *row;
  if (v.size() >= 1) ui_->cmbSize->setEditText(Q(v[0]));
  if (v.size() >= 2) {
    // Stays -1 when the stored text cannot be converted. Only 0 to 5 have a button, so a stored 7
    // checks nothing instead of dereferencing a null button.
    int kind = -1;
    try {
      kind = qrt::CInt(qrt::Val(v[1]));
    } catch (const qrt::RuntimeError&) {
    }
    if (kind >= 0 && kind <= 5) kinds_->button(kind)->setChecked(true);
  }
  if (v.size() >= 3) ui_->txtDotInfo_8->setText(Q(v[2]));
}

PointLabelInputs FrmDot::Inputs() const {
  const std::array<QLineEdit*, 9> boxes = {ui_->txtDotInfo_0, ui_->txtDotInfo_1, ui_->txtDotInfo_2,
                                           ui_->txtDotInfo_3, ui_->txtDotInfo_4, ui_->txtDotInfo_5,
                                           ui_->txtDotInfo_6, ui_->txtDotInfo_7, ui_->txtDotInfo_8};
  PointLabelInputs in;
  for (size_t i = 0; i < boxes.size(); ++i) in[i] = S(boxes[i]->text());
  return in;
}

// Each refusal returns with the dialog open, so the user can correct the input. A plan without
// labels and without a refusal skips both the size check and the drawing, and just closes.
void FrmDot::cmdOK_Click() {
  const int kind = Kind() < 0 ? 0 : Kind();
  const PointLabelPlan plan = PlanPointLabels(kind, Inputs(), S(ui_->txtDotNumber->text()));
  if (!plan.refusal.empty()) {
    qui::CurrentPrompter().MsgBox(plan.refusal, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  const float size = FontSizeToPoints(S(ui_->cmbSize->currentText()));
  if (!plan.labels.empty() && !FontSizeAccepted(size)) {
    // The host refuses such a size: asked before any box is made.
    qui::CurrentPrompter().MsgBox(kSizeOutOfRange, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  if (!plan.labels.empty()) {
    try {
      // Refreshes the shared position that InsertPos returns, so it must run first. If it throws,
      // nothing is drawn.
      qcore::GetInsertionPointPosition();
      const qcore::InsertionPoint at = qcore::InsertPos();
      DrawPointLabels(plan.labels, kind, size, static_cast<int>(color_),
                      static_cast<float>(at.x), at.y);
    } catch (const std::exception& e) {
      ReportFailure(e, "cmdOK_Click", 5);
      return;
    }
  }
  close();
}

void FrmDot::cmdExit_Click() { close(); }

// Checks the first label, index 0, and the size before the mouse mode starts, so a refusal leaves
// the dialog in view.
void FrmDot::cmdAutoAdd_Click() {
  const int kind = Kind() < 0 ? 0 : Kind();
  const std::string refusal = MouseLabelRefusal(kind, Inputs(), 0);
  if (!refusal.empty()) {
    qui::CurrentPrompter().MsgBox(refusal, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  if (!FontSizeAccepted(FontSizeToPoints(S(ui_->cmbSize->currentText())))) {
    qui::CurrentPrompter().MsgBox(kSizeOutOfRange, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  // Built once and reused for later runs. The callbacks capture this form, which owns dot2_, and
  // read the widgets at each call instead of keeping copies.
  if (!dot2_) {
    PointLabelDialog dialog;
    dialog.kind = [this] { return Kind() < 0 ? 0 : Kind(); };
    dialog.inputs = [this] { return Inputs(); };
    dialog.sizeText = [this] { return S(ui_->cmbSize->currentText()); };
    dialog.color = [this] { return static_cast<int>(color_); };
    dialog.ended = [this](bool rightClick) { MouseModeEnded(rightClick); };
    dot2_ = std::make_unique<FrmDot2>(std::move(dialog));
  }
  try {
    dot2_->Show(channelPath);
  } catch (const qrt::RuntimeError&) {
    // No document window to place labels in: the dialog stays as it is.
    qui::CurrentPrompter().MsgBox(kNoDocumentWindow, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  // Minimised, not closed: closing would save the row and end the program while labels are still
  // being placed.
  setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

FrmDot2* FrmDot::MouseMode() const { return dot2_ && dot2_->IsShown() ? dot2_.get() : nullptr; }

// FrmDot2 has unloaded itself before it calls this, so MouseMode is already null. Only a right
// click with Check1 unticked closes the form.
void FrmDot::MouseModeEnded(bool rightClick) {
  // A window that went is no choice of the user's: the dialog comes back.
  if (ui_->Check1->isChecked() || !rightClick) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    return;
  }
  // Closed as any other way closes it: the settings row is saved.
  close();
}

void FrmDot::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmDot::Form_Unload() {
  // A second close event must not save again or run EndProgram twice.
  if (unloaded_) return;
  unloaded_ = true;
  try {
    // An unset kind is written as the kind that applies (0), so the row
    // always holds all three values.
    const int kind = Kind() < 0 ? 0 : Kind();
    WriteSettingsRow(kPointLabelSettingsRow, {qrt::Trim(S(ui_->cmbSize->currentText())), std::to_string(kind),
                                              qrt::Trim(S(ui_->txtDotInfo_8->text()))});
  } catch (const std::exception& e) {
    // A failed save is reported, but the database is still closed and the program still ends.
    ReportFailure(e, "Form_Unload", 3);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

// Allocated on the heap so that the form outlives this call.
void ShowDot() {
  auto* form = new FrmDot();
  form->show();
}

}  // namespace qcharts
