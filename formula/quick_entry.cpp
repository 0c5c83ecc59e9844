#include "formula/quick_entry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/preferences.h"
#include "formula/formula_scan.h"

namespace qformula {

QuickEntryOptions QuickEntryOptionsFromPrefs() {
  const qcore::Preferences& p = qcore::Prefs();
  return {p.blFS, p.blPLZH};
}

const std::array<std::u32string_view, 12>& FormulaKeywords() {
  static constexpr std::array<std::u32string_view, 12> keywords = {U"sqr", U"g",  U"^",  U"_",  U"/",   U"A(",
                                                                   U"P(",  U"C(", U"hu", U"xl", U"fcz", U"bar"};
  return keywords;
}

namespace quick {

namespace {

enum Keyword { kSqr, kG, kPower, kIndex, kFraction, kA, kP, kC, kHu, kXl, kFcz, kBar };

using Accept = std::function<bool(std::size_t)>;

// The stretch of the text one rewrite changed: from at, removed characters
// gave way to inserted ones; the text before and after is as it was.
struct Edit {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
};

// The edit that turns before into after, bounded by their common ends.
Edit Difference(View before, View after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  return {head, before.size() - head - tail, after.size() - head - tail};
}

// Where every keyword occurs in the text, kept up to date edit by edit, so
// that a rewrite costs a look at what it changed rather than a walk over the
// whole text.
//
// Whether an occurrence at q can be rewritten depends only on the text up to
// q + 3 (what stands before it, and the bracket two or three places after
// "hu", "xl", "fcz"). So an occurrence found unwritable stays so while every
// edit starts past q + 3: clean[k] is the position below which the keyword's
// occurrences are known to stay as they are.
class Occurrences {
 public:
  static constexpr std::size_t kCount = 12;
  static constexpr std::size_t kReach = 3;  // how far past its start an occurrence's fate is read

  explicit Occurrences(View t) {
    Collect(t, 0, t.size(), [this](std::size_t k, std::size_t q) { at_[k].push_back(q); });
  }

  const std::vector<std::size_t>& At(std::size_t k) const { return at_[k]; }
  std::size_t Clean(std::size_t k) const { return clean_[k]; }
  void SetClean(std::size_t k, std::size_t q) { clean_[k] = q; }

  // t is the text after the edit.
  void Edited(View t, const Edit& e) {
    const auto& keywords = FormulaKeywords();
    std::array<std::vector<std::size_t>, kCount> found;
    const std::size_t from = e.at >= 2 ? e.at - 2 : 0;
    const std::size_t to = std::min(e.at + e.inserted, t.size());
    Collect(t, from, to, [&found](std::size_t k, std::size_t q) { found[k].push_back(q); });
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(e.inserted) - static_cast<std::ptrdiff_t>(e.removed);
    for (std::size_t k = 0; k < kCount; ++k) {
      const std::size_t len = keywords[k].size();
      // An occurrence that started before the edit but reached into it is gone
      // or found anew among those the changed stretch holds.
      const std::size_t first = e.at + 1 >= len ? e.at + 1 - len : 0;
      std::vector<std::size_t>& v = at_[k];
      const auto lo = std::lower_bound(v.begin(), v.end(), first);
      const auto hi = std::lower_bound(lo, v.end(), e.at + e.removed);
      for (auto it = hi; it != v.end(); ++it) *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + shift);
      std::vector<std::size_t>& added = found[k];
      added.erase(added.begin(), std::lower_bound(added.begin(), added.end(), first));
      const auto at = v.erase(lo, hi);
      v.insert(at, added.begin(), added.end());
      clean_[k] = std::min(clean_[k], e.at > kReach ? e.at - kReach : 0);
    }
  }

 private:
  // Calls add(keyword, position) for every occurrence that starts in
  // [from, to), in text order.
  template <class Add>
  static void Collect(View t, std::size_t from, std::size_t to, Add add) {
    const auto& keywords = FormulaKeywords();
    // A table of first characters keeps it to one look per character.
    static const std::array<uint16_t, 128> kStarts = [&keywords] {
      std::array<uint16_t, 128> starts{};
      for (std::size_t k = 0; k < keywords.size(); ++k) starts[keywords[k][0] & 0x7F] |= static_cast<uint16_t>(1u << k);
      return starts;
    }();
    for (std::size_t i = from; i < to; ++i) {
      if (t[i] >= 128) continue;
      unsigned candidates = kStarts[t[i]];
      for (std::size_t k = 0; candidates != 0; ++k, candidates >>= 1) {
        if ((candidates & 1u) && t.substr(i, keywords[k].size()) == keywords[k]) add(k, i);
      }
    }
  }

