#pragma once
// Editing primitives on a Story that keep its invariants (one format index per
// character, one Paragraph per paragraph mark, one InlineObject per inline
// object character). The object model builds on these; the .docx reader may
// use them to fill a story.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/utf8.h"
#include "platform/word/model.h"

namespace qword {

// Stories hold code points; texts cross the object model as UTF-8.
inline std::u32string FromUtf8(std::string_view text) { return qrt::ToUtf32(text); }
inline std::string ToUtf8(std::u32string_view text) { return qrt::ToUtf8(text); }

// A story holding one empty paragraph, as Word starts every story.
Story NewStory();

// The index of an entry equal to format, added when missing.
uint32_t InternFormat(Story& story, const CharFormat& format);
const CharFormat& FormatAt(const Story& story, int position);

// The formatting that text typed at position takes: that of the character
// before it, or at a paragraph start that of the character after it. What a
// field begin mark says of its field (showCodes, dirty, locked) never passes on.
CharFormat InheritedFormat(const Story& story, int position);

// Index of the paragraph holding position (the one whose mark is at or after it).
int ParagraphIndexAt(const Story& story, int position);

// Inserts text at position, every character with the given format. A paragraph
// mark splits the paragraph it falls in; both halves keep its properties. An
// inline object character gets an empty kept element.
void InsertText(Story& story, int position, std::u32string_view text, const CharFormat& format);

// Inserts a story fragment (text, formatting, paragraph properties and inline
// objects) at position. The fragment's last paragraph mark, if any, brings its
// paragraph's properties; text after it joins the paragraph at position.
void InsertFragment(Story& story, int position, const Story& fragment);

// Removes [start, end). The story's last paragraph mark is never removed, as
// Word keeps it. Elements kept verbatim before a removed paragraph move to the
// paragraph that takes its place, so nothing unknown is lost. Returns the
// number of characters removed.
int EraseText(Story& story, int start, int end);

// A copy of [start, end) as a fragment.
Story Slice(const Story& story, int start, int end);

// Sets the format of [start, end) through an editing function.
template <typename Edit>
void EditFormat(Story& story, int start, int end, Edit edit) {
  // Neighbours mostly share a format: edit and intern it once per run.
  uint32_t from = 0, to = 0;
  bool known = false;
  for (int i = start; i < end; ++i) {
    const uint32_t old = story.format[static_cast<size_t>(i)];
    if (!known || old != from) {
      CharFormat f = story.formats[old];
      edit(f);
      from = old;
      to = InternFormat(story, f);
      known = true;
    }
    story.format[static_cast<size_t>(i)] = to;
  }
}

// Field structure, found from the marks.
struct FieldSpan {
  int begin = 0;      // position of kFieldBegin
  int separator = -1; // position of kFieldSeparator, -1 when none
  int end = 0;        // position of kFieldEnd
};
// Every complete field of the story, ordered by begin position (outer before
// inner).
std::vector<FieldSpan> FindFields(const Story& story);

// The fields of a story with the field each lies in, kept in step with edits
// that add or remove no field mark, so that formatting a few characters needs
// no look at the rest of the story.
struct FieldIndex {
  std::vector<FieldSpan> fields;  // as FindFields orders them
  std::vector<int> parent;        // index of the innermost field holding it, -1 for none
  size_t length = 0;              // the length of the story described
};
FieldIndex IndexFields(const Story& story);
// Moves the index over delta characters inserted (delta > 0) at position, or
// -delta removed from position on; the text concerned holds no field mark.
void ShiftFields(FieldIndex& index, int position, int delta);
// Whether text holds a field mark: an edit of such text changes the fields.
bool HoldsFieldMark(std::u32string_view text);
// Moves the index over text inserted at position, or over the removed text
// that stood from position on, when its marks make whole fields of their own
// (no mark that closes or parts a field outside it); false otherwise, and the
// index is then to be found afresh.
bool InsertFields(FieldIndex& index, int position, std::u32string_view text);
bool EraseFields(FieldIndex& index, int position, std::u32string_view text);
// The parts of [start, end) that lie in a field nested in the code of a field
// that shows its result, in order: Word leaves them alone when the outer field
// is formatted.
std::vector<std::pair<int, int>> NestedInHiddenCode(const Story& story, const FieldIndex& index, int start, int end);

// Widens [start, end) so that it holds every field of which it holds a mark:
// fields are deleted and copied whole or not at all.
void ExpandToWholeFields(const Story& story, int& start, int& end);

}  // namespace qword
