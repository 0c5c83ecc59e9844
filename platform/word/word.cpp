// Stories, ranges, fonts, fields and the selection of the object model.
#include "platform/word/word.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/failure.h"
#include "platform/word/host_document.h"
#include "platform/word/layout.h"
#include "platform/word/story.h"

namespace qword {

namespace {

// Casts without a check, so callers must have ruled out negative values: -1 would become a huge
// index.
size_t Idx(int i) { return static_cast<size_t>(i); }

[[noreturn]] void NoSuchItem() { qrt::Raise(kErrNoSuchItem, "The requested member of the collection does not exist."); }

// Turns a call on an object without a document into a raised error. Methods run it first because
// doc_ is dereferenced right after.
void Require(const OpenDocument* doc) {
  if (doc == nullptr) qrt::Raise(qrt::kErrObjectVariableNotSet);
}

// Hands f the start and end of the story's live ranges, its bookmarks and the place where
// formatting waits, by reference, so that an edit can move them. Shape anchors are not visited
// here; ForEachAnchor does that.
void ForEachSpan(OpenDocument& doc, StoryId story, const std::function<void(int&, int&)>& f) {
  auto& v = doc.ranges;
  // The list holds weak pointers, so a span dies with the last object that uses it. Dead entries
  // are swept here, at each edit, to keep the list from growing.
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::weak_ptr<RangeSpan>& w) { return w.expired(); }), v.end());
  for (auto& w : v) {
    if (auto s = w.lock(); s && s->story == story) f(s->start, s->end);
  }
  for (auto& [name, b] : doc.data.bookmarks) {
    if (b.story == story) f(b.start, b.end);
  }
  // The waiting formatting is matched by position, so its place must move with the text or it
  // would be applied somewhere else or lost.
  if (doc.pending && doc.pendingAt.story == story) f(doc.pendingAt.start, doc.pendingAt.end);
}

// Visits top-level shapes only. The anchor of a shape inside a group is not kept up to date, which
// is why the code below climbs to the outermost parent before it reads an anchor.
void ForEachAnchor(std::vector<Shape>& shapes, const std::function<void(int&)>& f) {
  for (Shape& s : shapes) f(s.anchor);
}

}  // namespace

// ---- open document helpers --------------------------------------------------

namespace {

// Newest shapes are at the back and are the ones most often looked up.
ShapeLocation LocateIn(std::vector<Shape>& v, Shape* parent, int id) {
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    if (it->id == id) return ShapeLocation{&*it, &v, parent};
  }
  // A second pass goes into the groups after the whole level has been searched, so a shape at this
  // level is found without descending anywhere.
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    if (it->children.empty()) continue;
    ShapeLocation r = LocateIn(it->children, &*it, id);
    if (r.shape != nullptr) return r;
  }
  return ShapeLocation{};
}

}  // namespace

// The result points into the shape vectors themselves. Adding or removing a shape can invalidate
// it, so look the shape up again after such a change.
ShapeLocation Locate(Document& doc, int id) { return LocateIn(doc.shapes, nullptr, id); }

// Names may repeat. A match at one level wins over a match inside a group of that level, and among
// siblings the first one wins, since this search runs front to back, unlike the one by id.
ShapeLocation LocateByName(Document& doc, const std::string& name) {
  // A std::function rather than auto, because the lambda calls itself for the children.
  std::function<ShapeLocation(std::vector<Shape>&, Shape*)> walk = [&](std::vector<Shape>& v, Shape* parent) {
    for (Shape& s : v) {
      if (s.name == name) return ShapeLocation{&s, &v, parent};
    }
    for (Shape& s : v) {
      ShapeLocation r = walk(s.children, &s);
      if (r.shape != nullptr) return r;
    }
    return ShapeLocation{};
  };
  return walk(doc.shapes, nullptr);
}

// For callers that cannot go on without the shape: an id that is no longer found raises an error,
// so the reference returned is never to a missing shape.
Shape& ShapeData(OpenDocument& doc, int id) {
  ShapeLocation l = Locate(doc.data, id);
  if (l.shape == nullptr) qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
  return *l.shape;
}

// A parent of 0 stands for the top level of the document; other values are the id of a group,
// whose children are returned.
std::vector<Shape>& Collection(OpenDocument& doc, int parent) {
  if (parent == 0) return doc.data.shapes;
  return ShapeData(doc, parent).children;
}

// A story id is either one of the two constants or the id of the shape whose text it is. The
// lookup may change the document: it gives a shape a text frame, or a new story when its text is
// empty.
Story& StoryOf(OpenDocument& doc, StoryId story) {
  if (story == kMainStory) return doc.data.main;
  if (story == kLostStory)
    qrt::Raise(kErrObjectDeleted, "Object has been deleted: the text this range referred to was deleted by another program.");
  Shape& s = ShapeData(doc, story);
  // Text boxes and autoshapes get their frame on first use, even when the caller only reads; other
  // shape types without a frame raise an error.
  if (!s.hasTextFrame) {
    if (s.type != msoAutoShape && s.type != msoTextBox) qrt::Raise(kErrNoSuchItem, "This object does not support text.");
    s.hasTextFrame = true;
    s.textFrame.story = NewStory();
  }
  if (s.textFrame.story.text.empty()) s.textFrame.story = NewStory();
  return s.textFrame.story;
}

int StoryLength(OpenDocument& doc, StoryId story) { return static_cast<int>(StoryOf(doc, story).text.size()); }

// The length itself is a valid result, as positions lie between characters: a text of 6 characters
// has positions 0 to 6.
int ClampPosition(OpenDocument& doc, StoryId story, int position) {
  return std::clamp(position, 0, StoryLength(doc, story));
}

// Makes a span that edits will keep in place. The ends may come in either order and out of range:
// 9 and 4 in a text of 6 characters give start 4 and end 6.
std::shared_ptr<RangeSpan> MakeSpan(OpenDocument& doc, StoryId story, int start, int end) {
  auto s = std::make_shared<RangeSpan>();
  s->story = story;
  s->start = ClampPosition(doc, story, std::min(start, end));
  s->end = ClampPosition(doc, story, std::max(start, end));
  // Registered weakly, so the caller must keep the returned pointer, or the span is gone at once.
  doc.ranges.push_back(s);
  return s;
}

namespace {

// Brings the stored positions in line after n characters went in at a position. One equal to that
// position stays: 3 characters inserted at 5 turn [5, 8) into [5, 11) but leave [2, 5) alone.
// Callers that want the new text covered set their span themselves.
void AfterInsert(OpenDocument& doc, StoryId story, int at, int n) {
  if (n <= 0) return;
  // An entry holds the story, the position, the number removed and the number inserted. CarrySpan
  // replays such entries in order, so each change of text length must be logged.
  doc.edits.push_back({story, at, 0, n});
  ForEachSpan(doc, story, [&](int& s, int& e) {
    if (s > at) s += n;
    if (e > at) e += n;
  });
  // Anchors are positions in the main text, so edits in a text box leave them alone.
  if (story == kMainStory) {
    ForEachAnchor(doc.data.shapes, [&](int& a) {
      if (a > at) a += n;
    });
  }
  doc.data.saved = false;
}

// The counterpart of AfterInsert for n characters removed at a position. It collapses spans whose
// text went but never marks them lost; CarrySpan does that for spans it carries over.
void AfterErase(OpenDocument& doc, StoryId story, int at, int n) {
  if (n <= 0) return;
  doc.edits.push_back({story, at, n, 0});
  // With 4 characters removed at 10, position 9 stays, 12 falls back to 10, and 20 becomes 16.
  auto f = [&](int& p) { p = p <= at ? p : (p >= at + n ? p - n : at); };
  ForEachSpan(doc, story, [&](int& s, int& e) {
    f(s);
    f(e);
  });
  if (story == kMainStory) ForEachAnchor(doc.data.shapes, f);
  doc.data.saved = false;
}

}  // namespace

