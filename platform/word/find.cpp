// Find and replace: Word's search codes and its wildcard patterns over a
// story's characters, and the Find/Replacement objects.
#include <algorithm>

#include "platform/runtime/failure.h"
#include "platform/word/host_document.h"
#include "platform/word/story.h"

namespace qword {

namespace {

// Also decides, through IsWordChar, where words begin and end for "<" and ">".
bool IsLetter(char32_t c) {
  // Letters of the alphabetic scripts (Latin, Greek, Cyrillic); CJK
  // characters are not letters to "^$".
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The two code points left out are the multiplication and division signs, which lie among the
  // accented Latin letters.
  if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) return true;
  if (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) return true;
  return c >= 0x400 && c <= 0x4FF;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Only A to Z are folded, so accented, Greek and Cyrillic letters keep their case even in a search
// that ignores case.
char32_t Lower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }

// Everything from U+2E80 up counts as part of a word, so there is no word edge between a Latin
// letter and a Chinese character next to it.
bool IsWordChar(char32_t c) { return IsLetter(c) || IsDigit(c) || c == U'_' || c >= 0x2E80; }

// One element of a compiled pattern. `c` serves kLiteral, `ranges` and `negate` serve kSet; `min`
// and `max` count repeats of the kinds that take one character. kWordStart and kWordEnd take no
// character, and kStar ignores the counts.
struct Token {
  enum Kind { kLiteral, kAny, kSet, kLetter, kDigit, kWordStart, kWordEnd, kStar };
  Kind kind = kLiteral;
  char32_t c = 0;
  std::vector<std::pair<char32_t, char32_t>> ranges;
  bool negate = false;
  int min = 1;
  int max = 1;  // -1: unbounded
};

[[noreturn]] void BadPattern() { qrt::Raise(5, "The Find What text contains a Pattern Match expression which is not valid."); }

// Leaves `i` after the last digit and fails when there is none. Checking the bound at each digit
// also keeps a long number from overflowing `v`.
int ReadNumber(const std::u32string& p, size_t& i) {
  int v = 0;
  bool any = false;
  while (i < p.size() && IsDigit(p[i])) {
    v = v * 10 + static_cast<int>(p[i] - U'0');
    if (v > 255) BadPattern();
    any = true;
    ++i;
  }
  if (!any) BadPattern();
  return v;
}

// Each turn reads one element and the quantifier right behind it into one token: "[a-c]{2,}" gives
// a single kSet with min 2 and max -1. Anything malformed raises an error instead of being taken
// literally.
std::vector<Token> CompileWildcards(const std::u32string& p) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < p.size()) {
    const char32_t c = p[i];
    Token t;
    if (c == U'?') {
      t.kind = Token::kAny;
      ++i;
    } else if (c == U'*') {
      t.kind = Token::kStar;
      ++i;
    } else if (c == U'<') {
      t.kind = Token::kWordStart;
      ++i;
    } else if (c == U'>') {
      t.kind = Token::kWordEnd;
      ++i;
    } else if (c == U'(' || c == U')') {
      ++i;  // groups only matter to replacement references
      // Skips the quantifier step as well, so a count straight after a parenthesis reaches the top
      // of the loop and is refused there.
      continue;
    } else if (c == U'\\') {
      if (i + 1 >= p.size()) BadPattern();
      t.c = p[i + 1];
      i += 2;
    } else if (c == U'[') {
      t.kind = Token::kSet;
      ++i;
      if (i < p.size() && p[i] == U'!') {
        t.negate = true;
        ++i;
      }
      bool closed = false;
      while (i < p.size()) {
        char32_t a = p[i];
        // A "]" that comes first in the set is a member of it: "[]a]" matches "]" or "a".
        if (a == U']' && !t.ranges.empty()) {
          closed = true;
          ++i;
          break;
        }
        if (a == U'\\' && i + 1 < p.size()) a = p[++i];
        char32_t b = a;
        // A "-" just before the closing bracket is no range, so "[a-]" holds "a" and "-".
        if (i + 2 < p.size() && p[i + 1] == U'-' && p[i + 2] != U']') {
          b = p[i + 2];
          i += 2;
          if (b < a) BadPattern();
        }
        t.ranges.emplace_back(a, b);
        ++i;
      }
      if (!closed) BadPattern();
    } else if (c == U'{' || c == U'@') {
      // A quantifier is consumed together with its element below; one met here has nothing to
      // count, as at the pattern's start or in "a{2}{3}".
      BadPattern();
    } else {
      t.c = c;
      ++i;
    }
    // Quantifiers.
    if (i < p.size() && p[i] == U'@') {
      if (t.kind == Token::kStar || t.kind == Token::kWordStart || t.kind == Token::kWordEnd) BadPattern();
      t.min = 1;
      t.max = -1;
      ++i;
    } else if (i < p.size() && p[i] == U'{') {
      if (t.kind == Token::kStar || t.kind == Token::kWordStart || t.kind == Token::kWordEnd) BadPattern();
      ++i;
      // "{3}" gives 3 to 3, "{2,5}" gives 2 to 5, and "{2,}" gives 2 and -1. "{,5}" is refused,
      // because ReadNumber needs a digit.
      t.min = ReadNumber(p, i);
      t.max = t.min;
      if (i < p.size() && p[i] == U',') {
        ++i;
        t.max = (i < p.size() && p[i] == U'}') ? -1 : ReadNumber(p, i);
      }
      if (i >= p.size() || p[i] != U'}') BadPattern();
      if (t.max >= 0 && t.max < t.min) BadPattern();
      ++i;
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Gives one token for each character or "^" code. Without matchCase the literals are lowered here
// and the text's characters in Matcher::One; both sides must fold alike. The codes themselves are
// case-sensitive: "^p" is valid, "^P" is refused.
std::vector<Token> CompilePlain(const std::u32string& p, bool matchCase) {
  std::vector<Token> out;
  for (size_t i = 0; i < p.size(); ++i) {
    Token t;
    char32_t c = p[i];
    // A "^" at the very end has no code after it and is searched for as itself.
    if (c == U'^' && i + 1 < p.size()) {
      const char32_t code = p[++i];
      switch (code) {
        case U'$': t.kind = Token::kLetter; break;
        case U'#': t.kind = Token::kDigit; break;
        case U'?': t.kind = Token::kAny; break;
        case U'p': t.c = kParagraphMark; break;
        case U't': t.c = kTab; break;
        case U'l': t.c = kLineBreak; break;
        case U'^': t.c = U'^'; break;
        default: qrt::Raise(5, "The Find What text contains a special character which is not valid.");
      }
    } else {
      t.c = matchCase ? c : Lower(c);
    }
    out.push_back(t);
  }
  return out;
}

// Matches by backtracking. It holds references, so the tokens and the text must outlive it.
struct Matcher {
  const std::vector<Token>& tokens;
  const std::u32string& text;
  int limit;  // matches end at or before limit
  bool matchCase;

  bool One(const Token& t, int pos) const {
    if (pos >= limit) return false;
    const char32_t c = text[static_cast<size_t>(pos)];
    switch (t.kind) {
      case Token::kLiteral: return matchCase ? c == t.c : Lower(c) == t.c;
      case Token::kAny: return true;
      case Token::kLetter: return IsLetter(c);
      case Token::kDigit: return IsDigit(c);
      case Token::kSet: {
        bool in = false;
        for (auto [a, b] : t.ranges) in = in || (c >= a && c <= b);
        return in != t.negate;
      }
      default: return false;
    }
  }

  // The end of a match of tokens[k..] from pos, or -1.
  int Match(size_t k, int pos) const {
    // All tokens are used up, so the match ends here. Each earlier token tries its lengths in turn
    // and asks Match for the rest, so a failure further on falls back to the next length.
    if (k == tokens.size()) return pos;
    const Token& t = tokens[k];
    if (t.kind == Token::kWordStart) {
      const bool ok = pos < limit && IsWordChar(text[static_cast<size_t>(pos)]) &&
                      (pos == 0 || !IsWordChar(text[static_cast<size_t>(pos - 1)]));
      return ok ? Match(k + 1, pos) : -1;
    }
    if (t.kind == Token::kWordEnd) {
      // Looks at the text past `limit`, so a search range that stops in the middle of a word does
      // not make a word end there.
      const bool ok = pos > 0 && IsWordChar(text[static_cast<size_t>(pos - 1)]) &&
                      (pos >= static_cast<int>(text.size()) || !IsWordChar(text[static_cast<size_t>(pos)]));
      return ok ? Match(k + 1, pos) : -1;
    }
    // May take nothing, and takes paragraph marks like any other character. "a*b" on "axbxb" ends
    // after the first "b", at 3.
    if (t.kind == Token::kStar) {
      // Shortest first, as Word's * is.
      for (int e = pos; e <= limit; ++e) {
        const int r = Match(k + 1, e);
        if (r >= 0) return r;
      }
      return -1;
    }
    // Longest first for the counted forms.
    int count = 0;
    const int cap = t.max < 0 ? limit - pos : t.max;
    while (count < cap && One(t, pos + count)) ++count;
    // Gives characters back until the rest fits: "a@ab" on "aaab" first takes three "a", then
    // keeps two and ends at 4. With fewer than `min` characters found the loop never runs.
    for (; count >= t.min; --count) {
      const int r = Match(k + 1, pos + count);
      if (r >= 0) return r;
    }
    return -1;
  }
};

}  // namespace

// Finds a match lying wholly inside [from, to), compiling the pattern anew at each call. Backward,
// it takes the last start that matches, so "a@" in "aaa" finds only the final "a".
TextMatch SearchText(const std::u32string& text, int from, int to, const FindSettings& settings, bool forward) {
  const std::u32string pattern = FromUtf8(settings.text);
  if (pattern.empty()) return {};
  // CompileWildcards does not lower its literals, so wildcard searches must compare case exactly.
  const bool matchCase = settings.matchWildcards || settings.matchCase;
  const std::vector<Token> tokens =
      settings.matchWildcards ? CompileWildcards(pattern) : CompilePlain(pattern, settings.matchCase);
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(text.size()));
  Matcher m{tokens, text, to, matchCase};
  if (forward) {
    for (int s = from; s < to; ++s) {
      const int e = m.Match(0, s);
      // A match that takes no character, such as "<" alone gives, is passed over; every match
      // returned is therefore at least one character long, and Execute's replace-all loop relies
      // on that to get ahead.
      if (e > s) return {s, e};
    }
  } else {
    for (int s = to - 1; s >= from; --s) {
      const int e = m.Match(0, s);
      if (e > s) return {s, e};
    }
  }
  return {};
}

