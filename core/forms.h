#pragma once
// The progress window of the empty command word and the about box.
#include <QDialog>
#include <QWidget>
#include <memory>
#include <string>

class QLabel;
namespace Ui {
class frmMain;
class frmAbout;
}  // namespace Ui

namespace qcore {

// The application title and the version of the program.
inline constexpr const char* kAppTitle = "Zentrivo";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

// "版本 " and major.minor.revision in plain decimal.
std::string VersionText(int major, int minor, int revision);

// frmMain: shown while the empty command word attaches to the host.
class FrmMain : public QWidget {
 public:
  FrmMain();
  ~FrmMain() override;
  // Shows a progress text at once (the host is attached synchronously).
  void SetProgress(const std::string& text);
  QLabel* Label() const;

 private:
  void Form_Load();
  void cmdExit_Click();
  void cmdTry_Click();
  std::unique_ptr<Ui::frmMain> ui_;
};

// frmAbout: title, version and the system-information button. Closing it
// by any means ends the program.
class FrmAbout : public QDialog {
 public:
  FrmAbout();
  ~FrmAbout() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  std::unique_ptr<Ui::frmAbout> ui_;
};

// Reads one registry value as text: a string up to its NUL, a 32-bit number
// in decimal. False (and value "") when the key or value is missing.
bool GetKeyValue(uint32_t root, const std::string& keyName, const std::string& valueName, std::string& value);

// Starts the system-information tool named in the registry, or says that
// it is not available.
void StartSysInfo();

}  // namespace qcore
