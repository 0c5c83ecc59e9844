#include "formula/latex_code.h"

#include <array>
#include <optional>

#include "formula/formula_scan.h"
#include "platform/runtime/utf8.h"

namespace qformula {

using quick::Emission;
using quick::Text;
using quick::View;

namespace {

// A placeholder is one private-use character (two past the first 65533), so
// no placeholder is the beginning of another and digits after it stay digits.
constexpr char32_t kMarkBase = 0xF0000;   // plane 15: single-character marks
constexpr char32_t kMarkHigh = 0x100000;  // plane 16: leading half of a long mark
constexpr std::size_t kSingleMarks = 0xFFFE;

bool IsMarkChar(char32_t c) { return c >= kMarkBase && c <= 0x10FFFF; }

Text PlaceholderOf(std::size_t k) {
  if (k < kSingleMarks) return Text(1, kMarkBase + static_cast<char32_t>(k));
  return Text{kMarkHigh + static_cast<char32_t>(k >> 16), kMarkBase + static_cast<char32_t>(k & 0xFFFF)};
}

Text NewMark(LatexScriptMarks& marks, View hidden) {
  const std::size_t k = marks.LatexHiddenTexts.size();
  Text placeholder = PlaceholderOf(k);
  marks.LatexHiddenTexts.emplace_back(hidden);
  marks.LatexPlaceholders.push_back(placeholder);
  return placeholder;
}

Text Restore(View t, const LatexScriptMarks& marks) {
  Text out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    std::optional<std::size_t> k;
    std::size_t used = 1;
    if (c >= kMarkHigh && i + 1 < t.size() && t[i + 1] >= kMarkBase && t[i + 1] < kMarkHigh) {
      k = (static_cast<std::size_t>(c - kMarkHigh) << 16) | (t[i + 1] - kMarkBase);
      used = 2;
    } else if (c >= kMarkBase && c < kMarkHigh) {
      k = c - kMarkBase;
    }
    if (k && *k > 0 && *k < marks.LatexHiddenTexts.size()) {
      out += marks.LatexHiddenTexts[*k];
      i += used - 1;
    } else {
      out += c;
    }
  }
  return out;
}

struct GreekEntry {
  char32_t letter;
  const char32_t* command;
};

constexpr std::array<GreekEntry, 52> kGreek = {{
    {U'a', U"\\alpha"},   {U'A', U"\\Alpha"},   {U'b', U"\\beta"},       {U'B', U"\\Beta"},
    {U'c', U"\\chi"},     {U'C', U"\\Chi"},     {U'd', U"\\delta"},      {U'D', U"\\Delta"},
    {U'e', U"\\varepsilon"}, {U'E', U"\\Epsilon"}, {U'f', U"\\varphi"}, {U'F', U"\\Phi"},
    {U'g', U"\\gamma"},   {U'G', U"\\Gamma"},   {U'h', U"\\eta"},        {U'H', U"\\Eta"},
    {U'i', U"\\iota"},    {U'I', U"\\Iota"},    {U'j', U"\\phi"},        {U'J', U"\\vartheta"},
    {U'k', U"\\kappa"},   {U'K', U"\\Kappa"},   {U'l', U"\\lambda"},     {U'L', U"\\Lambda"},
    {U'm', U"\\mu"},      {U'M', U"\\Mu"},      {U'n', U"\\nu"},         {U'N', U"\\Nu"},
    {U'o', U"o"},         {U'O', U"{\\mathrm O}"}, {U'p', U"\\pi"},      {U'P', U"\\Pi"},
    {U'q', U"\\theta"},   {U'Q', U"\\Theta"},   {U'r', U"\\rho"},        {U'R', U"\\Rho"},
    {U's', U"\\sigma"},   {U'S', U"\\Sigma"},   {U't', U"\\tau"},        {U'T', U"\\Tau"},
    {U'u', U"\\upsilon"}, {U'U', U"\\Upsilon"}, {U'v', U"\\varpi"},      {U'V', U"\\varsigma"},
    {U'w', U"\\omega"},   {U'W', U"\\Omega"},   {U'x', U"\\xi"},         {U'X', U"\\Xi"},
    {U'y', U"\\psi"},     {U'Y', U"\\Psi"},     {U'z', U"\\zeta"},       {U'Z', U"\\Zeta"},
}};

const char32_t* GreekCommand(char32_t letter) {
  for (const auto& e : kGreek) {
    if (e.letter == letter) return e.command;
  }
  return nullptr;
}

Text Greek(View t) {
  // Every marker leaves a grave accent; the commands then fill the grave
  // accents in order, and a letter without a command fills none.
  Text marked;
  std::vector<std::size_t> graves;
  std::vector<char32_t> letters;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == U'@') {
      letters.push_back(i + 1 < t.size() ? t[i + 1] : 0);
      ++i;
      graves.push_back(marked.size());
      marked += U'`';
    } else {
      if (t[i] == U'`') graves.push_back(marked.size());
      marked += t[i];
    }
  }
  std::vector<const char32_t*> fill(graves.size(), nullptr);
  std::size_t next = 0;
  for (char32_t letter : letters) {
    const char32_t* command = GreekCommand(letter);
    if (command && next < graves.size()) fill[next++] = command;
  }
  Text out;
  std::size_t g = 0;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (g < graves.size() && graves[g] == i) {
      if (fill[g]) {
        out += U' ';
        out += fill[g];
        out += U' ';
      } else {
        out += U'`';
      }
      ++g;
    } else {
      out += marked[i];
    }
  }
  return out;
}

