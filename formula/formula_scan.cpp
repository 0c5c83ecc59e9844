#include "formula/formula_scan.h"

namespace qformula::scan {

bool IsLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiAlnum(char32_t c) { return IsLetter(c) || IsDigit(c); }

namespace {

template <typename Pred>
Text ScanRun(View t, std::ptrdiff_t p, bool backward, Pred inClass) {
  const auto n = static_cast<std::ptrdiff_t>(t.size());
  if (p < 0 || p >= n || !inClass(t[static_cast<std::size_t>(p)])) return {};
  std::ptrdiff_t from = p;
  std::ptrdiff_t to = p;
  if (backward) {
    while (from > 0 && inClass(t[static_cast<std::size_t>(from - 1)])) --from;
  } else {
    while (to + 1 < n && inClass(t[static_cast<std::size_t>(to + 1)])) ++to;
  }
  return Text(t.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1)));
}

char32_t PartnerOf(char32_t c) {
  switch (c) {
    case U'(': return U')';
    case U'[': return U']';
    case U'{': return U'}';
    case U')': return U'(';
    case U']': return U'[';
    case U'}': return U'{';
    default: return 0;
  }
}

// Running counts of the three bracket pairs over a piece of text.
struct Balance {
  long round = 0, square = 0, curly = 0;
  void Add(char32_t c) {
    switch (c) {
      case U'(': ++round; break;
      case U')': --round; break;
      case U'[': ++square; break;
      case U']': --square; break;
      case U'{': ++curly; break;
      case U'}': --curly; break;
      default: break;
    }
  }
  bool Even() const { return round == 0 && square == 0 && curly == 0; }
};

bool OpensGroup(char32_t c, bool braces) { return c == U'(' || (braces && (c == U'{' || c == U'[')); }
bool ClosesGroup(char32_t c, bool braces) { return c == U')' || (braces && (c == U'}' || c == U']')); }

}  // namespace

Text ScanLetters(View t, std::ptrdiff_t p, bool backward) { return ScanRun(t, p, backward, IsLetter); }
Text ScanDigits(View t, std::ptrdiff_t p, bool backward) { return ScanRun(t, p, backward, IsDigit); }
Text ScanAlnum(View t, std::ptrdiff_t p, bool backward) { return ScanRun(t, p, backward, IsAsciiAlnum); }

bool BracketsBalanced(View t) {
  Balance b;
  for (char32_t c : t) b.Add(c);
  return b.Even();
}

std::optional<Text> GroupForward(View t, std::size_t p) {
  if (p >= t.size()) return std::nullopt;
  const char32_t open = t[p];
  const char32_t close = PartnerOf(open);
  if (open != U'(' && open != U'[' && open != U'{') return std::nullopt;
  Balance b;
  for (std::size_t j = p; j < t.size(); ++j) {
    b.Add(t[j]);
    if (t[j] == close && b.Even()) return Text(t.substr(p, j - p + 1));
  }
  return Text(t.substr(p));
}

std::optional<Text> GroupBackward(View t, std::size_t p) {
  if (p >= t.size()) return std::nullopt;
  const char32_t close = t[p];
  const char32_t open = PartnerOf(close);
  if (close != U')' && close != U']' && close != U'}') return std::nullopt;
  Balance b;
  for (std::size_t j = p + 1; j-- > 0;) {
    b.Add(t[j]);
    if (t[j] == open && b.Even()) return Text(t.substr(j, p - j + 1));
  }
  return std::nullopt;
}

Text GroupInner(View group) {
  if (group.empty()) return {};
  View inner = group.substr(1);
  if (!inner.empty() && inner.back() == PartnerOf(group.front())) inner.remove_suffix(1);
  return Text(inner);
}

void ReplaceAllIn(Text& t, View find, View with) {
  if (!find.empty() && t.find(find) != Text::npos) t = ReplaceAll(t, find, with);
}

Text ReplaceAll(View t, View find, View with) {
  if (find.empty()) return Text(t);
  Text out;
  out.reserve(t.size());
  std::size_t from = 0;
  for (std::size_t at = t.find(find); at != View::npos; at = t.find(find, from)) {
    out.append(t.substr(from, at - from));
    out.append(with);
    from = at + find.size();
  }
  out.append(t.substr(from));
  return out;
}

