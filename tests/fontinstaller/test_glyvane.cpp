// The font installer run as a user runs it: a fresh home, a second run, a
// font of the user's own under one of the names, a font missing from the
// package.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fontinstaller/font_install.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = QUORBLEX_BIN_DIR;

// Each test gets a folder named after itself, emptied first, because fonts left from an earlier
// run would be reported as already there. It must be called while a test runs: outside one,
// current_test_info() is null.
fs::path Scratch() {
  const char* base = std::getenv("QUORBLEX_TEST_TMP");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(base != nullptr ? base : "/tmp") / "glyvane" / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that can't be opened reads as an empty string, so two missing files would compare equal;
// the first test therefore checks that a font exists before comparing its bytes.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `program` with only HOME (and the paths a process needs) set; the
// message it shows is logged to `log`. Its exit status.
int RunInstaller(const fs::path& program, const fs::path& home, const fs::path& log) {
  // The paths stand in single quotes for the shell, so none of them may contain one. The program's
  // own output is thrown away, which leaves the log as the only record of a failed run.
  const std::string cmd = "env -i PATH=/usr/bin:/bin HOME='" + home.string() + "' QT_QPA_PLATFORM=offscreen" +
                          " QUORBLEX_PROMPT_LOG='" + log.string() + "' '" + program.string() + "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // A shell that didn't exit normally gives -1, which matches neither status the tests expect, 0
  // or 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Family names fontconfig lists from the user's font folder of `home`.
std::multiset<std::string> ListedFamilies(const fs::path& home) {
  const fs::path out = home / "fc-list.txt";
  const std::string cmd = "env -i PATH=/usr/bin:/bin HOME='" + home.string() + "' fc-list --format '%{file}|%{family[0]}\\n' > '" +
                          out.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::multiset<std::string> families;
  std::istringstream lines(Slurp(out));
  const std::string folder = (home / ".local/share/fonts").string();
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(folder, 0) == 0) families.insert(line.substr(line.find('|') + 1));
  return families;
}

TEST(Glyvane, FreshHomeGetsTheEightFontsAndASecondRunReplacesNothing) {
  const fs::path dir = Scratch();
  const fs::path home = dir / "home";
  fs::create_directories(home);
  // Only the bare home exists at this point, so the installer has to make .local/share/fonts
  // itself.
  ASSERT_EQ(RunInstaller(kBin / "glyvane", home, dir / "first.log"), 0) << Slurp(dir / "first.log");
  const fs::path fonts = home / ".local/share/fonts";
  std::map<std::string, ino_t> inodes;
  for (const char* f : qfonts::kFontFiles) {
    ASSERT_TRUE(fs::exists(fonts / f)) << f;
    EXPECT_EQ(Slurp(fonts / f), Slurp(kBin / f)) << f;
    struct stat st {};
    ASSERT_EQ(::stat((fonts / f).c_str(), &st), 0);
    // A file put in place of another has its own inode even when the bytes are equal, so the
    // second run is checked by inode and not by content.
    inodes[f] = st.st_ino;
  }
  const std::string first = Slurp(dir / "first.log");
  EXPECT_NE(first.find("字体安装完成,您可能需要重新启动系统以使您的改动生效"), std::string::npos) << first;

  const std::multiset<std::string> families = ListedFamilies(home);
  // A multiset, because the regular and bold files of each Euclid family share one name: 2 single
  // families and 3 pairs make the 8 files.
  EXPECT_EQ(families, (std::multiset<std::string>{"Symbol", "quorblex", "Euclid Extra", "Euclid Extra",
                                                  "Euclid Math One", "Euclid Math One", "Euclid Math Two",
                                                  "Euclid Math Two"}));
  // fontconfig answers our font for the family "Symbol", not another encoding.
  const std::string match = "env -i PATH=/usr/bin:/bin HOME='" + home.string() + "' fc-match --format '%{file}' Symbol > '" +
                            (dir / "match.txt").string() + "'";
  ASSERT_EQ(std::system(match.c_str()), 0);
  // fc-match answers with its nearest font even when the family is missing, so success alone
  // proves nothing; the path must be ours.
  EXPECT_EQ(Slurp(dir / "match.txt"), (fonts / "symbol.ttf").string());

  ASSERT_EQ(RunInstaller(kBin / "glyvane", home, dir / "second.log"), 0);
  const std::string second = Slurp(dir / "second.log");
  for (const char* f : qfonts::kFontFiles) {
    struct stat st {};
    ASSERT_EQ(::stat((fonts / f).c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inodes[f]) << f << " was replaced";
    EXPECT_NE(second.find(std::string(f) + ": 已存在，未替换"), std::string::npos) << second;
  }
  size_t count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(fonts)) ++count;
  // fontconfig, run above, may leave a .uuid file in a folder it scans, so 8 or 9 entries are
  // right.
  EXPECT_EQ(count, 8u + (fs::exists(fonts / ".uuid") ? 1u : 0u)) << "leftover part files";
}

TEST(Glyvane, KeepsTheUsersOwnFontAndGoesOnPastAMissingOne) {
  const fs::path dir = Scratch();
  const fs::path package = dir / "package";
  fs::create_directories(package);
  // The installer is copied beside seven of the eight fonts, so that it finds eumat1.ttf missing
  // from its own package.
  fs::copy_file(kBin / "glyvane", package / "glyvane");
  for (const char* f : qfonts::kFontFiles)
    if (std::string(f) != "eumat1.ttf") fs::copy_file(kBin / f, package / f);
  const fs::path fonts = dir / "home/.local/share/fonts";
  fs::create_directories(fonts);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // installer starts.
  std::ofstream(fonts / "symbol.ttf") << "the user's own symbol font";

  // One missing font makes the status 1 and withholds the completion message, though the other
  // fonts are still installed.
  EXPECT_EQ(RunInstaller(package / "glyvane", dir / "home", dir / "run.log"), 1);
  const std::string log = Slurp(dir / "run.log");
  EXPECT_EQ(Slurp(fonts / "symbol.ttf"), "the user's own symbol font");
  EXPECT_NE(log.find("symbol.ttf: 已存在，未替换"), std::string::npos) << log;
  EXPECT_NE(log.find("eumat1.ttf: 安装失败"), std::string::npos) << log;
  EXPECT_EQ(log.find("字体安装完成"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(fonts / "eumat1.ttf"));
  // The eight fonts less symbol.ttf, which was kept, and eumat1.ttf, which was missing, leave
  // these six.
  for (const char* f : {"quorblex.ttf", "euextra.ttf", "euextrab.ttf", "eumat1b.ttf", "eumat2.ttf", "eumat2b.ttf"}) {
    EXPECT_NE(log.find(std::string(f) + ": 已安装"), std::string::npos) << f;
    EXPECT_EQ(Slurp(fonts / f), Slurp(kBin / f)) << f;
  }
}

}  // namespace
