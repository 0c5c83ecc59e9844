#include "core/prompt_script.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/session_host.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"

namespace qcore {

namespace {

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

const struct {
  const char* text;
  qui::Answer answer;
} kButtonNames[] = {{"OK", qui::kOK},       {"Cancel", qui::kCancel}, {"Yes", qui::kYes},       {"No", qui::kNo},
                    {"Abort", qui::kAbort}, {"Retry", qui::kRetry},   {"Ignore", qui::kIgnore}};

bool IsAnswer(const std::string& line) {
  for (const auto& n : kButtonNames)
    if (line == n.text) return true;
  return line == "cancel-input" || line.rfind("input:", 0) == 0;
}

std::string Quoted(const qui::ScriptLine& line) {
  return "line " + std::to_string(line.number) + " \"" + line.text + "\"";
}

}  // namespace

qui::ScriptLine ParseScriptLine(const std::string& text, int number) {
  qui::ScriptLine line{number, text, std::nullopt};
  if (IsAnswer(text)) return line;
  const size_t verbEnd = text.find(' ');
  const std::string verb = text.substr(0, verbEnd);
  if (!qui::IsDialogVerb(verb))
    throw ScriptSyntaxError("line " + std::to_string(number) + " \"" + text +
                            "\" is neither a box answer nor a dialog action");
  const size_t targetStart = verbEnd == std::string::npos ? text.size() : verbEnd + 1;
  const size_t targetEnd = std::min(text.find(' ', targetStart), text.size());
  qui::DialogAction action;
  action.line = number;
  action.text = text;
  action.verb = verb;
  action.target = text.substr(targetStart, targetEnd - targetStart);
  // The argument keeps its blanks: a text box may be given " a b ".
  if (targetEnd < text.size()) action.argument = text.substr(targetEnd + 1);
  if (action.target.empty())
    throw ScriptSyntaxError("line " + std::to_string(number) + " \"" + text + "\" names no control");
  const bool needsArgument = verb == "type" || verb == "key" || verb == "choose" || verb == "tab";
  if (needsArgument && action.argument.empty())
    throw ScriptSyntaxError("line " + std::to_string(number) + " \"" + text + "\" says no " +
                            (verb == "key" ? "key" : verb == "type" ? "text" : "item"));
  const bool takesNoArgument = verb == "tick" || verb == "untick" || verb == "close";
  if (takesNoArgument && !action.argument.empty())
    throw ScriptSyntaxError("line " + std::to_string(number) + " \"" + text + "\": " + verb +
                            " takes nothing after the name");
  line.action = std::move(action);
  return line;
}

std::deque<qui::ScriptLine> ReadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ScriptSyntaxError("cannot read the script " + path);
  std::deque<qui::ScriptLine> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!text.empty()) lines.push_back(ParseScriptLine(text, number));
  }
  return lines;
}

ScriptFilePrompter::ScriptFilePrompter(const std::string& scriptPath, std::string logPath)
    : logPath_(std::move(logPath)) {
  if (scriptPath.empty()) return;
  script_ = std::make_unique<qui::DialogScript>(ReadScript(scriptPath));
  script_->onAction = [this](const std::string& window, const qui::DialogAction& a) {
    // A scripted act stands for the user's hand, which finds the program
    // waiting and holding nothing: its step begins with the act itself.
    try {
      EndSessionStep();
      Log("dialog", window, a.text);
      BeginSessionStep();
    } catch (const qrt::RuntimeError& e) {
      std::fprintf(stderr, "%s\n", e.description().c_str());
    }
  };
}

void ScriptFilePrompter::Log(const std::string& kind, const std::string& title, const std::string& prompt) {
  const std::string line = kind + "|" + OneLine(title) + "|" + OneLine(prompt) + "\n";
  if (logPath_.empty()) {
    std::fputs(line.c_str(), stderr);
    return;
  }
  std::ofstream out(logPath_, std::ios::app);
  out << line;
}

std::optional<qui::ScriptLine> ScriptFilePrompter::TakeAnswer(const std::string& asked) {
  const qui::ScriptLine* next = script_->Peek();
  if (!next) {
    script_->Fail("the script ran out while " + asked);
    return std::nullopt;
  }
  if (next->action) {
    script_->Fail(Quoted(*next) + " acts on a dialog, but " + asked);
    return std::nullopt;
  }
  return script_->Take();
}

qui::Answer ScriptFilePrompter::MsgBox(const std::string& prompt, int style, const std::string& title) {
  Log("msgbox", title, prompt);
  const std::vector<qui::Answer> offered = qui::AnswersOf(style);
  if (!script_) return offered.front();
  const std::string asked = "a message box asks \"" + OneLine(prompt) + "\"";
  const std::optional<qui::ScriptLine> line = TakeAnswer(asked);
  if (!line) return offered.front();
  for (const auto& n : kButtonNames)
    if (line->text == n.text)
      for (qui::Answer a : offered)
        if (a == n.answer) return a;
  script_->Fail(Quoted(*line) + " is no button of the box: " + asked);
  return offered.front();
}

std::optional<std::string> ScriptFilePrompter::InputBox(const std::string& prompt, const std::string& title,
                                                        const std::string&) {
  Log("input", title, prompt);
  if (!script_) return std::nullopt;
  const std::string asked = "an input box asks \"" + OneLine(prompt) + "\"";
  const std::optional<qui::ScriptLine> line = TakeAnswer(asked);
  if (!line) return std::nullopt;
  if (line->text.rfind("input:", 0) == 0) return line->text.substr(6);
  if (line->text != "cancel-input") script_->Fail(Quoted(*line) + " answers no input box: " + asked);
  return std::nullopt;
}

std::optional<uint32_t> ScriptFilePrompter::PickColor(uint32_t) {
  Log("color", "", "");
  return std::nullopt;
}

std::optional<std::string> ScriptFilePrompter::OpenFile(const std::string& title, const std::vector<qui::FileFilter>&,
                                                        const std::string&) {
  Log("openfile", title, "");
  return std::nullopt;
}

std::optional<std::string> ScriptFilePrompter::SaveFile(const std::string& title, const std::vector<qui::FileFilter>&,
                                                        const std::string&) {
  Log("savefile", title, "");
  return std::nullopt;
}

std::optional<std::string> ScriptFilePrompter::PickFolder(const std::string& title, const std::string&) {
  Log("folder", title, "");
  return std::nullopt;
}

namespace {

std::shared_ptr<qui::Prompter>& Installed() {
  static std::shared_ptr<qui::Prompter> prompter;
  return prompter;
}

}  // namespace

std::shared_ptr<qui::Prompter> ProgramPrompter() { return Installed(); }

void InstallProgramPrompter(bool haveDisplay) {
  const std::string script = qsys::Environ("QUORBLEX_PROMPT_SCRIPT");
  const std::string log = qsys::Environ("QUORBLEX_PROMPT_LOG");
  if (!script.empty() || !log.empty()) {
    std::shared_ptr<ScriptFilePrompter> prompter;
    try {
      prompter = std::make_shared<ScriptFilePrompter>(script, log);
    } catch (const ScriptSyntaxError& e) {
      std::fprintf(stderr, "dialog script: %s\n", e.what());
      std::fflush(nullptr);
      std::_Exit(1);
    }
    if (prompter->Script() && QCoreApplication::instance()) prompter->Script()->Start();
    Installed() = prompter;
  } else if (!haveDisplay) {
    Installed() = std::make_shared<qui::ConsolePrompter>();
  }
  if (Installed()) qui::SetPrompter(Installed());
}

}  // namespace qcore
