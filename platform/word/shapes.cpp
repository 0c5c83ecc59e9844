// Floating shapes: the Shapes collections, shapes, shape ranges, freeform
// building, groups and canvases.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "platform/runtime/failure.h"
#include "platform/word/host_document.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {

namespace {

// Builds and edits floating shapes, which form a tree: the document holds a list of shapes, and
// groups and canvases hold lists of their own. The handle types keep shape ids instead of pointers
// and look the shape up again when used, because inserting, deleting or reordering moves shapes in
// memory. The Add functions of Shapes and the freeform builder end in Shapes::Add, which sets
// anchor, id and name. Boxes and path nodes stay in page coordinates even inside a canvas, so
// moving and scaling walk down through the children. The order in a list is the stacking order,
// last in front.
size_t Idx(int i) { return static_cast<size_t>(i); }

[[noreturn]] void NoSuchItem() { qrt::Raise(kErrNoSuchItem, "The requested member of the collection does not exist."); }

[[noreturn]] void NotAvailable(const char* what) { qrt::Raise(qrt::kErrInvalidCall, what); }

// Weighs the four points of a cubic curve by the Bernstein polynomials, which add up to 1. At t =
// 0.5 the weights are 1/8, 3/8, 3/8 and 1/8; at t = 1 only d is left, so the sampling ends exactly
// on the end node.
PointF BezierAt(PointF a, PointF b, PointF c, PointF d, float t) {
  const float u = 1 - t;
  const float w0 = u * u * u;
  const float w1 = 3 * u * u * t;
  const float w2 = 3 * u * t * t;
  const float w3 = t * t * t;
  return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

// The bounding box of a path: of its points and of its curves (sampled).
void FitToNodes(Shape& s) {
  // A path without nodes keeps the box it has; the lines below need a first node to start from.
  if (s.nodes.empty()) return;
  float x0 = s.nodes[0].point.x;
  float x1 = x0;
  float y0 = s.nodes[0].point.y;
  float y1 = y0;
  auto add = [&](PointF p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  };
  size_t i = 0;
  while (i + 1 < s.nodes.size()) {
    // A curve takes three nodes after its start: two control points and the end. When fewer than
    // three are left, the next node is joined by a straight line instead. Segments must split a
    // path by the same test, or node edits and box would disagree.
    if (s.nodes[i + 1].segmentType == msoSegmentCurve && i + 3 < s.nodes.size()) {
      // The control points are not added themselves, since the curve need not reach them and the
      // box would come out too large. Sampling starts at 1 because the start point was already
      // counted, as the first node or as the end of the previous segment.
      for (int k = 1; k <= 32; ++k) {
        add(BezierAt(s.nodes[i].point, s.nodes[i + 1].point, s.nodes[i + 2].point, s.nodes[i + 3].point,
                     static_cast<float>(k) / 32.0f));
      }
      i += 3;
    } else {
      add(s.nodes[i + 1].point);
      i += 1;
    }
  }
  s.left = x0;
  s.top = y0;
  s.width = x1 - x0;
  s.height = y1 - y0;
}

// Scales about the fixed point (ox, oy), which stays the same for the nodes and all nested
// children, so that a group keeps its inner layout. With ox = 10 and sx = 2, a left of 30 becomes
// 50 and a width of 20 becomes 40.
void ScaleShape(Shape& s, float ox, float oy, float sx, float sy) {
  s.left = ox + (s.left - ox) * sx;
  s.top = oy + (s.top - oy) * sy;
  s.width *= sx;
  s.height *= sy;
  for (PathNode& n : s.nodes) {
    n.point.x = ox + (n.point.x - ox) * sx;
    n.point.y = oy + (n.point.y - oy) * sy;
  }
  for (Shape& c : s.children) ScaleShape(c, ox, oy, sx, sy);
}

// The box around the shapes' own boxes; rotation is not taken into account. An empty list leaves
// the start values, with x0 greater than x1, so callers must pass at least one shape.
void Union(const std::vector<Shape>& v, float& x0, float& y0, float& x1, float& y1) {
  x0 = y0 = 1e30f;
  x1 = y1 = -1e30f;
  for (const Shape& s : v) {
    x0 = std::min(x0, s.left);
    y0 = std::min(y0, s.top);
    x1 = std::max(x1, s.left + s.width);
    y1 = std::max(y1, s.top + s.height);
  }
}

// The shape type decides first, and the AutoShape type is asked only for the types not listed. A
// text box made by AddTextbox also carries the rectangle AutoShape type but is still named "Text
// Box".
std::string DefaultName(const Shape& s) {
  switch (s.type) {
    case msoLine: return "Line";
    case msoTextBox: return "Text Box";
    case msoFreeform: return "Freeform";
    case msoGroup: return "Group";
    case msoCanvas: return "Canvas";
    case msoPicture: return "Picture";
    default: break;
  }
  switch (s.autoShapeType) {
    case msoShapeRectangle: return "Rectangle";
    case msoShapeOval: return "Oval";
    case msoShapeParallelogram: return "Parallelogram";
    case msoShapeDiamond: return "Diamond";
    case msoShapeRoundedRectangle: return "Rounded Rectangle";
    default: return "AutoShape";
  }
}

// Leaves out the name of the shape exceptId but still goes into its children, whose names do
// count.
void CollectNames(const std::vector<Shape>& v, int exceptId, std::unordered_set<std::string>& out) {
  for (const Shape& s : v) {
    if (s.id != exceptId) out.insert(s.name);
    CollectNames(s.children, exceptId, out);
  }
}

// A negative width or height asks for the picture's own size, and each is filled in by itself. At
// 96 dots per inch, 192 pixels become 144 points. A file that cannot be opened, or in which Qt
// finds no format or size, raises before anything is added to a document.
Picture ReadPicture(const std::string& fileName, float& width, float& height) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) qrt::Raise(qrt::kErrFileNotFound, "File not found: " + fileName);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  Picture p;
  p.bytes = buffer.str();
  p.fileName = fileName;
  // fromRawData does not copy: the array points into p.bytes, which must stay alive and unchanged
  // while the reader works.
  QByteArray data = QByteArray::fromRawData(p.bytes.data(), static_cast<qsizetype>(p.bytes.size()));
  QBuffer device(&data);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device);
  const QSize size = reader.size();
  p.format = reader.format().toStdString();
  // One spelling is kept for the format, so that code comparing it need not know both.
  if (p.format == "jpg") p.format = "jpeg";
  if (!size.isValid() || p.format.empty()) qrt::Raise(qrt::kErrInvalidCall, "The file is not a picture: " + fileName);
  // Pictures without their own resolution are taken at 96 dots per inch.
  if (width < 0) width = static_cast<float>(size.width()) * 72.0f / 96.0f;
  if (height < 0) height = static_cast<float>(size.height()) * 72.0f / 96.0f;
  return p;
}

}  // namespace

