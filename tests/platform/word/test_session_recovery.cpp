// The session under failures: a damaged host.json recovered without losing
// or misplacing a document, and a failure injected at every step of a save
// and of a reopen leaving the last good generation whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/system/fault_injection.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

class SessionRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    base_ = fs::path(root ? root : "/tmp") /
            ("recovery-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
    home_ = base_ / "word";
    ::setenv("QUORBLEX_WORD_HOME", home_.c_str(), 1);
    Session::SetProblemReporter([this](const std::string& m) { reports_.push_back(m); });
  }
  void TearDown() override {
    qsys::SetFailAt(0);
    Session::SetProblemReporter(nullptr);
    fs::remove_all(base_);
  }

  static void Append(Document& d, const std::string& text) {
    Text(d.main, qrt::ToUtf32(text));
    Para(d.main);
    d.saved = false;
  }

  fs::path base_, home_;
  std::vector<std::string> reports_;
};

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file() || e.path().filename() == "lock") continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[fs::relative(e.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// A damaged host.json, in each way a crash or a stray tool leaves one; with
// or without the notes of names and places beside the copies.
TEST_F(SessionRecovery, ARecoveredSessionNeverRemovesANamedCopyAndKeepsNamesAndPlaces) {
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> damage;
    bool notesKept;
  };
  const Case cases[] = {
      {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); }, true},
      {"random bytes",
       [](const fs::path& f) {
         std::mt19937 random(7);
         std::string junk(700, '\0');
         for (char& c : junk) c = static_cast<char>(random());
         std::ofstream(f, std::ios::trunc | std::ios::binary) << junk;
       },
       true},
      {"a folder",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directories(f / "inside");
       },
       true},
      {"truncated, notes lost", [](const fs::path& f) { fs::resize_file(f, 10); }, false},
      {"deleted", [](const fs::path& f) { fs::remove(f); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(home_);
    reports_.clear();
    const fs::path user = base_ / "worksheet.docx";
    fs::remove(user);
    Session::Start();
    Session s = Session::Attach();
    s.Transact([&](HostData& h) {
      Document& d = h.Active();
      Append(d, "before");
      // Saved by the user as worksheet.docx.
      WriteDocx(d, user.string());
      d.fullName = user.string();
      d.name = "worksheet.docx";
      d.saved = true;
      h.AddDocument(Session::NewDocument(h, ""));
      Append(h.Active(), "second document");
      h.active = 0;
    });
    // Enough steps that a numbering started again from 1 would meet the
    // copies' own numbers.
    for (int i = 0; i < 12; ++i) s.Transact([&](HostData& h) { Append(h.documents.at(0), "b" + std::to_string(i)); });
    if (!c.notesKept)
      for (const auto& e : fs::directory_iterator(home_ / "docs"))
        if (e.path().extension() == ".json") fs::remove(e.path());
    c.damage(home_ / "host.json");
    // Still running for a process that attaches: it is not started afresh.
    EXPECT_TRUE(Session::IsRunning());

    for (int i = 0; i < 30; ++i) {
      SCOPED_TRACE(i);
      // The second document changes every other step: its copy keeps an
      // old generation for a while, the number a count started again would
      // reach and write over.
      s.Transact([&](HostData& h) {
        Append(h.documents.at(0), "a" + std::to_string(i));
        if (i % 2 == 1) Append(h.documents.at(1), "c" + std::to_string(i));
      });
      const HostData h = s.Snapshot();
      ASSERT_EQ(h.documents.size(), 2u);
      for (const std::string& f : h.files) EXPECT_TRUE(fs::is_regular_file(home_ / f)) << f;
    }
    // Only the damage itself was reported: no document was lost on the way.
    ASSERT_EQ(reports_.size(), 1u) << reports_.back();
    EXPECT_NE(reports_[0].find("host.json"), std::string::npos) << reports_[0];
    EXPECT_EQ(reports_[0].find("ask for a name") != std::string::npos, !c.notesKept) << reports_[0];

    // Saving without a path writes the user's own file, as before the damage.
    std::string savedTo;
    s.Transact([&](HostData& h) {
      Document& d = h.documents.at(0);
      savedTo = d.fullName;
      if (savedTo.empty()) return;  // a document whose place is unknown asks for one
      WriteDocx(d, savedTo);
      d.saved = true;
    });
    const HostData h = s.Snapshot();
    if (!c.notesKept) {
      EXPECT_EQ(savedTo, "");
      EXPECT_EQ(h.documents.at(0).name, "文档1");
      continue;
    }
    EXPECT_EQ(savedTo, user.string());
    EXPECT_EQ(h.documents.at(0).name, "worksheet.docx");
    EXPECT_EQ(h.documents.at(1).name, "文档2");
    EXPECT_EQ(h.documents.at(1).fullName, "");
    std::string want = "before\r";
    for (int i = 0; i < 12; ++i) want += "b" + std::to_string(i) + "\r";
    for (int i = 0; i < 30; ++i) want += "a" + std::to_string(i) + "\r";
    EXPECT_EQ(qrt::ToUtf8(ReadDocx(user.string())->main.text), "\r" + want);
    std::string second = "second document\r";
    for (int i = 1; i < 30; i += 2) second += "c" + std::to_string(i) + "\r";
    EXPECT_NE(qrt::ToUtf8(h.documents.at(1).main.text).find(second), std::string::npos);
  }
}

