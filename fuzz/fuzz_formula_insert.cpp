// Arbitrary formulas and field codes inserted into a host document, with and
// without the embellishment, and arbitrary label text turned into fields: no
// crash and no hang. A Word failure may reach the caller, as it may in use.
#include <stdlib.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/preferences.h"
#include "core/word_connection.h"
#include "formula/insert.h"
#include "formula/services.h"
#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "platform/ui/prompter.h"
#include "platform/word/word.h"

namespace {

// Every question answered at once, as a patient user would.
class AnsweringPrompter : public qui::Prompter {
 public:
  qui::Answer MsgBox(const std::string&, int, const std::string&) override { return qui::kOK; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<uint32_t> PickColor(uint32_t) override { return std::nullopt; }
  std::optional<std::string> OpenFile(const std::string&, const std::vector<qui::FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFile(const std::string&, const std::vector<qui::FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> PickFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

class OneDocumentHost : public qcore::WordHost {
 public:
  OneDocumentHost() {
    app_.SetTemplateLoader([](const std::string&) { return qword::Document{}; });
    app_.AddDocument("").SetAttachedTemplate("/fuzz/Zentrivo.dot");
  }
  qword::Application& Attach() override { return app_; }
  qword::Application& Start() override { return app_; }
  void Commit() override {}

 private:
  qword::Application app_;
};

std::string& Scratch() {
  static std::string folder;
  return folder;
}

qword::Application& Host() {
  static qword::Application* app = [] {
    // Data and program folders of its own, so nothing of the user's is read
    // or written.
    char folder[] = "/tmp/fuzz-formula-insert-XXXXXX";
    const char* made = mkdtemp(folder);
    const std::string root = made ? made : "/tmp";
    if (made) {
      Scratch() = root;
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Scratch(), ignored);
      });
    }
    setenv("QUORBLEX_DATA", (root + "/data").c_str(), 1);
    qsys::SetProgramFolder(root);
    qui::SetPrompter(std::make_shared<AnsweringPrompter>());
    qcore::SetWordHost(std::make_shared<OneDocumentHost>());
    qcore::Document_init();
    return &qcore::WordApp();
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  qword::Application& app = Host();
  qcore::Prefs().EmbellishFormula = (data[0] & 1) != 0;
  qcore::Prefs().blFS = (data[0] & 2) != 0;
  qcore::Prefs().blPLZH = (data[0] & 4) != 0;
  // Formulas are short texts typed by hand.
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1 < 400 ? size - 1 : 400);
  qword::Doc doc = app.ActiveDocument();
  try {
    doc.Content().Delete();
    doc.Range(0, 0).Select();
    if ((data[0] & 8) != 0) {
      qformula::InsertEqField("EQ " + text);
    } else {
      qformula::InsertEqFormula(text);
    }
    doc.Content().Delete();
    qword::Range label = doc.Range(0, 0);
    label.SetText("{EQ " + text + "}");
    qformula::InsertSymbolFieldText(label);
  } catch (const qrt::RuntimeError&) {
  }
  return 0;
}
