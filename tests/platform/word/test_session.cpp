#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/system/registry.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "test_docx_fixture.h"
#include "tests/test_helpers.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    base_ = fs::path(root ? root : "/tmp") /
            ("session-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
    home_ = base_ / "word";
    ::setenv("QUORBLEX_WORD_HOME", home_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(base_); }

  std::string MakeTemplate() {
    Document t;
    Text(t.main, U"模板正文");
    Para(t.main);
    t.shapes.push_back(Box(1, "logo", msoAutoShape, 10, 10, 20, 20));
    t.nextShapeId = 2;
    t.pageSetup.leftMargin = 40;
    AutoTextEntry e;
    e.name = "分数";
    FieldChars(e.value.story, U" EQ \\F(1,2) ");
    t.autoTextEntries.push_back(e);
    const std::string path = (base_ / "Zentrivo.dot").string();
    WriteDocx(t, path);
    return path;
  }

  static void AddSquare(HostData& h) {
    Document& d = h.Active();
    Shape s = Box(d.nextShapeId, "sq" + std::to_string(d.nextShapeId), msoAutoShape, 10, 10, 5, 5);
    ++d.nextShapeId;
    d.shapes.push_back(s);
    d.saved = false;
  }

  fs::path base_, home_;
};

using qtest::ErrorOf;

}  // namespace

TEST_F(SessionTest, AttachingFailsWith429UntilWordIsStarted) {
  std::string what;
  EXPECT_EQ(ErrorOf([] { Session::Attach(); }, &what), kErrCannotCreateObject);
  EXPECT_EQ(what, "ActiveX component can't create object");
  EXPECT_FALSE(fs::exists(home_));  // looking creates nothing
  EXPECT_FALSE(Session::IsRunning());

  // A template that cannot be read leaves Word not running.
  EXPECT_EQ(ErrorOf([&] { Session::Start((base_ / "missing.dot").string()); }), qrt::kErrFileNotFound);
  EXPECT_FALSE(Session::IsRunning());

  const std::string tpl = MakeTemplate();
  Session::Start(tpl);
  EXPECT_TRUE(Session::IsRunning());
  HostData h = Session::Attach().Snapshot();
  ASSERT_EQ(h.documents.size(), 1u);
  EXPECT_EQ(h.active, 0);
  const Document& d = h.documents[0];
  EXPECT_EQ(d.name, "文档1");
  EXPECT_EQ(d.fullName, "");
  EXPECT_EQ(d.attachedTemplate, tpl);
  EXPECT_EQ(d.main.text, U"模板正文\r");
  ASSERT_EQ(d.shapes.size(), 1u);
  EXPECT_EQ(d.pageSetup.leftMargin, 40.0f);
  EXPECT_TRUE(d.autoTextEntries.empty());  // AutoText stays with the template
  EXPECT_EQ(h.host.version, "11.0");
  EXPECT_TRUE(fs::is_directory(h.host.startupPath));
  EXPECT_EQ(qsys::RegReadString(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "").value_or(""),
            "Word.Application.11");

  // Starting a running Word attaches: still one document.
  Session::Start(tpl);
  EXPECT_EQ(Session::Attach().Snapshot().documents.size(), 1u);

  Session::Attach().Quit();
  EXPECT_FALSE(Session::IsRunning());
  EXPECT_EQ(ErrorOf([] { Session::Attach(); }), kErrCannotCreateObject);
  EXPECT_TRUE(fs::is_empty(home_ / "docs"));
}

// A host folder that cannot be made (a file stands in its place or on its
// path) is named in the failure, not left to a bare "Path not found".
TEST_F(SessionTest, AHostFolderThatCannotBeMadeIsNamed) {
  std::ofstream(base_ / "file") << "x";
  for (const fs::path& home : {base_ / "file", base_ / "file" / "word"}) {
    SCOPED_TRACE(home.string());
    ::setenv("QUORBLEX_WORD_HOME", home.c_str(), 1);
    std::string what;
    EXPECT_EQ(ErrorOf([] { Session::Start(); }, &what), qrt::kErrPathNotFound);
    EXPECT_NE(what.find("Cannot make the Word host's folder " + home.string()), std::string::npos) << what;
    // Attaching says the same.
    EXPECT_EQ(ErrorOf([] { Session::Attach(); }, &what), qrt::kErrPathNotFound);
    EXPECT_NE(what.find("Cannot make the Word host's folder " + home.string()), std::string::npos) << what;
  }
  EXPECT_TRUE(fs::is_regular_file(base_ / "file"));
}