namespace {
bool NameTaken(const std::vector<Shape>& v, const std::string& name, int exceptId) {
  for (const Shape& s : v) {
    if ((s.id != exceptId && s.name == name) || NameTaken(s.children, name, exceptId)) return true;
  }
  return false;
}
}  // namespace

namespace {

// An id no shape has, for the walks that leave none out.
constexpr int kNoShape = std::numeric_limits<int>::min();

// Adds a name once for each shape that bears it, nested ones included, so two shapes of the same
// name count twice and dropping one still leaves the other.
void CountNames(const std::vector<Shape>& v, qrt::NameTable& out) {
  for (const Shape& s : v) {
    out.Add(s.name);
    CountNames(s.children, out);
  }
}

// Builds the name table at first need and keeps it until namesKnown is cleared. Code that puts
// named shapes into the document without going through UniqueName has to clear that flag, or the
// table would call a used name free.
qrt::NameTable& KnownNames(OpenDocument& doc) {
  if (!doc.namesKnown) {
    doc.names.Clear();
    CountNames(doc.data.shapes, doc.names);
    doc.namesKnown = true;
  }
  return doc.names;
}

std::string FreeName(Document& doc, const std::string& wanted, int exceptId) {
  if (!NameTaken(doc.shapes, wanted, exceptId)) return wanted;
  // The names are gathered once into a set, so that trying many numbers does not walk the shape
  // tree for each.
  std::unordered_set<std::string> taken;
  CollectNames(doc.shapes, exceptId, taken);
  if (taken.count(wanted) == 0) return wanted;
  // A taken name gets a number, in place of one it already ends with.
  std::string base = wanted;
  const size_t blank = base.find_last_of(' ');
  if (blank != std::string::npos && blank + 1 < base.size() &&
      base.find_first_not_of("0123456789", blank + 1) == std::string::npos) {
    base.resize(blank);
  }
  for (int k = 2;; ++k) {
    std::string candidate = base + " " + std::to_string(k);
    if (taken.count(candidate) == 0) return candidate;
  }
}

}  // namespace

// Returns a name that is free in the whole document and counts it in the table at once, so the
// caller must then give it to the shape. The shape exceptId may keep its own name without clashing
// with itself.
std::string UniqueName(OpenDocument& doc, const std::string& wanted, int exceptId) {
  qrt::NameTable& known = KnownNames(doc);
  // A name no shape was counted for is free without a look at its shapes.
  if (known.Add(wanted) == 0) return wanted;
  // Takes back the count just added, because the name finally given may be a different one; that
  // one is counted below.
  known.Drop(wanted);
  std::string name = FreeName(doc.data, wanted, exceptId);
  known.Add(name);
  return name;
}

// A name missing from the table is surely free, which answers most cheaply. A name found there is
// checked against the shapes themselves, because deleting a shape here does not take its name out
// of the table.
bool ShapeNameTaken(OpenDocument& doc, const std::string& name) {
  if (!KnownNames(doc).Contains(name)) return false;
  return NameTaken(doc.data.shapes, name, kNoShape);
}

// Gives the shape and everything nested in it fresh ids, parent before children. Handles find
// shapes by id, so a copied shape that kept its ids could be confused with its source. Names are
// left as they are.
void Renumber(Document& doc, Shape& shape) {
  shape.id = doc.nextShapeId++;
  for (Shape& c : shape.children) Renumber(doc, c);
}

// Nodes and children hold page coordinates of their own, not offsets from the shape, so they have
// to move by the same amount.
void MoveShape(Shape& s, float dx, float dy) {
  s.left += dx;
  s.top += dy;
  for (PathNode& n : s.nodes) {
    n.point.x += dx;
    n.point.y += dy;
  }
  for (Shape& c : s.children) MoveShape(c, dx, dy);
}

// ---- ShapeLine, ShapeFill, ShapeTextFrame, ShapeNodes -------------------------

template <typename Format, Format Shape::*Part>
const Format& ShapeFormat<Format, Part>::First() const {
  // A read answers for the first shape alone, even when the handle covers several, while Each
  // writes to all of them.
  if (ids_.empty()) NoSuchItem();
  return ShapeData(*doc_, ids_[0]).*Part;
}
template <typename Format, Format Shape::*Part>
void ShapeFormat<Format, Part>::Each(const std::function<void(Format&)>& f) {
  for (int id : ids_) f(ShapeData(*doc_, id).*Part);
  doc_->data.saved = false;
}
template <typename Format, Format Shape::*Part>
bool ShapeFormat<Format, Part>::Visible() const {
  return First().visible;
}
template <typename Format, Format Shape::*Part>
void ShapeFormat<Format, Part>::SetVisible(bool v) {
  Each([&](Format& f) { f.visible = v; });
}
template <typename Format, Format Shape::*Part>
Rgb ShapeFormat<Format, Part>::ForeColor() const {
  return First().foreColor;
}
// Setting the colour also shows the line or fill, so a shape whose fill was hidden becomes filled.
template <typename Format, Format Shape::*Part>
void ShapeFormat<Format, Part>::SetForeColor(Rgb rgb) {
  Each([&](Format& f) {
    f.foreColor = rgb;
    f.visible = true;
  });
}

// The member functions are defined in this source file, so both uses are instantiated here;
// another Format and Part pair needs its own line, or linking fails.
template class ShapeFormat<LineFormat, &Shape::line>;
template class ShapeFormat<FillFormat, &Shape::fill>;

