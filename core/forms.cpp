#include "core/forms.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "core/error_report.h"
#include "platform/runtime/failure.h"
#include "platform/system/process.h"
#include "platform/system/registry.h"
#include "platform/system/system.h"
#include "platform/ui/prompter.h"
#include "ui_forms_about.h"
#include "ui_forms_main.h"

namespace qcore {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string VersionText(int major, int minor, int revision) {
  return "版本 " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

FrmMain::FrmMain() : ui_(std::make_unique<Ui::frmMain>()) {
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // The decorative picture comes from the style, which a form file cannot name.
  ui_->picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  connect(ui_->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  connect(ui_->cmdTry, &QPushButton::clicked, this, [this] { cmdTry_Click(); });
  Form_Load();
}

FrmMain::~FrmMain() = default;

QLabel* FrmMain::Label() const { return ui_->Label; }

void FrmMain::Form_Load() {
  try {
    ui_->Label->setWordWrap(false);
    // To the top of the window order, keeping position and size.
    raise();
  } catch (const qrt::RuntimeError& e) {
    ReportError(e, "submain");
  }
}

void FrmMain::SetProgress(const std::string& text) {
  ui_->Label->setText(Q(text));
  // The host is attached on this thread; paint now so the text is seen.
  if (ui_->Label->isVisible()) ui_->Label->repaint();
}

void FrmMain::cmdExit_Click() { exitQuorblex(); }

void FrmMain::cmdTry_Click() {
  auto* about = new FrmAbout;
  about->show();
}

FrmAbout::FrmAbout() : ui_(std::make_unique<Ui::frmAbout>()) {
  ui_->setupUi(this);
  ui_->picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { close(); });
  connect(ui_->cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });
  Form_Load();
}

FrmAbout::~FrmAbout() = default;

void FrmAbout::Form_Load() {
  setWindowTitle(Q(std::string("关于 ") + kAppTitle));
  ui_->lblVersion->setText(Q(VersionText(kVersionMajor, kVersionMinor, kVersionRevision)));
  ui_->lblTitle->setText(Q(kAppTitle));
}

void FrmAbout::closeEvent(QCloseEvent* event) {
  event->accept();
  exitQuorblex();
}

bool GetKeyValue(uint32_t root, const std::string& keyName, const std::string& valueName, std::string& value) {
  std::optional<qsys::RegistryValue> v;
  try {
    v = qsys::RegQueryValue(root, keyName, valueName);
  } catch (...) {
    v.reset();
  }
  if (!v) {
    value.clear();
    return false;
  }
  if (v->type == qsys::REG_SZ) {
    value = v->data.substr(0, v->data.find('\0'));
  } else if (v->type == qsys::REG_DWORD) {
    // The bytes are little-endian: read from the last to the first.
    uint64_t number = 0;
    for (size_t i = v->data.size(); i-- > 0;) number = number * 256 + static_cast<unsigned char>(v->data[i]);
    value = std::to_string(number);
  }
  return true;
}

void StartSysInfo() {
  try {
    std::string path;
    if (GetKeyValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path)) {
      qsys::StartProcess({path});
      return;
    }
    if (GetKeyValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", path) &&
        qsys::FileExists(path + "/MSINFO32.EXE")) {
      qsys::StartProcess({path + "/MSINFO32.EXE"});
      return;
    }
  } catch (const qrt::RuntimeError&) {
    // Any failure says the same as a missing tool.
  }
  qui::CurrentPrompter().MsgBox("此时系统信息不可用", qui::kOKOnly);
}

}  // namespace qcore
