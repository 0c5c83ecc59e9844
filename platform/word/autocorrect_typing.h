#pragma once
// AutoCorrect as the user types: a word-ending character typed right after
// the name of an AutoCorrect entry puts the entry in the name's place first.
#include <string>

namespace qword {

class Application;

// Whether the character ends a word for AutoCorrect: a space, a tab, a
// paragraph mark, or closing punctuation (Latin and Chinese).
bool EndsAutoCorrectWord(char32_t c);

// Called before `typed` is typed at the active document's selection. When the
// host replaces text as the user types, the selection is an insertion point
// and the word before it (back to the last word-ending character, paragraph
// start or field, an opening bracket or quote left out) is an entry's name, the entry replaces
// that word and the insertion point goes after it. Returns the entry's name,
// or "" when nothing was replaced.
std::string AutoCorrectBeforeTyping(Application& app, char32_t typed);

}  // namespace qword