namespace {
// Keeps new text in front of the story's last paragraph mark, so that the mark stays last: in a
// text of three letters and a mark, position 4 becomes 3. Other positions are only clamped.
int InsertionPoint(const qword::Story& s, int position) {
  const int n = static_cast<int>(s.text.size());
  position = std::clamp(position, 0, n);
  if (position == n && n > 0 && s.text.back() == kParagraphMark) --position;
  return position;
}
}  // namespace

int InsertionPoint(OpenDocument& doc, StoryId story, int position) {
  return InsertionPoint(StoryOf(doc, story), position);
}

namespace {

// Keeps the story's field index in step with text inserted at position, or
// removed from it (`removed`): moved, with the fields the text holds whole;
// dropped when its marks part or close fields around it.
void MoveFields(OpenDocument& doc, StoryId story, int position, std::u32string_view text, bool removed) {
  // A story without an index needs no upkeep, since FieldsOf builds one when it is first asked
  // for.
  const auto it = doc.fields.find(story);
  if (it == doc.fields.end() || text.empty()) return;
  const int n = static_cast<int>(text.size());
  bool moved = true;
  // Text without field marks cannot change how fields nest, so moving the positions is enough and
  // nothing is searched.
  if (!HoldsFieldMark(text)) {
    ShiftFields(it->second, position, removed ? -n : n);
  } else {
    moved = removed ? EraseFields(it->second, position, text) : InsertFields(it->second, position, text);
  }
  // An index that could not be adjusted is thrown away rather than kept wrong; the next FieldsOf
  // finds the fields anew.
  if (!moved) doc.fields.erase(it);
}

}  // namespace

// Builds the index on first use and then reuses it. Staleness is noticed by length alone, so a
// path that swaps text for text of the same length must keep the index through MoveFields. An edit
// may drop the index, so don't hold the reference across one.
const FieldIndex& FieldsOf(OpenDocument& doc, StoryId story) {
  const Story& s = StoryOf(doc, story);
  auto it = doc.fields.find(story);
  if (it == doc.fields.end()) {
    it = doc.fields.emplace(story, IndexFields(s)).first;
  } else if (it->second.length != s.text.size()) {
    // Changed by a path that does not keep the index: find the fields again.
    it->second = IndexFields(s);
  }
  return it->second;
}

// The common way in for text. The position is first moved off the end mark, then text, field index
// and stored positions are brought up to date with that same value. Returns the number of
// characters, counted in code points, not UTF-8 bytes.
int InsertAt(OpenDocument& doc, StoryId story, int position, std::u32string_view text, const CharFormat& format) {
  qword::Story& s = StoryOf(doc, story);
  position = InsertionPoint(s, position);
  InsertText(s, position, text, format);
  const int n = static_cast<int>(text.size());
  MoveFields(doc, story, position, text, false);
  AfterInsert(doc, story, position, n);
  return n;
}

// Takes the same steps as InsertAt, but the fragment is a story of its own and no single format is
// passed for it.
int InsertFragmentAt(OpenDocument& doc, StoryId story, int position, const Story& fragment) {
  qword::Story& s = StoryOf(doc, story);
  position = InsertionPoint(s, position);
  InsertFragment(s, position, fragment);
  const int n = static_cast<int>(fragment.text.size());
  MoveFields(doc, story, position, fragment.text, false);
  AfterInsert(doc, story, position, n);
  return n;
}

// Returns how many characters went, which may differ from end minus start: the stretch grows to
// whole fields and is clamped to the text. Callers should go by the result or by the moved span,
// not by what they asked for.
int EraseAt(OpenDocument& doc, StoryId story, int start, int end) {
  qword::Story& s = StoryOf(doc, story);
  if (start > end) std::swap(start, end);
  // A field goes whole or not at all.
  ExpandToWholeFields(s, start, end);
  const int len = static_cast<int>(s.text.size());
  const int from = std::clamp(start, 0, len);
  // What goes, for the field index: kept only while the index is.
  std::u32string gone;
  // Copied before the erase, because MoveFields needs to see whether field marks were among the
  // removed characters.
  if (doc.fields.count(story)) gone = s.text.substr(Idx(from), Idx(std::clamp(end, from, len) - from));
  const int n = EraseText(s, start, end);
  // EraseText may remove less than was asked, so the copy is cut to the count it reports;
  // otherwise the index would move too far.
  gone.resize(Idx(std::min(n, static_cast<int>(gone.size()))));
  MoveFields(doc, story, from, gone, true);
  AfterErase(doc, story, std::max(0, start), n);
  return n;
}

// Carries a span through a list of edits made elsewhere. Returns false when its text was deleted
// and marks it with kLostStory, after which StoryOf raises an error for it instead of reading
// unrelated text.
bool CarrySpan(const std::vector<TextEdit>& edits, RangeSpan& span) {
  if (span.story == kLostStory) return false;
  for (const TextEdit& e : edits) {
    if (e.story != span.story) continue;
    if (e.removed > 0) {
      const int from = e.at, to = e.at + e.removed;
      // A span with text is lost when all of it was removed, an insertion point only when it lay
      // strictly inside. With [3, 8) removed, [4, 6) and point 5 are lost, while points 3 and 8
      // survive at 3.
      const bool gone = span.start < span.end ? (from <= span.start && span.end <= to)
                                              : (from < span.start && span.start < to);
      if (gone) {
        span.story = kLostStory;
        return false;
      }
      // As this process's own deletions move positions.
      auto f = [&](int& p) { p = p <= from ? p : (p >= to ? p - e.removed : from); };
      f(span.start);
      f(span.end);
    }
    // An entry may both remove and insert. The removal is applied first, so the insertion is
    // measured against positions already moved.
    if (e.inserted > 0) {
      if (span.start > e.at) span.start += e.inserted;
      if (span.end > e.at) span.end += e.inserted;
    }
  }
  return true;
}

// Finds the main text position for an anchor from the selection: the start of the paragraph it
// begins in. In "ab", mark, "cd", mark, a selection at 4 gives 3.
int DefaultAnchor(OpenDocument& doc) {
  const RangeSpan& sel = *doc.sel;
  if (sel.story != kMainStory) {
    // A selection inside a text box has no main text position, so the anchor of the outermost
    // shape around it serves, or 0 if that shape is gone.
    ShapeLocation l = Locate(doc.data, sel.story);
    while (l.parent != nullptr) l = Locate(doc.data, l.parent->id);
    return l.shape != nullptr ? l.shape->anchor : 0;
  }
  const std::u32string& t = doc.data.main.text;
  int p = std::clamp(sel.start, 0, static_cast<int>(t.size()));
  while (p > 0 && t[Idx(p - 1)] != kParagraphMark) --p;
  return p;
}

// ---- layout facts -------------------------------------------------------------

