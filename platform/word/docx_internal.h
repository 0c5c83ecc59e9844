#pragma once
// Shared by the .docx mapper's translation units: the names and value tables
// of WordprocessingML, small XML helpers, and the writer and reader of one
// story part. Nothing outside platform/word/docx*.cpp includes this.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/word/model.h"
#include "platform/word/package.h"
#include "platform/word/xml_out.h"

namespace qword::docx_internal {

// The first child of each wanted name, found in one walk of node's children
// dispatching each by its name, rather than one walk among the siblings for
// every name looked up.
template <size_t N>
std::array<pugi::xml_node, N> ChildrenNamed(pugi::xml_node node, const char* const (&names)[N]) {
  std::array<pugi::xml_node, N> out{};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    const char* n = c.name();
    for (size_t i = 0; i < N; ++i) {
      if (!out[i] && std::strcmp(n, names[i]) == 0) {
        out[i] = c;
        break;
      }
    }
  }
  return out;
}

// ---- names -----------------------------------------------------------------

inline constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kRelOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kRelCore = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* kRelApp = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr const char* kRelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kRelGlossary = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/glossaryDocument";
inline constexpr const char* kRelSettings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char* kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kRelAttachedTemplate =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/attachedTemplate";
inline constexpr const char* kCtDocument = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* kCtTemplate = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char* kCtGlossary = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.glossary+xml";
inline constexpr const char* kCtSettings = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr const char* kCtStyles = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr const char* kCtCore = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* kCtApp = "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr const char* kUriShape = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr const char* kUriGroup = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
inline constexpr const char* kUriCanvas = "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas";
inline constexpr const char* kUriPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// The cached result of an EQ field is a rectangle filled with a picture of
// the formula, whose id is this prefix (numbered) and whose alternative text
// is the field code; the reader knows it by the id and drops it. Files saved
// before carried an inline picture named kFieldPictureName instead.
inline constexpr const char* kFieldPictureId = "QuorblexEQ";
inline constexpr const char* kFieldPictureName = "Quorblex EQ";
// Print resolution of those pictures.
inline constexpr double kFieldPictureDpi = 300;

