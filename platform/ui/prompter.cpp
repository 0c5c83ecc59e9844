/*
 * Picks who answers the program's questions and implements the terminal version. CurrentPrompter
 * returns the installed prompter, else a Qt one when a QApplication exists, else the console.
 * Console questions go through Ask, which prints the text and refuses when input is not a
 * terminal, and then ReadLine, which takes one line. MsgBox and PickColor repeat until the line
 * makes sense; end of input counts as a cancel, except in a message box that offers several
 * buttons without Cancel, which ends in Refuse.
 */
#include "platform/ui/prompter.h"

#include <QApplication>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/ui/qt_prompter.h"

namespace qui {

// The order matters: the console shows the buttons in it and takes the first one when Enter is
// pressed. An unknown button set becomes a lone OK.
std::vector<Answer> AnswersOf(int style) {
  switch (ButtonsOf(style)) {
    case kOKCancel: return {kOK, kCancel};
    case kAbortRetryIgnore: return {kAbort, kRetry, kIgnore};
    case kYesNoCancel: return {kYes, kNo, kCancel};
    case kYesNo: return {kYes, kNo};
    case kRetryCancel: return {kRetry, kCancel};
    default: return {kOK};
  }
}

namespace {

// Built on first use, so it is ready even if called while other static objects are being set up.
std::shared_ptr<Prompter>& Installed() {
  static std::shared_ptr<Prompter> prompter;
  return prompter;
}

}  // namespace

// The choice is made anew on each call, so a prompter asked for before the QApplication exists may
// differ from a later one. Don't keep the reference across SetPrompter, which may destroy the
// installed object.
Prompter& CurrentPrompter() {
  if (Installed()) return *Installed();
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    static QtPrompter qt;
    return qt;
  }
  static ConsolePrompter console;
  return console;
}

// A null pointer brings back the automatic choice.
void SetPrompter(std::shared_ptr<Prompter> prompter) { Installed() = std::move(prompter); }

// ---- ConsolePrompter ---------------------------------------------------------