namespace {

// The page counts from 1 and stays 1 where the layout has no line for the position.
struct PagePoint {
  PointF at;
  int page = 1;
};

// Where a story position lies on its page.
PagePoint PlaceOf(OpenDocument& doc, StoryId story, int position) {
  if (story == kMainStory) {
    // The local pointer keeps the layout alive while the reference and the line pointer below are
    // in use.
    const std::shared_ptr<const StoryLayout> shared = SharedLayout(doc.data);
    const StoryLayout& l = *shared;
    const LayoutLine* line = LineAt(l, position);
    return {PositionOf(l, position), line != nullptr ? line->page : 1};
  }
  Shape& box = ShapeData(doc, story);
  const TextFrame& tf = box.textFrame;
  // The text box's own story in its frame, below its top margin.
  float left = box.left;
  float top = box.top;
  ShapeLocation loc = Locate(doc.data, story);
  // Without word wrap a text box's lines run on past its right edge.
  const float width = tf.wordWrap ? std::max(1.0f, box.width - tf.marginLeft - tf.marginRight) : 1e6f;
  // A text box's story is laid out anew on each call, unlike the main text, so asking for many
  // positions in a box repeats the work.
  const StoryLayout l = LayoutStory(StoryOf(doc, story), left + tf.marginLeft, width, top + tf.marginTop, 0, 0);
  int anchorPage = 1;
  while (loc.parent != nullptr) loc = Locate(doc.data, loc.parent->id);
  // The box's own layout knows no pages of the document. The page is that of the main text line
  // where the outermost shape is anchored.
  if (loc.shape != nullptr) {
    const std::shared_ptr<const StoryLayout> m = SharedLayout(doc.data);
    const LayoutLine* line = LineAt(*m, loc.shape->anchor);
    anchorPage = line != nullptr ? line->page : 1;
  }
  return {PositionOf(l, position), anchorPage};
}

// Page numbers are taken at the end of the span, positions and the line number at its start, so a
// span across a page break can report a page that its coordinates are not on.
double InformationOf(OpenDocument& doc, const RangeSpan& span, int type) {
  switch (type) {
    case wdActiveEndAdjustedPageNumber:
    case wdActiveEndPageNumber:
      return PlaceOf(doc, span.story, span.end).page;
    case wdActiveEndSectionNumber:
      return 1;
    case wdNumberOfPagesInDocument:
      return SharedLayout(doc.data)->pages;
    case wdHorizontalPositionRelativeToPage:
      return static_cast<double>(PlaceOf(doc, span.story, span.start).at.x);
    case wdVerticalPositionRelativeToPage:
      return static_cast<double>(PlaceOf(doc, span.story, span.start).at.y);
    // The text boundary is the page margin: a position 100 points from the page edge with a left
    // margin of 72 gives 28.
    case wdHorizontalPositionRelativeToTextBoundary:
      return static_cast<double>(PlaceOf(doc, span.story, span.start).at.x - doc.data.pageSetup.leftMargin);
    case wdVerticalPositionRelativeToTextBoundary:
      return static_cast<double>(PlaceOf(doc, span.story, span.start).at.y - doc.data.pageSetup.topMargin);
    case wdFirstCharacterLineNumber: {
      // Lines are counted in the main text only; -1 tells the caller there is no number.
      if (span.story != kMainStory) return -1;
      const std::shared_ptr<const StoryLayout> shared = SharedLayout(doc.data);
    const StoryLayout& l = *shared;
      const LayoutLine* line = LineAt(l, span.start);
      int n = 0;
      // Counts the lines of the same page up to and including the one found, so the third line of
      // page 2 gives 3. The comparison is by address and relies on LineAt pointing into this
      // layout's lines.
      for (const LayoutLine& x : l.lines) {
        if (x.page == line->page) ++n;
        if (&x == line) break;
      }
      return n;
    }
    case wdWithInTable:
      return 0;
    default:
      qrt::Raise(qrt::kErrInvalidCall);
  }
}

// Clamps again although spans are clamped when made. The end is held at or after the start, so a
// span out of range gives shorter or empty text rather than an exception.
std::u32string TextOf(OpenDocument& doc, const RangeSpan& s) {
  const Story& st = StoryOf(doc, s.story);
  const int n = static_cast<int>(st.text.size());
  const int a = std::clamp(s.start, 0, n);
  const int b = std::clamp(s.end, a, n);
  return st.text.substr(Idx(a), Idx(b - a));
}

// Replaces the span's text; the span covers the new text.
void ReplaceSpan(OpenDocument& doc, RangeSpan& span, std::u32string_view text,
                 const std::optional<CharFormat>& format = std::nullopt) {
  // Text that replaces text takes the formatting of the first character it
  // replaces, as in the word processor; only where nothing is replaced (or
  // a paragraph mark starts the span) does the character before give it.
  std::optional<CharFormat> replaced;
  if (!format && span.end > span.start) {
    const Story& story = StoryOf(doc, span.story);
    const int first = ClampPosition(doc, span.story, span.start);
    // The format is read before the erase removes the character. InheritedFormat looks at the
    // character before a position, so for the character at 4 it is asked about 5.
    if (first < static_cast<int>(story.text.size()) && story.text[static_cast<size_t>(first)] != kParagraphMark)
      replaced = InheritedFormat(story, first + 1);
  }
  EraseAt(doc, span.story, span.start, span.end);
  // Worked out after the erase, which may have moved the start back to the beginning of a field
  // and brought the end of the story nearer.
  const int start = InsertionPoint(doc, span.story, span.start);
  const CharFormat f = format ? *format : replaced ? *replaced : InheritedFormat(StoryOf(doc, span.story), start);
  const int n = InsertAt(doc, span.story, start, text, f);
  // An insertion at a position leaves that position where it is, so an emptied span would not grow
  // over the new text; both ends are set by hand.
  span.start = start;
  span.end = start + n;
}

}  // namespace

// ---- Range ------------------------------------------------------------------------

