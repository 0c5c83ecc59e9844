#pragma once
// The program's one way of showing a failure and its one way of ending.
// Every process runs one command and ends through exitQuorblex; handler-style
// procedures report through ReportError, skip-style ones record into
// PendingError() and report it where they test for it.
#include <functional>
#include <string>

#include "platform/runtime/failure.h"

namespace qcore {

// The process's pending failure: what skip-style steps record and what
// ReportError(text) shows.
qrt::PendingFailure& PendingError();

// The report text of the caller convention: "ConfigWord-->line 0".
std::string LineText(const std::string& tag, int line);

// Shows the pending failure: prompt = description, CR LF, text; title
// "错误号:" and the number, with a blank before a non-negative number; OK
// only, no icon. Returns when the user closes the box; neither ends the
// program nor clears the pending failure. A failure of the prompt itself
// reaches the caller.
void ReportError(const std::string& text);
// The same for a failure caught by a handler.
void ReportError(const qrt::RuntimeError& error, const std::string& text);

// Registers a step of the release that exitQuorblex performs before the
// process ends (the document host commits its transaction here). Hooks run
// in the order they were added.
void AddExitHook(std::function<void()> hook);

// The process's exit status, so that scripts and toolbars can tell a failure
// from a success: 0 until something fails. Reporting an error sets
// kExitFailed (kExitBusy when the host was busy); the first failure's status
// is kept; SetExitStatus(kExitOk) starts afresh.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // an error was reported (or a script ran out)
inline constexpr int kExitUnknownWord = 2;  // the command line names no command word
inline constexpr int kExitNotBuilt = 3;     // the word's tool is not built yet
inline constexpr int kExitBusy = 75;        // the host stayed busy: nothing changed, try again
void SetExitStatus(int status);
int ExitStatus();

// Runs the exit hooks, flushes stdout and stderr and ends the process at
// once with ExitStatus(): no window's close handling runs, nothing else is
// saved. When a hook fails, the failure is reported with "exitquorblex" and
// the call returns; the hooks that already ran are not run again by a later
// call, the failed one and those after it are.
void exitQuorblex();

}  // namespace qcore
