#pragma once
// frmShapeSelecter: lists the shapes of the selection, or of the current
// page, by their short names; the entries picked become the selection, move
// by one point per click and, for one text box, have their text edited.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/view_channel.h"

namespace Ui {
class frmShapeSelecter;
}

namespace qcharts {

// The part of a shape name before the first "：", or the whole name.
std::string ShortShapeName(const std::string& name);

class FrmShapeSelecter : public QDialog {
 public:
  FrmShapeSelecter();
  ~FrmShapeSelecter() override;

  std::function<bool()> AnotherInstanceRunning;
  std::function<void()> EndProgram;
  // Where the document window listens (tests point it elsewhere).
  std::string channelPath;

  // Fills the lists; false when the program was ended instead (another
  // instance runs, or no shape to list).
  bool Form_Load();
  void List1_Click();
  void Command1_Click(int index);
  void Command2_Click(int index);
  void cmdChangeText_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::vector<std::string> PickedNames() const;
  void Form_Unload();
  void ReachDocumentWindow();

  std::unique_ptr<Ui::frmShapeSelecter> ui_;
  bool unloaded_ = false;
  // The document window, which a pick brings to the front; null when none is open.
  std::unique_ptr<qword::ChannelConnection> view_;
};

void ShowShapeSelecter();

}  // namespace qcharts
