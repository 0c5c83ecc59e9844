/*
 * Connects the power page's widgets to the range proposal and the record build. The option buttons
 * write the chosen form to the shared mode key, and Input() gathers that key with the four box
 * texts for both calculations. Edits to n or m refresh the range boxes, while OK builds a record
 * and passes it on to be stored.
 */
#include "graph/functions/power_tab.h"

#include "ui_power_tab.h"

#include "core/shared_state.h"
#include "graph/dialog/tab_store.h"

namespace qgraph {

// Defined here because the unique_ptr needs the complete Ui::PowerTab to delete it.
PowerTab::~PowerTab() = default;

PowerTab::PowerTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::PowerTab>()), ui(*ui_) {
  ui.setupUi(this);
  // toggled also fires for the button being switched off, so only the one switched on may set the
  // form.
  connect(ui.optXn_Power, &QRadioButton::toggled, this, [this](bool on) { if (on) optXn_Power_Click(); });
  connect(ui.optXmn_Power, &QRadioButton::toggled, this, [this](bool on) { if (on) optXmn_Power_Click(); });
  connect(ui.txtN_Power, &QLineEdit::textChanged, this, [this] { txtN_Power_Change(); });
  connect(ui.txtM_Power, &QLineEdit::textChanged, this, [this] { txtM_Power_Change(); });
  connect(ui.cmdOK_Pwoer, &QPushButton::clicked, this, [this] { cmdOK_Pwoer_Click(); });
  connect(ui.cmdCancel_Power, &QPushButton::clicked, this, [this] { Reset(); });
}

PowerInput PowerTab::Input() const {
  return {qcore::Shared().ModeKey, TextOf(ui.txtN_Power), TextOf(ui.txtM_Power), TextOf(ui.txtXmin_Power),
          TextOf(ui.txtXmax_Power)};
}

void PowerTab::optXn_Power_Click() {
  ui.txtM_Power->hide();
  ui.imgM_Power->hide();
  qcore::Shared().ModeKey = kPowerKeyXn;
}

void PowerTab::optXmn_Power_Click() {
  ui.txtM_Power->show();
  ui.imgM_Power->show();
  qcore::Shared().ModeKey = kPowerKeyXmn;
}

void PowerTab::txtN_Power_Change() {
  const ProposedRange r = PowerDefaultRange(Input(), ViewOf(dialog_.Model()));
  // A message leaves the range boxes untouched, as does a proposal without values.
  if (r.message) {
    ShowTabMessage(*r.message);
    return;
  }
  if (r.from) SetTextOf(ui.txtXmin_Power, *r.from);
  if (r.to) SetTextOf(ui.txtXmax_Power, *r.to);
}

void PowerTab::txtM_Power_Change() {
  if (!ui.txtN_Power->text().isEmpty() && !ui.txtM_Power->text().isEmpty()) txtN_Power_Change();
}

void PowerTab::Reset() {
  // Clearing n first makes its change handler find no number, so no new range is proposed while
  // the boxes empty.
  for (QLineEdit* box : {ui.txtN_Power, ui.txtM_Power, ui.txtXmin_Power, ui.txtXmax_Power}) box->clear();
  ui.optXn_Power->setChecked(true);
  // Called directly because setChecked emits nothing when the button is already on, yet the key
  // and the hidden m box must still be set.
  optXn_Power_Click();
}

void PowerTab::cmdOK_Pwoer_Click() {
  StoreBuilt(dialog_, BuildPower(Input(), StartRecord<PowerRecord>(dialog_.Model())), false);
}

void PowerTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().PowerRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const PowerRecord r = records[static_cast<size_t>(n)];
  // The form comes before the texts, because filling them runs the change handlers, which read the
  // mode key.
  if (r.Form == 0) ui.optXn_Power->setChecked(true);
  if (r.Form == 1) ui.optXmn_Power->setChecked(true);
  SetTextOf(ui.txtN_Power, r.NText);
  SetTextOf(ui.txtM_Power, r.MText);
  // The stored range wins over what the exponent just proposed.
  SetTextOf(ui.txtXmin_Power, r.XFromText);
  SetTextOf(ui.txtXmax_Power, r.XToText);
}

}  // namespace qgraph
