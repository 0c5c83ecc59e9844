#include "formula/insert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/preferences.h"
#include "core/word_connection.h"
#include "formula/eq_code.h"
#include "formula/formula_scan.h"
#include "core/doc_steps.h"
#include "platform/runtime/utf8.h"
#include "platform/ui/prompter.h"
#include "platform/word/word.h"

namespace qformula {

namespace {

using scan::Text;
using scan::View;

constexpr char32_t kGreekPlaceholder = U'`';
constexpr char32_t kMinusPlus = 0xF06D;  // the minus-plus sign sits in the private area of Euclid Extra

char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// The operand of an arc or vector sign: from three characters after the sign
// up to the next ")".
std::size_t SignOperandLength(View all, std::size_t sign) {
  const std::size_t from = sign + 3;
  if (from > all.size()) return 0;
  const std::size_t close = all.find(U')', from);
  return (close == View::npos ? all.size() : close) - from;
}

// What the embellishment does to the characters of a field, worked out from
// its text read once, so that the document is changed in few calls.
struct Embellishment {
  enum class Look : uint8_t { kNone, kLetter, kDigit };  // italic Times New Roman, upright Times New Roman
  // A character that changes more than its font: it takes a new text, or its
  // neighbour goes, or it is sized and widened.
  struct Change {
    enum Kind : uint8_t { kGreek, kGreekUnstyled, kSign, kMerge, kPi } kind;
    std::size_t at;     // position in the field text as read
    Text text;          // kGreek: the letter (none: the placeholder goes); kMerge: the sign
    std::string font;   // kMerge
    int scaling = 0;    // kSign: the width in percent, 0 for the natural one
  };
  std::vector<Look> looks;
  std::vector<Change> changes;  // in text order
};

// The walk visits the characters one by one as the field has them: a merged
// pair takes the character after it out of the walk, and so does a Greek
// placeholder without its letter, which removes itself. A placeholder taken
// out of the walk still gets its letter back, unstyled, or the field would
// show a grave accent and every later letter would be the one before it.
Embellishment PlanEmbellishment(View all, const std::vector<Text>& marks) {
  using Change = Embellishment::Change;
  using Look = Embellishment::Look;
  Embellishment plan;
  plan.looks.assign(all.size(), Look::kNone);
  std::size_t marker = 0;
  std::size_t removed = 0;
  for (std::size_t i = 0; i + removed < all.size(); ++i) {
    const std::size_t p = i + removed;
    const char32_t ch = all[p];
    const char32_t next = p + 1 < all.size() ? all[p + 1] : 0;
    const auto nextMark = [&] { return marker < marks.size() ? marks[marker++] : (++marker, Text()); };
    const auto merge = [&](Change::Kind kind, Text sign, std::string font) {
      plan.changes.push_back({kind, p, std::move(sign), std::move(font), 0});
      ++removed;
      ++i;
      if (p + 2 < all.size() && all[p + 2] == kGreekPlaceholder)
        plan.changes.push_back({Change::kGreekUnstyled, p + 2, nextMark(), {}, 0});
    };
    if (ch == kGreekPlaceholder) {
      Text letter = nextMark();
      if (letter.empty()) ++removed;
      plan.changes.push_back({Change::kGreek, p, std::move(letter), {}, 0});
    } else if (ch == U'→' || ch == U'⌒') {
      const std::size_t t = SignOperandLength(all, p);
      const int scaling = ch == U'→' ? (t == 2 ? 150 : t > 2 ? 200 : 0) : (t <= 2 ? 150 : 200);
      plan.changes.push_back({Change::kSign, p, {}, {}, scaling});
    } else if (ch == U'＜' && next == U'＞') {
      merge(Change::kMerge, U"≠", "宋体");
    } else if (ch == U'＋' && next == U'－') {
      merge(Change::kMerge, U"±", "宋体");
    } else if (ch == U'－' && next == U'＋') {
      merge(Change::kMerge, Text(1, kMinusPlus), "Euclid Extra");
    } else if (scan::IsDigit(ch)) {
      plan.looks[p] = Look::kDigit;
    } else if (scan::IsLetter(ch)) {
      plan.looks[p] = Look::kLetter;
      if (Lower(ch) == U'p' && Lower(next) == U'i') merge(Change::kPi, U"p", "Symbol");
    }
  }
  return plan;
}

// Where characters stand once the characters of `edits` (sorted by
// position, each one character that its text replaces) are replaced; asked
// in text order.
class MovedPositions {
 public:
  explicit MovedPositions(const std::vector<std::pair<int, std::string>>& edits) : edits_(edits) {}
  int operator()(int old) {
    for (; next_ < edits_.size() && edits_[next_].first < old; ++next_)
      shift_ += static_cast<int>(qrt::ToUtf32(edits_[next_].second).size()) - 1;
    return old + shift_;
  }

