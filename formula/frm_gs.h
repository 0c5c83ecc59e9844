#pragma once
// frmGS: one formula typed in the quick-entry syntax, with the entry rules of
// each construct and a picture of an example beside the input.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QLabel;
namespace Ui {
class frmGS;
}

namespace qformula {

// One help entry: the font size of the help text, its lines and the picture.
struct GsHelpEntry {
  int fontSize;
  const char* text;     // lines joined by CR LF
  const char* picture;  // file name in the help picture folder
};
// Entries 1 to 8 (index 0 unused).
const std::array<GsHelpEntry, 9>& GsHelpEntries();
// The entry a typed character shows, 0 for none.
int GsShortcutEntry(QChar ch);
// The help picture folder: "resources/img" below the program folder.
std::string GsPictureFolder();

class FrmGS : public QWidget {
 public:
  FrmGS();
  ~FrmGS() override;

  // How the dialog ends the program; tests watch it instead.
  std::function<void()> EndProgram;

  void lbhelp_Click(int index);
  void cmdOK_Click();
  void cmdExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void txtGS_KeyPress(QChar ch, int key);
  void FitHelpBox();
  std::unique_ptr<Ui::frmGS> ui_;
  std::array<QLabel*, 9> lbhelp_{};
};

// Creates the dialog on first use and shows it modeless.
FrmGS* ShowFrmGS();
// The dialog if it exists.
FrmGS* CurrentFrmGS();

}  // namespace qformula
