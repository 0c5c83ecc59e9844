/*
 * Runs the histogram and bar chart window, from stored settings to a drawn chart. The signals are
 * connected before Form_Load, so restoring a chart kind can trigger the same side effects as a
 * click, and the values restored later overrule them. A press of the draw button copies the
 * controls into HistogramEntries, ComputeHistogram checks them and lays out the marks, and
 * DrawChart puts these into the document. Form_Load and Form_Unload share one fixed order of
 * sixteen values, so a change to one needs the same change in the other.
 */
#include "charts/frm_zft.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "charts/chart_drawer.h"
#include "charts/dialog_support.h"
#include "charts/histogram.h"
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
#include "ui_frm_zft.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A small picture of each style: the bars and axes, and in style 2 the frame
// one step below the top of the y axis.
QPixmap StylePicture(int style) {
  QPixmap pic(90, 67);
  pic.fill(Qt::white);
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing);
  const int ox = 12, oy = 58, top = 6, right = 84;
  const int heights[] = {18, 30, 40, 24, 34};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(120, 160, 210));
  // Pixel y grows downwards, so a bar starts at oy minus its height. The five bars run from x = 18
  // to 78, touching one another.
  for (int i = 0; i < 5; ++i) p.drawRect(ox + 6 + i * 12, oy - heights[i], 12, heights[i]);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(ox, oy, right, oy);
  p.drawLine(ox, oy, ox, top);
  // One short stroke for each axis suggests the arrow head.
  p.drawLine(right, oy, right - 4, oy - 2);
  p.drawLine(ox, top, ox - 2, top + 4);
  if (style == 2) {
    p.setBrush(Qt::NoBrush);
    // The frame's right side is at 84 - 6 = 78, the right edge of the last bar, and its top at y =
    // 14 clears the tallest bar, whose top is at 58 - 40 = 18.
    p.drawPolyline(QPolygon({QPoint(ox, top + 8), QPoint(right - 6, top + 8), QPoint(right - 6, oy)}));
  }
  return pic;
}

int IndexOf(const std::string& text) {
  try {
    return qrt::CInt(qrt::Val(text));
  } catch (const qrt::RuntimeError&) {
    // -1 is no valid index or tick state, so callers leave the control as it is.
    return -1;
  }
}

}  // namespace

FrmZFT::FrmZFT() : ui_(std::make_unique<Ui::frmZFT>()) {
  ui_->setupUi(this);
  DrawChart = [](const std::vector<Mark>& marks, const std::string& role) { DrawAndPlace(marks, role); };
  EndProgram = [] { qcore::exitQuorblex(); };
  ui_->Image1_0->setPixmap(StylePicture(1));
  ui_->Image1_1->setPixmap(StylePicture(2));
  const std::array<QRadioButton*, 3> kinds = {ui_->optZFT_0, ui_->optZFT_1, ui_->optZFT_2};
  for (int i = 0; i < 3; ++i)
    connect(kinds[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      // toggled also fires for the button being switched off; only the newly chosen kind may set
      // the caption and the other controls. The index is captured by value because the loop
      // variable is gone when the signal arrives.
      if (on) optZFT_Click(i);
    });
  connect(ui_->chkYKd, &QCheckBox::toggled, this, [this] { chkYKd_Click(); });
  connect(ui_->cmdOK_0, &QPushButton::clicked, this, [this] { cmdOK_Click(0); });
  connect(ui_->cmdOK_1, &QPushButton::clicked, this, [this] { cmdOK_Click(1); });
  connect(ui_->cmdCls, &QPushButton::clicked, this, [this] { cmdCls_Click(); });
  // Comes after the connections, because checking a stored kind must be able to run optZFT_Click.
  Form_Load();
}

// Defined where Ui::frmZFT is complete, as the unique_ptr member requires.
FrmZFT::~FrmZFT() = default;

