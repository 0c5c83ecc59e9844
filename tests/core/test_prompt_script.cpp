// The answers file: its lines parsed into box answers and dialog actions, and
// the boxes of a scripted run answered strictly from it.
#include "core/prompt_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(PromptScriptParse, AnswersStayLinesAndActionsSplitIntoVerbNameAndArgument) {
  struct Case {
    const char* text;
    bool action;
    const char* verb;
    const char* target;
    const char* argument;
  };
  const Case cases[] = {
      {"OK", false, "", "", ""},
      {"input: a b ", false, "", "", ""},
      {"input:", false, "", "", ""},
      {"cancel-input", false, "", "", ""},
      // The argument is everything after the one blank that ends the name.
      {"set txtGS  x = 1 ", true, "set", "txtGS", " x = 1 "},
      {"set txtGS", true, "set", "txtGS", ""},
      {"choose cmbStyle #3", true, "choose", "cmbStyle", "#3"},
      {"click List1 点线 2", true, "click", "List1", "点线 2"},
      {"close frmGS", true, "close", "frmGS", ""},
      {"click frmGraph.lbhelp(1)", true, "click", "frmGraph.lbhelp(1)", ""},
      {"wait frmGraph 5", true, "wait", "frmGraph", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const qui::ScriptLine line = qcore::ParseScriptLine(c.text, 4);
    EXPECT_EQ(line.number, 4);
    EXPECT_EQ(line.text, c.text);
    ASSERT_EQ(line.action.has_value(), c.action);
    if (!c.action) continue;
    EXPECT_EQ(line.action->line, 4);
    EXPECT_EQ(line.action->verb, c.verb);
    EXPECT_EQ(line.action->target, c.target);
    EXPECT_EQ(line.action->argument, c.argument);
  }
}

TEST(PromptScriptParse, MalformedLinesAreRefusedWithTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"Okay", "line 2 \"Okay\" is neither a box answer nor a dialog action"},
      {"ok", "is neither a box answer nor a dialog action"},
      {"click", "line 2 \"click\" names no control"},
      {"choose cmbStyle", "says no item"},
      {"type txtGS", "says no text"},
      {"key txtGS", "says no key"},
      {"tick chkWG now", "tick takes nothing after the name"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      qcore::ParseScriptLine(text, 2);
      ADD_FAILURE() << "accepted";
    } catch (const qcore::ScriptSyntaxError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(qcore::ReadScript("/nonexistent/answers.txt"), qcore::ScriptSyntaxError);
}

class ScriptFilePrompterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir = fs::path(root ? root : "/tmp") / ("prompt-script-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::remove(dir / "log.txt");
  }
  // A prompter over these lines whose failures are recorded, not fatal.
  std::unique_ptr<qcore::ScriptFilePrompter> Prompter(const std::string& lines) {
    std::ofstream(dir / "answers.txt") << lines;
    auto p = std::make_unique<qcore::ScriptFilePrompter>((dir / "answers.txt").string(), (dir / "log.txt").string());
    p->Script()->onFail = [this](const std::string& m) { failures.push_back(m); };
    return p;
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> out;
    std::ifstream in(dir / "log.txt");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  fs::path dir;
  std::vector<std::string> failures;
};

TEST_F(ScriptFilePrompterTest, MessageBoxesTakeTheirLineOrFailTheRun) {
  struct Case {
    const char* lines;
    int style;
    qui::Answer answer;
    const char* failure;  // part of it, or "" for none
  };
  const Case cases[] = {
      {"Yes\n", qui::kYesNo, qui::kYes, ""},
      {"\nNo\r\n", qui::kYesNoCancel + qui::kQuestion, qui::kNo, ""},
      {"Retry\n", qui::kAbortRetryIgnore, qui::kRetry, ""},
      // Never a silent default: no line, a line for a dialog, a button the box lacks.
      {"", qui::kOKCancel, qui::kOK, "the script ran out while a message box asks \"确定？\\n是否\""},
      {"click cmdOK\n", qui::kOKOnly, qui::kOK,
       "line 1 \"click cmdOK\" acts on a dialog, but a message box asks \"确定？\\n是否\""},
      {"Yes\n", qui::kOKOnly, qui::kOK, "line 1 \"Yes\" is no button of the box"},
      {"input:x\n", qui::kYesNo, qui::kYes, "line 1 \"input:x\" is no button of the box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    failures.clear();
    auto p = Prompter(c.lines);
    EXPECT_EQ(p->MsgBox("确定？\r\n是否", c.style, "标题"), c.answer);
    if (*c.failure) {
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
    } else {
      EXPECT_TRUE(failures.empty()) << failures[0];
    }
  }
}

TEST_F(ScriptFilePrompterTest, InputBoxesTakeTextOrCancel) {
  auto p = Prompter("input: a b \ncancel-input\ninput:\nOK\n");
  EXPECT_EQ(p->InputBox("字母：", "Quorblex", "x"), std::optional<std::string>(" a b "));
  EXPECT_EQ(p->InputBox("字母：", "Quorblex", "x"), std::nullopt);
  EXPECT_EQ(p->InputBox("字母：", "Quorblex", "x"), std::optional<std::string>(""));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(p->InputBox("字母：", "Quorblex", "x"), std::nullopt);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], "line 4 \"OK\" answers no input box: an input box asks \"字母：\"");
  EXPECT_EQ(Log(), std::vector<std::string>(4, "input|Quorblex|字母："));
}

TEST_F(ScriptFilePrompterTest, ALogWithoutAScriptTakesTheDefaultsAndRecords) {
  qcore::ScriptFilePrompter p("", (dir / "log.txt").string());
  EXPECT_EQ(p.Script(), nullptr);
  EXPECT_EQ(p.MsgBox("a\nb", qui::kYesNo, "T"), qui::kYes);
  EXPECT_EQ(p.InputBox("q", "T", "d"), std::nullopt);
  EXPECT_EQ(Log(), (std::vector<std::string>{"msgbox|T|a\\nb", "input|T|q"}));
}

}  // namespace