 private:
  const std::vector<std::pair<int, std::string>>& edits_;
  std::size_t next_ = 0;
  int shift_ = 0;
};

void Apply(qword::Doc doc, qword::Range& field, const Embellishment& plan) {
  using Change = Embellishment::Change;
  using Look = Embellishment::Look;
  const qword::StoryId story = field.Story();
  const int base = field.Start();
  const auto range = [&](std::size_t a, std::size_t b) {
    return qcore::StoryRange(doc, story, base + static_cast<int>(a), base + static_cast<int>(b));
  };
  // Letters and digits run by run: one change of font for a run of both, one
  // of italics for a run of either.
  const std::vector<Look>& looks = plan.looks;
  for (std::size_t a = 0; a < looks.size();) {
    if (looks[a] == Look::kNone) {
      ++a;
      continue;
    }
    std::size_t b = a;
    while (b < looks.size() && looks[b] != Look::kNone) ++b;
    qcore::Step([&] { range(a, b).Font().SetName("Times New Roman"); });
    for (std::size_t c = a; c < b;) {
      std::size_t d = c;
      while (d < b && looks[d] == looks[c]) ++d;
      qcore::Step([&] { range(c, d).Font().SetItalic(looks[c] == Look::kLetter ? -1 : 0); });
      c = d;
    }
    a = b;
  }
  // The text changes in one edit of the story, then the fonts of what they
  // left, found where the edit moved it.
  std::vector<std::pair<int, std::string>> edits;
  for (const Change& c : plan.changes) {
    const int at = base + static_cast<int>(c.at);
    switch (c.kind) {
      case Change::kGreek:
      case Change::kGreekUnstyled:
        edits.emplace_back(at, qrt::ToUtf8(c.text));
        break;
      case Change::kSign:
        break;
      case Change::kMerge:
      case Change::kPi:
        edits.emplace_back(at, qrt::ToUtf8(c.text));
        edits.emplace_back(at + 1, std::string());
        break;
    }
  }
  std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  bool edited = edits.empty();
  qcore::Step([&] {
    if (!edits.empty()) field.ReplaceCharacters(edits);
    edited = true;
  });
  if (!edited) edits.clear();  // nothing moved
  MovedPositions moved(edits);
  for (const Change& c : plan.changes) {
    const int at = moved(base + static_cast<int>(c.at)) - base;
    const auto chars = [&](std::size_t n) { return range(static_cast<std::size_t>(at), static_cast<std::size_t>(at) + n); };
    qcore::Step([&] {
      switch (c.kind) {
        case Change::kGreek:
        case Change::kGreekUnstyled:
          if (c.text.empty() || !edited) return;
          chars(c.text.size()).Font().SetName("Symbol");
          if (c.kind == Change::kGreek) chars(c.text.size()).Font().SetItalic(-1);
          return;
        case Change::kSign: {
          qword::Font f = chars(1).Font();
          f.SetSize(10);
          if (c.scaling != 0) f.SetScaling(c.scaling);
          return;
        }
        case Change::kMerge:
        case Change::kPi:
          if (!edited) return;
          chars(1).Font().SetName(c.font);
          chars(1).Font().SetItalic(c.kind == Change::kPi ? -1 : 0);
          return;
      }
    });
  }
}

// The embellishment pass over the field; a failing step is skipped.
void Embellish(qword::Doc doc, qword::Range& field) {
  std::optional<Embellishment> plan;
  qcore::Step([&] { plan = PlanEmbellishment(qrt::ToUtf32(field.Text()), GreekState().GreekMarks); });
  if (plan) Apply(doc, field, *plan);
  // A blank that ends the code would show as a gap after the formula.
  qcore::Step([&] {
    const int end = field.End();
    qword::Range last = qcore::StoryRange(doc, field.Story(), end - 2, end - 1);
    if (last.Text() == " ") last.Delete();
  });
}

// Without the embellishment the Greek letters still have to come back, or
// the field would show grave accents.
void RestoreGreek(qword::Doc doc, qword::Range& field) {
  const std::vector<Text>& marks = GreekState().GreekMarks;
  if (marks.empty()) return;
  Text all;
  qcore::Step([&] { all = qrt::ToUtf32(field.Text()); });
  std::vector<std::pair<int, std::string>> letters;
  std::size_t marker = 0;
  for (std::size_t p = 0; p < all.size() && marker < marks.size(); ++p) {
    if (all[p] != kGreekPlaceholder) continue;
    const Text& letter = marks[marker++];
    if (!letter.empty()) letters.emplace_back(field.Start() + static_cast<int>(p), qrt::ToUtf8(letter));
  }
  bool edited = false;
  qcore::Step([&] {
    field.ReplaceCharacters(letters);
    edited = true;
  });
  if (!edited) return;
  MovedPositions moved(letters);
  for (const auto& [at, letter] : letters) {
    const int from = moved(at);
    qcore::Step([&, from, n = static_cast<int>(qrt::ToUtf32(letter).size())] {
      qcore::StoryRange(doc, field.Story(), from, from + n).Font().SetName("Symbol");
    });
  }
}

bool InsertField(const Text& givenCode) {
  qword::Application& app = qcore::WordApp();
  const Text code = ToFullWidthOperators(MarkGreekLetters(givenCode));
  const std::vector<Text> groups = ScriptGroups(code);
  qcore::ScreenUpdatingOff screen(app);

  std::optional<qword::Field> field;
  qword::Range all;
  qcore::Step([&] {
    qword::Selection sel = app.Selection();
    field = app.ActiveDocument().Fields().Add(sel.Range(), qword::wdFieldEmpty, qrt::ToUtf8(code), false);
    all = field->All();
    field->SetShowCodes(true);
  });
  if (!field) return false;
  qword::Doc doc = app.ActiveDocument();

  // Scripts one after the other, each searched only inside the new field's
  // code and after the one before, so equal groups are each made smaller once.
  qword::Range codeRange = field->Code();
  int from = codeRange.Start();
  for (const Text& group : groups) {
    qcore::Step([&] {
      qword::Range r = qcore::StoryRange(doc, codeRange.Story(), from, codeRange.End());
      qword::Find find = r.Find();
      qcore::PrepareFind(find, qcore::LiteralFindText(qrt::ToUtf8(group)));
      if (!find.Execute()) return;
      from = r.End();
      const auto smaller = [](float size) { return static_cast<float>(std::floor(0.7 * static_cast<double>(size))); };
      const float size = r.Font().Size();
      if (size != static_cast<float>(qword::wdUndefined)) {
        r.Font().SetSize(smaller(size));
        return;
      }
      for (int i = 1; i <= r.CharactersCount(); ++i) {
        qword::Font f = r.Characters(i).Font();
        f.SetSize(smaller(f.Size()));
      }
    });
  }

  if (qcore::Prefs().EmbellishFormula) {
    Embellish(doc, all);
  } else {
    RestoreGreek(doc, all);
  }
  qcore::Step([&] { field->SetShowCodes(false); });
  qcore::Step([&] { all.Select(); });
  return true;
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

std::u32string ToFullWidthOperators(std::u32string_view text) {
  static const std::vector<std::pair<Text, Text>> table = [] {
    std::vector<std::pair<Text, Text>> t;
    for (const OperatorPair& p : FullWidthOperatorTable()) t.emplace_back(qrt::ToUtf32(p.typed), qrt::ToUtf32(p.sign));
    return t;
  }();
  Text t(text);
  for (const auto& [typed, sign] : table) scan::ReplaceAllIn(t, typed, sign);
  return t;
}

std::string ToFullWidthOperators(std::string_view text) { return qrt::ToUtf8(ToFullWidthOperators(qrt::ToUtf32(text))); }

std::u32string MarkGreekLetters(std::u32string_view t) {
  GreekMarkState& state = GreekState();
  state.GreekMarks.clear();
  state.HasGreekMarks = false;
  Text out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != U'@') {
      out += t[i];
      continue;
    }
    state.GreekMarks.push_back(i + 1 < t.size() ? Text(1, t[i + 1]) : Text());
    state.HasGreekMarks = true;
    out += kGreekPlaceholder;
    ++i;
  }
  return out;
}

std::vector<std::u32string> ScriptGroups(std::u32string_view t) {
  std::vector<Text> groups;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = t.find(U"\\S", pos);
    if (at == View::npos) break;
    Text group;
    std::size_t bracket = at + 2;
    const View five = t.substr(at, 5);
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
    group += BracketGroup(t, bracket);
    pos = at + group.size();
    groups.push_back(std::move(group));
  }
  return groups;
}

bool InsertEqFormula(const std::string& text) {
  const Text typed = qrt::ToUtf32(text);
  if (!scan::BracketsBalanced(typed)) {
    qui::CurrentPrompter().MsgBox("您输入的表达式括号不匹配，请检查您的输入", qui::kOKOnly);
    return false;
  }
  return InsertField(U"EQ " + FormulaToEqCode(typed, QuickEntryOptionsFromPrefs()));
}

void InsertEqField(const std::string& code) { InsertField(qrt::ToUtf32(code)); }

}  // namespace qformula
