#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/session_host.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/word/session.h"
#include "platform/word/word.h"

namespace {

// The program's host worked in steps; what happens between EndSessionStep
// and BeginSessionStep is what other processes do while this one waits for
// the user.
class SessionHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir = std::filesystem::path(root ? root : "/tmp") / ("session-host-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
    qword::Session::Start("");
    qword::Session::Attach().TransactWord([](qword::Application& app) {
      app.Selection().TypeText("alpha target omega");
    });
    qcore::InstallSessionHost();
  }
  void TearDown() override {
    qcore::SetWordHost(nullptr);
    unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");
  }

  static qword::HostData Stored() { return qword::Session::Attach().Snapshot(); }
  static std::vector<std::string> ShapeNames() {
    std::vector<std::string> names;
    qword::HostData h = Stored();
    for (const auto& s : h.Active().shapes) names.push_back(s.name);
    return names;
  }
  static std::string StoredText() {
    qword::HostData h = Stored();
    const std::u32string& t = h.Active().main.text;
    std::string out;
    for (char32_t c : t) out += c == U'\r' ? '|' : static_cast<char>(c);
    return out;
  }
  // Another process's step.
  static void Other(const std::function<void(qword::Application&)>& f) { qword::Session::Attach().TransactWord(f); }
  std::filesystem::path dir;
};

TEST_F(SessionHostTest, AStepIsSavedWhenItEndsAndHoldsTheHostUntilThen) {
  qword::Application& app = qcore::CurrentWordHost()->Attach();
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).SetName("Mine");
  // Inside the step the host is this process's: others wait, then hear who.
  setenv("QUORBLEX_WORD_LOCK_WAIT_MS", "100", 1);
  std::string what;
  try {
    Stored();
  } catch (const qrt::RuntimeError& e) {
    what = e.description();
  }
  EXPECT_NE(what.find("process " + std::to_string(::getpid())), std::string::npos) << what;
  unsetenv("QUORBLEX_WORD_LOCK_WAIT_MS");

  qcore::EndSessionStep();
  EXPECT_EQ(ShapeNames(), std::vector<std::string>{"Mine"});
  // The exit commit after a wait changes nothing more.
  qcore::CurrentWordHost()->Commit();
  EXPECT_EQ(ShapeNames(), std::vector<std::string>{"Mine"});
}

TEST_F(SessionHostTest, WhatOthersDoDuringAWaitIsKept) {
  qword::Application& app = qcore::CurrentWordHost()->Attach();
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).SetName("Mine");
  qcore::EndSessionStep();
  Other([](qword::Application& a) {
    a.ActiveDocument().Shapes().AddShape(qword::msoShapeRectangle, 10, 10, 10, 10).SetName("Theirs");
    a.ActiveDocument().Range(0, 0).InsertBefore("typed ");
  });
  qcore::BeginSessionStep();
  // The next step sees it, and adds to it rather than over it.
  EXPECT_EQ(app.ActiveDocument().Shapes().Count(), 2);
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 5, 5, 5, 5).SetName("Mine again");
  qcore::CurrentWordHost()->Commit();
  EXPECT_EQ(ShapeNames(), (std::vector<std::string>{"Mine", "Theirs", "Mine again"}));
  EXPECT_EQ(StoredText(), "typed alpha target omega|");
}

TEST_F(SessionHostTest, RangesHeldAcrossAWaitFollowOtherProcessesEdits) {
  qword::Application& app = qcore::CurrentWordHost()->Attach();
  qword::Range target = app.ActiveDocument().Range(6, 12);
  qword::Range omega = app.ActiveDocument().Range(13, 18);
  qword::Range caret = app.ActiveDocument().Range(12, 12);
  ASSERT_EQ(target.Text(), "target");
  const int box = app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).Id();
  qcore::EndSessionStep();
  // Text inserted before the ranges, text inserted in the middle of one,
  // and one range's text deleted.
  Other([](qword::Application& a) {
    a.ActiveDocument().Range(0, 0).InsertBefore("12345 ");
    a.ActiveDocument().Range(15, 15).InsertBefore("-");
    a.ActiveDocument().Range(20, 25).SetText("");
  });
  ASSERT_EQ(StoredText(), "12345 alpha tar-get |");
  qcore::BeginSessionStep();
  EXPECT_EQ(target.Text(), "tar-get");
  EXPECT_EQ(caret.Start(), 19);
  // Its text is gone: using it fails clearly, and changes nothing.
  std::string what;
  int number = 0;
  try {
    omega.InsertAfter("!");
  } catch (const qrt::RuntimeError& e) {
    number = e.number();
    what = e.description();
  }
  EXPECT_EQ(number, 5825);
  EXPECT_NE(what.find("deleted by another program"), std::string::npos) << what;
  // Shapes are held by their id, wherever others put theirs.
  target.InsertAfter("!");
  EXPECT_EQ(app.ActiveDocument().Shapes().Count(), 1);
  EXPECT_EQ(app.ActiveDocument().Shapes().Item(1).Id(), box);
  qcore::CurrentWordHost()->Commit();
  EXPECT_EQ(StoredText(), "12345 alpha tar-get! |");
}