float ShapeLine::Weight() const { return First().weight; }
void ShapeLine::SetWeight(float w) {
  if (w < 0) NotAvailable("The line weight cannot be negative.");
  Each([&](LineFormat& l) { l.weight = w; });
}
int ShapeLine::DashStyle() const { return First().dashStyle; }
// The style, length and width setters test a range instead of a list, relying on the constants
// having consecutive values. The test comes before Each, so a refused value changes no shape.
void ShapeLine::SetDashStyle(int v) {
  if (v < msoLineSolid || v > msoLineLongDashDot) NotAvailable("Invalid dash style.");
  Each([&](LineFormat& l) { l.dashStyle = v; });
}
int ShapeLine::BeginArrowheadStyle() const { return First().beginArrowheadStyle; }
void ShapeLine::SetBeginArrowheadStyle(int v) {
  if (v < msoArrowheadNone || v > msoArrowheadOval) NotAvailable("Invalid arrowhead style.");
  Each([&](LineFormat& l) { l.beginArrowheadStyle = v; });
}
int ShapeLine::BeginArrowheadLength() const { return First().beginArrowheadLength; }
void ShapeLine::SetBeginArrowheadLength(int v) {
  if (v < msoArrowheadShort || v > msoArrowheadLong) NotAvailable("Invalid arrowhead length.");
  Each([&](LineFormat& l) { l.beginArrowheadLength = v; });
}
int ShapeLine::BeginArrowheadWidth() const { return First().beginArrowheadWidth; }
void ShapeLine::SetBeginArrowheadWidth(int v) {
  if (v < msoArrowheadNarrow || v > msoArrowheadWide) NotAvailable("Invalid arrowhead width.");
  Each([&](LineFormat& l) { l.beginArrowheadWidth = v; });
}
int ShapeLine::EndArrowheadStyle() const { return First().endArrowheadStyle; }
void ShapeLine::SetEndArrowheadStyle(int v) {
  if (v < msoArrowheadNone || v > msoArrowheadOval) NotAvailable("Invalid arrowhead style.");
  Each([&](LineFormat& l) { l.endArrowheadStyle = v; });
}
int ShapeLine::EndArrowheadLength() const { return First().endArrowheadLength; }
void ShapeLine::SetEndArrowheadLength(int v) {
  if (v < msoArrowheadShort || v > msoArrowheadLong) NotAvailable("Invalid arrowhead length.");
  Each([&](LineFormat& l) { l.endArrowheadLength = v; });
}
int ShapeLine::EndArrowheadWidth() const { return First().endArrowheadWidth; }
void ShapeLine::SetEndArrowheadWidth(int v) {
  if (v < msoArrowheadNarrow || v > msoArrowheadWide) NotAvailable("Invalid arrowhead width.");
  Each([&](LineFormat& l) { l.endArrowheadWidth = v; });
}

Rgb ShapeFill::BackColor() const { return First().backColor; }
void ShapeFill::SetBackColor(Rgb rgb) {
  Each([&](FillFormat& f) { f.backColor = rgb; });
}
float ShapeFill::Transparency() const { return First().transparency; }
void ShapeFill::SetTransparency(float v) {
  if (v < 0 || v > 1) NotAvailable("The transparency must be between 0 and 1.");
  Each([&](FillFormat& f) { f.transparency = v; });
}
int ShapeFill::Pattern() const { return First().pattern; }
// Pattern 0 stands for a solid fill, so the type is derived from the pattern and not stored. Solid
// sets the pattern to 0, and Patterned accepts only 1 to 48, which keeps the two apart.
int ShapeFill::Type() const { return First().pattern == 0 ? msoFillSolid : msoFillPatterned; }
void ShapeFill::Solid() {
  Each([&](FillFormat& f) {
    f.pattern = 0;
    f.visible = true;
  });
}
void ShapeFill::Patterned(int pattern) {
  if (pattern < 1 || pattern > 48) NotAvailable("Invalid pattern.");
  Each([&](FillFormat& f) {
    f.pattern = pattern;
    f.visible = true;
  });
}


TextFrame& ShapeTextFrame::Get() const {
  Shape& s = ShapeData(*doc_, id_);
  StoryOf(*doc_, id_);  // gives an AutoShape its text frame when it has none
  return s.textFrame;
}
float ShapeTextFrame::MarginLeft() const { return Get().marginLeft; }
void ShapeTextFrame::SetMarginLeft(float v) { Get().marginLeft = v; }
float ShapeTextFrame::MarginRight() const { return Get().marginRight; }
void ShapeTextFrame::SetMarginRight(float v) { Get().marginRight = v; }
float ShapeTextFrame::MarginTop() const { return Get().marginTop; }
void ShapeTextFrame::SetMarginTop(float v) { Get().marginTop = v; }
float ShapeTextFrame::MarginBottom() const { return Get().marginBottom; }
void ShapeTextFrame::SetMarginBottom(float v) { Get().marginBottom = v; }
int ShapeTextFrame::AutoSize() const { return Get().autoSize; }
void ShapeTextFrame::SetAutoSize(int v) { Get().autoSize = v; }
bool ShapeTextFrame::WordWrap() const { return Get().wordWrap; }
void ShapeTextFrame::SetWordWrap(bool v) { Get().wordWrap = v; }
Range ShapeTextFrame::TextRange() const {
  // Called for its effect alone: the shape gets its text frame before the length of its text is
  // measured. The shape's id also serves as the number of its story.
  Get();
  return Range(doc_, MakeSpan(*doc_, id_, 0, StoryLength(*doc_, id_)));
}

namespace {

// Only freeforms may be edited by node; any other type raises here, before an index is looked at.
std::vector<PathNode>& PathOf(OpenDocument& doc, int id) {
  Shape& s = ShapeData(doc, id);
  if (s.type != msoFreeform) NotAvailable("This shape has no nodes.");
  return s.nodes;
}

// The segments of a path as [first node, last node] index pairs.
std::vector<std::pair<size_t, size_t>> Segments(const std::vector<PathNode>& nodes) {
  // Neighbouring segments share a node: a line followed by a curve over five nodes gives [0, 1]
  // and [1, 4]. A path of fewer than two nodes gives no segments.
  std::vector<std::pair<size_t, size_t>> out;
  size_t i = 0;
  while (i + 1 < nodes.size()) {
    const bool curve = nodes[i + 1].segmentType == msoSegmentCurve && i + 3 < nodes.size();
    const size_t j = curve ? i + 3 : i + 1;
    out.emplace_back(i, j);
    i = j;
  }
  return out;
}

}  // namespace

int ShapeNodes::Count() const { return static_cast<int>(PathOf(*doc_, id_).size()); }
PointF ShapeNodes::Item(int index) const {
  const auto& n = PathOf(*doc_, id_);
  if (index < 1 || index > static_cast<int>(n.size())) NoSuchItem();
  return n[Idx(index - 1)].point;
}
// Changes the segment that the node, counted from 1, starts or steers as a control point. The end
// node of a segment belongs to the next one, so the last node of the path matches none and no
// segment changes. Asking for the type the segment already has leaves the nodes alone too.
void ShapeNodes::SetSegmentType(int index, int segmentType) {
  auto& n = PathOf(*doc_, id_);
  if (index < 1 || index > static_cast<int>(n.size())) NoSuchItem();
  const size_t i = Idx(index - 1);
  // The index pairs are a separate list worked out beforehand, and the loop stops at the first
  // match; after an insertion or removal the remaining pairs would no longer fit the nodes.
  for (auto [a, b] : Segments(n)) {
    if (i < a || i >= b) continue;
    const bool curve = b - a == 3;
    if (segmentType == msoSegmentCurve && !curve) {
      const PointF p = n[a].point;
      const PointF q = n[b].point;
      // Control points at one and two thirds of the line keep its course unchanged: from (0, 0) to
      // (30, 0) they are (10, 0) and (20, 0). The path grows by two nodes, so the numbers of the
      // later ones shift.
      const PathNode c1{{p.x + (q.x - p.x) / 3, p.y + (q.y - p.y) / 3}, msoSegmentCurve, msoEditingCorner};
      const PathNode c2{{p.x + 2 * (q.x - p.x) / 3, p.y + 2 * (q.y - p.y) / 3}, msoSegmentCurve, msoEditingCorner};
      // Marked before the insertion, because afterwards index b no longer means the end node.
      n[b].segmentType = msoSegmentCurve;
      n.insert(n.begin() + static_cast<long>(a) + 1, {c1, c2});
    } else if (segmentType == msoSegmentLine && curve) {
      n[b].segmentType = msoSegmentLine;
      n.erase(n.begin() + static_cast<long>(a) + 1, n.begin() + static_cast<long>(a) + 3);
    }
    break;
  }
  // The box is derived from the nodes: straightening a curve can shrink it, so it is measured
  // again.
  FitToNodes(ShapeData(*doc_, id_));
  doc_->data.saved = false;
}

