#pragma once
// An open document of the host: its plain data and what lives only while it
// is open (live ranges, the selection's find settings, the insertion point's
// pending format). Shared by the object model's sources only.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/runtime/name_table.h"
#include "platform/word/model.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {

// The story of a range whose text another process deleted; using it fails.
inline constexpr StoryId kLostStory = -1;
// Word's error for an object that no longer exists.
inline constexpr int kErrObjectDeleted = 5825;

struct OpenDocument {
  Document data;
  Application* app = nullptr;
  std::vector<std::weak_ptr<RangeSpan>> ranges;
  // The selection's text part (live); data.selection mirrors it when the
  // document's data is read.
  std::shared_ptr<RangeSpan> sel;
  std::shared_ptr<FindSettings> selectionFind = std::make_shared<FindSettings>();
  // Formatting set on the collapsed selection, typed by the next TypeText
  // at that same place.
  std::optional<CharFormat> pending;
  RangeSpan pendingAt;
  // Text edits since the session last took them, for its journal.
  std::vector<TextEdit> edits;
  // Every name a shape of the document may hold, with how many may hold it:
  // names of deleted shapes keep their count, so a name counted 0 or missing
  // here is free and one counted here is checked against the shapes; a
  // renamed shape's old name counts one less. Built at first need; forgotten
  // whenever the data is handed out or replaced, as its holder may rename
  // anything.
  qrt::NameTable names;
  bool namesKnown = false;
  // Each story's fields, found at first need and moved with the edits below;
  // an edit that adds or removes a field mark, and anything that hands out or
  // replaces the data, drops them.
  std::unordered_map<StoryId, FieldIndex> fields;
};

// A span carried through edits made elsewhere, in order. False when what it
// named is gone: a non-empty span whose every character was deleted, or an
// insertion point inside deleted text.
bool CarrySpan(const std::vector<TextEdit>& edits, RangeSpan& span);

// The story a StoryId names; fails (5941) for a shape without a text frame.
Story& StoryOf(OpenDocument& doc, StoryId story);
int StoryLength(OpenDocument& doc, StoryId story);

// A live span, kept up to date by the edits below.
std::shared_ptr<RangeSpan> MakeSpan(OpenDocument& doc, StoryId story, int start, int end);

// Edits that keep every live range, the selection, the bookmarks and the
// shapes' anchors in step. Return the number of characters inserted or removed.
// Where text put at position goes: never after the story's last paragraph mark.
int InsertionPoint(OpenDocument& doc, StoryId story, int position);
int InsertAt(OpenDocument& doc, StoryId story, int position, std::u32string_view text, const CharFormat& format);
int InsertFragmentAt(OpenDocument& doc, StoryId story, int position, const Story& fragment);
int EraseAt(OpenDocument& doc, StoryId story, int start, int end);
// The fields of a story, as the edits above keep them.
const FieldIndex& FieldsOf(OpenDocument& doc, StoryId story);

// A shape anywhere in the tree, with the collection that holds it and its
// parent (nullptr at the top).
struct ShapeLocation {
  Shape* shape = nullptr;
  std::vector<Shape>* container = nullptr;
  Shape* parent = nullptr;
};
ShapeLocation Locate(Document& doc, int id);
ShapeLocation LocateByName(Document& doc, const std::string& name);
Shape& ShapeData(OpenDocument& doc, int id);
std::vector<Shape>& Collection(OpenDocument& doc, int parent);
// A name no shape of the document holds: the wanted one, or it with a number.
std::string UniqueName(OpenDocument& doc, const std::string& wanted, int exceptId);
// Whether a shape anywhere in the document (group and canvas items too)
// bears the name.
bool ShapeNameTaken(OpenDocument& doc, const std::string& name);
// New ids for a copied shape tree (clipboard, AutoText).
void Renumber(Document& doc, Shape& shape);
// Moves a shape and everything inside it.
void MoveShape(Shape& shape, float dx, float dy);
// Clamps a position into the story.
int ClampPosition(OpenDocument& doc, StoryId story, int position);
// The paragraph start where new shapes without an anchor are anchored.
int DefaultAnchor(OpenDocument& doc);

// The Find engine: the first (or, backward, last) match inside [from, to).
struct TextMatch {
  int start = -1;
  int end = -1;
  bool found() const { return start >= 0; }
};
TextMatch SearchText(const std::u32string& text, int from, int to, const FindSettings& settings, bool forward);

// An inline object kept as XML seen through InlineShape: an embedded or
// linked OLE object's type, its size from its VML shape, and its class.
int RawObjectType(const InlineObject& o);
float RawObjectLength(const InlineObject& o, bool width);
void SetRawObjectLength(InlineObject& o, bool width, float points);
std::string RawObjectClass(const InlineObject& o);

}  // namespace qword
