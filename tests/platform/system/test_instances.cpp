// The running-instance marks: another live process counts, this process and
// processes that ended do not, and the marks of ended ones are swept away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/instances.h"

namespace {

namespace fs = std::filesystem;

class InstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    folder = (fs::path(root ? root : "/tmp") / ("instances-" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A child that marks itself, tells the parent, and waits to be ended.
  pid_t MarkedChild() {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      const char ok = qsys::MarkRunningInstance(folder) ? '1' : '0';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, '1');
    return pid;
  }
  static void End(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  size_t Marks() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
  }

  std::string folder;
};

TEST_F(InstancesTest, OnlyAnotherLiveProcessCounts) {
  // No folder yet.
  EXPECT_FALSE(qsys::OtherInstanceRunning(folder));
  const pid_t child = MarkedChild();
  EXPECT_EQ(Marks(), 1u);
  EXPECT_TRUE(qsys::OtherInstanceRunning(folder));
  // This process's own mark does not count for itself.
  ASSERT_TRUE(qsys::MarkRunningInstance(folder));
  ASSERT_TRUE(qsys::MarkRunningInstance(folder));  // a second call changes nothing
  EXPECT_EQ(Marks(), 2u);
  EXPECT_TRUE(qsys::OtherInstanceRunning(folder));
  // Killed without a chance to clean up: it no longer counts, and its mark goes.
  End(child);
  EXPECT_FALSE(qsys::OtherInstanceRunning(folder));
  EXPECT_EQ(Marks(), 1u);
}

// Every command is a process of its own: the marks of those that ended must
// not pile up in the folder between the rare runs that ask who else runs.
TEST_F(InstancesTest, MarkingSweepsTheMarksOfEndedProcesses) {
  for (int i = 0; i < 3; ++i) End(MarkedChild());
  EXPECT_GE(Marks(), 1u);
  const pid_t live = MarkedChild();
  EXPECT_EQ(Marks(), 1u);
  // A live process's mark is never swept by another one's start.
  const pid_t second = MarkedChild();
  EXPECT_EQ(Marks(), 2u);
  EXPECT_TRUE(qsys::OtherInstanceRunning(folder));
  End(live);
  End(second);
  EXPECT_FALSE(qsys::OtherInstanceRunning(folder));
  EXPECT_EQ(Marks(), 0u);
  // A pipe under a mark's name does not hold up the start that sweeps.
  ASSERT_EQ(::mkfifo((folder + "/1.running").c_str(), 0600), 0);
  End(MarkedChild());
}

}  // namespace