// A document with text, a field and a graph's group of shapes, and a
// clipboard: every kind of file a step writes.
void RichStep(HostData& h) {
  Document& d = h.Active();
  Text(d.main, U"解方程 ");
  FieldChars(d.main, U" EQ \\F(1,2) ");
  Para(d.main);
  Shape group = Box(d.nextShapeId++, "graph", msoGroup, 40, 40, 200, 200);
  for (int i = 0; i < 3; ++i) group.children.push_back(Box(d.nextShapeId++, "axis" + std::to_string(i), msoLine, 40, 40 + i, 200, 0));
  d.shapes.push_back(group);
  h.host.clipboardFilled = true;
  Text(h.host.clipboard.story, U"clip");
}

void EditStep(HostData& h) {
  Document& d = h.Active();
  Text(d.main, U"x = ");
  FieldChars(d.main, U" EQ \\R(2) ");
  Para(d.main);
  d.shapes.push_back(Box(d.nextShapeId++, "dot", msoAutoShape, 5, 5, 2, 2));
  Text(h.host.clipboard.story, U" more");
}

// Runs f with the nth failure-prone step failing; true when it failed.
// `seen` gets how many such steps it met.
bool FailsAt(int64_t n, const std::function<void()>& f, int64_t& seen) {
  qsys::SetFailAt(n);
  bool failed = false;
  try {
    f();
  } catch (const qrt::RuntimeError&) {
    failed = true;
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  seen = qsys::FaultStepsSeen();
  qsys::SetFailAt(0);
  return failed;
}

TEST_F(SessionRecovery, AFailureAtAnyStepOfASaveOrAReopenLeavesTheLastGoodGeneration) {
  Session::Start();
  Session::Attach().Transact(RichStep);
  const auto goodFiles = FolderContents(home_);
  const HostData good = Session::Attach().Snapshot();
  ASSERT_EQ(good.documents.at(0).shapes.at(0).children.size(), 3u);

  // A save: each allocation, write, flush and rename of the step in turn.
  int64_t n = 1, seen = 0;
  for (; FailsAt(n, [] { Session::Attach().Transact(EditStep); }, seen); ++n) {
    SCOPED_TRACE(n);
    ASSERT_LE(n, 200) << "the walk does not end";
    EXPECT_EQ(FolderContents(home_), goodFiles);
    const HostData now = Session::Attach().Snapshot();
    EXPECT_TRUE(now.documents == good.documents);
    EXPECT_TRUE(now.host == good.host);
    EXPECT_EQ(now.generation, good.generation);
  }
  EXPECT_LT(seen, n) << "the step that went through met no injected failure";
  // Document, clipboard and host.json each take an allocation, a write, a
  // flush and a rename at least.
  EXPECT_GE(n, 12);
  const HostData edited = Session::Attach().Snapshot();
  ASSERT_EQ(edited.documents.at(0).shapes.size(), 2u);
  EXPECT_EQ(edited.documents.at(0).shapes.at(0).children.size(), 3u);
  EXPECT_NE(qrt::ToUtf8(edited.documents.at(0).main.text).find(" EQ \\R(2) "), std::string::npos);

  // A reopen by a new process, as a look and as a step.
  const auto editedFiles = FolderContents(home_);
  for (bool step : {false, true}) {
    SCOPED_TRACE(step ? "step" : "look");
    int64_t m = 1;
    auto reopen = [&] {
      Session fresh = Session::Attach();
      if (step) fresh.Transact([](HostData&) {});
      else fresh.Snapshot();
    };
    for (; FailsAt(m, reopen, seen); ++m) {
      SCOPED_TRACE(m);
      ASSERT_LE(m, 200) << "the walk does not end";
      EXPECT_EQ(FolderContents(home_), editedFiles);
      const HostData now = Session::Attach().Snapshot();
      EXPECT_TRUE(now.documents == edited.documents);
      EXPECT_TRUE(now.host == edited.host);
    }
    EXPECT_GE(m, 3);  // host.json's copy and the parts of each package
    EXPECT_TRUE(reports_.empty()) << reports_.front();
  }
}

// A save killed (as by kill -9) at any of its steps leaves the last good
// file, and the next start removes whatever it left beside it.
TEST_F(SessionRecovery, ASaveKilledAtAnyStepLeavesNothingBesideItsFileAfterTheNextStart) {
  const fs::path user = base_ / "user" / "out.docx";
  fs::create_directories(user.parent_path());
  fs::create_directories(home_);  // a host has run: its folder keeps the notes
  Document d;
  Text(d.main, U"old");
  Para(d.main);
  WriteDocx(d, user.string());
  const std::string oldBytes = FolderContents(user.parent_path()).at("out.docx");
  Text(d.main, U"new");
  Para(d.main);
  int64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LE(n, 100);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      qsys::SetFailAt(n, true);
      WriteDocx(d, user.string());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    qsys::RemoveAbandonedTemporaries();  // what the next start does
    const auto files = FolderContents(user.parent_path());
    ASSERT_EQ(files.size(), 1u) << files.rbegin()->first;
    if (WIFEXITED(status)) {
      EXPECT_EQ(qrt::ToUtf8(ReadDocx(user.string())->main.text), "old\rnew\r");
      break;
    }
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(files.at("out.docx"), oldBytes);
  }
  EXPECT_GE(n, 4);
}

}  // namespace
