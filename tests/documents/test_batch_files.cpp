// The batch editor's work on files: lists, collection, backups, renames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "batch_fixture.h"
#include "documents/batch_files.h"

namespace {

using namespace qdocs;
using batchfix::ScratchFolder;
namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BatchLists, SplitAndPair) {
  EXPECT_EQ(SplitList(""), std::vector<std::string>{});
  EXPECT_EQ(SplitList("a, b"), (std::vector<std::string>{"a", " b"}));  // blanks belong to the items
  EXPECT_EQ(SplitList("a，b"), std::vector<std::string>{"a，b"});       // the full-width comma is no separator
  EXPECT_EQ(SplitList("a,"), (std::vector<std::string>{"a", ""}));
  EXPECT_FALSE(PairLists("a,b", "x"));
  EXPECT_EQ(*PairLists("a,b", ""), (Pairs{{"a", ""}, {"b", ""}}));
  EXPECT_EQ(*PairLists("a,b", "x,y"), (Pairs{{"a", "x"}, {"b", "y"}}));
  // Pairs run in order over the text the earlier ones left.
  EXPECT_EQ(ApplyPairs("a-b-a", *PairLists("a,b", "b,c")), "c-c-c");
  EXPECT_EQ(ApplyPairs("某学校2008期末", *PairLists("学校,2008", "")), "某期末");
}

TEST_F(ScratchFolder, CollectionKeepsThePatternsEndingSkipsBackupsAndLinkedFolders) {
  Touch("a.docx");
  Touch("b.DOCX");
  Touch("c.doc");
  Touch("a.docx_bak12.docx");  // a backup of an earlier run
  Touch("notes_bak3.docx");    // named like one, but no document's backup
  Touch("sub/d.docx");
  Touch("sub/deeper/e.docx");
  fs::create_directory_symlink(dir, dir / "sub" / "loop");  // a cycle
  fs::create_directory_symlink(dir / "sub", dir / "elsewhere");
  const std::vector<std::string> want = {Path("a.docx"), Path("notes_bak3.docx"), Path("sub/d.docx"),
                                         Path("sub/deeper/e.docx")};
  int examined = 0;
  EXPECT_EQ(CollectDocFiles(dir.string(), "*.docx", true, [&] { ++examined; }), want);
  EXPECT_EQ(examined, 7);  // every file looked at, none twice
  EXPECT_EQ(CollectDocFiles(dir.string(), "x.docx", true), want);  // only the last four characters count
  EXPECT_EQ(CollectDocFiles(dir.string(), "*.docx", false), (std::vector<std::string>{Path("a.docx"), Path("notes_bak3.docx")}));
  EXPECT_EQ(CollectDocFiles(dir.string(), "*.doc", false), std::vector<std::string>{Path("c.doc")});
  EXPECT_TRUE(CollectDocFiles(Path("missing"), "*.docx", true).empty());
  EXPECT_TRUE(CollectDocFiles("", "*.docx", true).empty());
}

TEST_F(ScratchFolder, BackupsNeverOverwriteAndAreNotCollectedAgain) {
  Touch("期中.docx", "original");
  std::string why;
  const auto first = BackupFile(Path("期中.docx"), &why);
  ASSERT_TRUE(first) << why;
  EXPECT_TRUE(IsBackupName(fs::path(*first).filename().string())) << *first;
  EXPECT_EQ(Read(*first), "original");
  EXPECT_EQ(CollectDocFiles(dir.string(), "*.docx", true), std::vector<std::string>{Path("期中.docx")});

  // With every name but one taken, the copy goes to the free one and the
  // older backups keep their bytes.
  fs::remove(*first);
  for (int k = 1; k <= 999; ++k)
    if (k != 500) std::ofstream(Path("期中.docx_bak" + std::to_string(k) + ".docx")) << "older " << k;
  std::ofstream(Path("期中.docx")) << "second";
  const auto second = BackupFile(Path("期中.docx"), &why);
  ASSERT_TRUE(second) << why;
  EXPECT_EQ(*second, Path("期中.docx_bak500.docx"));
  EXPECT_EQ(Read(*second), "second");
  EXPECT_EQ(Read(Path("期中.docx_bak7.docx")), "older 7");
  // With all taken there is no backup, and nothing was overwritten.
  EXPECT_FALSE(BackupFile(Path("期中.docx"), &why));
  EXPECT_NE(why.find("999"), std::string::npos) << why;
  EXPECT_EQ(Read(Path("期中.docx_bak500.docx")), "second");
  EXPECT_EQ(Read(Path("期中.docx_bak1.docx")), "older 1");
  // A file that cannot be read gets no backup.
  EXPECT_FALSE(BackupFile(Path("gone.docx"), &why));
}

