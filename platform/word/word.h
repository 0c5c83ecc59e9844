#pragma once
// The object model of the document host: the members the system calls on
// "the running Word", under Word's names and with Word's constants. Objects
// are small handles onto the plain data of model.h; an Application owns the
// open documents and the host state. Failures throw qrt::RuntimeError.
//
// Ranges are live, as in Word: a Range or the Selection keeps covering the
// same text while the document is edited elsewhere (text inserted at or
// inside a range's start widens it; text inserted at its end does not).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/model.h"

namespace qword {

class Application;
class Range;
class Selection;
class ShapeItem;
class ShapeMembers;
class ShapeRange;
class Shapes;
class Fields;
class Find;
class InlineShapes;
struct OpenDocument;

// Word's wdForward / wdBackward counts for the Move...Until members.
inline constexpr int wdForward = 1073741823;
inline constexpr int wdBackward = -1073741823;
// The failure Application.Run raises for a macro it does not know.
inline constexpr int kErrMacroNotFound = -2147352573;
// The failure Word raises for a collection item that does not exist.
inline constexpr int kErrNoSuchItem = 5941;

// What a live range is: a span of one story.
struct RangeSpan {
  StoryId story = kMainStory;
  int start = 0;
  int end = 0;
};

// One change of a story's text: `removed` characters at `at` replaced by
// `inserted` new ones. The session keeps them so that ranges held by one
// process follow what another process typed or deleted.
struct TextEdit {
  StoryId story = kMainStory;
  int at = 0;
  int removed = 0;
  int inserted = 0;
  bool operator==(const TextEdit&) const = default;
};

// Font of a range (or the formatting the selection's insertion point will
// type with). Reading a property that differs along the range gives
// wdUndefined (9999999), or "" for a name. Boolean properties read -1 (True)
// or 0 and accept wdToggle.
class Font {
 public:
  std::string Name() const;
  void SetName(const std::string& name);
  float Size() const;
  void SetSize(float size);
  int Bold() const;
  void SetBold(int value);
  int Italic() const;
  void SetItalic(int value);
  int Superscript() const;
  void SetSuperscript(int value);
  int Subscript() const;
  void SetSubscript(int value);
  int Color() const;
  void SetColor(int rgb);
  int Scaling() const;
  void SetScaling(int percent);
  float Position() const;
  void SetPosition(float points);

 private:
  friend class Range;
  friend class Selection;
  Font(OpenDocument* doc, std::shared_ptr<RangeSpan> span, bool selection) : doc_(doc), span_(std::move(span)), selection_(selection) {}
  template <typename Get>
  auto Read(Get get, decltype(get(CharFormat{})) mixed) const -> decltype(get(CharFormat{}));
  template <typename Set>
  void Write(Set set);
  OpenDocument* doc_;
  std::shared_ptr<RangeSpan> span_;
  bool selection_;
};

// Formatting a replacement applies (Find.Replacement.Font).
class FindFont {
 public:
  void SetName(const std::string& name) { name_ = name; }
  void SetItalic(int value) { italic_ = value != 0; }
  void SetBold(int value) { bold_ = value != 0; }
  void SetSize(float size) { size_ = size; }
  void Clear() { *this = FindFont{}; }
  bool Any() const { return name_ || italic_ || bold_ || size_; }
  void ApplyTo(CharFormat& f) const;

 private:
  std::optional<std::string> name_;
  std::optional<bool> italic_;
  std::optional<bool> bold_;
  std::optional<float> size_;
};

// The settings of a Find object; the selection's persist between calls.
struct FindSettings {
  std::string text;
  std::string replacementText;
  FindFont replacementFont;
  bool forward = true;
  int wrap = wdFindStop;
  bool matchWildcards = false;
  bool matchCase = false;
  bool matchByte = false;
  bool format = false;
  // The last match found: searching again from it goes on after it.
  std::optional<RangeSpan> lastFound;
};

// Find.Execute's optional arguments; those not given keep the Find's settings.
struct FindArgs {
  std::optional<std::string> findText{};
  std::optional<bool> matchCase{};
  std::optional<bool> matchWildcards{};
  std::optional<bool> forward{};
  std::optional<int> wrap{};
  std::optional<bool> format{};
  std::optional<std::string> replaceWith{};
  std::optional<int> replace{};
};

class Replacement {
 public:
  std::string Text() const;
  void SetText(const std::string& text);
  FindFont& Font();
  void ClearFormatting();