  std::array<std::vector<std::size_t>, kCount> at_;
  std::array<std::size_t, kCount> clean_{};
};

class Rewriter {
 public:
  Rewriter(const QuickEntryOptions& options, Emitter& emitter) : options_(options), emitter_(emitter) {}

  Text Run(Text t) {
    emitter_.Prepare(t);
    Occurrences occurrences(t);
    while (RewriteFirstKeyword(t, occurrences)) {
    }
    emitter_.Finish(t);
    return t;
  }

 private:
  bool Counts(std::size_t k, View t, std::size_t pos) const { return k != kG || !emitter_.KeepsG(t, pos); }

  // One pass: for the keywords in list order, the first occurrence that counts
  // and that the emitter writes. False when nothing was rewritten.
  bool RewriteFirstKeyword(Text& t, Occurrences& occurrences) {
    for (std::size_t k = 0; k < Occurrences::kCount; ++k) {
      const std::vector<std::size_t>& at = occurrences.At(k);
      for (auto it = std::lower_bound(at.begin(), at.end(), occurrences.Clean(k)); it != at.end(); ++it) {
        const std::size_t pos = *it;
        if (Counts(k, t, pos) && Rewrite(static_cast<Keyword>(k), t, pos)) {
          occurrences.Edited(t, edit_);
          return true;
        }
        occurrences.SetClean(k, pos + 1);
      }
      occurrences.SetClean(k, Text::npos);
    }
    return false;
  }

  // Puts the emission in place of the piece at pos and, where it says so, of
  // the piece's other occurrences that accept takes.
  bool Apply(Text& t, std::size_t pos, const Text& piece, const std::optional<Emission>& e,
             const Accept& accept = nullptr) {
    if (!e) return false;
    if (!e->everyOccurrence) {
      t.replace(pos, piece.size(), e->with);
      edit_ = {pos, piece.size(), e->with.size()};
      return true;
    }
    Text next = accept ? scan::ReplaceWhere(t, piece, e->with, accept) : scan::ReplaceAll(t, piece, e->with);
    edit_ = Difference(t, next);
    t = std::move(next);
    return true;
  }

  bool Rewrite(Keyword k, Text& t, std::size_t pos) {
    switch (k) {
      case kSqr: return RewriteRoot(t, pos, 3);
      case kG: return RewriteRoot(t, pos, 1);
      case kPower:
      case kIndex: return RewriteScript(t, pos);
      case kFraction: return RewriteFraction(t, pos);
      case kA:
      case kP:
      case kC: return RewriteArrangement(t, pos);
      case kHu:
      case kXl: return RewriteOverSign(k, t, pos);
      case kFcz: return RewriteSystem(t, pos);
      case kBar: return RewriteBar(t, pos);
    }
    return false;
  }

  // A root takes one character (a Greek marker with its letter) or a group.
  bool RewriteRoot(Text& t, std::size_t pos, std::size_t keyLen) {
    const std::size_t after = pos + keyLen;
    const Text key = t.substr(pos, keyLen);
    if (after >= t.size() || t[after] != U'(') {
      Text c = after < t.size() ? t.substr(after, 1) : Text{};
      if (c == U"@" && after + 1 < t.size()) c += t[after + 1];
      // A g that the emitter keeps elsewhere in the text stays as it is.
      const bool isG = keyLen == 1;
      return Apply(t, pos, key + c, emitter_.RootOf(c),
                   [this, &t, isG](std::size_t q) { return !isG || !emitter_.KeepsG(t, q); });
    }
    const Text typed = *scan::GroupForward(t, after);
    std::size_t opens = 0;
    for (char32_t ch : typed) opens += ch == U'(' ? 1 : 0;
    RootGroup root;
    root.typed = typed;
    root.nested = opens >= 2;
    const Text converted = root.nested ? Run(typed) : typed;
    root.converted = converted;
    const Text content = scan::GroupInner(converted);
    const std::size_t comma = content.find(U',');
    if (comma == Text::npos) {
      root.radicand = content;
    } else {
      root.index = content.substr(0, comma);
      root.radicand = content.substr(comma + 1);
    }
    return Apply(t, pos, key + typed, emitter_.RootOfGroup(root));
  }

