#pragma once
// frmWordBat: the batch editor. The same clean-up or change applied to every
// document of a folder (and its subfolders), or to the active document:
// deletions on the first tab, find-and-replace, alignment and scaling on the
// second. The dialog stays open between runs; "退出" ends the program.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/batch_files.h"
#include "documents/batch_operations.h"

namespace Ui {
class frmWordBat;
}

namespace qdocs {

class FrmWordBat : public QWidget {
 public:
  FrmWordBat();
  ~FrmWordBat() override;

  std::function<void()> EndProgram;

  void cmdFolder_Click();
  void cmdSelectAll_Click();
  void chkActiveDoc_Click();
  void chkBlankLine_Click();
  void txtFileName_Change();
  void txtFileInfo_Change();
  void cmdOK_Click();
  void cmdExit_Click();

  // The documents the last folder run collected, in collection order.
  const std::vector<std::string>& BatchFileList() const { return files_; }

 private:
  void Form_Load();
  // True when none of the six boxes of the delete tab is ticked.
  bool CountDeleteChoices() const;
  // True when the current tab asks for work inside the documents.
  bool ValidateTabChoices() const;
  void Message(const std::string& text);
  void RunDeleteTab();
  void RunModifyTab();
  // Collects the folder's documents and, when asked, backs each up first; a
  // document whose backup failed is left out of the run and listed.
  void CollectAndBackUp();
  // Opens, changes, saves and closes each collected document in turn; only
  // the saved ones count as done.
  void ForEachDocument(const std::function<void(qword::Doc)>& operations, bool keepViewType);
  void Rename(const std::string& finds, const std::string& replacements, bool keywords);
  // Lists what failed in this run, if anything did.
  void ReportFailures();
  void Note(const std::string& file, const Problems& problems);

  std::unique_ptr<Ui::frmWordBat> ui_;
  std::vector<std::string> files_;
  std::vector<std::string> failures_;
  std::vector<std::string> notes_;
};

void ShowWordBat();

}  // namespace qdocs
