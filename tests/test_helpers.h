#pragma once
// What tests of every folder share: the number a failing call raises, and
// work run in child processes at the same time.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"

namespace qtest {

// Runs f and returns the number of the RuntimeError it raised (0 for none);
// what, when given, receives its description.
inline int ErrorOf(const std::function<void()>& f, std::string* what = nullptr) {
  try {
    f();
  } catch (const qrt::RuntimeError& e) {
    if (what) *what = e.description();
    return e.number();
  }
  return 0;
}

// Runs work(0) .. work(count - 1) at once, each in a child process of its
// own, waits for all of them and returns their exit codes in that order:
// what work returned, 1 when it threw, 255 for a child that did not exit.
inline std::vector<int> ExitCodesOfChildren(int count, const std::function<int(int)>& work) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 1;
      try {
        code = work(i);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  std::vector<int> codes;
  for (const pid_t pid : children) {
    int status = 0;
    const bool waited = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    codes.push_back(waited && WIFEXITED(status) ? WEXITSTATUS(status) : 255);
  }
  return codes;
}

}  // namespace qtest