  bool RewriteScript(Text& t, std::size_t pos) {
    const char32_t sign = t[pos];
    if (pos + 1 < t.size() && t[pos + 1] == U'(') {
      const Text group = *scan::GroupForward(t, pos + 1);
      const auto e = emitter_.ScriptOfGroup(sign, group);
      if (!e || !e->operandEverywhere) return Apply(t, pos, sign + group, e);
      const Text before = t;
      Apply(t, pos, sign + group, e);
      scan::ReplaceAllIn(t, group, *e->operandEverywhere);
      edit_ = Difference(before, t);
      return true;
    }
    Text operand = sign == U'_' ? scan::ScanDigits(t, static_cast<std::ptrdiff_t>(pos + 1), false) : Text{};
    if (operand.empty() && pos + 1 < t.size()) operand = t.substr(pos + 1, 1);
    // The digits of a longer index elsewhere ("_12" beside "_1") stay together.
    const bool digits = sign == U'_' && !operand.empty() && scan::IsDigit(operand[0]);
    return Apply(t, pos, sign + operand, emitter_.Script(sign, operand), [&t, &operand, digits](std::size_t q) {
      return !digits || scan::ScanDigits(t, static_cast<std::ptrdiff_t>(q + 1), false) == operand;
    });
  }

  static Text StripGroup(const Text& operand, const std::optional<Text>& group) {
    return group && *group == operand ? scan::GroupInner(operand) : operand;
  }

  bool RewriteFraction(Text& t, std::size_t pos) {
    const bool braces = emitter_.BraceGroups();
    const auto p = static_cast<std::ptrdiff_t>(pos);
    const auto left = scan::LeftOperand(t, p - 1, braces);
    if (!left) return false;  // a closing bracket without its opening one: no numerator to take
    const Text right = scan::RightOperand(t, p + 1, braces);
    const Text l = pos > 0 && t[pos - 1] == U')' ? StripGroup(*left, scan::GroupBackward(t, pos - 1)) : *left;
    const Text r = pos + 1 < t.size() && t[pos + 1] == U'(' ? StripGroup(right, scan::GroupForward(t, pos + 1)) : right;
    const auto e = options_.blFS ? emitter_.Fraction(r, l) : emitter_.Fraction(l, r);
    return Apply(t, pos, *left + U"/" + right, e, [&t, &left, &right, braces](std::size_t q) {
      return scan::SameFraction(t, q, *left, right, braces);
    });
  }

  bool RewriteArrangement(Text& t, std::size_t pos) {
    const Text group = *scan::GroupForward(t, pos + 1);
    const Text inner = scan::GroupInner(group);
    const std::size_t comma = inner.find(U',');
    Text up = inner.substr(0, comma);
    Text down;
    if (comma != Text::npos) {
      const std::size_t next = inner.find(U',', comma + 1);
      down = inner.substr(comma + 1, next == Text::npos ? Text::npos : next - comma - 1);
    }
    if (options_.blPLZH) std::swap(up, down);
    const char32_t letter = t[pos];
    return Apply(t, pos, letter + group, emitter_.Arrangement(letter, up, down));
  }

  // hu( and xl(: a sign over the trimmed content of the group.
  bool RewriteOverSign(Keyword k, Text& t, std::size_t pos) {
    if (pos + 2 >= t.size() || t[pos + 2] != U'(') return false;
    const Text group = *scan::GroupForward(t, pos + 2);
    const Text content = scan::Trim(scan::GroupInner(group));
    return Apply(t, pos, t.substr(pos, 2) + group, k == kHu ? emitter_.Arc(content) : emitter_.Vector(content));
  }

  // fcz(: the equations between commas (full-width ones too), each on its own.
  bool RewriteSystem(Text& t, std::size_t pos) {
    if (pos + 3 >= t.size() || t[pos + 3] != U'(') return false;
    const Text group = *scan::GroupForward(t, pos + 3);
    const Text inner = scan::GroupInner(scan::HalfWidth(group));
    std::vector<Text> equations;
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = inner.find(U',', from);
      equations.push_back(scan::Trim(Run(inner.substr(from, comma == Text::npos ? Text::npos : comma - from))));
      if (comma == Text::npos) break;
      from = comma + 1;
    }
    return Apply(t, pos, U"fcz" + group, emitter_.System(equations));
  }

  bool RewriteBar(Text& t, std::size_t pos) {
    if (pos > 0 && t[pos - 1] == U')') {
      const auto group = scan::GroupBackward(t, pos - 1);
      if (!group) return false;
      const std::size_t start = pos - group->size();
      return Apply(t, start, *group + U"bar", emitter_.OverlineOfGroup(scan::GroupInner(*group)));
    }
    const Text c = pos > 0 ? t.substr(pos - 1, 1) : Text{};
    return Apply(t, pos - c.size(), c + U"bar", emitter_.Overline(c));
  }

  const QuickEntryOptions& options_;
  Emitter& emitter_;
  // What the last rewrite changed (a nested conversion's rewrites come before
  // the one around it, so this is always the outer one's when it returns).
  Edit edit_;
};

}  // namespace

Text Convert(Text t, const QuickEntryOptions& options, Emitter& emitter) {
  return Rewriter(options, emitter).Run(std::move(t));
}

}  // namespace quick
}  // namespace qformula
