// The shape selecter as a user meets it: a page holding a graph drawn by
// `quorblex functiongraph` and two text boxes, one with a fraction field;
// `quorblex shapeselecter` driven by the dialog script lists them by short
// name, picks select them, a nudge moves just the picked ones, and the
// fraction box's text is changed with its field kept. The saved page is
// drawn by our renderer and by LibreOffice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "tests/e2e/e2e_pictures.h"

namespace {

namespace fs = std::filesystem;

std::string TextOf(const qword::Shape& s) {
  std::string text = qword::ToUtf8(s.textFrame.story.text);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

class ShapeSelecterEndToEnd : public qtest::PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);
    ASSERT_EQ(Run({"wordhost", "type", "第一段\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n第二段"}), 0);
    // A fraction box in the second paragraph, a plain box in the fifth.
    ASSERT_EQ(Run({"wordhost", "select", "range", "4", "4"}), 0);
    ASSERT_EQ(Run({"quorblex", "wbk_b"}), 0);
    ASSERT_EQ(Run({"wordhost", "type", "A=1/2"}), 0);
    ASSERT_EQ(Run({"wordhost", "select", "text", "1/2"}), 0);
    ASSERT_EQ(Run({"quorblex", "fraction"}), 0);
    ASSERT_EQ(Run({"wordhost", "select", "range", "7", "7"}), 0);
    ASSERT_EQ(Run({"quorblex", "wbk_y"}), 0);
    // The graph at the end of the last paragraph.
    ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
    Answers("click cmdOK\nclick cmdCancel\n");
    ASSERT_EQ(RunWithin({"quorblex", "functiongraph"}, kLimit), 0);
    const qword::Document doc = qword::Session::Attach().Snapshot().Active();
    ASSERT_EQ(doc.shapes.size(), 3u);
    for (const qword::Shape& s : doc.shapes) {
      if (s.type == qword::msoGroup) graph = s.name;
      if (s.type == qword::msoTextBox && TextOf(s).find('\x13') != std::string::npos) fraction = s.name;
      if (s.type == qword::msoTextBox && TextOf(s) == "Y") plain = s.name;
    }
    ASSERT_EQ(graph.substr(0, graph.find("：")), "组合");
    ASSERT_FALSE(fraction.empty());
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(TextOf(Find(doc, fraction)), std::string("A=\x13") + "EQ \\F(1,2)\x15");
    // The insertion point in the text: nothing selected, the page is listed.
    ASSERT_EQ(Run({"wordhost", "select", "range", "0", "0"}), 0);
  }

  static const qword::Shape& Find(const qword::Document& doc, const std::string& name) {
    for (const qword::Shape& s : doc.shapes)
      if (s.name == name) return s;
    static const qword::Shape none;
    ADD_FAILURE() << "no shape " << name;
    return none;
  }

  // Runs the shape selecter with the script; every line is done on it.
  void Drive(const std::vector<std::string>& script) {
    std::string lines;
    for (const std::string& l : script) lines += l + "\n";
    Answers(lines);
    fs::remove(dir / "prompts.log");
    std::string errors;
    ASSERT_EQ(RunWithin({"quorblex", "shapeselecter"}, kLimit, &errors), 0) << errors;
    std::vector<std::string> expected;
    for (const std::string& l : script) expected.push_back("dialog|frmShapeSelecter|" + l);
    EXPECT_EQ(Prompts(), expected);
  }

  static constexpr int kLimit = 120;
  std::string graph, fraction, plain;
};

