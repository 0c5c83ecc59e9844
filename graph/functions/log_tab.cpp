/*
 * Runs the logarithm tab, whose chosen form lives in the shared ModeKey and not in a member. The
 * option handlers write the key, and Input reads it for both the range proposal and the OK press,
 * so it must be set before either runs. Edits of the coefficient boxes refill the range boxes, and
 * leaving the x-to box checks the order of the range.
 */
#include "graph/functions/log_tab.h"

#include "ui_log_tab.h"

#include <QButtonGroup>
#include <QFocusEvent>

#include "core/shared_state.h"
#include "graph/dialog/tab_store.h"

namespace qgraph {

LogTab::~LogTab() = default;

LogTab::LogTab(GraphDialogServices& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), ui_(std::make_unique<Ui::LogTab>()), ui(*ui_) {
  ui.setupUi(this);
  // The group makes the three buttons exclusive; the tab owns it as its parent and deletes it.
  auto* group = new QButtonGroup(this);
  forms_ = {ui.optLogX, ui.optLogAbsX, ui.optAbsLogX};
  for (QRadioButton* b : forms_) group->addButton(b);
  connect(ui.optLogX, &QRadioButton::toggled, this, [this](bool on) { if (on) optLogX_Click(); });
  connect(ui.optLogAbsX, &QRadioButton::toggled, this, [this](bool on) { if (on) optLogAbsX_Click(); });
  connect(ui.optAbsLogX, &QRadioButton::toggled, this, [this](bool on) { if (on) optAbsLogX_Click(); });
  for (QLineEdit* box : {ui.txtA_log_0, ui.txtA_log_1, ui.txtA_log_2})
    connect(box, &QLineEdit::textChanged, this, [this] { txtA_log_Change(); });
  // The filter is used because the focus event carries the reason for the loss, which the order
  // check depends on.
  ui.txtXmax_Log->installEventFilter(this);
  connect(ui.cmdOK_log, &QPushButton::clicked, this, [this] { cmdOK_log_Click(); });
  connect(ui.cmdCancel_log, &QPushButton::clicked, this, [this] { Reset(); });
}

bool LogTab::eventFilter(QObject* watched, QEvent* event) {
  // Focus moving to another control of the dialog, not the window losing
  // it to a message box or another program.
  if (watched == ui.txtXmax_Log && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) txtXmax_Log_LostFocus();
  }
  // The event is passed on, so the box still does its own focus-out work.
  return QWidget::eventFilter(watched, event);
}

LogInput LogTab::Input() const {
  return {qcore::Shared().ModeKey, TextOf(ui.txtA_log_0),  TextOf(ui.txtA_log_1), TextOf(ui.txtA_log_2),
          TextOf(ui.txtXmin_Log),  TextOf(ui.txtXmax_Log)};
}

void LogTab::optLogX_Click() {
  // The key first, so the range the new zeros propose is this form's.
  qcore::Shared().ModeKey = kLogKeys[0];
  ui.txtA_log_1->setEnabled(true);
  ui.txtA_log_2->setEnabled(true);
  ui.txtA_log_1->setText("0");
  ui.txtA_log_2->setText("0");
}

// These two forms set only the key: the coefficient and range boxes keep their texts, and a new
// range is proposed at the next coefficient edit.
void LogTab::optLogAbsX_Click() { qcore::Shared().ModeKey = kLogKeys[1]; }
void LogTab::optAbsLogX_Click() { qcore::Shared().ModeKey = kLogKeys[2]; }

void LogTab::txtA_log_Change() {
  const ProposedRange range = LogDefaultRange(Input(), ViewOf(dialog_.Model()));
  if (range.from) SetTextOf(ui.txtXmin_Log, *range.from);
  if (range.to) SetTextOf(ui.txtXmax_Log, *range.to);
}

void LogTab::txtXmax_Log_LostFocus() {
  if (auto msg = LogRangeOrderMessage(TextOf(ui.txtXmin_Log), TextOf(ui.txtXmax_Log))) {
    // For example, 5 to 3 brings the message and empties the x-to box, while x-from stays.
    ShowTabMessage(*msg);
    ui.txtXmax_Log->clear();
  }
}

void LogTab::Reset() {
  // a is cleared first: while it is blank no range is proposed, so the range boxes stay empty even
  // when the zeros for b and c go in below.
  for (QLineEdit* box : {ui.txtA_log_0, ui.txtA_log_1, ui.txtA_log_2, ui.txtXmin_Log, ui.txtXmax_Log}) box->clear();
  ui.optLogX->setChecked(true);
  // Called directly because setChecked emits nothing if this button was already selected; a second
  // run only repeats the same values.
  optLogX_Click();
}

void LogTab::cmdOK_log_Click() {
  StoreBuilt(dialog_, BuildLog(Input(), StartRecord<LogRecord>(dialog_.Model())), false);
}

void LogTab::Reopen(int16_t n) {
  const auto& records = dialog_.Model().LogRecords;
  if (n < 0 || static_cast<size_t>(n) >= records.size()) return;
  const LogRecord r = records[static_cast<size_t>(n)];
  // A form number outside 0 to 2 leaves both the button and the key as they are.
  if (r.Form >= 0 && r.Form < 3) {
    forms_[static_cast<size_t>(r.Form)]->setChecked(true);
    // Selecting the button already selected runs nothing; the key is set
    // either way so the store reads the stored form.
    qcore::Shared().ModeKey = kLogKeys[r.Form];
  }
  // The texts follow the form, because selecting the first form writes zeros into the b and c
  // boxes.
  SetTextOf(ui.txtA_log_0, r.AText);
  SetTextOf(ui.txtA_log_1, r.BText);
  SetTextOf(ui.txtA_log_2, r.CText);
  // The stored range wins over what the coefficients just proposed.
  SetTextOf(ui.txtXmin_Log, r.XFromText);
  SetTextOf(ui.txtXmax_Log, r.XToText);
}

}  // namespace qgraph
