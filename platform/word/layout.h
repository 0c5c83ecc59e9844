#pragma once
// A simple, deterministic page layout: lines of a story broken to the text
// column, line height from the font size, pages from the page setup. It need
// not match Word to the point; it must be stable and plausible, because the
// layout facts (Selection.Information, the current page) and the page
// renderer both come from it. Text is measured with the metrics of the fonts
// the renderer draws, and a field shown as a formula is as wide as the
// formula the renderer draws, so that positions and pictures agree.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/word/model.h"
#include "platform/word/paragraph_styles.h"

namespace qmath {
struct Box;
struct CharStyle;
}  // namespace qmath

namespace qword {

// Advance width in points of one character in its format.
using MeasureFn = std::function<float(char32_t, const CharFormat&)>;

// The measure without fonts (a process that cannot load them): CJK and
// full-width characters one em, Latin letters and digits about half an em
// (capitals and wide letters more), scaled by the horizontal scaling; marks
// and hidden characters are not measured here.
float DefaultAdvance(char32_t c, const CharFormat& format);

// The measure of the page: the advance of the character in the font the
// renderer draws it with (DefaultAdvance when no fonts can be loaded). A tab
// takes two ems; other control characters take no room.
float Advance(char32_t c, const CharFormat& format);

// Characters that Word draws in a run's East Asian font: CJK ideographs and
// symbols, kana, Hangul, full-width forms.
bool IsEastAsian(char32_t c);

// The renderer's style of a character in its format: the East Asian font for
// East Asian characters, the symbol font for symbols, else the run's font.
qmath::CharStyle TextStyleOf(const CharFormat& format, char32_t c);

struct LayoutLine {
  int start = 0;   // first character of the line
  int end = 0;     // one past its last character (its paragraph mark included)
  int page = 1;    // 1-based
  float top = 0;   // points from the top of the page
  float height = 0;
  float baseline = 0;  // points from the top of the page
  // x[i - start]: left edge of character i (points from the page's left
  // edge); x.back() is the right edge of the line's last character.
  std::vector<float> x;
  int alignment = wdAlignParagraphLeft;
  // The size its paragraph's style gives the runs that give none of their
  // own (those of the story's default size); 0: they keep their size.
  float runSize = 0;
};

// A field drawn as a formula (an EQ or SYMBOL field showing its result): its
// begin mark takes the formula's width, the rest of it none.
struct FormulaSpan {
  int begin = 0;  // its begin mark
  int last = 0;   // its end mark
  std::shared_ptr<const qmath::Box> box;
};

struct StoryLayout {
  std::vector<LayoutLine> lines;
  int pages = 1;
  std::vector<FormulaSpan> formulas;  // by begin position
  std::vector<bool> visible;          // VisibleCharacters of the story
  // Each page's size, from the section that begins it (a document's
  // sections may differ in size and orientation); none off the pages.
  std::vector<PointF> pageSizes;
};

// Which characters take room on the line: field marks never; a field's code
// only while it shows its code, or when it has no result yet (its code then
// stands for what the field shows); its result only while it shows it.
std::vector<bool> VisibleCharacters(const Story& story);

// Lays out a story into a column at (left, top) of the given width; lines
// that would pass bottom go to a new page whose column starts at nextTop.
// bottom <= top means one page of unlimited height. With styles, each
// paragraph takes the room before and after it, the line spacing and the run
// size they give it; without, lines are single-spaced and close together.
StoryLayout LayoutStory(const Story& story, float left, float width, float top, float bottom, float nextTop,
                        const MeasureFn& measure = {}, const ParagraphStyles* styles = nullptr);

// The main story of a document on its pages, with the document's styles.
StoryLayout Layout(const Document& doc, const MeasureFn& measure = {});

// The format a character of a laid-out line is drawn in: its own, with the
// size its paragraph's style gives when it gives none of its own.
CharFormat LaidOutFormat(const Story& story, const LayoutLine& line, int position);

// The same, computed once per change of what the layout depends on (the main
// story, its formatting and inline objects, the page setup) and shared: the
// layout facts and every page drawn between two changes use one layout.
std::shared_ptr<const StoryLayout> SharedLayout(const Document& doc);

// The line holding position (the last line for the story's end).
const LayoutLine* LineAt(const StoryLayout& layout, int position);

// The page position (x of the character's left edge, top of its line).
PointF PositionOf(const StoryLayout& layout, int position);

}  // namespace qword