int Range::Start() const {
  Require(doc_);
  return span_->start;
}
int Range::End() const {
  Require(doc_);
  return span_->end;
}
// A start beyond the end pushes the end along: [2, 5) with start 8 becomes [8, 8), given enough
// text.
void Range::SetStart(int position) {
  Require(doc_);
  span_->start = ClampPosition(*doc_, span_->story, position);
  span_->end = std::max(span_->end, span_->start);
}
// The mirror of SetStart: an end before the start pulls the start back, so [2, 5) with end 1
// becomes [1, 1).
void Range::SetEnd(int position) {
  Require(doc_);
  span_->end = ClampPosition(*doc_, span_->story, position);
  span_->start = std::min(span_->start, span_->end);
}
void Range::SetRange(int start, int end) {
  Require(doc_);
  span_->start = ClampPosition(*doc_, span_->story, std::min(start, end));
  span_->end = ClampPosition(*doc_, span_->story, std::max(start, end));
}
StoryId Range::Story() const {
  Require(doc_);
  return span_->story;
}
std::string Range::Text() const {
  Require(doc_);
  return ToUtf8(TextOf(*doc_, *span_));
}
void Range::SetText(const std::string& text) {
  Require(doc_);
  ReplaceSpan(*doc_, *span_, FromUtf8(text));
}
// Counts code points of the stored text, field marks and hidden field codes included, so it can
// differ from the number of characters seen or from the byte length of Text().
int Range::CharactersCount() const {
  Require(doc_);
  return span_->end - span_->start;
}
// The index counts from 1 within the range: in [4, 7), index 1 gives [4, 5) and index 4 raises an
// error.
Range Range::Characters(int index) const {
  Require(doc_);
  if (index < 1 || index > span_->end - span_->start) NoSuchItem();
  const int p = span_->start + index - 1;
  return Range(doc_, MakeSpan(*doc_, span_->story, p, p + 1));
}
// The font shares this range's span and so follows it when it moves. The false says it is not the
// selection's font, so writing to an empty range has no effect.
qword::Font Range::Font() const {
  Require(doc_);
  return qword::Font(doc_, span_, false);
}
qword::Fields Range::Fields() const {
  Require(doc_);
  return qword::Fields(doc_, span_);
}
// Each call starts with fresh settings; the selection's Find instead keeps one shared set in the
// document.
qword::Find Range::Find() const {
  Require(doc_);
  return qword::Find(doc_, span_, std::make_shared<FindSettings>(), false);
}
qword::InlineShapes Range::InlineShapes() const {
  Require(doc_);
  return qword::InlineShapes(doc_, span_);
}
qword::ShapeRange Range::ShapeRange() const {
  Require(doc_);
  std::vector<int> ids;
  if (span_->story == kMainStory) {
    for (const Shape& s : doc_->data.shapes) {
      // The end is exclusive, so an anchor at the end belongs to the next range. An empty range
      // would then match nothing, hence the extra case for a shape anchored exactly at its
      // position.
      if (s.anchor >= span_->start && (s.anchor < span_->end || (span_->end == span_->start && s.anchor == span_->start)))
        ids.push_back(s.id);
    }
  }
  return qword::ShapeRange(doc_, ids);
}
int Range::ParagraphAlignment() const {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  const int a = ParagraphIndexAt(s, span_->start);
  // The last character decides, not the end position. A range that ends just after a paragraph
  // mark would otherwise count the next paragraph too; the max keeps an empty range on its own
  // paragraph.
  const int b = ParagraphIndexAt(s, std::max(span_->start, span_->end - 1));
  // -1 means no paragraph seen yet, which is why the result is raised to 0 when the loop finds
  // none.
  int value = -1;
  for (int p = a; p <= b && Idx(p) < s.paragraphs.size(); ++p) {
    const int v = s.paragraphs[Idx(p)].alignment;
    if (value >= 0 && v != value) return wdUndefined;
    value = v;
  }
  return std::max(value, 0);
}
// Alignment belongs to whole paragraphs, so one that the range merely touches is changed in full.
void Range::SetParagraphAlignment(int alignment) {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  const int a = ParagraphIndexAt(s, span_->start);
  const int b = ParagraphIndexAt(s, std::max(span_->start, span_->end - 1));
  for (int p = a; p <= b && Idx(p) < s.paragraphs.size(); ++p) s.paragraphs[Idx(p)].alignment = alignment;
  doc_->data.saved = false;
}
void Range::Select() const {
  Require(doc_);
  // Waiting formatting survives only if this range is the very insertion point it waits at;
  // elsewhere it would turn up in unrelated text.
  if (doc_->pending && !(doc_->pendingAt.story == span_->story && doc_->pendingAt.start == span_->start &&
                         span_->start == span_->end)) {
    doc_->pending.reset();
  }
  *doc_->sel = *span_;
  // Selected shapes take precedence over selected text wherever the selection is read, so the
  // names must go for the text to count as selected.
  doc_->data.selection.shapes.clear();
  doc_->data.selection.startIsActive = false;
}
// An empty range deletes the character after it, and if that character belongs to a field, the
// whole field goes.
void Range::Delete() {
  Require(doc_);
  if (span_->start == span_->end) {
    EraseAt(*doc_, span_->story, span_->start, span_->start + 1);
  } else {
    EraseAt(*doc_, span_->story, span_->start, span_->end);
  }
  span_->end = span_->start;
}
void Range::Collapse(int direction) {
  Require(doc_);
  if (direction == wdCollapseEnd) {
    span_->start = span_->end;
  } else {
    span_->end = span_->start;
  }
}
// Text goes before the story's last paragraph mark even if the range includes it. For "abc" and a
// mark with range [0, 4), adding "x" inserts at 3 and the range ends as [0, 4) over "abcx".
void Range::InsertAfter(const std::string& text) {
  Require(doc_);
  const int end = InsertionPoint(*doc_, span_->story, span_->end);
  // The insertion point may lie before the start, when the range stood after the last mark; the
  // start then moves back with it.
  const int start = std::min(span_->start, end);
  const int n = InsertAt(*doc_, span_->story, end, FromUtf8(text), InheritedFormat(StoryOf(*doc_, span_->story), end));
  span_->start = start;
  span_->end = end + n;
}
// Swaps single characters for texts, with positions that refer to the text before any change.
// Plain characters are handled by rebuilding one stretch and then replaying the edits for the
// bookkeeping; structural ones go one by one through InsertAt and EraseAt.
void Range::ReplaceCharacters(std::vector<std::pair<int, std::string>> changes) {
  Require(doc_);
  OpenDocument& doc = *doc_;
  const StoryId id = span_->story;
  qword::Story& s = StoryOf(doc, id);
  const int len = static_cast<int>(s.text.size());
  // In order, duplicates become neighbours for the check below, and the first and last entries
  // bound the stretch to rebuild.
  std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u32string> texts;
  texts.reserve(changes.size());
  const auto special = [](char32_t c) { return c == kParagraphMark || c == kInlineObject || HoldsFieldMark(std::u32string_view(&c, 1)); };
  bool plain = true;
  for (size_t k = 0; k < changes.size(); ++k) {
    const int at = changes[k].first;
    // This loop finishes before any text is touched, so a bad or repeated position raises an error
    // and leaves the story unchanged.
    if (at < 0 || at >= len || (k > 0 && changes[k - 1].first == at)) qrt::Raise(qrt::kErrInvalidCall);
    texts.push_back(FromUtf8(changes[k].second));
    plain = plain && !special(s.text[Idx(at)]) && std::none_of(texts.back().begin(), texts.back().end(), special);
  }
  if (changes.empty()) return;
  if (!plain) {
    // Marks and objects change the story's structure: one edit each, as typed.
    for (size_t k = changes.size(); k-- > 0;) {
      // From back to front, so the positions not yet handled stay valid. The new text goes in
      // after the old character, which lets it inherit that character's format before the
      // character is erased.
      const int at = changes[k].first;
      const int after = InsertionPoint(doc, id, at + 1);
      InsertAt(doc, id, after, texts[k], InheritedFormat(StoryOf(doc, id), after));
      EraseAt(doc, id, at, at + 1);
    }
    return;
  }
  // The stretch from the first to the last character replaced, made anew.
  const int first = changes.front().first, last = changes.back().first;
  // Builds text and formats side by side, one format per character. In "abcde" with 1 to "X" and 3
  // to "YZ", "bcd" becomes "XcYZ"; Y and Z both take the format of d.
  std::u32string mid;
  std::vector<uint32_t> format;
  int from = first;
  for (size_t k = 0; k < changes.size(); ++k) {
    const int at = changes[k].first;
    mid.append(s.text, Idx(from), Idx(at - from));
    format.insert(format.end(), s.format.begin() + from, s.format.begin() + at);
    mid += texts[k];
    format.insert(format.end(), texts[k].size(), s.format[Idx(at)]);
    from = at + 1;
  }
  // The replaced characters are saved while the story still has them, since the field index is
  // told below what was removed.
  std::u32string gone;
  for (const auto& c : changes) gone += s.text[Idx(c.first)];
  s.text.replace(Idx(first), Idx(last + 1 - first), mid);
  // With an unchanged length the formats are overwritten in place, so those after the stretch need
  // not be shifted.
  if (format.size() == Idx(last + 1 - first)) {
    std::copy(format.begin(), format.end(), s.format.begin() + first);
  } else {
    s.format.erase(s.format.begin() + first, s.format.begin() + last + 1);
    s.format.insert(s.format.begin() + first, format.begin(), format.end());
  }
  // The text is already final; what follows only updates field index, edit log and positions, in
  // the same order as the one-by-one path. Until the loop ends the index length does not match the
  // text, so FieldsOf must not be called in here.
  for (size_t k = changes.size(); k-- > 0;) {
    const int at = changes[k].first;
    MoveFields(doc, id, at + 1, texts[k], false);
    AfterInsert(doc, id, at + 1, static_cast<int>(texts[k].size()));
    MoveFields(doc, id, at, std::u32string_view(&gone[k], 1), true);
    AfterErase(doc, id, at, 1);
  }
}
void Range::InsertBefore(const std::string& text) {
  Require(doc_);
  const int start = InsertionPoint(*doc_, span_->story, span_->start);
  // The old length is kept before the insertion, so the range covers the new text and what it had:
  // [4, 6) with 3 characters added becomes [4, 9).
  const int len = std::max(0, span_->end - start);
  const int n =
      InsertAt(*doc_, span_->story, start, FromUtf8(text), InheritedFormat(StoryOf(*doc_, span_->story), start));
  span_->start = start;
  span_->end = start + n + len;
}
double Range::Information(int type) const {
  Require(doc_);
  return InformationOf(*doc_, *span_, type);
}

// ---- Font -----------------------------------------------------------------------

template <typename Get>
auto Font::Read(Get get, decltype(get(CharFormat{})) mixed) const -> decltype(get(CharFormat{})) {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  if (span_->start >= span_->end) {
    // Only the selection's font sees waiting formatting, and only at the point where it waits.
    // Other empty spans report what text inserted there would inherit.
    if (selection_ && doc_->pending && doc_->pendingAt.story == span_->story &&
        doc_->pendingAt.start == span_->start) {
      return get(*doc_->pending);
    }
    return get(InheritedFormat(s, span_->start));
  }
  auto first = get(FormatAt(s, span_->start));
  // Compares just the property being read, so characters that differ in other ways still count as
  // alike. The first difference ends the search with the mixed value.
  for (int i = span_->start + 1; i < span_->end; ++i) {
    if (!(get(FormatAt(s, i)) == first)) return mixed;
  }
  return first;
}

