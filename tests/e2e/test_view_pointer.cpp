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
#include "tests/e2e/view_under_x.h"

namespace {

using qtest::OnPath;
using qtest::ViewUnderX;
using qtest::WaitFor;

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
