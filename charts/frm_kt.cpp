/*
 * Hosts the flow-chart template in a frame inside the dialog, adds boxes to it and inserts the
 * result into the user's document. Form_Load has to succeed first: it records the user's document,
 * opens the template and stores it in WorkDocument, which the button handlers then read. A start
 * that is refused and a normal close both end in Form_Unload.
 */
#include "charts/frm_kt.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <exception>

#include "charts/dialog_support.h"
#include "charts/flow_chart.h"
#include "core/error_report.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "platform/ui/prompter.h"
#include "platform/word/view/document_frame.h"
#include "platform/word/word.h"
#include "ui_frm_kt.h"

namespace qcharts {

namespace {

constexpr const char* kTitle = "框图";

std::string Describe(const std::exception& e) {
  if (const auto* r = dynamic_cast<const qrt::RuntimeError*>(&e)) return r->description();
  return e.what();
}

}  // namespace

namespace {

// The dialog's document frame, made in its place when it first opens a
// document (it needs the running host).
class DocumentFrameAdapter : public FlowChartFrame {
 public:
  explicit DocumentFrameAdapter(QWidget* place) : place_(place) {}
  // The frame is made once, on the first Open; until then the other methods do nothing. place_ is
  // its Qt parent and deletes it, so the adapter must not.
  std::string Open(const std::string& path) override {
    if (frame_ == nullptr) {
      auto* layout = new QVBoxLayout(place_);
      layout->setContentsMargins(0, 0, 0, 0);
      frame_ = new qword::DocumentFrame(place_);
      layout->addWidget(frame_);
    }
    return frame_->Open(path);
  }
  void PrintLayout() override {
    if (frame_ != nullptr) frame_->SetLayout(qword::DocumentFrame::Layout::Print);
  }
  void ShowOnlyToolbars(const std::vector<std::string>& names) override {
    if (frame_ != nullptr) frame_->ShowOnlyToolbars(names);
  }
  void RegisterAction(const std::string& macro, std::function<void()> action) override {
    if (frame_ != nullptr) frame_->RegisterAction(macro, std::move(action));
  }
  void StartDrawing(bool arrow) override {
    if (frame_ != nullptr)
      frame_->StartDrawing(arrow ? qword::DocumentFrame::DrawTool::Arrow : qword::DocumentFrame::DrawTool::Line);
  }
  void Close() override {
    if (frame_ != nullptr) frame_->Close();
  }

 private:
  QWidget* place_;
  qword::DocumentFrame* frame_ = nullptr;
};

}  // namespace

FrmKT::FrmKT(std::unique_ptr<FlowChartFrame> frame) : ui_(std::make_unique<Ui::frmKT>()), frame_(std::move(frame)) {
  ui_->setupUi(this);
  EndProgram = [] { qcore::exitQuorblex(); };
  // setupUi has to come first, since dsoFramer1 exists only after it.
  if (!frame_) frame_ = std::make_unique<DocumentFrameAdapter>(ui_->dsoFramer1);
  const std::array<QPushButton*, 4> boxes = {ui_->cmdKT_0, ui_->cmdKT_1, ui_->cmdKT_2, ui_->cmdKT_3};
  for (int i = 0; i < 4; ++i)
    connect(boxes[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdKT_Click(i); });
  connect(ui_->cmdInser2Word, &QPushButton::clicked, this, [this] { cmdInser2Word_Click(); });
}

FrmKT::~FrmKT() = default;

// Form_Unload also runs EndProgram. The result is always false so that Form_Load can return it as
// its own.
bool FrmKT::Refuse(const std::string& message) {
  qui::CurrentPrompter().MsgBox(message, qui::kOKOnly + qui::kExclamation, kTitle);
  Form_Unload();
  return false;
}

bool FrmKT::Form_Load() {
  qword::Application& app = qcore::WordApp();
  // Read before the template opens, so the name cannot be the template's. It is empty when no
  // document is active.
  qcore::Shared().UserDocName = app.HasActiveDocument() ? app.ActiveDocument().FullName() : std::string();
  const std::string path = qsys::ProgramFolder() + "/" + kFlowChartTemplate;
  if (!qsys::FileExists(path)) return Refuse("找不到框图模板 " + path + "，框图工具无法启动。");
  std::string fullName;
  try {
    fullName = frame_->Open(path);
  } catch (const std::exception& e) {
    return Refuse("框图模板 " + path + " 无法打开：" + Describe(e));
  }
  frame_->PrintLayout();
  // The document is looked up by the name Open returned, not taken as the active one, because the
  // user's document stays active.
  qword::Doc hosted = FindDocumentByFullName(app, fullName);
  if (!hosted.IsValid()) return Refuse("框图模板 " + path + " 无法打开。");
  qcore::WorkDocument() = hosted;
  if (!HasTemplateBar(hosted.Data(), kFlowChartBar))
    return Refuse(std::string("框图模板 ") + path + " 中没有名为 " + kFlowChartBar + " 的工具栏，框图工具无法启动。");
  // Only the template's own bar, and only in the frame: the user's window
  // keeps its toolbars.
  frame_->ShowOnlyToolbars({kFlowChartBar});
  // These calls need an earlier Open: without a frame the adapter drops them.
  frame_->RegisterAction(kDrawLineMacro, [this] { frame_->StartDrawing(false); });
  frame_->RegisterAction(kDrawArrowMacro, [this] { frame_->StartDrawing(true); });
  try {
    AddFlowChartCanvas(hosted);
  } catch (const std::exception& e) {
    return Refuse("框图画布无法创建：" + Describe(e));
  }
  return true;
}

void FrmKT::cmdKT_Click(int index) {
  // A failure is reported here and the dialog stays open, so another box can be tried.
  try {
    AddFlowChartBox(qcore::WorkDocument(), index);
  } catch (const std::exception& e) {
    ReportFailure(e, "cmdKT_Click", 2);
  }
}

// Passes on the document name kept by Form_Load; a successful insertion shows no message.
void FrmKT::cmdInser2Word_Click() {
  const InsertOutcome outcome =
      InsertFlowChart(qcore::WordApp(), qcore::WorkDocument(), qcore::Shared().UserDocName);
  if (outcome != InsertOutcome::Inserted)
    qui::CurrentPrompter().MsgBox(InsertOutcomeMessage(outcome), qui::kOKOnly + qui::kExclamation, kTitle);
}

void FrmKT::closeEvent(QCloseEvent* event) {
  event->accept();
  Form_Unload();
}

// Reached from Refuse and from closing, but does its work once. An error while closing the frame
// is dropped so that WorkDocument is still cleared and EndProgram still runs.
void FrmKT::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // The hosted document is never saved: it leaves the host with the dialog.
  try {
    frame_->Close();
  } catch (const std::exception&) {
  }
  qcore::WorkDocument() = qword::Doc();
  if (EndProgram) EndProgram();
}

// When Form_Load returns false, Form_Unload has already run, so the dialog is not shown.
void ShowKT() {
  auto* form = new FrmKT();
  if (!form->Form_Load()) return;
  form->show();
}

}  // namespace qcharts