// Applies a change to the characters of the span. On an empty selection it is stored as waiting
// formatting, which TypeText uses; on an empty range nothing happens.
template <typename Set>
void Font::Write(Set set) {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  if (span_->start >= span_->end) {
    // At an insertion point the formatting waits for the text typed there.
    if (!selection_) return;
    // Starting from what already waits here lets settings add up: bold and then italic at the same
    // point gives both.
    const bool same = doc_->pending && doc_->pendingAt.story == span_->story && doc_->pendingAt.start == span_->start;
    CharFormat f = same ? *doc_->pending : InheritedFormat(s, span_->start);
    set(f);
    doc_->pending = f;
    doc_->pendingAt = *span_;
    return;
  }
  // Inside a field that shows its result, nested fields belong to the hidden
  // code: formatting the field leaves them as they are, as Word does.
  int from = span_->start;
  // The loop edits the gaps between the stretches to skip, so these must come in ascending order.
  // For [0, 20) with [5, 9) skipped it edits [0, 5), and the call after it edits [9, 20).
  for (const auto& [a, b] : NestedInHiddenCode(s, FieldsOf(*doc_, span_->story), span_->start, span_->end)) {
    EditFormat(s, from, a, set);
    from = b;
  }
  EditFormat(s, from, span_->end, set);
  doc_->data.saved = false;
}

namespace {
// The object model's true is -1, not 1.
int Tri(bool v) { return v ? -1 : 0; }
// A toggle turns on anything that is not fully on, so mixed text becomes uniform: wdUndefined
// counts as off. Other values are true unless 0.
bool Resolve(int value, int current) { return value == wdToggle ? current != -1 : value != 0; }
}  // namespace

// A symbol font takes precedence over the normal one, as it is the font the character is shown in.
std::string Font::Name() const {
  return Read([](const CharFormat& f) { return f.symbolFont.empty() ? f.fontName : f.symbolFont; }, std::string());
}
// The symbol font must be cleared as well, or Name() would go on reporting it instead of the new
// name.
void Font::SetName(const std::string& name) {
  Write([&](CharFormat& f) {
    f.fontName = name;
    f.symbolFont.clear();
  });
}
float Font::Size() const {
  return Read([](const CharFormat& f) { return f.size; }, static_cast<float>(wdUndefined));
}
void Font::SetSize(float size) {
  if (size < 1 || size > 1638) qrt::Raise(qrt::kErrInvalidCall, "The measurement must be between 1 pt and 1638 pt.");
  Write([&](CharFormat& f) { f.size = size; });
}
int Font::Bold() const {
  return Read([](const CharFormat& f) { return Tri(f.bold); }, static_cast<int>(wdUndefined));
}
// The toggle is resolved once for the whole span before writing, so half-bold text becomes bold
// throughout instead of each character flipping.
void Font::SetBold(int value) {
  const bool v = Resolve(value, Bold());
  Write([&](CharFormat& f) { f.bold = v; });
}
int Font::Italic() const {
  return Read([](const CharFormat& f) { return Tri(f.italic); }, static_cast<int>(wdUndefined));
}
void Font::SetItalic(int value) {
  const bool v = Resolve(value, Italic());
  Write([&](CharFormat& f) { f.italic = v; });
}
int Font::Superscript() const {
  return Read([](const CharFormat& f) { return Tri(f.superscript); }, static_cast<int>(wdUndefined));
}
// Superscript and subscript exclude each other. Turning one on clears the other, while turning it
// off leaves the other as it is.
void Font::SetSuperscript(int value) {
  const bool v = Resolve(value, Superscript());
  Write([&](CharFormat& f) {
    f.superscript = v;
    if (v) f.subscript = false;
  });
}
int Font::Subscript() const {
  return Read([](const CharFormat& f) { return Tri(f.subscript); }, static_cast<int>(wdUndefined));
}
void Font::SetSubscript(int value) {
  const bool v = Resolve(value, Subscript());
  Write([&](CharFormat& f) {
    f.subscript = v;
    if (v) f.superscript = false;
  });
}
int Font::Color() const {
  return Read([](const CharFormat& f) { return static_cast<int>(f.color); }, static_cast<int>(wdUndefined));
}
void Font::SetColor(int rgb) {
  Write([&](CharFormat& f) { f.color = rgb; });
}
int Font::Scaling() const {
  return Read([](const CharFormat& f) { return f.scaling; }, static_cast<int>(wdUndefined));
}
void Font::SetScaling(int percent) {
  if (percent < 1 || percent > 600) qrt::Raise(qrt::kErrInvalidCall, "The number must be between 1 and 600.");
  Write([&](CharFormat& f) { f.scaling = percent; });
}
float Font::Position() const {
  return Read([](const CharFormat& f) { return f.position; }, static_cast<float>(wdUndefined));
}
void Font::SetPosition(float points) {
  Write([&](CharFormat& f) { f.position = points; });
}

// ---- Fields -------------------------------------------------------------------

std::vector<Field> Fields::List() const {
  Require(doc_);
  // Without a span the collection stands for the whole main text.
  const StoryId story = span_ ? span_->story : kMainStory;
  // A copy, which keeps the pointer to the enclosing field below valid for the rest of the call.
  const std::vector<FieldSpan> all = FieldsOf(*doc_, story).fields;
  std::vector<Field> out;
  const FieldSpan* enclosing = nullptr;
  for (const FieldSpan& f : all) {
    // A field belongs to the range if its begin mark does, even when it ends further on. The index
    // stores the position of the end mark itself, hence the + 1 for the span's exclusive end.
    if (!span_ || (f.begin >= span_->start && f.begin < span_->end)) {
      out.push_back(Field(doc_, MakeSpan(*doc_, story, f.begin, f.end + 1)));
    } else if (f.begin < span_->start && f.end >= span_->end) {
      enclosing = &f;  // the innermost one wins: fields come outer first
    }
  }
  // Only when no field begins in the range does the one around it count, so an insertion point
  // inside a field still finds that field.
  if (out.empty() && enclosing != nullptr) {
    out.push_back(Field(doc_, MakeSpan(*doc_, story, enclosing->begin, enclosing->end + 1)));
  }
  return out;
}

int Fields::Count() const { return static_cast<int>(List().size()); }

// Each call builds the list anew with new spans, so a loop by index repeats the search; taking
// List() once avoids that.
Field Fields::Item(int index) const {
  std::vector<Field> l = List();
  if (index < 1 || index > static_cast<int>(l.size())) NoSuchItem();
  return l[Idx(index - 1)];
}

// With text given, the range is replaced by a field with that code; without it, the range's own
// text becomes the code. The range is then set to cover the field, which works through a const
// reference because the span is held by pointer.
Field Fields::Add(const Range& where, int type, const std::optional<std::string>& text, bool preserveFormatting) {
  Require(where.doc_);
  if (type != wdFieldEmpty) qrt::Raise(qrt::kErrInvalidCall, "Only empty fields with their code can be added.");
  OpenDocument& doc = *where.doc_;
  const StoryId story = where.span_->story;
  // A field never takes in the story's last paragraph mark.
  const int e = InsertionPoint(doc, story, where.span_->end);
  const int s = std::min(where.span_->start, e);
  const CharFormat f = InheritedFormat(StoryOf(doc, story), s);
  // Copied before the edits, which may move the selection, so that it can be compared with the
  // original range below.
  const RangeSpan before = *doc.sel;
  int end = 0;
  if (text) {
    std::u32string code = FromUtf8(*text);
    if (preserveFormatting) code += U" \\* MERGEFORMAT";
    EraseAt(doc, story, s, e);
    std::u32string all;
    all.push_back(kFieldBegin);
    all += code;
    all.push_back(kFieldEnd);
    end = s + InsertAt(doc, story, s, all, f);
  } else {
    // Inserts from back to front, so each position is still right when used. For [3, 7) without
    // the switch, the end mark goes in at 7 and the begin mark at 3; the two marks make the end 9.
    int e2 = e;
    if (preserveFormatting) e2 += InsertAt(doc, story, e, U" \\* MERGEFORMAT", InheritedFormat(StoryOf(doc, story), e));
    InsertAt(doc, story, e2, std::u32string(1, kFieldEnd), f);
    InsertAt(doc, story, s, std::u32string(1, kFieldBegin), f);
    end = e2 + 2;
  }
  // The selection that was the replaced range ends up just after the field.
  if (before.story == story && before.start == s && before.end == e && doc.data.selection.shapes.empty()) {
    doc.sel->start = doc.sel->end = end;
  }
  where.span_->start = s;
  where.span_->end = end;
  return Field(&doc, MakeSpan(doc, story, s, end));
}

