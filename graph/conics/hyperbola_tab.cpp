/*
 * Lets the user type a hyperbola, proposes an x range while the parameters change, and hands the
 * finished record to the graph model. Changes of the form and of the parameter boxes end in
 * txtA2_SQX_Change, which passes the current Input to HyperbolaDefaultRange and writes the answer
 * into the range boxes. The form travels through the shared ModeKey: FormClick writes it and Input
 * reads it. Since programmatic writes to the boxes also fire the change signals, Reset and Reopen
 * depend on the order of their steps.
 */
#include "graph/conics/hyperbola_tab.h"

#include "ui_hyperbola_tab.h"

#include <QButtonGroup>

#include "core/shared_state.h"
#include "graph/conics/conic_build.h"
#include "graph/dialog/tab_store.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

HyperbolaTab::~HyperbolaTab() = default;

HyperbolaTab::HyperbolaTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::HyperbolaTab>()), ui(*ui_) {
  ui.setupUi(this);
  // The buttons stand in three frames; one group keeps a single form chosen.
  auto* group = new QButtonGroup(this);
  forms_ = {ui.optBx_SQX, ui.optBy_SQX, ui.optPYx_SQX, ui.optPYy_SQX, ui.optGeneral_SQX};
  for (int i = 0; i < 5; ++i) {
    group->addButton(forms_[i]);
    connect(forms_[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) FormClick(i); });
  }
  connect(ui.txtA2_SQX, &QLineEdit::textChanged, this, [this] { txtA2_SQX_Change(); });
  connect(ui.txtB2_SQX, &QLineEdit::textChanged, this, [this] { txtA2_SQX_Change(); });
  // The centre proposes a range only once both of its boxes hold text; F
  // only with the centre's two boxes.
  auto centreChange = [this] {
    if (!ui.txtX0_SQX->text().isEmpty() && !ui.txtY0_SQX->text().isEmpty()) txtA2_SQX_Change();
  };
  connect(ui.txtX0_SQX, &QLineEdit::textChanged, this, centreChange);
  connect(ui.txtY0_SQX, &QLineEdit::textChanged, this, centreChange);
  connect(ui.txtF_SQX, &QLineEdit::textChanged, this, [this] {
    if (!ui.txtX0_SQX->text().isEmpty() && !ui.txtY0_SQX->text().isEmpty() && !ui.txtF_SQX->text().isEmpty())
      txtA2_SQX_Change();
  });
  connect(ui.cmdOK_SQX, &QPushButton::clicked, this, [this] { cmdOK_SQX_Click(); });
  connect(ui.cmdCancel_SQX, &QPushButton::clicked, this, [this] { Reset(); });
}

HyperbolaInput HyperbolaTab::Input() const {
  HyperbolaInput in;
  // The key is whatever was written last, by this tab or another one, so FormClick must have run
  // since another tab was used; Reset sees to that.
  in.modeKey = qcore::Shared().ModeKey;
  in.a2 = TextOf(ui.txtA2_SQX);
  in.b2 = TextOf(ui.txtB2_SQX);
  in.x0 = TextOf(ui.txtX0_SQX);
  in.y0 = TextOf(ui.txtY0_SQX);
  in.f = TextOf(ui.txtF_SQX);
  in.xmin = TextOf(ui.txtXmin_SQX);
  in.xmax = TextOf(ui.txtXmax_SQX);
  in.focus = ui.chkFocus_SQX->isChecked();
  in.directrix = ui.chkDirectrix_SQX->isChecked();
  in.axis = ui.chkAxis_SQX->isChecked();
  in.asymptotes = ui.chkJJX_SQX->isChecked();
  return in;
}

void HyperbolaTab::FormClick(int form) {
  QLabel* images[] = {ui.imgSQX_0, ui.imgSQX_1, ui.imgSQX_2, ui.imgSQX_3, ui.imgSQX_4,
                      ui.imgSQX_5, ui.imgSQX_6, ui.imgSQX_7, ui.imgSQX_8};
  for (int i = 0; i < 9; ++i) {
    // Forms 0 and 1 show images 0 and 1, forms 2 and 3 add images 2 and 3, and form 4 shows images
    // 4 to 8 instead.
    const bool shown = form == 4 ? i >= 4 : (i < 2 || (form >= 2 && i < 4));
    images[i]->setVisible(shown);
  }
  ui.txtX0_SQX->setVisible(form >= 2);
  ui.txtY0_SQX->setVisible(form >= 2);
  ui.txtF_SQX->setVisible(form == 4);
  ui.chkAxis_SQX->setVisible(form >= 2);  // hidden, its tick stays
  qcore::Shared().ModeKey = kConicKeys[form];
  // The same numbers describe another curve under another form, so the range is proposed anew.
  // This has to follow the write to ModeKey, which Input reads.
  txtA2_SQX_Change();
}

void HyperbolaTab::txtA2_SQX_Change() {
  const ProposedRange range = HyperbolaDefaultRange(Input(), ViewOf(dialog_.Model()));
  if (range.message) ShowTabMessage(*range.message);
  // An end that the proposal leaves out keeps its present text. The range boxes have no change
  // handler here, so writing them does not start another proposal.
  if (range.from) SetTextOf(ui.txtXmin_SQX, *range.from);
  if (range.to) SetTextOf(ui.txtXmax_SQX, *range.to);
}

void HyperbolaTab::Reset() {
  // The range boxes are cleared last: clearing a parameter box fires the change handler, which may
  // still write a range.
  for (QLineEdit* box : {ui.txtA2_SQX, ui.txtB2_SQX, ui.txtX0_SQX, ui.txtY0_SQX, ui.txtF_SQX, ui.txtXmin_SQX,
                         ui.txtXmax_SQX})
    box->clear();
  for (QCheckBox* box : {ui.chkFocus_SQX, ui.chkDirectrix_SQX, ui.chkAxis_SQX, ui.chkJJX_SQX}) box->setChecked(false);
  ui.optBx_SQX->setChecked(true);
  // Needed when form 0 was already checked, because setChecked then emits no signal and ModeKey
  // would keep its old value.
  FormClick(0);
}

void HyperbolaTab::cmdOK_SQX_Click() {
  StoreBuilt(dialog_, BuildHyperbola(Input(), StartRecord<HyperbolaRecord>(dialog_.Model())),
             !dialog_.MultImage());
}

void HyperbolaTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().HyperbolaRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const HyperbolaRecord r = records[static_cast<size_t>(n)];
  Reset();
  ui.chkFocus_SQX->setChecked(r.ShowFoci != 0);
  ui.chkDirectrix_SQX->setChecked(r.ShowDirectrices != 0);
  ui.chkAxis_SQX->setChecked(r.ShowAxes != 0);
  ui.chkJJX_SQX->setChecked(r.ShowAsymptotes != 0);
  // Choosing the form before the texts are written makes the proposals that follow use the
  // record's own form.
  if (r.Form >= 0 && r.Form < 5) forms_[static_cast<size_t>(r.Form)]->setChecked(true);
  SetTextOf(ui.txtA2_SQX, r.A2Text);
  SetTextOf(ui.txtB2_SQX, r.B2Text);
  SetTextOf(ui.txtX0_SQX, r.X0Text);
  SetTextOf(ui.txtY0_SQX, r.Y0Text);
  SetTextOf(ui.txtF_SQX, r.FText);
  // The stored range wins over what the parameters just proposed.
  SetTextOf(ui.txtXmin_SQX, qrt::NumberText(r.XFrom));
  SetTextOf(ui.txtXmax_SQX, qrt::NumberText(r.XTo));
}

}  // namespace qgraph
