/*
 * Connects the form's widgets to the scan and the model. An OK press gathers the texts, lets
 * BuildAnyFunc scan the range, and either shows the refusal or adds the dialog's current style,
 * stores the record and redraws the preview. Reopen fills the boxes again from a stored record.
 */
#include "graph/functions/anyfunc_tab.h"

#include "ui_anyfunc_tab.h"

#include <QButtonGroup>

#include "graph/dialog/tab_store.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

// Defined here, where Ui::AnyFuncTab is a complete type, as the unique_ptr needs to delete it.
AnyFuncTab::~AnyFuncTab() = default;

AnyFuncTab::AnyFuncTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::AnyFuncTab>()), ui(*ui_) {
  ui.setupUi(this);
  auto* group = new QButtonGroup(this);
  group->addButton(ui.optFX);
  group->addButton(ui.optFY);
  connect(ui.optFX, &QRadioButton::toggled, this, [this](bool on) { if (on) optFX_Click(); });
  connect(ui.optFY, &QRadioButton::toggled, this, [this](bool on) { if (on) optFY_Click(); });
  connect(ui.cmdOK_Any, &QPushButton::clicked, this, [this] { cmdOK_Any_Click(); });
  connect(ui.cmdCancel_Any, &QPushButton::clicked, this, [this] { Reset(); });
  // Comes after the connections, so that the toggled signal reaches optFX_Click and sets the
  // pictures.
  ui.optFX->setChecked(true);
}

void AnyFuncTab::optFX_Click() {
  ui.imgFX->show();
  ui.imgX->show();
  ui.imgFY->hide();
  ui.imgY->hide();
}

void AnyFuncTab::optFY_Click() {
  ui.imgFY->show();
  ui.imgY->show();
  ui.imgFX->hide();
  ui.imgX->hide();
}

void AnyFuncTab::Reset() {
  // The chosen form stays.
  ui.txtExp->clear();
  const GraphModel& m = dialog_.Model();
  SetTextOf(ui.txtXmin_Any, qrt::NumberText(m.ViewXMin));
  SetTextOf(ui.txtXmax_Any, qrt::NumberText(m.ViewXMax));
}

void AnyFuncTab::cmdOK_Any_Click() {
  const AnyFuncInput in{ui.optFY->isChecked(), TextOf(ui.txtExp), TextOf(ui.txtXmin_Any), TextOf(ui.txtXmax_Any)};
  GraphModel& m = dialog_.Model();
  const Built<AnyFuncRecord> built = BuildAnyFunc(in, ViewOf(m), StartRecord<AnyFuncRecord>(m));
  if (!built.record) {
    if (built.message) ShowTabMessage(*built.message);
    return;
  }
  // No range question: the intervals keep the curve inside the view.
  m.ItemXFrom = built.extent.XFrom;
  m.ItemXTo = built.extent.XTo;
  AnyFuncRecord rec = *built.record;
  // Assigns only the LineStyleFields part; the expression, intervals and texts from the build
  // stay.
  static_cast<LineStyleFields&>(rec) = dialog_.CurrentStyle();
  StoreItem(m, rec);
  dialog_.RedrawPreview();
}

void AnyFuncTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().AnyFuncRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const AnyFuncRecord r = records[static_cast<size_t>(n)];
  (r.Mode == 1 ? ui.optFY : ui.optFX)->setChecked(true);
  // Uses the text as typed, because for x = f(y) Expression has each y replaced by x.
  SetTextOf(ui.txtExp, r.ExpressionText);
  SetTextOf(ui.txtXmin_Any, r.FromText);
  SetTextOf(ui.txtXmax_Any, r.ToText);
}

}  // namespace qgraph