TEST_F(SessionTest, KeepsDocumentsSelectionsAndApplicationStateBetweenProcesses) {
  Session::Start();
  Session s = Session::Attach();
  s.Transact([](HostData& h) {
    Document& d = h.Active();
    d.main = Story{};
    Text(d.main, U"abc");
    CharFormat codes;
    codes.showCodes = true;  // Field.ShowCodes: no place for it in a .docx
    Text(d.main, std::u32string(1, kFieldBegin), codes);
    Text(d.main, U" EQ x " + std::u32string(1, kFieldEnd));
    Para(d.main);
    d.options.snapToGrid = false;
    Shape ff = Box(7, "ff", msoFreeform, 0, 0, 10, 10);
    ff.nodes = {{{0, 0}, msoSegmentLine, msoEditingCorner}, {{10, 10}, msoSegmentLine, msoEditingSmooth}};
    d.shapes.push_back(ff);
    d.selection = {kMainStory, 1, 2, {}, false, true};
    h.AddDocument(Session::NewDocument(h, ""));
    h.Active().selection.shapes = {"sq"};
    h.host.keyBindings.push_back({65 + 512, 0, wdKeyCategoryMacro, "Quorblex.Fraction", "/t/Zentrivo.dot"});
    CommandBar bar;
    bar.name = "Quorblex";
    bar.controls = {{"分式", true, "fraction"}, {"根式", false, "radical"}};
    h.host.commandBars.push_back(bar);
    h.host.addIns.push_back({"/t/Zentrivo.dot", true});
    h.host.options.autoCreateNewDrawings = false;
    AutoCorrectEntry plain{"xx", "×", false, {}};
    AutoCorrectEntry rich{"frac", "", true, {}};
    FieldChars(rich.rich.story, U" EQ \\F(a,b) ");  // a fragment without a paragraph mark
    h.host.autoCorrect.entries = {plain, rich};
    h.host.clipboardFilled = true;
    Text(h.host.clipboard.story, U"copied");
    h.host.clipboard.shapes.push_back(Box(3, "clip", msoLine, 0, 0, 10, 0));
  });

  HostData h = Session::Attach().Snapshot();  // as another process would
  ASSERT_EQ(h.documents.size(), 2u);
  EXPECT_EQ(h.active, 1);
  EXPECT_EQ(h.documents[0].name, "文档1");
  EXPECT_EQ(h.documents[1].name, "文档2");
  const Document& first = h.documents[0];
  EXPECT_EQ(first.main.text, U"abc" + std::u32string(1, kFieldBegin) + U" EQ x " + std::u32string(1, kFieldEnd) + U"\r");
  EXPECT_TRUE(first.main.formats.at(first.main.format.at(3)).showCodes);
  EXPECT_FALSE(first.main.formats.at(first.main.format.at(4)).showCodes);
  EXPECT_FALSE(first.options.snapToGrid);
  ASSERT_EQ(first.shapes.size(), 1u);
  EXPECT_EQ(first.shapes[0].nodes.at(0).editingType, msoEditingCorner);
  EXPECT_EQ(first.shapes[0].nodes.at(1).editingType, msoEditingSmooth);
  EXPECT_TRUE((h.documents[0].selection == SelectionState{kMainStory, 1, 2, {}, false, true}));
  EXPECT_EQ(h.documents[1].selection.shapes, std::vector<std::string>{"sq"});
  ASSERT_EQ(h.host.keyBindings.size(), 1u);
  EXPECT_EQ(h.host.keyBindings[0].command, "Quorblex.Fraction");
  ASSERT_EQ(h.host.commandBars.size(), 1u);
  EXPECT_EQ(h.host.commandBars[0].controls[1].caption, "根式");
  EXPECT_FALSE(h.host.commandBars[0].controls[1].visible);
  EXPECT_TRUE(h.host.addIns.at(0).installed);
  EXPECT_FALSE(h.host.options.autoCreateNewDrawings);
  ASSERT_EQ(h.host.autoCorrect.entries.size(), 2u);
  EXPECT_EQ(h.host.autoCorrect.entries[0].value, "×");
  EXPECT_EQ(h.host.autoCorrect.entries[1].rich.story.text,
            std::u32string(1, kFieldBegin) + U" EQ \\F(a,b) " + std::u32string(1, kFieldEnd));
  EXPECT_TRUE(h.host.clipboardFilled);
  EXPECT_EQ(h.host.clipboard.story.text, U"copied");
  ASSERT_EQ(h.host.clipboard.shapes.size(), 1u);
  EXPECT_EQ(h.host.clipboard.shapes[0].name, "clip");

  // Closing the active document makes the one before it active and removes
  // its working copy.
  Session::Attach().Transact([](HostData& d) { d.CloseDocument(1); });
  h = Session::Attach().Snapshot();
  EXPECT_EQ(h.documents.size(), 1u);
  EXPECT_EQ(h.active, 0);
  size_t copies = 0;
  for (const auto& e : fs::directory_iterator(home_ / "docs")) copies += e.path().extension() == ".docx";
  EXPECT_EQ(copies, 1u);
}