 private:
  friend class Find;
  explicit Replacement(std::shared_ptr<FindSettings> s) : s_(std::move(s)) {}
  std::shared_ptr<FindSettings> s_;
};

// Find on a range or on the selection. Found text becomes the range (or the
// selection). Text codes: "^$" any letter, "^#" any digit, "^?" any
// character, "^p" a paragraph mark, "^t" a tab, "^^" a caret. With
// MatchWildcards: ? * [set] [!set] [a-z] {n} {n,} {n,m} @ < > \x and ( ).
class Find {
 public:
  std::string Text() const;
  void SetText(const std::string& text);
  bool Forward() const;
  void SetForward(bool value);
  int Wrap() const;
  void SetWrap(int value);
  bool MatchWildcards() const;
  void SetMatchWildcards(bool value);
  bool MatchCase() const;
  void SetMatchCase(bool value);
  void SetMatchByte(bool value);
  void SetFormat(bool value);
  void ClearFormatting();
  qword::Replacement Replacement() const;
  // Returns whether something was found (and, replacing, replaced).
  bool Execute(const FindArgs& args = {});

 private:
  friend class Range;
  friend class Selection;
  Find(OpenDocument* doc, std::shared_ptr<RangeSpan> span, std::shared_ptr<FindSettings> s, bool selection)
      : doc_(doc), span_(std::move(span)), s_(std::move(s)), selection_(selection) {}
  OpenDocument* doc_;
  std::shared_ptr<RangeSpan> span_;
  std::shared_ptr<FindSettings> s_;
  bool selection_;
};

class Range {
 public:
  Range() = default;
  int Start() const;
  int End() const;
  void SetStart(int position);
  void SetEnd(int position);
  void SetRange(int start, int end);
  StoryId Story() const;
  // The characters of the range as UTF-8, field marks and codes included.
  std::string Text() const;
  // Replaces the range's text; the range then covers the new text, which
  // takes the formatting of the character before it.
  void SetText(const std::string& text);
  // Number of characters; Characters(i) is character i (1-based).
  int CharactersCount() const;
  Range Characters(int index) const;
  qword::Font Font() const;
  qword::Fields Fields() const;
  qword::Find Find() const;
  qword::ShapeRange ShapeRange() const;
  qword::InlineShapes InlineShapes() const;
  int ParagraphAlignment() const;
  void SetParagraphAlignment(int alignment);
  void Select() const;
  void Delete();
  void Collapse(int direction = wdCollapseStart);
  void InsertAfter(const std::string& text);
  void InsertBefore(const std::string& text);
  // Replaces single characters of the range's story in one edit: each entry
  // takes out the character at its story position and puts its text (UTF-8;
  // empty: nothing) in its place, with that character's formatting. Held
  // ranges move as if each were replaced on its own, the last first. The
  // rest of the story moves once, not once per character.
  void ReplaceCharacters(std::vector<std::pair<int, std::string>> changes);
  double Information(int type) const;
  bool IsValid() const { return doc_ != nullptr; }

 private:
  friend class Doc;
  friend class Selection;
  friend class Fields;
  friend class Field;
  friend class Find;
  friend class ShapeItem;
  friend class Application;
  friend class AutoTextItem;
  friend class InlineShape;
  friend class InlineShapes;
  friend class AutoCorrect;
  friend class ShapeTextFrame;
  Range(OpenDocument* doc, std::shared_ptr<RangeSpan> span) : doc_(doc), span_(std::move(span)) {}
  OpenDocument* doc_ = nullptr;
  std::shared_ptr<RangeSpan> span_;
};

class Field {
 public:
  // The field's code (between the begin mark and the separator, or the end
  // mark when there is no result) and its result.
  Range Code() const;
  Range Result() const;
  // The whole field, marks included.
  Range All() const;
  bool ShowCodes() const;
  void SetShowCodes(bool value);
  void Select() const;
  void Delete();

