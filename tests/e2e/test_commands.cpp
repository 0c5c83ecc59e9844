// The programs as a user runs them: wordhost plays the user's hands in Word,
// quorblex runs one command word per process, and the saved .docx is read
// back. Message boxes are answered from QUORBLEX_PROMPT_SCRIPT and recorded
// in QUORBLEX_PROMPT_LOG.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/mode_toggles.h"
#include "tests/e2e/e2e_host.h"
#include "platform/system/process.h"
#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/word.h"

namespace {

namespace fs = std::filesystem;

class EndToEnd : public qtest::HostFixture {
 protected:
  // A document with named rectangles (name, left, top, width, height),
  // opened in the host and its shapes selected.
  struct Box {
    std::string name;
    float left, top, width, height;
  };
  // Builds the document in the test process, writes it to shapes.docx and lets wordhost open that
  // file, so the host starts from known positions. With an empty selected no select command is
  // run. The names must be those in boxes, since wordhost selects by name.
  void OpenWithShapes(const std::vector<Box>& boxes, const std::vector<std::string>& selected) {
    qword::Application app;
    qword::Doc doc = app.AddDocument("");
    for (const Box& b : boxes)
      doc.Shapes().AddShape(qword::msoShapeRectangle, b.left, b.top, b.width, b.height).SetName(b.name);
    qword::WriteDocx(doc.Data(), (dir / "shapes.docx").string());
    ASSERT_EQ(Run({"wordhost", "open", (dir / "shapes.docx").string()}), 0);
    if (!selected.empty()) {
      std::vector<std::string> argv = {"wordhost", "select", "shape"};
      argv.insert(argv.end(), selected.begin(), selected.end());
      ASSERT_EQ(Run(argv), 0);
    }
  }
  // Searches depth first, because grouping moves shapes from the document's list into a group's
  // children. A shape is tested before its own children, so an outer one wins over an inner one of
  // the same name. The pointer leads into the given vector and lasts only as long as that does; it
  // is null when no shape has the name.
  static const qword::Shape* Named(const std::vector<qword::Shape>& shapes, const std::string& name) {
    for (const auto& s : shapes) {
      if (s.name == name) return &s;
      if (const qword::Shape* inner = Named(s.children, name)) return inner;
    }
    return nullptr;
  }
};

TEST_F(EndToEnd, FirstCommandStartsTheHostOnTheTemplate) {
  // The fixture must begin without a host, or the command below would attach to one and the test
  // would not show that it starts one.
  EXPECT_FALSE(qword::Session::IsRunning());
  ASSERT_EQ(Run({"quorblex", "test"}), 0);
  ASSERT_TRUE(qword::Session::IsRunning());
  qword::HostData host = qword::Session::Attach().Snapshot();
  ASSERT_EQ(host.documents.size(), 1u);
  EXPECT_EQ(host.documents[0].attachedTemplate, Bin("Zentrivo.dot"));
  EXPECT_TRUE(host.host.addIns.empty());
  // The template's toolbar shows, with the two mode buttons at 7 and 8.
  const qword::CommandBar* bar = nullptr;
  for (const auto& b : host.host.commandBars)
    if (b.name == qcore::kToolbarName) bar = &b;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->controls.size(), 39u);
  // The buttons are counted from 1 and the vector from 0, so button 7 is controls[6] and button 8
  // is controls[7].
  EXPECT_EQ(bar->controls[6].caption, "绘图模式");
  EXPECT_EQ(bar->controls[7].caption, "文字模式");
  EXPECT_TRUE(Prompts().empty());
  // The template carries the AutoText the formula commands insert.
  auto templ = qword::ReadDocx(Bin("Zentrivo.dot"));
  std::vector<std::string> entries;
  for (const auto& e : templ->autoTextEntries) entries.push_back(e.name);
  // The formula commands' signs, then the 49 preset fractions and the 8
  // preset radicals.
  ASSERT_EQ(entries.size(), 59u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 3),
            (std::vector<std::string>{"hu_top", "xiangliang", "1_2"}));
  // Two signs and 49 fractions fill the indices 0 to 50, so 50 is the last fraction. The 8
  // radicals follow at 51 to 58, which makes 59 in all.
  EXPECT_EQ(entries[50], "63_65");
  EXPECT_EQ(entries.back(), "g_13");
  // A second command attaches to the same host: still one document.
  ASSERT_EQ(Run({"quorblex", "test"}), 0);
  EXPECT_EQ(qword::Session::Attach().Snapshot().documents.size(), 1u);
}

