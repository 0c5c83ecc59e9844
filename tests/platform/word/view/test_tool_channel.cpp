// The document window's side of the tools' channel, driven offscreen: while a
// tool shows a floating label, the label hangs above and to the left of the
// pointer's tip inside the page area, a press on the pages goes to the tool
// as the page point under it at the view's zoom and scroll (not to the
// insertion point), and "stop" or the tool's going gives the pointer back.
// Tools also hear when the selection changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime/utf8.h"
#include "platform/word/session.h"
#include "platform/word/view/page_view.h"
#include "platform/word/view/tool_channel.h"
#include "platform/word/viewport.h"
#include "tests/platform/word/channel_peers.h"
#include "tests/platform/word/test_docx_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;
using Kind = ViewMessage::Kind;

QApplication& App() {
  static int argc = 1;
  static char name[] = "wordview_test_tool_channel";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class ToolChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    base_ = fs::path("/tmp") / ("tc-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_);
    ::setenv("QUORBLEX_WORD_HOME", (base_ / "word").c_str(), 1);
    Session::StartEmpty().Transact([](HostData& h) {
      Document d;
      for (int i = 1; i <= 120; ++i) {
        docxfix::Text(d.main, qrt::ToUtf32("Line " + std::to_string(i) + " of the worksheet"));
        docxfix::Para(d.main);
      }
      h.AddDocument(std::move(d));
    });
    view_ = std::make_unique<PageView>();
    view_->resize(700, 600);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    tools_ = std::make_unique<ToolChannel>(view_.get(), view_.get(), std::make_unique<ChannelServer>(Path()));
    ASSERT_TRUE(tool_.Connect(Path()));
    ASSERT_EQ(tool_.Next()->kind, Kind::Hello);
  }
  void TearDown() override {
    tools_.reset();
    view_.reset();
    if (!::testing::Test::HasFailure()) fs::remove_all(base_);
  }
  std::string Path() const { return (base_ / "view.sock").string(); }
  QWidget* Port() const { return view_->viewport(); }
  void ShowLabel(double width = 15, double height = 13.5) {
    ViewMessage m = ViewMessage::Of(Kind::Label);
    m.label = {"A1", "宋体", 12, 0x808080, 192 + 255 * 256 + 255 * 65536, 150, width, height};
    tool_.Send(m);
    QElapsedTimer t;
    t.start();
    while (!tools_->PointerOwned() && t.elapsed() < 3000) QTest::qWait(10);
    ASSERT_TRUE(tools_->PointerOwned());
  }
  void Move(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, Port()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Port(), &move);
  }
  static Document Stored() { return qword::Session::Attach().Snapshot().Active(); }

  fs::path base_;
  std::unique_ptr<PageView> view_;
  std::unique_ptr<ToolChannel> tools_;
  channeltest::RawPeer tool_;
};

TEST_F(ToolChannelTest, ThePressGoesToTheToolAsThePagePointUnderItAtTheViewsZoomAndScroll) {
  ShowLabel();
  const struct {
    int zoom;
    PagePoint at;
  } cases[] = {
      {100, {1, {300, 200}}},
      {200, {1, {150.5f, 420.25f}}},  // the pointer part shrinks with the zoom
      {100, {2, {100, 50}}},          // a page below the insertion point's
      {50, {3, {400, 700}}},
  };
  for (const auto& c : cases) {
    view_->SetZoom(c.zoom);
    // The point's page in view, the point some way down the viewport.
    const QPoint at = view_->ViewportPointOf(c.at);
    view_->ScrollTo(view_->ScrollPosition() + QPoint(0, at.y() - 250));
    const QPoint p = view_->ViewportPointOf(c.at);
    ASSERT_TRUE(Port()->rect().contains(p)) << c.zoom << " page " << c.at.page;
    QTest::mousePress(Port(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, p);
    const std::optional<ViewMessage> m = tool_.NextOf(Kind::Click);
    ASSERT_TRUE(m) << c.zoom;
    EXPECT_EQ(m->click.button, PointerButton::Left);
    EXPECT_EQ(m->click.page, c.at.page) << c.zoom;
    // Within half a pixel of the point, in points at this zoom.
    const double pixel = 72.0 / (view_->logicalDpiY() * c.zoom / 100.0);
    EXPECT_NEAR(m->click.x, c.at.at.x, pixel / 2 + 1e-6) << c.zoom;
    EXPECT_NEAR(m->click.y, c.at.at.y, pixel / 2 + 1e-6) << c.zoom;
  }
  // Off the pages, the right and the middle button.
  view_->SetZoom(50);
  QTest::mousePress(Port(), Qt::RightButton, {}, QPoint(3, 300));
  std::optional<ViewMessage> m = tool_.NextOf(Kind::Click);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->click.button, PointerButton::Right);
  EXPECT_EQ(m->click.page, 0);
  QTest::mousePress(Port(), Qt::MiddleButton, {}, view_->ViewportPointOf({1, {100, 100}}));
  m = tool_.NextOf(Kind::Click);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->click.button, PointerButton::Middle);
  EXPECT_EQ(m->click.page, 1);
  // None of it moved the insertion point.
  EXPECT_EQ(Stored().selection.start, 0);
  EXPECT_EQ(Stored().selection.end, 0);
}