 private:
  friend class Fields;
  Field(OpenDocument* doc, std::shared_ptr<RangeSpan> span) : doc_(doc), span_(std::move(span)) {}
  OpenDocument* doc_;
  std::shared_ptr<RangeSpan> span_;  // begin mark .. end mark + 1
};

class Fields {
 public:
  int Count() const;
  Field Item(int index) const;  // 1-based
  // Fields.Add(Range, Type, Text, PreserveFormatting). With Type wdFieldEmpty
  // the Text becomes the code; without Text the range's text does. The new
  // field has no result.
  Field Add(const Range& where, int type = wdFieldEmpty, const std::optional<std::string>& text = std::nullopt,
            bool preserveFormatting = false);
  void ToggleShowCodes();

 private:
  friend class Range;
  friend class Selection;
  friend class Doc;
  Fields(OpenDocument* doc, std::shared_ptr<RangeSpan> span) : doc_(doc), span_(std::move(span)) {}
  std::vector<Field> List() const;
  OpenDocument* doc_;
  std::shared_ptr<RangeSpan> span_;  // null: the whole main story
};


// The members Shape.Line and Shape.Fill share: reading reads the first
// shape's format, writing writes every shape's.
template <typename Format, Format Shape::*Part>
class ShapeFormat {
 public:
  bool Visible() const;
  void SetVisible(bool value);
  Rgb ForeColor() const;  // ForeColor.RGB
  // A colour makes the line or fill visible.
  void SetForeColor(Rgb rgb);

 protected:
  ShapeFormat(OpenDocument* doc, std::vector<int> ids) : doc_(doc), ids_(std::move(ids)) {}
  const Format& First() const;
  void Each(const std::function<void(Format&)>& f);
  OpenDocument* doc_;
  std::vector<int> ids_;
};

// Shape.Line
class ShapeLine : public ShapeFormat<LineFormat, &Shape::line> {
 public:
  float Weight() const;
  void SetWeight(float points);
  int DashStyle() const;
  void SetDashStyle(int style);
  int BeginArrowheadStyle() const;
  void SetBeginArrowheadStyle(int value);
  int BeginArrowheadLength() const;
  void SetBeginArrowheadLength(int value);
  int BeginArrowheadWidth() const;
  void SetBeginArrowheadWidth(int value);
  int EndArrowheadStyle() const;
  void SetEndArrowheadStyle(int value);
  int EndArrowheadLength() const;
  void SetEndArrowheadLength(int value);
  int EndArrowheadWidth() const;
  void SetEndArrowheadWidth(int value);

 private:
  friend class ShapeMembers;
  using ShapeFormat::ShapeFormat;
};

// Shape.Fill
class ShapeFill : public ShapeFormat<FillFormat, &Shape::fill> {
 public:
  Rgb BackColor() const;
  void SetBackColor(Rgb rgb);
  float Transparency() const;
  void SetTransparency(float value);
  int Pattern() const;
  int Type() const;  // msoFillSolid or msoFillPatterned
  void Solid();
  void Patterned(int pattern);

 private:
  friend class ShapeMembers;
  using ShapeFormat::ShapeFormat;
};

extern template class ShapeFormat<LineFormat, &Shape::line>;
extern template class ShapeFormat<FillFormat, &Shape::fill>;

// Shape.TextFrame
class ShapeTextFrame {
 public:
  float MarginLeft() const;
  void SetMarginLeft(float v);
  float MarginRight() const;
  void SetMarginRight(float v);
  float MarginTop() const;
  void SetMarginTop(float v);
  float MarginBottom() const;
  void SetMarginBottom(float v);
  int AutoSize() const;
  void SetAutoSize(int v);
  bool WordWrap() const;
  void SetWordWrap(bool v);
  // The text frame's whole story, its last paragraph mark included.
  Range TextRange() const;

 private:
  friend class ShapeMembers;
  ShapeTextFrame(OpenDocument* doc, int id) : doc_(doc), id_(id) {}
  TextFrame& Get() const;
  OpenDocument* doc_;
  int id_;
};

// The nodes of a curve or freeform (Shape.Nodes).
class ShapeNodes {
 public:
  int Count() const;
  PointF Item(int index) const;  // 1-based
  // Sets the type of the segment that follows node index (for a control
  // point, of the curve it belongs to): a line segment made a curve gains two
  // control points, a curve made a line loses its two.
  void SetSegmentType(int index, int segmentType);

