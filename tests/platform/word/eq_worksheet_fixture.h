#pragma once
// A worksheet of ten formulas as the toolkit leaves them (EQ fields without a
// result, one holding another EQ in its code), each between two marker words
// so that a reader's page shows where it should stand; and a field whose
// result another program wrote.
#include <string>
#include <vector>

#include "platform/runtime/utf8.h"
#include "test_docx_fixture.h"

namespace docxfix {

struct EqCase {
  std::u32string before;  // the code up to the nested field, or the whole code
  std::u32string nested;  // the code of an EQ inside it, or empty
  std::u32string after;   // the rest of the code after the nested field
};

inline const std::vector<EqCase>& WorksheetFormulas() {
  static const std::vector<EqCase> cases = {
      {U" EQ \\F(1,2) ", U"", U""},
      {U" EQ \\R(2) ", U"", U""},
      {U" EQ \\R(3,x+1) ", U"", U""},
      {U" EQ x\\S\\UP8(2)+y\\S\\UP8(2) ", U"", U""},
      {U" EQ \\F(\\R(3),2) ", U"", U""},
      {U" EQ \\O(AB,\\S\\UP8(→)) ", U"", U""},
      {U" EQ \\B\\LC\\{(\\A\\AL(x+y=1,x-y=3)) ", U"", U""},
      {U" EQ \\F(1,", U" EQ \\R(2) ", U") "},
      {U" eq \\b(\\f(x,2)) ", U"", U""},
      {U" EQ \\R(", U" EQ \\F(a,b) ", U"+1) "},
  };
  return cases;
}

// The code as the word processor shows it, nested fields in braces.
inline std::u32string ShownCode(const EqCase& c) {
  auto trim = [](std::u32string s) {
    while (!s.empty() && s.front() == U' ') s.erase(s.begin());
    while (!s.empty() && s.back() == U' ') s.pop_back();
    return s;
  };
  if (c.nested.empty()) return trim(c.before);
  return trim(c.before + U"{" + c.nested + U"}" + c.after);
}

inline void EqField(Story& s, const EqCase& c, const CharFormat& f = {}) {
  Text(s, std::u32string(1, kFieldBegin), f);
  Text(s, c.before, f);
  if (!c.nested.empty()) FieldChars(s, c.nested, nullptr, f);
  Text(s, c.after, f);
  Text(s, std::u32string(1, kFieldEnd), f);
}

// "qa<n>" stands before formula n, "qz<n>" after it.
inline std::string MarkerBefore(size_t n) { return "qa" + std::to_string(n + 1); }
inline std::string MarkerAfter(size_t n) { return "qz" + std::to_string(n + 1); }

inline Document EqWorksheet() {
  Document d;
  Story& m = d.main;
  CharFormat big;
  big.size = 14;
  Text(m, U"Worksheet 练习");
  Para(m);
  const auto& cases = WorksheetFormulas();
  for (size_t i = 0; i < cases.size(); ++i) {
    Text(m, qrt::ToUtf32(std::to_string(i + 1) + "．方程 " + MarkerBefore(i) + " "));
    EqField(m, cases[i], i == 4 ? big : CharFormat{});
    Text(m, qrt::ToUtf32(" " + MarkerAfter(i) + " 的两个根之和是"));
    Para(m);
  }
  // A field whose result another program wrote keeps that result.
  const std::u32string theirs = U"kept-result";
  Text(m, U"Theirs ");
  FieldChars(m, U" EQ \\F(3,4) ", &theirs);
  Para(m);
  return d;
}

}  // namespace docxfix
