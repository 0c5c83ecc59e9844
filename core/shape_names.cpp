#include "core/shape_names.h"

#include <algorithm>
#include <set>

#include "core/word_connection.h"
#include "platform/runtime/runtime.h"
#include "platform/word/word.h"

namespace qcore {

namespace {

constexpr size_t kNameLimit = 32;

void CollectNames(const qword::Shapes& shapes, std::set<std::string>& names) {
  for (int i = 1; i <= shapes.Count(); ++i) {
    const qword::ShapeItem s = shapes.Item(i);
    names.insert(s.Name());
    if (s.Type() == qword::msoGroup) CollectNames(s.GroupItems(), names);
    if (s.Type() == qword::msoCanvas) CollectNames(s.CanvasItems(), names);
  }
}

// The names of the active document's shapes, when one is reachable.
std::set<std::string> DocumentNames() {
  std::set<std::string> names;
  try {
    if (HasWordApp() && WordApp().HasActiveDocument()) CollectNames(WordApp().ActiveDocument().Shapes(), names);
  } catch (...) {
    // The generator never fails; without a document only this process's names count.
  }
  return names;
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
  size_t skipped = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) ++skipped;  // count characters, not bytes
    if (skipped <= 2) continue;
    if (c >= '0' && c <= '9') digits.push_back(static_cast<char>(c));
  }
  return digits;
}

}  // namespace

ShapeNameState& ShapeNames() {
  static ShapeNameState state;
  return state;
}

std::string ShapeNameAt(int index) {
  const auto& list = ShapeNames().list;
  if (index < 1 || static_cast<size_t>(index) > list.size()) return "";
  return list[static_cast<size_t>(index) - 1];
}

void ResetShapeNameList() {
  ShapeNames().count = 0;
  ShapeNames().list.assign(1, "");
}

size_t CharCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string CutChars(const std::string& text, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) {
      if (chars == n) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

std::string MakeShapeName(const std::string& prefix) {
  std::string name;
  try {
    const std::string digits = DateTimeDigits();
    // Re-seeded at every call, as callers that draw random numbers right
    // after rely on; equal draws within one clock tick are resolved below.
    qrt::Randomize();
    int n = static_cast<int>(999.0 * qrt::Rnd() + 1.0);
    n = std::clamp(n, 1, 999);
    const std::set<std::string> inDocument = DocumentNames();
    const std::set<std::string>& issued = ShapeNames().issued;
    auto taken = [&](const std::string& candidate) {
      return issued.count(candidate) != 0 || inDocument.count(candidate) != 0;
    };
    auto build = [&](int number) {
      return CutChars(prefix + "：" + std::to_string(number) + digits + "_quorblex", kNameLimit);
    };
    name = build(n);
    for (int tries = 1; tries < 999 && taken(name); ++tries) {
      n = n % 999 + 1;
      name = build(n);
    }
    // A long prefix leaves no number within the cut: give way to a counter.
    for (int k = 2; taken(name); ++k) {
      const std::string tail = "_" + std::to_string(k);
      name = CutChars(build(n), kNameLimit - tail.size()) + tail;
    }
    ShapeNames().issued.insert(name);
  } catch (...) {
    if (name.empty()) name = CutChars(prefix, kNameLimit);
  }
  // A caller that forgot to raise the count gets its name but no entry.
  ShapeNameState& s = ShapeNames();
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