 private:
  friend class ShapeMembers;
  ShapeNodes(OpenDocument* doc, int id) : doc_(doc), id_(id) {}
  OpenDocument* doc_;
  int id_;
};

// The members a shape and a set of shapes share, declared once so that a new
// shape property serves both. Reading a member reads it from the first shape;
// writing writes all; Left and Top are those of the bounding box of the
// shapes.
class ShapeMembers {
 public:
  // Of a single shape only. Names stay unique within the document: a name
  // another shape holds is made unique by a number, as Word does for
  // duplicates.
  std::string Name() const;
  void SetName(const std::string& name);
  int Type() const;  // msoShapeTypeMixed when the shapes differ
  int AutoShapeType() const;
  float Left() const;
  void SetLeft(float v);
  float Top() const;
  void SetTop(float v);
  float Width() const;
  void SetWidth(float v);
  float Height() const;
  void SetHeight(float v);
  float Rotation() const;
  void SetRotation(float degrees);
  int RelativeHorizontalPosition() const;
  void SetRelativeHorizontalPosition(int v);
  int RelativeVerticalPosition() const;
  void SetRelativeVerticalPosition(int v);
  bool LockAspectRatio() const;
  void SetLockAspectRatio(bool v);
  int HorizontalFlip() const;
  int VerticalFlip() const;
  void Flip(int msoFlipCmd);  // 0 horizontal, 1 vertical
  int WrapType() const;       // WrapFormat.Type
  void SetWrapType(int v);
  ShapeLine Line() const;
  ShapeFill Fill() const;
  ShapeTextFrame TextFrame() const;  // of the first shape
  ShapeNodes Nodes() const;          // of the first shape
  qword::Shapes GroupItems() const;
  qword::Shapes CanvasItems() const;
  // The groups' items; the handle no longer refers to the groups.
  qword::ShapeRange Ungroup();
  // Selects the shapes; with replace false they join the shape selection.
  void Select(bool replace = true) const;
  // The handle no longer refers to the deleted shapes.
  void Delete();
  void ZOrder(int command);
  void IncrementLeft(float v);
  void IncrementTop(float v);
  void IncrementRotation(float degrees);

 protected:
  ShapeMembers() = default;
  ShapeMembers(OpenDocument* doc, std::vector<int> ids) : doc_(doc), ids_(std::move(ids)) {}
  int FirstId() const;
  Shape& First() const;
  void Each(const std::function<void(Shape&)>& f) const;
  OpenDocument* doc_ = nullptr;
  std::vector<int> ids_;
};

// A floating shape: of the document, a group item or a canvas item. Left and
// Top are relative to the page, for a canvas item relative to its canvas.
class ShapeItem : public ShapeMembers {
 public:
  int Id() const { return ids_.empty() ? 0 : ids_.front(); }
  // For a line: its end points.
  PointF BeginPoint() const;
  PointF EndPoint() const;
  Range Anchor() const;
  bool IsValid() const;

 private:
  friend class Shapes;
  friend class ShapeMembers;
  friend class ShapeRange;
  friend class Selection;
  friend class Doc;
  ShapeItem(OpenDocument* doc, int id) : ShapeMembers(doc, {id}) {}
};

// A set of shapes (Shapes.Range, Selection.ShapeRange, Range.ShapeRange).
class ShapeRange : public ShapeMembers {
 public:
  int Count() const;
  ShapeItem Item(int index) const;  // 1-based
  // Groups the shapes into a new group shape, which comes in front of the
  // frontmost of them. Fewer than two shapes, or shapes of different
  // collections, cannot be grouped.
  ShapeItem Group();
  void Align(int alignCmd, bool relativeToPage = false);
  std::vector<int> Ids() const { return ids_; }

 private:
  friend class Shapes;
  friend class ShapeMembers;
  friend class ShapeItem;
  friend class Selection;
  friend class Range;
  friend class Doc;
  ShapeRange(OpenDocument* doc, std::vector<int> ids) : ShapeMembers(doc, std::move(ids)) {}
};

class FreeformBuilder {
 public:
  // AddNodes(SegmentType, EditingType, X1, Y1, X2, Y2, X3, Y3): a curve with
  // corner editing takes two control points and the end point.
  void AddNodes(int segmentType, int editingType, float x1, float y1, float x2 = 0, float y2 = 0, float x3 = 0,
                float y3 = 0);
  // The path becomes a freeform shape; it is closed when its last node falls
  // on its first.
  ShapeItem ConvertToShape();

