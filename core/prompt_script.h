#pragma once
// Answers for a process run by a script (end-to-end tests, batch use):
// QUORBLEX_PROMPT_SCRIPT names a file of lines taken in order, empty lines
// skipped. A line answers a message box ("OK", "Cancel", "Yes", "No",
// "Abort", "Retry", "Ignore") or an input box ("input:TEXT", "cancel-input"),
// or acts on a dialog by a control's name ("set txtGS a/b", "click cmdOK";
// the verbs are those of platform/ui/dialog_script.h). Every question and
// every dialog action is written, one line each, to the file
// QUORBLEX_PROMPT_LOG (stderr when it is not set) as "msgbox|TITLE|PROMPT",
// "input|TITLE|PROMPT" or "dialog|WINDOW|LINE", line breaks shown as "\n".
// A scripted run never waits for a person: a box or window that waits when
// the script has run out, or whose next line is of another kind, ends the
// process with a message on stderr and status 1. Pickers are cancelled.
// With a log and no script, boxes take their default button and input boxes
// are cancelled.
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ui/dialog_script.h"
#include "platform/ui/prompter.h"

namespace qcore {

// A line that is neither an answer nor a dialog action.
struct ScriptSyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One line of the answers file (its number counts from 1); throws
// ScriptSyntaxError.
qui::ScriptLine ParseScriptLine(const std::string& text, int number);
// The lines of a file; throws ScriptSyntaxError, also for a file that
// cannot be read.
std::deque<qui::ScriptLine> ReadScript(const std::string& path);

class ScriptFilePrompter : public qui::Prompter {
 public:
  // An empty script path: log only, no script.
  ScriptFilePrompter(const std::string& scriptPath, std::string logPath);
  qui::Answer MsgBox(const std::string& prompt, int style, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<uint32_t> PickColor(uint32_t initial) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::vector<qui::FileFilter>& filters,
                                      const std::string& initialDir) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::vector<qui::FileFilter>& filters,
                                      const std::string& initialName) override;
  std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) override;

  // The script's driver; null without a script.
  qui::DialogScript* Script() const { return script_.get(); }

 private:
  void Log(const std::string& kind, const std::string& title, const std::string& prompt);
  // The next line for a box; null (after failing the script) when there is
  // none or it acts on a dialog.
  std::optional<qui::ScriptLine> TakeAnswer(const std::string& asked);
  std::unique_ptr<qui::DialogScript> script_;
  std::string logPath_;
};

// Installs the prompter for a program run: the script prompter when
// QUORBLEX_PROMPT_SCRIPT or QUORBLEX_PROMPT_LOG is set (its dialog actions
// start with the event loop), the console prompter when there is no display,
// else the default (dialogs). A script that cannot be read ends the process.
void InstallProgramPrompter(bool haveDisplay);

}  // namespace qcore
