// Several real processes working on one host at once, as a teacher's
// toolbar buttons, typing and dialogs do: nothing any of them did is lost.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_host.h"
#include "platform/runtime/utf8.h"
#include "platform/system/process.h"
#include "platform/word/docx.h"
#include "tests/test_helpers.h"

namespace {

class Concurrency : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // A loaded machine may keep a process waiting long; the limit is there
    // for stopped processes, not slow ones.
    setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "120000", 1);
    ASSERT_EQ(Run({"wordhost", "new"}), 0);
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // the template and the toolbar, once
  }
  void TearDown() override {
    unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
    // A held process that a failed test left waiting must not outlive it.
    if (held_ > 0 && ::waitpid(held_, nullptr, WNOHANG) == 0) {
      ::kill(held_, SIGKILL);
      ::waitpid(held_, nullptr, 0);
    }
  }

  // Each plan runs its commands one after another; all plans run at once.
  // Returns, per plan, the first command that failed ("" when none did).
  std::vector<std::string> RunAtOnce(const std::vector<std::vector<std::vector<std::string>>>& plans) {
    const std::vector<int> codes = qtest::ExitCodesOfChildren(static_cast<int>(plans.size()), [&](int w) {
      const auto& plan = plans[static_cast<size_t>(w)];
      for (size_t i = 0; i < plan.size(); ++i)
        if (Run(plan[i]) != 0) return static_cast<int>(std::min<size_t>(i + 1, 250));
      return 0;
    });
    std::vector<std::string> failed;
    for (size_t w = 0; w < codes.size(); ++w) {
      const int code = codes[w];
      std::string what;
      if (code != 0 && code <= static_cast<int>(plans[w].size()))
        for (const auto& a : plans[w][static_cast<size_t>(code - 1)]) what += a + " ";
      else if (code != 0)
        what = "killed";
      failed.push_back(what);
    }
    return failed;
  }

  // A process held at its questions and dialog actions: its prompt log is a
  // named pipe, opened anew for each line, so it stops at each line until the
  // test reads it. Before a line is let through, a fresh pipe takes the log's
  // name: the process writes that one line and then stands at the next,
  // blocked opening the new pipe, however quickly it goes on.
  int StartHeld(const std::vector<std::string>& argv) {
    log_ = (dir / "prompts.pipe").string();
    waiting_ = NewPipe();
    if (waiting_.empty() || ::link(waiting_.c_str(), log_.c_str()) != 0) return -1;
    setenv("QUORBLEX_PROMPT_LOG", log_.c_str(), 1);
    std::vector<std::string> args = argv;
    args[0] = Bin(args[0]);
    held_ = qsys::StartProcess(args);
    setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);
    return held_;
  }
  // Whether the held process now stands at its next line: blocked opening
  // the pipe. Empty when it does; else what the kernel says it waits on.
  std::string StandsAtPipe() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string wchan;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in("/proc/" + std::to_string(held_) + "/wchan");
      std::getline(in, wchan);
      if (wchan == "wait_for_partner") return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return wchan.empty() ? "(nothing)" : wchan;
  }
  // Lets the process, standing at its next line, write it; returns it.
  std::string NextLine() {
    const std::string next = NewPipe();
    const std::string swap = log_ + ".new";
    if (next.empty() || ::link(next.c_str(), swap.c_str()) != 0 || ::rename(swap.c_str(), log_.c_str()) != 0)
      return "(no pipe)";
    const int fd = ::open(waiting_.c_str(), O_RDONLY | O_NONBLOCK);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (fd >= 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      char buffer[1024];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) line.append(buffer, static_cast<size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd >= 0) ::close(fd);
    ::unlink(waiting_.c_str());
    waiting_ = next;
    return line.substr(0, line.find('\n'));
  }
  // Lets a held process run to its end without the test reading.
  void Release() {
    std::ofstream(log_ + ".file").close();
    ::rename((log_ + ".file").c_str(), log_.c_str());
    const int fd = ::open(waiting_.c_str(), O_RDONLY | O_NONBLOCK);
    qsys::WaitProcess(held_);
    held_ = -1;
    if (fd >= 0) ::close(fd);
  }
  std::string NewPipe() {
    const std::string path = (dir / ("pipe-" + std::to_string(pipes_++))).string();
    return ::mkfifo(path.c_str(), 0600) == 0 ? path : "";
  }

  static size_t MarkBoxes(const qword::Document& d) {
    return static_cast<size_t>(std::count_if(d.shapes.begin(), d.shapes.end(),
                                             [](const qword::Shape& s) { return s.type == qword::msoTextBox; }));
  }

  std::string log_, waiting_;
  int pipes_ = 0;
  int held_ = -1;
};

TEST_F(Concurrency, FourProcessesAddingMarkBoxesKeepEveryBox) {
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  std::vector<std::vector<std::vector<std::string>>> plans(4);
  for (auto& plan : plans) plan.assign(30, {"quorblex", "wbk_b"});
  const auto failed = RunAtOnce(plans);
  EXPECT_EQ(failed, std::vector<std::string>(4, ""));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(MarkBoxes(*doc), 120u);
}