 private:
  friend class Shapes;
  FreeformBuilder(OpenDocument* doc, int parent, std::vector<PathNode> nodes)
      : doc_(doc), parent_(parent), nodes_(std::move(nodes)) {}
  OpenDocument* doc_;
  int parent_;
  std::vector<PathNode> nodes_;
};

// The floating shapes of a document, or the items of a group or canvas.
// Positions given to a canvas's items are relative to the canvas.
class Shapes {
 public:
  int Count() const;
  ShapeItem Item(int index) const;               // 1-based
  ShapeItem Item(const std::string& name) const;  // by name, anywhere below
  qword::ShapeRange Range(const std::vector<std::string>& names) const;
  qword::ShapeRange Range(const std::vector<int>& indexes) const;
  ShapeItem AddLine(float beginX, float beginY, float endX, float endY);
  ShapeItem AddShape(int type, float left, float top, float width, float height);
  // AddCurve(points): a cubic Bézier path of 3k + 1 points, k >= 1.
  ShapeItem AddCurve(const std::vector<PointF>& points);
  FreeformBuilder BuildFreeform(int editingType, float x1, float y1);
  // anchor: a range of the main text whose start the box is anchored at (it
  // shows on that position's page); none: the selection's paragraph.
  ShapeItem AddTextbox(int orientation, float left, float top, float width, float height,
                       const qword::Range* anchor = nullptr);
  ShapeItem AddLabel(int orientation, float left, float top, float width, float height);
  ShapeItem AddCanvas(float left, float top, float width, float height);
  // A picture file; width and height below 0 take the image's own size.
  ShapeItem AddPicture(const std::string& fileName, float left, float top, float width = -1, float height = -1);
  ShapeItem AddPictureData(const Picture& picture, float left, float top, float width, float height);

 private:
  friend class Doc;
  friend class ShapeMembers;
  friend class ShapeRange;
  friend class FreeformBuilder;
  Shapes(OpenDocument* doc, int parent) : doc_(doc), parent_(parent) {}
  ShapeItem Add(Shape shape);
  OpenDocument* doc_;
  int parent_;  // 0: the document's own shapes
};

class InlineShape {
 public:
  int Type() const;
  float Width() const;
  void SetWidth(float v);
  float Height() const;
  void SetHeight(float v);
  // OLEFormat.ClassType of an embedded or linked object ("Equation.3"...),
  // "" for anything else.
  std::string OLEClassType() const;
  Range ObjectRange() const;  // InlineShape.Range
  void Delete();

 private:
  friend class InlineShapes;
  InlineShape(OpenDocument* doc, std::shared_ptr<RangeSpan> span) : doc_(doc), span_(std::move(span)) {}
  InlineObject& Data() const;
  OpenDocument* doc_;
  std::shared_ptr<RangeSpan> span_;
};

class InlineShapes {
 public:
  int Count() const;
  InlineShape Item(int index) const;  // 1-based
  // An inline picture at the range (replacing it); sizes below 0 take the
  // image's own size.
  InlineShape AddPicture(const std::string& fileName, const Range& where, float width = -1, float height = -1);
  InlineShape AddPictureData(const Picture& picture, const Range& where, float width, float height);
  // An Office Math equation (an m:oMath element) at the range, replacing it.
  InlineShape AddEquation(const std::string& omml, const Range& where);