namespace {

struct ButtonWords {
  Answer answer;
  const char* name;
  const char* caption;
};
constexpr ButtonWords kButtons[] = {{kOK, "OK", "确定"},       {kCancel, "Cancel", "取消"}, {kAbort, "Abort", "中止"},
                                    {kRetry, "Retry", "重试"}, {kIgnore, "Ignore", "忽略"}, {kYes, "Yes", "是"},
                                    {kNo, "No", "否"}};

const ButtonWords& WordsOf(Answer a) {
  for (const auto& b : kButtons)
    if (b.answer == a) return b;
  // An answer not in the table is shown as OK.
  return kButtons[0];
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which the bytes of a UTF-8 caption can be where
  // char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

ConsolePrompter::ConsolePrompter(std::FILE* out, int in, std::function<void()> refused)
    : out_(out), in_(in), refused_(std::move(refused)) {}

void ConsolePrompter::Ask(const std::string& question) {
  // Printed before the terminal check, so a refused question still appears in the output.
  std::fprintf(out_, "%s\n", question.c_str());
  if (!::isatty(in_))
    Refuse("standard input is not a terminal and no answers file (QUORBLEX_PROMPT_SCRIPT) is set");
  std::fflush(out_);
}

void ConsolePrompter::Refuse(const std::string& why) {
  std::fprintf(out_, "quorblex: this question needs an answer, but %s; stopped without answering it\n", why.c_str());
  std::fflush(out_);
  // With a hook set, control returns to the caller, which carries on as if the question could be
  // answered.
  if (refused_) {
    refused_();
    return;
  }
  // _Exit flushes no streams and runs no destructors or exit handlers, so pending output is
  // written out here.
  std::fflush(nullptr);
  std::_Exit(1);
}

std::optional<std::string> ConsolePrompter::ReadLine() {
  // Byte by byte: what follows the line stays for the next question.
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(in_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A last line without a newline is still returned; the next call then reports the end. A read
    // error is treated the same way.
    if (n <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
    if (c == '\n') return line;
    line.push_back(c);
  }
}

Answer ConsolePrompter::MsgBox(const std::string& prompt, int style, const std::string& title) {
  const std::vector<Answer> answers = AnswersOf(style);
  std::string choices;
  for (size_t i = 0; i < answers.size(); ++i)
    choices += std::string(i ? " / " : "") + WordsOf(answers[i]).name + " " + WordsOf(answers[i]).caption;
  Ask("[" + title + "] " + prompt);
  for (;;) {
    std::fprintf(out_, "(%s; Enter: %s) ", choices.c_str(), WordsOf(answers.front()).name);
    std::fflush(out_);
    const std::optional<std::string> line = ReadLine();
    if (!line) {
      // End of input closes the box as its Esc would: Cancel where offered.
      for (Answer a : answers)
        if (a == kCancel) return a;
      // A lone button can only mean one thing, so closing the input counts as pressing it.
      if (answers.size() == 1) return answers.front();
      std::fprintf(out_, "\n");
      Refuse("the terminal closed without one");
      return answers.front();  // only when the refusal hook returns (tests)
    }
    const std::string typed = Lower(Trimmed(*line));
    // Blanks alone count as Enter.
    if (typed.empty()) return answers.front();
    for (Answer a : answers) {
      const ButtonWords& w = WordsOf(a);
      // For No, this accepts "no" or "n" in either case, or the caption as shown.
      if (typed == Lower(w.name) || typed == std::string(1, static_cast<char>(std::tolower(w.name[0]))) ||
          typed == w.caption)
        return a;
    }
    std::fprintf(out_, "\"%s\" is none of the buttons.\n", line->c_str());
  }
}

std::optional<std::string> ConsolePrompter::InputBox(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText) {
  Ask("[" + title + "] " + prompt);
  std::fprintf(out_, "%s", defaultText.empty() ? "> " : ("(Enter: " + defaultText + ") > ").c_str());
  std::fflush(out_);
  std::optional<std::string> line = ReadLine();
  if (!line) return std::nullopt;  // end of input: Cancel
  // Removed before the test for an empty line, or a bare carriage return would count as an answer
  // instead of choosing the default. Other blanks are kept as typed.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return line->empty() ? defaultText : *line;
}

std::optional<std::string> ConsolePrompter::AskPath(const std::string& title, const std::string& what) {
  Ask("[" + title + "] " + what + " (an empty line cancels)");
  std::fprintf(out_, "> ");
  std::fflush(out_);
  const std::optional<std::string> line = ReadLine();
  // A blank line and end of input both cancel. Otherwise blanks around the path are dropped, while
  // those inside it stay.
  if (!line || Trimmed(*line).empty()) return std::nullopt;
  return Trimmed(*line);
}

std::optional<uint32_t> ConsolePrompter::PickColor(uint32_t initial) {
  char now[8];
  // The colour holds red in its low byte, so the bytes are printed in reverse: 0x0000FF shows as
  // FF0000.
  std::snprintf(now, sizeof now, "%02X%02X%02X", initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  for (;;) {
    const std::optional<std::string> typed = AskPath("颜色", std::string("a colour as RRGGBB, now ") + now);
    if (!typed) return std::nullopt;
    std::string hex = *typed;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(hex.c_str(), &end, 16);
    // strtoul stops quietly at the first character that is not a hex digit and accepts any length,
    // so both are checked. "FF8000" is then turned round to 0x0080FF; anything refused is asked
    // for again.
    if (hex.size() == 6 && end && *end == '\0')
      return static_cast<uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    std::fprintf(out_, "\"%s\" is not a colour.\n", typed->c_str());
  }
}

// The filters are not used on the console: any path typed is returned, without a check that it
// exists.
std::optional<std::string> ConsolePrompter::OpenFile(const std::string& title, const std::vector<FileFilter>&,
                                                     const std::string& initialDir) {
  return AskPath(title, "the file to open" + (initialDir.empty() ? "" : " (folder: " + initialDir + ")"));
}

std::optional<std::string> ConsolePrompter::SaveFile(const std::string& title, const std::vector<FileFilter>&,
                                                     const std::string& initialName) {
  return AskPath(title, "the file to save" + (initialName.empty() ? "" : " (suggested: " + initialName + ")"));
}

std::optional<std::string> ConsolePrompter::PickFolder(const std::string& title, const std::string& initialDir) {
  return AskPath(title, "the folder" + (initialDir.empty() ? "" : " (now: " + initialDir + ")"));
}

}  // namespace qui
