#include "formula/gs_command.h"

#include "core/error_report.h"
#include "core/preferences.h"
#include "core/word_connection.h"
#include "formula/eq_code.h"
#include "formula/frm_gs.h"
#include "formula/insert.h"
#include "formula/latex_code.h"
#include "core/doc_steps.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qformula {

namespace {

std::vector<std::string> SplitAt(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string::size_type from = 0;
  while (true) {
    const auto at = text.find(sep, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

}  // namespace

void ScriptFormattingToMarkup(qword::Range& rng) {
  const int n = rng.CharactersCount();
  std::string out;
  std::string sup;
  std::string sub;
  auto isSup = [&](int i) { return rng.Characters(i).Font().Superscript() != 0; };
  auto isSub = [&](int i) { return rng.Characters(i).Font().Subscript() != 0; };
  for (int i = 1; i <= n; ++i) {
    const std::string ch = rng.Characters(i).Text();
    if (isSup(i)) {
      // A run ends at the next character that is not of its kind; runs of one
      // kind that meet without a plain character between them grow as one.
      sup += ch;
      if (i == n || !isSup(i + 1)) out += "^(" + sup + ")";
    } else if (isSub(i)) {
      sub += ch;
      if (i == n || !isSub(i + 1)) out += "_(" + sub + ")";
    } else {
      sup.clear();
      sub.clear();
      out += ch;
    }
  }
  if (out != rng.Text()) {
    rng.SetText(out);
    // The markup is plain text: no script formatting carried over.
    rng.Font().SetSuperscript(0);
    rng.Font().SetSubscript(0);
  }
  rng.Select();
}

void InsertMathTypeFormula(const std::string& text) {
  qword::Application& app = qcore::WordApp();
  qcore::ScreenUpdatingOff screen(app);
  qword::Selection sel = app.Selection();
  const qword::StoryId story = sel.Range().Story();
  const int start = sel.Range().Start();
  ResetLatexMarks();
  const std::string latex = "$" + RestoreScriptMarks(FormulaToLatex(text)) + "$";
  sel.TypeText(latex);
  const int length = static_cast<int>(qword::FromUtf8(latex).size());
  qcore::StoryRange(app.ActiveDocument(), story, start, start + length).Select();
  app.Run(kMathTypeTexToggle);
}

void ConvertSelectionToFormula() {
  qword::Application& app = qcore::WordApp();
  qword::Selection sel = app.Selection();
  if (sel.Range().End() - sel.Start() < 2) {
    ShowFrmGS();
    return;
  }
  const std::string selected = sel.Text();
  if (!selected.empty() && selected.back() == '\r') sel.MoveLeft(qword::wdCharacter, 1, qword::wdExtend);
  qword::Range r = sel.Range();
  ScriptFormattingToMarkup(r);
  const std::string text = sel.Range().Text();
  if (qcore::Prefs().blMathType) {
    InsertMathTypeFormula(text);
  } else if (text.find(';') != std::string::npos) {
    bool first = true;
    for (const std::string& part : SplitAt(text, ';')) {
      if (BracketsBalanced(part)) {
        InsertEqFormula(part);
      } else {
        InsertEqFormula(part);  // tells the user
        // The part the user must correct stays as typed instead of vanishing
        // with the selection.
        qword::Range target = app.Selection().Range();
        if (first || target.Start() == target.End()) {
          target.SetText(part);
          target.Select();
        }
      }
      first = false;
      sel.MoveRight(qword::wdCharacter, 1);
      sel.TypeText(" ");
    }
  } else {
    InsertEqFormula(text);
  }
  qcore::exitQuorblex();
}

}  // namespace qformula
