// One process, two users of the host: a tool holding it through the
// program's own connection (worked in steps) and the document frame the
// tool shows. Neither waits on the other's lock, and each sees what the
// other did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <filesystem>

#include "core/session_host.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/layout.h"
#include "platform/word/session.h"
#include "platform/word/view/document_frame.h"
#include "platform/word/word.h"

namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "core_test_frame_beside_tool";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The program waits for the user: a real event loop that blocks, as the
// dialog's does (QTest::qWait never blocks, so no step would end).
void Idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

class FrameBesideToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir_ = fs::path(root ? root : "/tmp") / ("frame-tool-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("QUORBLEX_WORD_HOME", (dir_ / "word").c_str(), 1);
    // Waiting on itself would show as a busy host within half a second.
    ::setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "500", 1);
    chart_ = (dir_ / "chart.docx").string();
    qword::Application a;
    qword::Doc d = a.AddDocument();
    d.Selection().TypeText("Chart");
    qword::WriteDocx(d.Data(), chart_);
    qword::Session::Start("");
    qword::Session::Attach().TransactWord([](qword::Application& app) { app.Selection().TypeText("user text"); });
    // After the application: the event loop's waits end the tool's steps.
    qcore::InstallSessionHost();
  }
  void TearDown() override {
    qcore::SetWordHost(nullptr);
    ::unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
    fs::remove_all(dir_);
  }
  // The document as another process reads it (the tool's step ends first,
  // as it does when the tool waits).
  static qword::Document Stored(const std::string& fullName) {
    qcore::EndSessionStep();
    qword::HostData h = qword::Session::Attach().Snapshot();
    for (qword::Document& d : h.documents)
      if (d.fullName == fullName) return d;
    return {};
  }
  fs::path dir_;
  std::string chart_;
};

TEST_F(FrameBesideToolTest, TheFramesStepsAndTheToolsNeverWaitOnEachOtherAndEachSeesTheOthers) {
  // The tool's step is open, as it is while the tool's code runs.
  qword::Application& app = qcore::CurrentWordHost()->Attach();
  qcore::Shared().UserDocName = app.ActiveDocument().FullName();
  const std::string user = app.ActiveDocument().Name();
  qword::DocumentFrame frame;
  frame.resize(600, 500);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const std::string full = frame.Open(chart_);
  // The tool finds the frame's document in its own object model at once,
  // and the user's document is still the active one.
  qcore::BeginSessionStep();
  qcore::WorkDocument() = app.Documents(full);
  EXPECT_EQ(app.ActiveDocument().Name(), user);
  // The tool adds a canvas and a box; the step ends when it waits for the
  // user, and the frame shows them.
  qword::ShapeItem canvas = qcore::WorkDocument().Shapes().AddCanvas(10, 10, 300, 400);
  canvas.SetName("canvas");
  canvas.CanvasItems().AddShape(qword::msoShapeRectangle, 20, 20, 50, 30).SetName("box");
  QElapsedTimer t;
  t.start();
  auto hasBox = [&] {
    const qword::Document* d = frame.View()->Shown();
    return d && !d->shapes.empty() && !d->shapes[0].children.empty();
  };
  while (t.elapsed() < 5000 && !hasBox()) Idle(20);
  ASSERT_TRUE(hasBox()) << "the frame did not show the tool's step: " << frame.View()->LastError();
  // The user types into the frame while the tool holds a step with an edit
  // of its own not yet saved: both are kept, and the tool reads the typing.
  qcore::BeginSessionStep();
  qcore::WorkDocument().Shapes().AddShape(qword::msoShapeOval, 100, 300, 40, 40).SetName("mid-step");
  const auto layout = qword::SharedLayout(*frame.View()->Shown());
  const qword::PointF at = qword::PositionOf(*layout, 0);
  QTest::mouseClick(frame.View()->viewport(), Qt::LeftButton, {},
                    frame.View()->ViewportPointOf({1, {at.x, layout->lines[0].top + layout->lines[0].height / 2}}));
  QTest::keyClicks(frame.View(), "Flow ");
  EXPECT_EQ(frame.View()->LastError(), "");
  qcore::BeginSessionStep();
  EXPECT_EQ(qcore::WorkDocument().Content().Text().substr(0, 10), "Flow Chart");
  EXPECT_EQ(qcore::WorkDocument().Shapes().Count(), 2);
  const qword::Document stored = Stored(full);
  EXPECT_EQ(qrt::ToUtf8(stored.main.text.substr(0, 10)), "Flow Chart");
  ASSERT_EQ(stored.shapes.size(), 2u);
  EXPECT_EQ(stored.shapes[1].name, "mid-step");
  // The tool copies the frame's canvas into the user's document.
  qcore::BeginSessionStep();
  qcore::WorkDocument().Shapes().Item("canvas").Select();
  qcore::WorkDocument().Selection().Copy();
  app.Documents(qcore::Shared().UserDocName).Activate();
  app.Selection().Paste();
  qcore::EndSessionStep();
  qword::HostData h = qword::Session::Attach().Snapshot();
  EXPECT_EQ(h.Active().name, user);
  ASSERT_EQ(h.Active().shapes.size(), 1u);
  EXPECT_EQ(h.Active().shapes[0].children.size(), 1u);
}

}  // namespace
