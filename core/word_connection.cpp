/*
 * Finds a running Word or starts one, makes the template available in it and keeps the application
 * reference for the rest of the command. A single Connection holds the host, the application
 * pointer and two flags; SetWordHost must supply the host before Document_init can attach. From
 * then on WordApp hands out the application, and an exit hook commits through the host if both are
 * still set. The start-up folder look-ups help Document_init decide whether the template has to be
 * installed.
 */
#include "core/word_connection.h"

#include "core/config_word.h"
#include "core/error_report.h"
#include "core/shape_names.h"
#include "core/template_parts.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/system/registry.h"
#include "platform/system/system.h"
#include "platform/word/session.h"
#include "platform/word/word.h"

namespace qcore {

namespace {

// The host is kept alive by shared ownership, while app is a plain pointer that owns nothing; null
// there means "not attached".
struct Connection {
  std::shared_ptr<WordHost> host;
  qword::Application* app = nullptr;
  bool startedOrInstalled = false;
  bool commitRegistered = false;
};

Connection& Conn() {
  static Connection c;
  return c;
}

// The host saves the command's changes once, as the process ends.
void RegisterCommit() {
  if (Conn().commitRegistered) return;
  Conn().commitRegistered = true;
  AddExitHook([] {
    // Commit has to come before the release. If the application was already released by then,
    // nothing is committed.
    if (Conn().host && Conn().app != nullptr) Conn().host->Commit();
    ReleaseWordApp();
  });
}

}  // namespace

void SetWordHost(std::shared_ptr<WordHost> host) {
  Conn().host = std::move(host);
  // A pointer obtained through the former host must not outlive the change, so the application has
  // to be attached again.
  Conn().app = nullptr;
}

WordHost* CurrentWordHost() { return Conn().host.get(); }

qword::Application& WordApp() {
  if (Conn().app == nullptr) qrt::Raise(qrt::kErrObjectVariableNotSet);
  return *Conn().app;
}

bool HasWordApp() { return Conn().app != nullptr; }

void ReleaseWordApp() { Conn().app = nullptr; }

// Only the address is kept, so app must live as long as it is used through WordApp. No commit hook
// is registered here.
void AttachWordApp(qword::Application& app) { Conn().app = &app; }

bool& WordStartedOrInstalled() { return Conn().startedOrInstalled; }

std::string TemplatePath() {
  std::string folder = qsys::ProgramFolder();
  // back() is undefined on an empty string, hence the empty test before it; an empty folder gives
  // "/Zentrivo.dot".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "Zentrivo.dot";
}

void Document_init() {
  qrt::PendingFailure& pending = PendingError();
  const std::string templatePath = TemplatePath();
  auto host = [] () -> WordHost& {
    if (!Conn().host) qrt::Raise(429, "ActiveX component can't create object");
    return *Conn().host;
  };

  // When Attach throws, the assignment in the step does not happen, so a null pointer afterwards
  // is the sign of failure that the branches below test.
  Conn().app = nullptr;
  pending.RunStep([&] { Conn().app = &host().Attach(); });
  if (Conn().app == nullptr && pending.number() != qword::kErrCannotCreateObject) {
    // A host runs but could not be reached (busy past the wait, its state
    // unreadable): starting another would put the user's work into a new
    // document. Report it and change nothing.
    ReportError(LineText("Document_init", 2));
    exitQuorblex();
  }
  if (Conn().app == nullptr) {
    // No host runs: start one with a new document based on the template.
    pending.Clear();
    // The failed attach is cleared from the pending error first, because the next check takes
    // whatever is pending as a failed start.
    pending.RunStep([&] { Conn().app = &host().Start(); });
    if (pending.pending()) {
      ReportError(LineText("Document_init", 3));
      exitQuorblex();
    }
    pending.RunStep([&] {
      if (!WordApp().Visible()) WordApp().SetVisible(true);
    });
    pending.RunStep([&] {
      // The file test shares a step with AddDocument, so a missing template raises before a
      // document is requested.
      if (!qsys::FileExists(templatePath)) qrt::Raise(qrt::kErrFileNotFound, "File not found: " + templatePath);
      WordApp().AddDocument(templatePath);
    });
    WordStartedOrInstalled() = true;
    if (pending.pending()) {
      ReportError(LineText("Document_init", 4));
      exitQuorblex();
    }
  } else {
    pending.RunStep([&] {
      if (!WordApp().Visible()) WordApp().SetVisible(true);
    });
    std::string attached;
    pending.RunStep([&] { attached = WordApp().ActiveDocument().AttachedTemplate(); });
    // The name may stand anywhere in the path, in this exact case. If the attached template could
    // not be read, the text is still empty and counts as not in use.
    const bool templateInUse = attached.find("Zentrivo") != std::string::npos;
    const bool runsFromStartup = qrt::LCase(qsys::ProgramFolder()).find("startup") != std::string::npos;
    if (!templateInUse && !runsFromStartup) {
      std::string folder;
      pending.RunStep([&] {
        std::string version = WordApp().Version();
        // Keeps the major version only: "11.0" becomes "11", which selects the OFFICE11 folder.
        // Without a dot the whole text stays.
        version = version.substr(0, version.find('.'));
        folder = GetWordStartupFolder(qrt::CInt(qrt::CDbl(version)));
      });
      // Word loads templates from its start-up folder by itself, so either entry found there makes
      // installing unnecessary.
      if (!qsys::FileExists(folder + "/Zentrivo.dot") && !qsys::FileExists(folder + "/quorblex")) {
        pending.RunStep([&] { WordApp().AddIn(templatePath, true); });
        WordStartedOrInstalled() = true;
        pending.RunStep([&] { WordApp().ActiveDocument().SetAttachedTemplate(templatePath); });
      }
    }
  }
  if (Conn().app != nullptr) {
    // A template attached just now shows its toolbars at once, as Word
    // shows them: the command may read them before the step is saved.
    ShowAttachedTemplateBars(WordApp());
    RegisterCommit();
  }

  // Runs whether Word was found or started, so the command begins with a shape count of 0.
  ResetShapeNameList();
  if (pending.pending()) ReportError(LineText("Document_Init", 5));
  ConfigWord();
}

std::string ProgramFilesRoot() {
  std::string root = qsys::Environ("ProgramFiles");
  // An empty variable must not leave the start-up folders hanging from the bare root.
  if (root.empty()) root = qsys::WordHomeFolder() + "/Program Files";
  return root;
}

// The folder names are Word's own; only the separator is this system's.
std::string GetStartupFolder97() { return ProgramFilesRoot() + "/Microsoft Office/OFFICE8/STARTUP"; }
std::string GetStartupFolder2000() { return ProgramFilesRoot() + "/Microsoft Office/OFFICE9/STARTUP"; }
std::string GetStartupFolderXP() { return ProgramFilesRoot() + "/Microsoft Office/OFFICE10/STARTUP"; }
std::string GetStartupFolder2003() { return ProgramFilesRoot() + "/Microsoft Office/OFFICE11/STARTUP"; }
std::string GetStartupFolder2007() { return ProgramFilesRoot() + "/Microsoft Office/OFFICE12/STARTUP"; }
std::string GetStartupFolder2010() { return ProgramFilesRoot() + "/Microsoft Office/OFFICE14/STARTUP"; }

std::string GetWordStartupFolder(int16_t version) {
  std::string text;
  if (version == 0)
    text = qcore::RegReadString(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "").value_or("");
  else
    text = qrt::NumberText(version);
  if (text.empty()) return "";
  // The markers are looked for anywhere in the text, in this order.
  static const struct {
    const char* marker;
    std::string (*folder)();
  } kFolders[] = {{"8", GetStartupFolder97},   {"9", GetStartupFolder2000},  {"10", GetStartupFolderXP},
                  {"11", GetStartupFolder2003}, {"12", GetStartupFolder2007}, {"14", GetStartupFolder2010}};
  // The first marker found wins: "Word.Application.12" contains none of 8, 9, 10 or 11, so it
  // reaches 12 and gives OFFICE12. A version such as 16 matches no marker and yields "".
  for (const auto& f : kFolders)
    if (text.find(f.marker) != std::string::npos) return f.folder();
  return "";
}

std::optional<std::string> RegReadString(uint32_t root, const std::string& subkey, const std::string& valueName) {
  try {
    return qsys::RegReadString(root, subkey, valueName);
  } catch (...) {
    // Whatever was thrown ends here, so a caller sees a failed read just like a missing value.
    return std::nullopt;
  }
}

}  // namespace qcore