// ---- FindFont, Replacement, Find ---------------------------------------------

void FindFont::ApplyTo(CharFormat& f) const {
  // Only properties that were set are applied; the others keep what the text has.
  if (name_) f.fontName = *name_;
  if (italic_) f.italic = *italic_;
  if (bold_) f.bold = *bold_;
  if (size_) f.size = *size_;
}

std::string Replacement::Text() const { return s_->replacementText; }
void Replacement::SetText(const std::string& text) { s_->replacementText = text; }
FindFont& Replacement::Font() { return s_->replacementFont; }
void Replacement::ClearFormatting() { s_->replacementFont.Clear(); }

std::string Find::Text() const { return s_->text; }
void Find::SetText(const std::string& text) { s_->text = text; }
bool Find::Forward() const { return s_->forward; }
void Find::SetForward(bool value) { s_->forward = value; }
int Find::Wrap() const { return s_->wrap; }
void Find::SetWrap(int value) { s_->wrap = value; }
bool Find::MatchWildcards() const { return s_->matchWildcards; }
void Find::SetMatchWildcards(bool value) { s_->matchWildcards = value; }
bool Find::MatchCase() const { return s_->matchCase; }
void Find::SetMatchCase(bool value) { s_->matchCase = value; }
void Find::SetMatchByte(bool value) { s_->matchByte = value; }
void Find::SetFormat(bool value) { s_->format = value; }
void Find::ClearFormatting() { s_->format = false; }
// Shares the settings of this Find, so what is set through the Replacement is what Execute reads.
qword::Replacement Find::Replacement() const { return qword::Replacement(s_); }

