// Dialogs driven through the answers file, as a user's hands would: the real
// quorblex process opens its dialog, the script acts on it by control name,
// and the saved document shows what the dialog did. A script that runs out
// must end the program with a message, never leave it waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/word/story.h"
#include "tests/e2e/e2e_host.h"

namespace {

class DialogScriptEndToEnd : public qtest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
    ASSERT_EQ(Run({"wordhost", "type", "x="}), 0);
    ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  }

  // The main text with fields as {code|result}, the last paragraph mark off.
  std::string SavedText() {
    auto doc = Saved();
    if (!doc) return "(no document)";
    std::u32string out;
    for (char32_t c : doc->main.text) {
      if (c == qword::kFieldBegin) out += U'{';
      else if (c == qword::kFieldSeparator) out += U'|';
      else if (c == qword::kFieldEnd) out += U'}';
      else out += c;
    }
    if (!out.empty() && out.back() == U'\r') out.pop_back();
    return qword::ToUtf8(out);
  }

  static constexpr int kLimit = 60;  // seconds; a hang fails instead of blocking
};

TEST_F(DialogScriptEndToEnd, FormulaTypedIntoFrmGSAndConfirmedIsSaved) {
  Answers("set txtGS a/b\nclick cmdOK\n");
  std::string errors;
  ASSERT_EQ(RunWithin({"quorblex", "gs"}, kLimit, &errors), 0) << errors;
  EXPECT_EQ(SavedText(), "x={EQ \\F(a,b)}");
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"dialog|frmGS|set txtGS a/b", "dialog|frmGS|click cmdOK"}));
}

TEST_F(DialogScriptEndToEnd, KeysTypedIntoFrmGSReachItsKeyHandler) {
  // Enter in the box is the dialog's own key handler, not a button.
  Answers("type txtGS g2\nkey txtGS Enter\n");
  std::string errors;
  ASSERT_EQ(RunWithin({"quorblex", "gs"}, kLimit, &errors), 0) << errors;
  EXPECT_EQ(SavedText(), "x={EQ \\R(,2)}");
}

TEST_F(DialogScriptEndToEnd, ARunOutOfLinesEndsWithAMessageInsteadOfWaiting) {
  struct Case {
    const char* word;
    const char* answers;
    const char* said;  // part of the message on stderr
  };
  const Case cases[] = {
      // The dialog stays open after the last line.
      {"gs", "set txtGS a/b\n", "the script ran out while the window frmGS waits"},
      {"gs", "", "the script ran out while the window frmGS waits"},
      // A box answer where the dialog waits, and a control no window has.
      {"gs", "OK\n", "answers a message box, but none asks"},
      {"gs", "click cmdNothing\n", "no control named cmdNothing"},
      // A message box with no answer left.
      {"fraction", "", "the script ran out while a message box asks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " with \"" + c.answers + "\"");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    const bool fraction = std::string(c.word) == "fraction";
    if (fraction) {
      // A selection without "/": the command says so in a message box.
      ASSERT_EQ(Run({"wordhost", "type", "abc"}), 0);
      ASSERT_EQ(Run({"wordhost", "select", "text", "abc"}), 0);
    }
    Answers(c.answers);
    std::string errors;
    EXPECT_EQ(RunWithin({"quorblex", c.word}, kLimit, &errors), 1);
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    // Nothing was inserted.
    EXPECT_EQ(SavedText(), fraction ? "x=abc" : "x=");
  }
}

TEST_F(DialogScriptEndToEnd, ALineThatIsNoAnswerNorActionStopsBeforeTheCommand) {
  Answers("press cmdOK\n");
  std::string errors;
  EXPECT_EQ(RunWithin({"quorblex", "gs"}, kLimit, &errors), 1);
  EXPECT_NE(errors.find("line 1 \"press cmdOK\" is neither a box answer nor a dialog action"), std::string::npos)
      << errors;
}

}  // namespace
