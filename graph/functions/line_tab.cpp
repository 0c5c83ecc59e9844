/*
 * Runs the straight-line tab: the option buttons choose a form, which sets captions and starting
 * texts, and edits of the input boxes or the segment check box refill the range boxes. Setting a
 * box from code runs the same change handler as typing does, so Reset and Reopen depend on the
 * order of their steps. The button index, the layout row and the stored form number are one and
 * the same.
 */
#include "graph/functions/line_tab.h"

#include "ui_line_tab.h"

#include "graph/dialog/tab_store.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

namespace {

// Captions and starting texts of the first two input boxes for one form; the third box belongs to
// the general form alone.
struct FormLayout {
  const char* label9;
  const char* label10;
  const char* start0;
  const char* start1;
};
constexpr const char* kPointTemplate = "(  ,  )";
constexpr FormLayout kLayouts[7] = {
    {"斜率k=", "截距b=", "", ""},
    {"点P的坐标", "斜率k=", kPointTemplate, ""},
    {"点P1的坐标", "点P2的坐标", kPointTemplate, kPointTemplate},
    {"横截距a=", "纵截距b=", "", ""},
    {"点P的坐标", "方向向量", kPointTemplate, kPointTemplate},
    {"点P的坐标", "法向量", kPointTemplate, kPointTemplate},
    {"A=", "B=", "", ""},
};

}  // namespace

LineTab::~LineTab() = default;

LineTab::LineTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::LineTab>()), ui(*ui_) {
  ui.setupUi(this);
  forms_ = {ui.optType_ZX_0, ui.optType_ZX_1, ui.optType_ZX_2, ui.optType_ZX_3,
            ui.optType_ZX_4, ui.optType_ZX_5, ui.optType_ZX_6};
  images_ = {ui.Image1_0, ui.Image1_1, ui.Image1_2, ui.Image1_3, ui.Image1_4, ui.Image1_5, ui.Image1_6};
  boxes_ = {ui.txtZX_0, ui.txtZX_1, ui.txtZX_2, ui.txtZX_3, ui.txtZX_4};
  // toggled also fires for the button being switched off, so only the one switched on acts.
  for (int i = 0; i < 7; ++i)
    connect(forms_[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optType_ZX_Click(i); });
  // The range boxes propose nothing: what they hold is what OK stores.
  for (int i = 0; i < 3; ++i) connect(boxes_[i], &QLineEdit::textChanged, this, [this] { txtZX_Change(); });
  connect(ui.chkXD, &QCheckBox::toggled, this, [this] { chkXD_Click(); });
  connect(ui.cmdOK_ZX_0, &QPushButton::clicked, this, [this] { cmdOK_ZX_Click(0); });
  connect(ui.cmdOK_ZX_1, &QPushButton::clicked, this, [this] { cmdOK_ZX_Click(1); });
}

int LineTab::ChosenForm() const {
  for (int i = 0; i < 7; ++i)
    if (forms_[i]->isChecked()) return i;
  return kLineSlopeIntercept;
}

LineInput LineTab::Input() const {
  LineInput in;
  in.form = ChosenForm();
  in.t0 = TextOf(ui.txtZX_0);
  in.t1 = TextOf(ui.txtZX_1);
  in.t2 = TextOf(ui.txtZX_2);
  in.from = TextOf(ui.txtZX_3);
  in.to = TextOf(ui.txtZX_4);
  in.segment = segmentOnly_;
  return in;
}

void LineTab::optType_ZX_Click(int index) {
  ui.chkXD->hide();
  for (int i = 0; i < 7; ++i) images_[i]->setVisible(i == index);
  const FormLayout& f = kLayouts[index];
  ui.Label_9->setText(QString::fromUtf8(f.label9));
  ui.Label_10->setText(QString::fromUtf8(f.label10));
  const bool general = index == kLineGeneral;
  ui.Label_11->setVisible(general);
  ui.txtZX_2->setVisible(general);
  // Each start0 is empty or the blank point template, so the change handler proposes nothing here,
  // even while the second box still holds the previous form's text.
  SetTextOf(ui.txtZX_0, f.start0);
  SetTextOf(ui.txtZX_1, f.start1);
  if (general) ui.txtZX_2->clear();
  if (index == kLineTwoPoint) ui.chkXD->show();
  // A vertical line may have left the y caption behind.
  ui.Label_12->setText(QString::fromUtf8(kLabelXRange));
}

void LineTab::txtZX_Change() {
  const LineRange r = LineVisibleRange(Input(), ViewOf(dialog_.Model()));
  if (r.range.message) {
    // The range boxes keep their texts when the line has no coefficients.
    ShowTabMessage(*r.range.message);
    return;
  }
  if (r.label) ui.Label_12->setText(QString::fromStdString(*r.label));
  if (r.range.from) SetTextOf(ui.txtZX_3, *r.range.from);
  if (r.range.to) SetTextOf(ui.txtZX_4, *r.range.to);
}

void LineTab::chkXD_Click() {
  segmentOnly_ = ui.chkXD->isChecked();
  txtZX_Change();
}

void LineTab::cmdOK_ZX_Click(int index) {
  if (index == 1) return Reset();
  GraphModel& m = dialog_.Model();
  StoreBuilt(dialog_, BuildLine(Input(), StartRecord<LineRecord>(m), ViewOf(m)), false);
}

void LineTab::Reset() {
  segmentOnly_ = false;
  ui.chkXD->setChecked(false);
  ui.optType_ZX_0->setChecked(true);
  const ViewRange v = ViewOf(dialog_.Model());
  // Written after the check box and the button are set, since their handlers can still propose a
  // range from the old inputs.
  SetTextOf(ui.txtZX_3, qrt::NumberText(v.XMin));
  SetTextOf(ui.txtZX_4, qrt::NumberText(v.XMax));
  // Called directly because setChecked emits nothing when the button is already selected, and the
  // old inputs would then stay.
  optType_ZX_Click(kLineSlopeIntercept);
  dialog_.RedrawPreview();
}

void LineTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().LineRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const LineRecord r = records[static_cast<size_t>(n)];
  // The form comes before the texts, because choosing it overwrites the input boxes with its
  // starting texts.
  if (r.Form >= 0 && r.Form < 7) forms_[static_cast<size_t>(r.Form)]->setChecked(true);
  // A segment between two points comes back as one.
  ui.chkXD->setChecked(r.Segment != 0);
  SetTextOf(ui.txtZX_0, r.Input0Text);
  SetTextOf(ui.txtZX_1, r.Input1Text);
  SetTextOf(ui.txtZX_2, r.Input2Text);
  // The stored range wins over what the inputs just proposed.
  SetTextOf(ui.txtZX_3, r.Input3Text);
  SetTextOf(ui.txtZX_4, r.Input4Text);
}

}  // namespace qgraph
