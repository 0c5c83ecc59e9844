/*
 * Lays out the trigonometric page as its options change, gathers the widgets into a TrigInput, and
 * fills them again from a stored record. Choosing a kind sets the range mode, which in turn can
 * set the start option; each of these handlers may overwrite the two range boxes, so code that
 * wants its own texts there writes them after the options. OK hands the gathered input to
 * BuildTrig and the result to StoreBuilt, while cancel only puts defaults back.
 */
#include "graph/functions/trig_tab.h"

#include "ui_trig_tab.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include "graph/dialog/tab_store.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

// Defined here, where Ui::TrigTab is a complete type: the unique_ptr needs that to delete it.
TrigTab::~TrigTab() = default;

TrigTab::TrigTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::TrigTab>()), ui(*ui_) {
  // The form is set up before any connect, so the initial states it sets run none of the handlers
  // below.
  ui.setupUi(this);
  kinds_ = {ui.optType_SJ_0, ui.optType_SJ_1, ui.optType_SJ_2, ui.optType_SJ_3,
            ui.optType_SJ_4, ui.optType_SJ_5, ui.optType_SJ_6, ui.optType_SJ_7};
  ranges_ = {ui.optFW_0, ui.optFW_1};
  starts_ = {ui.optFS_0, ui.optFS_1, ui.optFS_2};
  // Each option array is one choice; a handler runs when its option becomes
  // the selected one, whether by a click or by code.
  auto bind = [this](auto& buttons, void (TrigTab::*handler)(int)) {
    // Radio buttons under one parent exclude one another unless grouped, so without a group per
    // array choosing a kind could clear the range mode. The tab, as parent, owns the group.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
      group->addButton(buttons[static_cast<size_t>(i)]);
      connect(buttons[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, handler, i](bool on) {
        if (on) (this->*handler)(i);
      });
    }
  };
  bind(kinds_, &TrigTab::optType_SJ_Click);
  bind(ranges_, &TrigTab::optFW_Click);
  bind(starts_, &TrigTab::optFS_Click);
  // No range or start mode is chosen until the reset picks the periods.
  for (QLabel* img : {ui.Image3_1, ui.Image3_2, ui.Image3_3, ui.Image3_4, ui.Image3_5, ui.Image3_6, ui.Image3_7})
    img->setVisible(false);
  connect(ui.txtXmin_SJ, &QLineEdit::textChanged, this, [this] { txtXmin_SJ_Change(); });
  connect(ui.txtXmax_SJ, &QLineEdit::textChanged, this, [this] { txtXmax_SJ_Change(); });
  connect(ui.cmdOK_sin, &QPushButton::clicked, this, [this] { cmdOK_sin_Click(); });
  connect(ui.cmdCancel_sin, &QPushButton::clicked, this, [this] { Reset(); });
}