// Arguments given here overwrite the stored settings and stay for later calls. When nothing is
// found the span is left as it was.
bool Find::Execute(const FindArgs& args) {
  FindSettings& s = *s_;
  if (args.findText) s.text = *args.findText;
  if (args.matchCase) s.matchCase = *args.matchCase;
  if (args.matchWildcards) s.matchWildcards = *args.matchWildcards;
  if (args.forward) s.forward = *args.forward;
  if (args.wrap) s.wrap = *args.wrap;
  if (args.format) s.format = *args.format;
  if (args.replaceWith) s.replacementText = *args.replaceWith;
  const int replace = args.replace.value_or(wdReplaceNone);

  OpenDocument& doc = *doc_;
  RangeSpan& span = *span_;
  const StoryId story = span.story;
  const int length = StoryLength(doc, story);
  // The span must still be exactly the last match. After a match at 4 to 7 a forward search goes
  // on from 7 and a backward one stops at 4; if the span was moved, its text is searched as a
  // range.
  const bool again = s.lastFound && s.lastFound->story == story && s.lastFound->start == span.start &&
                     s.lastFound->end == span.end;
  const bool within = span.end > span.start && !again;
  // Searching again from the last match goes on after it.
  int a = span.start;
  int b = span.end;
  if (again) {
    if (s.forward) {
      a = b;
    } else {
      b = a;
    }
  }
  // Cleared before searching, so after a failed search a non-empty span counts as a range to
  // search in.
  s.lastFound.reset();
  const std::u32string replacement = FromUtf8(s.replacementText);
  // An empty replacement with formatting to apply keeps the found text.
  const bool formatOnly = replacement.empty() && s.replacementFont.Any();

  auto search = [&](int from, int to) { return SearchText(StoryOf(doc, story).text, from, to, s, s.forward); };
  auto replaceAt = [&](TextMatch m) -> TextMatch {
    if (formatOnly) {
      EditFormat(StoryOf(doc, story), m.start, m.end, [&](CharFormat& f) { s.replacementFont.ApplyTo(f); });
      return m;
    }
    // Each new character takes the format of the found character in its
    // place (those past the found text the last one's), so text found
    // across differently formatted runs keeps its formatting.
    std::vector<CharFormat> was;
    // The formats must be copied before EraseAt removes the characters that carry them.
    for (int i = m.start; i < m.end; ++i) {
      was.push_back(FormatAt(StoryOf(doc, story), i));
      s.replacementFont.ApplyTo(was.back());
    }
    if (was.empty()) {
      was.push_back(FormatAt(StoryOf(doc, story), m.start));
      s.replacementFont.ApplyTo(was.back());
    }
    const int removed = EraseAt(doc, story, m.start, m.end);
    (void)removed;
    const int added = InsertAt(doc, story, m.start, replacement, was.front());
    Story& st = StoryOf(doc, story);
    // InsertAt gave all of the new text the first format, so the loop begins with the second
    // character. A bold "a" and an italic "b" replaced by "xyz" give a bold "x" and an italic "y"
    // and "z".
    for (int k = 1; k < added && was.size() > 1; ++k) {
      const CharFormat& f = was[std::min(static_cast<size_t>(k), was.size() - 1)];
      EditFormat(st, m.start + k, m.start + k + 1, [&](CharFormat& c) { c = f; });
    }
    return {m.start, m.start + added};
  };

  if (replace == wdReplaceAll) {
    // Within a non-empty range (or selection) only; from an insertion point
    // to the end, and with wrapping also the part before it.
    auto all = [&](int from, int to) {
      int count = 0;
      int pos = from;
      int end = to;
      while (pos <= end) {
        // Goes forward whatever s.forward says, since `pos` and `end` are carried along for that
        // direction.
        const TextMatch m = SearchText(StoryOf(doc, story).text, pos, end, s, true);
        if (!m.found()) break;
        const int before = StoryLength(doc, story);
        const TextMatch r = replaceAt(m);
        // Keeps the end on the same text: with an end of 10, replacing "ab" by "xyz" moves it to
        // 11.
        end += StoryLength(doc, story) - before;
        pos = r.end;  // the next search starts after what was put in
        ++count;
      }
      return count;
    };
    int count = 0;
    if (within) {
      // A live span follows the edits, so afterwards the range covers its text with the
      // replacements in it.
      auto keep = MakeSpan(doc, story, a, b);
      count = all(a, b);
      span.start = keep->start;
      span.end = keep->end;
    } else {
      const int at = a;
      auto mark = MakeSpan(doc, story, at, at);
      count = all(at, length);
      // The wrapped pass stops at the live mark, not at a number taken before the first pass
      // edited the story.
      if (s.wrap == wdFindContinue) count += all(0, mark->start);
    }
    return count > 0;
  }

  TextMatch m;
  if (within) {
    m = search(a, b);
    // Wrapping leaves the range on the side of the search direction first. For 10 to 20 in a story
    // of 50, forward tries 20 to 50 and then 0 to 10, backward the reverse.
    if (!m.found() && s.wrap == wdFindContinue) {
      m = s.forward ? search(b, length) : search(0, a);
      if (!m.found()) m = s.forward ? search(0, a) : search(b, length);
    }
  } else {
    m = s.forward ? search(a, length) : search(0, a);
    // When the last match is the story's only one, the wrapped search finds it again, so with
    // wdFindContinue repeated calls keep returning true.
    if (!m.found() && s.wrap == wdFindContinue) m = s.forward ? search(0, a) : search(a, length);
  }
  if (!m.found()) return false;
  // The span and lastFound then cover the replacement, so the next call goes on beyond it instead
  // of searching it.
  if (replace == wdReplaceOne) m = replaceAt(m);
  span.start = m.start;
  span.end = m.end;
  s.lastFound = span;
  // Finding text through the selection makes it a text selection, so selected shapes are let go.
  if (selection_) {
    doc.data.selection.story = story;
    doc.data.selection.shapes.clear();
  }
  return true;
}

}  // namespace qword