// Each field flips by its own state, so a mix of shown and hidden codes stays a mix.
void Fields::ToggleShowCodes() {
  for (Field& f : List()) f.SetShowCodes(!f.ShowCodes());
}

namespace {

// The separator of the field spanning [begin, end] at its own nesting level.
int SeparatorOf(const Story& s, int begin, int end) {
  // The depth skips separators of nested fields: inside an inner field it is 1, and only a
  // separator at 0 belongs to this one. The result is -1 for a field without a separator.
  int depth = 0;
  for (int i = begin + 1; i < end; ++i) {
    const char32_t c = s.text[Idx(i)];
    if (c == kFieldBegin) ++depth;
    if (c == kFieldEnd) --depth;
    if (c == kFieldSeparator && depth == 0) return i;
  }
  return -1;
}

}  // namespace

// The code lies between the begin mark and the separator, or the end mark if there is none. For a
// field at [10, 20) with its separator at 15 it is [11, 15).
Range Field::Code() const {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  const int begin = span_->start;
  const int end = span_->end - 1;
  const int sep = SeparatorOf(s, begin, end);
  return Range(doc_, MakeSpan(*doc_, span_->story, begin + 1, sep >= 0 ? sep : end));
}
// For the same field the result is [16, 19), without the end mark. A field without a separator
// gives an empty range just before its end mark.
Range Field::Result() const {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  const int begin = span_->start;
  const int end = span_->end - 1;
  const int sep = SeparatorOf(s, begin, end);
  return Range(doc_, MakeSpan(*doc_, span_->story, sep >= 0 ? sep + 1 : end, end));
}
Range Field::All() const {
  Require(doc_);
  return Range(doc_, MakeSpan(*doc_, span_->story, span_->start, span_->end));
}
// The state lives in the format of the begin mark alone, which is why the setter edits that single
// character.
bool Field::ShowCodes() const {
  Require(doc_);
  return FormatAt(StoryOf(*doc_, span_->story), span_->start).showCodes;
}
void Field::SetShowCodes(bool value) {
  Require(doc_);
  EditFormat(StoryOf(*doc_, span_->story), span_->start, span_->start + 1,
             [&](CharFormat& f) { f.showCodes = value; });
}
void Field::Select() const { All().Select(); }
void Field::Delete() {
  Require(doc_);
  EraseAt(*doc_, span_->story, span_->start, span_->end);
}

// ---- InlineShapes ---------------------------------------------------------------

std::vector<int> InlineShapes::Positions() const {
  Require(doc_);
  const StoryId story = span_ ? span_->story : kMainStory;
  const Story& s = StoryOf(*doc_, story);
  const int a = span_ ? span_->start : 0;
  const int b = span_ ? span_->end : static_cast<int>(s.text.size());
  std::vector<int> out;
  for (int i = a; i < b; ++i) {
    if (s.text[Idx(i)] == kInlineObject) {
      // Objects are stored in the order of their marks, so the number of marks before a position
      // is the index into inlines: the second mark in the text belongs to inlines[1].
      const int k = static_cast<int>(std::count(s.text.begin(), s.text.begin() + i, kInlineObject));
      // Pictures, and the embedded or linked objects kept as XML; links,
      // maths and the like are no inline shapes.
      const InlineObject& o = s.inlines[Idx(k)];
      if (o.kind == InlineObject::kPicture || RawObjectType(o) == wdInlineShapeEmbeddedOLEObject ||
          RawObjectType(o) == wdInlineShapeLinkedOLEObject)
        out.push_back(i);
    }
  }
  return out;
}
int InlineShapes::Count() const { return static_cast<int>(Positions().size()); }
InlineShape InlineShapes::Item(int index) const {
  const std::vector<int> p = Positions();
  if (index < 1 || index > static_cast<int>(p.size())) NoSuchItem();
  const StoryId story = span_ ? span_->story : kMainStory;
  return InlineShape(doc_, MakeSpan(*doc_, story, p[Idx(index - 1)], p[Idx(index - 1)] + 1));
}
// Replaces the range with a picture: first the object's mark is inserted as text, then the entry
// that belongs to it is filled in.
InlineShape InlineShapes::AddPictureData(const Picture& picture, const Range& where, float width, float height) {
  Require(where.doc_);
  OpenDocument& doc = *where.doc_;
  const StoryId story = where.span_->story;
  EraseAt(doc, story, where.span_->start, where.span_->end);
  // Taken after the erase, when the range's start has settled, so the mark and the count below use
  // the same position.
  const int at = InsertionPoint(doc, story, where.span_->start);
  InsertAt(doc, story, at, std::u32string(1, kInlineObject), InheritedFormat(StoryOf(doc, story), at));
  qword::Story& s = StoryOf(doc, story);
  const int k = static_cast<int>(std::count(s.text.begin(), s.text.begin() + at, kInlineObject));
  InlineObject& o = s.inlines[Idx(k)];
  o.kind = InlineObject::kPicture;
  o.type = wdInlineShapePicture;
  o.picture = picture;
  o.width = width;
  o.height = height;
  return InlineShape(&doc, MakeSpan(doc, story, at, at + 1));
}

// Follows the same steps as AddPictureData. Positions() lists a raw object only if its type is an
// embedded or linked object, so other equations don't show up in the count.
InlineShape InlineShapes::AddEquation(const std::string& omml, const Range& where) {
  Require(where.doc_);
  OpenDocument& doc = *where.doc_;
  const StoryId story = where.span_->story;
  EraseAt(doc, story, where.span_->start, where.span_->end);
  const int at = InsertionPoint(doc, story, where.span_->start);
  InsertAt(doc, story, at, std::u32string(1, kInlineObject), InheritedFormat(StoryOf(doc, story), at));
  qword::Story& s = StoryOf(doc, story);
  const int k = static_cast<int>(std::count(s.text.begin(), s.text.begin() + at, kInlineObject));
  InlineObject& o = s.inlines[Idx(k)];
  // Kept as the element it is in the file: the paragraph holds it between
  // its runs.
  o.kind = InlineObject::kRaw;
  o.raw = omml;
  return InlineShape(&doc, MakeSpan(doc, story, at, at + 1));
}

// Checks that the span still covers exactly one object mark. Deleting the object collapses the
// span, so a stale handle raises an error instead of reaching another object's data. The reference
// points into the story's list; don't keep it across edits.
InlineObject& InlineShape::Data() const {
  Require(doc_);
  qword::Story& s = StoryOf(*doc_, span_->story);
  if (span_->end != span_->start + 1 || s.text[Idx(span_->start)] != kInlineObject)
    qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
  const int k = static_cast<int>(std::count(s.text.begin(), s.text.begin() + span_->start, kInlineObject));
  return s.inlines[Idx(k)];
}
int InlineShape::Type() const { return RawObjectType(Data()); }
float InlineShape::Width() const { return RawObjectLength(Data(), true); }
// Data() also checks that there is a document, so it has to run before doc_ is used to mark the
// change.
void InlineShape::SetWidth(float v) {
  SetRawObjectLength(Data(), true, v);
  doc_->data.saved = false;
}
float InlineShape::Height() const { return RawObjectLength(Data(), false); }
void InlineShape::SetHeight(float v) {
  SetRawObjectLength(Data(), false, v);
  doc_->data.saved = false;
}
std::string InlineShape::OLEClassType() const { return RawObjectClass(Data()); }
Range InlineShape::ObjectRange() const {
  Require(doc_);
  return Range(doc_, MakeSpan(*doc_, span_->story, span_->start, span_->end));
}
void InlineShape::Delete() {
  // Called for its check alone: an object already deleted raises an error before anything is
  // erased.
  Data();
  EraseAt(*doc_, span_->story, span_->start, span_->end);
}