int TrigTab::SelectedKind() const {
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

bool TrigTab::ArcKind() const { return ui.optType_SJ_4->isChecked() || ui.optType_SJ_5->isChecked(); }

TrigInput TrigTab::Input() const {
  TrigInput in;
  in.kind = SelectedKind();
  in.periods = ui.optFW_0->isChecked();
  // Stays -1 when no start button is checked; otherwise the loop index is the TrigStartOption
  // value.
  in.startOption = -1;
  for (size_t i = 0; i < starts_.size(); ++i)
    if (starts_[i]->isChecked()) in.startOption = static_cast<int>(i);
  in.a = TextOf(ui.txtA_sin);
  in.w = TextOf(ui.txtW_sin);
  in.phi = TextOf(ui.txtF_sin);
  in.k = TextOf(ui.txtK_sin);
  in.xmin = TextOf(ui.txtXmin_SJ);
  in.xmax = TextOf(ui.txtXmax_SJ);
  in.radians = ui.chkHD_SJ->isChecked();
  in.axes = ui.chkDCZ->isChecked();
  in.extrema = ui.chkZZ->isChecked();
  in.zeros = ui.chkND->isChecked();
  return in;
}

void TrigTab::optType_SJ_Click(int index) {
  QLabel* images[] = {ui.Image3_0, ui.Image3_1, ui.Image3_2, ui.Image3_3,
                      ui.Image3_4, ui.Image3_5, ui.Image3_6, ui.Image3_7};
  for (QLabel* img : images) img->setVisible(false);
  if (index < 0 || index > 7) return;
  images[index]->setVisible(true);
  QCheckBox* markers[] = {ui.chkDCZ, ui.chkZZ, ui.chkND};
  if (index <= 1) {
    ui.optFW_0->setEnabled(true);
    ui.optFW_0->setChecked(true);
    // Laid out afresh even when the periods mode was already chosen.
    optFW_Click(0);
    for (QCheckBox* box : markers) {
      box->setVisible(true);
      box->setChecked(true);
    }
    return;
  }
  // Unchecked as well as hidden, because Input() reads the boxes whether they show or not.
  for (QCheckBox* box : markers) {
    box->setVisible(false);
    box->setChecked(false);
  }
  if (index <= 3) {
    ui.optFW_0->setEnabled(true);
    ui.optFW_0->setChecked(true);
    // Must follow the periods mode, whose handler selects the five-point start.
    ui.optFS_0->setChecked(true);
    ui.optFS_2->setVisible(false);  // a tangent has no five-point start
    // optFS_Click stays silent if the symmetric start was already checked, so the count box is
    // enabled here as well.
    ui.txtXmin_SJ->setEnabled(true);
    return;
  }
  // Checking optFW_1 may run optFW_Click, which writes 0 and a full turn into the range boxes, so
  // the kind's own ends are written after it.
  ui.optFW_0->setEnabled(false);
  ui.optFW_1->setChecked(true);
  if (index <= 5) {
    SetTextOf(ui.txtXmin_SJ, "-1");
    SetTextOf(ui.txtXmax_SJ, "1");
  } else {
    // Arctan and arccot are defined for every x, so the range starts as the view's, -5 to 5 in a
    // fresh model.
    const GraphModel& m = dialog_.Model();
    SetTextOf(ui.txtXmin_SJ, qrt::NumberText(m.ViewXMin));
    SetTextOf(ui.txtXmax_SJ, qrt::NumberText(m.ViewXMax));
  }
}

void TrigTab::optFW_Click(int index) {
  if (index == 1) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui.optFS_0, ui.optFS_1, ui.optFS_2, ui.Label_28, ui.Label_29})
      w->setVisible(false);
    ui.txtXmax_SJ->setVisible(true);
    ui.txtXmin_SJ->setVisible(true);
    ui.txtXmin_SJ->setEnabled(true);
    ui.Image_sj_fw->setVisible(true);
    SetTextOf(ui.txtXmin_SJ, "0");
    // One full turn in the chosen unit.
    SetTextOf(ui.txtXmax_SJ, ui.chkHD_SJ->isChecked() ? "2*PI" : "360");
  } else if (index == 0) {
    // If the five-point start was already checked, optFS_Click does not run, so the lines below
    // set the visibility, the count and the disabled box themselves.
    ui.optFS_2->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.optFS_0, ui.optFS_1, ui.optFS_2, ui.Label_28})
      w->setVisible(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.Label_29, ui.txtXmax_SJ, ui.Image_sj_fw})
      w->setVisible(false);
    SetTextOf(ui.txtXmin_SJ, "1");
    ui.txtXmin_SJ->setEnabled(false);
  }
}

void TrigTab::optFS_Click(int index) {
  if (index < 0 || index > 2) return;
  // optFS_2 is left out so that the five-point button stays hidden for a tangent or cotangent.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.optFS_0, ui.optFS_1, ui.Label_28}) w->setVisible(true);
  ui.Image_sj_fw->setVisible(false);
  // In the periods mode this box holds the number of periods and txtXmax_SJ the given start.
  SetTextOf(ui.txtXmin_SJ, "1");
  const bool given = index == kStartGiven;
  ui.Label_29->setVisible(given);
  ui.txtXmax_SJ->setVisible(given);
  // The five-point start always draws one period from ωx + φ = 0.
  ui.txtXmin_SJ->setEnabled(index != kStartFivePoint);
  if (given) SetTextOf(ui.txtXmax_SJ, "0");
}

