#include "platform/system/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"

namespace fs = std::filesystem;

namespace {

// A fresh scratch folder per test under the harness's temporary root.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    fs::path base = root != nullptr ? fs::path(root) : fs::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = base / "system" / (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

// Sets an environment variable for the scope of a test and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SystemTest, FileExistsMatchesFilesOnly) {
  Write("a.doc", "x");
  Write(".hidden", "x");
  Write("题目.doc", "x");
  fs::create_directories(dir_ / "sub.doc");
  fs::create_directories(dir_ / "onlydirs" / "inner");
  fs::create_symlink(dir_ / "missing-target", dir_ / "dangling.doc");

  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {"", false},
      {Path("a.doc"), true},
      {Path(".hidden"), true},                  // hidden files count
      {Path("sub.doc"), false},                 // a folder is not a file
      {Path("sub.doc") + "/", false},
      {Path("nothing.doc"), false},
      {Path("a.doc/"), false},
      {Path("dangling.doc"), false},            // a link to nothing
      {Path("*.doc"), true},
      {Path("a.d?c"), true},
      {Path("?.doc"), true},
      {Path("??.doc"), true},                   // two Chinese characters, each one "?"
      {Path("*.xls"), false},
      {Path("onlydirs") + "/*", false},         // only a folder matches
      {Path("no-such-folder") + "/*.doc", false},
      {Path("*"), true},
      {Path("a*c"), true},
      {Path("b*"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(qsys::FileExists(c.path), c.exists) << c.path;
}

TEST_F(SystemTest, FileExistsWithARelativeWildcardLooksInTheCurrentFolder) {
  Write("rel-probe.txt", "x");
  fs::path old = fs::current_path();
  fs::current_path(dir_);
  EXPECT_TRUE(qsys::FileExists("rel-probe.*"));
  EXPECT_FALSE(qsys::FileExists("rel-probe.doc*"));
  fs::current_path(old);
}

TEST_F(SystemTest, TempFolderIsPrivateToTheUserAndEndsInASlash) {
  ScopedEnv tmp("TMPDIR", dir_.c_str());
  std::string folder = qsys::GetTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_NE(folder.substr(0, folder.size() - 1).back(), '/');
  EXPECT_EQ(folder, Path("quorblex-" + std::to_string(getuid())) + "/");
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  // Asking again gives the same folder.
  EXPECT_EQ(qsys::GetTempFolder(), folder);
}

TEST_F(SystemTest, TempFolderRefusesALinkPlantedInItsPlace) {
  ScopedEnv tmp("TMPDIR", dir_.c_str());
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / ("quorblex-" + std::to_string(getuid())));
  EXPECT_EQ(qsys::GetTempFolder(), "");
}

TEST_F(SystemTest, TempFolderTightensAFolderOthersCouldRead) {
  ScopedEnv tmp("TMPDIR", dir_.c_str());
  fs::path own = dir_ / ("quorblex-" + std::to_string(getuid()));
  fs::create_directories(own);
  ::chmod(own.c_str(), 0777);
  EXPECT_EQ(qsys::GetTempFolder(), own.string() + "/");
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SystemTest, FoldersFollowTheirVariablesAndTheXdgDefaults) {
  {
    ScopedEnv data("QUORBLEX_DATA", "/x/data/");
    ScopedEnv word("QUORBLEX_WORD_HOME", "/x/word");
    EXPECT_EQ(qsys::DataFolder(), "/x/data");
    EXPECT_EQ(qsys::WordHomeFolder(), "/x/word");
  }
  {
    ScopedEnv data("QUORBLEX_DATA", nullptr);
    ScopedEnv word("QUORBLEX_WORD_HOME", nullptr);
    ScopedEnv xdgData("XDG_DATA_HOME", "/xdg/data");
    ScopedEnv xdgState("XDG_STATE_HOME", "/xdg/state");
    EXPECT_EQ(qsys::DataFolder(), "/xdg/data/quorblex");
    EXPECT_EQ(qsys::WordHomeFolder(), "/xdg/state/quorblex/word");
  }
  {
    ScopedEnv data("QUORBLEX_DATA", nullptr);
    ScopedEnv word("QUORBLEX_WORD_HOME", nullptr);
    ScopedEnv xdgData("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv xdgState("XDG_STATE_HOME", nullptr);
    ScopedEnv home("HOME", "/home/teacher");
    EXPECT_EQ(qsys::DataFolder(), "/home/teacher/.local/share/quorblex");
    EXPECT_EQ(qsys::WordHomeFolder(), "/home/teacher/.local/state/quorblex/word");
  }
}

TEST_F(SystemTest, ProgramFolderIsTheExecutablesFolderUnlessPointedElsewhere) {
  fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(qsys::ProgramFolder(), exe.parent_path().string());
  qsys::SetProgramFolder("/opt/quorblex/");
  EXPECT_EQ(qsys::ProgramFolder(), "/opt/quorblex");
  EXPECT_EQ(qsys::ResourcesFolder(), "/opt/quorblex/resources");
  qsys::SetProgramFolder("");
  EXPECT_EQ(qsys::ProgramFolder(), exe.parent_path().string());
}

TEST_F(SystemTest, EnvironReadsVariablesAndGivesEmptyTextForMissingOnes) {
  ScopedEnv set("QB_TEST_VARIABLE", "Program Files");
  ScopedEnv unset("QB_TEST_MISSING", nullptr);
  EXPECT_EQ(qsys::Environ("QB_TEST_VARIABLE"), "Program Files");
  EXPECT_EQ(qsys::Environ("QB_TEST_MISSING"), "");
}

TEST_F(SystemTest, CreateFoldersMakesTheWholeChain) {
  std::string deep = Path("a/b/c");
  qsys::CreateFolders(deep);
  EXPECT_TRUE(fs::is_directory(deep));
  qsys::CreateFolders(deep);  // existing: no failure
  Write("plain", "x");
  EXPECT_THROW(qsys::CreateFolders(Path("plain/sub")), qrt::RuntimeError);
}

TEST_F(SystemTest, WriteFileAtomicReplacesTheWholeContentAndKeepsTheMode) {
  Write("doc.bin", std::string(1000, 'L'));
  ::chmod(Path("doc.bin").c_str(), 0640);
  qsys::WriteFileAtomic(Path("doc.bin"), std::string("short\0bytes", 11));
  EXPECT_EQ(qsys::ReadFileBytes(Path("doc.bin")), std::string("short\0bytes", 11));
  struct stat st {};
  ASSERT_EQ(::stat(Path("doc.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);

  qsys::WriteFileAtomic(Path("new.bin"), "");
  EXPECT_TRUE(fs::exists(Path("new.bin")));
  EXPECT_EQ(fs::file_size(Path("new.bin")), 0u);
}

// A new file and the one that names it reach the disk together: the new
// file is whole before the namer's flushes, which run between the namer's
// new bytes being written and their replacing the old; a flush that fails
// leaves the old namer and no temporary.
TEST_F(SystemTest, UnflushedFilesAreFlushedBeforeTheFileNamingThemReplacesItsOldContent) {
  Write("state.json", "old");
  qsys::UnflushedFile copy(Path("copy-2.bin"), std::string("copy\0bytes", 10));
  EXPECT_EQ(qsys::ReadFileBytes(Path("copy-2.bin")), std::string("copy\0bytes", 10));
  int flushes = 0;
  qsys::WriteFileAtomic(Path("state.json"), "names copy-2", [&] {
    EXPECT_EQ(qsys::ReadFileBytes(Path("state.json")), "old");
    copy.Flush();
    ++flushes;
  });
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(qsys::ReadFileBytes(Path("state.json")), "names copy-2");

  EXPECT_THROW(qsys::WriteFileAtomic(Path("state.json"), "names copy-3",
                                     [] { qrt::Raise(57, "the copy cannot be flushed"); }),
               qrt::RuntimeError);
  EXPECT_EQ(qsys::ReadFileBytes(Path("state.json")), "names copy-2");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copy-2.bin", "state.json"}));

  try {
    qsys::UnflushedFile lost(Path("missing-folder/copy.bin"), "x");
    FAIL();
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), qrt::kErrPathNotFound);
  }
}

TEST_F(SystemTest, WholeFileFailuresCarryTheFileNumbers) {
  try {
    qsys::WriteFileAtomic(Path("missing-folder/x.bin"), "x");
    FAIL();
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), qrt::kErrPathNotFound);
  }
  try {
    qsys::ReadFileBytes(Path("missing.bin"));
    FAIL();
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), qrt::kErrFileNotFound);
  }
  if (getuid() != 0) {  // root writes anywhere
    Write("kept.bin", "old");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    try {
      qsys::WriteFileAtomic(Path("kept.bin"), "new");
      FAIL();
    } catch (const qrt::RuntimeError& e) {
      EXPECT_EQ(e.number(), qrt::kErrPermissionDenied);
    }
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(qsys::ReadFileBytes(Path("kept.bin")), "old");
  }
}

}  // namespace