 private:
  friend class Range;
  friend class Selection;
  friend class Doc;
  InlineShapes(OpenDocument* doc, std::shared_ptr<RangeSpan> span) : doc_(doc), span_(std::move(span)) {}
  std::vector<int> Positions() const;
  OpenDocument* doc_;
  std::shared_ptr<RangeSpan> span_;
};

class Selection {
 public:
  int Type() const;
  int Start() const;
  int End() const;
  void SetStart(int position);
  void SetEnd(int position);
  void SetRange(int start, int end);
  std::string Text() const;
  void SetText(const std::string& text);
  qword::Range Range() const;
  int CharactersCount() const;
  qword::Range Characters(int index) const;
  qword::Font Font() const;
  qword::Fields Fields() const;
  qword::Find Find() const;
  qword::ShapeRange ShapeRange() const;
  qword::InlineShapes InlineShapes() const;
  double Information(int type) const;
  void Collapse(int direction = wdCollapseStart);
  void WholeStory();
  // Moves by characters (or words); with wdExtend the active end moves.
  // Returns how many units were moved.
  int MoveLeft(int unit = wdCharacter, int count = 1, int extend = wdMove);
  int MoveRight(int unit = wdCharacter, int count = 1, int extend = wdMove);
  // Moves the insertion point until one of the characters of cset; returns
  // the number of characters moved (negative backward), 0 when none found.
  int MoveUntil(const std::string& cset, int count = wdForward);
  int MoveStartUntil(const std::string& cset, int count = wdForward);
  int MoveEndUntil(const std::string& cset, int count = wdForward);
  // The characters just before the selection.
  qword::Range Previous(int unit = wdCharacter, int count = 1) const;
  qword::Range Next(int unit = wdCharacter, int count = 1) const;
  void TypeText(const std::string& text);
  void TypeParagraph();
  void TypeBackspace();
  int Delete(int unit = wdCharacter, int count = 1);
  // InsertSymbol(CharacterNumber, Font, Unicode): a negative number stands
  // for a code from 0xF000 on (number + 65536).
  void InsertSymbol(int characterNumber, const std::string& font, bool unicode = false);
  void Copy();
  void Cut();
  void Paste();

 private:
  friend class Doc;
  friend class Application;
  explicit Selection(OpenDocument* doc) : doc_(doc) {}
  OpenDocument* doc_;
};

// A custom document property: its name, its kind ("text", "number",
// "date", "yesno") and its value as the file stores it.
struct CustomProperty {
  std::string name;
  std::string type;
  std::string value;
};

class Doc {
 public:
  Doc() = default;  // no document: IsValid() is false
  std::string Name() const;
  std::string FullName() const;
  qword::Range Range(int start, int end) const;
  qword::Range Content() const;
  qword::Shapes Shapes() const;
  qword::InlineShapes InlineShapes() const;
  qword::Fields Fields() const;
  qword::Selection Selection() const;
  // Bookmarks(name).Range; "\Page" is the page holding the selection.
  qword::Range BookmarkRange(const std::string& name) const;
  bool BookmarkExists(const std::string& name) const;
  void AddBookmark(const std::string& name, const qword::Range& range);
  int ParagraphsCount() const;
  qword::Range Paragraph(int index) const;  // 1-based, mark included
  // Paragraphs(index).BaseLineAlignment (wdBaselineAlign...): where the
  // characters of a line sit against its tallest one.
  int ParagraphBaseLineAlignment(int index) const;
  void SetParagraphBaseLineAlignment(int index, int value);
  // Hyperlinks of the main text, in text order: links on text or on inline
  // objects, and HYPERLINK fields. Type is msoHyperlinkRange for a link on
  // text, msoHyperlinkInlineShape for one holding an inline object.
  int HyperlinksCount() const;
  int HyperlinkType(int index) const;
  // Hyperlink.Delete: the link goes; its text or object stays.
  void DeleteHyperlink(int index);
  // For every section: Headers(wdHeaderFooterPrimary).Range.Delete, the
  // bottom border of what remains set to none, and the same deletion of
  // Footers(wdHeaderFooterPrimary). First-page and even-page ones stay.
  void ClearPrimaryHeadersAndFooters();
  // CustomDocumentProperties: values read and stored as text; a value that
  // does not read as its property's kind fails (13) and changes nothing.
  std::vector<CustomProperty> CustomDocumentProperties() const;
  void SetCustomDocumentProperty(const std::string& name, const std::string& value);
  qword::PageSetup& PageSetup() const;
  bool SnapToGrid() const;
  void SetSnapToGrid(bool v);
  bool SnapToShapes() const;
  void SetSnapToShapes(bool v);
  bool EmbedTrueTypeFonts() const;
  void SetEmbedTrueTypeFonts(bool v);
  bool SaveSubsetFonts() const;
  void SetSaveSubsetFonts(bool v);
  bool DoNotEmbedSystemFonts() const;
  void SetDoNotEmbedSystemFonts(bool v);
  // False once the document has changes not yet saved.
  bool Saved() const;
  void SetSaved(bool v);
  std::string AttachedTemplate() const;
  void SetAttachedTemplate(const std::string& path);
  std::string BuiltInDocumentProperty(const std::string& name) const;
  void SetBuiltInDocumentProperty(const std::string& name, const std::string& value);
  int PagesCount() const;
  // The page size of page index (1-based): every page has the section's size.
  PointF PageSize(int index) const;
  void Activate();
  // Save: writes the document to its own file, as a save replaces a file
  // (never a read-only one); fails for a document that has none yet.
  void Save();
  // SaveAs: writes the document to another file, which becomes its own
  // (FullName, Name); the name of another open document fails.
  void SaveAs(const std::string& path);
  // Close: the document leaves the host; unsaved changes are dropped.
  void Close();
  // Whether a shape anywhere in the document (group and canvas items too)
  // bears the name.
  bool ShapeNameTaken(const std::string& name) const;
  Document& Data() const;
  bool IsValid() const { return doc_ != nullptr; }