// ---- ShapeItem, ShapeRange ----------------------------------------------------------

namespace {

// Items directly in a canvas are stored in page coordinates but reported relative to the canvas:
// with the canvas at 100 and the item at 130, Left gives 30. For any other shape, group items
// included, the offset is 0.
float CanvasOffsetX(OpenDocument& doc, int id) {
  ShapeLocation l = Locate(doc.data, id);
  return (l.parent != nullptr && l.parent->type == msoCanvas) ? l.parent->left : 0;
}
float CanvasOffsetY(OpenDocument& doc, int id) {
  ShapeLocation l = Locate(doc.data, id);
  return (l.parent != nullptr && l.parent->type == msoCanvas) ? l.parent->top : 0;
}

float ShapeLeft(OpenDocument& doc, int id) { return ShapeData(doc, id).left - CanvasOffsetX(doc, id); }
float ShapeTop(OpenDocument& doc, int id) { return ShapeData(doc, id).top - CanvasOffsetY(doc, id); }

void RenameShape(OpenDocument& doc, int id, const std::string& name) {
  if (name.empty()) NotAvailable("A shape name cannot be empty.");
  Shape& s = ShapeData(doc, id);
  const std::string old = s.name;
  s.name = UniqueName(doc, name, id);
  if (s.name != old) doc.names.Drop(old);
  // The selection remembers shapes by name, so it has to follow the rename or the shape would drop
  // out of it.
  for (std::string& n : doc.data.selection.shapes) {
    if (n == old) n = s.name;
  }
  doc.data.saved = false;
}

// Scales from the top left corner, which stays in place, and takes nested children and nodes
// along. For a canvas only the frame changes and its items keep their size. With the aspect ratio
// locked, a shape of 100 by 50 set to width 150 has a factor of 1.5 and gets height 75.
void SetShapeWidth(OpenDocument& doc, int id, float v) {
  Shape& s = ShapeData(doc, id);
  if (v < 0) NotAvailable("The width cannot be negative.");
  // A width of 0 has no ratio to scale by, so the factor is 1.
  const float sx = s.width > 0 ? v / s.width : 1;
  const float h = s.height;
  if (s.type == msoCanvas) {
    s.width = v;
  } else {
    ScaleShape(s, s.left, s.top, sx, 1);
    // Set outright, since scaling cannot bring a width of 0 to v and may round otherwise.
    s.width = v;
  }
  if (s.lockAspectRatio && s.width > 0) {
    const float sy = sx;
    if (s.type == msoCanvas) {
      s.height = h * sy;
    } else {
      ScaleShape(s, s.left, s.top, 1, sy);
    }
  }
  doc.data.saved = false;
}

// The counterpart of SetShapeWidth, with the height leading: a locked shape of 100 by 50 set to
// height 25 has a factor of 0.5 and gets width 50.
void SetShapeHeight(OpenDocument& doc, int id, float v) {
  Shape& s = ShapeData(doc, id);
  if (v < 0) NotAvailable("The height cannot be negative.");
  const float sy = s.height > 0 ? v / s.height : 1;
  const float w = s.width;
  if (s.type == msoCanvas) {
    s.height = v;
  } else {
    ScaleShape(s, s.left, s.top, 1, sy);
    s.height = v;
  }
  if (s.lockAspectRatio) {
    if (s.type == msoCanvas) {
      s.width = w * sy;
    } else {
      ScaleShape(s, s.left, s.top, sy, 1);
    }
  }
  doc.data.saved = false;
}

void RotateShape(OpenDocument& doc, int id, float degrees) {
  // fmod keeps the sign of its argument, hence the correction below: 450 becomes 90, and -90
  // becomes 270.
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  ShapeData(doc, id).rotation = r;
  doc.data.saved = false;
}

// Command 0 flips left to right, and any other value flips top to bottom. Freeforms have their
// nodes rewritten and their flip flags left alone; other shapes only switch the flag. Flipping
// twice restores the shape either way.
void FlipShape(OpenDocument& doc, int id, int cmd) {
  Shape& s = ShapeData(doc, id);
  const bool horizontal = cmd == 0;
  if (s.type == msoFreeform) {
    // A path is mirrored in its box: its nodes say where it runs.
    for (PathNode& n : s.nodes) {
      if (horizontal) {
        // In a box with left 10 and width 40, a node at 20 goes to 2 * 10 + 40 - 20 = 40, as far
        // from the right edge as it was from the left. The box itself does not change.
        n.point.x = 2 * s.left + s.width - n.point.x;
      } else {
        n.point.y = 2 * s.top + s.height - n.point.y;
      }
    }
  } else if (horizontal) {
    s.flipH = !s.flipH;
  } else {
    s.flipV = !s.flipV;
  }
  doc.data.saved = false;
}

void SetShapeWrapType(OpenDocument& doc, int id, int v) {
  Shape& s = ShapeData(doc, id);
  // Lying behind or before the text is kept apart from the wrap type: both wdWrapBehind and 6 are
  // stored as wdWrapNone, with behindText telling them apart. WrapType therefore reads back
  // wdWrapNone for either. Types that do wrap leave behindText as it was.
  if (v == wdWrapBehind) {
    s.behindText = true;
    s.wrapType = wdWrapNone;
  } else if (v == 6) {
    s.behindText = false;
    s.wrapType = wdWrapNone;
  } else {
    s.wrapType = v;
    if (v == wdWrapNone) s.behindText = false;
  }
}

void SelectShape(OpenDocument& doc, int id, bool replace) {
  const Shape& s = ShapeData(doc, id);
  SelectionState& st = doc.data.selection;
  if (replace) st.shapes.clear();
  // A shape already selected is not listed twice.
  if (std::find(st.shapes.begin(), st.shapes.end(), s.name) == st.shapes.end()) st.shapes.push_back(s.name);
  // The text selection collapses to a point in the main text where the outermost enclosing shape
  // is anchored. The clamp keeps it inside the text should the anchor lie beyond its end.
  ShapeLocation l = Locate(doc.data, id);
  while (l.parent != nullptr) l = Locate(doc.data, l.parent->id);
  doc.sel->story = kMainStory;
  doc.sel->start = doc.sel->end = std::clamp(l.shape->anchor, 0, StoryLength(doc, kMainStory));
}

void DeleteShape(OpenDocument& doc, int id) {
  ShapeLocation l = Locate(doc.data, id);
  if (l.shape == nullptr) qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
  // Copied, because the shape and its name are gone after the erase at the end.
  const std::string name = l.shape->name;
  auto& st = doc.data.selection.shapes;
  st.erase(std::remove(st.begin(), st.end(), name), st.end());
  // A selection inside the shape's text (or its items' text) goes back to
  // the main text, where the shape was anchored.
  if (doc.sel->story != kMainStory) {
    bool inside = false;
    // Climbs from the shape whose text holds the selection through its parents, looking for the
    // one being deleted. With a text box 8 inside group 5, deleting 5 visits 8 and then 5 and
    // finds it. This has to run before the erase, while the chain of parents still exists.
    for (ShapeLocation x = Locate(doc.data, doc.sel->story); x.shape != nullptr;
         x = x.parent != nullptr ? Locate(doc.data, x.parent->id) : ShapeLocation{}) {
      inside = inside || x.shape->id == id;
    }
    if (inside) {
      ShapeLocation top = l;
      while (top.parent != nullptr) top = Locate(doc.data, top.parent->id);
      const int anchor = std::clamp(top.shape->anchor, 0, StoryLength(doc, kMainStory));
      *doc.sel = RangeSpan{kMainStory, anchor, anchor};
    }
  }
  l.container->erase(l.container->begin() + (l.shape - l.container->data()));
  doc.data.saved = false;
}

// Reorders the shape within its own list only, so a group item never leaves its group. Bringing b
// to the front of [a, b, c, d] gives [a, c, d, b]. Moving a single step past either end does
// nothing, and the two text commands change behindText without touching the order.
void ZOrderShape(OpenDocument& doc, int id, int command) {
  ShapeLocation l = Locate(doc.data, id);
  if (l.shape == nullptr) qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
  std::vector<Shape>& v = *l.container;
  const long i = l.shape - v.data();
  const long last = static_cast<long>(v.size()) - 1;
  switch (command) {
    case msoBringToFront: std::rotate(v.begin() + i, v.begin() + i + 1, v.end()); break;
    case msoSendToBack: std::rotate(v.begin(), v.begin() + i, v.begin() + i + 1); break;
    case msoBringForward:
      if (i < last) std::swap(v[Idx(static_cast<int>(i))], v[Idx(static_cast<int>(i + 1))]);
      break;
    case msoSendBackward:
      if (i > 0) std::swap(v[Idx(static_cast<int>(i))], v[Idx(static_cast<int>(i - 1))]);
      break;
    case msoBringInFrontOfText: l.shape->behindText = false; break;
    case msoSendBehindText: l.shape->behindText = true; break;
    default: NotAvailable("Invalid z-order command.");
  }
  doc.data.saved = false;
}

void MoveShapeBy(OpenDocument& doc, int id, float dx, float dy) {
  MoveShape(ShapeData(doc, id), dx, dy);
  doc.data.saved = false;
}

}  // namespace