// The "g" of a logarithm, of a Greek marker (@g is gamma) or of a command
// already written ("\begin", "align", "\right", " \ge ", " \sigma ") is no root.
bool IsProtectedG(View t, std::size_t pos) {
  if (pos > 0 && t[pos - 1] == U'@') return true;
  const Text run = scan::ScanLetters(t, static_cast<std::ptrdiff_t>(pos), true);
  static constexpr std::array<View, 5> kWords = {U"lg", U"log", U"beg", U"alig", U"rig"};
  for (View w : kWords) {
    if (run == w) return true;
  }
  const std::size_t start = pos + 1 - run.size();
  return start > 0 && t[start - 1] == U'\\';
}

bool AllAsciiAlnum(View t) {
  for (char32_t c : t) {
    if (!scan::IsAsciiAlnum(c)) return false;
  }
  return !t.empty();
}

// The LaTeX forms of the quick-entry constructs. What holds a keyword is
// written as a placeholder of the marks.
class LatexEmitter final : public quick::Emitter {
 public:
  explicit LatexEmitter(LatexScriptMarks& marks) : marks_(marks) {}

  void Prepare(Text& t) const override { t = scan::MarkPi(t); }

  void Finish(Text& t) override {
    static constexpr std::array<std::array<View, 2>, 5> kRelations = {{
        {U">=", U" \\ge "}, {U"<=", U" \\le "}, {U"<>", U" \\ne "}, {U"+-", U" \\pm "}, {U"-+", U" \\mp "}}};
    // One look over the text tells whether any of the finishing rewrites applies
    // (a nested conversion's text is looked at again by every conversion around it).
    bool relation = false;
    bool greek = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const char32_t c = t[i];
      if (c == U'@' || c == U'`') greek = true;
      if (i + 1 < t.size() && (c == U'<' || c == U'>' || c == U'+' || c == U'-')) {
        const char32_t d = t[i + 1];
        relation = relation || d == U'=' || (c == U'<' && d == U'>') || (c == U'+' && d == U'-') ||
                   (c == U'-' && d == U'+');
      }
    }
    if (relation) {
      for (const auto& [find, with] : kRelations) scan::ReplaceAllIn(t, find, with);
    }
    if (greek) t = Greek(t);
  }

  bool KeepsG(View t, std::size_t pos) const override { return IsProtectedG(t, pos); }
  bool BraceGroups() const override { return true; }

  std::optional<Emission> RootOf(View c) override { return Emission::InPlace(Mark(U"\\sqrt") + U"{" + Text(c) + U"}"); }
  std::optional<Emission> RootOfGroup(const quick::RootGroup& root) override {
    if (!root.index) return Emission::InPlace(Mark(U"\\sqrt") + U"{" + root.radicand + U"}");
    return Emission::InPlace(Mark(U"\\sqrt") + U" [" + *root.index + U"]{" + root.radicand + U"}");
  }
  std::optional<Emission> Script(char32_t sign, View operand) override {
    // A script over letters or digits is hidden with its operand, so that the
    // two stay one piece, as they are in LaTeX (x^2/3 is a fraction of x^2).
    if (AllAsciiAlnum(operand)) return Emission::InPlace(Mark(sign + Text(operand)));
    return Emission::InPlace(Mark(Text(1, sign)) + Text(operand));
  }
  std::optional<Emission> ScriptOfGroup(char32_t sign, View group) override {
    // The group becomes a brace group wherever it stands.
    const Text braced = U"{" + scan::GroupInner(group) + U"}";
    Emission e = Emission::InPlace(Mark(Text(1, sign)) + braced);
    e.operandEverywhere = braced;
    return e;
  }
  std::optional<Emission> Fraction(View numerator, View denominator) override {
    return Every(U"\\frac{" + Text(numerator) + U"}{" + Text(denominator) + U"}");
  }
  std::optional<Emission> Arrangement(char32_t letter, View up, View down) override {
    return Every(letter + (U"^{" + Text(up) + U"}_{" + Text(down) + U"}"));
  }
  std::optional<Emission> Arc(View /*content*/) override { return std::nullopt; }  // no LaTeX form: stays as typed
  std::optional<Emission> Vector(View content) override { return Every(U"\\vec{" + Text(content) + U"}"); }
  std::optional<Emission> System(const std::vector<Text>& equations) override {
    Text joined;
    for (std::size_t i = 0; i < equations.size(); ++i) joined += (i > 0 ? U" \\\\ " : U"") + equations[i];
    return Every(U"\\left\\{ \\begin{align} " + joined + U" \\\\ \\end{align}\\right.");
  }
  std::optional<Emission> Overline(View c) override { return Every(U"\\overline{" + Text(c) + U"}"); }
  std::optional<Emission> OverlineOfGroup(View content) override { return Overline(content); }

 private:
  static Emission Every(Text with) { return Emission::Everywhere(std::move(with)); }
  Text Mark(View hidden) { return NewMark(marks_, hidden); }

  LatexScriptMarks& marks_;
};

