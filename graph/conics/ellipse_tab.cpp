/*
 * Lets the user type an ellipse and hands it to the graph model. Choosing a form button runs
 * FormClick, which shows the fields of that form and writes its key to the shared ModeKey; OK
 * reads the key back together with the texts and ticks, and the outcome of BuildEllipse goes to
 * StoreBuilt. Reopen goes the other way for a stored record, starting from Reset so that nothing
 * of an earlier entry remains.
 */
#include "graph/conics/ellipse_tab.h"

#include "ui_ellipse_tab.h"

#include <QButtonGroup>

#include "core/shared_state.h"
#include "graph/conics/conic_build.h"
#include "graph/dialog/tab_store.h"

namespace qgraph {

EllipseTab::~EllipseTab() = default;

EllipseTab::EllipseTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::EllipseTab>()), ui(*ui_) {
  ui.setupUi(this);
  // The buttons stand in three frames; one group keeps a single form chosen.
  auto* group = new QButtonGroup(this);
  forms_ = {ui.optBx_TY, ui.optBy_TY, ui.optPYx_TY, ui.optPYy_TY, ui.optGeneral_TY};
  for (int i = 0; i < 5; ++i) {
    group->addButton(forms_[i]);
    connect(forms_[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) FormClick(i); });
  }
  connect(ui.cmdOK_TY, &QPushButton::clicked, this, [this] { cmdOK_TY_Click(); });
  connect(ui.cmdCancel_TY, &QPushButton::clicked, this, [this] { Reset(); });
}

void EllipseTab::FormClick(int form) {
  QLabel* images[] = {ui.imgTY_0, ui.imgTY_1, ui.imgTY_2, ui.imgTY_3, ui.imgTY_4,
                      ui.imgTY_5, ui.imgTY_6, ui.imgTY_7, ui.imgTY_8};
  for (int i = 0; i < 9; ++i) {
    // Forms 0 and 1 show images 0 and 1, forms 2 and 3 show images 0 to 3, and form 4 shows images
    // 4 to 8 instead.
    const bool shown = form == 4 ? i >= 4 : (i < 2 || (form >= 2 && i < 4));
    images[i]->setVisible(shown);
  }
  ui.txtX0_TY->setVisible(form >= 2);
  ui.txtY0_TY->setVisible(form >= 2);
  ui.txtF_TY->setVisible(form == 4);
  ui.chkAxis_TY->setVisible(form >= 2);  // hidden, its tick stays
  qcore::Shared().ModeKey = kConicKeys[form];
}

void EllipseTab::Reset() {
  for (QLineEdit* box : {ui.txtA2_TY, ui.txtB2_TY, ui.txtX0_TY, ui.txtY0_TY, ui.txtF_TY}) box->clear();
  ui.chkFocus_TY->setChecked(false);
  ui.chkDirectrix_TY->setChecked(false);
  ui.chkAxis_TY->setChecked(false);
  ui.optBx_TY->setChecked(true);
  // Checking a button that is already checked emits no toggled signal, so the form is applied by
  // hand. The hyperbola and parabola tabs write the same ModeKey and may have left theirs in it.
  FormClick(0);
}

void EllipseTab::cmdOK_TY_Click() {
  EllipseInput in{qcore::Shared().ModeKey, TextOf(ui.txtA2_TY), TextOf(ui.txtB2_TY), TextOf(ui.txtX0_TY),
                  TextOf(ui.txtY0_TY),     TextOf(ui.txtF_TY),  ui.chkFocus_TY->isChecked(),
                  ui.chkDirectrix_TY->isChecked(), ui.chkAxis_TY->isChecked()};
  StoreBuilt(dialog_, BuildEllipse(in, StartRecord<EllipseRecord>(dialog_.Model())), false);
}

void EllipseTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().EllipseRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const EllipseRecord r = records[static_cast<size_t>(n)];
  Reset();
  ui.chkFocus_TY->setChecked(r.ShowFoci != 0);
  ui.chkDirectrix_TY->setChecked(r.ShowDirectrices != 0);
  ui.chkAxis_TY->setChecked(r.ShowAxes != 0);
  // A form number outside 0 to 4 leaves form 0, as Reset chose it.
  if (r.Form >= 0 && r.Form < 5) forms_[static_cast<size_t>(r.Form)]->setChecked(true);
  SetTextOf(ui.txtA2_TY, r.A2Text);
  SetTextOf(ui.txtB2_TY, r.B2Text);
  SetTextOf(ui.txtX0_TY, r.X0Text);
  SetTextOf(ui.txtY0_TY, r.Y0Text);
  SetTextOf(ui.txtF_TY, r.FText);
}

}  // namespace qgraph
