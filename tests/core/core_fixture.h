#pragma once
// A program folder, data folder and host folder of its own for each test, an
// in-memory host standing in for the running Word, scripted answers, and a
// way to see exitQuorblex without losing the test process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/error_report.h"
#include "core/preferences.h"
#include "core/shape_names.h"
#include "core/word_connection.h"
#include "core/database.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/word/word.h"

namespace coretest {

// Thrown by the first exit hook: the command ended the program.
struct ProcessEnded {};

class FakeHost : public qcore::WordHost {
 public:
  bool running = false;
  bool startFails = false;
  int starts = 0;
  // A failure of the attach itself other than "no host" (e.g. busy).
  std::optional<qrt::RuntimeError> attachFails;
  int commits = 0;
  std::unique_ptr<qword::Application> app;
  // Runs as the program reaches for the host (attach or start).
  std::function<void()> onConnect;

  qword::Application& Attach() override {
    if (onConnect) onConnect();
    if (attachFails) throw *attachFails;
    if (!running) qrt::Raise(429, "ActiveX component can't create object");
    return *app;
  }
  qword::Application& Start() override {
    ++starts;
    if (startFails) qrt::Raise(429, "ActiveX component can't create object");
    app = NewApp();
    running = true;
    return *app;
  }
  void Commit() override { ++commits; }

  static std::unique_ptr<qword::Application> NewApp() {
    auto a = std::make_unique<qword::Application>();
    // Templates read as empty documents; the template's content is not
    // what these tests look at.
    a->SetTemplateLoader([](const std::string&) { return qword::Document{}; });
    return a;
  }
  // A host that runs with one new document attached to attachedTemplate.
  qword::Application& RunWithDocument(const std::string& attachedTemplate = "/somewhere/Normal.dot") {
    app = NewApp();
    running = true;
    app->AddDocument("").SetAttachedTemplate(attachedTemplate);
    return *app;
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = std::filesystem::path(root ? root : "/tmp") /
          ("core-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_) + "-" + Sanitize(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "prog" / "resources" / "db");
    std::filesystem::copy_file(std::string(QUORBLEX_SOURCE_DIR) + "/resources/db/schema.sql",
                               dir / "prog" / "resources" / "db" / "schema.sql");
    std::ofstream(dir / "prog" / "Zentrivo.dot") << "template";
    qsys::SetProgramFolder((dir / "prog").string());
    setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
    setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
    setenv("ProgramFiles", (dir / "pf").c_str(), 1);
    std::filesystem::create_directories(dir / "word");

    host = std::make_shared<FakeHost>();
    qcore::SetWordHost(host);
    prompter = std::make_shared<qui::ScriptedPrompter>();
    qui::SetPrompter(prompter);
    qcore::PendingError().Clear();
    qcore::SetExitStatus(qcore::kExitOk);
    qcore::Prefs() = qcore::Preferences{};
    qcore::WordStartedOrInstalled() = false;
    qcore::ResetShapeNameList();
    qcore::ShapeNames().issued.Clear();
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      qcore::AddExitHook([] { throw ProcessEnded{}; });
    }
  }
  void TearDown() override {
    qcore::CloseDatabase();
    qcore::SetWordHost(nullptr);
    qui::SetPrompter(nullptr);
    qsys::SetProgramFolder("");
    qcore::PendingError().Clear();
  }

  // Runs f; true when it ended the program through exitQuorblex.
  static bool Ends(const std::function<void()>& f) {
    try {
      f();
    } catch (const ProcessEnded&) {
      return true;
    }
    return false;
  }

  // The messages shown so far, as "title|prompt".
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& c : prompter->calls()) out.push_back(c.title + "|" + c.prompt);
    return out;
  }

  // Attaches the fake host's application as WordApp, as Document_init does.
  qword::Application& Attached(const std::string& attachedTemplate = "/somewhere/Normal.dot") {
    host->RunWithDocument(attachedTemplate);
    qcore::Document_init();
    return *host->app;
  }

  std::filesystem::path dir;
  std::shared_ptr<FakeHost> host;
  std::shared_ptr<qui::ScriptedPrompter> prompter;

 private:
  static std::string Sanitize(std::string s) {
    for (char& c : s)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
  }
  static inline int counter_ = 0;
};

}  // namespace coretest
