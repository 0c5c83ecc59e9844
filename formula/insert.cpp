#include "formula/insert.h"

#include <cmath>
#include <functional>
#include <optional>

#include "core/preferences.h"
#include "core/error_report.h"
#include "core/word_connection.h"
#include "formula/eq_code.h"
#include "formula/formula_scan.h"
#include "core/doc_steps.h"
#include "platform/ui/prompter.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qformula {

namespace {

using scan::Text;

constexpr char32_t kGreekPlaceholder = U'`';

std::string U8(const Text& t) { return qword::ToUtf8(t); }
Text U32(std::string_view s) { return qword::FromUtf8(s); }

bool IsDigitText(const Text& ch) { return ch.size() == 1 && scan::IsDigit(ch[0]); }
bool IsLetterText(const Text& ch) { return ch.size() == 1 && scan::IsLetter(ch[0]); }
char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// The operand of an arc or vector sign: from three characters after the sign
// up to the next ")".
std::size_t SignOperandLength(const Text& all, std::size_t sign) {
  const std::size_t from = sign + 3;
  if (from > all.size()) return 0;
  const std::size_t close = all.find(U')', from);
  return (close == Text::npos ? all.size() : close) - from;
}

// One character of the field: keeps its size across a change of text (new
// text would take the formatting of the character before it).
void ReplaceCharacter(qword::Range& c, const std::string& text) {
  const float size = c.Font().Size();
  c.SetText(text);
  if (size > 0 && size < static_cast<float>(qword::wdUndefined)) c.Font().SetSize(size);
}

void MergeSign(qword::Range& field, int i, qword::Range& c, const std::string& sign, const std::string& font) {
  ReplaceCharacter(c, sign);
  c.Font().SetName(font);
  c.Font().SetItalic(0);
  field.Characters(i + 1).Delete();
}

// The embellishment pass over the field range, character by character; a
// failing character is skipped.
void Embellish(qword::Range& field) {
  const std::vector<std::string>& marks = GreekState().GreekMarks;
  std::size_t marker = 0;
  const int n = field.CharactersCount();
  for (int i = 1; i <= n; ++i) {
    bool merged = false;
    qcore::Step([&] {
      qword::Range c = field.Characters(i);
      const Text ch = U32(c.Text());
      const Text all = U32(field.Text());
      const std::size_t at = static_cast<std::size_t>(i - 1);
      const char32_t next = at + 1 < all.size() ? all[at + 1] : 0;
      if (ch == Text(1, kGreekPlaceholder)) {
        const std::string letter = marker < marks.size() ? marks[marker] : std::string();
        ++marker;
        ReplaceCharacter(c, letter);
        c.Font().SetName("Symbol");
        c.Font().SetItalic(-1);
      } else if (ch == U"→" || ch == U"⌒") {
        c.Font().SetSize(10);
        const std::size_t t = SignOperandLength(all, at);
        if (ch == U"→") {
          if (t == 2) c.Font().SetScaling(150);
          if (t > 2) c.Font().SetScaling(200);
        } else {
          c.Font().SetScaling(t <= 2 ? 150 : 200);
        }
      } else if (ch == U"＜" && next == U'＞') {
        merged = true;
        MergeSign(field, i, c, "≠", "宋体");
      } else if (ch == U"＋" && next == U'－') {
        merged = true;
        MergeSign(field, i, c, "±", "宋体");
      } else if (ch == U"－" && next == U'＋') {
        // The minus-plus sign sits in the private area of that symbol font.
        merged = true;
        MergeSign(field, i, c, U8(Text(1, char32_t{0xF06D})), "Euclid Extra");
      } else if (IsDigitText(ch)) {
        c.Font().SetName("Times New Roman");
        c.Font().SetItalic(0);
      } else if (IsLetterText(ch)) {
        c.Font().SetName("Times New Roman");
        c.Font().SetItalic(-1);
        if (Lower(ch[0]) == U'p' && Lower(next) == U'i') {
          merged = true;
          ReplaceCharacter(c, "p");
          c.Font().SetName("Symbol");
          c.Font().SetItalic(-1);
          field.Characters(i + 1).Delete();
        }
      }
    });
    if (merged) ++i;
  }
  // A blank that ends the code would show as a gap after the formula.
  qcore::Step([&] {
    const int m = field.CharactersCount();
    qword::Range last = field.Characters(m - 1);
    if (last.Text() == " ") last.Delete();
  });
}

// Without the embellishment the Greek letters still have to come back, or
// the field would show grave accents.
void RestoreGreek(qword::Range& field) {
  const std::vector<std::string>& marks = GreekState().GreekMarks;
  std::size_t marker = 0;
  for (int i = 1; i <= field.CharactersCount() && marker < marks.size(); ++i) {
    qcore::Step([&] {
      qword::Range c = field.Characters(i);
      if (c.Text() != "`") return;
      const std::string letter = marks[marker++];
      if (letter.empty()) return;
      ReplaceCharacter(c, letter);
      c.Font().SetName("Symbol");
    });
  }
}

}  // namespace

