/*
 * Lets the user type a parabola, proposes an x range while the parameters change, and hands the
 * finished record to the graph model. FormClick stores the form's key in the shared ModeKey,
 * writes the starting range and then lets txt2p_Change refine it from the typed values. OK passes
 * the same Input to BuildParabola, and StoreBuilt takes the result. Reopen fills the boxes from a
 * stored record and writes the range last, because the earlier writes fire the change handlers.
 */
#include "graph/conics/parabola_tab.h"

#include "ui_parabola_tab.h"

#include <QButtonGroup>

#include "core/shared_state.h"
#include "graph/conics/conic_build.h"
#include "graph/dialog/tab_store.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

ParabolaTab::~ParabolaTab() = default;

ParabolaTab::ParabolaTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::ParabolaTab>()), ui(*ui_) {
  ui.setupUi(this);
  // The buttons stand in three frames; one group keeps a single form chosen.
  auto* group = new QButtonGroup(this);
  // The position in this array is the form number kept in the record and the index into
  // kParabolaKeys, so the order must match both.
  forms_ = {ui.opt2px, ui.opt_2px, ui.opt2py, ui.opt_2py, ui.opt2px0, ui.opt_2px0, ui.opt2py0, ui.opt_2py0,
            ui.optAx2_PWX};
  for (int i = 0; i < 9; ++i) {
    group->addButton(forms_[i]);
    connect(forms_[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) FormClick(i); });
  }
  connect(ui.txt2p, &QLineEdit::textChanged, this, [this] { txt2p_Change(); });
  // The vertex proposes a range only once both of its boxes hold text.
  auto vertexChange = [this] {
    if (!ui.txtX0_PWX->text().isEmpty() && !ui.txtY0_PWX->text().isEmpty()) txt2p_Change();
  };
  connect(ui.txtX0_PWX, &QLineEdit::textChanged, this, vertexChange);
  connect(ui.txtY0_PWX, &QLineEdit::textChanged, this, vertexChange);
  connect(ui.cmdOK_PWX, &QPushButton::clicked, this, [this] { cmdOK_PWX_Click(); });
  connect(ui.cmdCancel_PWX, &QPushButton::clicked, this, [this] { Reset(); });
}

ParabolaInput ParabolaTab::Input() const {
  ParabolaInput in;
  in.modeKey = qcore::Shared().ModeKey;
  in.p2 = TextOf(ui.txt2p);
  in.x0 = TextOf(ui.txtX0_PWX);
  in.y0 = TextOf(ui.txtY0_PWX);
  in.xmin = TextOf(ui.txtXmin_PWX);
  in.xmax = TextOf(ui.txtXmax_PWX);
  in.focus = ui.chkFocus_PWX->isChecked();
  in.directrix = ui.chkDirectrix_PWX->isChecked();
  in.axis = ui.chkAxis_PWX->isChecked();
  return in;
}

void ParabolaTab::Write(const ProposedRange& range) {
  // An end missing from the proposal leaves its box untouched, so a starting range survives when
  // the default search has nothing to offer.
  if (range.from) SetTextOf(ui.txtXmin_PWX, *range.from);
  if (range.to) SetTextOf(ui.txtXmax_PWX, *range.to);
}

void ParabolaTab::FormClick(int form) {
  // The standard forms offer no axis; those along x also clear its tick.
  ui.chkAxis_PWX->setVisible(form >= 4);
  if (form <= 1) ui.chkAxis_PWX->setChecked(false);
  QLabel* images[] = {ui.imgPWX_0, ui.imgPWX_1, ui.imgPWX_2, ui.imgPWX_3, ui.imgPWX_4, ui.imgPWX_5};
  for (int i = 0; i < 6; ++i) {
    // Forms 0 to 3 show image 0 alone, forms 4 to 7 show images 0 to 2, and form 8 shows images 3
    // to 5.
    const bool shown = form == 8 ? i >= 3 : (i == 0 || (form >= 4 && i < 3));
    images[i]->setVisible(shown);
  }
  ui.txtX0_PWX->setVisible(form >= 4);
  ui.txtY0_PWX->setVisible(form >= 4);
  qcore::Shared().ModeKey = kParabolaKeys[form];
  // The starting range goes in first, since the proposal made next reads the range boxes through
  // Input and may overwrite them.
  Write(ParabolaStartRange(kParabolaKeys[form], ViewOf(dialog_.Model())));
  txt2p_Change();
}

void ParabolaTab::txt2p_Change() { Write(ParabolaDefaultRange(Input(), ViewOf(dialog_.Model()))); }

void ParabolaTab::Reset() {
  for (QLineEdit* box : {ui.txt2p, ui.txtX0_PWX, ui.txtY0_PWX, ui.txtXmin_PWX, ui.txtXmax_PWX}) box->clear();
  for (QCheckBox* box : {ui.chkFocus_PWX, ui.chkDirectrix_PWX, ui.chkAxis_PWX}) box->setChecked(false);
  ui.opt2px->setChecked(true);
  // Applied by hand because checking an already checked button emits nothing, while ModeKey may
  // hold the key of another conic tab.
  FormClick(0);
}

void ParabolaTab::cmdOK_PWX_Click() {
  StoreBuilt(dialog_, BuildParabola(Input(), StartRecord<ParabolaRecord>(dialog_.Model())), false);
}

void ParabolaTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().ParabolaRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const ParabolaRecord r = records[static_cast<size_t>(n)];
  Reset();
  ui.chkFocus_PWX->setChecked(r.ShowFocus != 0);
  ui.chkDirectrix_PWX->setChecked(r.ShowDirectrix != 0);
  ui.chkAxis_PWX->setChecked(r.ShowAxis != 0);
  // A form number outside 0 to 8 leaves form 0 from Reset. The form is chosen before the texts, so
  // their proposals are computed for the right form.
  if (r.Form >= 0 && r.Form < 9) forms_[static_cast<size_t>(r.Form)]->setChecked(true);
  SetTextOf(ui.txt2p, r.KText);
  SetTextOf(ui.txtX0_PWX, r.X0Text);
  SetTextOf(ui.txtY0_PWX, r.Y0Text);
  // The stored range wins over what the parameters just proposed.
  SetTextOf(ui.txtXmin_PWX, qrt::NumberText(r.RangeFrom));
  SetTextOf(ui.txtXmax_PWX, qrt::NumberText(r.RangeTo));
}

}  // namespace qgraph