TEST_F(EndToEnd, JoinsMoveTheSelectedShapesEdgeToEdge) {
  // The selection order A, B, C differs from the order on the page, so the test shows that
  // position decides. By left edge the order is B, C, A: B stays at 10, C goes to 10 + 30 = 40 and
  // A to 40 + 40 = 80.
  OpenWithShapes({{"A", 100, 5, 20, 10}, {"B", 10, 50, 30, 10}, {"C", 50, 90, 40, 10}}, {"A", "B", "C"});
  ASSERT_EQ(Run({"quorblex", "join_lr"}), 0);
  auto doc = Saved();
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->left, 10);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "C")->left, 40);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "A")->left, 80);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "A")->top, 5);
  // No new selection is made, so the three shapes must still be selected after the first join. By
  // top edge the order is A, B, C: A stays at 5, and each of the others follows 10 points further
  // down, at 15 and 25.
  ASSERT_EQ(Run({"quorblex", "join_ud"}), 0);
  doc = Saved();
  EXPECT_FLOAT_EQ(Named(doc->shapes, "A")->top, 5);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->top, 15);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "C")->top, 25);
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(EndToEnd, TooFewOrWrongSelectionsAreRefusedWithTheirMessages) {
  OpenWithShapes({{"A", 100, 5, 20, 10}}, {"A"});
  Answers("OK\nOK\n");
  ASSERT_EQ(Run({"quorblex", "join_lr"}), 0);
  ASSERT_EQ(Run({"quorblex", "join_ud"}), 0);
  // Moves the selection from the shape to the end of the text, so the next two commands find no
  // shape selected.
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  ASSERT_EQ(Run({"quorblex", "drawcenter"}), 0);
  // Nothing selected: the page question, answered Cancel.
  Answers("Cancel\n");
  ASSERT_EQ(Run({"quorblex", "group"}), 0);
  // The log runs on across the second Answers call, so the messages of all four commands stand in
  // one list, in the order the commands ran.
  const std::vector<std::string> want = {
      "msgbox|Quorblex|您选择的少于两个对象，无法拼接！",
      "msgbox|Quorblex|您选择的少于两个对象，无法拼接！",
      "msgbox|Quorblex|您选中的不是shape对象，无法取得它的几何中心！",
      "msgbox|Quorblex|您没有选中任何图形对象，是否要将本页的所有图形对象组合？",
  };
  EXPECT_EQ(Prompts(), want);
  auto doc = Saved();
  ASSERT_EQ(doc->shapes.size(), 1u);
  EXPECT_FLOAT_EQ(doc->shapes[0].left, 100);
}

