// The document helpers every tool shares: skip-style steps, screen updating,
// literal and fully set-up searches, story ranges and half-width text.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/doc_steps.h"
#include "core/error_report.h"
#include "platform/runtime/failure.h"
#include "platform/word/word.h"

namespace {

TEST(DocSteps, StepRecordsAFailureAndTheProcedureGoesOn) {
  qcore::PendingError().Clear();
  int ran = 0;
  EXPECT_FALSE(qcore::Step([&] {
    ++ran;
    qrt::Raise(5941, "gone");
  }));
  EXPECT_TRUE(qcore::Step([&] { ++ran; }));
  EXPECT_EQ(ran, 2);
  // The later step that ran through leaves the recorded failure in place.
  EXPECT_EQ(qcore::PendingError().number(), 5941);
  qcore::PendingError().Clear();
}

TEST(DocSteps, ScreenUpdatingComesBackHoweverTheProcedureLeaves) {
  qword::Application app;
  try {
    qcore::ScreenUpdatingOff off(app);
    EXPECT_FALSE(app.ScreenUpdating());
    throw std::runtime_error("leaving early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(app.ScreenUpdating());
}

TEST(DocSteps, HalfWidthTextNarrowsFullWidthForms) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"ｘ＋１＝２", "x+1=2"},
      {"（ａ－ｂ）／３", "(a-b)/3"},
      {"～！", "~!"},           // both ends of the full-width block
      {"a\u3000b", "a b"},      // ideographic space
      {"，；", ",;"},
      {"α≤β。、", "α≤β。、"},  // other wide characters stay
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qcore::HalfWidthText(c.in), c.want) << c.in;
}

class DocStepsInDocument : public ::testing::Test {
 protected:
  qword::Application app;
  qword::Doc doc = app.AddDocument();

  // The text found by a search set up with PrepareFind over the whole story.
  std::string Found(const std::string& text, bool wildcards = false) {
    qword::Range r = doc.Content();
    qword::Find find = r.Find();
    qcore::PrepareFind(find, text, wildcards);
    return find.Execute() ? r.Text() : std::string("<none>");
  }
};

TEST_F(DocStepsInDocument, LiteralFindTextFindsCaretsAsThemselves) {
  doc.Content().SetText("a^b x^^y ^p");
  EXPECT_EQ(qcore::LiteralFindText("x^^y"), "x^^^^y");
  EXPECT_EQ(Found(qcore::LiteralFindText("a^b")), "a^b");
  EXPECT_EQ(Found(qcore::LiteralFindText("^^y")), "^^y");
  EXPECT_EQ(Found(qcore::LiteralFindText("^p")), "^p");
}

TEST_F(DocStepsInDocument, PrepareFindClearsWhatAnEarlierSearchLeft) {
  doc.Content().SetText("Ab ab a1b");
  // A search left backward, case-blind, with wildcards and a replacement.
  qword::Selection sel = doc.Selection();
  qword::Find old = sel.Find();
  old.SetForward(false);
  old.SetMatchCase(false);
  old.SetMatchWildcards(true);
  old.SetWrap(qword::wdFindContinue);
  old.Replacement().SetText("zz");
  sel.SetRange(0, 0);
  qcore::PrepareFind(old, "ab");
  // Forward, case-sensitive, stopping at the end: one match and no more.
  ASSERT_TRUE(old.Execute());
  EXPECT_EQ(sel.Start(), 3);
  EXPECT_FALSE(old.Execute());
  EXPECT_EQ(old.Replacement().Text(), "");
  EXPECT_EQ(Found("a?b"), "<none>");  // "?" is no wildcard now
  EXPECT_EQ(Found("a?b", true), "a1b");
}

TEST_F(DocStepsInDocument, StoryRangeReachesATextBoxAndRefusesAGoneOne) {
  doc.Content().SetText("main text");
  qword::ShapeItem box = doc.Shapes().AddTextbox(1, 10, 10, 100, 50);
  box.TextFrame().TextRange().SetText("in the box");
  const qword::StoryId story = box.TextFrame().TextRange().Story();
  EXPECT_EQ(qcore::StoryRange(doc, story, 3, 6).Text(), "the");
  EXPECT_EQ(qcore::StoryRange(doc, qword::kMainStory, 0, 4).Text(), "main");
  // Also inside a group.
  doc.Shapes().AddShape(qword::msoShapeRectangle, 0, 0, 5, 5);
  doc.Shapes().Range(std::vector<int>{1, 2}).Group();
  EXPECT_EQ(qcore::StoryRange(doc, story, 0, 2).Text(), "in");
  doc.Shapes().Item(1).Delete();
  try {
    qcore::StoryRange(doc, story, 0, 2);
    ADD_FAILURE() << "a deleted text box's story was reached";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), qword::kErrNoSuchItem);
  }
}

}  // namespace
