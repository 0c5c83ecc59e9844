/*
 * Tests how a failure is shown to the user and how the process ends. The ReportError cases run in
 * this process against a scripted prompter and compare prompt, title and pending error.
 * exitQuorblex does not return when it succeeds, so its cases run in a forked child through
 * RunChild, which collects the child's standard output and exit status. The order of the printed
 * words then shows which hooks and handlers ran, and when.
 */
#include "core/error_report.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "platform/ui/scripted_prompter.h"

namespace {

// The prompter and the pending error are shared by the whole process, so both are set before each
// test and cleared after it.
class ReportErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prompter = std::make_shared<qui::ScriptedPrompter>();
    qui::SetPrompter(prompter);
    qcore::PendingError().Clear();
  }
  void TearDown() override {
    qui::SetPrompter(nullptr);
    qcore::PendingError().Clear();
  }
  std::shared_ptr<qui::ScriptedPrompter> prompter;
};

TEST_F(ReportErrorTest, PromptAndTitleFromThePendingFailure) {
  struct Case {
    int number;
    const char* description;
    std::string text;
    const char* prompt;
    const char* title;
  };
  // The prompt is the description, a CR LF and the caller's text, and the line break stays when
  // the description is empty. In the title a number from zero up has a blank where a negative one
  // has its sign.
  const Case cases[] = {
      {91, "Object variable or With block variable not set", qcore::LineText("ConfigWord", 0),
       "Object variable or With block variable not set\r\nConfigWord-->line 0", "错误号: 91"},
      // Automation errors are negative: no blank after the colon.
      {-2147217865, "找不到表 'record'", qcore::LineText("OpenDatabase", 12),
       "找不到表 'record'\r\nOpenDatabase-->line 12", "错误号:-2147217865"},
      // An empty description still gives the line break.
      {5, "", "Enlarge", "\r\nEnlarge", "错误号: 5"},
      {0, "", "exitquorblex", "\r\nexitquorblex", "错误号: 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    qcore::PendingError().Set(c.number, c.description);
    prompter->AnswerMsgBox(qui::kOK);
    qcore::ReportError(c.text);
    const qui::PromptCall& call = prompter->calls().back();
    EXPECT_EQ(call.kind, qui::PromptKind::kMsgBox);
    EXPECT_EQ(call.prompt, c.prompt);
    EXPECT_EQ(call.title, c.title);
    EXPECT_EQ(call.style, 0) << "OK only and no icon";
    // Reporting leaves the failure pending.
    EXPECT_EQ(qcore::PendingError().number(), c.number);
    // The same failure can therefore be read again after it was shown, as the exit hook test does.
    EXPECT_EQ(qcore::PendingError().description(), c.description);
  }
  EXPECT_EQ(prompter->calls().size(), 4u);
}

// This overload takes the failure from the caught exception. The pending error holds 11 and the
// exception 91, so the title tells which of them was used.
TEST_F(ReportErrorTest, CaughtFailureIsShownWithoutTouchingThePendingOne) {
  qcore::PendingError().Set(11, "Division by zero");
  prompter->AnswerMsgBox(qui::kOK);
  try {
    qrt::Raise(qrt::kErrObjectVariableNotSet);
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText("SetHotKey", 0));
  }
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, "Object variable or With block variable not set\r\nSetHotKey-->line 0");
  EXPECT_EQ(prompter->calls()[0].title, "错误号: 91");
  EXPECT_EQ(qcore::PendingError().number(), 11);
}

// ---- exitQuorblex ends the process, so each case runs in a child ----------

struct ChildResult {
  bool exited = false;
  // Stays at -1 when the child did not exit by itself, for example when a signal killed it.
  int status = -1;
  std::string output;  // what the child wrote to stdout
};

// Runs body in a forked child whose stdout is a pipe; a body that returns
// ends the child with status 99, so only exitQuorblex can give 0.
ChildResult RunChild(const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  // Text still buffered here would be copied into the child by fork and turn up in its captured
  // output.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    try {
      qcore::SetExitStatus(qcore::kExitOk);  // what earlier tests of this process reported is theirs
      body();
    } catch (...) {
      // _Exit leaves without running the exit handlers and static destructors that the child
      // copied from the test program. Status 98 marks an exception that got out of the body.
      std::_Exit(98);
    }
    std::_Exit(99);
  }
  // The parent must close its own write end, or the read loop would never see the end of the pipe.
  close(fds[1]);
  ChildResult r;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  // Waiting comes after the reading is done, since a child blocked on a full pipe would never end.
  waitpid(pid, &wstatus, 0);
  r.exited = WIFEXITED(wstatus);
  if (r.exited) r.status = WEXITSTATUS(wstatus);
  return r;
}