// ---- Selection --------------------------------------------------------------------

namespace {

// The text selection in doc.sel stays set while shapes are selected, so methods that treat shapes
// differently ask this first.
bool ShapeSelected(const OpenDocument& doc) { return !doc.data.selection.shapes.empty(); }

// Makes this a text selection with its end as the active side. It does not clamp or order its
// arguments; callers pass valid positions with start at or before end.
void PlaceSelection(OpenDocument& doc, int start, int end) {
  // Formatting waiting at an insertion point is lost when the selection leaves it.
  if (doc.pending && !(doc.pendingAt.story == doc.sel->story && doc.pendingAt.start == start && start == end)) {
    doc.pending.reset();
  }
  doc.sel->start = start;
  doc.sel->end = end;
  doc.data.selection.shapes.clear();
  doc.data.selection.startIsActive = false;
}

bool InSet(char32_t c, const std::u32string& set) { return set.find(c) != std::u32string::npos; }

// Everything from 0xC0 up counts as part of a word, so accented and non-Latin letters do not split
// it.
bool IsWordChar(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_' || c >= 0xC0;
}

// One unit step from p; returns the new position.
int Step(const std::u32string& t, int p, int unit, int dir) {
  const int n = static_cast<int>(t.size());
  if (unit == wdCharacter) return std::clamp(p + dir, 0, n);
  if (unit == wdWord) {
    // Goes past a word, or one other character, and then the spaces after it: in "foo bar" a step
    // from 0 ends at 4, the start of "bar".
    if (dir > 0) {
      if (p >= n) return n;
      if (IsWordChar(t[Idx(p)])) {
        while (p < n && IsWordChar(t[Idx(p)])) ++p;
      } else {
        ++p;
      }
      while (p < n && t[Idx(p)] == U' ') ++p;
      return p;
    }
    // Backwards the spaces come first and then the word, so steps again end at word starts: in
    // "foo bar" from 7 to 4 and then to 0.
    if (p <= 0) return 0;
    while (p > 0 && t[Idx(p - 1)] == U' ') --p;
    if (p > 0 && IsWordChar(t[Idx(p - 1)])) {
      while (p > 0 && IsWordChar(t[Idx(p - 1)])) --p;
    } else if (p > 0) {
      --p;
    }
    return p;
  }
  qrt::Raise(qrt::kErrInvalidCall, "Only characters and words can be moved by.");
}

}  // namespace

int Selection::Type() const {
  if (ShapeSelected(*doc_)) return wdSelectionShape;
  const RangeSpan& s = *doc_->sel;
  if (s.end == s.start) return wdSelectionIP;
  // One selected character is an inline shape only if it is an object mark; the empty case was
  // handled above, so there is a character to look at.
  if (s.end == s.start + 1 && StoryOf(*doc_, s.story).text[Idx(s.start)] == kInlineObject) return wdSelectionInlineShape;
  return wdSelectionNormal;
}
int Selection::Start() const { return doc_->sel->start; }
int Selection::End() const { return doc_->sel->end; }
// Unlike Range::SetStart this goes through PlaceSelection, so it also ends a selection of shapes
// and may drop waiting formatting.
void Selection::SetStart(int position) {
  const int p = ClampPosition(*doc_, doc_->sel->story, position);
  PlaceSelection(*doc_, p, std::max(p, doc_->sel->end));
}
void Selection::SetEnd(int position) {
  const int p = ClampPosition(*doc_, doc_->sel->story, position);
  PlaceSelection(*doc_, std::min(p, doc_->sel->start), p);
}
void Selection::SetRange(int start, int end) {
  PlaceSelection(*doc_, ClampPosition(*doc_, doc_->sel->story, std::min(start, end)),
          ClampPosition(*doc_, doc_->sel->story, std::max(start, end)));
}
std::string Selection::Text() const { return ToUtf8(TextOf(*doc_, *doc_->sel)); }
void Selection::SetText(const std::string& text) { ReplaceSpan(*doc_, *doc_->sel, FromUtf8(text)); }
// A snapshot with its own span: moving the selection later does not move it. Font, Fields and Find
// share the selection's span instead and follow it.
qword::Range Selection::Range() const {
  const RangeSpan& s = *doc_->sel;
  return qword::Range(doc_, MakeSpan(*doc_, s.story, s.start, s.end));
}
int Selection::CharactersCount() const { return doc_->sel->end - doc_->sel->start; }
qword::Range Selection::Characters(int index) const { return Range().Characters(index); }
qword::Font Selection::Font() const { return qword::Font(doc_, doc_->sel, true); }
qword::Fields Selection::Fields() const { return qword::Fields(doc_, doc_->sel); }
qword::Find Selection::Find() const { return qword::Find(doc_, doc_->sel, doc_->selectionFind, true); }
qword::InlineShapes Selection::InlineShapes() const { return qword::InlineShapes(doc_, doc_->sel); }
qword::ShapeRange Selection::ShapeRange() const {
  if (ShapeSelected(*doc_)) {
    std::vector<int> ids;
    // Shapes are selected by name, so names that no longer exist are skipped and the result may be
    // shorter than the list, even empty.
    for (const std::string& name : doc_->data.selection.shapes) {
      ShapeLocation l = LocateByName(doc_->data, name);
      if (l.shape != nullptr) ids.push_back(l.shape->id);
    }
    return qword::ShapeRange(doc_, ids);
  }
  // An insertion point holds no shapes here, while Range::ShapeRange would return one anchored
  // exactly at it.
  if (doc_->sel->start == doc_->sel->end) return qword::ShapeRange(doc_, {});
  return Range().ShapeRange();
}
double Selection::Information(int type) const {
  if (ShapeSelected(*doc_)) {
    const qword::ShapeRange r = ShapeRange();
    if (r.Count() > 0) {
      // A selected shape is answered for by the place in the main text where its outermost group
      // is anchored. If none of the selected names is found, the text selection answers.
      ShapeLocation l = Locate(doc_->data, r.Ids()[0]);
      while (l.parent != nullptr) l = Locate(doc_->data, l.parent->id);
      return InformationOf(*doc_, RangeSpan{kMainStory, l.shape->anchor, l.shape->anchor}, type);
    }
  }
  return InformationOf(*doc_, *doc_->sel, type);
}
void Selection::Collapse(int direction) {
  RangeSpan& s = *doc_->sel;
  if (direction == wdCollapseEnd) {
    PlaceSelection(*doc_, s.end, s.end);
  } else {
    PlaceSelection(*doc_, s.start, s.start);
  }
}
void Selection::WholeStory() { PlaceSelection(*doc_, 0, StoryLength(*doc_, doc_->sel->story)); }

namespace {

// Returns the units really moved, fewer than asked if the story ends first. Extending moves one
// side of the selection; otherwise it collapses and moves as an insertion point.
int Move(OpenDocument& doc, int unit, int count, int extend, int dir) {
  RangeSpan& s = *doc.sel;
  const std::u32string& t = StoryOf(doc, s.story).text;
  doc.data.selection.shapes.clear();
  int moved = 0;
  if (extend == wdExtend) {
    // The flag remembers which side moves, so repeated calls go on from there. From [5, 8) with
    // the end active, five characters to the left take the active side from 8 to 3: the result is
    // [3, 5) with the start active.
    bool startActive = doc.data.selection.startIsActive;
    int anchor = startActive ? s.end : s.start;
    int active = startActive ? s.start : s.end;
    if (s.start == s.end) {
      anchor = active = s.start;
    }
    for (int k = 0; k < count; ++k) {
      const int p = Step(t, active, unit, dir);
      // A step that does not move means the start or end of the text was reached.
      if (p == active) break;
      active = p;
      ++moved;
    }
    s.start = std::min(anchor, active);
    s.end = std::max(anchor, active);
    doc.data.selection.startIsActive = active < anchor;
    return moved;
  }
  int p = dir < 0 ? s.start : s.end;
  // For [2, 5) and two characters to the right, the first move collapses to 5 and the second goes
  // to 6; the result is 2.
  if (s.start != s.end && count > 0) {
    // Collapsing a selection counts as the first move.
    ++moved;
    --count;
  }
  for (int k = 0; k < count; ++k) {
    const int q = Step(t, p, unit, dir);
    if (q == p) break;
    p = q;
    ++moved;
  }
  PlaceSelection(doc, p, p);
  return moved;
}

}  // namespace