int FrmZFT::Kind() const {
  const std::array<QRadioButton*, 3> kinds = {ui_->optZFT_0, ui_->optZFT_1, ui_->optZFT_2};
  for (int i = 0; i < 3; ++i)
    if (kinds[static_cast<size_t>(i)]->isChecked()) return i;
  return -1;
}

void FrmZFT::optZFT_Click(int index) {
  static const char* const captions[] = {"频数", "频率/组距", "数量"};
  // Guards the captions array, since this method is public and takes any int.
  if (index < 0 || index > 2) return;
  // Replaces whatever the box holds, including a caption typed by the user.
  ui_->txtTextY->setText(captions[index]);
  // The axis break is preset for the two histogram kinds and cleared for the bar chart; the user
  // can still change it afterwards.
  ui_->chkZX->setChecked(index != 2);
  ui_->optData_1->setVisible(index == 1);
}

void FrmZFT::chkYKd_Click() {
  const bool on = ui_->chkYKd->isChecked();
  for (QLineEdit* box : {ui_->txtYkd_0, ui_->txtYkd_1, ui_->txtYkd_2}) box->setEnabled(on);
}

void FrmZFT::Form_Load() {
  // Each value stands alone: a missing one or an index that names no button
  // leaves the layout's default.
  try {
    const std::optional<std::vector<std::string>> row = ReadSettingsRow(kHistogramSettingsRow);
    if (!row) return;
    const std::vector<std::string>& v = *row;
    // Takes a position counted from 1, while v is indexed from 0: has(11) guards v[10].
    auto has = [&v](size_t number) { return v.size() >= number; };
    if (has(1)) {
      const std::array<QRadioButton*, 3> kinds = {ui_->optZFT_0, ui_->optZFT_1, ui_->optZFT_2};
      const int i = IndexOf(v[0]);
      // If this changes the selection, optZFT_Click runs at once and sets txtTextY and chkZX.
      // Their stored values, 7 and 15, must therefore be restored further down, or the presets
      // would win.
      if (i >= 0 && i <= 2) kinds[static_cast<size_t>(i)]->setChecked(true);
    }
    QLineEdit* const boxes[] = {ui_->txtLenX,  ui_->txtLenY,   ui_->txtChuZhi, ui_->txtZJ,   ui_->txtTextX,
                                ui_->txtTextY, ui_->txtYkd_0, ui_->txtYkd_1,  ui_->txtYkd_2};
    // Box b takes value b + 2: txtTextY is box 5 and gets value 7, which is v[6].
    for (size_t b = 0; b < 9; ++b)
      if (has(b + 2)) boxes[b]->setText(Q(v[b + 1]));
    if (has(11)) ui_->txtData->setPlainText(Q(v[10]));
    auto tick = [&](size_t number, QCheckBox* box) {
      if (!has(number)) return;
      const int state = IndexOf(v[number - 1]);
      // Anything other than 0 or 1 leaves the box at its default instead of counting as ticked.
      if (state == 0 || state == 1) box->setChecked(state == 1);
    };
    auto choose = [&](size_t number, QRadioButton* first, QRadioButton* second) {
      if (!has(number)) return;
      const int i = IndexOf(v[number - 1]);
      if (i == 0) first->setChecked(true);
      if (i == 1) second->setChecked(true);
    };
    tick(12, ui_->chkColor);
    choose(13, ui_->optColor_0, ui_->optColor_1);
    if (has(14)) ui_->txtXSWS->setText(Q(v[13]));
    // Has to follow the restoring of the kind, which may just have preset this box.
    tick(15, ui_->chkZX);
    choose(16, ui_->optStyle_0, ui_->optStyle_1);
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Load", 2);
  }
}

void FrmZFT::cmdCls_Click() { ui_->txtData->setPlainText(""); }

