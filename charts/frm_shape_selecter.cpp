#include "charts/frm_shape_selecter.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "charts/dialog_support.h"
#include "charts/label_text.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/session_host.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/ui/prompter.h"
#include "platform/word/word.h"
#include "ui_frm_shape_selecter.h"

namespace qcharts {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr const char* kNoShapes = "当前页中没有图形对象";
constexpr const char* kAnotherRuns = "另一个 quorblex 正在运行，对象选择器无法打开。请先关闭它，再打开对象选择器。";

// The text frame's text, its last paragraph mark left out.
std::string StoryText(const qword::Range& whole) {
  std::string text = whole.Text();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// Writes the edited text into the box: plain runs as text, braced codes as
// fields. The new text goes in front of the old one, so it takes the old
// text's formatting, and the old text is removed after it.
void WriteLabelText(qword::ShapeItem box, const std::string& edited) {
  qword::Range whole = box.TextFrame().TextRange();
  const std::string old = StoryText(whole);
  // Nothing changed: the text, its fields and their results stay as they are.
  if (EditableLabelText(old) == edited) return;
  qword::Doc doc = qcore::WordApp().ActiveDocument();
  const qword::StoryId story = whole.Story();
  const int start = whole.Start();
  const int oldLength = whole.End() - 1 - start;
  int at = start;
  for (const LabelPiece& piece : LabelPieces(edited)) {
    qword::Range here = qcore::StoryRange(doc, story, at, at);
    if (piece.field)
      here.Fields().Add(here, qword::wdFieldEmpty, piece.text, false);
    else
      here.SetText(piece.text);
    at = here.End();
  }
  if (oldLength > 0) qcore::StoryRange(doc, story, at, at + oldLength).Delete();
}

}  // namespace

std::string ShortShapeName(const std::string& name) { return name.substr(0, name.find("：")); }

FrmShapeSelecter::FrmShapeSelecter() : ui_(std::make_unique<Ui::frmShapeSelecter>()) {
  ui_->setupUi(this);
  channelPath = qword::ViewChannelPath();
  AnotherInstanceRunning = [] { return qcore::AnotherProgramInstance(); };
  EndProgram = [] { qcore::exitQuorblex(); };
  // It keeps itself above the document it works on.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(true);
  connect(ui_->List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
  const std::array<QPushButton*, 4> moves = {ui_->Command1_0, ui_->Command1_1, ui_->Command1_2, ui_->Command1_3};
  for (int i = 0; i < 4; ++i)
    connect(moves[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
  connect(ui_->Command2_0, &QPushButton::clicked, this, [this] { Command2_Click(0); });
  connect(ui_->Command2_1, &QPushButton::clicked, this, [this] { Command2_Click(1); });
  connect(ui_->cmdChangeText, &QPushButton::clicked, this, [this] { cmdChangeText_Click(); });
}

FrmShapeSelecter::~FrmShapeSelecter() = default;

bool FrmShapeSelecter::Form_Load() {
  if (AnotherInstanceRunning && AnotherInstanceRunning()) {
    // Two tools working on one selection would undo each other's picks.
    qui::CurrentPrompter().MsgBox(kAnotherRuns, qui::kOKOnly + qui::kExclamation, qui::kDefaultTitle);
    Form_Unload();
    return false;
  }
  int step = 1;
  try {
    ui_->List1->clear();
    ui_->List2->clear();
    qword::Application& app = qcore::WordApp();
    if (app.Selection().ShapeRange().Count() <= 0) {
      step = 2;
      qword::ShapeRange onPage = app.ActiveDocument().BookmarkRange("\\Page").ShapeRange();
      if (onPage.Count() >= 1) {
        onPage.Select();
      } else {
        qui::CurrentPrompter().MsgBox(kNoShapes, qui::kOKOnly, qui::kDefaultTitle);
        Form_Unload();
        return false;
      }
    }
    step = 3;
    qword::ShapeRange selected = app.Selection().ShapeRange();
    const int count = selected.Count();
    const QSignalBlocker quiet(ui_->List1);
    for (int i = 1; i <= count; ++i) {
      const std::string name = selected.Item(i).Name();
      ui_->List1->addItem(Q(ShortShapeName(name)));
      ui_->List2->addItem(Q(name));
    }
  } catch (const std::exception& e) {
    ReportFailure(e, "Form_Load", step);
  }
  ReachDocumentWindow();
  return true;
}

void FrmShapeSelecter::ReachDocumentWindow() {
  // The window answers from its event loop, which may wait for the host this
  // step holds: the step ends first.
  qcore::EndSessionStep();
  try {
    view_ = qword::ConnectToView(channelPath);
    view_->Listen();
  } catch (const qrt::RuntimeError&) {
    view_.reset();  // no document window: a pick has nothing to bring to the front
  }
  try {
    qcore::BeginSessionStep();
  } catch (const qrt::RuntimeError& e) {
    ReportFailure(e, "Form_Load", 4);
  }
}

std::vector<std::string> FrmShapeSelecter::PickedNames() const {
  std::vector<std::string> names;
  for (int k = 0; k < ui_->List1->count(); ++k)
    if (ui_->List1->item(k)->isSelected()) names.push_back(S(ui_->List2->item(k)->text()));
  return names;
}

void FrmShapeSelecter::List1_Click() {
  for (int k = 0; k < ui_->List1->count() && k < ui_->List2->count(); ++k)
    ui_->List2->item(k)->setSelected(ui_->List1->item(k)->isSelected());
  const std::vector<std::string> names = PickedNames();
  bool oneTextBox = false;
  try {
    if (!names.empty()) {
      qword::Shapes shapes = qcore::WordApp().ActiveDocument().Shapes();
      shapes.Range(names).Select();
      if (names.size() == 1) {
        qword::ShapeItem shape = shapes.Item(names.front());
        if (shape.Type() == qword::msoTextBox) {
          ui_->txtTextBox->setText(Q(EditableLabelText(StoryText(shape.TextFrame().TextRange()))));
          oneTextBox = true;
        }
      }
    }
  } catch (const std::exception& e) {
    ReportFailure(e, "List1_Click", 2);
  }
  ui_->txtTextBox->setEnabled(oneTextBox);
  ui_->cmdChangeText->setEnabled(oneTextBox);
  // The document's window comes to the front; this one stays above it.
  if (view_ && !view_->Send(qword::ViewMessage::Of(qword::ViewMessage::Kind::Activate))) view_.reset();
}

void FrmShapeSelecter::Command1_Click(int index) {
  // The shapes picked here, whatever the selection became meanwhile in the
  // document's window; nothing picked, nothing moves.
  const std::vector<std::string> names = PickedNames();
  if (names.empty()) return;
  try {
    qword::ShapeRange picked = qcore::WordApp().ActiveDocument().Shapes().Range(names);
    switch (index) {
      case 0: picked.IncrementTop(-1.0f); break;
      case 1: picked.IncrementTop(1.0f); break;
      case 2: picked.IncrementLeft(-1.0f); break;
      case 3: picked.IncrementLeft(1.0f); break;
      default: break;
    }
  } catch (const std::exception& e) {
    ReportFailure(e, "Command1_Click", 1);
  }
}

void FrmShapeSelecter::Command2_Click(int index) {
  bool changed = false;
  {
    const QSignalBlocker quiet(ui_->List1);
    for (int k = 0; k < ui_->List1->count(); ++k) {
      QListWidgetItem* item = ui_->List1->item(k);
      const bool want = index == 0 ? true : !item->isSelected();
      if (item->isSelected() != want) {
        item->setSelected(want);
        changed = true;
      }
    }
  }
  // The picking runs for the change, once: its outcome is that of the last
  // entry's change.
  if (changed) List1_Click();
}

void FrmShapeSelecter::cmdChangeText_Click() {
  const std::vector<std::string> names = PickedNames();
  if (names.size() != 1) return;
  try {
    qword::ShapeItem box = qcore::WordApp().ActiveDocument().Shapes().Item(names.front());
    if (box.Type() != qword::msoTextBox) return;
    WriteLabelText(box, S(ui_->txtTextBox->text()));
  } catch (const std::exception& e) {
    ReportFailure(e, "cmdChangeText_Click", 1);
  }
}

void FrmShapeSelecter::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

void FrmShapeSelecter::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (EndProgram) EndProgram();
}

void ShowShapeSelecter() {
  auto* form = new FrmShapeSelecter();
  if (!form->Form_Load()) return;
  form->exec();
}

}  // namespace qcharts
