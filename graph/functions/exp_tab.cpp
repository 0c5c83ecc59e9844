/*
 * Ties the widgets of the exponential tab to the arithmetic and to the graph's records. An edit of
 * a coefficient box runs the range proposal over the current texts, OK builds a record from those
 * same texts, and Reopen puts a stored record's texts back.
 */
#include "graph/functions/exp_tab.h"

#include "ui_exp_tab.h"

#include "graph/dialog/tab_store.h"

namespace qgraph {

// Defaulted here because unique_ptr needs the complete Ui::ExpTab to delete it, and the header
// only declares that class.
ExpTab::~ExpTab() = default;

ExpTab::ExpTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::ExpTab>()), ui(*ui_) {
  ui.setupUi(this);
  for (QLineEdit* box : {ui.txtA_Exponent_0, ui.txtA_Exponent_1, ui.txtA_Exponent_2})
    connect(box, &QLineEdit::textChanged, this, [this] { txtA_Exponent_Change(); });
  connect(ui.cmdOK_Exponent, &QPushButton::clicked, this, [this] { cmdOK_Exponent_Click(); });
  connect(ui.cmdCancel_Exponent, &QPushButton::clicked, this, [this] { Reset(); });
}

ExpInput ExpTab::Input() const {
  return {TextOf(ui.txtA_Exponent_0), TextOf(ui.txtA_Exponent_1), TextOf(ui.txtA_Exponent_2),
          TextOf(ui.txtXmin_Exponent), TextOf(ui.txtXmax_Exponent)};
}

void ExpTab::txtA_Exponent_Change() {
  const ProposedRange range = ExpDefaultRange(Input(), ViewOf(dialog_.Model()));
  // An end without a proposal leaves its box alone, so a typed range survives.
  if (range.from) SetTextOf(ui.txtXmin_Exponent, *range.from);
  if (range.to) SetTextOf(ui.txtXmax_Exponent, *range.to);
}

void ExpTab::Reset() {
  // Only a and the range start afresh; b and c keep their texts.
  ui.txtA_Exponent_0->clear();
  // Cleared after a, since clearing a runs the change handler, which may write to the range boxes.
  ui.txtXmin_Exponent->clear();
  ui.txtXmax_Exponent->clear();
}

void ExpTab::cmdOK_Exponent_Click() {
  StoreBuilt(dialog_, BuildExp(Input(), StartRecord<ExpRecord>(dialog_.Model())), false);
}

void ExpTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().ExpRecords;
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const ExpRecord r = records[static_cast<size_t>(n)];
  SetTextOf(ui.txtA_Exponent_0, r.AText);
  SetTextOf(ui.txtA_Exponent_1, r.BText);
  SetTextOf(ui.txtA_Exponent_2, r.CText);
  // The stored range wins over what the coefficients just proposed.
  SetTextOf(ui.txtXmin_Exponent, r.XFromText);
  SetTextOf(ui.txtXmax_Exponent, r.XToText);
}

}  // namespace qgraph