TEST_F(ShapeSelecterEndToEnd, PicksSelectANudgeMovesThemAndTheFractionBoxIsRelabelled) {
  const qword::Document before = qword::Session::Attach().Snapshot().Active();
  // Listed by short name (a choice names an entry by its text; one that is
  // not listed fails the run): the graph and the plain box picked, then
  // one press of "↓".
  Drive({"choose List1 组合", "choose List1 " + plain, "click Command1_1", "close frmShapeSelecter"});
  {
    const qword::Document after = qword::Session::Attach().Snapshot().Active();
    EXPECT_EQ(after.selection.shapes, (std::vector<std::string>{graph, plain}));
    // Exactly the picked shapes moved, by one point down.
    for (const std::string& name : {graph, plain, fraction}) {
      SCOPED_TRACE(name);
      const float dy = name == fraction ? 0.0f : 1.0f;
      EXPECT_NEAR(Find(after, name).top, Find(before, name).top + dy, 0.01);
      EXPECT_NEAR(Find(after, name).left, Find(before, name).left, 0.01);
    }
  }

  // The fraction box alone: its text changed, its field kept.
  ASSERT_EQ(Run({"wordhost", "select", "range", "0", "0"}), 0);
  Drive({"choose List1 " + fraction, "set txtTextBox B={EQ \\F(1,2)}", "click cmdChangeText",
         "close frmShapeSelecter"});
  EXPECT_EQ(qword::Session::Attach().Snapshot().Active().selection.shapes, (std::vector<std::string>{fraction}));
  auto saved = Saved();
  ASSERT_TRUE(saved);
  const qword::Shape& box = Find(*saved, fraction);
  EXPECT_EQ(TextOf(box), std::string("B=\x13") + "EQ \\F(1,2)\x15");
  // The positions hold in the saved file.
  for (const std::string& name : {graph, plain, fraction}) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(Find(*saved, name).top, Find(before, name).top + (name == fraction ? 0.0f : 1.0f), 0.01);
  }

  // The page's three shapes drawn by both renderers.
  qword::Shape all;
  float right = 0, bottom = 0;
  all.left = all.top = 1e9f;
  for (const qword::Shape& s : saved->shapes) {
    all.left = std::min(all.left, s.left);
    all.top = std::min(all.top, s.top);
    right = std::max(right, s.left + s.width);
    bottom = std::max(bottom, s.top + s.height);
  }
  all.width = right - all.left;
  all.height = bottom - all.top;
  BothPicturesMatch(all, "charts_shape_selecter");
}

TEST_F(ShapeSelecterEndToEnd, WhileAnotherQuorblexRunsItSaysSoAndChangesNothing) {
  // Another quorblex waits in its dialog for a window that never comes.
  // Its script and log are its own.
  std::ofstream(dir / "other.txt") << "wait NoSuchWindow 60\n";
  setenv("QUORBLEX_PROMPT_SCRIPT", (dir / "other.txt").c_str(), 1);
  setenv("QUORBLEX_PROMPT_LOG", (dir / "other.log").c_str(), 1);
  const int other = qsys::StartProcess({Bin("quorblex"), "fangge"});
  setenv("QUORBLEX_PROMPT_SCRIPT", (dir / "answers.txt").c_str(), 1);
  setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);
  ASSERT_GT(other, 0);
  const fs::path mark = dir / "word" / "instances" / (std::to_string(other) + ".running");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(mark) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(mark));

  const qword::Document before = qword::Session::Attach().Snapshot().Active();
  Answers("OK\n");
  fs::remove(dir / "prompts.log");
  std::string errors;
  EXPECT_EQ(RunWithin({"quorblex", "shapeselecter"}, kLimit, &errors), 0) << errors;
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "msgbox|Quorblex|另一个 quorblex 正在运行，对象选择器无法打开。请先关闭它，再打开对象选择器。"}));
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  const qword::Document after = qword::Session::Attach().Snapshot().Active();
  EXPECT_EQ(after.selection, before.selection);

  // With the other one gone, the selecter opens and lists the page.
  Drive({"choose List1 组合", "close frmShapeSelecter"});
  EXPECT_EQ(qword::Session::Attach().Snapshot().Active().selection.shapes, (std::vector<std::string>{graph}));
}

}  // namespace
