#pragma once
// The connection to "the running Word" (the document host): attaching to it
// or starting it, making the template ready, and the start-up folder and
// registry look-ups that decision needs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qword {
class Application;
}

namespace qcore {

// How the program reaches the host. The session layer provides the real one;
// tests give their own.
class WordHost {
 public:
  virtual ~WordHost() = default;
  // The running host; throws qrt::RuntimeError (429) when none runs.
  virtual qword::Application& Attach() = 0;
  // Starts a host (it runs with no document yet); throws when it cannot.
  virtual qword::Application& Start() = 0;
  // Saves what the command changed, as one step; runs at exitQuorblex.
  virtual void Commit() = 0;
};

void SetWordHost(std::shared_ptr<WordHost> host);
// The installed host, or nullptr.
WordHost* CurrentWordHost();

// The attached application (WordApp); throws 91 when none is attached.
qword::Application& WordApp();
bool HasWordApp();
// Drops the application reference (the host keeps running).
void ReleaseWordApp();
// Makes app the attached application without a host session: for build
// tools that type into a document of their own.
void AttachWordApp(qword::Application& app);

// True once Document_init started the host or installed the template.
bool& WordStartedOrInstalled();

// The program folder, a separator unless it already ends with one, then
// "Zentrivo.dot".
std::string TemplatePath();

// Attaches to the running host or starts one with a new document based on
// the template, installs the template where it is missing, resets the shape
// name list and applies the preferences (ConfigWord). Skip style: failures
// are reported; two of them end the program.
void Document_init();

// The start-up folder of a Word major version ("" when unknown). Version 0
// reads the version from the registry (Word.Application\CurVer).
std::string GetWordStartupFolder(int16_t version);
std::string GetStartupFolder97();
std::string GetStartupFolder2000();
std::string GetStartupFolderXP();
std::string GetStartupFolder2003();
std::string GetStartupFolder2007();
std::string GetStartupFolder2010();
// The root the folders hang under: $ProgramFiles when set, else the host's
// own program-files folder.
std::string ProgramFilesRoot();

// One text value of the registry stand-in; nullopt for a missing key or
// value and for any type but a plain string.
std::optional<std::string> RegReadString(uint32_t root, const std::string& subkey, const std::string& valueName);

}  // namespace qcore