TEST_F(EndToEnd, GroupEnlargeAndCentreDot) {
  OpenWithShapes({{"A", 100, 200, 50, 30}, {"B", 300, 200, 100, 50}, {"C", 10, 10, 10, 10}}, {"B"});
  ASSERT_EQ(Run({"quorblex", "enlarge"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "shape", "A"}), 0);
  ASSERT_EQ(Run({"quorblex", "drawcenter"}), 0);
  auto doc = Saved();
  // Enlarging adds a tenth to each side, 100 to 110 and 50 to 55, and keeps the left edge where it
  // was.
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->width, 110);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->height, 55);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->left, 300);
  // A is renamed and grouped with a 2 x 2 black dot at its centre.
  const qword::Shape* group = nullptr;
  for (const auto& s : doc->shapes)
    if (s.type == qword::msoGroup) group = &s;
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->children.size(), 2u);
  const qword::Shape& shape = group->children[0];
  const qword::Shape& dot = group->children[1];
  // Only the part up to the colon is fixed. What follows it is not checked, except that the two
  // names must differ.
  EXPECT_EQ(shape.name.rfind("A：", 0), 0u) << shape.name;
  EXPECT_EQ(dot.name.rfind("中心点：", 0), 0u) << dot.name;
  EXPECT_NE(shape.name, dot.name);
  EXPECT_FLOAT_EQ(shape.left, 100);
  // The centre of A is 100 + 50 / 2 = 125 across and 200 + 30 / 2 = 215 down. Half of the 2-point
  // dot is taken off each, which gives 124 and 214.
  EXPECT_FLOAT_EQ(dot.left, 124);
  EXPECT_FLOAT_EQ(dot.top, 214);
  EXPECT_FLOAT_EQ(dot.width, 2);
  // The new group must be left as the whole selection, so that a following command acts on it and
  // not on the shape now inside it.
  EXPECT_EQ(qword::Session::Attach().Snapshot().Active().selection.shapes, std::vector<std::string>{group->name});
  // Grouping the two others.
  ASSERT_EQ(Run({"wordhost", "select", "shape", "B", "C"}), 0);
  ASSERT_EQ(Run({"quorblex", "group"}), 0);
  // Reading the document again ends the life of group, shape and dot, which point into the old
  // one. The two shapes left are the group made from A and, after it, the one made from B and C.
  doc = Saved();
  ASSERT_EQ(doc->shapes.size(), 2u);
  EXPECT_EQ(doc->shapes[1].type, qword::msoGroup);
  EXPECT_EQ(doc->shapes[1].children.size(), 2u);
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(EndToEnd, MarkBoxesAtTheInsertionPoint) {
  OpenWithShapes({}, {});
  ASSERT_EQ(Run({"wordhost", "select", "end"}), 0);
  for (const char* word : {"wbk_b", "wbk_y", "wbk_n"}) ASSERT_EQ(Run({"quorblex", word}), 0);
  auto doc = Saved();
  ASSERT_EQ(doc->shapes.size(), 3u);
  // One ASCII character for each word, in the order the words are run. That is why the comparison
  // below can widen the first byte alone to UTF-32.
  const std::string want[] = {" ", "Y", "N"};
  for (size_t i = 0; i < 3; ++i) {
    const qword::Shape& box = doc->shapes[i];
    EXPECT_EQ(box.type, qword::msoTextBox);
    EXPECT_FLOAT_EQ(box.width, 60);
    EXPECT_FLOAT_EQ(box.height, 20);
    EXPECT_FALSE(box.line.visible);
    EXPECT_FALSE(box.fill.visible);
    std::u32string text = box.textFrame.story.text;
    // The story may end in a paragraph mark, which is not part of the mark the box shows.
    if (!text.empty() && text.back() == U'\r') text.pop_back();
    EXPECT_EQ(text, std::u32string(1, static_cast<char32_t>(want[i][0])));
  }
}

TEST_F(EndToEnd, ModeButtonsFlipEachTime) {
  ASSERT_EQ(Run({"quorblex", "test"}), 0);
  // Takes the button's number counted from 1 and reads a fresh snapshot at each call, since the
  // toggling happens in another process. Without the toolbar it returns a text that matches no
  // caption, so the check fails with a readable reason.
  auto caption = [](int index) {
    const qword::HostData h = qword::Session::Attach().Snapshot();
    for (const auto& b : h.host.commandBars)
      if (b.name == qcore::kToolbarName) return b.controls[static_cast<size_t>(index) - 1].caption;
    return std::string("(no toolbar)");
  };
  // The template's toolbar starts on 绘图模式, so the first flip leads to 网格模式. Three flips show the
  // way there, the way back and the way there again.
  const char* drawing[] = {"网格模式", "绘图模式", "网格模式"};
  for (const char* want : drawing) {
    ASSERT_EQ(Run({"quorblex", "htms"}), 0);
    EXPECT_EQ(caption(7), want);
    // The document's snap settings follow the mode into the next process.
    const qword::HostData h = qword::Session::Attach().Snapshot();
    ASSERT_EQ(h.documents.size(), 1u);
    // Both snap settings are on in 绘图模式 and off in 网格模式, so one flag serves as the expected value
    // for both.
    const bool drawingMode = std::string(want) == "绘图模式";
    EXPECT_EQ(h.documents[0].options.snapToGrid, drawingMode) << want;
    EXPECT_EQ(h.documents[0].options.snapToShapes, drawingMode) << want;
  }
  const char* formula[] = {"公式模式", "文字模式"};
  for (const char* want : formula) {
    ASSERT_EQ(Run({"quorblex", "GSMS"}), 0);
    qword::HostData h = qword::Session::Attach().Snapshot();
    EXPECT_EQ(caption(8), want);
    // The two settings are opposites: replacing text is on only in 公式模式, correcting sentence
    // capitals only in 文字模式.
    EXPECT_EQ(h.host.autoCorrect.replaceText, std::string(want) == "公式模式");
    EXPECT_EQ(h.host.autoCorrect.correctSentenceCaps, std::string(want) == "文字模式");
  }
}

