/*
 * Tests how a command line becomes a command word, how that word selects a row of the command
 * table, and what SubMain does around the row's action. Most cases run SubMain against the
 * fixture's fake host and scripted prompter, then read the host's state, the prompts asked and the
 * exit status. The table, the exit status and the shared drawing origin outlive a single call.
 * Tests that swap a row's action therefore put the kept one back, and loops reset what they are
 * about to check. The last cases open the progress window and the about box directly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <set>

#include "core/dispatch.h"
#include "core/forms.h"
#include "core/shared_state.h"
#include "core_fixture.h"
#include "platform/system/registry.h"

namespace {

using coretest::CoreTest;

// The first call creates the application and later calls return the same one. The arguments are
// static because QApplication keeps referring to argc and argv for as long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "core_test_dispatch";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's test input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class DispatchTest : public CoreTest {
 protected:
  void SetUp() override {
    // Qt widgets need an existing application, and SubMain may open one in any of these tests.
    App();
    CoreTest::SetUp();
  }
};

// The rows are compared as an ordered list, so a moved, missing or repeated row fails as well as a
// wrong target. A target may serve several words: the three wbk words share InsertMarkBox.
TEST(CommandTable, WordsInCompareOrderWithTheirTargets) {
  const std::vector<std::pair<std::string, std::string>> want = {
      {"test", "EmptyTestCommand"},
      {"dot", "frmDot"},
      {"group", "GroupShapes"},
      {"mhgs", "BeautifyFormulas"},
      {"functiongraph", "frmGraph"},
      {"gs", "ConvertSelectionToFormula"},
      {"shapeselecter", "frmShapeSelecter"},
      {"tk", "frmTK"},
      {"kt", "frmKT"},
      {"zft", "frmZFT"},
      {"sxt", "frmSXT"},
      {"sector", "frmSector"},
      {"fangge", "frmFangGe"},
      {"bat", "frmWordBat"},
      {"interval", "frmInterval"},
      {"fcz", "MakeEquationSystemField"},
      {"xl", "MakeVectorField"},
      {"hu", "MakeArcField"},
      {"a_c", "ConvertPermutationCombination"},
      {"xdt", "frmXDT"},
      {"shushi", "ShuShi"},
      {"gsms", "ToggleFormulaMode"},
      {"htms", "ToggleDrawingMode"},
      {"factoring", "frmFactoring"},
      {"fraction", "MakeFractionField"},
      {"radicalexpression", "MakeRadicalField"},
      {"enlarge", "Enlarge"},
      {"angle2radian", "frmAngle2Radian"},
      {"inequality", "frmInequality"},
      {"equation", "frmEquation"},
      {"recurringdecimal", "MakeRecurringDecimal"},
      {"drawcenter", "DrawCenter"},
      {"savepic", "frmSavePic"},
      {"sethotkey", "SetHotKey"},
      {"join_lr", "Join_LR"},
      {"join_ud", "Join_UD"},
      {"wbk_b", "InsertMarkBox"},
      {"wbk_y", "InsertMarkBox"},
      {"wbk_n", "InsertMarkBox"},
  };
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& row : qcore::CommandTable()) got.push_back({row.word, row.target});
  EXPECT_EQ(got, want);
}

// Arguments are joined with one blank each, so a trailing empty argument still leaves its blank:
// {"dot", ""} gives "dot ". FindCommand matches exactly and does not lower or trim, so the text
// must pass through CommandWord first.
TEST(CommandTable, CommandWordIsTheWholeArgumentTextInSmallLetters) {
  EXPECT_EQ(qcore::CommandWord({"DOT"}), "dot");
  EXPECT_EQ(qcore::CommandWord({"Join_LR"}), "join_lr");
  EXPECT_EQ(qcore::CommandWord({"dot", "x"}), "dot x");
  EXPECT_EQ(qcore::CommandWord({"dot", ""}), "dot ");
  EXPECT_EQ(qcore::CommandWord({}), "");
  EXPECT_EQ(qcore::FindCommand("dot "), nullptr);
  EXPECT_EQ(qcore::FindCommand("Dot"), nullptr);
  ASSERT_NE(qcore::FindCommand("dot"), nullptr);
  EXPECT_EQ(qcore::FindCommand("dot")->target, "frmDot");
}

TEST(CommandTable, HelpListsEveryWordOnItsOwnLineWithWhatItDoes) {
  std::istringstream help(qcore::HelpText());
  std::vector<std::string> listed;
  bool inList = false;
  for (std::string line; std::getline(help, line);) {
    if (line == "Command words:") {
      inList = true;
      continue;
    }
    // Text above the heading is free. Below it each line must start with a table word, so a blank
    // line or a footer would stop the test at the null row.
    if (!inList) continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    std::string summary;
    // std::ws skips the padding between the word and its summary, so the column width may change
    // without breaking the comparison.
    std::getline(words >> std::ws, summary);
    const qcore::CommandRow* row = qcore::FindCommand(word);
    ASSERT_NE(row, nullptr) << line;
    EXPECT_FALSE(row->summary.empty()) << word;
    EXPECT_EQ(summary, row->summary);
    listed.push_back(word);
  }
  std::vector<std::string> table;
  for (const auto& row : qcore::CommandTable()) table.push_back(row.word);
  EXPECT_EQ(listed, table);
}

// Each row's action is replaced in the table itself by a recorder, which is why the loop takes the
// row by non-const reference.
TEST_F(DispatchTest, EveryWordReachesItsRowAfterAttaching) {
  for (auto& row : qcore::CommandTable()) {
    SCOPED_TRACE(row.word);
    host->running = false;
    // Zeroed on each turn, so the origin seen inside the action must have been set by this SubMain
    // call and not by an earlier one.
    qcore::Shared().DrawingOriginX = qcore::Shared().DrawingOriginY = 0;
    const std::function<void()> kept = row.action;
    std::string reached;
    int originAtCall = 0;
    row.action = [&] {
      reached = row.word;
      originAtCall = qcore::Shared().DrawingOriginX + qcore::Shared().DrawingOriginY;
    };
    // Any mix of capitals selects the same row.
    std::string mixed = row.word;
    // Raising the first letter is enough to need the lowering step: "dot" is sent as "Dot", which
    // FindCommand alone would not match.
    mixed[0] = static_cast<char>(toupper(mixed[0]));
    EXPECT_FALSE(Ends([&] { qcore::SubMain(mixed); }));
    // The recorder refers to locals of this turn, so it must leave the table before they go out of
    // scope.
    row.action = kept;
    EXPECT_EQ(reached, row.word);
    // This is the sum of both origin coordinates as the action saw them, so it proves that SubMain
    // sets the origin before it calls the row.
    EXPECT_EQ(originAtCall, 360);
    EXPECT_TRUE(host->running) << "the host is attached before the dispatch";
  }
  EXPECT_TRUE(prompter->calls().empty());
}

// Here the action is swapped through SetCommandAction, the way a tool registers itself. It answers
// false for a word without a row, so registering cannot add new words.
TEST_F(DispatchTest, CapitalDotReachesThePointLabelDialogRow) {
  std::string reached;
  const std::function<void()> kept = qcore::FindCommand("dot")->action;
  qcore::SetCommandAction("dot", [&] { reached = "frmDot"; });
  qcore::SubMain("DOT");
  qcore::SetCommandAction("dot", kept);
  EXPECT_EQ(reached, "frmDot");
  EXPECT_FALSE(qcore::SetCommandAction("nosuchword", [] {}));
}

TEST_F(DispatchTest, ToolsNotBuiltYetSaySoAndEndWithTheirStatus) {
  // These words have a working action and are skipped below. A tool that gets built must move its
  // word in here, and the expected count of 27 falls by one.
  const std::set<std::string> builtHere = {"test",      "group",   "gsms",    "htms",  "enlarge", "drawcenter",
                                           "sethotkey", "join_lr", "join_ud", "wbk_b", "wbk_y",   "wbk_n"};
  int ended = 0;
  for (const auto& row : qcore::CommandTable()) {
    if (builtHere.count(row.word) != 0) continue;
    SCOPED_TRACE(row.word);
    // The status stays set between calls, so without this reset the first unbuilt word would make
    // the status check pass for the rest.
    qcore::SetExitStatus(qcore::kExitOk);
    prompter->AnswerMsgBox(qui::kOK);
    // Taking the count before the call lets the check demand exactly one message for this word.
    const size_t asked = prompter->calls().size();
    EXPECT_TRUE(Ends([&] { qcore::SubMain(row.word); }));
    ASSERT_EQ(prompter->calls().size(), asked + 1);
    EXPECT_EQ(prompter->calls().back().prompt, qcore::kNotBuiltMessage);
    EXPECT_EQ(qcore::ExitStatus(), qcore::kExitNotBuilt);
    ++ended;
  }
  // The table has 39 rows and 12 of them are listed as built, which leaves 27. The count also
  // guards against a loop that skips everything.
  EXPECT_EQ(ended, 27);
  // A tool that registers replaces the message.
  const std::function<void()> kept = qcore::FindCommand("tk")->action;
  // An empty action is enough: SubMain then returns normally, asks nothing and leaves the status
  // at kExitOk.
  qcore::SetCommandAction("tk", [] {});
  qcore::SetExitStatus(qcore::kExitOk);
  const size_t asked = prompter->calls().size();
  EXPECT_FALSE(Ends([] { qcore::SubMain("tk"); }));
  qcore::SetCommandAction("tk", kept);
  EXPECT_EQ(prompter->calls().size(), asked);
  EXPECT_EQ(qcore::ExitStatus(), qcore::kExitOk);
}

TEST_F(DispatchTest, UnknownWordsAttachAndEndWithTheirStatus) {
  // Near misses of a real word: the whole text has to match, and "DOT " shows that lowering the
  // letters does not trim the blank.
  for (const char* word : {"dot ", "dot x", "xyz", "DOT "}) {
    SCOPED_TRACE(word);
    host->running = false;
    qcore::SetExitStatus(qcore::kExitOk);
    EXPECT_TRUE(Ends([&] { qcore::SubMain(word); }));
    EXPECT_TRUE(host->running);
    // The host is started and given a document before the word is looked up, so even a wrong word
    // leaves one document open.
    EXPECT_EQ(host->app->DocumentsCount(), 1);
    EXPECT_EQ(qcore::ExitStatus(), qcore::kExitUnknownWord);
  }
  // The empty word is the connecting path, not a wrong word.
  qcore::SetExitStatus(qcore::kExitOk);
  // The result of Ends is ignored because it depends on the host's state, which
  // EmptyWordShowsProgressWhileAttaching covers. Only the status matters here.
  Ends([] { qcore::SubMain(""); });
  EXPECT_EQ(qcore::ExitStatus(), qcore::kExitOk);
}

TEST_F(DispatchTest, TestWordDoesNothing) {
  EXPECT_FALSE(Ends([] { qcore::SubMain("test"); }));
  EXPECT_TRUE(host->running);
  // The word still attaches to the host, but its action must leave the document without shapes.
  EXPECT_EQ(host->app->ActiveDocument().Shapes().Count(), 0);
}

TEST_F(DispatchTest, MarkBoxWordsPassTheirMark) {
  const std::pair<const char*, const char*> cases[] = {{"wbk_b", " "}, {"WBK_Y", "Y"}, {"wbk_n", "N"}};
  for (const auto& [word, mark] : cases) {
    // Each word gets its own document; a box left by the previous word would break the count of 1.
    host->RunWithDocument();
    qcore::SubMain(word);
    qword::Doc doc = host->app->ActiveDocument();
    ASSERT_EQ(doc.Shapes().Count(), 1) << word;
    std::string text = doc.Shapes().Item(1).TextFrame().TextRange().Text();
    // Word ends a story's text with a paragraph mark. Only that mark is removed, because the wbk_b
    // mark is itself a single blank.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    EXPECT_EQ(text, mark) << word;
  }
}

TEST_F(DispatchTest, FailureInACommandIsReportedBySubMain) {
  // A host with no document: the connection and the font preference report,
  // then the mark box fails to find a document and SubMain reports it.
  host->app = coretest::FakeHost::NewApp();
  host->running = true;
  // One answer is queued for each of the three expected messages.
  prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
  // False means that SubMain reported the failure and returned, and did not end the program.
  EXPECT_FALSE(Ends([] { qcore::SubMain("wbk_y"); }));
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 3u);
  // Only the last message comes from SubMain's own handler, and it is recognised by the procedure
  // name and line text.
  EXPECT_NE(messages[2].find("submain-->line 0"), std::string::npos) << messages[2];
}

// The progress text of the visible progress window, "" when none shows.
std::string ProgressShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmMain" && w->isVisible()) return w->findChild<QLabel*>("Label")->text().toStdString();
  return "";
}

// Records the progress window's text as the window is unloaded.
class UnloadWatcher : public QObject {
 public:
  std::string text;
  // Installed on the application, the filter sees the close event before the window does, while
  // the label can still be read.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched->objectName() == "frmMain")
      text = static_cast<QWidget*>(watched)->findChild<QLabel*>("Label")->text().toStdString();
    // False lets the event go on to the window, so watching does not stop it from closing.
    return false;
  }
};

TEST_F(DispatchTest, EmptyWordShowsProgressWhileAttaching) {
  struct Case {
    const char* what;
    bool running;
    // Path of the template attached to the document; it is used only when the host is already
    // running.
    std::string attached;
    bool ends;
  };
  // The empty word ends the program only in the last case, where the host runs and its document
  // already has Zentrivo.dot. Starting the host or replacing Normal.dot counts as work done, and
  // SubMain returns.
  const Case cases[] = {
      {"host started", false, "", false},
      {"template installed", true, "/x/Normal.dot", false},
      {"nothing to do", true, "/x/Zentrivo.dot", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.running)
      host->RunWithDocument(c.attached);
    else
      host->running = false;
    // The flag outlives the call, so a value left by the previous case could decide this one.
    qcore::WordStartedOrInstalled() = false;
    std::vector<std::string> whileConnecting;
    // The hook runs in the middle of connecting, the only moment at which the first progress text
    // can be observed.
    host->onConnect = [&] { whileConnecting.push_back(ProgressShown()); };
    UnloadWatcher watcher;
    App().installEventFilter(&watcher);
    EXPECT_EQ(Ends([] { qcore::SubMain(""); }), c.ends);
    App().removeEventFilter(&watcher);
    // The hook refers to this turn's vector, so it must not outlive it.
    host->onConnect = nullptr;
    // Attached once, while the first text shows; the second one shows as
    // the window goes.
    EXPECT_EQ(whileConnecting, std::vector<std::string>{"正在连接word，请稍候..."});
    EXPECT_EQ(watcher.text, "Zentrivo初始化工作完成，可以开始工作了！");
    // Widgets released with deleteLater go only when their event is delivered. No event loop runs
    // here, so it is delivered by hand before looking for leftovers.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(host->running);
  }
}

TEST_F(DispatchTest, ProgressWindowControls) {
  qcore::FrmMain form;
  EXPECT_EQ(form.windowTitle().toStdString(), "欢迎使用《Zentrivo》！");
  EXPECT_EQ(form.findChild<QLabel*>("Label")->text().toStdString(), "当前运行进度");
  EXPECT_EQ(form.findChild<QPushButton*>("cmdExit")->text().toStdString(), "立即退出");
  auto* cmdTry = form.findChild<QPushButton*>("cmdTry");
  EXPECT_EQ(cmdTry->text().toStdString(), "软件信息");
  cmdTry->click();
  qcore::FrmAbout* about = nullptr;
  // The click returns nothing, so the about box has to be found among the open top-level windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmAbout" && w->isVisible()) about = static_cast<qcore::FrmAbout*>(w);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle().toStdString(), "关于 Zentrivo");
  EXPECT_EQ(about->findChild<QLabel*>("lblTitle")->text().toStdString(), "Zentrivo");
  EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text().toStdString(), "版本 1.0.0");
  // Hidden and not closed, because closing the about box ends the program, as the next test
  // checks.
  about->hide();
  about->deleteLater();
}

TEST_F(DispatchTest, AboutBoxSystemInformation) {
  EXPECT_EQ(qcore::VersionText(6, 5, 53), "版本 6.5.53");
  qcore::FrmAbout about;
  about.show();
  auto* sysInfo = about.findChild<QPushButton*>("cmdSysInfo");
  EXPECT_EQ(sysInfo->text().toStdString(), "系统信息(&S)...");
  EXPECT_EQ(about.findChild<QPushButton*>("cmdOK")->text().toStdString(), "确定");
  // Neither entry; then only the folder entry, without the tool in it.
  prompter->AnswerMsgBox(qui::kOK);
  sysInfo->click();
  // The entry now names a folder, but no tool is in it, so the second click must give the same
  // message as the first.
  qsys::RegWriteValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                      (dir / "msinfo").string());
  prompter->AnswerMsgBox(qui::kOK);
  sysInfo->click();
  ASSERT_EQ(prompter->calls().size(), 2u);
  for (const auto& call : prompter->calls()) EXPECT_EQ(call.prompt, "此时系统信息不可用");
  EXPECT_TRUE(about.isVisible());
  // The tool's path entry starts it without a word.
  qsys::RegWriteValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", "/bin/true");
  sysInfo->click();
  EXPECT_EQ(prompter->calls().size(), 2u);
  // A value that is not empty beforehand shows that a failed read clears the output as well as
  // returning false.
  std::string value = "x";
  EXPECT_FALSE(qcore::GetKeyValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", "PATH", value));
  EXPECT_EQ(value, "");
  // A 32-bit number reads as its decimal text.
  qsys::RegWriteValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Numbers", "N", std::string("\x0a\x01\0\0", 4),
                      qsys::REG_DWORD);
  EXPECT_TRUE(qcore::GetKeyValue(qsys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Numbers", "N", value));
  // The bytes 0a 01 00 00 are read lowest first: 10 + 1 * 256 = 266.
  EXPECT_EQ(value, "266");
  // Closing by any means ends the program.
  EXPECT_TRUE(Ends([&] { about.close(); }));
}

}  // namespace