std::ptrdiff_t Index(int p) { return static_cast<std::ptrdiff_t>(p) - 1; }

}  // namespace

std::u32string FormulaToLatex(std::u32string_view text, const QuickEntryOptions& options, LatexScriptMarks& marks) {
  Text t(text);
  // A typed character that looks like a placeholder travels as a mark of its
  // own, so that restoring gives it back unchanged.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (IsMarkChar(t[i])) {
      const Text mark = NewMark(marks, Text(1, t[i]));
      t.replace(i, 1, mark);
      i += mark.size() - 1;
    }
  }
  LatexEmitter emitter(marks);
  return quick::Convert(std::move(t), options, emitter);
}

std::u32string RestoreScriptMarks(std::u32string_view text, const LatexScriptMarks& marks) {
  return Restore(text, marks);
}

std::u32string QuickEntryToLatex(std::u32string_view text, const QuickEntryOptions& options) {
  LatexScriptMarks marks;
  return Restore(FormulaToLatex(text, options, marks), marks);
}

LatexScriptMarks& LatexMarks() {
  static LatexScriptMarks marks;
  return marks;
}

void ResetLatexMarks() { LatexMarks() = LatexScriptMarks{}; }

std::string FormulaToLatex(std::string_view text) {
  return qrt::ToUtf8(FormulaToLatex(qrt::ToUtf32(text), QuickEntryOptionsFromPrefs(), LatexMarks()));
}

std::string RestoreScriptMarks(std::string_view text) { return qrt::ToUtf8(Restore(qrt::ToUtf32(text), LatexMarks())); }

std::string QuickEntryToLatex(std::string_view text) {
  ResetLatexMarks();
  return RestoreScriptMarks(FormulaToLatex(text));
}

std::string GreekToLatex(std::string_view text) { return qrt::ToUtf8(Greek(qrt::ToUtf32(text))); }

std::string LatexLeftOperand(std::string_view text, int position) {
  return qrt::ToUtf8(scan::LeftOperand(qrt::ToUtf32(text), Index(position), true).value_or(Text{}));
}

std::string LatexRightOperand(std::string_view text, int position) {
  return qrt::ToUtf8(scan::RightOperand(qrt::ToUtf32(text), Index(position), true));
}

}  // namespace qformula
