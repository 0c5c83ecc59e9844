/*
 * Applies one set of deletions or changes to Word documents from a dialog. cmdOK_Click clears the
 * two result lists, hands the run to RunDeleteTab or RunModifyTab by the current tab, and ends
 * with ReportFailures. Each tab method checks the input, then either changes the active document,
 * which stays open and unsaved, or works on a folder: CollectAndBackUp fills files_,
 * ForEachDocument opens, changes, saves and closes the documents in it, and Rename comes last
 * because files_ holds the paths they are opened by. failures_ gathers errors of files or of the
 * run, notes_ single items an operation could not change.
 */
#include "documents/frm_word_bat.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/session_host.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "ui_frm_word_bat.h"

namespace qdocs {

namespace {

// Both directions go through UTF-8, so Chinese paths and search texts survive the trip between Qt
// and std::string.
std::string S(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The ratio typed into a box: its leading number, in single precision; a
// text without one gives 0.
float Ratio(const QLineEdit* box) {
  // RunModifyTab takes 0 as no scaling, so a ticked box whose text gives no usable number leaves
  // the documents unscaled instead of ending the run.
  try {
    return static_cast<float>(qrt::Val(S(box->text())));
  } catch (const qrt::RuntimeError&) {
    return 0;
  }
}

const char* const kMismatchContent = "查找和替换信息不匹配，文件内容修改被忽略。";
const char* const kMismatchInfo = "查找和替换信息不匹配，文件信息修改被忽略。";
const char* const kMismatchName = "查找和替换信息不匹配，文件名修改被忽略。";

}  // namespace

FrmWordBat::FrmWordBat() : ui_(std::make_unique<Ui::frmWordBat>()) {
  ui_->setupUi(this);
  // ShowWordBat keeps no pointer to the form, so closing the window has to free it.
  setAttribute(Qt::WA_DeleteOnClose);
  EndProgram = [] { qcore::exitQuorblex(); };
  connect(ui_->cmdFolder, &QPushButton::clicked, this, [this] { cmdFolder_Click(); });
  connect(ui_->cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  connect(ui_->chkActiveDoc, &QCheckBox::toggled, this, [this] { chkActiveDoc_Click(); });
  connect(ui_->chkBlankLine, &QCheckBox::toggled, this, [this] { chkBlankLine_Click(); });
  connect(ui_->txtFileName, &QLineEdit::textChanged, this, [this] { txtFileName_Change(); });
  connect(ui_->txtFileInfo, &QLineEdit::textChanged, this, [this] { txtFileInfo_Change(); });
  Form_Load();
}

// Defaulted here because the header only declares Ui::frmWordBat, and unique_ptr needs the
// complete type to delete it.
FrmWordBat::~FrmWordBat() = default;

void FrmWordBat::Form_Load() {
  ui_->SSTab1->setCurrentIndex(0);
  ui_->chkFast->setChecked(false);
}

void FrmWordBat::Message(const std::string& text) {
  qui::CurrentPrompter().MsgBox(text, qui::kOKOnly, qui::kDefaultTitle);
}

void FrmWordBat::cmdFolder_Click() {
  const std::optional<std::string> folder = qui::CurrentPrompter().PickFolder("浏览文件夹", S(ui_->txtFolder->text()));
  if (folder && !folder->empty()) ui_->txtFolder->setText(Q(*folder));
}

void FrmWordBat::cmdSelectAll_Click() {
  // Ticking chkBlankLine fires its toggled signal, so the question in chkBlankLine_Click comes up
  // in the middle of this loop. Refusing it clears that one box, and the loop goes on with the
  // rest.
  for (QCheckBox* box : {ui_->chkPageHeader, ui_->chkLinkInShape, ui_->chkLinkInTxt, ui_->chkBlankLine,
                         ui_->chkFileName, ui_->chkFileInfo})
    box->setChecked(true);
}

void FrmWordBat::chkActiveDoc_Click() {
  const bool folderMode = !ui_->chkActiveDoc->isChecked();
  // These controls matter only to a folder run. They are disabled, not cleared, so their settings
  // are still there when the user returns to folder mode.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->txtFolder, ui_->cmdFolder, ui_->chkSubFolder, ui_->chkBack,
                                                   ui_->chkFast, ui_->chkFileName, ui_->txtFileName,
                                                   ui_->txtFile_Change_0, ui_->txtFile_Change_1})
    w->setEnabled(folderMode);
}

void FrmWordBat::chkBlankLine_Click() {
  // Unticking needs no confirmation, and this test also ends the nested call that
  // setChecked(false) below causes.
  if (!ui_->chkBlankLine->isChecked()) return;
  const qui::Answer a = qui::CurrentPrompter().MsgBox(
      "删除空行可能删除定位于其中某个空行上的图片对象,您确定仍要删除空行吗？", qui::kOKCancel, qui::kDefaultTitle);
  if (a != qui::kOK) ui_->chkBlankLine->setChecked(false);
}

void FrmWordBat::txtFileName_Change() {
  if (!ui_->txtFileName->text().isEmpty()) ui_->chkFileName->setChecked(true);
}

void FrmWordBat::txtFileInfo_Change() {
  if (!ui_->txtFileInfo->text().isEmpty()) ui_->chkFileInfo->setChecked(true);
}

void FrmWordBat::cmdExit_Click() {
  // Lets go of the shared document reference first, since EndProgram may not return.
  qcore::WorkDocument() = qword::Doc();
  if (EndProgram) EndProgram();
}

bool FrmWordBat::CountDeleteChoices() const {
  for (const QCheckBox* box : {ui_->chkBlankLine, ui_->chkPageHeader, ui_->chkLinkInShape, ui_->chkLinkInTxt,
                               ui_->chkFileName, ui_->chkFileInfo})
    if (box->isChecked()) return false;
  return true;
}

bool FrmWordBat::ValidateTabChoices() const {
  // chkFileName does not count, since renaming needs no open document; with that box alone ticked,
  // ForEachDocument is not called. The name boxes of the second tab are left out below for the
  // same reason.
  if (ui_->SSTab1->currentIndex() == 0)
    return ui_->chkBlankLine->isChecked() || ui_->chkPageHeader->isChecked() || ui_->chkLinkInShape->isChecked() ||
           ui_->chkLinkInTxt->isChecked() || ui_->chkFileInfo->isChecked();
  return !ui_->txtFile_Change_2->text().isEmpty() || !ui_->txtFile_Change_4->text().isEmpty() ||
         ui_->chkDQ_0->isChecked() || ui_->chkDQ_1->isChecked() || ui_->chkFS_0->isChecked() ||
         ui_->chkFS_1->isChecked();
}

void FrmWordBat::Note(const std::string& file, const Problems& problems) {
  for (const std::string& p : problems) notes_.push_back(file + "：" + p);
}

void FrmWordBat::cmdOK_Click() {
  // The dialog stays open between runs, so without this the results of the last run would be
  // listed again.
  failures_.clear();
  notes_.clear();
  try {
    if (ui_->SSTab1->currentIndex() == 0)
      RunDeleteTab();
    else
      RunModifyTab();
  } catch (const qrt::RuntimeError& e) {
    // The run goes on past each document's failure; what reaches here (no
    // host to work with) ends only this run.
    failures_.push_back(e.description());
  }
  ReportFailures();
}

void FrmWordBat::RunDeleteTab() {
  const bool blank = ui_->chkBlankLine->isChecked(), header = ui_->chkPageHeader->isChecked(),
             linkShape = ui_->chkLinkInShape->isChecked(), linkText = ui_->chkLinkInTxt->isChecked(),
             info = ui_->chkFileInfo->isChecked();
  // The dereference relies on PairLists giving a value when the replacement list is empty, which
  // here means deleting each keyword. It runs before the checks below, so txtFileInfo may still be
  // empty at this point.
  const Pairs infoPairs = *PairLists(S(ui_->txtFileInfo->text()), "");
  auto operations = [=, this](qword::Doc doc) {
    const std::string who = doc.FullName().empty() ? doc.Name() : doc.FullName();
    if (blank) Note(who, DelBlankLine(doc));
    if (header) Note(who, DelPageHeaderFooter(doc));
    if (linkShape) Note(who, DelLinkInShape(doc));
    if (linkText) Note(who, DelLinkInTxt(doc));
    if (info) Note(who, ChangeFileInfo(doc, infoPairs));
  };
  if (ui_->chkActiveDoc->isChecked()) {
    if (CountDeleteChoices()) return Message("您还没有选择任何操作");
    if (info && ui_->txtFileInfo->text().isEmpty()) return Message("请指定要从文件信息中删除的关键字");
    qword::Application& app = qcore::WordApp();
    qcore::WorkDocument() = app.ActiveDocument();
    {
      qcore::ScreenUpdatingOff off(app);
      operations(qcore::WorkDocument());
    }
    setWindowTitle("批处理任务已经完成，请检查！");
    return;
  }
  // These checks come before CollectAndBackUp, so a run they refuse makes no backups and opens no
  // document.
  if (ui_->txtFolder->text().isEmpty()) return Message("您还没有指定word文档所在的目录");
  if (CountDeleteChoices()) return Message("您还没有选择任何操作");
  if (ui_->chkFileName->isChecked() && ui_->txtFileName->text().isEmpty())
    return Message("请指定要从文件名中删除的关键字");
  if (info && ui_->txtFileInfo->text().isEmpty()) return Message("请指定要从文件信息中删除的关键字");
  CollectAndBackUp();
  if (ValidateTabChoices()) ForEachDocument(operations, true);
  if (ui_->chkFileName->isChecked()) Rename(S(ui_->txtFileName->text()), "", true);
}

void FrmWordBat::RunModifyTab() {
  const std::array<QLineEdit*, 6> boxes = {ui_->txtFile_Change_0, ui_->txtFile_Change_1, ui_->txtFile_Change_2,
                                          ui_->txtFile_Change_3, ui_->txtFile_Change_4, ui_->txtFile_Change_5};
  bool anyText = false;
  for (const QLineEdit* b : boxes) anyText = anyText || !b->text().isEmpty();
  // chkDQ_1 is not tested because it only adds to the alignment chosen with chkDQ_0; alone it
  // starts nothing.
  if (!anyText && !ui_->chkDQ_0->isChecked() && !ui_->chkFS_0->isChecked() && !ui_->chkFS_1->isChecked())
    return Message("您还没有指定需要修改的项目和内容。请检查！");
  const bool align = ui_->chkDQ_0->isChecked(), clearPosition = ui_->chkDQ_1->isChecked();
  const float equationRatio = ui_->chkFS_0->isChecked() ? Ratio(ui_->txtFS_0) : 0;
  const float pictureRatio = ui_->chkFS_1->isChecked() ? Ratio(ui_->txtFS_1) : 0;
  // The lists are paired once for the whole run: a mismatch is said once and
  // that change is left out of every document.
  std::optional<Pairs> info, content;
  // An optional left unset means either that the find box was empty or that its lists did not
  // pair; both skip the change later. Replacement text without find text therefore has no effect.
  if (!boxes[2]->text().isEmpty()) {
    info = PairLists(S(boxes[2]->text()), S(boxes[3]->text()));
    if (!info) Message(kMismatchInfo);
  }
  if (!boxes[4]->text().isEmpty()) {
    content = PairLists(S(boxes[4]->text()), S(boxes[5]->text()));
    if (!content) Message(kMismatchContent);
  }
  if (ui_->chkActiveDoc->isChecked()) {
    qcore::WorkDocument() = qcore::WordApp().ActiveDocument();
    qword::Doc doc = qcore::WorkDocument();
    const std::string who = doc.Name();
    if (align) Note(who, AlignFormulas(doc, clearPosition));
    if (info) Note(who, ChangeFileInfo(doc, *info));
    if (content) Note(who, ChangeFileContent(doc, *content));
    if (equationRatio != 0) Note(who, ScaleEquations(doc, equationRatio));
    if (pictureRatio != 0) Note(who, ScalePictures(doc, pictureRatio));
    return;
  }
  if (ui_->txtFolder->text().isEmpty()) return Message("您还没有指定word文档所在的目录");
  CollectAndBackUp();
  if (ValidateTabChoices()) {
    ForEachDocument(
        [&, this](qword::Doc doc) {
          const std::string who = doc.FullName();
          if (align) Note(who, AlignFormulas(doc, clearPosition));
          if (equationRatio != 0) Note(who, ScaleEquations(doc, equationRatio));
          if (pictureRatio != 0) Note(who, ScalePictures(doc, pictureRatio));
          if (info) Note(who, ChangeFileInfo(doc, *info));
          if (content) Note(who, ChangeFileContent(doc, *content));
        },
        false);
  }
  // The name lists are paired inside Rename, so a mismatch there is told after the documents are
  // done.
  if (!boxes[0]->text().isEmpty()) Rename(S(boxes[0]->text()), S(boxes[1]->text()), false);
}

void FrmWordBat::CollectAndBackUp() {
  // Handling events keeps the window painted during a long search. User input is held back, so a
  // second click on cmdOK cannot start another run inside this one.
  files_ = CollectDocFiles(S(ui_->txtFolder->text()), S(ui_->txtFile->text()), ui_->chkSubFolder->isChecked(),
                           [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  if (!ui_->chkBack->isChecked()) return;
  std::vector<std::string> kept;
  for (const std::string& f : files_) {
    std::string why;
    if (BackupFile(f, &why))
      kept.push_back(f);
    else
      failures_.push_back(f + "（未能备份，未处理：" + why + "）");
  }
  // Files without a backup drop out of renaming as well, since Rename also works from files_.
  files_ = std::move(kept);
}

void FrmWordBat::ForEachDocument(const std::function<void(qword::Doc)>& operations, bool keepViewType) {
  qword::Application& app = qcore::WordApp();
  const int n = static_cast<int>(files_.size());
  int saved = 0;
  for (int i = 1; i <= n; ++i) {
    const std::string& path = files_[static_cast<size_t>(i - 1)];
    // Each document is one step of the host: others may use it in between.
    qcore::EndSessionStep();
    qcore::BeginSessionStep();
    // Taken before Open, which can make the new document the active one.
    qword::Doc userDocument = app.HasActiveDocument() ? app.ActiveDocument() : qword::Doc();
    qword::Doc doc;
    try {
      doc = app.Open(path, !ui_->chkFast->isChecked());
    } catch (const qrt::RuntimeError& e) {
      failures_.push_back(path + "（无法打开：" + e.description() + "）");
    }
    // A failed Open leaves doc invalid; the file is skipped but still counts in the progress
    // title.
    if (doc.IsValid()) {
      qcore::WorkDocument() = doc;
      // Read after opening and before the operations, so that a view they switch can be put back
      // before saving.
      const int viewType = app.ViewType();
      {
        qcore::ScreenUpdatingOff off(app);
        operations(doc);
      }
      try {
        // A failure here skips Save too, and the file is listed as not saved.
        if (keepViewType) app.SetViewType(viewType);
        doc.Save();
        ++saved;
      } catch (const qrt::RuntimeError& e) {
        failures_.push_back(path + "（无法保存：" + e.description() + "）");
      }
      try {
        // By now the file is either saved or already listed, so a failed close adds nothing to the
        // report.
        doc.Close();
      } catch (const qrt::RuntimeError&) {
      }
      // The user's own document stays the active one.
      if (userDocument.IsValid()) userDocument.Activate();
    }
    setWindowTitle(Q("已完成" + std::to_string(i) + "/" + std::to_string(n)));
  }
  setWindowTitle(Q("全部文件处理完毕！本次共处理了" + std::to_string(saved) + "个word文档。"));
}

void FrmWordBat::Rename(const std::string& finds, const std::string& replacements, bool keywords) {
  const std::optional<Pairs> pairs = PairLists(finds, keywords ? std::string() : replacements);
  if (!pairs) return Message(kMismatchName);
  const RenameReport report = RenameFiles(files_, S(ui_->txtFolder->text()), *pairs, [this](int i) {
    setWindowTitle(Q("正在为第" + std::to_string(i) + "个文件改名"));
  });
  setWindowTitle("全部文件改修改完成，本次任务完全完成！");
  // Failed renames wait for the list at the end of the run, while files whose names stayed the
  // same are shown at once below.
  for (const auto& [path, why] : report.failed) failures_.push_back(path + "（未能改名：" + why + "）");
  if (report.unchanged.empty()) return;
  std::string text = "下列文件的文件名未被修改：\r\n";
  for (const std::string& f : report.unchanged) text += f + "\r\n";
  Message(text);
}

void FrmWordBat::ReportFailures() {
  if (failures_.empty() && notes_.empty()) return;
  std::string text;
  if (!failures_.empty()) {
    text += "下列文件处理失败：\r\n";
    for (const std::string& f : failures_) text += f + "\r\n";
  }
  if (!notes_.empty()) {
    text += "下列项目未能修改：\r\n";
    for (const std::string& f : notes_) text += f + "\r\n";
  }
  Message(text);
}

void ShowWordBat() {
  auto* form = new FrmWordBat();
  form->show();
}

}  // namespace qdocs
