#include "formula/eq_code.h"

#include "formula/formula_scan.h"
#include "platform/runtime/utf8.h"
#include "platform/ui/prompter.h"

namespace qformula {

using quick::Emission;
using quick::Text;
using quick::View;

namespace {

// The field-code forms of the quick-entry constructs.
class EqEmitter final : public quick::Emitter {
 public:
  void Prepare(Text& t) const override { t = scan::MarkPi(scan::ReplaceAll(t, U"sqrt", U"sqr")); }

  // The "g" of lg and log is no root.
  bool KeepsG(View t, std::size_t pos) const override {
    if (pos >= 1 && t[pos - 1] == U'l') return true;
    return pos >= 2 && t[pos - 2] == U'l' && t[pos - 1] == U'o';
  }
  bool BraceGroups() const override { return false; }

  std::optional<Emission> RootOf(View c) override { return Every(U"\\R(," + Text(c) + U")"); }
  std::optional<Emission> RootOfGroup(const quick::RootGroup& root) override {
    // Without an index the content stays for the later passes.
    if (!root.index) return Emission::InPlace(U"\\R(," + Text(root.typed.substr(1)));
    if (root.nested) return Emission::InPlace(U"\\R" + Text(root.converted));
    return Emission::InPlace(U"\\R(\\S\\DO(" + *root.index + U")," + root.radicand + U")");
  }
  std::optional<Emission> Script(char32_t sign, View operand) override {
    return Every((sign == U'^' ? U"\\S(" : U"\\S\\DO(") + Text(operand) + U")");
  }
  std::optional<Emission> ScriptOfGroup(char32_t sign, View group) override {
    if (sign == U'_') return Emission::InPlace(U"\\S\\DO" + Text(group));
    // A fraction in the exponent needs it raised higher.
    const bool tall = group.find(U'/') != View::npos || group.find(U"\\F") != View::npos;
    return Emission::InPlace((tall ? U"\\S\\UP8" : U"\\S\\UP6") + Text(group));
  }
  std::optional<Emission> Fraction(View numerator, View denominator) override {
    return Every(U"\\F(" + Text(numerator) + U"," + Text(denominator) + U")");
  }
  std::optional<Emission> Arrangement(char32_t letter, View up, View down) override {
    return Every(letter + (U"\\o(\\S\\UP5(" + Text(up) + U"),\\S\\DO3(" + Text(down) + U"))"));
  }
  std::optional<Emission> Arc(View content) override { return OverSign(U"\u2312", content); }
  std::optional<Emission> Vector(View content) override { return OverSign(U"\u2192", content); }
  std::optional<Emission> System(const std::vector<Text>& equations) override {
    Text joined;
    for (std::size_t i = 0; i < equations.size(); ++i) joined += (i > 0 ? U"," : U"") + equations[i];
    return Every(U"\\B\\lc\\{(\\a\\al(" + joined + U"))");
  }
  std::optional<Emission> Overline(View c) override { return Every(U"\\o\\ac(\\S\\UP7(-)," + Text(c) + U")"); }
  std::optional<Emission> OverlineOfGroup(View content) override {
    return Every(U"\\x\\to(" + scan::Trim(content) + U")");
  }

 private:
  static Emission Every(Text with) { return Emission::Everywhere(std::move(with)); }
  static Emission OverSign(View sign, View content) {
    return Every(U"\\o\\ac(\\S\\UP7(" + Text(sign) + U")," + Text(content) + U")");
  }
};

}  // namespace

std::u32string FormulaToEqCode(std::u32string_view text, const QuickEntryOptions& options) {
  EqEmitter emitter;
  return quick::Convert(Text(text), options, emitter);
}

std::string FormulaToEqCode(std::string_view text) {
  return qrt::ToUtf8(FormulaToEqCode(qrt::ToUtf32(text), QuickEntryOptionsFromPrefs()));
}

std::u32string BracketGroup(std::u32string_view t, std::size_t at) {
  const char32_t c = at < t.size() ? t[at] : 0;
  if (c == U'(' || c == U'[' || c == U'{') return *scan::GroupForward(t, at);
  if (c == U')' || c == U']' || c == U'}') return scan::GroupBackward(t, at).value_or(Text{});
  qui::CurrentPrompter().MsgBox("您提供的字符串开始字符不是括号的一部分", qui::kOKOnly);
  return {};
}

bool BracketsBalanced(std::string_view text) { return scan::BracketsBalanced(qrt::ToUtf32(text)); }

}  // namespace qformula