TEST(ExitQuorblex, RunsTheHooksInOrderFlushesAndEndsWithStatusZero) {
  ChildResult r = RunChild([] {
    // Any prompt would throw, ending the child with 98.
    qui::SetPrompter(std::make_shared<qui::ScriptedPrompter>());
    qcore::AddExitHook([] { std::printf("hook1;"); });
    qcore::AddExitHook([] { std::cout << "hook2;"; });
    // Standard output is a pipe here and so fully buffered; this text arrives only if exitQuorblex
    // flushes before it ends the process.
    std::printf("unflushed;");
    qcore::exitQuorblex();
    std::printf("after;");
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  // Hooks run in the order they were added, and "after;" is missing because the call does not
  // return.
  EXPECT_EQ(r.output, "unflushed;hook1;hook2;");
}

TEST(ExitQuorblex, FailingHookIsReportedAndTheCallReturns) {
  ChildResult r = RunChild([] {
    auto prompter = std::make_shared<qui::ScriptedPrompter>();
    prompter->AnswerMsgBox(qui::kOK);
    qui::SetPrompter(prompter);
    int attempts = 0;
    qcore::AddExitHook([] { std::printf("released;"); });
    // Fails on the first run only. Capturing the local by reference works because the process ends
    // inside the body, while the counter still exists.
    qcore::AddExitHook([&attempts] {
      if (++attempts == 1) qrt::Raise(qrt::kErrObjectVariableNotSet);
      std::printf("committed;");
    });
    qcore::AddExitHook([] { std::printf("last;"); });
    qcore::exitQuorblex();
    // Still here: the caller goes on as if the call had not been made.
    std::printf("returned;");
    for (const auto& call : prompter->calls()) std::printf("[%s|%s|%d]", call.title.c_str(), call.prompt.c_str(), call.style);
    std::printf("pending=%d;", qcore::PendingError().number());
    // The next call finishes the release without repeating the first step.
    qcore::exitQuorblex();
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, qcore::kExitFailed);  // the failed hook was reported: the run failed
  // The first call runs "released" and stops at the failing hook, so "last" has to wait. The
  // second call starts again at the failed hook and does not repeat "released".
  EXPECT_EQ(r.output,
            "released;returned;[错误号: 91|Object variable or With block variable not set\r\nexitquorblex|0]"
            "pending=91;committed;last;");
}

TEST(ExitQuorblex, EndsWithTheStatusOfTheFirstReportedFailure) {
  struct Case {
    std::vector<std::pair<int, std::string>> reported;
    int status;
  };
  // Busy needs both the number 70 and the text about the busy host: 70 with "Permission denied"
  // ends as an ordinary failure. In the last case that failure comes first, so the busy one after
  // it changes nothing.
  const Case cases[] = {
      {{}, qcore::kExitOk},
      {{{76, "Path not found"}}, qcore::kExitFailed},
      {{{70, "The Word host is busy: process 9 (quorblex) holds its lock (/h/lock); nothing was changed"}},
       qcore::kExitBusy},
      // The first failure decides.
      {{{70, "The Word host is busy: another process holds its lock (/h/lock)"}, {91, "Object variable"}},
       qcore::kExitBusy},
      {{{70, "Permission denied"}, {70, "The Word host is busy: x"}}, qcore::kExitFailed},
  };
  for (const Case& c : cases) {
    ChildResult r = RunChild([&] {
      auto prompter = std::make_shared<qui::ScriptedPrompter>();
      // Each reported failure opens one message box, and each box needs its answer queued.
      for (size_t i = 0; i < c.reported.size(); ++i) prompter->AnswerMsgBox(qui::kOK);
      qui::SetPrompter(prompter);
      for (const auto& [number, description] : c.reported) qcore::ReportError(qrt::RuntimeError(number, description), "x");
      qcore::exitQuorblex();
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status) << (c.reported.empty() ? "" : c.reported[0].second);
  }
}

TEST(ExitQuorblex, FromAnUnloadHandlerEndsBeforeAnyOtherHandlerRuns) {
  ChildResult r = RunChild([] {
    static int argc = 1;
    static char name[] = "core_test_error_report";
    static char* argv[] = {name, nullptr};
    // Created inside the child, after the fork, so the parent test process never holds a
    // QApplication of its own.
    QApplication app(argc, argv);
    qui::SetPrompter(std::make_shared<qui::ScriptedPrompter>());
    struct Dialog : QWidget {
      const char* tag;
      explicit Dialog(const char* t) : tag(t) {}
      // close() calls this handler directly, so exitQuorblex runs while the window is still
      // closing.
      void closeEvent(QCloseEvent* e) override {
        std::printf("close %s;", tag);
        if (std::string(tag) == "frm") {
          qcore::exitQuorblex();
          std::printf("rest of handler;");
        }
        e->accept();
      }
    };
    Dialog other("other");
    Dialog frm("frm");
    other.show();
    frm.show();
    qcore::AddExitHook([] { std::printf("hook;"); });
    frm.close();
    other.close();
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  // Neither the rest of the frm handler nor the close of the other window appears: the process
  // ended inside the first handler, after its hook had run.
  EXPECT_EQ(r.output, "close frm;hook;");
}

}  // namespace
