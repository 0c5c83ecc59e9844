/*
 * Moves texts between the three boxes of the inverse-proportion tab and the stored records. The
 * text boxes have no change handler here, so nothing is proposed while typing: the range that
 * counts is what the boxes hold when OK is pressed.
 */
#include "graph/functions/invprop_tab.h"

#include "ui_invprop_tab.h"

#include "graph/dialog/tab_store.h"
#include "graph/functions/invprop_build.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

InvPropTab::~InvPropTab() = default;

InvPropTab::InvPropTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::InvPropTab>()), ui(*ui_) {
  ui.setupUi(this);
  connect(ui.cmdOK_FBL_0, &QPushButton::clicked, this, [this] { cmdOK_FBL_Click(0); });
  connect(ui.cmdOK_FBL_1, &QPushButton::clicked, this, [this] { cmdOK_FBL_Click(1); });
}

void InvPropTab::cmdOK_FBL_Click(int index) {
  GraphModel& m = dialog_.Model();
  // This branch returns before StoreBuilt, so it changes only the boxes and leaves the records
  // alone.
  if (index == 1) {
    // k = 1 over the view's x range, as the tab first opens.
    const ViewRange v = ViewOf(m);
    SetTextOf(ui.txtFBL_0, "1");
    SetTextOf(ui.txtFBL_1, qrt::NumberText(v.XMin));
    SetTextOf(ui.txtFBL_2, qrt::NumberText(v.XMax));
    return;
  }
  const InvPropInput in{TextOf(ui.txtFBL_0), TextOf(ui.txtFBL_1), TextOf(ui.txtFBL_2)};
  StoreBuilt(dialog_, BuildInvProp(in, StartRecord<InvPropRecord>(m), ViewOf(m)), false);
}

void InvPropTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().InvPropRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const InvPropRecord r = records[static_cast<size_t>(n)];
  // The texts as typed go back, not the evaluated numbers, so an expression reappears in the form
  // the user gave it.
  SetTextOf(ui.txtFBL_0, r.KText);
  SetTextOf(ui.txtFBL_1, r.XFromText);
  SetTextOf(ui.txtFBL_2, r.XToText);
}

}  // namespace qgraph
