/*
 * Checks how toolbar buttons are built from two sources and how the window runs them. The host
 * state says which bars and controls are shown and with what captions, while the template file on
 * disk links each macro to a command word. ToolbarButtons joins the two into captions and
 * commands, and ToolbarWindow lays them out and hands the command of a clicked button to a
 * callback. The tests record those calls, so no program is started.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "platform/word/docx.h"
#include "platform/word/customizations.h"
#include "platform/word/toolbar_window.h"

namespace {

// Qt keeps references to argc and argv for as long as the application lives, so they are static
// too. This has to run before the first widget is made.
QApplication& App() {
  static int argc = 1;
  static char name[] = "core_test_toolbar_window";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's test input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class ToolbarWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    // The process id keeps test programs running side by side apart. Tests within one process
    // reuse the path, which TearDown empties between them.
    dir = std::filesystem::path(root ? root : "/tmp") / ("toolbar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    templ = (dir / "Zentrivo.dot").string();
    qword::TemplateCustomizations c;
    qword::CommandBar bar;
    bar.name = "Zentrivo图形控制工具栏";
    bar.visible = true;
    // One control for each case: a plain button, a hidden one, one whose caption changes later,
    // and one whose macro has no entry in the list below.
    bar.controls = {{"组合", true, "Zentrivo_group"}, {"隐藏", false, "Zentrivo_test"},
                    {"绘图模式", true, "Zentrivo_htms"}, {"无宏", true, "Missing"}};
    c.bars.push_back(bar);
    c.macros = {{"Zentrivo_group", "group"}, {"Zentrivo_test", "test"}, {"Zentrivo_htms", "htms"}};
    qword::Document doc;
    doc.otherParts[qword::kCustomizationsPart] = {qword::WriteCustomizations(c), qword::kCustomizationsType};
    qword::WriteDocx(doc, templ);
    // What the host shows: one of Word's own bars and the template's bar,
    // whose captions the program may have changed since.
    qword::CommandBar own;
    own.name = "Drawing";
    own.visible = true;
    own.controls = {{"关闭路径", true, "ClosePath"}};
    host.commandBars.push_back(own);
    // The template is already written, so these changes reach only the host's copy. The context is
    // the path from which the macros are looked up.
    bar.context = templ;
    bar.controls[2].caption = "网格模式";
    host.commandBars.push_back(bar);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  std::string templ;
  qword::HostState host;
};

TEST_F(ToolbarWindowTest, ButtonsOfTheTemplateBarsRunTheirMacrosWords) {
  const auto buttons = qword::ToolbarButtons(host, "/bin/quorblex");
  // The host has five controls. The one on Word's own bar and the hidden one are left out.
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].caption, "组合");
  // The macro Zentrivo_group maps to the word group, which follows the program's path.
  EXPECT_EQ(buttons[0].command, (std::vector<std::string>{"/bin/quorblex", "group"}));
  EXPECT_EQ(buttons[1].caption, "网格模式");  // the host's caption, not the template's
  EXPECT_EQ(buttons[1].command, (std::vector<std::string>{"/bin/quorblex", "htms"}));
  EXPECT_EQ(buttons[2].caption, "无宏");
  EXPECT_TRUE(buttons[2].command.empty());
  // A template that cannot be read shows its buttons without commands.
  host.commandBars[1].context = (dir / "gone.dot").string();
  const auto orphan = qword::ToolbarButtons(host, "/bin/quorblex");
  ASSERT_EQ(orphan.size(), 3u);
  for (const auto& b : orphan) EXPECT_TRUE(b.command.empty());
}

TEST_F(ToolbarWindowTest, ClickingAButtonStartsItsCommand) {
  std::vector<std::vector<std::string>> started;
  qword::ToolbarWindow window(qword::ToolbarButtons(host, "/bin/quorblex"),
                              [&](const std::vector<std::string>& cmd) { started.push_back(cmd); });
  window.show();
  QTest::mouseClick(&window, Qt::LeftButton, {}, window.ButtonRect(1).center());
  QTest::mouseClick(&window, Qt::LeftButton, {}, window.ButtonRect(2).center());  // no macro: nothing
  QTest::mouseClick(&window, Qt::LeftButton, {}, window.ButtonRect(0).center());
  const std::vector<std::vector<std::string>> want = {{"/bin/quorblex", "htms"}, {"/bin/quorblex", "group"}};
  EXPECT_EQ(started, want);
  // A point outside the buttons gives -1, not a nearby index.
  EXPECT_EQ(window.ButtonAt(QPoint(-5, 5)), -1);
}

TEST_F(ToolbarWindowTest, ButtonsWrapIntoRowsSoThatEachCanBeClickedInANarrowWindow) {
  std::vector<std::vector<std::string>> started;
  qword::ToolbarWindow window(qword::ToolbarButtons(host, "/bin/quorblex"),
                              [&](const std::vector<std::string>& cmd) { started.push_back(cmd); });
  window.show();
  int natural = 0, widest = 0;
  for (int i = 0; i < 3; ++i) {
    natural += window.ButtonRect(i).width();
    widest = std::max(widest, window.ButtonRect(i).width());
  }
  ASSERT_EQ(window.HeightForWidth(natural), window.ButtonRect(0).height()) << "one row when there is room";
  struct Case {
    int width;
    int rows;
  };
  // The full width takes one row, one pixel less pushes the last button onto a second, and the
  // widest button's width leaves no room for a neighbour, giving three.
  for (const Case& c : {Case{natural, 1}, Case{natural - 1, 2}, Case{widest, 3}}) {
    SCOPED_TRACE(c.width);
    // The height of 10 is only a start: the window has to correct it itself, and the wait lets Qt
    // deliver the events for that.
    window.resize(c.width, 10);
    QTest::qWait(20);
    EXPECT_EQ(window.height(), window.HeightForWidth(c.width)) << "the window grows to its rows";
    EXPECT_EQ(window.HeightForWidth(c.width), c.rows * window.ButtonRect(0).height());
    for (int i = 0; i < 3; ++i) {
      const QRect r = window.ButtonRect(i);
      EXPECT_TRUE(QRect(0, 0, c.width, window.HeightForWidth(c.width)).contains(r)) << i;
      for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(window.ButtonRect(j))) << i << " on " << j;
      EXPECT_EQ(window.ButtonAt(r.center()), i);
    }
  }
  // A button on a row below the first still starts its command.
  QTest::mouseClick(&window, Qt::LeftButton, {}, window.ButtonRect(1).center());
  // The window still has the width of the last case, so button 1 is on the second of three rows.
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"/bin/quorblex", "htms"}}));
}

}  // namespace
