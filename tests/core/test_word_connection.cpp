/*
 * Drives the program's connection to a Word host through a fake host, and checks what the user
 * would see and what state is left behind. GetWordStartupFolder turns a version into a path.
 * Document_init attaches to a running host or starts one, then decides whether the template has to
 * be installed. A test first sets the fake host's state and queues answers for expected message
 * boxes, then calls Document_init through Ends, which tells whether the program ended. Results are
 * read from the host's application and from shared qcore state such as WordStartedOrInstalled,
 * ShapeNames and ExitStatus, which the table tests reset for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "platform/system/registry.h"
#include "platform/word/session.h"

namespace {

using coretest::CoreTest;

class WordConnectionTest : public CoreTest {
 protected:
  // Builds the expected text and touches no disk: "11" gives <dir>/pf/Microsoft
  // Office/OFFICE11/STARTUP, whether or not that folder exists.
  std::string Office(const std::string& n) const {
    return (dir / "pf").string() + "/Microsoft Office/OFFICE" + n + "/STARTUP";
  }
};

TEST_F(WordConnectionTest, StartupFolderOfAVersion) {
  struct Case {
    int16_t version;
    std::string want;
  };
  // A version that holds no marker, such as 13 or 15, gives an empty path. The sign does not
  // matter: -11 still contains 11.
  const Case cases[] = {
      {11, Office("11")}, {10, Office("10")}, {8, Office("8")},   {9, Office("9")}, {12, Office("12")},
      {14, Office("14")}, {15, ""},           {16, ""},           {13, ""},
      // Markers are searched anywhere and in order: 18 holds 8, 19 holds 9.
      {18, Office("8")},  {19, Office("9")},  {-11, Office("11")},
  };
  for (const Case& c : cases) EXPECT_EQ(qcore::GetWordStartupFolder(c.version), c.want) << c.version;
}

TEST_F(WordConnectionTest, VersionZeroReadsTheRegistry) {
  EXPECT_EQ(qcore::GetWordStartupFolder(0), "");  // no such key
  // Version 0 asks for the registered version, so the ProgID ending in 12 must lead to the
  // OFFICE12 folder.
  qsys::RegWriteValue(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", "Word.Application.12");
  EXPECT_EQ(qcore::GetWordStartupFolder(0), Office("12"));
  // Only a plain string counts.
  qsys::RegWriteValue(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", "Word.Application.12",
                      qsys::REG_EXPAND_SZ);
  // The text is the same as before and the value type alone differs. The read yields nullopt, and
  // the folder lookup then answers as it does for a missing key.
  EXPECT_EQ(qcore::RegReadString(qsys::HKEY_CLASSES_ROOT, "Word.Application\\CurVer", ""), std::nullopt);
  EXPECT_EQ(qcore::GetWordStartupFolder(0), "");
}

TEST_F(WordConnectionTest, WithoutProgramFilesTheHostFolderIsTheRoot) {
  unsetenv("ProgramFiles");
  // Without the variable the path starts at the host's folder, <dir>/word, followed by a literal
  // "Program Files".
  EXPECT_EQ(qcore::GetWordStartupFolder(11),
            (dir / "word").string() + "/Program Files/Microsoft Office/OFFICE11/STARTUP");
}

TEST_F(WordConnectionTest, NoHostRunningStartsOneWithADocumentOnTheTemplate) {
  // A count left from earlier work, so that the 0 expected below proves a reset.
  qcore::ShapeNames().count = 4;
  EXPECT_FALSE(Ends(qcore::Document_init));
  ASSERT_TRUE(host->running);
  qword::Application& app = qcore::WordApp();
  // Comparing addresses shows that WordApp hands out the host's own application and not a second
  // one.
  EXPECT_EQ(&app, host->app.get());
  EXPECT_TRUE(app.Visible());
  ASSERT_EQ(app.DocumentsCount(), 1);
  EXPECT_EQ(app.ActiveDocument().AttachedTemplate(), qcore::TemplatePath());
  EXPECT_EQ(qcore::TemplatePath(), (dir / "prog" / "Zentrivo.dot").string());
  // The new document is already based on the template, so no add-in is loaded. The flag below is
  // still true because it covers a started host as well as an installed template.
  EXPECT_EQ(app.AddInsCount(), 0);
  EXPECT_TRUE(qcore::WordStartedOrInstalled());
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  EXPECT_TRUE(prompter->calls().empty());
  // The preferences were applied.
  EXPECT_EQ(qcore::Prefs().intK, 5);
}

TEST_F(WordConnectionTest, HostThatCannotStartIsReportedAndEndsTheProgram) {
  host->startFails = true;
  // The answer is queued first because the error box opens inside Document_init.
  prompter->AnswerMsgBox(qui::kOK);
  EXPECT_TRUE(Ends(qcore::Document_init));
  ASSERT_EQ(Messages().size(), 1u);
  // The number at the end names the step that failed. In these tests 2 is attaching, 3 is starting
  // and 4 is the template.
  EXPECT_EQ(Messages()[0], "错误号: 429|ActiveX component can't create object\r\nDocument_init-->line 3");
}

// A host that runs but cannot be reached is not an absent host: starting one
// would put the user's work into a new document.
TEST_F(WordConnectionTest, AHostThatRunsButCannotBeReachedIsReportedAndNeverStartedAgain) {
  struct Case {
    int number;
    std::string description;
    int status;
  };
  // The first two cases share error number 70 but expect different exit statuses, so the number
  // alone cannot decide: the busy text in the description does.
  const Case cases[] = {
      {70, std::string(qword::kBusyText) + ": process 7 (quorblex) holds its lock (/h/lock); nothing was changed",
       qcore::kExitBusy},
      {70, "Cannot lock the Word host: /h/lock: Permission denied", qcore::kExitFailed},
      {53, "Cannot read the Word host's state /h/host.json: File not found", qcore::kExitFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    host->RunWithDocument();
    // Cleared after the host is set up, so the count covers Document_init alone.
    host->starts = 0;
    host->attachFails = qrt::RuntimeError(c.number, c.description);
    // The status and the pending error outlive a case. The last two cases both expect kExitFailed,
    // so a leftover status would hide a missing one.
    qcore::SetExitStatus(qcore::kExitOk);
    qcore::PendingError().Clear();
    prompter->AnswerMsgBox(qui::kOK);
    // Messages pile up over the cases, so each case checks for exactly one more than before.
    const size_t asked = Messages().size();
    EXPECT_TRUE(Ends(qcore::Document_init));
    EXPECT_EQ(host->starts, 0);
    EXPECT_EQ(host->app->DocumentsCount(), 1);
    EXPECT_FALSE(qcore::HasWordApp());
    ASSERT_EQ(Messages().size(), asked + 1);
    EXPECT_EQ(Messages().back(), "错误号: " + std::to_string(c.number) + "|" + c.description + "\r\nDocument_init-->line 2");
    EXPECT_EQ(qcore::ExitStatus(), c.status);
  }
}

TEST_F(WordConnectionTest, MissingTemplateIsReportedAndEndsTheProgram) {
  // The host itself can start here; the failure comes afterwards, when the template is needed.
  std::filesystem::remove(dir / "prog" / "Zentrivo.dot");
  prompter->AnswerMsgBox(qui::kOK);
  EXPECT_TRUE(Ends(qcore::Document_init));
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_NE(prompter->calls()[0].prompt.find("Document_init-->line 4"), std::string::npos);
}

TEST_F(WordConnectionTest, RunningHostDecisions) {
  struct Case {
    const char* what;
    std::string attached;
    std::string startupFile;  // put into the OFFICE11 start-up folder
    bool installs;
  };
  // The name is searched in the whole attached path: "/x/Zentrivo/Normal.dot" counts through its
  // folder, although the file is Normal.dot.
  const Case cases[] = {
      {"template already attached", "/x/Zentrivo/Normal.dot", "", false},
      {"template in start-up folder", "/x/Normal.dot", "Zentrivo.dot", false},
      {"program in start-up folder", "/x/Normal.dot", "quorblex", false},
      {"nothing installed", "/x/Normal.dot", "", true},
      // The search is case-sensitive.
      {"lower-case name does not count", "/x/zentrivo.dot", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the start-up file of the previous case, which would otherwise stop the "nothing
    // installed" case from installing.
    std::filesystem::remove_all(dir / "pf");
    if (!c.startupFile.empty()) {
      std::filesystem::create_directories(Office("11"));
      std::ofstream(Office("11") + "/" + c.startupFile) << "x";
    }
    qcore::WordStartedOrInstalled() = false;
    host->RunWithDocument(c.attached);
    EXPECT_FALSE(Ends(qcore::Document_init));
    qword::Application& app = *host->app;
    EXPECT_EQ(app.DocumentsCount(), 1);
    EXPECT_EQ(qcore::WordStartedOrInstalled(), c.installs);
    if (c.installs) {
      ASSERT_EQ(app.AddInsCount(), 1);
      EXPECT_EQ(app.AddIns(1).path, qcore::TemplatePath());
      EXPECT_TRUE(app.AddIns(1).installed);
      // Installing does two things: the template is loaded as an add-in and also attached to the
      // open document.
      EXPECT_EQ(app.ActiveDocument().AttachedTemplate(), qcore::TemplatePath());
    } else {
      EXPECT_EQ(app.AddInsCount(), 0);
      EXPECT_EQ(app.ActiveDocument().AttachedTemplate(), c.attached);
    }
    EXPECT_TRUE(prompter->calls().empty());
  }
}

TEST_F(WordConnectionTest, ProgramRunningFromAStartupFolderChangesNothing) {
  std::filesystem::create_directories(dir / "Office" / "StartUp");
  std::filesystem::copy(dir / "prog" / "resources", dir / "Office" / "StartUp" / "resources",
                        std::filesystem::copy_options::recursive);
  std::ofstream(dir / "Office" / "StartUp" / "Zentrivo.dot") << "template";
  // The attached template and the missing OFFICE11 folder would call for an installation, as in
  // the decision table. The program's own location is what prevents it.
  qsys::SetProgramFolder((dir / "Office" / "StartUp").string());
  host->RunWithDocument("/x/Normal.dot");
  EXPECT_FALSE(Ends(qcore::Document_init));
  EXPECT_EQ(host->app->AddInsCount(), 0);
  EXPECT_FALSE(qcore::WordStartedOrInstalled());
}

TEST_F(WordConnectionTest, RunningHostWithoutDocumentInstallsAndReportsOnce) {
  // An application without a document, unlike the one RunWithDocument sets up.
  host->app = coretest::FakeHost::NewApp();
  host->running = true;
  qcore::ShapeNames().count = 2;
  prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
  EXPECT_FALSE(Ends(qcore::Document_init));
  // The add-in, the flag and the reset of the shape names all take effect despite the reported
  // error, so the missing document does not undo or stop them.
  EXPECT_EQ(host->app->AddInsCount(), 1);
  EXPECT_TRUE(qcore::WordStartedOrInstalled());
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  // One report from the connection; the font row of the preferences, which
  // needs a document, reports on its own.
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("Document_Init-->line"), std::string::npos);
  EXPECT_NE(messages[1].find("ConfigWord-->line"), std::string::npos);
}

}  // namespace