// The first toggle of a session attaches the template itself, and reads the
// captions its toolbar brings: it flips as every later one does, whether the
// host was made without a template or is started by the command.
TEST_F(EndToEnd, TheFirstToggleOfASessionFlipsToo) {
  // Both toggles are tried with both ways of getting a host. control is the button's number
  // counted from 1, and it also decides further down which settings are checked.
  const struct {
    bool newWithoutTemplate;
    const char* word;
    int control;
    const char* want;
  } cases[] = {
      {true, "gsms", 8, "公式模式"},
      {true, "htms", 7, "网格模式"},
      {false, "gsms", 8, "公式模式"},
      {false, "htms", 7, "网格模式"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.newWithoutTemplate ? " after wordhost new" : " starting the host"));
    // A session of its own.
    setenv("QUORBLEX_WORD_HOME", (dir / ("word" + std::to_string(++n))).c_str(), 1);
    ASSERT_FALSE(qword::Session::IsRunning());
    if (c.newWithoutTemplate) {
      ASSERT_EQ(Run({"wordhost", "new"}), 0);
    }
    ASSERT_EQ(Run({"quorblex", c.word}), 0);
    const qword::HostData h = qword::Session::Attach().Snapshot();
    std::string caption = "(no toolbar)";
    for (const auto& b : h.host.commandBars)
      if (b.name == qcore::kToolbarName) caption = b.controls[static_cast<size_t>(c.control) - 1].caption;
    EXPECT_EQ(caption, c.want);
    // Attaching the template must not bring a second document, whether wordhost made the first one
    // or the command did.
    ASSERT_EQ(h.documents.size(), 1u);
    // Button 8 shows in the AutoCorrect settings and button 7 in the document's snap settings. The
    // values expected are those after exactly one flip; a toggle that had not flipped, or had
    // flipped twice, would fail here.
    if (c.control == 8) {
      EXPECT_TRUE(h.host.autoCorrect.replaceText);
      EXPECT_FALSE(h.host.autoCorrect.correctSentenceCaps);
    } else {
      EXPECT_FALSE(h.documents[0].options.snapToGrid);
      EXPECT_FALSE(h.documents[0].options.snapToShapes);
    }
  }
}

TEST_F(EndToEnd, HotKeysAreBoundInTheTemplateOnce) {
  Answers("OK\nOK\n");
  ASSERT_EQ(Run({"quorblex", "sethotkey"}), 0);
  ASSERT_EQ(Run({"quorblex", "sethotkey"}), 0);
  qword::HostData h = qword::Session::Attach().Snapshot();
  std::vector<std::pair<int, std::string>> bound;
  // Keeps only the bindings stored for the template. Both runs report success, yet the comparison
  // with exactly two entries fails if the second run has added the same keys again.
  for (const auto& k : h.host.keyBindings)
    if (k.context == Bin("Zentrivo.dot")) bound.push_back({k.keyCode, k.command});
  const std::vector<std::pair<int, std::string>> want = {{191 + 512 + 1024, "InsertFormula"},
                                                         {76 + 512 + 1024, "ToggleFormulaMode"}};
  EXPECT_EQ(bound, want);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"msgbox|Quorblex|hotkey set ok", "msgbox|Quorblex|hotkey set ok"}));
}

