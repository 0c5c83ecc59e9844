#include "core/error_report.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "platform/ui/prompter.h"
#include "platform/word/session.h"

namespace qcore {

namespace {

std::vector<std::function<void()>>& ExitHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

int& Status() {
  static int status = kExitOk;
  return status;
}

void Show(int number, const std::string& description, const std::string& text) {
  SetExitStatus(qword::IsBusyFailure(description) ? kExitBusy : kExitFailed);
  // A non-negative number takes the blank of its sign position.
  std::string title = "错误号:" + std::string(number >= 0 ? " " : "") + std::to_string(number);
  qui::CurrentPrompter().MsgBox(description + "\r\n" + text, qui::kOKOnly + qui::kNoIcon, title);
}

}  // namespace

qrt::PendingFailure& PendingError() {
  static qrt::PendingFailure pending;
  return pending;
}

std::string LineText(const std::string& tag, int line) { return tag + "-->line " + std::to_string(line); }

void ReportError(const std::string& text) { Show(PendingError().number(), PendingError().description(), text); }

void ReportError(const qrt::RuntimeError& error, const std::string& text) {
  Show(error.number(), error.description(), text);
}

void SetExitStatus(int status) {
  // 0 starts afresh (a new run in the same process, as tests do).
  if (status == kExitOk || Status() == kExitOk) Status() = status;
}

int ExitStatus() { return Status(); }

void AddExitHook(std::function<void()> hook) { ExitHooks().push_back(std::move(hook)); }

void exitQuorblex() {
  auto& hooks = ExitHooks();
  while (!hooks.empty()) {
    std::function<void()> hook = hooks.front();
    if (!PendingError().RunStep(hook)) {
      ReportError("exitquorblex");
      return;
    }
    hooks.erase(hooks.begin());
  }
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  std::_Exit(ExitStatus());
}

}  // namespace qcore