Text ReplaceWhere(View t, View find, View with, const std::function<bool(std::size_t)>& accept) {
  if (find.empty()) return Text(t);
  Text out;
  out.reserve(t.size());
  std::size_t from = 0;
  for (std::size_t at = t.find(find); at != View::npos; at = t.find(find, at + 1)) {
    if (at < from || !accept(at)) continue;
    out.append(t.substr(from, at - from));
    out.append(with);
    from = at + find.size();
  }
  out.append(t.substr(from));
  return out;
}

Text Trim(View t) {
  std::size_t b = t.find_first_not_of(U' ');
  if (b == View::npos) return {};
  std::size_t e = t.find_last_not_of(U' ');
  return Text(t.substr(b, e - b + 1));
}

Text HalfWidth(View t) {
  Text out(t);
  for (char32_t& c : out) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    else if (c == 0x3000) c = U' ';
  }
  return out;
}

Text MarkPi(View t) {
  Text out = ReplaceAll(t, U"pi", U"@p");
  out = ReplaceAll(out, U"pI", U"@p");
  out = ReplaceAll(out, U"Pi", U"@p");
  return ReplaceAll(out, U"PI", U"@p");
}

std::optional<Text> LeftOperand(View t, std::ptrdiff_t p, bool braces) {
  if (p >= static_cast<std::ptrdiff_t>(t.size())) return Text{};
  std::ptrdiff_t count = 0;
  std::ptrdiff_t j = p;
  while (j >= 0) {
    const char32_t c = t[static_cast<std::size_t>(j)];
    if (ClosesGroup(c, braces)) {
      auto group = GroupBackward(t, static_cast<std::size_t>(j));
      if (!group) return std::nullopt;
      count += static_cast<std::ptrdiff_t>(group->size());
      j -= static_cast<std::ptrdiff_t>(group->size());
    } else if (IsAsciiAlnum(c) && j == p) {
      Text run = IsDigit(c) ? ScanDigits(t, j, true) : ScanLetters(t, j, true);
      if (run.size() == 1 && j > 0 && t[static_cast<std::size_t>(j - 1)] == U'@') run.insert(0, 1, U'@');
      return run;
    } else if (IsAsciiAlnum(c)) {
      auto run = static_cast<std::ptrdiff_t>(ScanAlnum(t, j, true).size());
      count += run;
      j -= run;
    } else if (c == U'-' || c == U'+' || c == U',' || c == U'=' || c == U' ' || OpensGroup(c, braces)) {
      break;
    } else {
      ++count;
      --j;
    }
  }
  return Text(t.substr(static_cast<std::size_t>(p - count + 1), static_cast<std::size_t>(count)));
}

Text RightOperand(View t, std::ptrdiff_t p, bool braces) {
  const auto n = static_cast<std::ptrdiff_t>(t.size());
  if (p < 0) return {};
  std::ptrdiff_t count = 0;
  std::ptrdiff_t j = p;
  while (j < n) {
    const char32_t c = t[static_cast<std::size_t>(j)];
    if (OpensGroup(c, braces) && j == p) {
      return *GroupForward(t, static_cast<std::size_t>(p));
    } else if (IsDigit(c) && j == p) {
      return ScanDigits(t, j, false);
    } else if (IsLetter(c) && j == p) {
      return ScanLetters(t, j, false);
    } else if (IsAsciiAlnum(c)) {
      auto run = static_cast<std::ptrdiff_t>(ScanAlnum(t, j, false).size());
      count += run;
      j += run;
    } else if (c == U'-' || c == U'+' || c == U'=') {
      break;
    } else {
      ++count;
      ++j;
    }
  }
  return Text(t.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(count)));
}

bool SameFraction(View t, std::size_t q, View left, View right, bool braces) {
  const auto slash = static_cast<std::ptrdiff_t>(q + left.size());
  const auto l = LeftOperand(t, slash - 1, braces);
  return l && *l == left && RightOperand(t, slash + 1, braces) == right;
}

}  // namespace qformula::scan
