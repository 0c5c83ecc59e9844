#pragma once
// A test with a scratch folder of its own under QUORBLEX_TEST_TMP (or /tmp),
// named by the suite's prefix, the process and the test, so parallel runs
// never meet; made empty before the test and removed after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace wordtest {

class ScratchTest : public ::testing::Test {
 protected:
  explicit ScratchTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir_ = std::filesystem::path(root ? root : "/tmp") /
           (prefix_ + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace wordtest
