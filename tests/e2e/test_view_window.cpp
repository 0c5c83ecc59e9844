// The document window as a user first sees it: a worksheet typed and turned
// into formulas by the real programs, a function graph inserted through its
// dialog, and `wordhost view`'s window (its toolbars above the page view)
// showing the page, kept as a golden picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "platform/word/session.h"
#include "platform/word/view/page_view.h"
#include "platform/word/view/view_window.h"
#include "tests/e2e/e2e_host.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "e2e_test_view_window";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class ViewWindowEndToEnd : public qtest::HostFixture {};

TEST_F(ViewWindowEndToEnd, TheWindowShowsThePageWithItsFormulasAndGraphUnderTheToolbars) {
  App();
  ASSERT_EQ(Run({"quorblex", "test"}), 0);
  ASSERT_EQ(Run({"wordhost", "type", "1. 解方程组 x+y=1，x-y=3\n2. 计算 x=1/2 时的值\n3. 画出函数的图像：\n"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "x+y=1，x-y=3"}), 0);
  ASSERT_EQ(Run({"quorblex", "fcz"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "1/2"}), 0);
  ASSERT_EQ(Run({"quorblex", "fraction"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  // A parabola and a circle on axes with tick marks, inserted once.
  Answers("tick chkDrawScale\n"
          "tab SSTab1 #8\nset txtR2 4\nclick cmdOK_Y\n"
          "tab SSTab1 #11\nset txt2p 4\nset txtXmin_PWX 0\nset txtXmax_PWX 4\nclick cmdOK_PWX\n"
          "click cmdOK\nclick cmdCancel\n");
  std::string errors;
  ASSERT_EQ(RunWithin({"quorblex", "functiongraph"}, 120, &errors), 0) << errors;
  const qword::Document shown = qword::Session::Attach().Snapshot().Active();
  ASSERT_EQ(shown.shapes.size(), 1u) << "one graph group";

  std::vector<std::vector<std::string>> started;
  qword::ViewWindow window(qword::ToolbarButtons(qword::Session::Attach().Snapshot().host, "quorblex"), "quorblex",
                           [&](const std::vector<std::string>& cmd) { started.push_back(cmd); });
  window.resize(820, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(window.Toolbar(), nullptr) << "the template's toolbar is above the pages";
  QTest::qWait(50);
  QImage shot = window.grab().toImage();
  // The toolbar row is a window of its own inside ours: drawn in by hand.
  const QWidget* bar = window.findChild<QWidget*>(QStringLiteral("toolbars"));
  ASSERT_NE(bar, nullptr);
  // The template's buttons are more than one row of the window holds: they
  // wrap, every one inside the window where it can be clicked.
  const int buttons = static_cast<int>(qword::ToolbarButtons(qword::Session::Attach().Snapshot().host, "quorblex").size());
  ASSERT_GT(buttons, 30);
  for (int i = 0; i < buttons; ++i)
    EXPECT_TRUE(QRect(QPoint(0, 0), bar->size()).contains(window.Toolbar()->ButtonRect(i))) << "button " << i;
  QTest::mouseClick(window.Toolbar(), Qt::LeftButton, {}, window.Toolbar()->ButtonRect(buttons - 1).center());
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"quorblex", "wbk_n"}})) << "the last button, N框";
  {
    QImage row(bar->size(), QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::white);
    window.Toolbar()->Render(row);
    QPainter p(&shot);
    p.drawImage(bar->pos(), row);
  }
  shot.save(QString::fromStdString((dir / "window.png").string()));
  EXPECT_TRUE(golden::MatchesGolden(shot, "view_window_page", 0.01));
}

}  // namespace
