// The programs as scripts, toolbars and a hostile user meet them: exit
// statuses that tell failure from success, a busy host that is waited for
// and never replaced, questions asked on a real terminal, saves killed at
// every step.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_host.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Reliability : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"wordhost", "new"}), 0);
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // the template and the toolbar, once
  }
  void TearDown() override {
    unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
    unsetenv("QUORBLEX_FAIL_AT");
    StopHolder();
  }


 public:
  // Holds the host's lock from a child process, as another process's long
  // step does: named in the lock file or not, working or asleep.
  void HoldLock(bool named, bool working, int seconds) {
    const std::string lock = (dir / "word" / "lock").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    holder_ = ::fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      if (named) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        (void)!::ftruncate(fd, 0);
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
      }
      (void)!::write(ready[1], "x", 1);
      const auto end = Clock::now() + std::chrono::seconds(seconds);
      volatile uint64_t work = 0;
      while (Clock::now() < end)
        if (working) for (int i = 0; i < 100000; ++i) work = work + static_cast<uint64_t>(i);
        else ::usleep(20000);
      (void)!::ftruncate(fd, 0);
      ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  void StopHolder() {
    if (holder_ <= 0) return;
    ::kill(holder_, SIGKILL);
    ::waitpid(holder_, nullptr, 0);
    holder_ = -1;
  }

  static size_t Count(const qword::Document& d, int type) {
    return static_cast<size_t>(
        std::count_if(d.shapes.begin(), d.shapes.end(), [&](const qword::Shape& s) { return s.type == type; }));
  }

  // Runs a program with a pseudo-terminal as its standard input, output and
  // error, typing `typed` at it; its status and everything it wrote.
  std::pair<int, std::string> RunOnTerminal(std::vector<std::string> argv, const std::string& typed) {
    argv[0] = Bin(argv[0]);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      // A person at a terminal: no answers file.
      ::unsetenv("QUORBLEX_PROMPT_SCRIPT");
      ::unsetenv("QUORBLEX_PROMPT_LOG");
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    if (pid < 0) return {-1, "forkpty failed"};
    (void)!::write(master, typed.data(), typed.size());
    std::string out;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;  // the program ended: the terminal hangs up
        out.append(buf, static_cast<size_t>(n));
      } else if (::waitpid(pid, nullptr, WNOHANG | WNOWAIT) == pid || Clock::now() > deadline) {
        break;
      }
    }
    ::close(master);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(50000);
    if (::kill(pid, 0) == 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << argv[0] << " waited for more than the test typed: " << out;
      return {-1, out};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
  }

  // Runs a program with `input` as its standard input (a pipe, not a
  // terminal) and its standard error kept; its status.
  int RunWithInput(std::vector<std::string> argv, const std::string& input, std::string& errors) {
    argv[0] = Bin(argv[0]);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const std::string errorFile = (dir / "stderr.txt").string();
    int in[2];
    if (::pipe(in) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::close(in[1]);
      const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) ::dup2(fd, 2);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream err(errorFile);
    errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t holder_ = -1;
};

TEST_F(Reliability, ExitStatusTellsEachOutcome) {
  struct Case {
    const char* label;
    std::vector<std::string> argv;
    std::string answers;
    std::function<void(Reliability&)> before;
    int status;
    std::string logged;  // a question the run must have asked ("" for none)
  };
  const std::vector<Case> cases = {
      {"success", {"quorblex", "wbk_b"}, "", nullptr, 0, ""},
      // The step that saves at the end fails: reported, and the run fails.
      {"a reported error", {"quorblex", "wbk_b"}, "OK\n",
       [](Reliability&) { setenv("QUORBLEX_FAIL_AT", "1", 1); }, 1, "错误号"},
      {"busy", {"quorblex", "wbk_b"}, "OK\n",
       [](Reliability& t) {
         setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "600", 1);
         t.HoldLock(false, false, 30);
       },
       75, "busy"},
      // The host's own tool ends the same way when it waited in vain.
      {"busy for wordhost", {"wordhost", "type", "x"}, "",
       [](Reliability& t) {
         setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "600", 1);
         t.HoldLock(false, false, 30);
       },
       75, ""},
      {"an unknown word", {"quorblex", "nosuchword"}, "", nullptr, 2, ""},
      {"a word not built yet", {"quorblex", "tk"}, "OK\n", nullptr, 3, "此功能尚未实现"},
      {"a script that runs out", {"quorblex", "tk"}, "", nullptr, 1, "此功能尚未实现"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(dir / "prompts.log");
    Answers(c.answers);
    const size_t boxes = Count(*Saved(), qword::msoTextBox);
    std::filesystem::remove(dir / "prompts.log");
    if (c.before) c.before(*this);
    std::string errors;
    EXPECT_EQ(RunWithin(c.argv, 120, &errors), c.status) << errors;
    unsetenv("QUORBLEX_FAIL_AT");
    unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
    StopHolder();
    std::string log;
    for (const std::string& line : Prompts()) log += line + "\n";
    if (!c.logged.empty()) EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    else EXPECT_EQ(log, "");
    if (c.status == 2) {
      EXPECT_NE(errors.find("nosuchword"), std::string::npos) << errors;
    }
    // Only the success added its box.
    EXPECT_EQ(Count(*Saved(), qword::msoTextBox), boxes + (c.status == 0 ? 1 : 0));
  }
}