GreekMarkState& GreekState() {
  static GreekMarkState state;
  return state;
}

const std::vector<OperatorPair>& FullWidthOperatorTable() {
  static const std::vector<OperatorPair> table = {
      {">=", "≥"}, {"<=", "≤"}, {"+", "＋"}, {"-", "－"}, {"=", "＝"}, {">", "＞"}, {"<", "＜"}};
  return table;
}

std::string ToFullWidthOperators(std::string_view text) {
  Text t = U32(text);
  for (const OperatorPair& p : FullWidthOperatorTable()) t = scan::ReplaceAll(t, U32(p.typed), U32(p.sign));
  return U8(t);
}

std::string MarkGreekLetters(std::string_view text) {
  GreekMarkState& state = GreekState();
  state.GreekMarks.clear();
  state.HasGreekMarks = false;
  const Text t = U32(text);
  Text out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != U'@') {
      out += t[i];
      continue;
    }
    state.GreekMarks.push_back(i + 1 < t.size() ? U8(Text(1, t[i + 1])) : std::string());
    state.HasGreekMarks = true;
    out += kGreekPlaceholder;
    ++i;
  }
  return U8(out);
}

std::vector<std::string> ScriptGroups(std::string_view code) {
  const Text t = U32(code);
  std::vector<std::string> groups;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = t.find(U"\\S", pos);
    if (at == Text::npos) break;
    Text group;
    std::size_t bracket = at + 2;
    const Text five = t.substr(at, 5);
    if (five == U"\\S\\DO" || five == U"\\S\\UP") {
      group = five;
      bracket = at + 5;
      const Text digits = scan::Trim(scan::ScanDigits(t, static_cast<std::ptrdiff_t>(bracket), false));
      group += digits;
      bracket += digits.size();
    } else {
      group = U"\\S";
    }
    // BracketGroup tells the user itself when no bracket follows.
    group += U32(BracketGroup(code, static_cast<int>(bracket) + 1));
    groups.push_back(U8(group));
    pos = at + group.size();
  }
  return groups;
}

void InsertEqFormula(const std::string& text) {
  if (!BracketsBalanced(text)) {
    qui::CurrentPrompter().MsgBox("您输入的表达式括号不匹配，请检查您的输入", qui::kOKOnly);
    return;
  }
  InsertEqField("EQ " + FormulaToEqCode(text));
}

void InsertEqField(const std::string& givenCode) {
  qword::Application& app = qcore::WordApp();
  const std::string code = ToFullWidthOperators(MarkGreekLetters(givenCode));
  const std::vector<std::string> groups = ScriptGroups(code);
  qcore::ScreenUpdatingOff screen(app);

  std::optional<qword::Field> field;
  qword::Range all;
  qcore::Step([&] {
    qword::Selection sel = app.Selection();
    field = app.ActiveDocument().Fields().Add(sel.Range(), qword::wdFieldEmpty, code, false);
    all = field->All();
    field->SetShowCodes(true);
  });
  if (!field) return;

  // Scripts one after the other, each searched only inside the new field's
  // code and after the one before, so equal groups are each made smaller once.
  qword::Range codeRange = field->Code();
  int from = codeRange.Start();
  for (const std::string& group : groups) {
    qcore::Step([&] {
      qword::Range r = qcore::StoryRange(app.ActiveDocument(), codeRange.Story(), from, codeRange.End());
      qword::Find find = r.Find();
      qcore::PrepareFind(find, qcore::LiteralFindText(group));
      if (!find.Execute()) return;
      for (int i = 1; i <= r.CharactersCount(); ++i) {
        qword::Font f = r.Characters(i).Font();
        f.SetSize(static_cast<float>(std::floor(0.7 * static_cast<double>(f.Size()))));
      }
      from = r.End();
    });
  }

  if (qcore::Prefs().EmbellishFormula) {
    Embellish(all);
  } else {
    RestoreGreek(all);
  }
  qcore::Step([&] { field->SetShowCodes(false); });
  qcore::Step([&] { all.Select(); });
}

}  // namespace qformula
