/*
 * Runs the graph dialog: the user's actions edit one GraphModel, and both the preview and the
 * document are drawn from it. A typical handler changes the view limits, a style or GraphList and
 * then calls RedrawPreview, which first brings the list box in line with GraphList. Tabs come from
 * the registry; tabs_ and tabKinds_ run in parallel, so a double-clicked item leads to the tab
 * that can reopen it. cmdOK_Click draws the listed items into the document and places the result
 * at the insertion point. Drawing goes through the functions in Drawers, which may be empty and
 * must be set before Form_Load draws for the first time.
 */
#include "graph/dialog/frm_graph.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/drawing_kit.h"
#include "core/error_report.h"
#include "core/expression.h"
#include "core/forms.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "ui_frm_graph.h"
#include "graph/dialog/item_kinds.h"
#include "graph/dialog/preview.h"
#include "graph/dialog/tab_rows.h"
#include "graph/model/dash.h"
#include "graph/model/ticks.h"
#include "graph/writer/services.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/script/script_engine.h"
#include "platform/ui/picture_box.h"
#include "platform/ui/prompter.h"
#include "platform/word/word.h"

namespace qgraph {

namespace {

constexpr const char* kAddCaption = "添加图像";
constexpr const char* kModifyCaption = "修改图像";
constexpr int kLenLimit = 999;  // the up/down controls' upper limit

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The numeric value of a control's text; a number beyond any range reads as 0.
double ValueOf(const QString& text) {
  try {
    return qrt::Val(S(text));
  } catch (const qrt::RuntimeError&) {
    return 0;
  }
}

// A whole number for a 16-bit field, half to even, held inside the field's range.
int16_t Whole16(double v) {
  const double r = qrt::RoundHalfEven(v);
  // Written as a negation so that NaN, which fails every comparison, also ends here instead of
  // reaching the cast. For example 2.5 gives 2, 40000 gives 32767 and NaN gives -32768.
  if (!(r >= std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(r);
}

// Red sits in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ToQColor(Rgb c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QPointer<FrmGraph>& Instance() {
  // A QPointer turns null by itself when the form is deleted, which is how ShowFrmGraph knows that
  // it has to make a new one.
  static QPointer<FrmGraph> form;
  return form;
}

// Reports a failure that is not one of the program's own as a runtime failure.
void Report(const std::exception& e, int line) {
  // A RuntimeError keeps its own number; another exception is wrapped under number 5 with its
  // text. The line value tells the stages of cmdOK_Click apart: 2 for an item, 3 for the tick
  // labels, 0 for the rest.
  if (const auto* r = dynamic_cast<const qrt::RuntimeError*>(&e))
    qcore::ReportError(*r, qcore::LineText("cmdOK_Click", line));
  else
    qcore::ReportError(qrt::RuntimeError(5, e.what()), qcore::LineText("cmdOK_Click", line));
}

}  // namespace

// ---- sample line ---------------------------------------------------------

void SampleLine::SetColor(Rgb color) {
  color_ = color;
  update();
}
void SampleLine::SetDashIndex(int index) {
  dash_ = index;
  update();
}
void SampleLine::SetWidth(int width) {
  width_ = width;
  update();
}

void SampleLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen pen(ToQColor(color_));
  pen.setWidth(std::max(1, width_));
  // The pattern the document draws for this index.
  switch (DashPatternOf(static_cast<int16_t>(std::clamp(dash_, -1, 7)))) {
    // Dash lengths count in pen widths: 8 on and 3 off is 16 and 6 pixels with a pen 2 wide.
    case DashPattern::LongDash: pen.setDashPattern({8, 3}); break;
    case DashPattern::Dash: pen.setStyle(Qt::DashLine); break;
    case DashPattern::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case DashPattern::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case DashPattern::Solid: pen.setStyle(Qt::SolidLine); break;
  }
  p.setPen(pen);
  p.drawLine(4, height() / 2, width() - 4, height() / 2);
}

// ---- the dialog ----------------------------------------------------------

GraphDrawers& DefaultGraphDrawers() {
  // Built once on first use and returned by reference, so a function replaced here reaches the
  // forms constructed afterwards. The writer preferences are read inside each function, so a
  // changed preference counts from the next drawing on.
  static GraphDrawers drawers = [] {
    GraphDrawers d;
    // Labels are laid out at the scale the graph will have in the document.
    d.redrawPreview = [](GraphModel& m, qui::PictureBox& pic) {
      qgraph::RedrawPreview(m, pic, qgraphw::DocumentPointsPerUnit(m.CoordSystemItem, qgraphw::WriterOptions::FromPreferences()));
    };
    d.pageFrame = [](const CoordSystemRecord& coords) {
      return qgraphw::PrepareGraphFrame(coords, qgraphw::WriterOptions::FromPreferences());
    };
    d.drawItem = [](const GraphModel& m, const GraphItem& item, const qgraphw::WordGeometry& frame) {
      // A kind without a writer is passed over silently.
      const KindDrawers* kind = DrawersOf(item.kind);
      if (kind != nullptr && kind->write) kind->write(frame, m, item.n, qgraphw::WriterOptions::FromPreferences());
    };
    d.drawTickLabels = [](const GraphModel& m, const qgraphw::WordGeometry& frame) {
      qgraphw::DrawTickLabels(frame, m, qgraphw::WriterOptions::FromPreferences());
    };
    return d;
  }();
  return drawers;
}

FrmGraph::FrmGraph(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmGraph>()) {
  ui_->setupUi(this);
  // Both functions are set before Form_Load at the end of the constructor, because Form_Load
  // already draws the preview.
  Drawers = DefaultGraphDrawers();
  EndProgram = [] { qcore::exitQuorblex(); };

  for (const GraphTabRegistration& reg : RegisteredGraphTabs()) {
    // Index 3, the page Form_Load opens on, is not filled from the registry.
    if (reg.index < 0 || reg.index == 3 || !reg.make) continue;
    // A kind of item the form has no page for gets the next page of its
    // own, laid out as the form's; an index leaving a gap is not placed.
    if (reg.index == ui_->SSTab1->count()) {
      auto* added = new QWidget;
      added->setObjectName(QString("SSTab1_%1").arg(reg.index));
      (new QVBoxLayout(added))->setContentsMargins(0, 0, 0, 0);
      ui_->SSTab1->addTab(added, Q(reg.caption));
    }
    if (reg.index >= ui_->SSTab1->count()) continue;
    QWidget* page = ui_->SSTab1->widget(reg.index);
    std::unique_ptr<GraphTab> tab = reg.make(*this, page);
    if (!tab) continue;
    page->layout()->addWidget(tab->Page());
    if (!reg.caption.empty()) ui_->SSTab1->setTabText(reg.index, Q(reg.caption));
    // Both vectors grow together to the highest index placed. Positions skipped on the way hold a
    // null tab and a null kind, which Tab and List1_DblClick have to allow for.
    if (tabs_.size() <= static_cast<size_t>(reg.index)) {
      tabs_.resize(static_cast<size_t>(reg.index) + 1);
      tabKinds_.resize(static_cast<size_t>(reg.index) + 1, nullptr);
    }
    tabs_[static_cast<size_t>(reg.index)] = std::move(tab);
    tabKinds_[static_cast<size_t>(reg.index)] = reg.kind;
  }
  // Every tab in sight: the twelve captions are laid out in rows.
  tabRows_ = new TabRows(ui_->SSTab1);

  connect(ui_->SSTab1, &QTabWidget::currentChanged, this, [this](int i) { SSTab1_Click(i); });
  connect(ui_->cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
  connect(ui_->cmdResult, &QPushButton::clicked, this, [this] { cmdResult_Click(); });
  connect(ui_->cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
  connect(ui_->cmdCls, &QPushButton::clicked, this, [this] { cmdCls_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmbWidth, &QComboBox::currentTextChanged, this, [this] { cmbWidth_Change(); });
  connect(ui_->cmbStyle, &QComboBox::currentTextChanged, this, [this] { cmbStyle_Change(); });
  ui_->labColor->installEventFilter(this);
  connect(ui_->List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
  connect(ui_->HScrollx, &QScrollBar::valueChanged, this, [this](int v) { HScrollx_Change(v); });
  connect(ui_->HScrolly, &QScrollBar::valueChanged, this, [this](int v) { HScrolly_Change(v); });
  // editingFinished comes with Enter or loss of focus, so half-typed lengths are not applied.
  // Index 0 stands for the y axis and 1 for the x axis, here and in udLenOfAxis_Change.
  connect(ui_->txtLenOfAxis_y, &QLineEdit::editingFinished, this, [this] { LenOfAxis_Apply(0); });
  connect(ui_->txtLenOfAxis_x, &QLineEdit::editingFinished, this, [this] { LenOfAxis_Apply(1); });
  connect(ui_->udLenOfAxis_0, &QSpinBox::valueChanged, this, [this](int v) { udLenOfAxis_Change(0, v); });
  connect(ui_->udLenOfAxis_1, &QSpinBox::valueChanged, this, [this](int v) { udLenOfAxis_Change(1, v); });
  connect(ui_->Command1_0, &QPushButton::clicked, this, [this] { Command1_Click(0); });
  connect(ui_->Command1_1, &QPushButton::clicked, this, [this] { Command1_Click(1); });
  connect(ui_->chkDrawScale, &QCheckBox::toggled, this, [this] { chkDrawScale_Click(); });
  connect(ui_->chkNoCoordinate, &QCheckBox::toggled, this, [this] { chkNoCoordinate_Click(); });
  connect(ui_->chkWG, &QCheckBox::toggled, this, [this] { chkWG_Click(); });
  connect(ui_->chkPointTxt, &QCheckBox::toggled, this, [this] { chkPointTxt_Click(); });
  connect(ui_->cmdDrawPoint, &QPushButton::clicked, this, [this] { cmdDrawPoint_Click(); });

  // The handlers are connected by now, so writes in Form_Load run them unless a QSignalBlocker
  // holds them back.
  Form_Load();
}

FrmGraph::~FrmGraph() = default;

// Returns null for an index out of range as well as for a page that has no registered tab.
GraphTab* FrmGraph::Tab(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tabs_.size()) return nullptr;
  return tabs_[static_cast<size_t>(index)].get();
}

qui::PictureBox* FrmGraph::Picture() const { return ui_->Picture1; }

bool FrmGraph::eventFilter(QObject* watched, QEvent* event) {
  // A label has no clicked signal, so the release of a mouse button over it serves as the click.
  // Returning true ends the handling of the event here.
  if (watched == ui_->labColor && event->type() == QEvent::MouseButtonRelease) {
    labColor_Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

LineStyleFields FrmGraph::CurrentStyle() const {
  LineStyleFields s;
  s.LineStyle = Whole16(ValueOf(ui_->cmbStyle->currentText()));
  s.LineWidth = static_cast<float>(ValueOf(ui_->cmbWidth->currentText()));
  s.LineColor = swatch_;
  return s;
}

bool FrmGraph::MultImage() const { return ui_->chkMultImage->isChecked(); }

bool FrmGraph::ConfirmRangeOverflow() {
  const GraphModel& m = model_;
  // The extent of the item must already be in the model's Item fields. Touching the edge is
  // allowed: with a view from -5 to 5, an ItemXTo of 5 passes without a question and 5.01 asks.
  // The result is true only when the user cancels, so true means that the item should be given up.
  const bool leaves = m.ItemYTo > m.ViewYMax || m.ItemXFrom < m.ViewXMin || m.ItemXTo > m.ViewXMax ||
                      m.ItemYFrom < m.ViewYMin;
  if (!leaves) return false;
  return qui::CurrentPrompter().MsgBox("您所要绘制的函数图像将有部分超出当前坐标范围，您还要继续作图吗？",
                                       qui::kOKCancel) == qui::kCancel;
}

void FrmGraph::SyncList() {
  QListWidget* list = ui_->List1;
  // The list is rebuilt only when its length or a caption differs, so an ordinary redraw keeps the
  // user's selection and scroll position.
  bool same = list->count() == static_cast<int>(model_.GraphList.size());
  for (int i = 0; same && i < list->count(); ++i)
    same = S(list->item(i)->text()) == Caption(model_.GraphList[static_cast<size_t>(i)]);
  if (same) return;
  const int row = list->currentRow();
  const QSignalBlocker block(list);
  list->clear();
  for (const GraphItem& item : model_.GraphList) list->addItem(Q(Caption(item)));
  // NoUpdate restores the current row without selecting it. After a deletion the next item
  // therefore becomes current but not selected, and a second press of cmdResult does not delete it
  // unasked.
  if (row >= 0 && row < list->count()) list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

void FrmGraph::RedrawPreview() {
  SyncList();
  ++redrawCount_;
  if (!Drawers.redrawPreview) return;
  // The preview skips the items it cannot draw; nothing it raises may reach
  // the event loop.
  try {
    Drawers.redrawPreview(model_, *ui_->Picture1);
  } catch (const std::exception&) {
  }
}

void FrmGraph::UpdateViewLabels() {
  const ViewCornerTexts corners = qgraph::UpdateViewLabels(model_, *ui_->Picture1);
  ui_->labZS->setText(Q(corners.TopLeft));
  ui_->labZX->setText(Q(corners.BottomLeft));
  ui_->labYS->setText(Q(corners.TopRight));
  ui_->labYX->setText(Q(corners.BottomRight));
}

void FrmGraph::SetSwatch(Rgb color) {
  swatch_ = color;
  QPalette pal = ui_->labColor->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  ui_->labColor->setPalette(pal);
  ui_->Line1->SetColor(color);
}

void FrmGraph::Form_Load() {
  // Lengths, up/down values and scroll bars at their starting values; these
  // writes are settings, not a user's moves.
  for (QLineEdit* box : {ui_->txtLenOfAxis_y, ui_->txtLenOfAxis_x}) box->setText("10");
  // lenText_ holds the text a refused length falls back to, and udValue_ below the value that
  // udLenOfAxis_Change compares with to find the direction. Both have to agree with the controls
  // and with the view of -5 to 5 set further down.
  lenText_ = {"10", "10"};
  for (QSpinBox* ud : {ui_->udLenOfAxis_0, ui_->udLenOfAxis_1}) {
    const QSignalBlocker block(ud);
    ud->setValue(10);
  }
  udValue_ = {10, 10};
  for (QScrollBar* bar : {ui_->HScrollx, ui_->HScrolly}) {
    const QSignalBlocker block(bar);
    bar->setRange(-5, 5);
    bar->setValue(0);
  }

  ui_->cmbWidth->setCurrentText("0.75");
  ui_->cmbStyle->setCurrentText("1");
  SetSwatch(0);
  // optXTSZ_0 directs style changes to the axes and optXTSZ_2 to the grid. With optXTSZ_1 the
  // style handlers change neither, so the controls only describe the curves and points still to be
  // added.
  ui_->optXTSZ_1->setChecked(true);
  ui_->optXTSZ_2->setEnabled(false);
  {
    // Unticking here must not add a coordinate-system line: step 13 adds it.
    const QSignalBlocker b1(ui_->chkNoCoordinate);
    const QSignalBlocker b2(ui_->chkDrawScale);
    ui_->chkNoCoordinate->setChecked(false);
    ui_->chkDrawScale->setChecked(false);
  }
  ui_->chkDrawScale->setEnabled(true);
  ui_->chkMultImage->setChecked(true);

  model_.ViewXMin = -5;
  model_.ViewXMax = 5;
  model_.ViewYMin = -5;
  model_.ViewYMax = 5;
  UpdateViewLabels();

  ui_->Line1->SetColor(swatch_);
  ui_->Line1->SetDashIndex(Whole16(ValueOf(ui_->cmbStyle->currentText())));
  ui_->Line1->SetWidth(Whole16(ValueOf(ui_->cmbWidth->currentText())));

  ui_->chkPointTxt->setChecked(false);
  chkPointTxt_Click();
  ui_->SSTab1->setCurrentIndex(3);
  ui_->cmdChange->setText(kAddCaption);
  model_.ModifyMode = 0;

  CoordSystemRecord& axes = model_.CoordSystemItem;
  axes.DrawTicks = 0;
  axes.LineStyle = 0;
  axes.LineWidth = static_cast<float>(ValueOf(ui_->cmbWidth->currentText()));
  axes.LineColor = swatch_;
  axes.XMin = Whole16(model_.ViewXMin);
  axes.XMax = Whole16(model_.ViewXMax);
  axes.YMin = Whole16(model_.ViewYMin);
  axes.YMax = model_.ViewYMax;
  // GraphList has to be empty at this point, or the axes would be listed twice; cmdReset_Click
  // clears it before calling Form_Load.
  model_.GraphList.push_back(kAxesItem);

  ClearTickLists(model_);
  RedrawPreview();
}

void FrmGraph::cmdChange_Click() {
  // The button's caption is the switch itself: it names the mode now in force, and a press goes to
  // the other one. Caption and ModifyMode must therefore change together.
  if (S(ui_->cmdChange->text()) != kAddCaption) {
    ui_->cmdChange->setText(kAddCaption);
    model_.ModifyMode = 0;
  } else {
    ui_->cmdChange->setText(kModifyCaption);
    model_.ModifyMode = kYes;
  }
}

void FrmGraph::SaveCurveStyle() {
  // Remembers the style controls so that cmdResult_Click and chkWG_Click can put them back after
  // their redraw. There is one set of saved values, so a second save replaces the first.
  savedCurveStyle_ = Whole16(ValueOf(ui_->cmbStyle->currentText()));
  savedCurveWidth_ = static_cast<float>(ValueOf(ui_->cmbWidth->currentText()));
  savedCurveColor_ = swatch_;
}

void FrmGraph::RestoreCurveStyle() {
  ui_->cmbWidth->setCurrentText(Q(qrt::NumberText(savedCurveWidth_)));
  ui_->cmbStyle->setCurrentText(Q(qrt::NumberText(savedCurveStyle_)));
  SetSwatch(savedCurveColor_);
}

void FrmGraph::cmdResult_Click() {
  SaveCurveStyle();
  QListWidget* list = ui_->List1;
  const int row = list->currentRow();
  // Being current is not enough, the row must be selected too. The row number can index GraphList
  // directly because SyncList fills the list box in the same order.
  if (row < 0 || row >= static_cast<int>(model_.GraphList.size()) || !list->item(row)->isSelected()) {
    qui::CurrentPrompter().MsgBox("您没有选择任何需要删除的对象", qui::kOKOnly);
    return;
  }
  model_.GraphList.erase(model_.GraphList.begin() + row);
  RedrawPreview();
  RestoreCurveStyle();
}

void FrmGraph::cmdCls_Click() {
  // Only the list of shown items is emptied here; the records the items refer to by number are not
  // touched. The axes return at once unless chkNoCoordinate is ticked.
  model_.GraphList.clear();
  if (!ui_->chkNoCoordinate->isChecked()) model_.GraphList.push_back(kAxesItem);
  RedrawPreview();
}

void FrmGraph::cmdReset_Click() {
  if (qui::CurrentPrompter().MsgBox(
          "重置操作将取消当前所有作图操作并返回到初始状态，您确信您要执行重置操作吗？", qui::kOKCancel) !=
      qui::kOK)
    return;
  model_.GraphList.clear();
  Form_Load();
}

void FrmGraph::SSTab1_Click(int index) {
  // Switching tabs ends the styling of axes or grid and empties the tab being entered. Code that
  // fills a tab must therefore switch to it first, as List1_DblClick does.
  ui_->optXTSZ_1->setChecked(true);
  if (GraphTab* tab = Tab(index)) tab->Reset();
}

void FrmGraph::cmbWidth_Change() {
  double w = ValueOf(ui_->cmbWidth->currentText());
  if (w <= 1) {
    // Widths below 1 count as 1 from here on, so 0.75 gives a sample line one pixel wide.
    if (w < 1) w = 1;
    ui_->cmbStyle->setEnabled(true);
  } else {
    // A width above 1 forces style 1 and locks the style box. This does not loop: cmbStyle_Change
    // resets the width only for styles above 1, and the 0.75 it then writes leads back to the
    // branch that frees the style box.
    ui_->cmbStyle->setCurrentText("1");
    ui_->cmbStyle->setEnabled(false);
  }
  ui_->Line1->SetWidth(Whole16(w));
  if (ui_->optXTSZ_0->isChecked())
    model_.CoordSystemItem.LineWidth = static_cast<float>(w);
  else if (ui_->optXTSZ_2->isChecked())
    model_.GridItem.LineWidth = static_cast<float>(w);
  else
    return;
  RedrawPreview();
}

void FrmGraph::cmbStyle_Change() {
  const int16_t s = Whole16(ValueOf(ui_->cmbStyle->currentText()));
  // Dashed lines are drawn thin: a dashed style takes the width 0.75.
  if (s > 1) ui_->cmbWidth->setCurrentText("0.75");
  ui_->Line1->SetDashIndex(s);
  if (ui_->optXTSZ_0->isChecked())
    model_.CoordSystemItem.LineStyle = s;
  else if (ui_->optXTSZ_2->isChecked())
    model_.GridItem.LineStyle = s;
  else
    return;
  RedrawPreview();
}

void FrmGraph::labColor_Click() {
  const std::optional<uint32_t> picked = qui::CurrentPrompter().PickColor(static_cast<uint32_t>(swatch_));
  // A cancelled dialog keeps the colour it had.
  SetSwatch(picked ? static_cast<Rgb>(*picked) : swatch_);
  if (ui_->optXTSZ_0->isChecked())
    model_.CoordSystemItem.LineColor = swatch_;
  else if (ui_->optXTSZ_2->isChecked())
    model_.GridItem.LineColor = swatch_;
  else
    return;
  RedrawPreview();
}

void FrmGraph::cmdCancel_Click() { close(); }

void FrmGraph::closeEvent(QCloseEvent* event) {
  event->accept();
  // Both cmdCancel and the window's own close button come through here. With EndProgram empty, the
  // form closes and the program goes on.
  if (EndProgram) EndProgram();
}

// ---- view controls -------------------------------------------------------

void FrmGraph::HScrollx_Change(int value) {
  // Zero is the resting position and means no movement. A value of 2 turns a view of -5 to 5 into
  // -7 to 3, so the offset is applied once and the bar is then set back.
  if (value == 0) return;
  model_.ViewXMin -= value;
  model_.ViewXMax -= value;
  {
    // Without the blocker, changing the range or going back to 0 could emit valueChanged again and
    // shift the view a second time.
    const QSignalBlocker block(ui_->HScrollx);
    ui_->HScrollx->setRange(Whole16(model_.ViewXMin), Whole16(model_.ViewXMax));
    ui_->HScrollx->setValue(0);
  }
  UpdateViewLabels();
  RedrawPreview();
}

void FrmGraph::HScrolly_Change(int value) {
  if (value == 0) return;
  model_.ViewYMin -= value;
  // ViewYMax is handled as a 16-bit whole number, unlike the other three limits, so its computed
  // values pass through Whole16.
  model_.ViewYMax = Whole16(model_.ViewYMax - value);
  {
    const QSignalBlocker block(ui_->HScrolly);
    ui_->HScrolly->setRange(Whole16(model_.ViewYMin), model_.ViewYMax);
    ui_->HScrolly->setValue(0);
  }
  UpdateViewLabels();
  RedrawPreview();
}

void FrmGraph::LenOfAxis_Apply(int index) {
  QLineEdit* box = index == 0 ? ui_->txtLenOfAxis_y : ui_->txtLenOfAxis_x;
  QSpinBox* ud = index == 0 ? ui_->udLenOfAxis_0 : ui_->udLenOfAxis_1;
  GraphModel& m = model_;
  // The old length is taken from the view rather than from the up/down control, so half the
  // difference, added at both ends, brings the view itself to the new length about its old middle.
  const double old = qrt::RoundHalfEven(index == 0 ? m.ViewYMax - m.ViewYMin : m.ViewXMax - m.ViewXMin);
  const int cur = ud->value();
  const std::string typed = qrt::Trim(S(box->text()));
  double len = ValueOf(Q(typed));
  std::string text = S(box->text());
  // An odd length becomes the even one next to it, in the direction of the change.
  const bool even = std::fmod(len / 2, 1.0) == 0;
  // With the control at 10, typing 13 becomes 14 and typing 7 becomes 6. A fraction also counts as
  // not even: 10.5 becomes 11.5 and is then refused below.
  if (len > cur && !even)
    text = qrt::NumberText(len + 1);
  else if (len <= cur && !even)
    text = qrt::NumberText(len - 1);
  len = ValueOf(Q(qrt::Trim(text)));
  // Only an even length the up/down control can hold makes a view; anything
  // else (0, negative, fractional, huge) would empty or invert it.
  if (!(len >= 2 && len <= kLenLimit - 1 && std::fmod(len, 2.0) == 0)) {
    // A refused entry puts back the last accepted text and leaves the view and the up/down control
    // as they were. Typing 0 ends here, and so does 999 with the control at 10, since it is first
    // raised to 1000.
    box->setText(Q(lenText_[static_cast<size_t>(index)]));
    return;
  }
  box->setText(Q(text));
  lenText_[static_cast<size_t>(index)] = text;
  {
    // Unblocked, the control would call udLenOfAxis_Change, which would widen or narrow the view
    // once more. For the same reason udValue_ has to be updated by hand.
    const QSignalBlocker block(ud);
    ud->setValue(static_cast<int>(len));
  }
  udValue_[static_cast<size_t>(index)] = static_cast<int>(len);
  // Going from 10 to 14 gives d = 2, so a view of -5 to 5 becomes -7 to 7. A shorter length gives
  // a negative d and draws both ends inwards.
  const double d = (len - old) / 2;
  if (index == 0) {
    m.ViewYMax = Whole16(m.ViewYMax + d);
    m.ViewYMin -= d;
  } else {
    m.ViewXMax += d;
    m.ViewXMin -= d;
  }
  UpdateViewLabels();
  RedrawPreview();
}

void FrmGraph::udLenOfAxis_Change(int index, int value) {
  const size_t i = static_cast<size_t>(index);
  const int before = udValue_[i];
  // The new value is recorded before the comparison, so later changes are measured from it even
  // when this one leaves the view alone.
  udValue_[i] = value;
  if (value == before) return;
  GraphModel& m = model_;
  const bool down = value < before;
  // Going down to 0 or less, or up to the limit of 999, leaves the view limits and the text box
  // unchanged.
  const bool changes = down ? value > 0 : value < kLenLimit;
  if (changes) {
    // Both ends move by 1 whatever the size of the change, which suits a control that moves in
    // steps of 2: going from 10 to 12 turns -5 to 5 into -6 to 6.
    const int step = down ? -1 : 1;
    if (index == 0) {
      m.ViewYMax = Whole16(m.ViewYMax + step);
      m.ViewYMin -= step;
    } else {
      m.ViewXMax += step;
      m.ViewXMin -= step;
    }
    UpdateViewLabels();
    QLineEdit* box = index == 0 ? ui_->txtLenOfAxis_y : ui_->txtLenOfAxis_x;
    lenText_[i] = qrt::NumberText(value);
    // setText does not emit editingFinished, so this does not lead back into LenOfAxis_Apply.
    box->setText(Q(lenText_[i]));
  }
  if (!zooming_) RedrawPreview();
}

void FrmGraph::Command1_Click(int index) {
  // Both axes change with one click: the preview is drawn once, for both.
  const std::array<int, 2> before = udValue_;
  // While this is set, udLenOfAxis_Change still moves the view limits but leaves the drawing to
  // this method.
  zooming_ = true;
  for (QSpinBox* ud : {ui_->udLenOfAxis_0, ui_->udLenOfAxis_1}) {
    if (index == 0) {
      // Index 0 shortens the axes and the other index lengthens them. A length of 4 becomes 2, and
      // 2 stays, so the view cannot shrink to nothing.
      if (ud->value() >= 3) ud->setValue(ud->value() - 2);
    } else {
      // At the upper limit the control keeps its value.
      ud->setValue(std::min(kLenLimit, ud->value() + 2));
    }
  }
  zooming_ = false;
  // When both controls were already at their limit nothing has changed, and the preview is not
  // drawn again.
  if (udValue_ != before) RedrawPreview();
}

void FrmGraph::chkDrawScale_Click() {
  model_.CoordSystemItem.DrawTicks = ui_->chkDrawScale->isChecked() ? kYes : kNo;
  RedrawPreview();
}

void FrmGraph::chkNoCoordinate_Click() {
  if (ui_->chkNoCoordinate->isChecked()) {
    if (model_.GraphList.empty()) return;
    for (auto it = model_.GraphList.begin(); it != model_.GraphList.end(); ++it) {
      if (it->kind == &kAxesKind) {
        // erase invalidates the iterator, so the loop has to be left at once; one axes entry is
        // removed.
        model_.GraphList.erase(it);
        break;
      }
    }
    // Clearing the tick runs chkDrawScale_Click when it was set, which also switches DrawTicks off
    // in the model.
    ui_->chkDrawScale->setChecked(false);
    ui_->chkDrawScale->setEnabled(false);
  } else {
    model_.GraphList.push_back(kAxesItem);
    ui_->chkDrawScale->setEnabled(true);
  }
  RedrawPreview();
}

void FrmGraph::chkWG_Click() {
  if (ui_->chkWG->isChecked()) {
    // The grid takes the style shown at the moment of ticking. Choosing optXTSZ_2 afterwards makes
    // later changes of the style controls apply to the grid.
    model_.GridItem.LineStyle = Whole16(ValueOf(ui_->cmbStyle->currentText()));
    model_.GridItem.LineWidth = static_cast<float>(ValueOf(ui_->cmbWidth->currentText()));
    model_.GridItem.LineColor = swatch_;
    model_.GraphList.push_back(kGridItem);
    ui_->optXTSZ_2->setEnabled(true);
    ui_->optXTSZ_2->setChecked(true);
  } else {
    SaveCurveStyle();
    for (auto it = model_.GraphList.begin(); it != model_.GraphList.end(); ++it) {
      if (it->kind == &kGridKind) {
        model_.GraphList.erase(it);
        break;
      }
    }
    RedrawPreview();
    RestoreCurveStyle();
    // The choice for the grid is disabled and optXTSZ_1 chosen, so that style changes no longer go
    // to a grid that is not listed.
    ui_->optXTSZ_2->setEnabled(false);
    ui_->optXTSZ_1->setChecked(true);
  }
  RedrawPreview();
}

// ---- points --------------------------------------------------------------

void FrmGraph::chkPointTxt_Click() {
  const bool on = ui_->chkPointTxt->isChecked();
  // Ticking proposes the label "P", and unticking empties and locks the box. A label of one's own
  // must therefore be written after the tick is set.
  ui_->txtPoint_2->setText(on ? "P" : "");
  ui_->txtPoint_2->setEnabled(on);
}

void FrmGraph::cmdDrawPoint_Click() {
  const std::string xs = S(ui_->txtPoint_0->text());
  const std::string ys = S(ui_->txtPoint_1->text());
  if (xs.empty() || ys.empty()) {
    qui::CurrentPrompter().MsgBox("您还没有输入点P的坐标值！", qui::kOKOnly);
    return;
  }
  // Both coordinates are worked out before a record is made, so an error in the second one leaves
  // nothing half stored.
  double xy[2] = {0, 0};
  try {
    const std::string* texts[2] = {&xs, &ys};
    for (int k = 0; k < 2; ++k) {
      const double v = qcore::Evaluator().Eval(qcore::NormalizeExpression(*texts[k]));
      // A value that is no finite number cannot be placed.
      if (!std::isfinite(v)) throw qrt::RuntimeError(13, qrt::DescriptionOf(13));
      // Going through the text form rounds to two decimals: 1/3 is placed at 0.33.
      xy[k] = qrt::Val(qrt::Format(v, "0.00"));
    }
  } catch (const qrt::RuntimeError& e) {
    qui::CurrentPrompter().MsgBox("您输入的点的坐标表达式可能有误，请检查！", qui::kOKOnly, e.description());
    return;
  }
  PointRecord rec;
  rec.X = xy[0];
  rec.Y = xy[1];
  // The typed expressions are kept beside the rounded numbers, so reopening the point shows "1/3"
  // again and not 0.33.
  rec.XText = xs;
  rec.YText = ys;
  rec.ShowDot = kYes;
  const Flag marks = ui_->chkPointOnly->isChecked() ? kNo : kYes;
  // The four marks are switched on or off together; ReopenPoint ticks chkPointOnly again only if
  // it finds all four off.
  rec.TickX = rec.TickY = rec.DropToYAxis = rec.DropToXAxis = marks;
  if (ui_->chkPointTxt->isChecked()) rec.Label = qrt::Trim(S(ui_->txtPoint_2->text()));
  // Assigning through the base type copies the style fields alone and leaves the coordinates,
  // marks and label in place.
  static_cast<LineStyleFields&>(rec) = CurrentStyle();
  StoreItem(model_, rec);
  RedrawPreview();
}

// ---- modify mode ---------------------------------------------------------

void FrmGraph::WriteStyleControls(const LineStyleFields& style) {
  SetSwatch(style.LineColor);
  // The style box goes first: a dashed style resets the width box, which
  // must then show the item's own width.
  ui_->cmbStyle->setCurrentText(Q(qrt::NumberText(style.LineStyle)));
  ui_->cmbWidth->setCurrentText(Q(qrt::NumberText(style.LineWidth)));
  // The sample line is also set directly, because a box whose text is already the wanted one emits
  // no signal.
  ui_->Line1->SetDashIndex(style.LineStyle);
  ui_->Line1->SetWidth(std::max<int>(1, Whole16(style.LineWidth)));
}

void FrmGraph::ReopenPoint(int16_t n) {
  if (n < 0 || n >= model_.PointCount || static_cast<size_t>(n) >= model_.PointRecords.size()) return;
  const PointRecord rec = model_.PointRecords[static_cast<size_t>(n)];
  // This comes before WriteStyleControls, whose writes run the style handlers: with optXTSZ_0 or
  // optXTSZ_2 chosen, the point's style would end up in the axes or the grid.
  ui_->optXTSZ_1->setChecked(true);
  WriteStyleControls(rec);
  ui_->txtPoint_0->setText(Q(rec.XText));
  ui_->txtPoint_1->setText(Q(rec.YText));
  // The tick is set before the label because chkPointTxt_Click writes "P" into the box when the
  // tick goes on.
  ui_->chkPointTxt->setChecked(!rec.Label.empty());
  if (!rec.Label.empty()) ui_->txtPoint_2->setText(Q(rec.Label));
  ui_->chkPointOnly->setChecked(rec.TickX == 0 && rec.TickY == 0 && rec.DropToYAxis == 0 && rec.DropToXAxis == 0);
}

void FrmGraph::List1_DblClick() {
  if (model_.ModifyMode == 0) return;
  // The row addresses the model's item: the caption only shows it.
  const int row = ui_->List1->currentRow();
  if (ui_->List1->currentItem() == nullptr || row < 0 || row >= static_cast<int>(model_.GraphList.size())) return;
  const GraphItem item = model_.GraphList[static_cast<size_t>(row)];
  model_.ModifyIndex = item.n;
  model_.ModifyKind = item.kind;
  // Points have no tab of their own; they are edited in the controls on the form itself.
  if (item.kind == &KindTraits<PointRecord>::Kind) return ReopenPoint(item.n);
  // The position found is the tab index. Pages without a registered tab hold a null kind, so an
  // item with a null kind could match one of them; the check below therefore rejects it
  // separately.
  const auto tab = std::find(tabKinds_.begin(), tabKinds_.end(), item.kind);
  const KindDrawers* kind = DrawersOf(item.kind);
  if (item.kind == nullptr || tab == tabKinds_.end() || kind == nullptr || !kind->style) return;
  const std::optional<LineStyleFields> style = kind->style(model_, item.n);
  if (!style) return;
  const int index = static_cast<int>(tab - tabKinds_.begin());
  // The switch comes first because SSTab1_Click resets the tab and chooses optXTSZ_1; done later
  // it would wipe what Reopen fills in. If the tab is already in front, no signal is sent and the
  // reset is left to Reopen.
  ui_->SSTab1->setCurrentIndex(index);
  WriteStyleControls(*style);
  if (GraphTab* page = Tab(index)) page->Reopen(item.n);
}

// ---- insertion into the document ------------------------------------------

void FrmGraph::cmdOK_Click() {
  // A call arriving while a graph is being drawn is ignored, so two insertions cannot mix their
  // shapes.
  if (drawing_) return;
  drawing_ = true;
  // No message pumping while drawing: the button is off until the graph is placed.
  ui_->cmdOK->setEnabled(false);
  setWindowTitle("正在绘制函数图像，请稍候 :-)");
  bool placed = false;
  try {
    qword::Application& app = qcore::WordApp();
    qword::Doc doc = app.ActiveDocument();
    // The position and paragraph of the insertion point are read before any
    // writer runs: the formula labels move the selection into their boxes.
    qcore::GetInsertionPointPosition();
    const qcore::InsertionPoint at = qcore::InsertPos();
    const qword::Range anchor = app.Selection().Range();
    app.SetScreenUpdating(false);
    // Place works at the end on whatever names the list holds, so it is emptied before the first
    // item is drawn.
    qcore::ResetShapeNameList();

    // The frame is this insertion's own, made before any item so that items
    // listed before (or without) the coordinate system are drawn in it.
    qgraphw::WordGeometry frame;
    // Without a frame function, or when it yields no frame, the items are drawn with a default
    // WordGeometry.
    if (Drawers.pageFrame) frame = Drawers.pageFrame(model_.CoordSystemItem).value_or(qgraphw::WordGeometry{});
    // The loop runs over a copy, so a change to GraphList during the drawing cannot invalidate it.
    for (const GraphItem& item : std::vector<GraphItem>(model_.GraphList)) {
      if (!Drawers.drawItem) continue;
      // The selection returns to the insertion point for each item, because the item before may
      // have moved it.
      anchor.Select();
      try {
        Drawers.drawItem(model_, item, frame);
      } catch (const std::exception& e) {
        // One item that cannot be drawn leaves the rest of the graph whole.
        Report(e, 2);
      }
    }
    // The last item may have moved the selection too, so it is put back before the tick labels are
    // drawn.
    anchor.Select();
    if (Drawers.drawTickLabels) {
      try {
        Drawers.drawTickLabels(model_, frame);
      } catch (const std::exception& e) {
        Report(e, 3);
      }
    }

    qcore::PageFrame page;
    page.printable = qcore::PrintableBox(doc);
    // Reached even when single items failed, since their exceptions are caught in the loop; what
    // was drawn is still placed.
    qcore::Drawing(qcore::ShapeNames(), page).Place(at);
    setWindowTitle("图像插入Word已经完成！");
    placed = true;
  } catch (const std::exception& e) {
    Report(e, 0);
  }
  // After a failure the title returns to the program's name, while a success leaves the message of
  // completion standing.
  if (!placed) setWindowTitle(qcore::kAppTitle);
  // This runs after success and failure alike, so screen updating does not stay off. HasWordApp is
  // asked first because getting the application may be the very step that failed, and this call
  // stands outside the try block.
  if (qcore::HasWordApp()) qcore::WordApp().SetScreenUpdating(true);
  ui_->cmdOK->setEnabled(true);
  drawing_ = false;
}

FrmGraph* ShowFrmGraph() {
  // The reference leads to the static pointer itself, so a form made here is the one that later
  // calls and CurrentFrmGraph find.
  QPointer<FrmGraph>& form = Instance();
  if (form.isNull()) form = new FrmGraph();
  form->show();
  return form.data();
}

// Null until the form is first shown, and again once it has been deleted, so callers have to
// check.
FrmGraph* CurrentFrmGraph() { return Instance().data(); }

}  // namespace qgraph
