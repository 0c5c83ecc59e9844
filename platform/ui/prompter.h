#pragma once
// Every question the system asks the user goes through one Prompter, so that
// tests can answer them. The Qt prompter shows real dialogs; the scripted one
// records what was asked and answers from a queue.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qui {

// MsgBox button sets, icons and answers, with the language's values.
// Buttons and icon are plain ints, as styles are sums of them
// (kYesNo + kQuestion); enums would make such sums a deprecated conversion.
inline constexpr int kOKOnly = 0, kOKCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4,
                     kRetryCancel = 5;
inline constexpr int kNoIcon = 0, kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64;
enum Answer : int { kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// The program's default title, shown where a message names none.
inline constexpr const char* kDefaultTitle = "Quorblex";

struct FileFilter {
  std::string description;  // "Word 文档"
  std::string pattern;      // "*.doc;*.docx"
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  // style is buttons + icon (+ default-button flags, ignored here).
  virtual Answer MsgBox(const std::string& prompt, int style = kOKOnly,
                        const std::string& title = kDefaultTitle) = 0;
  // Returns nullopt when the user cancels (the language returns "" then).
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  // Colour as 0x00BBGGRR (the RGB value of the system's colour members).
  virtual std::optional<uint32_t> PickColor(uint32_t initial) = 0;
  virtual std::optional<std::string> OpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                                              const std::string& initialDir) = 0;
  virtual std::optional<std::string> SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                              const std::string& initialName) = 0;
  virtual std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) = 0;
};

// The parts of a MsgBox style.
inline constexpr int ButtonsOf(int style) { return style & 0x7; }
inline constexpr int IconOf(int style) { return style & 0x70; }
// The answers a button set offers, in the order the box shows them; the
// first one is the default button. An unknown set is treated as OK only.
std::vector<Answer> AnswersOf(int style);

// The process's prompter. Defaults to the Qt prompter when a QApplication
// exists, else to a prompter that writes to stderr and answers the default
// button. Tests install a ScriptedPrompter. An empty pointer restores the
// default.
Prompter& CurrentPrompter();
void SetPrompter(std::shared_ptr<Prompter> prompter);

// Asks on the terminal, for a run without a display: each question is
// written to `out` (stderr by default) and its answer read from `in` (a
// terminal; standard input by default). A box takes a button's name, its
// first letter or its caption (是, 否, 确定, 取消, …), Enter the default
// button; an input box takes a line, Enter its default text and end of input
// cancels it; pickers take a path (a colour as RRGGBB), an empty line
// cancels. With no terminal to ask (standard input redirected), no question
// is answered for the user: the question is written with the reason and
// `refused` runs, which by default ends the process with status 1.
class ConsolePrompter : public Prompter {
 public:
  explicit ConsolePrompter(std::FILE* out = stderr, int in = 0, std::function<void()> refused = {});
  Answer MsgBox(const std::string& prompt, int style = kOKOnly, const std::string& title = kDefaultTitle) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<uint32_t> PickColor(uint32_t initial) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& initialDir) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& initialName) override;
  std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) override;

 private:
  // Writes the question; refuses when there is no terminal to answer it.
  void Ask(const std::string& question);
  void Refuse(const std::string& why);
  // One line from the terminal without its end; nullopt at end of input.
  std::optional<std::string> ReadLine();
  std::optional<std::string> AskPath(const std::string& title, const std::string& what);

  std::FILE* out_;
  int in_;
  std::function<void()> refused_;
};

}  // namespace qui