int Selection::MoveLeft(int unit, int count, int extend) { return Move(*doc_, unit, count, extend, -1); }
int Selection::MoveRight(int unit, int count, int extend) { return Move(*doc_, unit, count, extend, 1); }

// Moves to the nearest character of the set, looking at no more than |count| characters, backwards
// if count is negative. Returns the signed distance. 0 means not found or already there, and when
// nothing is found the selection stays.
int Selection::MoveUntil(const std::string& cset, int count) {
  const std::u32string set = FromUtf8(cset);
  RangeSpan& s = *doc_->sel;
  const std::u32string& t = StoryOf(*doc_, s.story).text;
  const int n = static_cast<int>(t.size());
  if (count >= 0) {
    const int from = s.end;
    for (int i = from; i < n && i - from < count; ++i) {
      if (InSet(t[Idx(i)], set)) {
        PlaceSelection(*doc_, i, i);
        return i - from;
      }
    }
    return 0;
  }
  const int from = s.start;
  // Backwards the point lands just after the character found: in "ab,cd" from 5 a search for the
  // comma finds it at 2, moves to 3 and returns -2.
  for (int i = from - 1; i >= 0 && from - i <= -count; --i) {
    if (InSet(t[Idx(i)], set)) {
      PlaceSelection(*doc_, i + 1, i + 1);
      return (i + 1) - from;
    }
  }
  return 0;
}

int Selection::MoveStartUntil(const std::string& cset, int count) {
  const std::u32string set = FromUtf8(cset);
  RangeSpan& s = *doc_->sel;
  const std::u32string& t = StoryOf(*doc_, s.story).text;
  const int n = static_cast<int>(t.size());
  const int from = s.start;
  const int end = s.end;
  if (count >= 0) {
    for (int i = from; i < n && i - from < count; ++i) {
      if (InSet(t[Idx(i)], set)) {
        // The search can run past the end of the selection; the end then moves along so that the
        // selection is empty, not reversed.
        PlaceSelection(*doc_, i, std::max(i, end));
        return i - from;
      }
    }
    return 0;
  }
  for (int i = from - 1; i >= 0 && from - i <= -count; --i) {
    if (InSet(t[Idx(i)], set)) {
      PlaceSelection(*doc_, i + 1, end);
      return (i + 1) - from;
    }
  }
  return 0;
}

// Moves just the end, searching from the end in both directions, with the same limits and result
// as MoveUntil.
int Selection::MoveEndUntil(const std::string& cset, int count) {
  const std::u32string set = FromUtf8(cset);
  RangeSpan& s = *doc_->sel;
  const std::u32string& t = StoryOf(*doc_, s.story).text;
  const int n = static_cast<int>(t.size());
  const int from = s.end;
  const int start = s.start;
  if (count >= 0) {
    for (int i = from; i < n && i - from < count; ++i) {
      if (InSet(t[Idx(i)], set)) {
        PlaceSelection(*doc_, start, i);
        return i - from;
      }
    }
    return 0;
  }
  for (int i = from - 1; i >= 0 && from - i <= -count; --i) {
    if (InSet(t[Idx(i)], set)) {
      // An end that passes the start takes it along, leaving an insertion point after the
      // character found.
      PlaceSelection(*doc_, std::min(start, i + 1), i + 1);
      return (i + 1) - from;
    }
  }
  return 0;
}

// Returns the text from count units before the selection up to its start, without moving the
// selection. At the start of the story the result is a default Range, not an empty one in the
// text.
qword::Range Selection::Previous(int unit, int count) const {
  const RangeSpan& s = *doc_->sel;
  if (s.start <= 0) return qword::Range();
  const std::u32string& t = StoryOf(*doc_, s.story).text;
  int p = s.start;
  for (int k = 0; k < count; ++k) p = Step(t, p, unit, -1);
  return qword::Range(doc_, MakeSpan(*doc_, s.story, p, s.start));
}

// The mirror of Previous, from the selection's end. Fewer units are covered if the story ends
// first.
qword::Range Selection::Next(int unit, int count) const {
  const RangeSpan& s = *doc_->sel;
  const std::u32string& t = StoryOf(*doc_, s.story).text;
  if (s.end >= static_cast<int>(t.size())) return qword::Range();
  int p = s.end;
  for (int k = 0; k < count; ++k) p = Step(t, p, unit, 1);
  return qword::Range(doc_, MakeSpan(*doc_, s.story, s.end, p));
}

void Selection::TypeText(const std::string& text) {
  RangeSpan& s = *doc_->sel;
  std::optional<CharFormat> format;
  // Fetched before the edit, because placing the selection after the typed text drops formatting
  // that waited at the old point.
  if (doc_->pending && doc_->pendingAt.story == s.story && doc_->pendingAt.start == s.start && s.start == s.end) {
    format = doc_->pending;
  }
  doc_->data.selection.shapes.clear();
  ReplaceSpan(*doc_, s, FromUtf8(text), format);
  PlaceSelection(*doc_, s.end, s.end);
  if (format) {
    // Typing on keeps the formatting the insertion point was given.
    doc_->pending = format;
    doc_->pendingAt = s;
  }
}

void Selection::TypeParagraph() { TypeText("\r"); }

// Removes the selected text, or else the character before the insertion point; at the start of the
// story nothing goes. Behind a field the whole field is removed, since EraseAt never splits one.
void Selection::TypeBackspace() {
  RangeSpan& s = *doc_->sel;
  if (s.start != s.end) {
    EraseAt(*doc_, s.story, s.start, s.end);
  } else if (s.start > 0) {
    EraseAt(*doc_, s.story, s.start - 1, s.start);
  }
  // Relies on the erase having moved the selection's span along with the text.
  PlaceSelection(*doc_, s.start, s.start);
}

int Selection::Delete(int unit, int count) {
  RangeSpan& s = *doc_->sel;
  // Selected shapes come first and count as one deletion however many they are; the text selection
  // is left alone.
  if (ShapeSelected(*doc_)) {
    qword::ShapeRange r = ShapeRange();
    r.Delete();
    return 1;
  }
  // With text selected, unit and count are ignored.
  if (s.start != s.end) {
    EraseAt(*doc_, s.story, s.start, s.end);
    PlaceSelection(*doc_, s.start, s.start);
    return 1;
  }
  const std::u32string& t = StoryOf(*doc_, s.story).text;
  int p = s.start;
  for (int k = 0; k < count; ++k) p = Step(t, p, unit, 1);
  const int n = EraseAt(*doc_, s.story, s.start, p);
  // For characters the result is what really went, which can exceed count: one character deleted
  // in front of a field of 12 returns 12. For words it is count if anything was removed.
  return n > 0 ? (unit == wdCharacter ? n : count) : 0;
}

void Selection::InsertSymbol(int characterNumber, const std::string& font, bool unicode) {
  (void)unicode;
  RangeSpan& s = *doc_->sel;
  // Character numbers may come as signed 16-bit values: -3913 becomes 61623.
  const char32_t code = static_cast<char32_t>(characterNumber < 0 ? characterNumber + 65536 : characterNumber);
  CharFormat f = InheritedFormat(StoryOf(*doc_, s.story), s.start);
  // An empty font name leaves the inherited symbol font as it is. The format is passed on
  // explicitly, so ReplaceSpan does not take that of the replaced text.
  if (!font.empty()) f.symbolFont = font;
  doc_->data.selection.shapes.clear();
  ReplaceSpan(*doc_, s, std::u32string(1, code), f);
  PlaceSelection(*doc_, s.end, s.end);
}

}  // namespace qword