 private:
  friend class Application;
  friend class AutoTextItem;
  Doc(Application* app, OpenDocument* doc) : app_(app), doc_(doc) {}
  Application* app_ = nullptr;
  OpenDocument* doc_ = nullptr;
};

// A template's AutoText entry, found by its template and name at each use.
class AutoTextItem {
 public:
  std::string Name() const { return name_; }
  std::string Value() const;
  // Inserts the entry at where (replacing it): with richText its formatting,
  // fields and shapes, else its plain text. Returns the inserted range.
  Range Insert(const Range& where, bool richText = true) const;
  // Removes the entry from its template.
  void Delete();

 private:
  friend class Application;
  AutoTextItem(Application* app, std::string templatePath, std::string name)
      : app_(app), template_(std::move(templatePath)), name_(std::move(name)) {}
  const qword::AutoTextEntry& Entry() const;
  Application* app_;
  std::string template_;
  std::string name_;
};

class AutoCorrect {
 public:
  bool CorrectSentenceCaps() const;
  void SetCorrectSentenceCaps(bool v);
  bool ReplaceText() const;
  void SetReplaceText(bool v);
  int EntriesCount() const;
  const AutoCorrectEntry& Entry(int index) const;  // 1-based
  const AutoCorrectEntry* Find(const std::string& name) const;
  // Entries.Add: a plain entry, replacing one of the same name.
  void Add(const std::string& name, const std::string& value);
  // Entries.AddRichText: the range's formatted content.
  void AddRichText(const std::string& name, const Range& range);
  // Entries(name).Apply(Range): the entry takes the range's place, a rich
  // entry with its formatting, fields and shapes, a plain one as text in the
  // formatting of what it replaces. Returns the range of what came in.
  Range Apply(const std::string& name, const Range& where);
  void Delete(const std::string& name);

 private:
  friend class Application;
  explicit AutoCorrect(HostState* s) : s_(s) {}
  HostState* s_;
};

class Application {
 public:
  // Starts with no document; the session adds them.
  Application();
  explicit Application(HostState state);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HostState& State() { return state_; }
  bool Visible() const { return state_.visible; }
  void SetVisible(bool v) { state_.visible = v; }
  std::string Version() const { return state_.version; }
  bool ScreenUpdating() const { return state_.screenUpdating; }
  void SetScreenUpdating(bool v) { state_.screenUpdating = v; }
  HostOptions& Options() { return state_.options; }
  qword::AutoCorrect AutoCorrect() { return qword::AutoCorrect(&state_); }

  // Documents
  int DocumentsCount() const;
  Doc Documents(int index);                // 1-based
  Doc Documents(const std::string& name);  // by Name or FullName
  // Documents.Add(Template): a new document based on the template (its page
  // setup, paragraph and kept package parts), attached to it.
  Doc AddDocument(const std::string& templatePath = "");
  // Documents.Open(FileName, Visible): reads the file and makes it the
  // active document; a document open already from that file is returned as
  // it is. A file that cannot be read fails (damaged: 5792) and changes
  // nothing. Opened with Visible false it has no window of its own: the
  // active document stays the one it was (unless there was none).
  Doc Open(const std::string& path, bool visible = true);
  // Takes a document loaded by the session; it becomes the active one.
  Doc OpenDocumentData(Document document);
  // For the session's steps: the text edits made in a document since the
  // last call, and a newer version of its data put in place with every live
  // range carried through `edits` (the other processes' edits since the
  // version it had; all ranges are lost when `edits` is nullopt, i.e.
  // unknown). The selection becomes the one `fresh` holds. A range whose text
  // was deleted fails with 5825 when used.
  std::vector<TextEdit> TakeEdits(const Doc& doc);
  void ReplaceDocumentData(const Doc& doc, Document fresh, const std::optional<std::vector<TextEdit>>& edits);
  void CloseDocument(const Doc& doc);
  Doc ActiveDocument();
  bool HasActiveDocument() const;
  qword::Selection Selection();