void TrigTab::txtXmin_SJ_Change() {
  if (!ArcKind()) return;
  // Writing the text fires textChanged and re-enters this method. The nesting ends at once: a
  // start of 2 becomes -1, which is within [-1, 1), so the second pass gets nullopt.
  if (auto text = ArcRangeStart(TextOf(ui.txtXmin_SJ))) SetTextOf(ui.txtXmin_SJ, *text);
}

void TrigTab::txtXmax_SJ_Change() {
  if (!ArcKind()) return;
  // The end is read as a leading number, so "2*PI" counts as 2 and becomes 1; the nested call then
  // keeps that text.
  if (auto text = ArcRangeEnd(TextOf(ui.txtXmax_SJ))) SetTextOf(ui.txtXmax_SJ, *text);
}

void TrigTab::Reset() {
  SetTextOf(ui.txtA_sin, "1");
  SetTextOf(ui.txtW_sin, "1");
  SetTextOf(ui.txtF_sin, "0");
  SetTextOf(ui.txtK_sin, "0");
  ui.chkHD_SJ->setChecked(true);
  // Runs optFW_Click only when the range mode was on; the selected kind and the three markers are
  // not touched.
  ui.optFW_0->setChecked(true);
}

void TrigTab::cmdOK_sin_Click() {
  // The list is cleared (unless several images are wanted) only once every
  // check and the range question have passed.
  const GraphModel& m = dialog_.Model();
  // StartRecord yields the re-opened record when a trigonometric item is being modified, else a
  // fresh one, so fields the chosen kind does not write keep their stored values.
  StoreBuilt(dialog_, BuildTrig(Input(), ViewOf(m), StartRecord<TrigRecord>(m)), !dialog_.MultImage());
}

void TrigTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().TrigRecords;
  // A number without a record leaves the page as it is.
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const TrigRecord r = records[static_cast<size_t>(n)];
  ui.chkHD_SJ->setChecked(r.Radians != 0);
  if (r.Kind >= 0 && r.Kind <= 7) {
    QRadioButton* kind = kinds_[static_cast<size_t>(r.Kind)];
    // The kind's layout, also when the reset left that kind selected.
    if (kind->isChecked())
      optType_SJ_Click(r.Kind);
    else
      kind->setChecked(true);
  }
  const bool rangeMode = r.RangeMode != 0;
  ranges_[rangeMode ? 1 : 0]->setChecked(true);
  QRadioButton* start = starts_[static_cast<size_t>(StartOptionOf(r.StartMode))];
  if (rangeMode) {
    // The start options are hidden in range mode: keep the stored choice
    // without laying out the periods mode again.
    const QSignalBlocker quiet(start);
    start->setChecked(true);
  } else {
    start->setChecked(true);
  }
  // The markers as the item had them, so a re-opened item stores unchanged.
  ui.chkDCZ->setChecked(r.DrawSymmetryAxes != 0);
  ui.chkZZ->setChecked(r.MarkExtrema != 0);
  ui.chkND->setChecked(r.MarkZeros != 0);
  // The texts come last because the option handlers above fill the range boxes with defaults. For
  // a stored range of 0 to PI, optFW_Click may write 2*PI first, and the stored text then replaces
  // it.
  SetTextOf(ui.txtA_sin, r.AText);
  SetTextOf(ui.txtW_sin, r.WText);
  SetTextOf(ui.txtF_sin, r.PhiText);
  SetTextOf(ui.txtK_sin, r.KText);
  SetTextOf(ui.txtXmin_SJ, r.XFromText);
  SetTextOf(ui.txtXmax_SJ, r.XToText);
}

}  // namespace qgraph
