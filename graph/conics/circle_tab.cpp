#include "graph/conics/circle_tab.h"

#include "ui_circle_tab.h"

#include <QButtonGroup>
#include <algorithm>

#include "core/shared_state.h"
#include "graph/conics/conic_build.h"
#include "graph/dialog/tab_store.h"

namespace qgraph {

CircleTab::~CircleTab() = default;

CircleTab::CircleTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::CircleTab>()), ui(*ui_) {
  ui.setupUi(this);
  // The buttons stand in two frames; one group keeps a single form chosen.
  auto* forms = new QButtonGroup(this);
  for (QRadioButton* b : {ui.optXYR, ui.optXaYbR, ui.optGeneral_Y}) forms->addButton(b);
  connect(ui.optXYR, &QRadioButton::toggled, this, [this](bool on) { if (on) optXYR_Click(); });
  connect(ui.optXaYbR, &QRadioButton::toggled, this, [this](bool on) { if (on) optXaYbR_Click(); });
  connect(ui.optGeneral_Y, &QRadioButton::toggled, this, [this](bool on) { if (on) optGeneral_Y_Click(); });
  connect(ui.cmdOK_Y, &QPushButton::clicked, this, [this] { cmdOK_Y_Click(); });
  connect(ui.cmdCancel_Y, &QPushButton::clicked, this, [this] { Reset(); });
}

void CircleTab::ShowForm(std::initializer_list<int> pictures, bool centreBoxes, const char* key) {
  QLabel* images[] = {ui.imgYuan_0, ui.imgYuan_1, ui.imgYuan_2, ui.imgYuan_3, ui.imgYuan_4, ui.imgYuan_5};
  for (int i = 0; i < 6; ++i)
    images[i]->setVisible(std::find(pictures.begin(), pictures.end(), i) != pictures.end());
  ui.txtA->setVisible(centreBoxes);
  ui.txtB->setVisible(centreBoxes);
  qcore::Shared().ModeKey = key;
}

void CircleTab::optXYR_Click() { ShowForm({0}, false, "xyr"); }
void CircleTab::optXaYbR_Click() { ShowForm({0, 1, 2}, true, "XaYbR"); }
void CircleTab::optGeneral_Y_Click() { ShowForm({3, 4, 5}, true, "General"); }

void CircleTab::Reset() {
  ui.txtR2->clear();
  ui.txtA->clear();
  ui.txtB->clear();
  ui.chkCentreOfCircle->setChecked(false);
  ui.optXYR->setChecked(true);
  optXYR_Click();
}

void CircleTab::cmdOK_Y_Click() {
  CircleInput in{qcore::Shared().ModeKey, TextOf(ui.txtR2), TextOf(ui.txtA), TextOf(ui.txtB),
                 ui.chkCentreOfCircle->isChecked()};
  StoreBuilt(dialog_, BuildCircle(in, StartRecord<CircleRecord>(dialog_.Model())), false);
}

void CircleTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().CircleRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const CircleRecord r = records[static_cast<size_t>(n)];
  Reset();
  ui.chkCentreOfCircle->setChecked(r.ShowCentre != 0);
  QRadioButton* forms[] = {ui.optXYR, ui.optXaYbR, ui.optGeneral_Y};
  if (r.Form >= 0 && r.Form < 3) forms[r.Form]->setChecked(true);
  SetTextOf(ui.txtR2, r.R2Text);
  SetTextOf(ui.txtA, r.AText);
  SetTextOf(ui.txtB, r.BText);
}

}  // namespace qgraph