void FrmZFT::cmdOK_Click(int index) {
  // Index 1 is the exit button; close() leads to closeEvent and the saving there.
  if (index == 1) {
    close();
    return;
  }
  setWindowTitle("正在处理，请稍等...");
  HistogramEntries e;
  e.data = S(ui_->txtData->toPlainText());
  e.lengthX = S(ui_->txtLenX->text());
  e.lengthY = S(ui_->txtLenY->text());
  e.start = S(ui_->txtChuZhi->text());
  e.width = S(ui_->txtZJ->text());
  e.captionX = S(ui_->txtTextX->text());
  e.captionY = S(ui_->txtTextY->text());
  const int kind = Kind();
  e.kind = kind == 0 ? HistogramKind::Frequency : kind == 1 ? HistogramKind::Relative : HistogramKind::Bar;
  // The second style button means style 2; without it the chart gets style 1.
  e.style = ui_->optStyle_1->isChecked() ? 2 : 1;
  e.manualTicks = ui_->chkYKd->isChecked();
  e.tickFirst = S(ui_->txtYkd_0->text());
  e.tickLast = S(ui_->txtYkd_1->text());
  e.tickStep = S(ui_->txtYkd_2->text());
  e.decimals = S(ui_->txtXSWS->text());
  e.axisBreak = ui_->chkZX->isChecked();
  // The pattern choice matters only while chkColor is ticked.
  e.fill = !ui_->chkColor->isChecked()    ? PieFill::None
           : ui_->optColor_0->isChecked() ? PieFill::RandomColor
                                          : PieFill::RandomPattern;
  const HistogramResult r = ComputeHistogram(e, PieRandom::Runtime());
  if (r.refused) {
    // An empty message stands for the general input error; any other text is shown as it is.
    if (r.message.empty())
      qcore::ShowInputError("");
    else
      qui::CurrentPrompter().MsgBox(r.message, qui::kOKOnly, qcore::kAppTitle);
    return;
  }
  try {
    // A failure to reach Word ends in the handler below. The guard's scope covers the whole
    // drawing and is left before any report appears.
    qcore::ScreenUpdatingOff off(qcore::WordApp());
    DrawChart(r.marks, "组合");
  } catch (const std::exception& ex) {
    ReportFailure(ex, "cmdOK_Click", 9);
    return;
  }
  setWindowTitle(" 直方图绘制完成！");
}

void FrmZFT::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmZFT::Form_Unload() {
  // Lets the saving and the end of the program run once, however often the window is closed.
  if (unloaded_) return;
  unloaded_ = true;
  auto state = [](const QAbstractButton* b) { return std::string(b->isChecked() ? "1" : "0"); };
  const int kind = Kind();
  try {
    // Sixteen values in the order Form_Load expects. With no kind selected 0 is stored, so the
    // first value is a valid button index.
    WriteSettingsRow(kHistogramSettingsRow,
                     {std::to_string(kind < 0 ? 0 : kind), S(ui_->txtLenX->text()), S(ui_->txtLenY->text()),
                      S(ui_->txtChuZhi->text()), S(ui_->txtZJ->text()), S(ui_->txtTextX->text()),
                      S(ui_->txtTextY->text()), S(ui_->txtYkd_0->text()), S(ui_->txtYkd_1->text()),
                      S(ui_->txtYkd_2->text()), S(ui_->txtData->toPlainText()), state(ui_->chkColor),
                      ui_->optColor_0->isChecked() ? "0" : "1", S(ui_->txtXSWS->text()), state(ui_->chkZX),
                      ui_->optStyle_0->isChecked() ? "0" : "1"});
  } catch (const std::exception& ex) {
    // A failed save is reported, and the closing then goes on.
    ReportFailure(ex, "Form_Unload", 2);
  }
  qcore::CloseDatabase();
  if (EndProgram) EndProgram();
}

void ShowZFT() {
  // Created with new so that the window lives on after this function returns.
  auto* form = new FrmZFT();
  form->show();
}

}  // namespace qcharts