int ShapeMembers::FirstId() const {
  if (ids_.empty()) NoSuchItem();
  return ids_.front();
}
Shape& ShapeMembers::First() const { return ShapeData(*doc_, FirstId()); }
void ShapeMembers::Each(const std::function<void(Shape&)>& f) const {
  for (int id : ids_) f(ShapeData(*doc_, id));
}

std::string ShapeMembers::Name() const {
  // An empty handle and one with several shapes fail with different errors: nothing to name, or no
  // single name to give.
  if (ids_.size() != 1) {
    if (ids_.empty()) NoSuchItem();
    NotAvailable("This member can only be accessed for a single shape.");
  }
  return First().name;
}
void ShapeMembers::SetName(const std::string& name) {
  if (ids_.size() != 1) {
    if (ids_.empty()) NoSuchItem();
    NotAvailable("This member can only be accessed for a single shape.");
  }
  RenameShape(*doc_, ids_.front(), name);
}
int ShapeMembers::Type() const {
  const int t = First().type;
  for (int id : ids_) {
    if (ShapeData(*doc_, id).type != t) return msoShapeTypeMixed;
  }
  return t;
}
int ShapeMembers::AutoShapeType() const { return First().autoShapeType; }
float ShapeMembers::Left() const {
  // Called for its check: an empty handle raises here instead of returning the start value 1e30.
  FirstId();
  float v = 1e30f;
  for (int id : ids_) v = std::min(v, ShapeLeft(*doc_, id));
  return v;
}
// Moves all shapes by the same distance, so their arrangement survives: with left edges at 10 and
// 40, setting 20 puts them at 20 and 50.
void ShapeMembers::SetLeft(float v) { IncrementLeft(v - Left()); }
float ShapeMembers::Top() const {
  FirstId();
  float v = 1e30f;
  for (int id : ids_) v = std::min(v, ShapeTop(*doc_, id));
  return v;
}
void ShapeMembers::SetTop(float v) { IncrementTop(v - Top()); }
// For several shapes this is the span from the leftmost edge to the rightmost: shapes from 10 to
// 30 and from 40 to 70 give 60.
float ShapeMembers::Width() const {
  if (ids_.size() == 1) return First().width;
  FirstId();
  float r = -1e30f;
  for (int id : ids_) r = std::max(r, ShapeLeft(*doc_, id) + ShapeData(*doc_, id).width);
  return r - Left();
}
// Gives each shape the width v; the span that Width reports for several shapes is not scaled to v.
void ShapeMembers::SetWidth(float v) {
  for (int id : ids_) SetShapeWidth(*doc_, id, v);
}
float ShapeMembers::Height() const {
  if (ids_.size() == 1) return First().height;
  FirstId();
  float r = -1e30f;
  for (int id : ids_) r = std::max(r, ShapeTop(*doc_, id) + ShapeData(*doc_, id).height);
  return r - Top();
}
void ShapeMembers::SetHeight(float v) {
  for (int id : ids_) SetShapeHeight(*doc_, id, v);
}
float ShapeMembers::Rotation() const { return First().rotation; }
void ShapeMembers::SetRotation(float degrees) {
  for (int id : ids_) RotateShape(*doc_, id, degrees);
}
int ShapeMembers::RelativeHorizontalPosition() const { return First().relativeHorizontalPosition; }
void ShapeMembers::SetRelativeHorizontalPosition(int v) {
  // Positions are kept relative to the page; the setting is what the file says.
  Each([&](Shape& s) { s.relativeHorizontalPosition = v; });
}
int ShapeMembers::RelativeVerticalPosition() const { return First().relativeVerticalPosition; }
void ShapeMembers::SetRelativeVerticalPosition(int v) {
  Each([&](Shape& s) { s.relativeVerticalPosition = v; });
}
bool ShapeMembers::LockAspectRatio() const { return First().lockAspectRatio; }
void ShapeMembers::SetLockAspectRatio(bool v) {
  Each([&](Shape& s) { s.lockAspectRatio = v; });
}
int ShapeMembers::HorizontalFlip() const { return First().flipH ? msoTrue : msoFalse; }
int ShapeMembers::VerticalFlip() const { return First().flipV ? msoTrue : msoFalse; }
void ShapeMembers::Flip(int cmd) {
  for (int id : ids_) FlipShape(*doc_, id, cmd);
}
int ShapeMembers::WrapType() const { return First().wrapType; }
void ShapeMembers::SetWrapType(int v) {
  for (int id : ids_) SetShapeWrapType(*doc_, id, v);
}
ShapeLine ShapeMembers::Line() const {
  // Does nothing to the shapes but look each one up, so that a lookup that fails does so here and
  // not when the returned handle is first used.
  Each([](Shape&) {});
  return ShapeLine(doc_, ids_);
}
ShapeFill ShapeMembers::Fill() const {
  Each([](Shape&) {});
  return ShapeFill(doc_, ids_);
}
ShapeTextFrame ShapeMembers::TextFrame() const {
  First();
  return ShapeTextFrame(doc_, FirstId());
}
ShapeNodes ShapeMembers::Nodes() const {
  First();
  return ShapeNodes(doc_, FirstId());
}
Shapes ShapeMembers::GroupItems() const {
  if (First().type != msoGroup) NotAvailable("This member can only be accessed for a group.");
  return Shapes(doc_, FirstId());
}
Shapes ShapeMembers::CanvasItems() const {
  if (First().type != msoCanvas) NotAvailable("This member can only be accessed for a canvas.");
  return Shapes(doc_, FirstId());
}