TEST_F(SessionHostTest, AStepThatCannotBeSavedLeavesTheSessionAndTheProcessAsBefore) {
  qword::Application& app = qcore::CurrentWordHost()->Attach();
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).SetName("Kept");
  qcore::EndSessionStep();
  const std::string before = StoredText();
  qcore::BeginSessionStep();
  // Three megabytes of one letter pack beyond the ratio the reader accepts:
  // the session refuses to save it.
  app.ActiveDocument().Range(0, 0).InsertBefore(std::string(3u << 20, 'a'));
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).SetName("Lost");
  int number = 0;
  try {
    qcore::EndSessionStep();
  } catch (const qrt::RuntimeError& e) {
    number = e.number();
  }
  EXPECT_NE(number, 0);
  EXPECT_EQ(StoredText(), before);
  EXPECT_EQ(ShapeNames(), std::vector<std::string>{"Kept"});
  // The process goes on from what the session holds.
  qcore::BeginSessionStep();
  EXPECT_EQ(app.ActiveDocument().Content().Text(), "alpha target omega\r");
  EXPECT_EQ(app.ActiveDocument().Shapes().Count(), 1);
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).SetName("Next");
  qcore::CurrentWordHost()->Commit();
  EXPECT_EQ(ShapeNames(), (std::vector<std::string>{"Kept", "Next"}));
}

// The last step hands its documents to the save instead of copying them:
// afterwards the process still has them whole, and a step after it (a
// process that goes on after all) compares against what was saved: it
// saves nothing when nothing changed, goes back to it when it cannot be
// saved, and journals only its own change.
TEST_F(SessionHostTest, TheLastStepLeavesTheDocumentsWholeForWhateverComesAfter) {
  qword::Application& app = qcore::CurrentWordHost()->Attach();
  app.ActiveDocument().Shapes().AddShape(qword::msoShapeOval, 1, 2, 3, 4).SetName("Mine");
  qcore::CurrentWordHost()->Commit();
  EXPECT_EQ(ShapeNames(), std::vector<std::string>{"Mine"});
  EXPECT_EQ(app.ActiveDocument().Content().Text(), "alpha target omega\r");
  ASSERT_EQ(app.ActiveDocument().Shapes().Count(), 1);
  EXPECT_EQ(app.ActiveDocument().Shapes().Item(1).Name(), "Mine");

  const int64_t generation = Stored().generation;
  qcore::BeginSessionStep();
  qcore::EndSessionStep();
  EXPECT_EQ(Stored().generation, generation);

  qcore::BeginSessionStep();
  app.ActiveDocument().Range(0, 0).InsertBefore(std::string(3u << 20, 'a'));
  EXPECT_THROW(qcore::EndSessionStep(), qrt::RuntimeError);
  EXPECT_EQ(app.ActiveDocument().Content().Text(), "alpha target omega\r");
  EXPECT_EQ(app.ActiveDocument().Shapes().Count(), 1);

  qcore::BeginSessionStep();
  app.ActiveDocument().Range(0, 0).InsertBefore("x ");
  qcore::CurrentWordHost()->Commit();
  EXPECT_EQ(StoredText(), "x alpha target omega|");
  EXPECT_EQ(ShapeNames(), std::vector<std::string>{"Mine"});
  const qword::HostData stored = Stored();
  ASSERT_FALSE(stored.histories.empty());
  ASSERT_FALSE(stored.histories[0].journal.empty());
  EXPECT_EQ(stored.histories[0].journal.back().second,
            (std::vector<qword::TextEdit>{{qword::kMainStory, 0, 0, 2}}));
}

}  // namespace
