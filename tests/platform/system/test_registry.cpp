#include "platform/system/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "tests/test_helpers.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own host session folder, so the registry file is fresh.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = (root != nullptr ? fs::path(root) : fs::temp_directory_path()) / "registry" /
            (std::string(info->name()) + "." + std::to_string(getpid())) / "word";
    fs::remove_all(home_.parent_path());
    ::setenv("QUORBLEX_WORD_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QUORBLEX_WORD_HOME");
    fs::remove_all(home_.parent_path());
  }
  fs::path home_;
};

TEST_F(RegistryTest, MissingFileKeyOrValueIsNoValue) {
  using namespace qsys;
  EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", ""));
  RegWriteValue(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", "Word.Application.11");
  EXPECT_EQ(RegistryFile(), (home_ / "registry.ini").string());
  EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "Word.Application\\Missing", ""));
  EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "Other"));
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, "Word.Application\\CurVer", ""));
  EXPECT_FALSE(RegReadString(0x12345u, "Word.Application\\CurVer", ""));
}

TEST_F(RegistryTest, WrittenValuesReadBackByKindAndCase) {
  using namespace qsys;
  RegWriteValue(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", "Word.Application.11");
  RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "Path", "%ProgramFiles%\\Quorblex", REG_EXPAND_SZ);
  RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "Cut", std::string("before\0after", 12));
  RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "odd = name [1]", "a=b\nline two\\");
  RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "@", "at sign");
  RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", ";semi", "not a comment");
  RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "中文", "数学");

  EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", ""), "Word.Application.11");
  // Key paths and names compare without letter case; stray separators do not matter.
  EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, "word.application\\curver\\", ""), "Word.Application.11");
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\quorblex", "cut"), "before");
  // An expandable string is not the plain string type: no value.
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "Path"));
  auto raw = RegQueryValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "Path");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, REG_EXPAND_SZ);
  EXPECT_EQ(raw->data, "%ProgramFiles%\\Quorblex");
  EXPECT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "Cut")->data, std::string("before\0after", 12));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "odd = name [1]"), "a=b\nline two\\");
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "@"), "at sign");
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", ""));  // "@" is not the default
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", ";semi"), "not a comment");
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "中文"), "数学");

  // Replacing keeps one value; deleting leaves no value; deleting again is harmless.
  RegWriteValue(HKEY_CLASSES_ROOT, "WORD.APPLICATION\\CURVER", "", "Word.Application.12");
  EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", ""), "Word.Application.12");
  RegDeleteValue(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "");
  EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", ""));
  RegDeleteValue(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "");
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quorblex", "@"), "at sign");
}

TEST_F(RegistryTest, AHandWrittenFileReadsAndDamagedLinesAreSkipped) {
  fs::create_directories(home_);
  std::ofstream(home_ / "registry.ini") << "; written by hand\r\n"
                                           "stray=REG_SZ:before any key\n"
                                           "[HKEY_CLASSES_ROOT\\Word.Application\\CurVer]\r\n"
                                           "garbage line\n"
                                           "Unknown=REG_WHATEVER:x\n"
                                           "@=REG_SZ:Word.Application.14\r\n";
  EXPECT_EQ(qsys::RegReadString(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", ""), "Word.Application.14");
  EXPECT_FALSE(qsys::RegQueryValue(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "Unknown"));
}

TEST_F(RegistryTest, ConcurrentWritersKeepEachOthersValues) {
  constexpr int kWriters = 4, kValues = 25;
  const auto codes = qtest::ExitCodesOfChildren(kWriters, [&](int w) {
    for (int i = 0; i < kValues; ++i)
      qsys::RegWriteValue(qsys::HKEY_CURRENT_USER, "Software\\Test", "w" + std::to_string(w) + "_" + std::to_string(i),
                          std::to_string(i));
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(kWriters, 0));
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i)
      EXPECT_EQ(qsys::RegReadString(qsys::HKEY_CURRENT_USER, "Software\\Test", "w" + std::to_string(w) + "_" + std::to_string(i)),
                std::to_string(i));
}

TEST_F(RegistryTest, UnknownRootOrTypeCannotBeWritten) {
  EXPECT_THROW(qsys::RegWriteValue(0x1u, "Software", "x", "y"), qrt::RuntimeError);
  EXPECT_THROW(qsys::RegWriteValue(qsys::HKEY_CURRENT_USER, "Software", "x", "y", 99), qrt::RuntimeError);
  EXPECT_FALSE(fs::exists(home_ / "registry.ini"));
}

}  // namespace