TEST_F(Concurrency, TwoTypingAndTwoAddingBoxesKeepEveryTextAndBox) {
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  std::vector<std::vector<std::vector<std::string>>> plans(4);
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < 30; ++i) plans[static_cast<size_t>(w)].push_back({"wordhost", "type", "<" + std::to_string(w) + "." + std::to_string(i) + ">"});
  plans[2].assign(30, {"quorblex", "wbk_y"});
  plans[3].assign(30, {"quorblex", "wbk_n"});
  const auto failed = RunAtOnce(plans);
  EXPECT_EQ(failed, std::vector<std::string>(4, ""));
  auto doc = Saved();
  ASSERT_TRUE(doc);
  // A mark box leaves the selection in its text, as the word processor
  // does, so typing goes on there or in the main text: every text is kept
  // in one of them.
  std::string text = qrt::ToUtf8(doc->main.text);
  for (const qword::Shape& s : doc->shapes) text += "|" + qrt::ToUtf8(s.textFrame.story.text);
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < 30; ++i) {
      const std::string token = "<" + std::to_string(w) + "." + std::to_string(i) + ">";
      EXPECT_NE(text.find(token), std::string::npos) << token << " lost from " << text;
    }
  EXPECT_EQ(MarkBoxes(*doc), 60u);
}

// quorblex hu is held at its input box; meanwhile the user types.
TEST_F(Concurrency, TextTypedWhileACommandWaitsAtItsInputBoxIsKept) {
  ASSERT_EQ(Run({"wordhost", "type", "ab"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  Answers("input:AB\n");
  const int hu = StartHeld({"quorblex", "hu"});
  ASSERT_GT(hu, 0);
  if (const std::string wchan = StandsAtPipe(); !wchan.empty()) {
    Release();
    GTEST_SKIP() << "this kernel does not show where a process waits (wchan: " << wchan << ")";
  }

  // The command holds nothing while it waits: the user's typing goes in.
  std::string errors;
  EXPECT_EQ(RunWithin({"wordhost", "type", "typed"}, 120, &errors), 0) << errors;

  // Answer: the question is read, and the command goes on.
  EXPECT_EQ(NextLine(), "input|Quorblex|请输入需要添加弧符号的字母：");
  EXPECT_EQ(qsys::WaitProcess(hu), 0);
  held_ = -1;

  auto doc = Saved();
  ASSERT_TRUE(doc);
  const std::string text = qrt::ToUtf8(doc->main.text);
  EXPECT_NE(text.find("typed"), std::string::npos) << text;
  EXPECT_NE(text.find("EQ \\o\\ac(\\S\\UP7(⌒),AB)"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("ab", 0), 0u) << text;
}

// The graph dialog stays open with an item in its list while the user types
// in the document; then 插入Word inserts the graph. Both are kept.
TEST_F(Concurrency, ADialogsInsertionWhileTheUserTypesKeepsBoth) {
  ASSERT_EQ(Run({"wordhost", "type", "before "}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  const std::vector<std::string> script = {"tab SSTab1 #11",  "set txt2p 4",  "set txtXmin_PWX 0", "set txtXmax_PWX 4",
                                           "click cmdOK_PWX", "click cmdOK", "click cmdCancel"};
  std::string answers;
  for (const std::string& l : script) answers += l + "\n";
  Answers(answers);
  const int graph = StartHeld({"quorblex", "functiongraph"});
  ASSERT_GT(graph, 0);

  // Each action is written to the log just before it is done: once "click
  // cmdOK_PWX" is read the item is added, and the process then stands before
  // 插入Word with its dialog open.
  if (const std::string wchan = StandsAtPipe(); !wchan.empty()) {
    Release();
    GTEST_SKIP() << "this kernel does not show where a process waits (wchan: " << wchan << ")";
  }
  auto Action = [](const std::string& line) { return line.substr(line.rfind('|') + 1); };
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(StandsAtPipe(), "") << "before \"" << script[i] << "\"";
    ASSERT_EQ(Action(NextLine()), script[i]);
  }
  ASSERT_EQ(StandsAtPipe(), "") << "before 插入Word";

  // The dialog holds nothing while it waits for the user.
  setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "20000", 1);
  std::string errors;
  EXPECT_EQ(RunWithin({"wordhost", "type", "typed"}, 120, &errors), 0) << errors;
  setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "120000", 1);

  for (size_t i = 5; i < script.size(); ++i) {
    ASSERT_EQ(StandsAtPipe(), "") << "before \"" << script[i] << "\"";
    EXPECT_EQ(Action(NextLine()), script[i]);
  }
  EXPECT_EQ(qsys::WaitProcess(graph), 0);
  held_ = -1;

  auto doc = Saved();
  ASSERT_TRUE(doc);
  const std::string text = qrt::ToUtf8(doc->main.text);
  EXPECT_EQ(text.rfind("before typed", 0), 0u) << text;
  const size_t groups = static_cast<size_t>(
      std::count_if(doc->shapes.begin(), doc->shapes.end(), [](const qword::Shape& s) { return s.type == qword::msoGroup; }));
  EXPECT_EQ(groups, 1u);
}

}  // namespace
