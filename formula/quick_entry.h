#pragma once
// The quick-entry rewriter: keywords, their operands and the order of the
// passes, shared by every output form. An emitter says how each found form is
// written (an EQ field code, LaTeX) and may decline a form it cannot write;
// a declined occurrence stays as typed and the search goes on after it.
// Texts are code points.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qformula {

// The two conversion options of the preferences.
struct QuickEntryOptions {
  bool blFS = false;    // a typed fraction puts the part after "/" on top
  bool blPLZH = false;  // the two arguments of A(, P(, C( change places
};
// The options as the user's preferences set them.
QuickEntryOptions QuickEntryOptionsFromPrefs();

// The keywords in the order they are rewritten: "sqr", "g", "^", "_", "/",
// "A(", "P(", "C(", "hu", "xl", "fcz", "bar".
const std::array<std::u32string_view, 12>& FormulaKeywords();

namespace quick {

using Text = std::u32string;
using View = std::u32string_view;

// What a found form becomes. The matched piece (keyword with its operands)
// is replaced where it stands; with everyOccurrence also every other
// occurrence of the piece that reads the same where it stands. When a script's
// operandEverywhere is given, every other occurrence of its bracket group
// becomes that text too.
struct Emission {
  Text with;
  bool everyOccurrence = false;
  std::optional<Text> operandEverywhere;

  static Emission InPlace(Text with) {
    Emission e;
    e.with = std::move(with);
    return e;
  }
  static Emission Everywhere(Text with) {
    Emission e = InPlace(std::move(with));
    e.everyOccurrence = true;
    return e;
  }
};

// A root whose operand is a bracket group.
struct RootGroup {
  View typed;                 // the group as it stands, brackets included
  View converted;             // the group converted on its own when it holds a group itself; else typed
  bool nested = false;        // whether converted is such a conversion
  std::optional<Text> index;  // the content before its first comma, when it has one
  Text radicand;              // the content after that comma, or all of it
};

class Emitter {
 public:
  virtual ~Emitter() = default;
  // Before the passes of every conversion, nested ones included.
  virtual void Prepare(Text& t) const = 0;
  // After the passes of every conversion.
  virtual void Finish(Text& /*t*/) {}
  // True when the "g" at pos is no root sign (a logarithm, or a command the
  // emitter has written itself).
  virtual bool KeepsG(View t, std::size_t pos) const = 0;
  // True when "{...}" and "[...]" are operands as "(...)" is (the emitter
  // writes its groups in braces).
  virtual bool BraceGroups() const = 0;
  // c: one character, or a Greek marker with its letter.
  virtual std::optional<Emission> RootOf(View c) = 0;
  virtual std::optional<Emission> RootOfGroup(const RootGroup& root) = 0;
  // sign "^" or "_"; operand: one character, the digits after "_", or empty
  // at the end of the text.
  virtual std::optional<Emission> Script(char32_t sign, View operand) = 0;
  // group: the bracket group after the sign as it stands.
  virtual std::optional<Emission> ScriptOfGroup(char32_t sign, View group) = 0;
  // Numerator and denominator already in their places and without outer
  // brackets where the operand was one bracket group.
  virtual std::optional<Emission> Fraction(View numerator, View denominator) = 0;
  // letter "A", "P" or "C"; up and down already in their places.
  virtual std::optional<Emission> Arrangement(char32_t letter, View up, View down) = 0;
  // The trimmed content of the group after "hu" or "xl".
  virtual std::optional<Emission> Arc(View content) = 0;
  virtual std::optional<Emission> Vector(View content) = 0;
  // The equations of "fcz", each converted on its own and trimmed.
  virtual std::optional<Emission> System(const std::vector<Text>& equations) = 0;
  // "bar" over the character before it (empty at the start of the text).
  virtual std::optional<Emission> Overline(View c) = 0;
  // "bar" after a bracket group: the group's content as it stands.
  virtual std::optional<Emission> OverlineOfGroup(View content) = 0;
};

// One conversion: the emitter's preparation, then one rewrite per pass, always
// of the first keyword (in list order) that has an occurrence the emitter can
// write, then the emitter's finish. Nested groups are converted by the same
// emitter. Every text comes to an end: each rewrite removes its occurrence,
// and an occurrence that cannot be rewritten is passed over.
Text Convert(Text t, const QuickEntryOptions& options, Emitter& emitter);

}  // namespace quick
}  // namespace qformula
