#pragma once
// `wordhost view` on a virtual X server of the test's own, driven with real
// pointer and key events (xdotool), for end-to-end tests of what the window
// does with a user's hands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/system/process.h"
#include "platform/word/session.h"
#include "tests/e2e/e2e_host.h"

namespace qtest {

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

inline bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    try {
      if (done()) return true;
    } catch (const qrt::RuntimeError&) {
      // The window holds the host for a step: look again.
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

class ViewUnderX : public HostFixture {
 protected:
  void TearDown() override {
    for (int pid : {view_, server_}) {
      if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }

  // Starts a virtual X server on a display of its own; false when it does not come up.
  bool StartServer() {
    const int number = 100 + ::getpid() % 800;
    display_ = ":" + std::to_string(number);
    server_ = qsys::StartProcess({"Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    return WaitFor([&] { return std::filesystem::exists(socket); }, 10000);
  }

  // Starts `wordhost view` on the server and waits until the window has told
  // the session where it shows the pages.
  bool StartView() {
    view_ = qsys::StartProcess({"env", "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", Bin("wordhost"), "view"});
    if (!WaitFor([] { return qword::Session::Attach().Snapshot().view.open; }, 20000)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // its geometry settles
    return true;
  }

  int X(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"env", "DISPLAY=" + display_, "xdotool"});
    return qsys::WaitProcess(qsys::StartProcess(argv));
  }

  static qword::Document Shown() { return qword::Session::Attach().Snapshot().Active(); }

  std::string display_;
  int server_ = -1, view_ = -1;
};

}  // namespace qtest