// The repro: a host held past the wait is reported busy with the
// holder; no second document appears and the user's text is untouched.
TEST_F(Reliability, ABusyHostIsReportedAndNeverReplacedByANewOne) {
  ASSERT_EQ(Run({"wordhost", "type", "my worksheet"}), 0);
  Answers("OK\n");
  setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "800", 1);
  HoldLock(false, false, 30);
  std::string errors;
  EXPECT_EQ(RunWithin({"quorblex", "wbk_b"}, 60, &errors), 75) << errors;
  StopHolder();
  const std::vector<std::string> prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("错误号: 70"), std::string::npos) << prompts[0];
  EXPECT_NE(prompts[0].find("busy"), std::string::npos) << prompts[0];
  const qword::HostData h = qword::Session::Attach().Snapshot();
  ASSERT_EQ(h.documents.size(), 1u);
  EXPECT_EQ(h.documents[0].shapes.size(), 0u);
  EXPECT_EQ(qrt::ToUtf8(h.documents[0].main.text).rfind("my worksheet", 0), 0u);
}

// A holder that works longer than the stall limit is waited for, with word
// of the wait; a stopped one is named at once, with no limit set.
TEST_F(Reliability, TheLockWaitFollowsTheHoldersWork) {
  HoldLock(true, true, 7);
  const auto t0 = Clock::now();
  std::string errors;
  EXPECT_EQ(RunWithin({"quorblex", "wbk_b"}, 120, &errors), 0) << errors;
  EXPECT_GE(Clock::now() - t0, std::chrono::seconds(6));
  EXPECT_NE(errors.find("Waiting for the Word host: process " + std::to_string(holder_)), std::string::npos)
      << errors;
  StopHolder();

  HoldLock(true, false, 60);
  ::kill(holder_, SIGSTOP);
  Answers("OK\n");
  const auto t1 = Clock::now();
  EXPECT_EQ(RunWithin({"quorblex", "wbk_b"}, 120, &errors), 75) << errors;
  EXPECT_LT(Clock::now() - t1, std::chrono::seconds(4));
  std::string log;
  for (const std::string& line : Prompts()) log += line;
  EXPECT_NE(log.find("process " + std::to_string(holder_)), std::string::npos) << log;
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
  StopHolder();
  EXPECT_EQ(Count(*Saved(), qword::msoTextBox), 1u);
}

// Without a display the questions are asked on the terminal; with neither a
// terminal nor a script they are refused, never answered for the user.
TEST_F(Reliability, ConsoleQuestionsAreAskedOnTheTerminalAndRefusedWithoutOne) {
  ASSERT_EQ(Run({"quorblex", "wbk_y"}), 0);
  ASSERT_EQ(Run({"quorblex", "wbk_n"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  // 您没有选中任何图形对象，是否要将本页的所有图形对象组合？ OK / Cancel
  auto [status, out] = RunOnTerminal({"quorblex", "group"}, "c\n");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("是否要将本页的所有图形对象组合"), std::string::npos) << out;
  EXPECT_EQ(Count(*Saved(), qword::msoGroup), 0u);

  // Without a terminal: refused, nothing done.
  unsetenv("QUORBLEX_PROMPT_SCRIPT");
  unsetenv("QUORBLEX_PROMPT_LOG");
  std::string errors;
  EXPECT_EQ(RunWithInput({"quorblex", "group"}, "c\n", errors), 1) << errors;
  EXPECT_NE(errors.find("not a terminal"), std::string::npos) << errors;
  EXPECT_EQ(Count(*Saved(), qword::msoGroup), 0u);
  setenv("QUORBLEX_PROMPT_SCRIPT", (dir / "answers.txt").c_str(), 1);
  setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);

  std::tie(status, out) = RunOnTerminal({"quorblex", "group"}, "\n");  // Enter: the default, OK
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(Count(*Saved(), qword::msoGroup), 1u);

  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  std::tie(status, out) = RunOnTerminal({"quorblex", "hu"}, "AB\n");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("请输入需要添加弧符号的字母"), std::string::npos) << out;
  const std::string text = qrt::ToUtf8(Saved()->main.text);
  EXPECT_NE(text.find("EQ \\o\\ac(\\S\\UP7(⌒),AB)"), std::string::npos) << text;
}

// A save as, killed at each of its steps in turn: the next start of the
// host leaves nothing beside the target but the target itself.
TEST_F(Reliability, ASaveAsKilledAtEveryStepLeavesNothingBesideTheTarget) {
  ASSERT_EQ(Run({"wordhost", "type", "kept"}), 0);
  const fs::path folder = dir / "mine";
  fs::create_directories(folder);
  const fs::path target = folder / "out.docx";
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LE(n, 100);
    setenv("QUORBLEX_FAIL_AT", (std::to_string(n) + ":kill").c_str(), 1);
    const int status = Run({"wordhost", "save", target.string()});
    unsetenv("QUORBLEX_FAIL_AT");
    ASSERT_EQ(Run({"wordhost", "show"}), 0);  // the next start
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(folder)) beside.push_back(e.path().filename().string());
    // Nothing, or the whole new file (a kill after its rename, while the
    // host records the save).
    ASSERT_LE(beside.size(), 1u) << beside.back();
    if (!beside.empty()) {
      EXPECT_EQ(beside[0], "out.docx");
      EXPECT_EQ(qrt::ToUtf8(qword::ReadDocx(target.string())->main.text), "kept\r");
    }
    if (status == 0) {
      EXPECT_EQ(beside.size(), 1u);
      break;
    }
    EXPECT_EQ(status, 128 + SIGKILL);
  }
  EXPECT_GE(n, 4);
}

}  // namespace
