#include "core/shape_names.h"

#include <algorithm>
#include <bitset>
#include <map>

#include "core/word_connection.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"
#include "platform/word/word.h"

namespace qcore {

namespace {

constexpr size_t kNameLimit = 32;

// Whether a shape of the active document, group and canvas items included,
// bears the name; false when no document is reachable.
bool InDocument(const std::string& name) {
  try {
    return HasWordApp() && WordApp().HasActiveDocument() && WordApp().ActiveDocument().ShapeNameTaken(name);
  } catch (...) {
    // The generator never fails; without a document only this process's names count.
    return false;
  }
}

// What the generator knows of the names it issued, so that a thousand names
// made within one clock tick do not each try every number and tail again:
// per prefix and date-time digits, the numbers whose names were issued; per
// name that ran out of numbers, the counter below which every tail was issued.
// Issued names stay issued, so what this says stays true until the list of
// issued names is cleared.
struct Spent {
  std::map<std::string, std::bitset<1000>> numbers;
  qrt::NameTable tails;
  size_t issued = 0;
};

Spent& SpentNames() {
  static Spent spent;
  return spent;
}

std::string DateTimeDigits() {
  std::string text;
  try {
    text = qrt::NowText();
  } catch (...) {
    return "";
  }
  std::string digits;
  // The first two characters (the century of the year) are left out.
  const std::u32string chars = qrt::ToUtf32(text);
  for (size_t i = 2; i < chars.size(); ++i)
    if (chars[i] >= U'0' && chars[i] <= U'9') digits.push_back(static_cast<char>(chars[i]));
  return digits;
}

}  // namespace

ShapeNameState& ShapeNames() {
  static ShapeNameState state;
  return state;
}

std::string ShapeNameState::At(int index) const {
  if (index < 1 || static_cast<size_t>(index) > list.size()) return "";
  return list[static_cast<size_t>(index) - 1];
}

void ShapeNameState::Reset() {
  count = 0;
  list.assign(1, "");
}

std::string ShapeNameAt(int index) { return ShapeNames().At(index); }

void ResetShapeNameList() { ShapeNames().Reset(); }

size_t CharCount(const std::string& text) { return qrt::ToUtf32(text).size(); }

std::string CutChars(const std::string& text, size_t n) {
  const std::u32string chars = qrt::ToUtf32(text);
  return chars.size() <= n ? text : qrt::ToUtf8(std::u32string_view(chars).substr(0, n));
}

std::string MakeShapeName(const std::string& prefix) { return MakeShapeName(ShapeNames(), prefix); }

std::string MakeShapeName(ShapeNameState& target, const std::string& prefix) {
  std::string name;
  try {
    std::string digits = DateTimeDigits();
    if (target.stampDigits > 0 && digits.size() > target.stampDigits)
      digits.erase(0, digits.size() - target.stampDigits);
    // Re-seeded at every call, as callers that draw random numbers right
    // after rely on; equal draws within one clock tick are resolved below.
    qrt::Randomize();
    int n = static_cast<int>(999.0 * qrt::Rnd() + 1.0);
    n = std::clamp(n, 1, 999);
    qrt::NameTable& issued = ShapeNames().issued;
    Spent& spent = SpentNames();
    if (issued.Size() < spent.issued) spent = Spent{};
    std::bitset<1000>& numbers = spent.numbers[prefix + '\n' + digits];
    auto taken = [&](const std::string& candidate) { return issued.Contains(candidate) || InDocument(candidate); };
    auto build = [&](int number) {
      return CutChars(prefix + "：" + std::to_string(number) + digits + "_quorblex", kNameLimit);
    };
    // A spent number's name was issued, so it is taken without a look.
    bool free = false;
    if (numbers.count() == 999) {
      n = (n + 997) % 999 + 1;  // every number spent: the walk ends one short of its start
      name = build(n);
    } else {
      for (int tries = 1;; ++tries) {
        if (!numbers.test(static_cast<size_t>(n))) {
          name = build(n);
          if (!taken(name)) {
            free = true;
            break;
          }
        }
        if (tries == 999) {
          name = build(n);
          break;
        }
        n = n % 999 + 1;
      }
    }
    if (free) {
      numbers.set(static_cast<size_t>(n));
    } else {
      // A long prefix leaves no number within the cut: give way to a counter.
      const std::string full = name;
      int from = spent.tails.Count(full);
      const int known = from;
      auto tailed = [&](int k) {
        const std::string tail = "_" + std::to_string(k);
        return CutChars(full, kNameLimit - tail.size()) + tail;
      };
      int k = std::max(from, 2);
      for (name = tailed(k); taken(name); name = tailed(++k))
        if (k == std::max(from, 2) && issued.Contains(name)) from = k + 1;
      if (k == std::max(from, 2)) from = k + 1;
      spent.tails.Add(full, from - known);
    }
    issued.Add(name);
    spent.issued = issued.Size();
  } catch (...) {
    if (name.empty()) name = CutChars(prefix, kNameLimit);
  }
  // A caller that forgot to raise the count gets its name but no entry.
  ShapeNameState& s = target;
  if (s.count >= 1) {
    s.list.resize(static_cast<size_t>(s.count));
    s.list[static_cast<size_t>(s.count) - 1] = name;
  }
  return name;
}

InsertionPoint& InsertPos() {
  static InsertionPoint p;
  return p;
}

void ClampToPage(InsertionPoint& p, float pageWidth, float pageHeight) {
  if (p.x < 20) p.x = 20;
  if (p.x > static_cast<double>(pageWidth)) p.x = static_cast<double>(pageWidth - 10);
  if (p.y < 20) p.y = 20;
  if (p.y > pageHeight) p.y = pageHeight - 10;
}

void GetInsertionPointPosition() {
  qword::Doc doc = WordApp().ActiveDocument();
  const float height = doc.PageSetup().pageHeight;
  const float width = doc.PageSetup().pageWidth;
  InsertionPoint p;
  p.x = WordApp().Selection().Information(qword::wdHorizontalPositionRelativeToPage);
  p.y = static_cast<float>(WordApp().Selection().Information(qword::wdVerticalPositionRelativeToPage));
  ClampToPage(p, width, height);
  p.x = static_cast<double>(static_cast<float>(p.x));
  InsertPos() = p;
}

}  // namespace qcore