inline constexpr std::pair<const char*, const char*> kRootNamespaces[] = {
    {"xmlns:wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
    {"xmlns:mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"xmlns:v", "urn:schemas-microsoft-com:vml"},
    {"xmlns:wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
    {"xmlns:wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
    {"xmlns:wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"mc:Ignorable", "w14 wp14"},
};

// ---- units and small helpers -------------------------------------------------

long long Emu(double pt);
float PtFromEmu(long long emu);
long long Twips(double pt);
float PtFromTwips(long long tw);
std::string Num(long long v);
// VML wants plain decimals; drop trailing zeros for readability.
std::string PtText(double v);
std::string HexColor(Rgb c);
Rgb ParseHexColor(const std::string& hex, Rgb fallback);
pugi::xml_node Add(pugi::xml_node parent, const char* name);
void Set(pugi::xml_node n, const char* attr, const std::string& value);
void SetVal(pugi::xml_node n, const std::string& value);
bool OnOff(pugi::xml_node n);
std::string NodeXml(pugi::xml_node n);
// Appends verbatim XML (a sequence of elements) under parent.
void AppendRaw(pugi::xml_node parent, const std::string& xml);
// Child elements in the order the schema demands: known ones first by their
// rank, the model's verbatim ones merged in by theirs.
void SortChildren(pugi::xml_node parent, const std::vector<std::string>& order);
// The same for the tree parts are written in.
inline XNode Add(XNode parent, const char* name) { return parent.append_child(name); }
void Set(XNode n, const char* attr, std::string_view value);
void SetVal(XNode n, std::string_view value);
void AppendRaw(XNode parent, const std::string& xml);
void SortChildren(XNode parent, const std::vector<std::string>& order);
std::string XmlText(const XmlOut& part);
using qword::XmlText;

extern const std::vector<std::string> kRunPropOrder;
extern const std::vector<std::string> kParaPropOrder;
extern const std::vector<std::string> kSectPropOrder;
extern const std::vector<std::string> kSettingsOrder;

// ---- value tables ------------------------------------------------------------

struct Named {
  int value;
  const char* name;
};

template <size_t N>
const char* NameOf(const Named (&table)[N], int value, const char* fallback) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return fallback;
}
template <size_t N>
int ValueOf(const Named (&table)[N], const std::string& name, int fallback) {
  for (const auto& e : table)
    if (name == e.name) return e.value;
  return fallback;
}

inline constexpr Named kPresetShapes[] = {
    {msoShapeRectangle, "rect"},
    {msoShapeParallelogram, "parallelogram"},
    {msoShapeTrapezoid, "trapezoid"},
    {msoShapeDiamond, "diamond"},
    {msoShapeRoundedRectangle, "roundRect"},
    {msoShapeOctagon, "octagon"},
    {msoShapeIsoscelesTriangle, "triangle"},
    {msoShapeRightTriangle, "rtTriangle"},
    {msoShapeOval, "ellipse"},
    {msoShapeHexagon, "hexagon"},
    {msoShapeCross, "plus"},
    {msoShapeRegularPentagon, "pentagon"},
    {msoShapeCan, "can"},
    {msoShapeCube, "cube"},
    {msoShapeArc, "arc"},
    {msoShapeFlowchartProcess, "flowChartProcess"},
    {msoShapeFlowchartDecision, "flowChartDecision"},
    {msoShapeFlowchartData, "flowChartInputOutput"},
    {msoShapeFlowchartTerminator, "flowChartTerminator"},
};

inline constexpr Named kDashes[] = {
    {msoLineSolid, "solid"},       {msoLineRoundDot, "sysDot"},     {msoLineSquareDot, "sysDash"},
    {msoLineDash, "dash"},         {msoLineDashDot, "dashDot"},     {msoLineDashDotDot, "sysDashDotDot"},
    {msoLineLongDash, "lgDash"},   {msoLineLongDashDot, "lgDashDot"},
};
inline constexpr Named kVmlDashes[] = {
    {msoLineSolid, "solid"},       {msoLineRoundDot, "1 1"},        {msoLineSquareDot, "shortdot"},
    {msoLineDash, "dash"},         {msoLineDashDot, "dashDot"},     {msoLineDashDotDot, "shortdashdotdot"},
    {msoLineLongDash, "longDash"}, {msoLineLongDashDot, "longDashDot"},
};
inline constexpr Named kArrows[] = {
    {msoArrowheadNone, "none"},       {msoArrowheadTriangle, "triangle"}, {msoArrowheadOpen, "arrow"},
    {msoArrowheadStealth, "stealth"}, {msoArrowheadDiamond, "diamond"},   {msoArrowheadOval, "oval"},
};
inline constexpr Named kVmlArrows[] = {
    {msoArrowheadNone, "none"},       {msoArrowheadTriangle, "block"}, {msoArrowheadOpen, "open"},
    {msoArrowheadStealth, "classic"}, {msoArrowheadDiamond, "diamond"}, {msoArrowheadOval, "oval"},
};
inline constexpr Named kArrowSizes[] = {{1, "sm"}, {2, "med"}, {3, "lg"}};
inline constexpr Named kVmlArrowWidths[] = {{1, "narrow"}, {2, "medium"}, {3, "wide"}};
inline constexpr Named kVmlArrowLengths[] = {{1, "short"}, {2, "medium"}, {3, "long"}};

// Office pattern codes 1..48 in order, as DrawingML presets.
inline constexpr const char* kPatterns[] = {
    "pct5",       "pct10",      "pct20",      "pct25",      "pct30",     "pct40",     "pct50",      "pct60",
    "pct70",      "pct75",      "pct80",      "pct90",      "dkHorz",    "dkVert",    "dkDnDiag",   "dkUpDiag",
    "smCheck",    "trellis",    "ltHorz",     "ltVert",     "ltDnDiag",  "ltUpDiag",  "smGrid",     "dotDmnd",
    "wdDnDiag",   "wdUpDiag",   "dashUpDiag", "dashDnDiag", "narVert",   "narHorz",   "dashVert",   "dashHorz",
    "lgConfetti", "lgGrid",     "horzBrick",  "lgCheck",    "smConfetti", "zigZag",   "solidDmnd",  "diagBrick",
    "openDmnd",   "plaid",      "sphere",     "weave",      "dotGrid",   "divot",     "shingle",    "wave"};

inline constexpr Named kAlignments[] = {{wdAlignParagraphLeft, "left"},
                             {wdAlignParagraphCenter, "center"},
                             {wdAlignParagraphRight, "right"},
                             {wdAlignParagraphJustify, "both"}};

inline constexpr Named kPictureFormats[] = {{0, "png"}, {1, "jpeg"}, {2, "gif"}, {3, "bmp"}, {4, "emf"}, {5, "wmf"}, {6, "tiff"}};

int PatternCode(const std::string& prst);
std::string MediaContentType(const std::string& ext);
std::string FormatOfExtension(std::string ext);

// ---- writing -------------------------------------------------------------------

// Relationships and media of one part being written.
struct PartOut {
  std::string part;  // "word/document.xml"
  std::vector<Relationship> rels;
  std::set<std::string> usedIds;
  int* mediaCounter = nullptr;
  Package* pkg = nullptr;
  const std::map<std::string, PackagePart>* others = nullptr;

  std::string NewId() {
    for (int n = 1;; ++n) {
      std::string id = "rIdQb" + std::to_string(n);
      if (!usedIds.count(id)) {
        usedIds.insert(id);
        return id;
      }
    }
  }
  std::string AddRel(const std::string& type, const std::string& target, bool external = false) {
    Relationship r{NewId(), type, target, external};
    rels.push_back(r);
    return r.id;
  }
  std::string AddPicture(const Picture& pic) {
    std::string ext = pic.format.empty() ? "png" : pic.format;
    std::string name;
    do {
      name = "word/media/qbimage" + std::to_string(++*mediaCounter) + "." + ext;
    } while (others->count(name) || pkg->Has(name));
    pkg->SetDefaultContentType(ext, MediaContentType(ext));
    pkg->SetPart(name, pic.bytes, MediaContentType(ext));
    return AddRel(kRelImage, Package::RelativeTarget(part, name));
  }
};

// The name the toolkit gives the index-th inline picture of a story.
inline std::string InlinePictureName(size_t index) { return "Picture " + std::to_string(index + 1); }

// A drawing's distances from the text around it (distT...) and the room its
// effects take (wp:effectExtent), in EMU.
void WriteWrapDistance(XNode drawing, const Sides& d);
void WriteEffectExtent(XNode drawing, const Sides& d);

struct Marker {
  int pos;
  int kind;  // 0 bookmark end, 1 bookmark start, 2 end of an empty bookmark, 3 shape
  std::string name;
  long long id;
  const Shape* shape;
};

class Writer {
 public:
  Writer(const Document& doc, PartOut& out) : doc_(doc), out_(out) {}

  void WriteStory(XNode parent, const Story& story, StoryId sid, const std::vector<const Shape*>& shapes,
                  bool with_bookmarks);

 private:
  void WriteRunProps(XNode r, const CharFormat& f, const CharFormat& base);
  // Whether WriteRunProps writes nothing for f.
  bool NoRunProps(const CharFormat& f, const CharFormat& base) const;
  XNode NewRun(XNode p, const Story& story, size_t pos);
  int TopIndex(const Shape& s) const;
  void WriteShapeRun(XNode p, const Shape& s);
  void WriteAnchor(XNode drawing, const Shape& s);
  void WriteDrawingML(XNode parent, const Shape& s, double ox, double oy, bool top);
  void WriteSpPr(XNode spPr, const Shape& s, double ox, double oy, bool top, bool picture);
  void WriteFill(XNode parent, const FillFormat& f);
  void WriteLine(XNode parent, const LineFormat& l);
  void WriteVml(XNode parent, const Shape& s, bool top, int z);
  void WriteVmlCommon(XNode v, const Shape& s, bool top, int z, bool line);
  // A run's inline picture: wp:inline with its drawing properties.
  void WriteInline(XNode r, const Shape& s, long long id, const std::string& descr);
  // The cached result of the EQ field that begins at `begin`: separator and a
  // run holding the formula's picture, lowered to the baseline. False when
  // the renderer cannot draw the field (it is then written without a result).
  bool WriteFieldPicture(XNode p, const Story& story, size_t begin, size_t end);

  const Document& doc_;
  PartOut& out_;
  bool hasStyles_ = false;
  std::map<const Picture*, std::string> pictureIds_;
  bool fieldPictures_ = false;
  int fieldPictureCount_ = 0;
  std::map<std::string, std::string> fieldPictureIds_;  // PNG bytes -> relationship, one part per drawing
  // The w:id of each bookmark, found once per part.
  const std::map<std::string, long long>& BookmarkIds();
  std::map<std::string, long long> bookmarkIds_;

 public:
  void SetHasStyles(bool v) { hasStyles_ = v; }
  // Whether EQ fields without a result get a picture of their formula as one.
  void SetFieldPictures(bool v) { fieldPictures_ = v; }
};

// ---- reading -------------------------------------------------------------------

struct PartIn {
  std::string part;
  std::map<std::string, Relationship> rels;
  std::set<std::string> consumed;  // relationship ids the model took over
};

// Upper bounds of what a story's XML makes, taken before it is read so that
// its text, formats, paragraphs and shapes are sized once.
struct StoryCounts {
  size_t characters = 0;  // a character of text, or an element, is at most one
  size_t paragraphs = 0;  // the container's children
  size_t drawings = 0;    // each at most one floating shape
};

// Counts one node of a story met in document order, `level` below the
// story's container (1: its children). Returns false for a drawing, whose
// nodes below add nothing: a text box in it has a story of its own.
bool CountStoryNode(pugi::xml_node n, int level, StoryCounts& counts);

// Maps child coordinates (EMU) of a container to page points.
struct Frame {
  double ox = 0, oy = 0;        // page position of the child origin
  double chx = 0, chy = 0;      // child offset that lands on (ox, oy)
  double sx = 1, sy = 1;        // child EMU -> page EMU
  double X(double cx) const { return ox + (cx - chx) * sx / 12700.0; }
  double Y(double cy) const { return oy + (cy - chy) * sy / 12700.0; }
};

class Reader {
 public:
  Reader(const Package& pkg, Document& doc, PartIn& in) : pkg_(pkg), doc_(doc), in_(in) {}

  void ReadStory(pugi::xml_node container, Story& story, StoryId sid, std::vector<Shape>* shapes);
  // The same for a container, nested `depth` deep in `part`, below which the
  // depth of the tree has not been checked: each of its children, and each
  // child of its paragraphs, is checked (throwing as ParseXml does) and
  // counted just before it is read, while its nodes are still in the cache.
  void ReadCheckedStory(pugi::xml_node container, int depth, const std::string& part, int max_depth, Story& story,
                        StoryId sid, std::vector<Shape>* shapes);
  CharFormat defaults;
  // The paragraph styles that give their runs a size other than the
  // default one (a heading's); a run inside such a paragraph that says the
  // default size keeps saying it, since the writer leaves that size unsaid.
  std::set<std::string> stylesWithOwnSize;

 private:
  void ReadStoryBody(pugi::xml_node container, Story& story, StoryId sid, std::vector<Shape>* shapes);
  void ReadParagraph(pugi::xml_node p, Story& story, StoryId sid, std::vector<Shape>* shapes);
  // props: where to note the container's first w:pPr, when wanted.
  void ReadRunContainer(pugi::xml_node node, Story& story, StoryId sid, std::vector<Shape>* shapes,
                        pugi::xml_node* props = nullptr);
  void ReadRun(pugi::xml_node r, Story& story, std::vector<Shape>* shapes);
  CharFormat ReadRunProps(pugi::xml_node rPr) const;
  uint32_t FormatIndex(Story& story, const CharFormat& f);
  void Push(Story& story, char32_t c, const CharFormat& f);
  // A run's text, all in one format, looked up once.
  void PushText(Story& story, std::u32string_view text, const CharFormat& f);
  // A character, and UTF-8 text decoded straight into the story, in a
  // format given by its index into the story's formats.
  void PushAt(Story& story, char32_t c, uint32_t format);
  void PushUtf8(Story& story, const char* text, uint32_t format);
  // The index of a run's format (its properties rPr, null for none).
  uint32_t RunFormatIndex(Story& story, pugi::xml_node rPr);
  bool ReadDrawing(pugi::xml_node drawing, Story& story, std::vector<Shape>* shapes);
  bool ReadAnchor(pugi::xml_node anchor, std::vector<Shape>* shapes, int pos);
  // A floating drawing the model cannot take: kept verbatim as a shape with
  // its name, so it keeps its place in the drawing order.
  void KeepRawShape(pugi::xml_node content, pugi::xml_node anchor, Story& story, std::vector<Shape>* shapes) {
    Shape s;
    s.raw = NodeXml(content);
    s.type = msoAutoShape;
    s.id = anchor.child("wp:docPr").attribute("id").as_int();
    s.name = anchor.child("wp:docPr").attribute("name").as_string();
    s.anchor = static_cast<int>(story.text.size());
    s.width = PtFromEmu(anchor.child("wp:extent").attribute("cx").as_llong());
    s.height = PtFromEmu(anchor.child("wp:extent").attribute("cy").as_llong());
    zorder.emplace_back(anchor.attribute("relativeHeight").as_llong(), shapes->size());
    NoteIds(s);
    shapes->push_back(std::move(s));
  }
  // Takes in the ids of a shape read and of its items.
  void NoteIds(const Shape& s) {
    maxShapeId = std::max(maxShapeId, s.id);
    for (const Shape& c : s.children) NoteIds(c);
  }
  bool ReadDrawingML(pugi::xml_node node, Shape& s, const Frame& frame, bool top, double left, double top_,
                     double width, double height);
  void ReadSpPr(pugi::xml_node spPr, Shape& s, const Frame& frame, bool top, double left, double top_,
                double width, double height, bool* known_geometry);
  bool ReadPicture(pugi::xml_node pic, Picture& out);
  // The size and image of an inline VML shape filled with a picture, kept
  // verbatim as `io`, so that it can be laid out and drawn.
  void ReadVmlPicture(pugi::xml_node pict, InlineObject& io) const;
  // The same for a DrawingML shape in the line filled with a picture (how
  // another word processor saves a formula's picture).
  void ReadShapePicture(pugi::xml_node drawing, InlineObject& io) const;
  // Our cached result of an EQ field (a picture in a field's result, named as
  // we name them): dropped, so the field reads as it was before saving.
  bool DropFieldPicture(pugi::xml_node drawing, const Story& story);
  // A field's separator whose result was only our picture goes with it.
  void DropEmptyResult(Story& story);

  // Checks the depth below k, nested `depth` deep and `level` below the
  // story's container, and makes room in the story for what it may add.
  void CheckAndReserve(pugi::xml_node k, int depth, int level, Story& story, std::vector<Shape>* shapes);

  const Package& pkg_;
  Document& doc_;
  PartIn& in_;
  // While a checked story is read: its part, the limit and the depth of the
  // container whose children are still to be checked (0: none).
  const std::string* checkPart_ = nullptr;
  int maxDepth_ = 0;
  int checkDepth_ = 0;
  bool keepDefaultSize_ = false;  // the paragraph being read is of such a style
  std::map<std::string, std::pair<std::string, Bookmark>> pendingBookmarks_;
  // The story being read: per open field, whether its result has begun; and
  // the story length at which our field picture was last dropped.
  std::vector<bool> fieldInResult_;
  size_t droppedAt_ = std::string::npos;
  const Story* lastStory_ = nullptr;
  uint32_t lastFormat_ = 0;
  uint32_t prevFormat_ = 0;  // the one found before it
  // The format of runs without properties in plainRunStory_.
  const Story* plainRunStory_ = nullptr;
  uint32_t plainRunFormat_ = 0;

 public:
  std::vector<std::pair<long long, size_t>> zorder;  // relativeHeight, index in doc shapes
  // The largest id among the shapes read and their items (0: none), noted
  // as each is read: a walk over them all afterwards would fetch every
  // shape of a long document from memory again.
  int maxShapeId = 0;
};

}  // namespace qword::docx_internal
