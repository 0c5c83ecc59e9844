#include "formula/beautify.h"

#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/word_connection.h"
#include "formula/insert.h"
#include "core/doc_steps.h"
#include "platform/word/word.h"

namespace qformula {

namespace {

// The passes over a non-empty area; the selection is given the area back
// before each search, so every replacement stays inside it.
void Restyle(qword::Selection& sel, qword::Range& area) {
  for (const OperatorPair& p : FullWidthOperatorTable()) {
    area.Select();
    qword::Find find = sel.Find();
    qcore::PrepareFind(find, std::string(p.typed));
    find.Replacement().SetText(std::string(p.sign));
    find.Execute(qword::FindArgs{.replace = qword::wdReplaceAll});
  }
  // Letters that are symbols of a symbol font (a Greek letter shown by
  // Symbol) would turn back into Latin ones under Times New Roman.
  struct Kept {
    qword::Range character;
    std::string font;
    int italic;
  };
  std::vector<Kept> kept;
  for (int i = 1; i <= area.CharactersCount(); ++i) {
    qword::Range c = area.Characters(i);
    const std::string font = c.Font().Name();
    if (font == "Symbol" || font == "Euclid Extra") kept.push_back({c, font, c.Font().Italic()});
  }
  auto restyle = [&](const char* code, bool italic) {
    area.Select();
    qword::Find find = sel.Find();
    qcore::PrepareFind(find, code);
    find.Replacement().Font().SetName("Times New Roman");
    find.Replacement().Font().SetItalic(italic ? -1 : 0);
    find.Execute(qword::FindArgs{.replace = qword::wdReplaceAll});
  };
  restyle("^$", true);
  restyle("^#", false);
  for (Kept& k : kept) {
    k.character.Font().SetName(k.font);
    k.character.Font().SetItalic(k.italic);
  }
  area.Select();
}

}  // namespace

void BeautifyFormulas() {
  qword::Application& app = qcore::WordApp();
  {
    qcore::ScreenUpdatingOff screen(app);
    qword::Selection sel = app.Selection();
    if (sel.Range().End() - sel.Start() < 2) app.ActiveDocument().BookmarkRange("\\Page").Select();
    const bool fields = sel.Fields().Count() >= 1;
    if (fields) sel.Fields().ToggleShowCodes();
    qword::Range area = sel.Range();
    // From a mere insertion point a replacement would run on to the end of
    // the text.
    if (area.Start() < area.End()) Restyle(sel, area);
    if (fields) sel.Fields().ToggleShowCodes();
  }
  qcore::exitQuorblex();
}

}  // namespace qformula