TEST_F(SessionTest, AFailedActionChangesNothing) {
  Session::Start();
  Session s = Session::Attach();
  s.Transact(AddSquare);
  const auto state_before = fs::last_write_time(home_ / "host.json");
  const HostData before = s.Snapshot();
  EXPECT_EQ(ErrorOf([&] {
              s.Transact([](HostData& h) {
                AddSquare(h);
                h.Active().name = "changed";
                qrt::Raise(qrt::kErrInvalidCall);
              });
            }),
            qrt::kErrInvalidCall);
  const HostData after = Session::Attach().Snapshot();
  EXPECT_EQ(after.documents.at(0).shapes.size(), before.documents.at(0).shapes.size());
  EXPECT_EQ(after.documents.at(0).name, "文档1");
  EXPECT_EQ(fs::last_write_time(home_ / "host.json"), state_before);
  // The lock was released: the next transaction goes through.
  s.Transact(AddSquare);
  EXPECT_EQ(Session::Attach().Snapshot().documents.at(0).shapes.size(), 2u);
}

TEST_F(SessionTest, TwoProcessesInsertingIntoOneDocumentLoseNothing) {
  Session::Start();
  const auto codes = qtest::ExitCodesOfChildren(2, [](int) {
    Session s = Session::Attach();
    for (int i = 0; i < 50; ++i) s.Transact(AddSquare);
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(2, 0));
  HostData h = Session::Attach().Snapshot();
  const Document& d = h.documents.at(0);
  ASSERT_EQ(d.shapes.size(), 100u);
  std::set<int> ids;
  std::set<std::string> names;
  for (const Shape& s : d.shapes) {
    ids.insert(s.id);
    names.insert(s.name);
  }
  EXPECT_EQ(ids.size(), 100u);
  EXPECT_EQ(names.size(), 100u);
  // The working copy is a valid package on its own.
  EXPECT_EQ(ReadDocx((home_ / h.files.at(0)).string())->shapes.size(), 100u);
}

namespace {

// Runs `f` in a child process, as another program of the toolkit would;
// true when it ended well.
bool InAnotherProcess(const std::function<void()>& f) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int code = 0;
    try {
      f();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A process keeps its object model between its steps, holding ranges and
// shapes; another process edits the document meanwhile. The next step
// carries what it holds through the session's journal.
TEST_F(SessionTest, RangesHeldAcrossAnotherProcesssEditsStillNameTheirText) {
  Session::Start();
  Session::Attach().TransactWord([](Application& a) {
    a.Selection().TypeText("alpha target omega");
    a.ActiveDocument().Shapes().AddShape(msoShapeOval, 1, 2, 3, 4).SetName("First");
    a.ActiveDocument().Shapes().AddShape(msoShapeOval, 5, 6, 7, 8).SetName("Mine");
  });
  Session s = Session::Attach();
  s.BeginStep();
  const HostData seen = s.LoadStep();
  s.EndStep();
  Application app(seen.host);
  Doc doc = app.OpenDocumentData(seen.documents.at(0));
  Range target = doc.Range(6, 12);
  Range omega = doc.Range(13, 18);
  Range caret = doc.Range(12, 12);
  ShapeItem mine = doc.Shapes().Item(2);
  ASSERT_EQ(target.Text(), "target");

  // Text put before everything held, omega's word deleted, the shape before
  // ours deleted and another added.
  ASSERT_TRUE(InAnotherProcess([] {
    Session::Attach().TransactWord([](Application& a) {
      Doc d = a.ActiveDocument();
      d.Range(0, 0).InsertBefore("甲乙 ");
      d.Range(16, 21).SetText("");
      d.Shapes().Item("First").Delete();
      d.Shapes().AddShape(msoShapeRectangle, 10, 10, 10, 10).SetName("Theirs");
    });
  }));
  EXPECT_EQ(Session::Attach().Snapshot().documents.at(0).main.text, U"甲乙 alpha target \r");

  s.BeginStep();
  const HostData fresh = s.LoadStep();
  const auto edits = fresh.histories.at(0).EditsSince(seen.histories.at(0).version);
  ASSERT_TRUE(edits.has_value());
  app.ReplaceDocumentData(doc, fresh.documents.at(0), edits);
  EXPECT_EQ(target.Text(), "target");
  EXPECT_EQ(target.Start(), 9);
  EXPECT_EQ(caret.Start(), 15);
  EXPECT_EQ(mine.Name(), "Mine");
  EXPECT_EQ(mine.Left(), 5.0f);

  // What omega named is gone: using it fails clearly and changes nothing.
  const std::u32string text = doc.Data().main.text;
  std::string what;
  EXPECT_EQ(ErrorOf([&] { omega.InsertAfter("!"); }, &what), 5825);
  EXPECT_NE(what.find("deleted by another program"), std::string::npos) << what;
  EXPECT_EQ(doc.Data().main.text, text);
  // What still names its text goes on working.
  target.InsertAfter("s");
  EXPECT_EQ(doc.Content().Text(), "甲乙 alpha targets \r");
  s.EndStep();
}

TEST_F(SessionTest, AProcessKilledMidActionLosesOnlyThatAction) {
  Session::Start();
  // What a save cut short leaves: the next transaction clears it away.
  for (const char* name : {"docs/1.docx.a1B2c3", "host.json.Zz9Yy8", "clipboard.docx.q1w2e3"})
    std::ofstream(home_ / name) << "half";
  Session::Attach().Transact([](HostData&) {});
  EXPECT_FALSE(fs::exists(home_ / "docs/1.docx.a1B2c3"));
  EXPECT_FALSE(fs::exists(home_ / "host.json.Zz9Yy8"));
  EXPECT_FALSE(fs::exists(home_ / "clipboard.docx.q1w2e3"));
  for (int round = 0; round < 5; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Session s = Session::Attach();
      for (;;) s.Transact(AddSquare);
    }
    ::usleep(static_cast<useconds_t>(30000 + 17000 * round));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Whatever was committed is whole and consistent, and the host is not
    // left locked.
    Session s = Session::Attach();
    HostData h = s.Snapshot();
    const Document& d = h.documents.at(0);
    EXPECT_EQ(d.nextShapeId, static_cast<int>(d.shapes.size()) + 1);
    const size_t n = d.shapes.size();
    s.Transact(AddSquare);
    EXPECT_EQ(s.Snapshot().documents.at(0).shapes.size(), n + 1);
    // No half-written file of the killed process is left behind.
    for (const auto& e : fs::recursive_directory_iterator(home_)) {
      const std::string name = e.path().filename().string();
      const bool copy = e.path().parent_path().filename() == "docs" && name.rfind("1-", 0) == 0 &&
                        name.find(".docx") == name.size() - 5;
      const bool where = e.path().parent_path().filename() == "docs" && name == "1.json";
      EXPECT_TRUE(name == "host.json" || name == "lock" || name == "registry.ini" || name == "registry.ini.lock" ||
                  copy || where || e.is_directory())
          << name;
    }
  }
}

namespace {

// Every file of the host folder but the lock, with its bytes: what "the
// session as before" means on disk.
std::map<std::string, std::string> FolderContents(const fs::path& home) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(home)) {
    if (!e.is_regular_file() || e.path().filename() == "lock") continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[fs::relative(e.path(), home).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// The step the full-disk test cuts short: it writes the document, the
// clipboard, the rich AutoCorrect entries and host.json.
void BusyStep(HostData& h) {
  Document& d = h.Active();
  d.shapes.push_back(Box(d.nextShapeId, "sq" + std::to_string(d.nextShapeId), msoAutoShape, 10, 10, 5, 5));
  ++d.nextShapeId;
  h.host.clipboardFilled = true;
  h.host.clipboard.story = Story{};
  Text(h.host.clipboard.story, U"copied " + std::u32string(200, U'x') + qrt::ToUtf32(std::to_string(h.Active().nextShapeId)));
  AutoCorrectEntry rich{"r" + std::to_string(h.Active().nextShapeId), "", true, {}};
  FieldChars(rich.rich.story, U" EQ \\F(a,b) ");
  h.host.autoCorrect.entries.push_back(rich);
}

// Mounts a small tmpfs at `dir` in a mount namespace of this (child)
// process: as root directly, else in a user namespace. False when neither
// is allowed.
bool MountSmallTmpfs(const fs::path& dir, const char* size) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size) == 0;
}

// Fills the file system of `dir` so that about `free_bytes` stay free.
void Fill(const fs::path& dir, uint64_t free_bytes) {
  struct statvfs v {};
  ::statvfs(dir.c_str(), &v);
  const uint64_t avail = static_cast<uint64_t>(v.f_bavail) * v.f_bsize;
  std::ofstream out(dir / "filler", std::ios::binary);
  const std::string block(4096, '\0');
  for (uint64_t n = 0; n + free_bytes < avail && out; n += block.size()) out.write(block.data(), block.size());
}

}  // namespace

// A disk that fills up at any write of a step leaves the session exactly as
// it was before the step; once there is room again the step goes through.
TEST_F(SessionTest, AFullDiskAtAnyWriteOfAStepLeavesTheSessionAsBefore) {
  const fs::path mnt = base_ / "mnt";
  fs::create_directories(mnt);
  const fs::path pipe_path = base_ / "report";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!MountSmallTmpfs(mnt, "size=1m")) ::_exit(77);
    std::ofstream report(pipe_path);
    int code = 0;
    auto fail = [&](const std::string& why) {
      report << why << "\n";
      code = 1;
    };
    try {
      ::setenv("QUORBLEX_WORD_HOME", (mnt / "word").c_str(), 1);
      Session::Start();
      Session s = Session::Attach();
      s.Transact(BusyStep);
      std::set<std::string> failed_files;
      bool succeeded = false;
      for (uint64_t free_bytes = 0; free_bytes < 512 * 1024 && !succeeded; free_bytes += 2048) {
        const auto before_files = FolderContents(mnt / "word");
        const HostData before = s.Snapshot();
        Fill(mnt, free_bytes);
        std::string what;
        const int err = ErrorOf([&] { s.Transact(BusyStep); }, &what);
        fs::remove(mnt / "filler");
        if (err == 0) {
          succeeded = true;
          const HostData after = s.Snapshot();
          if (after.documents.at(0).shapes.size() != before.documents.at(0).shapes.size() + 1)
            fail("the step that went through is not whole");
          if (after.host.autoCorrect.entries.size() != before.host.autoCorrect.entries.size() + 1)
            fail("the step that went through lost its AutoCorrect entry");
          break;
        }
        if (err != 61) fail("unexpected error " + std::to_string(err) + ": " + what);
        const auto at = what.find(mnt.string() + "/word/");
        if (at == std::string::npos) fail("the message names no file: " + what);
        else failed_files.insert(fs::path(what.substr(at, what.find(':', at) - at)).filename().string().substr(0, 5));
        if (FolderContents(mnt / "word") != before_files) fail("files changed after: " + what);
        const HostData after = s.Snapshot();
        if (!(after.documents == before.documents) || !(after.host == before.host)) fail("state changed after: " + what);
      }
      if (!succeeded) fail("the step never went through");
      // The document, the clipboard ("clipb"), the AutoCorrect part ("autoc")
      // and host.json each failed once.
      for (const char* stem : {"clipb", "autoc", "host."})
        if (!failed_files.count(stem)) fail(std::string("no failure while writing ") + stem);
      if (failed_files.size() < 4) fail("too few places of failure: " + std::to_string(failed_files.size()));
    } catch (const std::exception& e) {
      fail(std::string("exception: ") + e.what());
    }
    report.close();
    ::umount(mnt.c_str());
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  std::ifstream in(pipe_path);
  const std::string report(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
}

// A process stopped while it holds the lock makes the next transaction, and
// the next look, fail at once, naming it, with no limit set: it will make
// no progress. Once it is gone the host is free again.
TEST_F(SessionTest, AStoppedHolderIsNamedWithinTheWaitLimit) {
  Session::Start();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Session::Attach().Transact([](HostData& h) {
      AddSquare(h);
      ::raise(SIGSTOP);
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  ::unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
  for (bool look : {false, true}) {
    std::string what;
    const auto t0 = std::chrono::steady_clock::now();
    const int err = ErrorOf(
        [&] {
          if (look) Session::Attach().Snapshot();
          else Session::Attach().Transact(AddSquare);
        },
        &what);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(err, qrt::kErrPermissionDenied) << what;
    EXPECT_NE(what.find("process " + std::to_string(pid)), std::string::npos) << what;
    EXPECT_NE(what.find("busy"), std::string::npos) << what;
    EXPECT_NE(what.find("stopped"), std::string::npos) << what;
    EXPECT_LT(waited, 3.0);  // at once, not after a limit
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  ::unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
  // The killed holder's unfinished step is gone; the lock is free.
  Session::Attach().Transact(AddSquare);
  EXPECT_EQ(Session::Attach().Snapshot().documents.at(0).shapes.size(), 1u);
}

// Each damaged or missing file of the session is reported with its name; the
// rest of the session stays usable and nothing outside the folder is touched.
TEST_F(SessionTest, DamagedSessionFilesAreNamedAndTheRestStaysUsable) {
  struct Case {
    const char* label;
    std::function<void(const fs::path& home, const HostData& h)> damage;
    const char* named;    // what the report must name
    size_t documents;     // documents left open
  };
  const fs::path victim = base_ / "victim.docx";
  auto edit_state = [](const fs::path& home, const std::function<void(std::string&)>& f) {
    std::ifstream in(home / "host.json");
    std::string json(std::istreambuf_iterator<char>(in), {});
    in.close();
    f(json);
    std::ofstream(home / "host.json", std::ios::trunc) << json;
  };
  const std::vector<Case> cases = {
      {"missing copy", [](const fs::path& home, const HostData& h) { fs::remove(home / h.files.at(0)); }, "docs/",
       1},
      {"truncated copy",
       [](const fs::path& home, const HostData& h) { fs::resize_file(home / h.files.at(0), 100); }, "docs/", 1},
      {"truncated host.json",
       [](const fs::path& home, const HostData&) {
         fs::resize_file(home / "host.json", fs::file_size(home / "host.json") / 2);
       },
       "host.json", 2},
      {"path outside the folder",
       [&](const fs::path& home, const HostData& h) {
         edit_state(home, [&](std::string& json) {
           const auto at = json.find(h.files.at(0));
           json.replace(at, h.files.at(0).size(), "../victim.docx");
         });
       },
       "../victim.docx", 1},
      {"damaged clipboard",
       [&](const fs::path& home, const HostData& h) { fs::resize_file(home / h.clipboardFile, 10); }, "clipboard",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(home_);
    WriteDocx(Document{}, victim.string());
    const auto victim_bytes = fs::file_size(victim);
    Session::Start();
    Session::Attach().Transact([](HostData& h) {
      AddSquare(h);
      h.AddDocument(Session::NewDocument(h, ""));
      AddSquare(h);
      AddSquare(h);
      h.host.clipboardFilled = true;
      Text(h.host.clipboard.story, U"clip");
    });
    c.damage(home_, Session::Attach().Snapshot());

    std::vector<std::string> reports;
    Session::SetProblemReporter([&](const std::string& m) { reports.push_back(m); });
    HostData h = Session::Attach().Snapshot();
    Session::SetProblemReporter(nullptr);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find(c.named), std::string::npos) << reports[0];
    EXPECT_EQ(h.documents.size(), c.documents);
    EXPECT_GE(h.active, 0);

    // The session goes on: a step commits, and Word quits cleanly.
    Session::Attach().Transact(AddSquare);
    EXPECT_EQ(Session::Attach().Snapshot().documents.size(), c.documents);
    Session::Attach().Quit();
    EXPECT_FALSE(Session::IsRunning());
    ASSERT_TRUE(fs::exists(victim));
    EXPECT_EQ(fs::file_size(victim), victim_bytes);
  }
}

// A save that the reader could not open again is refused and writes nothing.
TEST_F(SessionTest, NothingIsSavedThatCouldNotBeReadBack) {
  const fs::path target = base_ / "big.docx";
  Document small;
  Text(small.main, U"small");
  Para(small.main);
  WriteDocx(small, target.string());
  const auto before = fs::file_size(target);

  Package pkg = PackageFromDocument(small, false);
  // Three megabytes of one character: deflate packs it beyond the ratio the
  // reader believes.
  pkg.SetPart("word/media/blank.bin", std::string(3u << 20, 'a'), "application/octet-stream");
  std::string what;
  EXPECT_EQ(ErrorOf([&] { pkg.Save(target.string()); }, &what), kErrTooLargeToSave);
  EXPECT_NE(what.find(target.string()), std::string::npos) << what;
  EXPECT_NE(what.find("blank.bin"), std::string::npos) << what;
  EXPECT_EQ(fs::file_size(target), before);
  EXPECT_EQ(ReadDocx(target.string())->main.text, U"small\r");
}
