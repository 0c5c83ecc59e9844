// The prompter choice and the console prompter, in a process without a
// QApplication (as the command-line runs are).
#include "platform/ui/prompter.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/ui/scripted_prompter.h"

namespace {

TEST(AnswersOf, EachButtonSetInOrder) {
  using qui::Answer;
  struct Case {
    int style;
    std::vector<Answer> answers;
  };
  const Case cases[] = {
      {qui::kOKOnly, {qui::kOK}},
      {qui::kOKCancel, {qui::kOK, qui::kCancel}},
      {qui::kAbortRetryIgnore, {qui::kAbort, qui::kRetry, qui::kIgnore}},
      {qui::kYesNoCancel, {qui::kYes, qui::kNo, qui::kCancel}},
      {qui::kYesNo, {qui::kYes, qui::kNo}},
      {qui::kRetryCancel, {qui::kRetry, qui::kCancel}},
      // The icon does not change the buttons.
      {qui::kYesNo + qui::kQuestion, {qui::kYes, qui::kNo}},
      {qui::kOKCancel + qui::kCritical, {qui::kOK, qui::kCancel}},
      // Sets 6 and 7 do not exist: OK alone.
      {6, {qui::kOK}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(qui::AnswersOf(c.style), c.answers);
  }
  EXPECT_EQ(qui::IconOf(qui::kYesNo + qui::kExclamation), qui::kExclamation);
}

// Captures what the console prompter writes.
class Capture {
 public:
  Capture() : file_(std::tmpfile()) {}
  ~Capture() { std::fclose(file_); }
  std::FILE* file() { return file_; }
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    int c;
    while ((c = std::fgetc(file_)) != EOF) out.push_back(static_cast<char>(c));
    return out;
  }

 private:
  std::FILE* file_;
};

// A pseudo-terminal: what the test types at `master` the prompter reads
// from `slave`, as from a person at a terminal.
class Terminal {
 public:
  Terminal() { ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0; }
  ~Terminal() {
    if (ok_) {
      ::close(master_);
      ::close(slave_);
    }
  }
  bool ok() const { return ok_; }
  int in() const { return slave_; }
  void Type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

 private:
  int master_ = -1, slave_ = -1;
  bool ok_ = false;
};

struct Refused {};

TEST(ConsolePrompter, AsksEachBoxOnTheTerminal) {
  struct Case {
    int style;
    std::string typed;
    qui::Answer answer;
  };
  const Case cases[] = {
      {qui::kYesNo + qui::kQuestion, "n\n", qui::kNo},
      {qui::kYesNo, "Yes\n", qui::kYes},
      {qui::kYesNo, "\n", qui::kYes},  // Enter: the default button
      {qui::kOKCancel, "取消\n", qui::kCancel},
      {qui::kOKCancel, "maybe\nc\n", qui::kCancel},  // asked again until a button is named
      {qui::kOKCancel, "\x04", qui::kCancel},  // end of input closes the box: Cancel
      {qui::kYesNoCancel, " NO \n", qui::kNo},
      {qui::kAbortRetryIgnore, "i\n", qui::kIgnore},
      {qui::kRetryCancel, "重试\n", qui::kRetry},
      {qui::kOKOnly, "\n", qui::kOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Terminal t;
    ASSERT_TRUE(t.ok());
    Capture out;
    qui::ConsolePrompter console(out.file(), t.in(), [] { throw Refused{}; });
    t.Type(c.typed);
    EXPECT_EQ(console.MsgBox("继续吗？", c.style, "错误号: 61"), c.answer);
    EXPECT_NE(out.Text().find("[错误号: 61] 继续吗？"), std::string::npos) << out.Text();
  }
}

TEST(ConsolePrompter, ReadsInputsAndPickersFromTheTerminal) {
  Terminal t;
  ASSERT_TRUE(t.ok());
  Capture out;
  qui::ConsolePrompter console(out.file(), t.in(), [] { throw Refused{}; });
  t.Type("AB\n\n");
  EXPECT_EQ(console.InputBox("请输入", "标题", ""), "AB");
  EXPECT_EQ(console.InputBox("请输入", "标题", "默认"), "默认");  // Enter keeps the default text
  t.Type("\x04");
  EXPECT_EQ(console.InputBox("请输入", "标题", "默认"), std::nullopt);  // end of input cancels
  t.Type("/tmp/a.docx\n\n");
  EXPECT_EQ(console.OpenFile("打开", {{"Word 文档", "*.doc"}}, "/tmp"), "/tmp/a.docx");
  EXPECT_EQ(console.SaveFile("保存", {}, "a.jpg"), std::nullopt);  // an empty line cancels
  t.Type("/tmp\n");
  EXPECT_EQ(console.PickFolder("文件夹", "/tmp"), "/tmp");
  t.Type("red\nFF8000\n");
  EXPECT_EQ(console.PickColor(0xFF), 0x0080FFu);  // RRGGBB in, 0x00BBGGRR out
  EXPECT_NE(out.Text().find("请输入"), std::string::npos);
}

TEST(ConsolePrompter, WithoutATerminalEveryQuestionIsRefused) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  (void)!::write(fds[1], "y\n", 2);  // typed ahead into a pipe: still no one to ask
  Capture out;
  qui::ConsolePrompter console(out.file(), fds[0], [] { throw Refused{}; });
  EXPECT_THROW(console.MsgBox("组合吗？", qui::kOKCancel), Refused);
  EXPECT_THROW(console.InputBox("请输入", "标题", "默认"), Refused);
  EXPECT_THROW(console.OpenFile("打开", {}, "/tmp"), Refused);
  EXPECT_THROW(console.PickColor(0), Refused);
  const std::string text = out.Text();
  EXPECT_NE(text.find("组合吗？"), std::string::npos) << text;
  EXPECT_NE(text.find("not a terminal"), std::string::npos) << text;
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(CurrentPrompter, WithoutQApplicationIsTheConsoleOneUntilReplaced) {
  EXPECT_NE(dynamic_cast<qui::ConsolePrompter*>(&qui::CurrentPrompter()), nullptr);
  auto scripted = std::make_shared<qui::ScriptedPrompter>();
  qui::SetPrompter(scripted);
  EXPECT_EQ(&qui::CurrentPrompter(), scripted.get());
  scripted->AnswerMsgBox(qui::kNo);
  EXPECT_EQ(qui::CurrentPrompter().MsgBox("?", qui::kYesNo), qui::kNo);
  qui::SetPrompter(nullptr);
  EXPECT_NE(dynamic_cast<qui::ConsolePrompter*>(&qui::CurrentPrompter()), nullptr);
}

}  // namespace