TEST(BatchLists, BackupNames) {
  const struct {
    const char* name;
    bool backup;
  } cases[] = {{"a.docx_bak1.docx", true},  {"a.docx_bak999.docx", true}, {"a.doc_bak17.doc", true},
               {"a.docx_bak0.docx", false}, {"a.docx_bak1000.docx", false}, {"a_bak1.docx", false},
               {"a.docx_bak.docx", false},  {"a.docx", false}};
  for (const auto& c : cases) EXPECT_EQ(IsBackupName(c.name), c.backup) << c.name;
}

TEST_F(ScratchFolder, RenamesActOnTheBaseNameInItsOwnFolder) {
  for (const char* f : {"a.docx", "期中1.docx", "期中2.docx", "期末2.docx", "sub期中/期中3.docx", "期中.docx"}) Touch(f);
  const std::vector<std::string> files = {Path("a.docx"), Path("期中1.docx"), Path("期中2.docx"), Path("期末2.docx"),
                                          Path("sub期中/期中3.docx")};
  std::vector<int> progress;
  const RenameReport r = RenameFiles(files, dir.string(), *PairLists("期中", "期末"), [&](int i) { progress.push_back(i); });
  EXPECT_EQ(r.renamed, (std::vector<std::pair<std::string, std::string>>{
                           {Path("期中1.docx"), Path("期末1.docx")},
                           {Path("sub期中/期中3.docx"), Path("sub期中/期末3.docx")}}));  // the folder keeps its name
  EXPECT_EQ(r.unchanged, (std::vector<std::string>{Path("a.docx"), Path("期中2.docx"), Path("期末2.docx")}));
  EXPECT_TRUE(r.failed.empty());
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(fs::exists(Path("期末1.docx")));
  EXPECT_TRUE(fs::exists(Path("期中2.docx")));
  EXPECT_TRUE(fs::exists(Path("sub期中/期末3.docx")));

  // A deletion of the whole base name would leave a hidden ".docx"; a
  // separator or ".." would move the file: each is refused and reported.
  const RenameReport bad = RenameFiles({Path("期中.docx"), Path("a.docx")}, dir.string(), *PairLists("期中,a", ",../x"));
  ASSERT_EQ(bad.failed.size(), 2u);
  EXPECT_EQ(bad.failed[0].first, Path("期中.docx"));
  EXPECT_EQ(bad.failed[1].first, Path("a.docx"));
  EXPECT_TRUE(fs::exists(Path("期中.docx")));
  EXPECT_TRUE(fs::exists(Path("a.docx")));
  EXPECT_FALSE(fs::exists(Path(".docx")));
  // A file outside the chosen folder is not renamed.
  const RenameReport outside = RenameFiles({Path("a.docx")}, Path("sub期中"), *PairLists("a", "b"));
  EXPECT_EQ(outside.failed.size(), 1u);
  EXPECT_TRUE(fs::exists(Path("a.docx")));
  // Nothing collected: nothing done.
  const RenameReport none = RenameFiles({}, dir.string(), *PairLists("a", "b"));
  EXPECT_TRUE(none.renamed.empty() && none.unchanged.empty() && none.failed.empty());
}

}  // namespace