// Puts the children in the place of their group, so [a, G(b, c), d] becomes [a, b, c, d]. They
// need no conversion, as they already hold page coordinates, but they take over the group's
// anchor. Groups inside the group stay groups.
ShapeRange ShapeMembers::Ungroup() {
  std::vector<int> out;
  for (int id : ids_) {
    ShapeLocation l = Locate(doc_->data, id);
    if (l.shape == nullptr) qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
    if (l.shape->type != msoGroup) NotAvailable("This member can only be accessed for a group.");
    // The children are moved out first, since erasing the group would destroy them with it.
    std::vector<Shape> children = std::move(l.shape->children);
    const int anchor = l.shape->anchor;
    const std::string name = l.shape->name;
    auto& st = doc_->data.selection.shapes;
    st.erase(std::remove(st.begin(), st.end(), name), st.end());
    // Kept as an index, because the erase below makes the pointer useless.
    const long at = l.shape - l.container->data();
    for (Shape& c : children) {
      c.anchor = anchor;
      out.push_back(c.id);
    }
    l.container->erase(l.container->begin() + at);
    l.container->insert(l.container->begin() + at, std::make_move_iterator(children.begin()),
                        std::make_move_iterator(children.end()));
  }
  // The groups no longer exist, so this handle is emptied; the caller goes on with the returned
  // range.
  ids_.clear();
  doc_->data.saved = false;
  return ShapeRange(doc_, out);
}

void ShapeMembers::Select(bool replace) const {
  // Only the first shape may clear the old selection; the following ones must add to it, or just
  // the last would remain selected.
  bool first = replace;
  for (int id : ids_) {
    SelectShape(*doc_, id, first);
    first = false;
  }
}
void ShapeMembers::Delete() {
  for (int id : ids_) DeleteShape(*doc_, id);
  ids_.clear();
}
void ShapeMembers::ZOrder(int command) {
  // Keep the shapes' order among themselves: bring the frontmost first when
  // sending back, the backmost first when bringing forward.
  std::vector<int> ids = ids_;
  // Looks up all shapes before moving the first, so a failing lookup leaves the order untouched.
  for (int id : ids) ShapeData(*doc_, id);
  // This counts on the ids being listed from back to front. Sending b and c of [a, b, c, d] to the
  // back takes c first, giving [c, a, b, d], and then b, giving [b, c, a, d]. Without the reversal
  // c would end up behind b.
  if (command == msoSendToBack || command == msoBringForward) std::reverse(ids.begin(), ids.end());
  for (int id : ids) ZOrderShape(*doc_, id, command);
}
void ShapeMembers::IncrementLeft(float v) {
  for (int id : ids_) MoveShapeBy(*doc_, id, v, 0);
}
void ShapeMembers::IncrementTop(float v) {
  for (int id : ids_) MoveShapeBy(*doc_, id, 0, v);
}
void ShapeMembers::IncrementRotation(float degrees) {
  for (int id : ids_) RotateShape(*doc_, id, ShapeData(*doc_, id).rotation + degrees);
}

bool ShapeItem::IsValid() const {
  return doc_ != nullptr && !ids_.empty() && Locate(doc_->data, ids_.front()).shape != nullptr;
}
// A line is stored as a box with two flip flags, from which its direction is recovered. A line
// from (50, 10) to (20, 40) has left 20, width 30 and flipH set, so it begins at 20 + 30 = 50 and
// ends at 20.
PointF ShapeItem::BeginPoint() const {
  const Shape& s = First();
  return {s.flipH ? s.left + s.width : s.left, s.flipV ? s.top + s.height : s.top};
}
PointF ShapeItem::EndPoint() const {
  const Shape& s = First();
  return {s.flipH ? s.left : s.left + s.width, s.flipV ? s.top : s.top + s.height};
}
Range ShapeItem::Anchor() const {
  ShapeLocation l = Locate(doc_->data, FirstId());
  if (l.shape == nullptr) qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
  while (l.parent != nullptr) l = Locate(doc_->data, l.parent->id);
  return Range(doc_, MakeSpan(*doc_, kMainStory, l.shape->anchor, l.shape->anchor));
}

int ShapeRange::Count() const { return static_cast<int>(ids_.size()); }
ShapeItem ShapeRange::Item(int index) const {
  if (index < 1 || index > Count()) NoSuchItem();
  return ShapeItem(doc_, ids_[Idx(index - 1)]);
}


