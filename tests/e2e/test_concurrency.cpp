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
  void TearDown() override { unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS"); }

  // Each plan runs its commands one after another; all plans run at once.
  // Returns, per plan, the first command that failed ("" when none did).
  std::vector<std::string> RunAtOnce(const std::vector<std::vector<std::vector<std::string>>>& plans) {
    std::vector<pid_t> workers;
    for (const auto& plan : plans) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        for (size_t i = 0; i < plan.size(); ++i)
          if (Run(plan[i]) != 0) ::_exit(static_cast<int>(std::min<size_t>(i + 1, 250)));
        ::_exit(0);
      }
      workers.push_back(pid);
    }
    std::vector<std::string> failed;
    for (size_t w = 0; w < workers.size(); ++w) {
      int status = 0;
      ::waitpid(workers[w], &status, 0);
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
      std::string what;
      if (code != 0 && code <= static_cast<int>(plans[w].size()))
        for (const auto& a : plans[w][static_cast<size_t>(code - 1)]) what += a + " ";
      else if (code != 0)
        what = "killed";
      failed.push_back(what);
    }
    return failed;
  }

  static size_t MarkBoxes(const qword::Document& d) {
    return static_cast<size_t>(std::count_if(d.shapes.begin(), d.shapes.end(),
                                             [](const qword::Shape& s) { return s.type == qword::msoTextBox; }));
  }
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

// The prompt log is a named pipe nobody reads yet, so quorblex hu stays in
// its input box until the test reads it; meanwhile the user types.
TEST_F(Concurrency, TextTypedWhileACommandWaitsAtItsInputBoxIsKept) {
  ASSERT_EQ(Run({"wordhost", "type", "ab"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  Answers("input:AB\n");
  const std::string fifo = (dir / "prompts.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  setenv("QUORBLEX_PROMPT_LOG", fifo.c_str(), 1);
  const int hu = qsys::StartProcess({Bin("quorblex"), "hu"});
  setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);
  ASSERT_GT(hu, 0);

  // Wait until it stands at the question: blocked opening the pipe.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::string wchan;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in("/proc/" + std::to_string(hu) + "/wchan");
    std::getline(in, wchan);
    if (wchan == "wait_for_partner") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (wchan != "wait_for_partner") {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // let it go on
    qsys::WaitProcess(hu);
    if (fd >= 0) ::close(fd);
    GTEST_SKIP() << "this kernel does not show where a process waits (wchan: " << wchan << ")";
  }

  // The command holds nothing while it waits: the user's typing goes in.
  std::string errors;
  EXPECT_EQ(RunWithin({"wordhost", "type", "typed"}, 120, &errors), 0) << errors;

  // Answer: the question is read, and the command goes on.
  std::ifstream question(fifo);
  std::string line;
  std::getline(question, line);
  EXPECT_EQ(line, "input|Quorblex|请输入需要添加弧符号的字母：");
  EXPECT_EQ(qsys::WaitProcess(hu), 0);

  auto doc = Saved();
  ASSERT_TRUE(doc);
  const std::string text = qrt::ToUtf8(doc->main.text);
  EXPECT_NE(text.find("typed"), std::string::npos) << text;
  EXPECT_NE(text.find("EQ \\o\\ac(\\S\\UP7(⌒),AB)"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("ab", 0), 0u) << text;
}

}  // namespace
