#include "platform/word/autocorrect_typing.h"

#include <string_view>

#include "platform/word/host_document.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {

namespace {

// No entry name is longer: a longer run before the caret is no name.
constexpr int kLongestName = 255;

constexpr std::u32string_view kWordEnds = U" \t\r\u3000.,;:!?)]}\"'\u201D\u2019\uFF0C\u3002\uFF1B\uFF1A\uFF01\uFF1F\u3001\uFF09\u3011\u300D";
constexpr std::u32string_view kOpenings = U"([{\"'\u201C\u2018\uFF08\u3010\u300C";

// Characters a word never runs across besides those that end one: field
// marks, inline objects and line breaks.
bool Breaks(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u3000' || c == kParagraphMark || c == kFieldBegin ||
         c == kFieldSeparator || c == kFieldEnd || c == kInlineObject || c == U'\v';
}

}  // namespace

bool EndsAutoCorrectWord(char32_t c) { return kWordEnds.find(c) != std::u32string_view::npos; }

std::string AutoCorrectBeforeTyping(Application& app, char32_t typed) {
  if (!EndsAutoCorrectWord(typed) || !app.HasActiveDocument()) return "";
  qword::AutoCorrect ac = app.AutoCorrect();
  if (!ac.ReplaceText() || ac.EntriesCount() == 0) return "";
  qword::Selection sel = app.Selection();
  if (sel.Type() != wdSelectionIP || sel.Start() != sel.End()) return "";
  const int caret = sel.Start();
  qword::Range before = sel.Range();
  const int from = caret > kLongestName ? caret - kLongestName : 0;
  before.SetRange(from, caret);
  const std::u32string text = FromUtf8(before.Text());
  const int length = static_cast<int>(text.size());
  int start = length;
  while (start > 0 && !Breaks(text[static_cast<size_t>(start - 1)]) &&
         !EndsAutoCorrectWord(text[static_cast<size_t>(start - 1)]))
    --start;
  for (; start < length; ++start) {
    const std::string word = ToUtf8(text.substr(static_cast<size_t>(start)));
    if (ac.Find(word) != nullptr) {
      before.SetRange(caret - (length - start), caret);
      const qword::Range in = ac.Apply(word, before);
      sel.SetRange(in.End(), in.End());
      return word;
    }
    // "(name" is the name after an opening bracket or quote.
    if (kOpenings.find(text[static_cast<size_t>(start)]) == std::u32string_view::npos) break;
  }
  return "";
}

}  // namespace qword