// Replaces the shapes by one group in the place of the frontmost of them. All checks come before
// the first shape is moved, so a refusal leaves the document as it was.
ShapeItem ShapeRange::Group() {
  if (ids_.size() < 2) NotAvailable("At least two shapes are needed to make a group.");
  ShapeLocation first = Locate(doc_->data, ids_[0]);
  if (first.shape == nullptr) qrt::Raise(kErrNoSuchItem, "The object has been deleted.");
  std::vector<Shape>* container = first.container;
  Shape* parent = first.parent;
  if (parent != nullptr && parent->type == msoCanvas) NotAvailable("Canvas items are grouped inside their canvas only.");
  // Flags by position make the children follow the stacking order rather than the order of the
  // ids, and an id listed twice counts once.
  std::vector<bool> member(container->size(), false);
  for (int id : ids_) {
    ShapeLocation l = Locate(doc_->data, id);
    if (l.shape == nullptr || l.container != container) NotAvailable("Shapes of different collections cannot be grouped.");
    member[Idx(static_cast<int>(l.shape - container->data()))] = true;
  }
  Shape g;
  g.id = doc_->data.nextShapeId++;
  g.type = msoGroup;
  g.autoShapeType = -2;
  g.line.visible = false;
  g.fill.visible = false;
  int front = -1;
  int anchor = 1 << 30;
  std::vector<Shape> rest;
  for (size_t i = 0; i < container->size(); ++i) {
    if (member[i]) {
      // Overwritten at each member, so it ends as the number of other shapes lying behind the
      // frontmost member. Grouping a and c of [a, b, c, d] leaves it at 1, and the result is [b,
      // group, d].
      front = static_cast<int>(rest.size());
      // The group is anchored at the earliest of its members' anchors.
      anchor = std::min(anchor, (*container)[i].anchor);
      g.children.push_back(std::move((*container)[i]));
    } else {
      rest.push_back(std::move((*container)[i]));
    }
  }
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  Union(g.children, x0, y0, x1, y1);
  g.left = x0;
  g.top = y0;
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.anchor = anchor;
  g.name = UniqueName(*doc_, "Group " + std::to_string(g.id), g.id);
  rest.insert(rest.begin() + front, std::move(g));
  *container = std::move(rest);
  ids_.clear();
  doc_->data.saved = false;
  // Still the id given to the group, as nothing since then has taken another.
  return ShapeItem(doc_, doc_->data.nextShapeId - 1);
}

void ShapeRange::Align(int cmd, bool relativeToPage) {
  if (ids_.empty()) NoSuchItem();
  const PageSetup& ps = doc_->data.pageSetup;
  // The edges are measured once before the loop, because moving the first shape would already
  // change what Left and Width report. Centring a shape 20 wide between 10 and 110 puts its left
  // edge at 60 - 10 = 50.
  float x0 = relativeToPage ? 0 : Left();
  float y0 = relativeToPage ? 0 : Top();
  float x1 = relativeToPage ? ps.pageWidth : Left() + Width();
  float y1 = relativeToPage ? ps.pageHeight : Top() + Height();
  for (int i = 1; i <= Count(); ++i) {
    ShapeItem s = Item(i);
    switch (cmd) {
      case msoAlignLefts: s.SetLeft(x0); break;
      case msoAlignCenters: s.SetLeft((x0 + x1) / 2 - s.Width() / 2); break;
      case msoAlignRights: s.SetLeft(x1 - s.Width()); break;
      case msoAlignTops: s.SetTop(y0); break;
      case msoAlignMiddles: s.SetTop((y0 + y1) / 2 - s.Height() / 2); break;
      case msoAlignBottoms: s.SetTop(y1 - s.Height()); break;
      default: NotAvailable("Invalid alignment command.");
    }
  }
}

// ---- Shapes -------------------------------------------------------------------------