  // Templates: the loader reads a template's file (the .docx layer provides
  // it); loaded templates are kept for the process.
  using TemplateLoader = std::function<Document(const std::string& path)>;
  void SetTemplateLoader(TemplateLoader loader) { loader_ = std::move(loader); }
  void AddTemplate(const std::string& path, Document document);
  const Document& Template(const std::string& path);
  // For what needs only a template's command bars and macros: the loaded
  // template, else what this loader reads (the customizations alone), kept
  // for the process; without it, the template loaded whole.
  void SetTemplateBarsLoader(TemplateLoader loader) { barsLoader_ = std::move(loader); }
  const Document& TemplateBars(const std::string& path);
  // AttachedTemplate.AutoTextEntries(name) of the active document.
  AutoTextItem AutoTextEntry(const std::string& name);
  // AutoTextEntries(name) of a given template (NormalTemplate: the path in
  // State().normalTemplate).
  AutoTextItem AutoTextEntryOf(const std::string& templatePath, const std::string& name);
  // AutoTextEntries.Add(Name, Range) of a template: the range's formatted
  // content, replacing an entry of the same name. A template that cannot be
  // loaded starts empty, as a new Normal template does.
  AutoTextItem AddAutoTextEntry(const std::string& templatePath, const std::string& name, const Range& range);

  // AddIns.Add(FileName, Install)
  void AddIn(const std::string& path, bool install);
  int AddInsCount() const { return static_cast<int>(state_.addIns.size()); }
  const qword::AddIn& AddIns(int index) const;  // 1-based
  void SetAddInInstalled(int index, bool installed);

  // Key bindings of the current customization context.
  std::string CustomizationContext() const { return state_.customizationContext; }
  void SetCustomizationContext(const std::string& path) { state_.customizationContext = path; }
  static int BuildKeyCode(int arg1, int arg2 = wdNoKey, int arg3 = wdNoKey, int arg4 = wdNoKey);
  // FindKey(KeyCode): the binding in the current context (or, failing that,
  // the Normal template's); an unbound key has an empty Command.
  KeyBinding FindKey(int keyCode, int keyCode2 = 0) const;
  void AddKeyBinding(int keyCategory, const std::string& command, int keyCode, int keyCode2 = 0);
  int KeyBindingsCount() const;

  // Command bars by name; Word's own bars are present from the start.
  bool HasCommandBar(const std::string& name) const;
  CommandBar& CommandBars(const std::string& name);
  CommandBar& AddCommandBar(const std::string& name, const std::string& context = "");
  // Controls(index).Execute: runs the control's built-in action or macro.
  void ExecuteControl(const std::string& bar, int index);

  // Run(MacroName): macros are registered by name.
  void RegisterMacro(const std::string& name, std::function<void()> macro);
  void Run(const std::string& macroName);

  // ActiveWindow of the active document.
  int ViewType();
  void SetViewType(int type);
  int Zoom();  // View.Zoom.Percentage
  void SetZoom(int percent);

 private:
  friend class Doc;
  friend class Selection;
  friend class AutoTextItem;
  OpenDocument* Active() const;
  HostState state_;
  std::vector<std::unique_ptr<OpenDocument>> docs_;
  // Closed documents stay alive until the application ends, so that handles
  // still held on them never point at freed memory.
  std::vector<std::unique_ptr<OpenDocument>> closed_;
  OpenDocument* active_ = nullptr;
  std::map<std::string, Document> templates_;
  std::map<std::string, std::function<void()>> macros_;
  TemplateLoader loader_;
  TemplateLoader barsLoader_;
  std::map<std::string, Document> templateBars_;
  int newDocumentNumber_ = 0;
};

// Word's own command bars as the host starts with them.
std::vector<CommandBar> BuiltInCommandBars();

}  // namespace qword