TEST_F(ToolChannelTest, TheLabelHangsAboveAndLeftOfThePointerAndStopGivesThePointerBack) {
  ShowLabel(30, 15);
  const QPoint tip(600, 500);  // over the page, right of its text
  Move(tip);
  const QRect box = tools_->LabelBox();
  ASSERT_FALSE(box.isEmpty()) << "the label shows once the pointer moves";
  const double px = view_->logicalDpiY() / 72.0;
  EXPECT_EQ(box.width(), std::lround(30 * px));
  EXPECT_EQ(box.height(), std::lround(15 * px));
  // The tip is inside the label, 50 twips from its right and bottom edges.
  const int inside = static_cast<int>(std::lround(50.0 / 1440 * view_->logicalDpiY()));
  EXPECT_EQ(box.right() + 1, tip.x() + inside);
  EXPECT_EQ(box.bottom() + 1, tip.y() + inside);
  // The page shows through the pale label: 150 of 255 of its colour over white.
  const QImage shot = Port()->grab().toImage();
  shot.save(QString::fromStdString((base_ / "label.png").string()));
  const QColor seen = shot.pixelColor(box.topLeft() + QPoint(1, 1));
  EXPECT_NEAR(seen.red(), (192 * 150 + 255 * 105) / 255, 4);
  EXPECT_GE(seen.green(), 250);
  EXPECT_GE(seen.blue(), 250);
  Move(tip + QPoint(40, 10));
  EXPECT_EQ(tools_->LabelBox().topLeft(), box.topLeft() + QPoint(40, 10)) << "it follows the pointer";

  tool_.Send(ViewMessage::Of(Kind::Stop));
  QElapsedTimer t;
  t.start();
  while (tools_->PointerOwned() && t.elapsed() < 3000) QTest::qWait(10);
  EXPECT_FALSE(tools_->PointerOwned());
  EXPECT_TRUE(tools_->LabelBox().isEmpty());
  // A click is the document's again: it moves the insertion point.
  const QPoint line3 = view_->ViewportPointOf({1, {200, 0}});
  const int before = Stored().selection.start;
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(line3.x(), line3.y() + 100));
  EXPECT_NE(Stored().selection.start, before);
  EXPECT_FALSE(tool_.NextOf(Kind::Click, 200)) << "the tool hears no click";
}

TEST_F(ToolChannelTest, AToolThatGoesGivesThePointerBackAndToolsHearSelectionChanges) {
  ShowLabel();
  const QPoint p = view_->ViewportPointOf({1, {200, 40}});
  QTest::mouseClick(Port(), Qt::LeftButton, {}, p);
  ASSERT_TRUE(tool_.NextOf(Kind::Click));
  EXPECT_EQ(Stored().selection.start, 0);
  ::shutdown(tool_.Fd(), SHUT_RDWR);
  QElapsedTimer t;
  t.start();
  while (tools_->PointerOwned() && t.elapsed() < 3000) QTest::qWait(10);
  EXPECT_FALSE(tools_->PointerOwned());

  channeltest::RawPeer other;
  ASSERT_TRUE(other.Connect(Path()));
  ASSERT_EQ(other.Next()->kind, Kind::Hello);
  QTest::mouseClick(Port(), Qt::LeftButton, {}, p);
  EXPECT_GT(Stored().selection.start, 0);
  EXPECT_TRUE(other.NextOf(Kind::Selection)) << "the click changed the selection";
  // Another process's change of the selection is heard too.
  qword::Session::Attach().TransactWord([](Application& app) { app.ActiveDocument().Range(0, 4).Select(); });
  EXPECT_TRUE(other.NextOf(Kind::Selection, 5000));
}

TEST_F(ToolChannelTest, ActivateBringsTheWindowBack) {
  view_->hide();
  ASSERT_FALSE(view_->isVisible());
  tool_.Send(ViewMessage::Of(Kind::Activate));
  QElapsedTimer t;
  t.start();
  while (!view_->isVisible() && t.elapsed() < 3000) QTest::qWait(10);
  EXPECT_TRUE(view_->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(view_.get()));
}

}  // namespace
