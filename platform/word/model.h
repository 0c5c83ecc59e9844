#pragma once
// The plain data of the document host: documents with their stories, shapes,
// page setup, properties and AutoText, and the application state that outlives
// one process. No I/O and no behaviour here beyond tiny helpers: the object
// model (word.h) edits this data, the .docx layer maps it to OOXML, the
// renderer draws it and the session persists it.
//
// Values are Word's own: constants keep Word's numbers, geometry is in points
// (single precision, as Word passes it), colours are Word's RGB longs
// (red + green * 256 + blue * 65536).
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qword {

// ---- Word and Office constants ---------------------------------------------

// Shape.Type (MsoShapeType)
enum MsoShapeType : int {
  msoShapeTypeMixed = -2,
  msoAutoShape = 1,
  msoCallout = 2,
  msoChart = 3,
  msoComment = 4,
  msoFreeform = 5,
  msoGroup = 6,
  msoEmbeddedOLEObject = 7,
  msoFormControl = 8,
  msoLine = 9,
  msoLinkedOLEObject = 10,
  msoLinkedPicture = 11,
  msoOLEControlObject = 12,
  msoPicture = 13,
  msoPlaceholder = 14,
  msoTextEffect = 15,
  msoMedia = 16,
  msoTextBox = 17,
  msoScriptAnchor = 18,
  msoTable = 19,
  msoCanvas = 20,
  msoDiagram = 21,
};

// Shape.AutoShapeType (MsoAutoShapeType); AddShape's first argument.
enum MsoAutoShapeType : int {
  msoShapeNotPrimitive = 138,
  msoShapeRectangle = 1,
  msoShapeParallelogram = 2,
  msoShapeTrapezoid = 3,
  msoShapeDiamond = 4,
  msoShapeRoundedRectangle = 5,
  msoShapeOctagon = 6,
  msoShapeIsoscelesTriangle = 7,
  msoShapeRightTriangle = 8,
  msoShapeOval = 9,
  msoShapeHexagon = 10,
  msoShapeCross = 11,
  msoShapeRegularPentagon = 12,
  msoShapeCan = 13,
  msoShapeCube = 14,
  msoShapeArc = 25,
  msoShapeFlowchartProcess = 61,
  msoShapeFlowchartDecision = 63,
  msoShapeFlowchartData = 64,
  msoShapeFlowchartTerminator = 69,
};

enum MsoTriState : int { msoFalse = 0, msoTrue = -1, msoCTrue = 1, msoTriStateToggle = -3, msoTriStateMixed = -2 };

enum MsoLineDashStyle : int {
  msoLineSolid = 1,
  msoLineSquareDot = 2,
  msoLineRoundDot = 3,
  msoLineDash = 4,
  msoLineDashDot = 5,
  msoLineDashDotDot = 6,
  msoLineLongDash = 7,
  msoLineLongDashDot = 8,
};

enum MsoArrowheadStyle : int {
  msoArrowheadNone = 1,
  msoArrowheadTriangle = 2,
  msoArrowheadOpen = 3,
  msoArrowheadStealth = 4,
  msoArrowheadDiamond = 5,
  msoArrowheadOval = 6,
};
enum MsoArrowheadLength : int { msoArrowheadShort = 1, msoArrowheadLengthMedium = 2, msoArrowheadLong = 3 };
enum MsoArrowheadWidth : int { msoArrowheadNarrow = 1, msoArrowheadWidthMedium = 2, msoArrowheadWide = 3 };

enum MsoFillType : int { msoFillSolid = 1, msoFillPatterned = 2 };

enum MsoZOrderCmd : int {
  msoBringToFront = 0,
  msoSendToBack = 1,
  msoBringForward = 2,
  msoSendBackward = 3,
  msoBringInFrontOfText = 4,
  msoSendBehindText = 5,
};

enum MsoSegmentType : int { msoSegmentLine = 0, msoSegmentCurve = 1 };
enum MsoEditingType : int { msoEditingAuto = 0, msoEditingCorner = 1, msoEditingSmooth = 2, msoEditingSymmetric = 3 };
enum MsoTextOrientation : int { msoTextOrientationHorizontal = 1, msoTextOrientationUpward = 2, msoTextOrientationDownward = 3 };
enum MsoAlignCmd : int { msoAlignLefts = 0, msoAlignCenters = 1, msoAlignRights = 2, msoAlignTops = 3, msoAlignMiddles = 4, msoAlignBottoms = 5 };

enum WdWrapType : int {
  wdWrapSquare = 0,
  wdWrapTight = 1,
  wdWrapThrough = 2,
  wdWrapNone = 3,
  wdWrapTopBottom = 4,
  wdWrapBehind = 5,
  wdWrapFront = 3,
  wdWrapInline = 7,
};

enum WdRelativeHorizontalPosition : int {
  wdRelativeHorizontalPositionMargin = 0,
  wdRelativeHorizontalPositionPage = 1,
  wdRelativeHorizontalPositionColumn = 2,
  wdRelativeHorizontalPositionCharacter = 3,
};
enum WdRelativeVerticalPosition : int {
  wdRelativeVerticalPositionMargin = 0,
  wdRelativeVerticalPositionPage = 1,
  wdRelativeVerticalPositionParagraph = 2,
  wdRelativeVerticalPositionLine = 3,
};

enum WdParagraphAlignment : int { wdAlignParagraphLeft = 0, wdAlignParagraphCenter = 1, wdAlignParagraphRight = 2, wdAlignParagraphJustify = 3 };

enum WdSelectionType : int {
  wdNoSelection = 0,
  wdSelectionIP = 1,
  wdSelectionNormal = 2,
  wdSelectionFrame = 3,
  wdSelectionColumn = 4,
  wdSelectionRow = 5,
  wdSelectionBlock = 6,
  wdSelectionInlineShape = 7,
  wdSelectionShape = 8,
};

enum WdInformation : int {
  wdActiveEndAdjustedPageNumber = 1,
  wdActiveEndSectionNumber = 2,
  wdActiveEndPageNumber = 3,
  wdNumberOfPagesInDocument = 4,
  wdHorizontalPositionRelativeToPage = 5,
  wdVerticalPositionRelativeToPage = 6,
  wdHorizontalPositionRelativeToTextBoundary = 7,
  wdVerticalPositionRelativeToTextBoundary = 8,
  wdFirstCharacterColumnNumber = 9,
  wdFirstCharacterLineNumber = 10,
  wdWithInTable = 12,
};

enum WdFieldType : int { wdFieldEmpty = -1, wdFieldSymbol = 57, wdFieldFormula = 49 };
enum WdCollapseDirection : int { wdCollapseEnd = 0, wdCollapseStart = 1 };
enum WdUnits : int { wdCharacter = 1, wdWord = 2, wdSentence = 3, wdParagraph = 4, wdLine = 5, wdStory = 6 };
enum WdMovementType : int { wdMove = 0, wdExtend = 1 };
enum WdFindWrap : int { wdFindStop = 0, wdFindContinue = 1, wdFindAsk = 2 };
enum WdReplace : int { wdReplaceNone = 0, wdReplaceOne = 1, wdReplaceAll = 2 };
enum WdConstants : int { wdUndefined = 9999999, wdToggle = 9999998 };
enum WdColor : int32_t { wdColorAutomatic = -16777216, wdColorBlack = 0, wdColorWhite = 16777215 };
enum WdInlineShapeType : int { wdInlineShapeEmbeddedOLEObject = 1, wdInlineShapeLinkedOLEObject = 2, wdInlineShapePicture = 3, wdInlineShapeLinkedPicture = 4 };
enum MsoHyperlinkType : int { msoHyperlinkRange = 0, msoHyperlinkShape = 1, msoHyperlinkInlineShape = 2 };
enum WdBaselineAlignment : int { wdBaselineAlignTop = 0, wdBaselineAlignCenter = 1, wdBaselineAlignBaseline = 2, wdBaselineAlignFarEast50 = 3, wdBaselineAlignAuto = 4 };
enum WdViewType : int { wdNormalView = 1, wdOutlineView = 2, wdPrintView = 3, wdPrintPreview = 4, wdMasterView = 5, wdWebView = 6, wdReadingView = 7 };
enum WdKeyCategory : int { wdKeyCategoryNil = -1, wdKeyCategoryDisable = 0, wdKeyCategoryCommand = 1, wdKeyCategoryMacro = 2, wdKeyCategoryFont = 3, wdKeyCategoryAutoText = 4, wdKeyCategoryStyle = 5, wdKeyCategorySymbol = 6, wdKeyCategoryPrefix = 7 };
// Key codes: a letter is its upper-case character code, a digit its character
// code; modifiers are added.
enum WdKey : int {
  wdNoKey = 255,
  wdKeyShift = 256,
  wdKeyControl = 512,
  wdKeyAlt = 1024,
  wdKeyCommand = 512,
  wdKeyBackspace = 8,
  wdKeyTab = 9,
  wdKeyReturn = 13,
  wdKeySpacebar = 32,
  wdKeyF1 = 112,
  wdKeyF12 = 123,
  wdKeySemiColon = 186,
  wdKeyEquals = 187,
  wdKeyComma = 188,
  wdKeyHyphen = 189,
  wdKeyPeriod = 190,
  wdKeySlash = 191,
  wdKeyReturnQuote = 192,
  wdKeyOpenSquareBrace = 219,
  wdKeyBackSlash = 220,
  wdKeyCloseSquareBrace = 221,
  wdKeySingleQuote = 222,
};
enum MsoBarPosition : int { msoBarLeft = 0, msoBarTop = 1, msoBarRight = 2, msoBarBottom = 3, msoBarFloating = 4, msoBarPopup = 5 };
enum WdHeaderFooterIndex : int { wdHeaderFooterPrimary = 1, wdHeaderFooterFirstPage = 2, wdHeaderFooterEvenPages = 3 };

// Characters with a meaning of their own inside a story. A field is
// kFieldBegin, its code, kFieldSeparator, its result, kFieldEnd; a field that
// has no result yet (Fields.Add of an empty field) has no separator either:
// kFieldBegin, code, kFieldEnd. Fields nest.
inline constexpr char32_t kParagraphMark = U'\r';
inline constexpr char32_t kFieldBegin = 19;
inline constexpr char32_t kFieldSeparator = 20;
inline constexpr char32_t kFieldEnd = 21;
inline constexpr char32_t kInlineObject = 1;    // an inline picture or kept inline element
inline constexpr char32_t kLineBreak = 11;      // manual line break
inline constexpr char32_t kTab = U'\t';
inline constexpr char32_t kPageBreak = 12;

using Rgb = int32_t;
inline constexpr Rgb MakeRgb(int red, int green, int blue) { return red + green * 256 + blue * 65536; }

// ---- stories ---------------------------------------------------------------

// The formatting of one character. Characters share entries of their story's
// format table, so equal formats must compare equal.
struct CharFormat {
  std::string fontName = "Times New Roman";
  std::string eastAsiaFontName = "宋体";
  float size = 10.5f;
  bool bold = false;
  bool italic = false;
  Rgb color = wdColorAutomatic;
  bool superscript = false;
  bool subscript = false;
  int scaling = 100;          // horizontal scaling, percent
  float position = 0;         // raised (+) or lowered (-) by points
  // A symbol (InsertSymbol, or w:sym): the character is the symbol's code
  // in this font; empty for ordinary text.
  std::string symbolFont;
  // On a field begin mark only: the field shows its code instead of its result.
  bool showCodes = false;
  // On a field begin mark only, as the file said: the result is to be
  // updated when the document opens; the result is not to be updated.
  bool fieldDirty = false;
  bool fieldLocked = false;
  // Run properties the model does not know (w:rPr children), verbatim XML.
  std::string rawRunProps;

  bool operator==(const CharFormat&) const = default;
};

// A paragraph's own data; a story holds one per paragraph mark, in order.
struct Paragraph {
  int alignment = wdAlignParagraphLeft;
  // w:pPr children the model does not know (style, spacing, numbering...),
  // verbatim XML.
  std::string rawProps;
  // Body-level elements that stand before this paragraph and that the model
  // does not know (tables, content controls...), verbatim XML, in order.
  std::string rawBefore;

  bool operator==(const Paragraph&) const = default;
};

struct Picture {
  std::string bytes;      // the image file's bytes
  std::string format;     // "png", "jpeg", "gif", "bmp", "emf", "wmf"
  std::string fileName;   // where it came from, for information only
  // The name and description the picture gives itself inside its drawing
  // where a file made them differ from its drawing's; empty: the same.
  std::string ownName{};
  std::string ownDescr{};

  bool operator==(const Picture&) const = default;
};

// Distances on each side of a drawing, in points.
struct Sides {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  bool operator==(const Sides&) const = default;
};

// What a kInlineObject character stands for. The k-th kInlineObject of a
// story is its inlines[k].
struct InlineObject {
  enum Kind : int { kPicture = 0, kRaw = 1 };
  Kind kind = kPicture;
  int type = wdInlineShapePicture;  // InlineShape.Type
  float width = 0;
  float height = 0;
  Picture picture;
  std::string raw;  // kRaw: run content the model does not know, verbatim XML
  // kPicture, as a file gave them: the drawing's name (empty: the toolkit
  // names it), the room kept from the text around it and the room its
  // effects take beyond its box.
  std::string name;
  Sides wrapDistance;
  Sides effectExtent;

  bool operator==(const InlineObject&) const = default;
};

// A sequence of characters (code points) with their formatting. Invariants:
// format.size() == text.size(); every format index is valid in formats;
// the number of kParagraphMark in text == paragraphs.size(); the number of
// kInlineObject in text == inlines.size(). A story that is not empty ends with
// a paragraph mark.
struct Story {
  std::u32string text;
  std::vector<uint32_t> format;        // per character, index into formats
  std::vector<CharFormat> formats{CharFormat{}};  // entry 0: the story's default
  std::vector<Paragraph> paragraphs;
  std::vector<InlineObject> inlines;
  // Body-level elements after the last paragraph that the model does not know
  // (for the main story: whatever followed the last paragraph except the
  // section properties, which PageSetup keeps).
  std::string rawTail;

  // Every member, the text as memory: a step compares whole documents to
  // tell whether it changed them, and comparing a long text a code point at
  // a time costs more than the rest of the comparison. A new member joins
  // the list.
  bool operator==(const Story& o) const {
    return text.size() == o.text.size() &&
           (text.empty() || std::memcmp(text.data(), o.text.data(), text.size() * sizeof(char32_t)) == 0) &&
           format == o.format && formats == o.formats && paragraphs == o.paragraphs && inlines == o.inlines &&
           rawTail == o.rawTail;
  }
};

// ---- shapes ----------------------------------------------------------------

struct PointF {
  float x = 0;
  float y = 0;
  bool operator==(const PointF&) const = default;
};

struct LineFormat {
  bool visible = true;
  Rgb foreColor = 0;
  float weight = 0.75f;
  int dashStyle = msoLineSolid;
  int beginArrowheadStyle = msoArrowheadNone;
  int beginArrowheadLength = msoArrowheadLengthMedium;
  int beginArrowheadWidth = msoArrowheadWidthMedium;
  int endArrowheadStyle = msoArrowheadNone;
  int endArrowheadLength = msoArrowheadLengthMedium;
  int endArrowheadWidth = msoArrowheadWidthMedium;

  bool operator==(const LineFormat&) const = default;
};

struct FillFormat {
  bool visible = true;
  Rgb foreColor = MakeRgb(255, 255, 255);
  Rgb backColor = MakeRgb(255, 255, 255);
  float transparency = 0;        // 0 opaque .. 1 clear
  int pattern = 0;  // Office pattern code (1 to 48) of Patterned; 0: solid foreColor

  bool operator==(const FillFormat&) const = default;
};

struct TextFrame {
  float marginLeft = 7.2f;
  float marginRight = 7.2f;
  float marginTop = 3.6f;
  float marginBottom = 3.6f;
  int autoSize = 0;     // non-zero: the shape grows with its text
  bool wordWrap = true;
  int orientation = msoTextOrientationHorizontal;
  Story story;          // the text box's own story (TextFrame.TextRange)

  bool operator==(const TextFrame&) const = default;
};

// One node of a curve or freeform path as Word lists them (Shape.Nodes):
// control points of a Bézier segment are nodes too. segmentType is the type
// of the segment that ends at this node (the first node has none).
struct PathNode {
  PointF point;
  int segmentType = msoSegmentLine;
  int editingType = msoEditingAuto;

  bool operator==(const PathNode&) const = default;
};

// A floating shape. Every shape's geometry (children's too) is kept relative
// to the page; Left/Top/Width/Height are the unrotated bounding box.
struct Shape {
  int id = 0;               // unique within the document, never reused
  std::string name;         // unique within the document
  int type = msoAutoShape;  // MsoShapeType
  int autoShapeType = msoShapeRectangle;  // for msoAutoShape (and a text box: rectangle)
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  int relativeHorizontalPosition = wdRelativeHorizontalPositionPage;
  int relativeVerticalPosition = wdRelativeVerticalPositionPage;
  float rotation = 0;       // degrees, clockwise
  // Mirrored in its box. A line runs from the top left corner to the bottom
  // right one unless flipped. A freeform's nodes are stored already mirrored,
  // so its flags stay false.
  bool flipH = false;
  bool flipV = false;
  bool lockAspectRatio = false;
  int wrapType = wdWrapNone;
  bool behindText = false;  // msoSendBehindText / msoBringInFrontOfText
  // A top-level shape: the room kept from the text around it, and the room
  // its effects (shadow, glow) take beyond its box.
  Sides wrapDistance;
  Sides effectExtent;
  LineFormat line;
  FillFormat fill;
  bool hasTextFrame = false;  // text boxes, and AutoShapes that were given text
  TextFrame textFrame;
  // msoFreeform (curves and freeforms): the path in page points.
  std::vector<PathNode> nodes;
  bool closed = false;
  // msoPicture
  Picture picture;
  // msoGroup: its items; msoCanvas: its canvas items. Children are in
  // z-order, back to front.
  std::vector<Shape> children;
  // Position in the main story the shape is anchored to.
  int anchor = 0;
  // Drawing XML the model does not understand (a shape kind it does not know);
  // written back unchanged.
  std::string raw;

  bool operator==(const Shape&) const = default;
};

// ---- document ----------------------------------------------------------------

struct PageSetup {
  // A4 portrait, Word's default margins.
  float pageWidth = 595.3f;
  float pageHeight = 841.9f;
  float topMargin = 72;
  float bottomMargin = 72;
  float leftMargin = 90;
  float rightMargin = 90;
  float headerDistance = 42.55f;
  float footerDistance = 49.6f;
  float gutter = 0;
  int paperCode = 0;  // the printer's paper size number; 0: none said
  // w:sectPr children the model does not know, verbatim XML.
  std::string rawSectionProps;

  bool operator==(const PageSetup&) const = default;
};

struct DocumentOptions {
  bool snapToGrid = true;
  bool snapToShapes = false;
  bool embedTrueTypeFonts = false;
  bool saveSubsetFonts = false;
  bool doNotEmbedSystemFonts = true;

  bool operator==(const DocumentOptions&) const = default;
};

// A story: 0 is the main text, any other value the id of the shape whose text
// frame holds it.
using StoryId = int;
inline constexpr StoryId kMainStory = 0;

struct Bookmark {
  StoryId story = kMainStory;
  int start = 0;
  int end = 0;

  bool operator==(const Bookmark&) const = default;
};

// Rich text: a fragment of a story with its formatting and fields, and the
// floating shapes anchored in it (anchors relative to the fragment's start).
// AutoText entries, rich AutoCorrect entries and the clipboard hold it.
struct RichText {
  Story story;
  std::vector<Shape> shapes;

  bool operator==(const RichText&) const = default;
};

struct AutoTextEntry {
  std::string name;
  RichText value;

  bool operator==(const AutoTextEntry&) const = default;
};

// A package part the model does not know, kept whole.
struct PackagePart {
  std::string bytes;
  std::string contentType;

  bool operator==(const PackagePart&) const = default;
};

// What a selection covers: a range of a story, or shapes by name.
struct SelectionState {
  StoryId story = kMainStory;
  int start = 0;
  int end = 0;
  std::vector<std::string> shapes;  // non-empty: a shape selection
  bool inlineShape = false;         // the range is one inline picture
  bool startIsActive = false;       // extending moved the start

  bool operator==(const SelectionState&) const = default;
};

struct WindowState {
  int viewType = wdPrintView;
  int zoom = 100;  // percent

  bool operator==(const WindowState&) const = default;
};

struct Document {
  std::string fullName;       // path of its file; empty until saved
  std::string name;           // "文档1" for a new document, else the file name
  Story main;
  std::vector<Shape> shapes;  // floating shapes, z-order back to front
  int nextShapeId = 1;
  std::map<std::string, Bookmark> bookmarks;
  PageSetup pageSetup;
  // Built-in document properties under Word's names ("Title", "Subject",
  // "Author", "Keywords", "Comments", "Last Author", "Company", ...).
  std::map<std::string, std::string> builtInProperties;
  DocumentOptions options;
  std::string attachedTemplate;  // full path; empty: the host's Normal template
  std::vector<AutoTextEntry> autoTextEntries;  // a template's glossary
  // Package parts the model does not know (styles, numbering, theme,
  // headers...): part name ("word/styles.xml") -> bytes and content type.
  std::map<std::string, PackagePart> otherParts;
  // Namespaces the main part was read with beyond the writer's own
  // ("xmlns:w15" -> URI), and its mc:Ignorable prefixes: the XML kept
  // verbatim may use them.
  std::map<std::string, std::string> rawNamespaces;
  std::string rawIgnorable;
  SelectionState selection;
  WindowState window;
  bool saved = true;  // no change since the last save

  bool operator==(const Document&) const = default;
};

// ---- application -----------------------------------------------------------

struct AutoCorrectEntry {
  std::string name;
  std::string value;    // the plain text
  bool richText = false;
  RichText rich;        // the formatted value of a rich entry

  bool operator==(const AutoCorrectEntry&) const = default;
};

struct KeyBinding {
  int keyCode = 0;        // BuildKeyCode result
  int keyCode2 = 0;       // second key of a two-key sequence, 0 if none
  int keyCategory = wdKeyCategoryMacro;
  std::string command;
  std::string context;    // the customization context (template path) it lives in

  bool operator==(const KeyBinding&) const = default;
};

struct CommandBarControl {
  std::string caption;
  bool visible = true;
  // What Execute does: a built-in action name ("ClosePath") or a macro name.
  std::string action;

  bool operator==(const CommandBarControl&) const = default;
};

struct CommandBar {
  std::string name;
  bool visible = false;
  int position = msoBarTop;
  std::vector<CommandBarControl> controls;  // Controls(1) is controls[0]
  std::string context;  // template that carries it; empty for Word's own bars

  bool operator==(const CommandBar&) const = default;
};

struct AddIn {
  std::string path;
  bool installed = false;

  bool operator==(const AddIn&) const = default;
};

struct HostOptions {
  bool autoCreateNewDrawings = true;
  bool autoFormatMatchParentheses = true;

  bool operator==(const HostOptions&) const = default;
};

struct AutoCorrectState {
  bool correctSentenceCaps = true;
  bool replaceText = true;
  std::vector<AutoCorrectEntry> entries;

  bool operator==(const AutoCorrectState&) const = default;
};

// Application-level state the session persists between processes.
struct HostState {
  bool visible = true;
  std::string version = "11.0";
  bool screenUpdating = true;
  HostOptions options;
  AutoCorrectState autoCorrect;
  std::string customizationContext;  // template path; empty: Normal
  std::vector<KeyBinding> keyBindings;
  std::vector<CommandBar> commandBars;
  std::vector<AddIn> addIns;
  bool clipboardFilled = false;
  RichText clipboard;
  std::string normalTemplate;  // full path of the host's Normal template
  std::string startupPath;     // Word's start-up folder

  bool operator==(const HostState&) const = default;
};

}  // namespace qword
