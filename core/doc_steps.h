#pragma once
// Helpers every tool shares for its work in the document.
#include <functional>
#include <string>
#include <string_view>

#include "platform/word/word.h"

namespace qcore {

// Skip style: runs the step; a failure is recorded as the pending failure and
// the procedure goes on. True when the step ran through.
bool Step(const std::function<void()>& step);

// Screen updating off for the life of the object, and on again however the
// procedure leaves.
class ScreenUpdatingOff {
 public:
  explicit ScreenUpdatingOff(qword::Application& app);
  ~ScreenUpdatingOff();
  ScreenUpdatingOff(const ScreenUpdatingOff&) = delete;
  ScreenUpdatingOff& operator=(const ScreenUpdatingOff&) = delete;

 private:
  qword::Application& app_;
};

// A text for Find that matches itself: the caret, Find's code character, is
// doubled.
std::string LiteralFindText(std::string_view text);

// Sets every option of a Find, so nothing left over from an earlier search
// (wrap-around, wildcards, formatting) changes what this one finds: a plain,
// case-sensitive search forward that stops at the end of its range.
void PrepareFind(qword::Find& find, const std::string& text, bool wildcards = false);

// A range of characters start..end of a story of the document: the main
// text or a text box's, so a selection in a text box is worked on there.
qword::Range StoryRange(qword::Doc doc, qword::StoryId story, int start, int end);

// Full-width letters, digits and signs, and the ideographic space, to their
// narrow forms.
std::u32string HalfWidth(std::u32string_view text);
std::string HalfWidthText(std::string_view text);  // UTF-8

}  // namespace qcore
