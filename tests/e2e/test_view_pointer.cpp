// `wordhost view` under a virtual X server with real pointer and key events
// (xdotool): a click where the session says a character stands puts the
// insertion point there, and typed keys land at it. The screen point comes
// from Window.GetPoint in another process, answered from the geometry the
// window keeps in the session.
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

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/word/session.h"
#include "platform/word/window.h"
#include "platform/word/word.h"
#include "tests/e2e/e2e_host.h"

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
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

bool WaitFor(const std::function<bool()>& done, int ms) {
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

class ViewUnderX : public qtest::HostFixture {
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
    return WaitFor([&] { return fs::exists(socket); }, 10000);
  }

  int X(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"env", "DISPLAY=" + display_, "xdotool"});
    return qsys::WaitProcess(qsys::StartProcess(argv));
  }

  static qword::Document Shown() { return qword::Session::Attach().Snapshot().Active(); }

  std::string display_;
  int server_ = -1, view_ = -1;
};

TEST_F(ViewUnderX, AClickPutsTheInsertionPointWhereGetPointSaysTheCharacterIsAndKeysTypeThere) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps.sh test)";
  ASSERT_TRUE(StartServer());
  ASSERT_EQ(Run({"wordhost", "new"}), 0);
  ASSERT_EQ(Run({"wordhost", "type", "Hello pointer world\\nsecond line"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  view_ = qsys::StartProcess({"env", "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", Bin("wordhost"), "view"});
  // The window tells the session where it shows the pages once it is up.
  ASSERT_TRUE(WaitFor([] { return qword::Session::Attach().Snapshot().view.open; }, 20000))
      << "the window never showed";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // its geometry settles

  const int target = static_cast<int>(std::string("Hello pointer").size());  // before " world"
  qword::ScreenRect at;
  const qword::ViewGeometry stored = qword::Session::Attach().Snapshot().view;
  qword::Session::Attach().TransactWord([&](qword::Application& app) {
    at = qword::GetPoint(app, stored, app.ActiveDocument().Range(target, target));
  });
  ASSERT_GT(at.height, 0);
  const int x = at.left + 1, y = at.top + at.height / 2;
  ASSERT_EQ(X({"mousemove", std::to_string(x), std::to_string(y)}), 0);
  ASSERT_EQ(X({"click", "1"}), 0);
  EXPECT_TRUE(WaitFor([&] { return Shown().selection.start == target && Shown().selection.end == target; }, 5000))
      << "selection " << Shown().selection.start << "-" << Shown().selection.end;

  ASSERT_EQ(X({"type", "--delay", "50", "XY"}), 0);
  EXPECT_TRUE(WaitFor([] { return qrt::ToUtf8(Shown().main.text).rfind("Hello pointerXY world\r", 0) == 0; }, 5000))
      << qrt::ToUtf8(Shown().main.text);
}

}  // namespace