int Shapes::Count() const { return static_cast<int>(Collection(*doc_, parent_).size()); }
ShapeItem Shapes::Item(int index) const {
  std::vector<Shape>& v = Collection(*doc_, parent_);
  if (index < 1 || index > static_cast<int>(v.size())) NoSuchItem();
  return ShapeItem(doc_, v[Idx(index - 1)].id);
}
// Searches this collection only, not the items nested in its shapes, and returns the backmost
// match.
ShapeItem Shapes::Item(const std::string& name) const {
  for (const Shape& s : Collection(*doc_, parent_)) {
    if (s.name == name) return ShapeItem(doc_, s.id);
  }
  NoSuchItem();
}
ShapeRange Shapes::Range(const std::vector<std::string>& names) const {
  std::vector<int> ids;
  for (const std::string& n : names) {
    const int id = Item(n).Id();
    // A shape asked for twice is taken once; otherwise an operation such as IncrementLeft would
    // move it twice.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ShapeRange(doc_, ids);
}
ShapeRange Shapes::Range(const std::vector<int>& indexes) const {
  std::vector<int> ids;
  for (int i : indexes) {
    const int id = Item(i).Id();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ShapeRange(doc_, ids);
}

// Takes a finished shape and makes it part of the document, in front of the others in its
// collection. For a canvas the position arrives relative to the canvas and is turned into page
// coordinates; for a group it is taken as it is. A nested shape shares its parent's anchor.
ShapeItem Shapes::Add(Shape shape) {
  if (parent_ != 0) {
    const Shape& p = ShapeData(*doc_, parent_);
    if (p.type == msoCanvas) MoveShape(shape, p.left, p.top);
    shape.anchor = p.anchor;
  } else {
    shape.anchor = DefaultAnchor(*doc_);
  }
  shape.id = doc_->data.nextShapeId++;
  // The id makes the default name likely to be free at once, such as "Oval 7"; UniqueName settles
  // the rest.
  shape.name = UniqueName(*doc_, DefaultName(shape) + " " + std::to_string(shape.id), shape.id);
  // Read before the move below, after which the local shape should not be relied on.
  const int id = shape.id;
  Collection(*doc_, parent_).push_back(std::move(shape));
  doc_->data.saved = false;
  return ShapeItem(doc_, id);
}

// Stores the line as its bounding box and notes in the flips which corner it starts from, which is
// what BeginPoint and EndPoint undo. The box needs widths that are not negative, hence the
// absolute values.
ShapeItem Shapes::AddLine(float beginX, float beginY, float endX, float endY) {
  Shape s;
  s.type = msoLine;
  s.autoShapeType = msoShapeNotPrimitive;
  s.left = std::min(beginX, endX);
  s.top = std::min(beginY, endY);
  s.width = std::fabs(endX - beginX);
  s.height = std::fabs(endY - beginY);
  s.flipH = endX < beginX;
  s.flipV = endY < beginY;
  s.fill.visible = false;
  return Add(std::move(s));
}

ShapeItem Shapes::AddShape(int type, float left, float top, float width, float height) {
  if (type < 1 || type > 183) NotAvailable("Invalid AutoShape type.");
  Shape s;
  s.type = msoAutoShape;
  s.autoShapeType = type;
  s.left = left;
  s.top = top;
  s.width = width;
  s.height = height;
  return Add(std::move(s));
}

ShapeItem Shapes::AddCurve(const std::vector<PointF>& points) {
  // One start point and then two control points and an end for each curve: 4 points make one curve
  // and 7 make two.
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) NotAvailable("A curve needs 3k + 1 points.");
  Shape s;
  s.type = msoFreeform;
  s.autoShapeType = msoShapeNotPrimitive;
  for (size_t i = 0; i < points.size(); ++i) {
    s.nodes.push_back(PathNode{points[i], i == 0 ? msoSegmentLine : msoSegmentCurve,
                               i == 0 ? msoEditingAuto : msoEditingCorner});
  }
  // Must come before Add, which shifts box and nodes together when the target is a canvas.
  FitToNodes(s);
  return Add(std::move(s));
}

// Only starts collecting nodes; the document is not changed until ConvertToShape.
FreeformBuilder Shapes::BuildFreeform(int editingType, float x1, float y1) {
  return FreeformBuilder(doc_, parent_, {PathNode{{x1, y1}, msoSegmentLine, editingType}});
}

void FreeformBuilder::AddNodes(int segmentType, int editingType, float x1, float y1, float x2, float y2, float x3,
                               float y3) {
  // A curve with corner editing uses all three points, the first two as control points. The other
  // cases read only x1 and y1 as the point to reach.
  if (segmentType == msoSegmentCurve && editingType == msoEditingCorner) {
    nodes_.push_back(PathNode{{x1, y1}, msoSegmentCurve, msoEditingCorner});
    nodes_.push_back(PathNode{{x2, y2}, msoSegmentCurve, msoEditingCorner});
    nodes_.push_back(PathNode{{x3, y3}, msoSegmentCurve, msoEditingCorner});
  } else if (segmentType == msoSegmentCurve) {
    // An automatic curve through the point: control points a third of the way.
    const PointF p = nodes_.back().point;
    // The control points lie on the straight way from the last node: going from (0, 0) to (30, 60)
    // they are (10, 20) and (20, 40). The last node was copied before, because adding to the
    // vector may move its contents.
    nodes_.push_back(PathNode{{p.x + (x1 - p.x) / 3, p.y + (y1 - p.y) / 3}, msoSegmentCurve, editingType});
    nodes_.push_back(PathNode{{p.x + 2 * (x1 - p.x) / 3, p.y + 2 * (y1 - p.y) / 3}, msoSegmentCurve, editingType});
    nodes_.push_back(PathNode{{x1, y1}, msoSegmentCurve, editingType});
  } else {
    nodes_.push_back(PathNode{{x1, y1}, msoSegmentLine, editingType});
  }
}

ShapeItem FreeformBuilder::ConvertToShape() {
  if (nodes_.size() < 2) NotAvailable("A freeform needs at least two nodes.");
  Shape s;
  s.type = msoFreeform;
  s.autoShapeType = msoShapeNotPrimitive;
  s.nodes = nodes_;
  const PointF a = nodes_.front().point;
  const PointF b = nodes_.back().point;
  // A path counts as closed when its ends meet within 0.001 in both directions; two nodes enclose
  // nothing. An open path is given no fill. The nodes are copied, so the builder can be carried on
  // and converted again.
  s.closed = nodes_.size() > 2 && std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
  if (!s.closed) s.fill.visible = false;
  Shapes target(doc_, parent_);
  FitToNodes(s);
  return target.Add(std::move(s));
}

ShapeItem Shapes::AddTextbox(int orientation, float left, float top, float width, float height,
                             const qword::Range* anchor) {
  // Checked before anything is created, so a refused anchor leaves no stray text box. Inside a
  // group or canvas an explicit anchor is refused, since items there share their parent's.
  if (anchor != nullptr && (parent_ != 0 || anchor->Story() != kMainStory))
    qrt::Raise(qrt::kErrInvalidCall, "A text box is anchored in the main text of the document.");
  Shape s;
  s.type = msoTextBox;
  s.autoShapeType = msoShapeRectangle;
  s.left = left;
  s.top = top;
  s.width = width;
  s.height = height;
  s.hasTextFrame = true;
  s.textFrame.orientation = orientation;
  s.textFrame.story = NewStory();
  // Add sets the anchor itself, so one given by the caller can only be put in afterwards, on the
  // stored shape found by its id.
  ShapeItem item = Add(std::move(s));
  if (anchor != nullptr)
    ShapeData(*doc_, item.Id()).anchor = std::clamp(anchor->Start(), 0, StoryLength(*doc_, kMainStory));
  return item;
}

ShapeItem Shapes::AddLabel(int orientation, float left, float top, float width, float height) {
  ShapeItem item = AddTextbox(orientation, left, top, width, height);
  Shape& s = ShapeData(*doc_, item.Id());
  s.line.visible = false;
  s.fill.visible = false;
  return item;
}

ShapeItem Shapes::AddCanvas(float left, float top, float width, float height) {
  // Any parent is refused here, so a canvas cannot be put into a group by this call either.
  if (parent_ != 0) NotAvailable("A canvas cannot hold a canvas.");
  Shape s;
  s.type = msoCanvas;
  s.autoShapeType = msoShapeRectangle;
  s.left = left;
  s.top = top;
  s.width = width;
  s.height = height;
  s.line.visible = false;
  s.fill.visible = false;
  return Add(std::move(s));
}

ShapeItem Shapes::AddPictureData(const Picture& picture, float left, float top, float width, float height) {
  Shape s;
  s.type = msoPicture;
  s.autoShapeType = msoShapeRectangle;
  s.left = left;
  s.top = top;
  s.width = width;
  s.height = height;
  s.picture = picture;
  // With the ratio locked, a later change of width or height scales the other side as well; the
  // size given here is taken as it is.
  s.lockAspectRatio = true;
  s.line.visible = false;
  s.fill.visible = false;
  return Add(std::move(s));
}

ShapeItem Shapes::AddPicture(const std::string& fileName, float left, float top, float width, float height) {
  // Width and height are passed by reference: where they were negative, ReadPicture has replaced
  // them by the picture's own size before they are used below.
  const Picture p = ReadPicture(fileName, width, height);
  return AddPictureData(p, left, top, width, height);
}

InlineShape InlineShapes::AddPicture(const std::string& fileName, const Range& where, float width, float height) {
  // The same reader as for floating pictures, so a negative size means the picture's own here too.
  const Picture p = ReadPicture(fileName, width, height);
  return AddPictureData(p, where, width, height);
}

}  // namespace qword
