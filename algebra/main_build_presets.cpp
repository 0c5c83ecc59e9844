// Adds the typeset AutoText entries to the product template at build time:
//   zentrivo_presets BASE.dot PRESETS.tsv OUTPUT.dot
// Each row of the list names an entry and gives its formula in the
// quick-entry syntax; the formula engine types it as an EQ field into a
// scratch document, as the program itself would, and the field becomes the
// entry. So an entry looks exactly like the same formula typed by hand.
#include <iostream>
#include <memory>
#include <string>

#include "core/preferences.h"
#include "core/template_parts.h"
#include "core/word_connection.h"
#include "formula/services.h"
#include "platform/runtime/failure.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/word/docx.h"
#include "platform/word/word.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: zentrivo_presets BASE.dot PRESETS.tsv OUTPUT.dot\n";
    return 2;
  }
  const std::string output = argv[3];
  try {
    std::unique_ptr<qword::Document> base = qword::ReadDocx(argv[1]);
    base->fullName = output;
    qword::Application app;
    app.SetTemplateLoader([](const std::string&) { return qword::Document{}; });
    app.AddTemplate(output, *base);
    qword::Doc scratch = app.AddDocument("");
    qcore::AttachWordApp(app);
    // The look the entries keep whatever the user's preferences: numerator
    // on top, the typeset fonts.
    qcore::Prefs().blFS = false;
    qcore::Prefs().EmbellishFormula = true;
    // A formula the engine refuses asks the user; here nobody answers.
    auto prompter = std::make_shared<qui::ScriptedPrompter>();
    qui::SetPrompter(prompter);

    for (const auto& row : qcore::ReadTemplateList(argv[2], 2)) {
      const int at = scratch.Content().End() - 1;
      scratch.Range(at, at).Select();
      const int fields = scratch.Fields().Count();
      qformula::InsertEqFormula(row[1]);
      if (!prompter->calls().empty() || scratch.Fields().Count() <= fields)
        throw std::runtime_error("the formula of " + row[0] + " gives no field: " + row[1]);
      app.AddAutoTextEntry(output, row[0], app.Selection().Range());
    }
    qword::WriteDocx(app.Template(output), output);
  } catch (const qrt::RuntimeError& e) {
    std::cerr << "zentrivo_presets: " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "zentrivo_presets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
