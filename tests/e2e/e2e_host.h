#pragma once
// A fresh host for end-to-end tests: its own host folder, data folder,
// program-files root and scripted answers, so that the real programs run as a
// user runs them without touching anything outside the test's folder.
// Message boxes are answered, and dialogs acted on, from QUORBLEX_PROMPT_SCRIPT
// (see README "Scripting the dialogs"); both are recorded in QUORBLEX_PROMPT_LOG.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/process.h"
#include "platform/word/docx.h"

namespace qtest {

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir = std::filesystem::path(root ? root : "/tmp") /
          ("e2e-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
    setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
    setenv("ProgramFiles", (dir / "pf").c_str(), 1);
    setenv("QUORBLEX_PROMPT_LOG", (dir / "prompts.log").c_str(), 1);
    setenv("QUORBLEX_PROMPT_SCRIPT", (dir / "answers.txt").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::ofstream(dir / "answers.txt").close();
  }

  static std::string Bin(const std::string& program) { return std::string(QUORBLEX_BIN_DIR) + "/" + program; }

  // Runs a program of the program folder and returns its exit status.
  static int Run(std::vector<std::string> argv) {
    argv[0] = Bin(argv[0]);
    return qsys::WaitProcess(qsys::StartProcess(argv));
  }
  // Runs a program of the program folder with its standard error going to
  // `errors`. A run that outlasts the limit is killed and fails the test
  // (status -1), so a program that waits for a person cannot hang the suite.
  int RunWithin(std::vector<std::string> argv, int seconds, std::string* errors = nullptr) {
    argv[0] = Bin(argv[0]);
    const std::string errorFile = (dir / "stderr.txt").string();
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) ::dup2(fd, 2);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << argv[0] << " still ran after " << seconds << " s";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (errors) {
      std::ifstream in(errorFile);
      errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The script of the next run: box answers and dialog actions, one a line.
  void Answers(const std::string& lines) { std::ofstream(dir / "answers.txt") << lines; }
  // Every question asked so far, as "msgbox|TITLE|PROMPT".
  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    std::ifstream in(dir / "prompts.log");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // A fresh home where the font installer has put the package's fonts, as a
  // new user's; a reader started with it (HOME set to it) finds them through
  // fontconfig. Fails with the installer's log.
  ::testing::AssertionResult HomeWithPackageFonts(std::filesystem::path* home) {
    *home = dir / "home";
    std::filesystem::create_directories(*home);
    const std::string install = "HOME='" + home->string() + "' QUORBLEX_PROMPT_SCRIPT= QUORBLEX_PROMPT_LOG='" +
                                (dir / "glyvane.log").string() + "' '" + Bin("glyvane") + "' >/dev/null 2>&1";
    if (std::system(install.c_str()) == 0) return ::testing::AssertionSuccess();
    std::ifstream in(dir / "glyvane.log");
    return ::testing::AssertionFailure() << "glyvane failed: "
                                         << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Sets HOME for as long as it lives, then puts the old value back.
  class HomeFor {
   public:
    explicit HomeFor(const std::filesystem::path& home) {
      const char* old = std::getenv("HOME");
      had_ = old != nullptr;
      if (had_) old_ = old;
      setenv("HOME", home.c_str(), 1);
    }
    ~HomeFor() {
      if (had_) setenv("HOME", old_.c_str(), 1);
      else unsetenv("HOME");
    }
    HomeFor(const HomeFor&) = delete;
    HomeFor& operator=(const HomeFor&) = delete;

   private:
    bool had_ = false;
    std::string old_;
  };

  // The active document as the host saves it.
  std::unique_ptr<qword::Document> Saved() {
    const std::string out = (dir / "out.docx").string();
    EXPECT_EQ(Run({"wordhost", "save", out}), 0);
    return qword::ReadDocx(out);
  }

  std::filesystem::path dir;
};

}  // namespace qtest