TEST_F(EndToEnd, HelpListsTheCommandWordsWithoutStartingTheHost) {
  for (const std::string flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    // popen is used because this test needs the text the program prints as well as its exit
    // status.
    FILE* out = ::popen((Bin("quorblex") + " " + flag).c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[4096];
    // Reads until fread returns 0, so a help text longer than the buffer is gathered whole.
    // Reading to the end before pclose also keeps the program from being cut off while it writes.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
    const int status = ::pclose(out);
    // pclose returns a wait status, not an exit code. WEXITSTATUS has a meaning only when the
    // program ended by itself, so that is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text.rfind("Usage: quorblex", 0), 0u) << text;
    // The line break, the two spaces and the space after the word tie the match to an entry of the
    // list: "gs" inside a longer word such as "gsms" does not count.
    EXPECT_NE(text.find("\n  gs "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  wbk_n "), std::string::npos) << text;
    EXPECT_FALSE(qword::Session::IsRunning());
  }
  // Anything more than the flag is a command word, as before.
  EXPECT_EQ(Run({"quorblex", "--help", "x"}), 2);  // "--help x" is no command word
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(EndToEnd, EmptyWordStartsTheHostAndEnds) {
  ASSERT_EQ(Run({"quorblex"}), 0);
  ASSERT_TRUE(qword::Session::IsRunning());
  EXPECT_EQ(qword::Session::Attach().Snapshot().documents.size(), 1u);
  // Attached again with nothing to do: the program still ends on its own.
  ASSERT_EQ(Run({"quorblex"}), 0);
  EXPECT_EQ(qword::Session::Attach().Snapshot().documents.size(), 1u);
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(EndToEnd, DecimalCommaLocaleKeepsPositions) {
  // A locale that writes 2,5: numbers in the document must not follow it.
  const std::string loc = (dir / "loc").string();
  fs::create_directories(loc);
  // The locale is compiled into the test's own directory, so it need not be installed. Where
  // localedef is missing or fails, the test is skipped, because without the locale it would prove
  // nothing.
  if (std::system(("localedef -i de_DE -f UTF-8 '" + loc + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make a decimal-comma locale here";
  // The document is made before the locale changes. The fractions are halves and quarters, which a
  // float holds exactly, so a difference later comes from reading or writing the numbers and not
  // from rounding.
  OpenWithShapes({{"A", 100.5f, 200.25f, 50.5f, 30}, {"B", 10.25f, 20, 20.5f, 10}}, {"A"});
  setenv("LOCPATH", loc.c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The result is kept and checked only after both variables are unset. An ASSERT around the run
  // itself would leave the test early on failure and pass the locale on to what follows.
  const int drawn = Run({"quorblex", "drawcenter"});
  unsetenv("LC_ALL");
  unsetenv("LOCPATH");
  ASSERT_EQ(drawn, 0);
  auto doc = Saved();
  const qword::Shape* dot = nullptr;
  for (const auto& s : doc->shapes)
    for (const auto& c : s.children)
      if (c.name.rfind("中心点：", 0) == 0) dot = &c;
  ASSERT_NE(dot, nullptr);
  // The centre of A is 100.5 + 25.25 = 125.75 across and 200.25 + 15 = 215.25 down; less half the
  // dot this is 124.75 and 214.25. Numbers cut off at the decimal point would give whole values
  // instead.
  EXPECT_FLOAT_EQ(dot->left, 124.75f);
  EXPECT_FLOAT_EQ(dot->top, 214.25f);
  // B takes no part in the command, so its values show that merely loading and saving the document
  // keeps the fractions.
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->left, 10.25f);
  EXPECT_FLOAT_EQ(Named(doc->shapes, "B")->width, 20.5f);
}

TEST_F(EndToEnd, UnknownWordsAttachAndEndNonZero) {
  ASSERT_EQ(Run({"quorblex", "dot", ""}), 2);  // "dot " matches nothing
  // The host runs even though the word was refused, so the program attaches before it looks the
  // word up. The refusal shows in the exit code 2 alone, without a message box.
  EXPECT_TRUE(qword::Session::IsRunning());
  EXPECT_TRUE(Prompts().empty());
  Answers("OK\n");
  // Exit code 3 sets a known word without its tool apart from an unknown word, which gives 2. The
  // box needs its answer from the script, hence the OK above.
  ASSERT_EQ(Run({"quorblex", "TK"}), 3);  // the dialog's tool is not built yet: it says so
  const std::vector<std::string> prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("此功能尚未实现"), std::string::npos) << prompts[0];
}

}  // namespace
