// frmKT with its real document frame on a host session of its own
// (offscreen): the template's document shown with only its own toolbar, the
// boxes the buttons add appearing in the frame, the toolbar's arrow button
// drawing an arrow in the canvas by a drag, and the dialog as the user sees
// it kept as a picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "charts/flow_chart.h"
#include "charts/frm_kt.h"
#include "core/session_host.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "platform/system/system.h"
#include "platform/word/session.h"
#include "platform/word/view/document_frame.h"
#include "platform/word/word.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "charts_test_frm_kt_frame";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The program waits for the user: a real event loop, so the tool's steps end.
void Idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    Idle(20);
  }
  return done();
}

class FrmKTFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir_ = fs::path(root ? root : "/tmp") / ("kt-frame-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("QUORBLEX_WORD_HOME", (dir_ / "word").c_str(), 1);
    ::setenv("QUORBLEX_DATA", (dir_ / "data").c_str(), 1);
    ::setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "500", 1);
    qsys::SetProgramFolder(QUORBLEX_BIN_DIR);
    qword::Session::Start("");
    qword::Session::Attach().TransactWord([](qword::Application& app) { app.Selection().TypeText("user text"); });
    qcore::InstallSessionHost();
    app_ = &qcore::CurrentWordHost()->Attach();
    qcore::AttachWordApp(*app_);
  }
  void TearDown() override {
    qcore::ReleaseWordApp();
    qcore::SetWordHost(nullptr);
    qsys::SetProgramFolder("");
    ::unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
    fs::remove_all(dir_);
  }
  static const qword::Shape* Canvas(const qword::Document* d) {
    if (d == nullptr) return nullptr;
    for (const qword::Shape& s : d->shapes)
      if (s.name == qcharts::kFlowChartCanvas) return &s;
    return nullptr;
  }

  fs::path dir_;
  qword::Application* app_ = nullptr;
};

TEST_F(FrmKTFrameTest, TheFrameShowsTheBoxesAndItsArrowButtonDrawsAnArrowInTheCanvas) {
  const std::string user = app_->ActiveDocument().FullName();
  qcharts::FrmKT form;
  int ends = 0;
  form.EndProgram = [&] { ++ends; };
  ASSERT_TRUE(form.Form_Load());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* frame = form.findChild<qword::DocumentFrame*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(fs::path(frame->FullName()).filename(), "cxkt.dot");
  EXPECT_EQ(qcore::Shared().UserDocName, user);

  QTest::mouseClick(form.findChild<QPushButton*>("cmdKT_0"), Qt::LeftButton);
  QTest::mouseClick(form.findChild<QPushButton*>("cmdKT_3"), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] {
    const qword::Shape* c = Canvas(frame->View()->Shown());
    return c != nullptr && c->children.size() == 2;
  })) << frame->View()->LastError();

  // Only the template's own bar, its two buttons.
  qword::ToolbarWindow* bar = frame->Toolbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->ButtonAt(bar->ButtonRect(1).center()), 1);
  EXPECT_EQ(bar->ButtonAt(bar->ButtonRect(1).center() + QPoint(bar->ButtonRect(1).width(), 0)), -1);

  // "箭头", then a drag inside the canvas below the boxes.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ButtonRect(1).center());
  EXPECT_EQ(frame->View()->Drawing(), qword::DocumentFrame::DrawTool::Arrow);
  const qword::Shape* canvas = Canvas(frame->View()->Shown());
  ASSERT_NE(canvas, nullptr);
  const QPoint from = frame->View()->ViewportPointOf({1, {canvas->left + 25, canvas->top + 60}});
  const QPoint to = frame->View()->ViewportPointOf({1, {canvas->left + 25, canvas->top + 120}});
  QWidget* pages = frame->View()->viewport();
  QTest::mousePress(pages, Qt::LeftButton, {}, from);
  for (int k = 1; k <= 8; ++k) {
    QMouseEvent move(QEvent::MouseMove, from + (to - from) * k / 8, pages->mapToGlobal(from + (to - from) * k / 8),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pages, &move);
  }
  QTest::mouseRelease(pages, Qt::LeftButton, {}, to);
  ASSERT_TRUE(WaitFor([&] {
    const qword::Shape* c = Canvas(frame->View()->Shown());
    return c != nullptr && c->children.size() == 3;
  })) << frame->View()->LastError();

  // The tool reads the arrow in its own connection, and inserts all three.
  qcore::BeginSessionStep();
  qword::Shapes items = qcore::WorkDocument().Shapes().Item(qcharts::kFlowChartCanvas).CanvasItems();
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Item(3).Type(), qword::msoLine);
  EXPECT_NE(items.Item(3).Line().EndArrowheadStyle(), qword::msoArrowheadNone);
  QTest::mouseClick(form.findChild<QPushButton*>("cmdInser2Word"), Qt::LeftButton);
  qcore::EndSessionStep();
  qword::HostData h = qword::Session::Attach().Snapshot();
  ASSERT_EQ(h.Active().fullName.empty() ? h.Active().name : h.Active().fullName, user);
  ASSERT_EQ(h.Active().shapes.size(), 1u);
  EXPECT_EQ(h.Active().shapes[0].children.size(), 3u);

  // The dialog as the user sees it.
  Idle(200);
  // The toolbar is a window of its own inside the frame, which a grab of
  // the dialog leaves blank: it is drawn in its place.
  QImage shot = form.grab().toImage();
  {
    QImage row(frame->Toolbar()->size(), QImage::Format_ARGB32);
    ASSERT_FALSE(row.isNull());
    frame->Toolbar()->Render(row);
    QPainter painter(&shot);
    painter.drawImage(frame->mapTo(&form, QPoint(0, 0)), row);
  }
  EXPECT_TRUE(golden::MatchesGolden(shot, "charts_frm_kt_dialog", 0.02));

  form.close();
  EXPECT_EQ(ends, 1);
  // The template's document left the host unsaved with the dialog.
  qcore::BeginSessionStep();
  for (int i = 1; i <= app_->DocumentsCount(); ++i) EXPECT_NE(app_->Documents(i).Name(), "cxkt.dot");
  qcore::EndSessionStep();
}

}  // namespace
