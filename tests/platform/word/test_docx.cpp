/*
 * Exercises the .docx writer and reader from both ends. Some tests build a Document in memory,
 * send it through WriteDocx and ReadDocx, and compare the result with ExpectSameDocument; others
 * zip hand-written markup with MakeZip, read it, save it and search the saved word/document.xml
 * with XPath. The first kind shows that the model survives, the second that markup the model has
 * no field for survives too, and a second save often has to equal the first. The last tests cover
 * refused files, the nesting limit, shape numbering and the counts taken before a story is read.
 * Tests share no documents, but each scratch folder goes through TempDir, which lists it for
 * deletion when the program ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "platform/runtime/failure.h"
#include "platform/word/docx.h"
#include "platform/word/docx_internal.h"
#include "platform/word/layout.h"
#include "platform/word/package.h"
#include "platform/word/word.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

// The list is a function-local static, so it is created on first use and does not depend on the
// order in which globals are initialised. It is returned by reference: TempDir appends to the same
// vector that TearDown walks.
std::vector<fs::path>& MadeDirs() {
  static std::vector<fs::path> dirs;
  return dirs;
}

// Scratch folders go when the test program ends.
class RemoveScratch : public ::testing::Environment {
 public:
  // Googletest calls this once, after the last test has run, so files of a test that failed are
  // gone as well by the time the program exits. Removing a folder that no longer exists is not an
  // error for remove_all.
  void TearDown() override {
    for (const auto& d : MadeDirs()) fs::remove_all(d);
  }
};
// The variable exists for its initialiser: it registers the environment during static
// initialisation, before main runs the tests. Googletest takes ownership of the object, so it must
// not be deleted here.
const auto* const kRemoveScratch = ::testing::AddGlobalTestEnvironment(new RemoveScratch);

// Creates an empty folder for one test. Tag "roundtrip" in process 4711 gives
// /tmp/docx-roundtrip-4711 unless QUORBLEX_TEST_TMP names another root. The process id keeps test
// programs running side by side apart; within one program each tag must be used once, because a
// second call with the same tag empties the first folder.
fs::path TempDir(const std::string& tag) {
  const char* root = std::getenv("QUORBLEX_TEST_TMP");
  fs::path d = fs::path(root ? root : "/tmp") / ("docx-" + tag + "-" + std::to_string(::getpid()));
  // Process ids are reused, so a folder of this name may be left from a run that was killed before
  // its teardown. Starting without it keeps old files from being read by mistake.
  fs::remove_all(d);
  fs::create_directories(d);
  MadeDirs().push_back(d);
  return d;
}

// The format table's order is an accident of how a story was built; compare
// stories by what each character carries.
Story Canon(const Story& s) {
  Story out = s;
  // The new table starts with the story's own first format, which therefore keeps index 0 even
  // when no character uses it. The at() call throws on a story without formats, so a story must
  // have at least one.
  out.formats.assign(1, s.formats.at(0));
  // Renumbers the formats in the order in which characters first use them. With a table of {p, b,
  // i} and characters pointing at 2, 1, 2, the result is the table {p, i, b} and the indexes 1, 2,
  // 1. This rests on FormatIndex giving equal formats one index. Lookups go through s, because the
  // table in out is being rebuilt meanwhile.
  for (size_t i = 0; i < s.text.size(); ++i) out.format[i] = FormatIndex(out, s.formats.at(s.format[i]));
  return out;
}
// Works in place and goes down through the children, since a text box may sit inside a group
// within a group and its story has a format table of its own.
void CanonShape(Shape& s) {
  s.textFrame.story = Canon(s.textFrame.story);
  for (Shape& c : s.children) CanonShape(c);
}
// Brings each story the document holds into canonical form: the main text, the text frames of
// shapes, and the stories and shapes of AutoText entries. A new place for stories in Document has
// to be added here, or equal documents may compare as different.
Document Canon(const Document& d) {
  Document out = d;
  out.main = Canon(d.main);
  for (Shape& s : out.shapes) CanonShape(s);
  for (AutoTextEntry& e : out.autoTextEntries) {
    e.value.story = Canon(e.value.story);
    for (Shape& s : e.value.shapes) CanonShape(s);
  }
  // ReadDocx fills in the name and full name from the path, so a document built in memory and its
  // copy read from disk differ in them without differing in content. The round-trip test compares
  // the other parts separately.
  out.fullName.clear();
  out.name.clear();
  out.otherParts.clear();
  return out;
}

// Prints one line for a shape and, indented two spaces per level, one for each descendant. It
// serves failure messages and is shorter than the comparison: a story appears as its length and a
// picture as its byte count, so two shapes that print alike may still differ.
std::string Describe(const Shape& s, int depth = 0) {
  std::ostringstream o;
  o << std::string(static_cast<size_t>(depth) * 2, ' ') << s.id << " " << s.name << " type " << s.type << " auto "
    << s.autoShapeType << " @" << s.left << "," << s.top << " " << s.width << "x" << s.height << " rot " << s.rotation
    << " flip " << s.flipH << s.flipV << " wrap " << s.wrapType << " behind " << s.behindText << " anchor " << s.anchor
    << " line " << s.line.visible << "/" << s.line.foreColor << "/" << s.line.weight << "/" << s.line.dashStyle << "/"
    << s.line.beginArrowheadStyle << s.line.endArrowheadStyle << " fill " << s.fill.visible << "/" << s.fill.foreColor
    << "/" << s.fill.pattern << "/" << s.fill.transparency << " nodes " << s.nodes.size() << " text "
    << s.textFrame.story.text.size() << " margins " << s.textFrame.marginLeft << "," << s.textFrame.marginTop
    << " pic " << s.picture.bytes.size() << "\n";
  for (const Shape& c : s.children) o << Describe(c, depth + 1);
  return o.str();
}

// .docx keeps geometry in EMU (1/12700 pt): floats come back to within that.
bool Close(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < 1e-3; }

// Compares in two passes: first the numbers that pass through EMU, with a tolerance, then the rest
// exactly on copies with those numbers set to zero. Stories inside must already be canonical, as
// ExpectSameDocument makes them, because the exact pass compares format tables as they stand.
bool SameShape(const Shape& a, const Shape& b) {
  // The tolerance of 0.001 pt is about 12.7 EMU, well above one rounding step. The node and child
  // counts are compared in this condition too, so that the loops below can index b by the size of
  // a.
  if (!Close(a.left, b.left) || !Close(a.top, b.top) || !Close(a.width, b.width) || !Close(a.height, b.height) ||
      !Close(a.rotation, b.rotation) || !Close(a.line.weight, b.line.weight) ||
      !Close(a.fill.transparency, b.fill.transparency) || a.nodes.size() != b.nodes.size() ||
      a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.nodes.size(); ++i)
    if (!Close(a.nodes[i].point.x, b.nodes[i].point.x) || !Close(a.nodes[i].point.y, b.nodes[i].point.y)) return false;
  // Children are compared in pairs by position, so a group whose items come back in another order
  // counts as different. That is intended, since order decides which shape is drawn on top.
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!SameShape(a.children[i], b.children[i])) return false;
  // Everything else exactly.
  auto strip = [](Shape s) {
    // The lambda takes its shape by value, so it clears a copy. A field compared with a tolerance
    // above must be cleared here as well; otherwise the exact comparison fails on a difference in
    // the last bits that the first pass accepted.
    s.left = s.top = s.width = s.height = s.rotation = s.line.weight = s.fill.transparency = 0;
    // Just the coordinates are cleared. The segment and editing types of the nodes stay in place
    // and have to match exactly.
    for (PathNode& n : s.nodes) n.point = {};
    s.children.clear();
    return s;
  };
  // Whatever strip does not clear is compared by the shape's own equality, including names, ids,
  // colours, wrapping, the text frame and the picture bytes. Children were compared above and are
  // empty on both sides.
  return strip(a) == strip(b);
}

// Compares two documents field by field, so that a failure names the part that differs instead of
// just saying "not equal". A failed ASSERT in here leaves this function but not the test that
// called it, and that test goes on with its next statement.
void ExpectSameDocument(const Document& want_raw, const Document& got_raw) {
  const Document want = Canon(want_raw), got = Canon(got_raw);
  EXPECT_TRUE(want.main == got.main) << "main story differs";
  // This has to be an ASSERT: the loop below indexes both lists by the size of the first and would
  // run past the end of a shorter one.
  ASSERT_EQ(want.shapes.size(), got.shapes.size());
  for (size_t i = 0; i < want.shapes.size(); ++i)
    EXPECT_TRUE(SameShape(want.shapes[i], got.shapes[i])) << "want\n" << Describe(want.shapes[i]) << "got\n" << Describe(got.shapes[i]);
  // The lambda after the expectation is called on the spot to build the message. Googletest
  // evaluates the streamed part when the check has failed, so listing the bookmarks costs nothing
  // on success.
  EXPECT_TRUE(want.bookmarks == got.bookmarks) << [&] {
    std::ostringstream o;
    for (const auto& [n, b] : want.bookmarks) o << "want " << n << " " << b.story << " " << b.start << "-" << b.end << "\n";
    for (const auto& [n, b] : got.bookmarks) o << "got " << n << " " << b.story << " " << b.start << "-" << b.end << "\n";
    return o.str();
  }();
  EXPECT_TRUE(want.pageSetup == got.pageSetup);
  EXPECT_EQ(want.builtInProperties, got.builtInProperties);
  EXPECT_EQ(want.attachedTemplate, got.attachedTemplate);
  EXPECT_TRUE(want.window == got.window);
  EXPECT_TRUE(want.options == got.options);
  ASSERT_EQ(want.autoTextEntries.size(), got.autoTextEntries.size());
  // The four-iterator form of std::equal also fails when the two lists have different lengths, so
  // no separate size check is needed. It takes SameShape as its predicate because shapes in
  // AutoText lose the same last bits as those on the page.
  for (size_t i = 0; i < want.autoTextEntries.size(); ++i)
    EXPECT_TRUE(want.autoTextEntries[i].name == got.autoTextEntries[i].name &&
                want.autoTextEntries[i].value.story == got.autoTextEntries[i].value.story &&
                std::equal(want.autoTextEntries[i].value.shapes.begin(), want.autoTextEntries[i].value.shapes.end(),
                           got.autoTextEntries[i].value.shapes.begin(), got.autoTextEntries[i].value.shapes.end(), SameShape))
        << want.autoTextEntries[i].name;
  // The reader works this number out from the ids it finds in the file. A document built by hand
  // for this comparison must therefore set nextShapeId to one more than its largest shape id.
  EXPECT_EQ(want.nextShapeId, got.nextShapeId);
}

// Starts from a default CharFormat and lets the caller change what matters, so a run's format can
// be written inside the call that adds the run. Fields the callback does not touch keep their
// defaults, which is also what a run without properties should read back as.
CharFormat Fmt(std::function<void(CharFormat&)> f) {
  CharFormat c;
  f(c);
  return c;
}

// A worksheet with everything the toolkit puts into documents.
Document Worksheet() {
  Document d;
  Story& m = d.main;
  // This piece is twelve characters long and includes two Chinese ones. Bookmark and anchor
  // offsets further down count from here, so changing its length moves what they point at.
  Text(m, U"Quorblex 测试 ");
  // From here each run differs from the default format in a way that maps to a different run
  // property. Neighbouring runs have different formats, so the writer cannot merge them without
  // failing the comparison.
  Text(m, U"x", Fmt([](CharFormat& c) { c.bold = c.italic = true; c.color = MakeRgb(200, 0, 0); }));
  Text(m, U"2", Fmt([](CharFormat& c) { c.superscript = true; }));
  Text(m, U"n", Fmt([](CharFormat& c) { c.subscript = true; }));
  Text(m, U"wide", Fmt([](CharFormat& c) { c.scaling = 150; }));
  Text(m, U"up", Fmt([](CharFormat& c) { c.position = 3; }));
  Text(m, U"Arial14", Fmt([](CharFormat& c) { c.fontName = "Arial"; c.eastAsiaFontName = "黑体"; c.size = 14; }));
  Para(m, wdAlignParagraphCenter);
  FieldChars(m, U" EQ \\F(1,2) ");  // as Fields.Add leaves it: no result
  Text(m, U"\t");
  const std::u32string alpha = U"α";
  // This field carries a result, passed as the third argument, while the EQ field above has none.
  // Both forms have to come back as they were, since a field without a result is not the same as
  // one with an empty text between its marks.
  FieldChars(m, U" SYMBOL 97 \\f \"Symbol\" \\s 12 ", &alpha, Fmt([](CharFormat& c) { c.size = 12; }));
  Text(m, std::u32string(1, kLineBreak));
  // The character lies in the private use area and means something in its symbol font alone.
  // Losing symbolFont would leave a code without a glyph, so the writer stores font and code
  // together; the markup test looks for them in one w:sym element.
  Text(m, std::u32string(1, char32_t{0xF0B1}), Fmt([](CharFormat& c) { c.symbolFont = "Symbol"; }));
  // A field inside a field's code.
  Text(m, std::u32string(1, kFieldBegin));
  // The outer field is put together by hand from a begin mark, the first half of its code, a
  // complete inner field, the second half and an end mark. A reader that stopped at the first end
  // mark would close the outer field too early and leave ") " as ordinary text.
  Text(m, U" EQ \\R(3,");
  FieldChars(m, U" SYMBOL 120 \\f \"Symbol\" ");
  Text(m, U") ");
  Text(m, std::u32string(1, kFieldEnd));
  Para(m, wdAlignParagraphRight);
  // The mark in the text and the entry pushed into inlines below belong together: the mark says
  // where the picture stands, the entry says what it is. Both are added here so that the counts
  // agree.
  Text(m, std::u32string(1, kInlineObject));
  InlineObject io;
  io.width = 20;
  io.height = 10.5f;
  // The bitmap is 8 by 4 pixels, whereas the object is 20 by 10.5 pt. The difference is useful: a
  // reader that took the size from the picture instead of the document would fail.
  io.picture = {PngBytes(8, 4, Qt::blue), "png", ""};
  m.inlines.push_back(io);
  Text(m, U"end");
  Para(m, wdAlignParagraphJustify);
  // Offsets count characters and the end is exclusive. "Quorblex " takes 0 to 8, so 9 to 11 covers
  // the two Chinese characters, which also shows that offsets are not counted in UTF-8 bytes.
  d.bookmarks["bm1"] = {kMainStory, 9, 11};
  // Start and end are equal: a bookmark that marks a place and covers no text has to survive as
  // well.
  d.bookmarks["empty"] = {kMainStory, 30, 30};

  // One counter numbers each shape below, group items included. That keeps ids unique and leaves
  // the counter one past the largest id at the end, which is the value nextShapeId needs.
  int id = 1;
  Shape line = Box(id++, "直线：12 20261217_quorblex", msoLine, 100, 150.5f, 200, 40);
  // A line is stored as its bounding box plus flips. The box runs from (100, 150.5) to (300,
  // 190.5), and the vertical flip makes the line go from the lower left corner to the upper right
  // one.
  line.flipV = true;
  line.line.weight = 1.5f;
  line.line.foreColor = MakeRgb(0, 0, 255);
  line.line.dashStyle = msoLineDash;
  line.line.endArrowheadStyle = msoArrowheadTriangle;
  line.line.endArrowheadWidth = msoArrowheadNarrow;
  line.line.endArrowheadLength = msoArrowheadLong;
  line.line.beginArrowheadStyle = msoArrowheadOval;
  d.shapes.push_back(line);

  // Every AutoShape kind the toolkit draws.
  const int kinds[] = {msoShapeRectangle,         msoShapeParallelogram,   msoShapeTrapezoid,      msoShapeDiamond,
                       msoShapeRoundedRectangle,  msoShapeOctagon,         msoShapeIsoscelesTriangle,
                       msoShapeRightTriangle,     msoShapeOval,            msoShapeHexagon,        msoShapeCross,
                       msoShapeRegularPentagon,   msoShapeCan,             msoShapeCube,           msoShapeArc,
                       msoShapeFlowchartProcess,  msoShapeFlowchartDecision, msoShapeFlowchartData,
                       msoShapeFlowchartTerminator};
  // The nineteen shapes stand in one row, each 24 pt wide and 25 pt after the one before. The last
  // starts at 60 + 18 * 25 = 510 pt.
  float x = 60;
  for (int k : kinds) {
    // The counter is raised in its own statement because this call reads it twice. With id++ among
    // the arguments, the order in which the id and the name are evaluated would not be fixed.
    Shape s = Box(id, "shape" + std::to_string(id), msoAutoShape, x, 250, 24, 18.25f);
    ++id;
    s.autoShapeType = k;
    x += 25;
    d.shapes.push_back(s);
  }
  Shape patterned = Box(id++, "patterned", msoAutoShape, 300, 300, 80, 40);
  patterned.fill.pattern = 23;
  // Foreground and background differ from each other and from plain black and white, so a writer
  // or reader that swaps the two is noticed.
  patterned.fill.foreColor = MakeRgb(0, 128, 0);
  patterned.fill.backColor = MakeRgb(255, 255, 0);
  patterned.rotation = 30;
  patterned.flipH = true;
  patterned.wrapType = wdWrapSquare;
  // The anchor is a character offset into the main story, here inside the first word. Most shapes
  // above keep the anchor they were created with, so this one checks that an anchor in mid-run is
  // kept.
  patterned.anchor = 5;
  d.shapes.push_back(patterned);
  Shape clear = Box(id++, "clear", msoAutoShape, 320, 320, 60, 60);
  clear.autoShapeType = msoShapeOval;
  clear.fill.transparency = 0.5f;
  clear.fill.foreColor = MakeRgb(255, 0, 0);
  clear.behindText = true;  // WrapFormat.Type wdWrapBehind, as the object model keeps it
  clear.line.visible = false;
  d.shapes.push_back(clear);
  // Covers the wrap kinds not used elsewhere in this worksheet. The constant also goes into the
  // name and the top position, so a failure message shows which kind was lost.
  for (int wrap : {wdWrapTight, wdWrapThrough, wdWrapTopBottom}) {
    Shape s = Box(id, "wrap" + std::to_string(wrap), msoAutoShape, 400, 400 + 10.f * static_cast<float>(wrap), 10, 5);
    ++id;
    s.wrapType = wrap;
    d.shapes.push_back(s);
  }
  // A label: no insets, no wrap, grows with its text, an EQ field inside.
  Shape label = TextBox(id++, "标签：5", 150, 500, 40.25f, 20, U"y=");
  // All four margins are set to zero on purpose. In DrawingML an inset left out means a non-zero
  // default, so a writer that skipped zeros would make the text move inside the box.
  label.textFrame.marginLeft = label.textFrame.marginRight = label.textFrame.marginTop = label.textFrame.marginBottom = 0;
  label.textFrame.autoSize = 1;
  label.textFrame.wordWrap = false;
  label.line.visible = false;
  label.fill.visible = false;
  {
    // The story made by TextBox is replaced by a new one that has a field between its text and its
    // paragraph mark. ts refers into label, so this must happen before label is copied into
    // d.shapes below.
    Story& ts = label.textFrame.story;
    Story fresh;
    Text(fresh, U"y=");
    FieldChars(fresh, U" EQ \\F(1,x) ", nullptr, Fmt([](CharFormat& c) { c.italic = true; }));
    Para(fresh);
    ts = fresh;
  }
  // A bookmark names its story by number: kMainStory for the main text, a shape's id for the text
  // in that shape. This one covers the two characters "y=" in the label.
  d.bookmarks["inbox"] = {label.id, 0, 2};
  label.anchor = 20;
  d.shapes.push_back(label);
  Shape upward = TextBox(id++, "upward", 200, 520, 30, 60, U"竖排");
  upward.textFrame.orientation = msoTextOrientationUpward;
  d.shapes.push_back(upward);

  // A curve as AddCurve takes it, and a closed freeform.
  Shape curve = Box(id++, "曲线：1", msoFreeform, 100, 600, 100, 50);
  // Four nodes make one cubic curve: the start, two control points and the end, the last three all
  // marked as curve nodes. Coordinates are points on the page, not offsets from the shape's
  // corner, and they fill the box given above: 100 to 200 across and 600 to 650 down.
  curve.nodes = {{{100, 650}, msoSegmentLine, msoEditingAuto},
                 {{125.5f, 600}, msoSegmentCurve, msoEditingCorner},
                 {{150, 600}, msoSegmentCurve, msoEditingCorner},
                 {{200, 625.25f}, msoSegmentCurve, msoEditingCorner}};
  curve.fill.visible = false;
  d.shapes.push_back(curve);
  Shape poly = Box(id++, "freeform", msoFreeform, 300, 600, 50, 50);
  // The path is a line, one cubic curve made of three nodes, and another line that stops at (300,
  // 650). The closed flag supplies the last side back to (300, 600), so the start point is not
  // repeated.
  poly.nodes = {{{300, 600}, msoSegmentLine, msoEditingAuto},
                {{350, 600}, msoSegmentLine, msoEditingAuto},
                {{340, 620}, msoSegmentCurve, msoEditingCorner},
                {{330, 640}, msoSegmentCurve, msoEditingCorner},
                {{325, 650}, msoSegmentCurve, msoEditingCorner},
                {{300, 650}, msoSegmentLine, msoEditingAuto}};
  poly.closed = true;
  poly.fill.foreColor = MakeRgb(10, 20, 30);
  d.shapes.push_back(poly);

  // A group holding a line and a group that holds shapes and a text box.
  Shape outer = Box(id++, "坐标系：7", msoGroup, 50, 680, 300, 100);
  // Items of a group keep page coordinates too: the axis lies at 730 on the page, not 50 below the
  // group's top. Its height of zero checks that a flat line gets through whatever scaling the
  // groups are written with.
  Shape axis = Box(id++, "x轴：1", msoLine, 50, 730, 300, 0);
  axis.line.endArrowheadStyle = msoArrowheadOpen;
  Shape inner = Box(id++, "inner", msoGroup, 100, 680, 150, 100);
  Shape r1 = Box(id++, "r1", msoAutoShape, 100, 680, 50, 50);
  Shape o1 = Box(id++, "o1", msoAutoShape, 200, 730, 50, 50);
  o1.autoShapeType = msoShapeOval;
  Shape tb = TextBox(id++, "tick", 150, 700, 20, 10, U"1");
  tb.textFrame.marginLeft = tb.textFrame.marginTop = 0;
  Shape innermost = Box(id++, "innermost", msoGroup, 110, 690, 20, 20);
  innermost.children.push_back(Box(id++, "dot", msoAutoShape, 110, 690, 20, 20));
  // Assigning children copies them, so the groups are filled from the inside out. A change to r1
  // or innermost after this line would not reach the document.
  inner.children = {r1, o1, tb, innermost};
  outer.children = {axis, inner};
  // Places the group at character 14 of the main text, the subscript "n", once its items are in
  // place.
  AnchorAt(outer, 14);
  d.shapes.push_back(outer);

  // A canvas with a shape, a line, a group and a picture.
  Shape canvas = Box(id++, "画布 1", msoCanvas, 60, 420, 200, 60);
  // A canvas is drawn as a frame with neither fill nor line. Both settings are cleared, so a
  // reader that put back the usual shape defaults would show up as a difference.
  canvas.fill.visible = false;
  canvas.line.visible = false;
  Shape cbox = Box(id++, "流程框", msoAutoShape, 70, 430, 50, 20);
  cbox.autoShapeType = msoShapeFlowchartProcess;
  Shape cline = Box(id++, "连线", msoLine, 120, 440, 30, 0);
  cline.line.endArrowheadStyle = msoArrowheadTriangle;
  // A group inside a canvas is written with a different element than a group inside a group, as
  // the markup test checks, so both nestings are needed here. Its two items of 30 pt fill its
  // width of 60 pt.
  Shape cgroup = Box(id++, "cgroup", msoGroup, 150, 425, 60, 30);
  cgroup.children.push_back(Box(id++, "cg1", msoAutoShape, 150, 425, 30, 30));
  cgroup.children.push_back(Box(id++, "cg2", msoAutoShape, 180, 425, 30, 30));
  Shape cpic = Box(id++, "cpic", msoPicture, 220, 430, 20, 20);
  cpic.picture = {PngBytes(4, 4, Qt::green), "png", "dot.png"};
  // These items are placed in page coordinates, for example (70, 430) in a canvas at (60, 420).
  // That differs from adding through CanvasItems in the object model, which takes positions
  // relative to the canvas.
  canvas.children = {cbox, cline, cgroup, cpic};
  d.shapes.push_back(canvas);

  // This is the one picture at the top level of the worksheet. The markup test relies on that when
  // it expects one mc:AlternateContent fewer than there are shapes.
  Shape pic = Box(id++, "图片 3", msoPicture, 400, 100, 40, 20);
  pic.picture = {PngBytes(8, 4, Qt::red), "png", "graph.png"};
  d.shapes.push_back(pic);
  // The counter now stands one past the last id used, matching what the reader computes from the
  // saved file.
  d.nextShapeId = id;

  // Two margins change and the others keep their defaults, so the comparison covers both. In the
  // file margins are twentieths of a point: 60.5 pt becomes 1210 without rounding.
  d.pageSetup.topMargin = 50;
  d.pageSetup.leftMargin = 60.5f;
  d.builtInProperties = {{"Title", "工作纸"}, {"Author", "老师"}, {"Company", "Quorblex"}};
  // The path holds a space, Chinese characters and a number sign, all of which need escaping in a
  // URI. It has to come back exactly as written here, not in its escaped form.
  d.attachedTemplate = "/opt/quorblex 模板/Zentrivo#1.dot";
  d.window.zoom = 150;
  d.options.embedTrueTypeFonts = true;
  return d;
}

}  // namespace

TEST(Docx, AWorksheetSurvivesSavingAndReadingBack) {
  const fs::path dir = TempDir("roundtrip");
  const Document d = Worksheet();
  const std::string path = (dir / "sheet.docx").string();
  WriteDocx(d, path);
  // ReadDocx hands over ownership of the new document through a smart pointer. The path given is
  // also where the full name and the short name come from.
  auto back = ReadDocx(path);
  EXPECT_EQ(back->fullName, path);
  EXPECT_EQ(back->name, "sheet.docx");
  ExpectSameDocument(d, *back);

  // A document read and saved again settles: the next save is byte-identical
  // and keeps the same kept parts.
  const std::string second = (dir / "second.docx").string(), third = (dir / "third.docx").string();
  // Saves what was read rather than the worksheet, so that anything the first read changed or
  // added goes through the writer as well.
  WriteDocx(*back, second);
  auto again = ReadDocx(second);
  WriteDocx(*again, third);
  auto thrice = ReadDocx(third);
  ExpectSameDocument(d, *thrice);
  // ExpectSameDocument does not look at other parts, so they are compared here. The second and
  // third reads are the ones compared, because the worksheet built in memory did not come from a
  // package.
  EXPECT_EQ(again->otherParts, thrice->otherParts);
  // Equal bytes require a writer whose output depends on the document alone. Anything that changes
  // from one save to the next, such as the current time or the order of a hash table, would break
  // this.
  EXPECT_EQ(PackageFromDocument(*again, false).ToBytes(), PackageFromDocument(*thrice, false).ToBytes());
}

// Looks at the markup itself, since a round trip cannot notice a mistake that writer and reader
// share. The package is built in memory and no file is written.
TEST(Docx, WritesShapesAsDrawingMLWithAVmlFallbackAndExactInsets) {
  const Document d = Worksheet();
  const Package pkg = PackageFromDocument(d, false);
  pugi::xml_document x;
  ParseXml(x, pkg.Part("word/document.xml"), "word/document.xml");
  // Every top-level shape but pictures sits in mc:AlternateContent with a
  // DrawingML choice and a VML fallback.
  size_t alternates = 0;
  // The search covers the whole tree, including text boxes and fallbacks, so an AlternateContent
  // written for a nested shape would raise the count and fail the comparison after the loop.
  for (pugi::xpath_node n : x.select_nodes("//mc:AlternateContent")) {
    ++alternates;
    // In pugixml a child of a missing node is again an empty node, and an empty node converts to
    // false. A chain that breaks anywhere is therefore reported as a failure and does not crash.
    EXPECT_TRUE(n.node().child("mc:Choice").child("w:drawing").child("wp:anchor"));
    EXPECT_TRUE(n.node().child("mc:Fallback").child("w:pict").first_child());
  }
  EXPECT_EQ(alternates, d.shapes.size() - 1);
  // Finds the DrawingML anchor of a shape by its name and returns an empty node when there is
  // none. The name is placed between apostrophes in the XPath expression, so it must not contain
  // one.
  auto anchor_of = [&](const std::string& name) {
    return x.select_node(("//wp:anchor[wp:docPr/@name='" + name + "']").c_str()).node();
  };
  pugi::xml_node label = anchor_of("标签：5");
  ASSERT_TRUE(label);
  EXPECT_STREQ(label.child("wp:positionH").attribute("relativeFrom").value(), "page");
  EXPECT_STREQ(label.child("wp:positionH").child("wp:posOffset").text().get(), "1905000");  // 150 pt
  pugi::xml_node body = label.select_node(".//wps:bodyPr").node();
  // The attributes must be present and say "0". A missing one would read as an empty string and
  // fail, which is right, because leaving it out would mean the default inset.
  for (const char* inset : {"lIns", "tIns", "rIns", "bIns"}) EXPECT_STREQ(body.attribute(inset).value(), "0") << inset;
  // These two lines check the label's text frame settings: wordWrap false gives wrap "none", and
  // automatic sizing gives the spAutoFit element.
  EXPECT_STREQ(body.attribute("wrap").value(), "none");
  EXPECT_TRUE(body.child("a:spAutoFit"));
  EXPECT_TRUE(label.select_node(".//w:txbxContent//w:instrText[contains(., 'EQ \\F(1,x)')]"));
  // The fallback says the same insets.
  pugi::xml_node vtb = x.select_node("//v:*[@id='标签：5']/v:textbox").node();
  // VML puts its four insets in one attribute, in the order left, top, right, bottom. A reader
  // that uses the fallback must place the text the same way as one that uses DrawingML.
  EXPECT_STREQ(vtb.attribute("inset").value(), "0pt,0pt,0pt,0pt");

  pugi::xml_node line = anchor_of("直线：12 20261217_quorblex");
  pugi::xml_node ln = line.select_node(".//a:ln").node();
  // Line widths are written in EMU: 1.5 pt * 12700 = 19050.
  EXPECT_STREQ(ln.attribute("w").value(), "19050");
  EXPECT_STREQ(ln.child("a:prstDash").attribute("val").value(), "dash");
  // DrawingML names the ends the other way round from what one may expect: tailEnd is the
  // arrowhead at the end of the line and headEnd the one at its beginning. Hence the triangle is
  // looked for on tailEnd and the oval on headEnd.
  EXPECT_STREQ(ln.child("a:tailEnd").attribute("type").value(), "triangle");
  EXPECT_STREQ(ln.child("a:tailEnd").attribute("w").value(), "sm");
  EXPECT_STREQ(ln.child("a:tailEnd").attribute("len").value(), "lg");
  EXPECT_STREQ(ln.child("a:headEnd").attribute("type").value(), "oval");
  // VML has no flip for a line written this way; it gives the two end points instead. The flipped
  // box starts at its lower left corner, 150.5 + 40 = 190.5, and ends at the upper right corner,
  // 100 + 200 = 300 across.
  EXPECT_TRUE(x.select_node("//v:line[@id='直线：12 20261217_quorblex'][@from='100pt,190.5pt'][@to='300pt,150.5pt']"));

  // The pattern is a number in the model and a preset name in the file. The colour is written as
  // hexadecimal red, green and blue: 128 of green is 80, which gives 008000.
  EXPECT_TRUE(anchor_of("patterned").select_node(".//a:pattFill[@prst='smGrid']/a:fgClr/a:srgbClr[@val='008000']"));
  // DrawingML counts angles in 60000ths of a degree: 30 * 60000 = 1800000.
  EXPECT_TRUE(anchor_of("patterned").select_node(".//a:xfrm[@rot='1800000'][@flipH='1']"));
  // Alpha is opacity in thousandths of a percent, so 100000 is opaque, and the shape's
  // transparency of 0.5 becomes 50000.
  EXPECT_TRUE(anchor_of("clear").select_node(".//a:solidFill/a:srgbClr[@val='FF0000']/a:alpha[@val='50000']"));
  // Being behind the text is a flag of its own in the anchor, separate from the kind of wrapping,
  // just as the model keeps it in behindText.
  EXPECT_STREQ(anchor_of("clear").attribute("behindDoc").value(), "1");
  EXPECT_TRUE(anchor_of("曲线：1").select_node(".//a:custGeom//a:cubicBezTo"));
  // The child steps in the path insist on the nesting: inner directly in outer and innermost
  // directly in inner. A writer that flattened the groups would still contain all the names but
  // would not match.
  EXPECT_TRUE(anchor_of("坐标系：7").select_node(".//wpg:wgp/wpg:grpSp[wpg:cNvPr/@name='inner']/wpg:grpSp[wpg:cNvPr/@name='innermost']"));
  EXPECT_TRUE(x.select_node("//v:group[@id='坐标系：7']/v:group[@id='inner']/v:group[@id='innermost']"));
  // Directly inside a canvas a group is a wpg:wgp element, while a group inside another group is a
  // wpg:grpSp, as the lines above show.
  EXPECT_TRUE(anchor_of("画布 1").select_node(".//wpc:wpc/wpg:wgp[wpg:cNvPr/@name='cgroup']"));
  EXPECT_TRUE(x.select_node("//v:group[@editas='canvas']"));
  EXPECT_TRUE(anchor_of("图片 3").select_node(".//pic:pic/pic:blipFill/a:blip/@r:embed"));
  // Later shapes are drawn above earlier ones.
  EXPECT_LT(anchor_of("直线：12 20261217_quorblex").attribute("relativeHeight").as_llong(),
            anchor_of("图片 3").attribute("relativeHeight").as_llong());
  // Fields are complex fields.
  EXPECT_TRUE(x.select_node("//w:body/w:p/w:r/w:instrText[contains(., 'SYMBOL 97')]"));
  EXPECT_TRUE(x.select_node("//w:body/w:p/w:r/w:sym[@w:font='Symbol'][@w:char='F0B1']"));
  EXPECT_TRUE(x.select_node("//w:r[w:rPr/w:vertAlign/@w:val='superscript']/w:t[.='2']"));
  EXPECT_TRUE(x.select_node("//w:r[w:rPr/w:w/@w:val='150']/w:t[.='wide']"));
  // Font sizes are stored in half points, so 14 pt is written as 28.
  EXPECT_TRUE(x.select_node("//w:r[w:rPr/w:sz/@w:val='28'][w:rPr/w:rFonts/@w:ascii='Arial']"));
  EXPECT_EQ(pkg.ContentType("word/document.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
}

TEST(Docx, TemplatesKeepTheirAutoTextInTheGlossaryAndInsertIntoDocuments) {
  const fs::path dir = TempDir("template");
  Document t;
  Para(t.main);
  // The three entries cover the forms AutoText takes here: a whole paragraph, content without a
  // paragraph mark, and text that brings a shape along. The missing mark in the second must not be
  // supplied on reading, or inserting it would break the line.
  AutoTextEntry whole;  // a paragraph of its own
  whole.name = "分数1";
  FieldChars(whole.value.story, U" EQ \\F(1,2) ");
  Para(whole.value.story);
  AutoTextEntry inline_entry;  // content only: no paragraph mark
  inline_entry.name = "frac";
  Text(inline_entry.value.story, U"a", Fmt([](CharFormat& c) { c.italic = true; }));
  FieldChars(inline_entry.value.story, U" EQ \\R(2) ");
  AutoTextEntry drawn;  // with a shape anchored in it
  drawn.name = "arrow";
  Text(drawn.value.story, U"→");
  Shape a = Box(1, "arrow line", msoLine, 10, 10, 30, 0);
  a.line.endArrowheadStyle = msoArrowheadTriangle;
  drawn.value.shapes.push_back(a);
  t.autoTextEntries = {whole, inline_entry, drawn};
  const std::string tpath = (dir / "Zentrivo.dot").string();  // the old name, an OOXML package
  WriteDocx(t, tpath);
  // Opens the saved file as a bare package, without building a model from it, so that the stored
  // content type and list of parts can be checked.
  const Package tp = Package::Open(tpath);
  EXPECT_EQ(tp.ContentType("word/document.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
  EXPECT_TRUE(tp.Has("word/glossary/document.xml"));
  auto back = ReadDocx(tpath);
  ExpectSameDocument(t, *back);

  // A document gets the template's entry spliced into its text, as
  // inserting AutoText does, and keeps it through a save.
  Document d;
  Text(d.main, U"½ = ");
  // Refers into the template that back owns, so back has to stay alive until the loop is done.
  // Index 1 is the entry named "frac", and the order of the entries is kept by the save.
  const Story& entry = back->autoTextEntries.at(1).value.story;
  // Characters are copied one at a time together with the format each of them points at. A format
  // index counts in its own story's table, so copying the indexes would give the text whatever
  // formats the new document happens to have at those places.
  for (size_t i = 0; i < entry.text.size(); ++i) Text(d.main, std::u32string(1, entry.text[i]), entry.formats[entry.format[i]]);
  Para(d.main);
  d.attachedTemplate = tpath;
  const std::string dpath = (dir / "uses.docx").string();
  WriteDocx(d, dpath);
  auto dback = ReadDocx(dpath);
  ExpectSameDocument(d, *dback);
  // The glossary part goes with AutoText entries. This document uses text from one but holds none
  // itself, so no glossary is written.
  EXPECT_FALSE(Package::Open(dpath).Has("word/glossary/document.xml"));
}

namespace {

// Packs name and content pairs into a zip archive in memory and returns its bytes, with the
// entries in the order given. That lets a test write a package part by part, including packages
// that WriteDocx would not produce.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // Takes a second reference to the buffer. zip_close gives up the archive's own reference, and
  // without this one the buffer would be freed before its bytes can be read back.
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  for (const auto& [name, data] : entries)
    zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
  // Libzip reads the entries' data and writes the archive at this point. The sources added above
  // point at the caller's strings without copying them, so the strings must live until here; they
  // do, as the caller's argument.
  zip_close(z);
  zip_stat_t st;
  zip_source_stat(src, &st);
  std::string out(st.size, '\0');
  zip_source_open(src);
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  // Drops the reference taken with zip_source_keep, which frees the buffer. The bytes have already
  // been copied into out.
  zip_source_free(src);
  return out;
}

// A document from another word processor: styles with their own defaults, a
// header, a table, a hyperlink, a chart-like drawing and a VML-only shape,
// and a custom part, none of which the model knows.
std::string ForeignDocx() {
  const std::string W = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:v="urn:schemas-microsoft-com:vml")";
  // The table stands before the first paragraph, and the paragraph mixes runs the model reads with
  // a link, an underlined run, a chart and a VML rectangle. The page is 12240 twentieths of a
  // point wide, which is 612 pt, and the chart is placed 1 pt from the page's edges.
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + W + "><w:body>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:spacing w:after=\"120\"/></w:pPr>"
      "<w:r><w:t xml:space=\"preserve\">Plain </w:t></w:r>"
      "<w:hyperlink r:id=\"rIdLink\"><w:r><w:t>link</w:t></w:r></w:hyperlink>"
      "<w:r><w:rPr><w:u w:val=\"single\"/><w:b/></w:rPr><w:t>under</w:t></w:r>"
      "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"5\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
      "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>12700</wp:posOffset></wp:positionH>"
      "<wp:positionV relativeFrom=\"page\"><wp:posOffset>12700</wp:posOffset></wp:positionV><wp:extent cx=\"127000\" cy=\"127000\"/>"
      "<wp:wrapNone/><wp:docPr id=\"7\" name=\"Chart 1\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rIdChart\"/></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
      "<w:r><w:pict><v:rect style=\"width:10pt;height:10pt\"/></w:pict></w:r>"
      "</w:p>"
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHdr\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"720\"/></w:sectPr>"
      "</w:body></w:document>";
  // The body refers to the link, the header and the chart by these ids. Since that markup is kept
  // as text, a save must keep the ids as well, or the kept markup would point at nothing or at the
  // wrong part.
  const std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(<Relationship Id="rIdHdr" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
      R"(<Relationship Id="rIdLink" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.invalid/" TargetMode="External"/>)"
      R"(<Relationship Id="rIdChart" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart" Target="charts/chart1.xml"/>)"
      R"(</Relationships>)";
  // The defaults name fonts of their own and a size of 24 half points. They differ from a plain
  // CharFormat, so the test can tell whether the reader took them from the file.
  const std::string styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles " + W + "><w:docDefaults><w:rPrDefault><w:rPr>"
      "<w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\" w:eastAsia=\"Noto Serif CJK SC\"/><w:sz w:val=\"24\"/>"
      "</w:rPr></w:rPrDefault></w:docDefaults></w:styles>";
  const std::string header = "<?xml version=\"1.0\"?><w:hdr " + W + "><w:p><w:r><w:t>HEADER TEXT</w:t></w:r></w:p></w:hdr>";
  // The custom item gets a content type of its own through an Override, although the Default for
  // xml would cover it. That lets the test check that the type was kept and not replaced by the
  // general one.
  const std::string types =
      R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
      R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
      R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)"
      R"(<Override PartName="/word/charts/chart1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"/>)"
      R"(<Override PartName="/customXml/item1.xml" ContentType="application/x-quorblex-test"/></Types>)";
  // The second relationship belongs to the package as a whole and has a type the reader has no use
  // for. It is what links the custom item to the package, so it must be written again.
  const std::string root_rels =
      R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
      R"(<Relationship Id="rId2" Type="urn:quorblex:test" Target="customXml/item1.xml"/></Relationships>)";
  return MakeZip({{"[Content_Types].xml", types},
                  {"_rels/.rels", root_rels},
                  {"word/document.xml", doc},
                  {"word/_rels/document.xml.rels", rels},
                  {"word/styles.xml", styles},
                  {"word/header1.xml", header},
                  {"word/charts/chart1.xml", "<c:chartSpace xmlns:c=\"urn:c\"/>"},
                  {"customXml/item1.xml", "<item>kept</item>"}});
}

}  // namespace

TEST(Docx, KeepsWhatItDoesNotKnowAndTakesTheDocumentDefaults) {
  const fs::path dir = TempDir("foreign");
  const std::string in = (dir / "foreign.docx").string();
  // The stream is a temporary and is destroyed at the end of this statement. The file is therefore
  // flushed and closed before ReadDocx opens it.
  std::ofstream(in, std::ios::binary) << ForeignDocx();
  auto d = ReadDocx(in);
  // Run formats start from the document's own defaults.
  EXPECT_EQ(d->main.formats[0].fontName, "Liberation Serif");
  // The file says 24 half points, which is 12 pt.
  EXPECT_EQ(d->main.formats[0].size, 12.0f);
  ASSERT_GE(d->main.paragraphs.size(), 1u);
  // What stands before a paragraph and has no place in the model is kept as markup on that
  // paragraph. The table comes back out in front of the paragraph it was read with.
  EXPECT_NE(d->main.paragraphs[0].rawBefore.find("w:tbl"), std::string::npos);
  EXPECT_NE(d->main.paragraphs[0].rawProps.find("Heading1"), std::string::npos);
  // The chart counts as a shape because it has an anchor, and it carries its markup in raw. The
  // VML rectangle does not count; it is kept with the text and looked for in the saved part
  // further down.
  ASSERT_EQ(d->shapes.size(), 1u);
  EXPECT_EQ(d->shapes[0].name, "Chart 1");
  EXPECT_FALSE(d->shapes[0].raw.empty());
  EXPECT_EQ(d->pageSetup.pageWidth, 612.0f);
  // This is a copy, so the text added to the story below does not change what is searched here.
  const std::u32string text = d->main.text;
  EXPECT_NE(text.find(U"Plain "), std::u32string::npos);
  EXPECT_NE(text.find(U"under"), std::u32string::npos);

  // Add to it, save, and find every unknown piece where it was.
  Text(d->main, U"added", d->main.formats[0]);
  Para(d->main);
  const std::string out = (dir / "saved.docx").string();
  WriteDocx(*d, out);
  const Package p = Package::Open(out);
  // ForeignDocx builds the same content each time, so the original header can be taken from a new
  // package and compared byte for byte.
  EXPECT_EQ(p.Part("word/header1.xml"), Package::FromBytes(ForeignDocx()).Part("word/header1.xml"));
  EXPECT_EQ(p.Part("customXml/item1.xml"), "<item>kept</item>");
  EXPECT_EQ(p.ContentType("customXml/item1.xml"), "application/x-quorblex-test");
  EXPECT_EQ(p.ContentType("word/charts/chart1.xml"), "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
  bool custom_rel = false;
  // An empty name asks for the relationships of the package itself, the ones stored in
  // _rels/.rels.
  for (const auto& r : p.Relationships("")) custom_rel |= r.type == "urn:quorblex:test" && r.target == "customXml/item1.xml";
  EXPECT_TRUE(custom_rel);
  // Indexed by id because the kept markup refers to ids. The presence checks before each lookup
  // matter: operator[] would add an empty relationship for an id that is missing.
  std::map<std::string, Relationship> rels;
  for (const auto& r : p.Relationships("word/document.xml")) rels[r.id] = r;
  ASSERT_TRUE(rels.count("rIdHdr"));
  EXPECT_EQ(rels["rIdHdr"].target, "header1.xml");
  ASSERT_TRUE(rels.count("rIdLink"));
  EXPECT_TRUE(rels["rIdLink"].external);
  ASSERT_TRUE(rels.count("rIdChart"));
  pugi::xml_document x;
  ParseXml(x, p.Part("word/document.xml"), "doc");
  // These paths name the surrounding elements on purpose. A piece that was kept but put somewhere
  // else in the document would not match.
  EXPECT_TRUE(x.select_node("//w:body/w:tbl//w:t[.='cell']"));
  EXPECT_TRUE(x.select_node("//w:p/w:hyperlink[@r:id='rIdLink']/w:r/w:t[.='link']"));
  EXPECT_TRUE(x.select_node("//w:sectPr/w:headerReference[@r:id='rIdHdr']"));
  EXPECT_TRUE(x.select_node("//w:sectPr/w:cols"));
  EXPECT_TRUE(x.select_node("//wp:anchor[wp:docPr/@name='Chart 1']//c:chart[@r:id='rIdChart']"));
  EXPECT_TRUE(x.select_node("//w:r/w:pict/v:rect"));
  EXPECT_TRUE(x.select_node("//w:r[w:rPr/w:u/@w:val='single'][w:rPr/w:b]/w:t[.='under']"));
  EXPECT_TRUE(x.select_node("//w:pPr[w:pStyle/@w:val='Heading1']/w:spacing"));
  // Text in the default format says nothing, so the styles still decide.
  EXPECT_FALSE(x.select_node("//w:r[w:t='added']/w:rPr/w:sz"));
  // The headerReference still comes first in the section properties.
  EXPECT_STREQ(x.select_node("//w:sectPr").node().first_child().name(), "w:headerReference");
}

namespace {

// A document of another word processor: the body given, under a root that
// declares what such a producer declares beyond the usual namespaces.
std::string ProducerDocx(const std::string& body) {
  // The Ignorable list names three declared prefixes and one, "undeclared", that has no
  // declaration. The test that uses this expects the first kind to remain in the list and the last
  // to be dropped. The wps prefix is not declared at the root, so bodies that need it declare it
  // themselves.
  const std::string doc =
      R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
      R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" )"
      R"(xmlns:w16du="http://schemas.microsoft.com/office/word/2023/wordml/word16du" xmlns:wne="http://schemas.microsoft.com/office/word/2006/wordml" )"
      R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
      R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" mc:Ignorable="w14 w15 w16du undeclared"><w:body>)" +
      body + "</w:body></w:document>";
  // The package has the main part and one image, reachable as rIdImg for bodies that show a
  // picture. There is no styles part, so style names such as Heading1 in a body refer to nothing
  // defined here.
  return MakeZip(
      {{"[Content_Types].xml",
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
       {"_rels/.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
       {"word/_rels/document.xml.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/dot.png"/></Relationships>)"},
       {"word/document.xml", doc},
       {"word/media/dot.png", PngBytes(2, 2, Qt::red)}});
}

// Prefixes of element and attribute names that no element up the tree
// declares: a reader that checks namespaces refuses the part.
std::set<std::string> UndeclaredPrefixes(const pugi::xml_document& x) {
  // Pugixml treats a prefix as part of the name and does not check it, so a part with an
  // undeclared prefix parses without complaint. This walk makes the check that a namespace-aware
  // reader would make.
  std::set<std::string> out;
  // Looks at the element itself first and then at its ancestors, because a declaration also holds
  // for the element that carries it. The prefixes xml and xmlns are built into the standard and
  // need no declaration.
  const auto declared = [](pugi::xml_node n, const std::string& prefix) {
    for (; n; n = n.parent())
      if (n.attribute(("xmlns:" + prefix).c_str())) return true;
    return prefix == "xml" || prefix == "xmlns";
  };
  // Names without a colon are skipped, since they need no prefix. A declaration such as xmlns:w
  // passes through here as well, with xmlns as its prefix.
  const auto check = [&](pugi::xml_node n, const char* name) {
    const std::string s = name;
    const size_t colon = s.find(':');
    if (colon != std::string::npos && !declared(n, s.substr(0, colon))) out.insert(s.substr(0, colon));
  };
  // The walk is held in a std::function so that the lambda can call itself by name for the
  // children.
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
    if (n.type() != pugi::node_element) return;
    check(n, n.name());
    for (pugi::xml_attribute a : n.attributes()) check(n, a.name());
    for (pugi::xml_node c : n.children()) walk(c);
  };
  walk(x.document_element());
  return out;
}

// A paragraph holding one anchored rectangle 10 pt right of and 20 pt below
// the origins named.
std::string AnchoredBox(const std::string& horizontal, const std::string& vertical) {
  // The offsets are 127000 and 254000 EMU, that is 10 and 20 pt, in a box of 50 by 20 pt. The two
  // arguments go into relativeFrom unchanged. The wps prefix is declared on the shape itself, so
  // the text works under a root that lacks it.
  return R"(<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="251659264" )"
         R"(behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>)"
         R"(<wp:positionH relativeFrom=")" + horizontal + R"("><wp:posOffset>127000</wp:posOffset></wp:positionH>)"
         R"(<wp:positionV relativeFrom=")" + vertical + R"("><wp:posOffset>254000</wp:posOffset></wp:positionV>)"
         R"(<wp:extent cx="635000" cy="254000"/><wp:wrapNone/><wp:docPr id="7" name="Box 7"/>)"
         R"(<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)"
         R"(<wps:wsp xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:cNvSpPr/>)"
         R"(<wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="635000" cy="254000"/></a:xfrm><a:prstGeom prst="rect"/></wps:spPr>)"
         R"(<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>)";
}

// A paragraph holding one picture of rIdImg in the line: the inline
// element's attributes, what stands between its extent and its name, its
// drawing's name and the picture's own.
std::string InlinePicture(const std::string& attributes, const std::string& effect, const std::string& name,
                          const std::string& own) {
  // The first two arguments are pasted in as markup: a list of attributes and a complete element,
  // or an empty string for none. The last two are plain names that are put between quotes here.
  // The picture is 25400 EMU, or 2 pt, on each side.
  return R"(<w:p><w:r><w:drawing><wp:inline )" + attributes + R"(><wp:extent cx="25400" cy="25400"/>)" + effect +
         R"(<wp:docPr id="5" name=")" + name + R"("/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
         R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="0" name=")" + own + R"("/><pic:cNvPicPr/></pic:nvPicPr>)"
         R"(<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="25400" cy="25400"/></a:xfrm>)"
         R"(<a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}

// A paragraph holding one floating picture of rIdImg, 10 pt from the page's
// left edge and 20 pt from its top, with the anchor's attributes and the
// names and descriptions of its drawing and of the picture itself.
std::string AnchoredPicture(const std::string& distances, const std::string& effect, const std::string& drawing,
                            const std::string& own) {
  // Unlike in InlinePicture, the last two arguments are whole attributes such as name="..." with
  // its quotes, so that a description can be added beside the name. The effect element has to
  // stand between the extent and the wrapping, as the schema orders them.
  return R"(<w:p><w:r><w:drawing><wp:anchor )" + distances + R"( simplePos="0" relativeHeight="251659264" )"
         R"(behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>)"
         R"(<wp:positionH relativeFrom="page"><wp:posOffset>127000</wp:posOffset></wp:positionH>)"
         R"(<wp:positionV relativeFrom="page"><wp:posOffset>254000</wp:posOffset></wp:positionV>)"
         R"(<wp:extent cx="635000" cy="254000"/>)" + effect + R"(<wp:wrapSquare wrapText="bothSides"/><wp:docPr id="8" )" + drawing +
         R"(/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
         R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="0" )" + own + R"(/><pic:cNvPicPr/></pic:nvPicPr>)"
         R"(<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>)"
         R"(<a:ext cx="635000" cy="254000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>)";
}

}  // namespace

// What the model does not take from a file of another producer goes back
// out as it was: saved untouched, the file says the same to any reader.
TEST(Docx, AnotherProducersMarkupGoesBackOutAsItWas) {
  // Each case is a body in another producer's markup with expressions that must still match after
  // reading and saving without a change. To cover a new construct, add a case; the loop below is
  // the same for all.
  struct Case {
    const char* what;
    // The content of w:body, one or more paragraphs and optionally section properties at the end.
    // ProducerDocx supplies the root and its namespaces.
    std::string body;
    std::vector<std::string> kept;  // XPath expressions that find it in the saved part
  };
  // Some expectations allow a change of form but not of meaning. A simple field comes back as a
  // complex one and its lock "1" is written as "true". The bookmark in the table is kept as markup
  // and keeps number 1, so the one the model writes must get another number and use it at both
  // ends. Expressions with count(...)=1 catch a property written twice, once from the kept markup
  // and once from the model.
  const std::vector<Case> cases = {
      {"a content control's appearance in a later namespace",
       R"(<w:p><w:sdt><w:sdtPr><w:alias w:val="Name"/><w15:appearance w15:val="hidden"/></w:sdtPr><w:sdtContent><w:r><w:t>Name</w:t></w:r></w:sdtContent></w:sdt></w:p>)",
       {"//w:sdt/w:sdtPr/w15:appearance[@w15:val='hidden']"}},
      {"a deletion dated in a later namespace",
       R"(<w:p><w:del w:id="3" w:author="A" w16du:dateUtc="2026-01-02T10:00:00Z"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>)",
       {"//w:del[@w:author='A'][@w16du:dateUtc]/w:r/w:delText[.='gone']"}},
      {"a tracked insertion",
       R"(<w:p><w:r><w:t xml:space="preserve">kept </w:t></w:r><w:ins w:id="4" w:author="Ms Li" w:date="2026-01-02T10:00:00Z"><w:r><w:t>inserted</w:t></w:r></w:ins></w:p>)",
       {"//w:p/w:ins[@w:author='Ms Li'][@w:date='2026-01-02T10:00:00Z']/w:r/w:t[.='inserted']"}},
      {"a tracked insertion of a whole field",
       R"(<w:p><w:ins w:id="5" w:author="B"><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>)"
       R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:ins></w:p>)",
       {"//w:ins[@w:author='B']/w:r/w:instrText[.=' PAGE ']"}},
      {"runs said not bold, not italic, in the automatic colour, overriding their style",
       R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:rPr><w:b w:val="0"/><w:i w:val="false"/><w:color w:val="auto"/></w:rPr><w:t>plain</w:t></w:r></w:p>)",
       {"//w:r[w:t='plain']/w:rPr/w:b[@w:val='0']", "//w:r[w:t='plain']/w:rPr/w:i[@w:val='false']",
        "//w:r[w:t='plain']/w:rPr/w:color[@w:val='auto']"}},
      {"a paragraph said left under a centred style",
       R"(<w:p><w:pPr><w:pStyle w:val="Title"/><w:jc w:val="left"/></w:pPr><w:r><w:t>left</w:t></w:r></w:p>)",
       {"//w:p[w:r/w:t='left']/w:pPr/w:jc[@w:val='left']"}},
      {"complex-script bold and italic",
       R"(<w:p><w:r><w:rPr><w:bCs/><w:iCs/></w:rPr><w:t>cs</w:t></w:r></w:p>)",
       {"//w:r[w:t='cs']/w:rPr/w:bCs", "//w:r[w:t='cs']/w:rPr/w:iCs"}},
      {"a check box to tick, a form field whose data the begin mark holds",
       R"(<w:p><w:r><w:t xml:space="preserve">agree </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="Check1"/><w:enabled/>)"
       R"(<w:checkBox><w:sizeAuto/><w:default w:val="1"/></w:checkBox></w:ffData></w:fldChar></w:r><w:r><w:instrText xml:space="preserve"> FORMCHECKBOX </w:instrText></w:r>)"
       R"(<w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t xml:space="preserve"> done</w:t></w:r></w:p>)",
       {"//w:p/w:r/w:fldChar[@w:fldCharType='begin']/w:ffData[w:name/@w:val='Check1']/w:checkBox/w:default[@w:val='1']",
        "//w:p/w:r/w:instrText[.=' FORMCHECKBOX ']", "//w:p/w:r/w:fldChar[@w:fldCharType='end']", "//w:p/w:r/w:t[.=' done']"}},
      {"a range editable by everyone",
       R"(<w:p><w:permStart w:id="9" w:edGrp="everyone"/><w:r><w:t>open</w:t></w:r><w:permEnd w:id="9"/></w:p>)",
       {"//w:p/w:permStart[@w:id='9'][@w:edGrp='everyone']", "//w:p/w:permEnd[@w:id='9']"}},
      {"a gutter and the paper's number",
       R"(<w:p><w:r><w:t>x</w:t></w:r></w:p><w:sectPr><w:pgSz w:w="11906" w:h="16838" w:code="9"/>)"
       R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="567"/></w:sectPr>)",
       {"//w:sectPr/w:pgSz[@w:code='9']", "//w:sectPr/w:pgMar[@w:gutter='567']"}},
      {"a picture's alternative text",
       R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="25400" cy="25400"/><wp:docPr id="5" name="Grafik 5" descr="a red dot"/>)"
       R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="0" name="dot.png"/><pic:cNvPicPr/></pic:nvPicPr>)"
       R"(<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="25400" cy="25400"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr></pic:pic>)"
       R"(</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)",
       {"//w:r/w:drawing/wp:inline/wp:docPr[@descr='a red dot']"}},
      {"a text box placed from its character and its paragraph",
       AnchoredBox("character", "paragraph"),
       {"//wp:anchor/wp:positionH[@relativeFrom='character']/wp:posOffset[.='127000']",
        "//wp:anchor/wp:positionV[@relativeFrom='paragraph']/wp:posOffset[.='254000']"}},
      {"a text box placed from its line",
       AnchoredBox("margin", "line"),
       {"//wp:anchor/wp:positionH[@relativeFrom='margin']/wp:posOffset[.='127000']",
        "//wp:anchor/wp:positionV[@relativeFrom='line']/wp:posOffset[.='254000']"}},
      {"a bookmark of the text beside one kept in a table, both numbered 1 in the file",
       R"(<w:tbl><w:tr><w:tc><w:p><w:bookmarkStart w:id="1" w:name="cell"/><w:r><w:t>in</w:t></w:r><w:bookmarkEnd w:id="1"/></w:p></w:tc></w:tr></w:tbl>)"
       R"(<w:p><w:bookmarkStart w:id="2" w:name="here"/><w:r><w:t>out</w:t></w:r><w:bookmarkEnd w:id="2"/></w:p>)",
       {"//w:tbl//w:bookmarkStart[@w:name='cell'][@w:id='1']", "//w:tbl//w:bookmarkEnd[@w:id='1']",
        "//w:body/w:p/w:bookmarkStart[@w:name='here'][@w:id!='1']",
        "//w:body/w:p/w:bookmarkEnd[@w:id=//w:bookmarkStart[@w:name='here']/@w:id]"}},
      {"a field to update on opening and a locked one",
       R"(<w:p><w:r><w:fldChar w:fldCharType="begin" w:dirty="true"/></w:r><w:r><w:instrText xml:space="preserve"> DATE </w:instrText></w:r>)"
       R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1.1.2026</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
       R"(<w:fldSimple w:instr=" PAGE " w:fldLock="1"><w:r><w:t>3</w:t></w:r></w:fldSimple><w:r><w:t xml:space="preserve"> after</w:t></w:r></w:p>)",
       {"//w:r/w:fldChar[@w:fldCharType='begin'][@w:dirty='true'][not(@w:fldLock)][following::w:instrText[1]=' DATE ']",
        "//w:r/w:fldChar[@w:fldCharType='begin'][@w:fldLock='true'][not(@w:dirty)][following::w:instrText[1]=' PAGE ']",
        "//w:p[count(.//w:fldChar[@w:dirty or @w:fldLock]) = 2][.//w:t=' after']"}},
      {"a complex-script size other than the Latin one, with and without a Latin size",
       R"(<w:p><w:r><w:rPr><w:sz w:val="24"/><w:szCs w:val="28"/></w:rPr><w:t>big</w:t></w:r>)"
       R"(<w:r><w:rPr><w:szCs w:val="32"/></w:rPr><w:t>cs</w:t></w:r><w:r><w:rPr><w:sz w:val="30"/><w:szCs w:val="30"/></w:rPr><w:t>same</w:t></w:r></w:p>)",
       {"//w:r[w:t='big']/w:rPr[w:sz/@w:val='24'][count(w:szCs)=1]/w:szCs[@w:val='28']",
        "//w:r[w:t='cs']/w:rPr[not(w:sz)][count(w:szCs)=1]/w:szCs[@w:val='32']",
        "//w:r[w:t='same']/w:rPr[w:sz/@w:val='30'][count(w:szCs)=1]/w:szCs[@w:val='30']"}},
      {"fonts for the rest of the Latin text, complex scripts and a hint beside the run's font",
       R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial Narrow" w:eastAsia="SimSun" w:cs="Tahoma" w:hint="eastAsia"/></w:rPr><w:t>fonts</w:t></w:r>)"
       R"(<w:r><w:rPr><w:rFonts w:cs="Mangal"/></w:rPr><w:t>cs only</w:t></w:r></w:p>)",
       {"//w:r[w:t='fonts']/w:rPr[count(w:rFonts)=1]/w:rFonts[@w:ascii='Arial'][@w:hAnsi='Arial Narrow'][@w:eastAsia='SimSun'][@w:cs='Tahoma'][@w:hint='eastAsia']",
        "//w:r[w:t='cs only']/w:rPr[count(w:rFonts)=1]/w:rFonts[@w:cs='Mangal'][not(@w:ascii)]"}},
      {"a picture in the line and a floating one kept from the text around them, with room for their effects",
       InlinePicture(R"(distT="12700" distB="25400" distL="38100" distR="50800")", R"(<wp:effectExtent l="6350" t="0" r="19050" b="12700"/>)",
                     "Picture 1", "Picture 1") +
           AnchoredPicture(R"(distT="45720" distB="45720" distL="114300" distR="114300")",
                           R"(<wp:effectExtent l="0" t="0" r="12700" b="6350"/>)", R"(name="Bild 8")", R"(name="Bild 8")"),
       {"//wp:inline[@distT='12700'][@distB='25400'][@distL='38100'][@distR='50800']",
        "//wp:inline/wp:effectExtent[@l='6350'][@t='0'][@r='19050'][@b='12700'][preceding-sibling::wp:extent][following-sibling::wp:docPr]",
        "//wp:anchor[@distT='45720'][@distB='45720'][@distL='114300'][@distR='114300']",
        "//wp:anchor/wp:effectExtent[@l='0'][@t='0'][@r='12700'][@b='6350']"}},
      {"the names another producer gave its pictures and their drawings",
       InlinePicture("", "", "Grafik 5", "dot.png") + InlinePicture("", "", "Picture 9", "Picture 9") +
           AnchoredPicture(R"(distT="0" distB="0" distL="0" distR="0")", "", R"(name="Bild 8" descr="the drawing")",
                           R"(name="dot.png" descr="the picture")"),
       {"//wp:inline[wp:docPr/@name='Grafik 5']//pic:cNvPr[@name='dot.png']",
        "//wp:inline[wp:docPr/@name='Picture 9']//pic:cNvPr[@name='Picture 9']",
        "//wp:anchor[wp:docPr[@name='Bild 8'][@descr='the drawing']]//pic:cNvPr[@name='dot.png'][@descr='the picture']"}},
  };
  // One folder serves all cases, and the same file names are overwritten in each round.
  const fs::path dir = TempDir("producer");
  for (const Case& c : cases) {
    // Adds the case's description to any failure below, which would otherwise show just the XPath
    // expression.
    SCOPED_TRACE(c.what);
    const std::string in = (dir / "in.docx").string();
    std::ofstream(in, std::ios::binary | std::ios::trunc) << ProducerDocx(c.body);
    const std::string out = (dir / "out.docx").string();
    // The document returned by ReadDocx is a temporary that lives until the end of this statement,
    // long enough for WriteDocx to use it.
    WriteDocx(*ReadDocx(in), out);
    pugi::xml_document x;
    ParseXml(x, Package::Open(out).Part("word/document.xml"), "doc");
    // Kept markup may use a prefix declared at the old root alone, such as w15 or w16du. The new
    // root has to declare it too, and comparing with an empty set makes a failure list the missing
    // prefixes.
    EXPECT_EQ(UndeclaredPrefixes(x), std::set<std::string>{});
    for (const std::string& path : c.kept) EXPECT_TRUE(x.select_node(path.c_str())) << path;
    // Two bookmarks of one number make the file damaged to a word processor.
    EXPECT_FALSE(x.select_node("//w:bookmarkStart[@w:id = preceding::w:bookmarkStart/@w:id]"));
    // Declared prefixes stay ignorable; one the file never declared is not
    // made so.
    const std::string ignorable = x.document_element().attribute("mc:Ignorable").as_string();
    // Spaces are added at both ends so that the search finds a whole word, also when the prefix is
    // first or last in the list.
    EXPECT_NE((" " + ignorable + " ").find(" w15 "), std::string::npos) << ignorable;
    EXPECT_NE((" " + ignorable + " ").find(" w16du "), std::string::npos) << ignorable;
    EXPECT_EQ(ignorable.find("undeclared"), std::string::npos) << ignorable;
    // And again: a second save keeps what the first kept.
    const std::string again = (dir / "again.docx").string();
    // Reads the saved file instead of the first one. If a kept piece were written twice or changed
    // its form each time, the two main parts would differ.
    WriteDocx(*ReadDocx(out), again);
    EXPECT_EQ(Package::Open(again).Part("word/document.xml"), Package::Open(out).Part("word/document.xml"));
  }
}

// A property kept as the file said it yields to what the model holds: text
// made bold says so once, not both ways.
TEST(Docx, AFormatSetInTheModelReplacesTheSamePropertyKeptFromTheFile) {
  const fs::path dir = TempDir("producer-format");
  const std::string in = (dir / "in.docx").string();
  std::ofstream(in, std::ios::binary) << ProducerDocx(
      R"(<w:p><w:pPr><w:jc w:val="left"/></w:pPr><w:r><w:rPr><w:b w:val="0"/><w:color w:val="auto"/><w:u w:val="single"/></w:rPr><w:t>word</w:t></w:r></w:p>)");
  auto d = ReadDocx(in);
  const std::u32string& text = d->main.text;
  const size_t at = text.find(U"word");
  ASSERT_NE(at, std::u32string::npos);
  // Works on a copy: the table entry may be shared by other characters, the paragraph mark among
  // them. The copy also brings along the markup kept from the file, which is what should now give
  // way to the model.
  CharFormat f = d->main.formats.at(d->main.format[at]);
  EXPECT_FALSE(f.bold);
  f.bold = true;
  f.color = 0x0000FF;
  d->main.formats.push_back(f);
  // Points the four characters of "word" at the new entry, the last in the table. Changing a
  // format means adding an entry and moving indexes; editing the old one would restyle whatever
  // else uses it.
  for (size_t i = at; i < at + 4; ++i) d->main.format[i] = static_cast<uint32_t>(d->main.formats.size() - 1);
  ASSERT_EQ(d->main.paragraphs.size(), 1u);
  d->main.paragraphs[0].alignment = wdAlignParagraphCenter;
  const std::string out = (dir / "out.docx").string();
  WriteDocx(*d, out);
  pugi::xml_document x;
  ParseXml(x, Package::Open(out).Part("word/document.xml"), "doc");
  const pugi::xml_node rPr = x.select_node("//w:r[w:t='word']/w:rPr").node();
  ASSERT_TRUE(rPr);
  // Counts the elements, because a kept w:b with "0" next to a new w:b would contradict it, and
  // readers could choose either. The next line requires the one left to have no value, which means
  // bold is on.
  EXPECT_EQ(rPr.select_nodes("w:b").size(), 1u);
  EXPECT_TRUE(rPr.select_node("w:b[not(@w:val)]"));
  EXPECT_EQ(rPr.select_nodes("w:color").size(), 1u);
  // A missing attribute reads as an empty string and would pass this check too. The count before
  // it makes sure there is a w:color element to look at.
  EXPECT_STRNE(rPr.child("w:color").attribute("w:val").as_string(), "auto");
  // Underlining has no part in the change, so the kept property must stay even though its
  // neighbours were replaced.
  EXPECT_TRUE(rPr.child("w:u"));
  // The same rule for paragraphs: the kept "left" is replaced by the new alignment and does not
  // stand beside it.
  EXPECT_EQ(x.select_nodes("//w:p/w:pPr/w:jc").size(), 1u);
  EXPECT_TRUE(x.select_node("//w:p/w:pPr/w:jc[@w:val='center']"));
}

// A run inside a heading that says the document's default size keeps saying
// it: left unsaid, it would take the heading's size in any reader. Runs of
// paragraphs whose style gives the default size are saved as before.
TEST(Docx, ARunSaidToBeOfTheDefaultSizeInsideAHeadingKeepsItsSize) {
  const std::string w = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
  // Sizes are in half points. The default is 24, or 12 pt; Heading1 raises it to 40, or 20 pt;
  // Quote is based on Normal and sets no size, so it ends up at the default.
  const std::string styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles " + w + ">"
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="24"/></w:rPr></w:rPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:basedOn w:val="Normal"/><w:rPr><w:sz w:val="40"/></w:rPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Quote"><w:basedOn w:val="Normal"/></w:style></w:styles>)";
  // Four runs cover the choices: one takes the heading's size, one in the heading says 24, and two
  // say 24 where they would have had it anyway. In the model the last three all have 12 pt, so the
  // writer has to look at the paragraph's style to tell them apart.
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + w + "><w:body>"
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t xml:space="preserve">Title </w:t></w:r>)"
      R"(<w:r><w:rPr><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr><w:t>small</w:t></w:r></w:p>)"
      R"(<w:p><w:pPr><w:pStyle w:val="Quote"/></w:pPr><w:r><w:rPr><w:sz w:val="24"/></w:rPr><w:t>quoted</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:rPr><w:sz w:val="24"/></w:rPr><w:t>plain</w:t></w:r></w:p></w:body></w:document>)";
  const fs::path dir = TempDir("default-size-in-heading");
  const std::string in = (dir / "in.docx").string();
  std::ofstream(in, std::ios::binary) << MakeZip(
      {{"[Content_Types].xml",
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>)"},
       {"_rels/.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
       {"word/_rels/document.xml.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
       {"word/document.xml", doc},
       {"word/styles.xml", styles}});
  const auto d = ReadDocx(in);
  // Laid out as a reader draws it: the heading's own run at 20 pt, the run
  // that says 12 pt at 12 pt.
  const StoryLayout l = Layout(*d);
  ASSERT_FALSE(l.lines.empty());
  // The offset of the second run, after the six characters of "Title ". Both runs are looked up in
  // the first line, as the heading is short enough to fit on it.
  const int small = static_cast<int>(d->main.text.find(U"small"));
  EXPECT_FLOAT_EQ(LaidOutFormat(d->main, l.lines[0], 0).size, 20);
  EXPECT_FLOAT_EQ(LaidOutFormat(d->main, l.lines[0], small).size, 12);
  const std::string out = (dir / "out.docx").string();
  WriteDocx(*d, out);
  pugi::xml_document x;
  ParseXml(x, Package::Open(out).Part("word/document.xml"), "doc");
  EXPECT_TRUE(x.select_node("//w:r[w:t='small']/w:rPr[count(w:sz)=1][count(w:szCs)=1][w:sz/@w:val='24']/w:szCs[@w:val='24']"));
  // Either form is accepted: run properties that do not mention a size, or no run properties at
  // all. In both cases the run takes its size from the heading.
  EXPECT_TRUE(x.select_node("//w:r[w:t='Title ']/w:rPr[not(w:sz)] | //w:r[w:t='Title '][not(w:rPr)]"));
  // A style that gives the default size, and no style, keep saving as before.
  EXPECT_TRUE(x.select_node("//w:r[w:t='quoted'][not(w:rPr/w:sz)]"));
  EXPECT_TRUE(x.select_node("//w:r[w:t='plain'][not(w:rPr/w:sz)]"));
  const std::string again = (dir / "again.docx").string();
  WriteDocx(*ReadDocx(out), again);
  EXPECT_EQ(Package::Open(again).Part("word/document.xml"), Package::Open(out).Part("word/document.xml"));
}

// Fonts kept whole for what the model does not hold follow the model where it
// holds them: a new font replaces the Latin ones and their theme, the
// complex-script font and the hint stay; an unchanged East Asian font too.
TEST(Docx, ANewFontReplacesTheLatinFontsKeptFromTheFileAndLeavesTheRest) {
  const fs::path dir = TempDir("producer-fonts");
  const std::string in = (dir / "in.docx").string();
  std::ofstream(in, std::ios::binary) << ProducerDocx(
      R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial Narrow" w:eastAsia="SimSun" w:cs="Tahoma" w:hint="eastAsia" )"
      R"(w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/><w:sz w:val="24"/><w:szCs w:val="28"/></w:rPr><w:t>word</w:t></w:r>)"
      R"(<w:r><w:rPr><w:rFonts w:eastAsiaTheme="minorEastAsia" w:cs="Mangal"/></w:rPr><w:t>other</w:t></w:r></w:p>)");
  auto d = ReadDocx(in);
  // Gives one word a changed copy of its format, in the same way as the test before: copy the
  // entry, edit it, append it and move the word's indexes. An ASSERT in the lambda ends the lambda
  // alone, so the test goes on after a word that was not found.
  const auto restyle = [&](const std::u32string& word, const auto& edit) {
    const size_t at = d->main.text.find(word);
    ASSERT_NE(at, std::u32string::npos);
    CharFormat f = d->main.formats.at(d->main.format[at]);
    edit(f);
    d->main.formats.push_back(f);
    for (size_t i = at; i < at + word.size(); ++i) d->main.format[i] = static_cast<uint32_t>(d->main.formats.size() - 1);
  };
  // The model's font name comes from the ascii attribute. The hAnsi font, Arial Narrow here, has
  // no field of its own in this format and is among the markup kept from the file.
  restyle(U"word", [](CharFormat& f) {
    EXPECT_EQ(f.fontName, "Arial");
    f.fontName = "Symbol";
  });
  // Here the East Asian font changes and the Latin one does not, the reverse of the first word.
  restyle(U"other", [](CharFormat& f) { f.eastAsiaFontName = "KaiTi"; });
  const std::string out = (dir / "out.docx").string();
  WriteDocx(*d, out);
  pugi::xml_document x;
  ParseXml(x, Package::Open(out).Part("word/document.xml"), "doc");
  const pugi::xml_node word = x.select_node("//w:r[w:t='word']/w:rPr").node();
  ASSERT_TRUE(word);
  EXPECT_EQ(word.select_nodes("w:rFonts").size(), 1u);
  // One new name replaces both Latin attributes, and the theme attributes must go with them,
  // because a theme font takes precedence over a named one and would hide the change.
  EXPECT_TRUE(word.select_node("w:rFonts[@w:ascii='Symbol'][@w:hAnsi='Symbol'][@w:eastAsia='SimSun'][@w:cs='Tahoma']"
                               "[@w:hint='eastAsia'][not(@w:asciiTheme)][not(@w:hAnsiTheme)]"));
  EXPECT_TRUE(word.select_node("w:szCs[@w:val='28']"));
  const pugi::xml_node other = x.select_node("//w:r[w:t='other']/w:rPr").node();
  ASSERT_TRUE(other);
  EXPECT_EQ(other.select_nodes("w:rFonts").size(), 1u);
  // The Latin font was not set in the file or in the model, so no ascii attribute may appear. The
  // theme attribute gives way to KaiTi, and the complex-script font stays.
  EXPECT_TRUE(other.select_node("w:rFonts[@w:eastAsia='KaiTi'][@w:cs='Mangal'][not(@w:eastAsiaTheme)][not(@w:ascii)]"));
}

TEST(Docx, RefusesWhatIsNotAWordDocument) {
  const fs::path dir = TempDir("refuse");
  // Three ways of not being a Word document: a package that names no main part, one whose main
  // part is a workbook, and one with the right type whose XML breaks off before its elements are
  // closed.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no-main.docx",
       MakeZip({{"[Content_Types].xml",
                 R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>)"}})},
      {"spreadsheet.docx",
       MakeZip({{"[Content_Types].xml",
                 R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)"},
                {"_rels/.rels",
                 R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
                {"xl/workbook.xml", "<workbook/>"}})},
      {"bad-body.docx",
       MakeZip({{"[Content_Types].xml",
                 R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
                {"_rels/.rels",
                 R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
                {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body><w:p>"}})},
  };
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    // A read that succeeds falls through to ADD_FAILURE. An exception of another type is not
    // caught here and makes googletest fail the test, so the error type is checked along with its
    // number.
    try {
      ReadDocx(path);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const qrt::RuntimeError& e) {
      EXPECT_EQ(e.number(), kErrCorruptFile) << c.name;
      // The message has to name the file, since the error number is the same for all three cases.
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
    }
  }
}

// The same kind of worksheet, built the way the toolkit builds it: through the
// object model, with AutoText inserted from a template read from its file.
TEST(Docx, AWorksheetBuiltThroughTheObjectModelComesBackEqual) {
  const fs::path dir = TempDir("objectmodel");
  Document t;
  Para(t.main);
  AutoTextEntry frac;
  frac.name = "f1";
  Text(frac.value.story, U"a", Fmt([](CharFormat& c) { c.italic = true; }));
  FieldChars(frac.value.story, U" EQ \\F(1,2) ");
  t.autoTextEntries.push_back(frac);
  const std::string tpath = (dir / "Zentrivo.dot").string();
  WriteDocx(t, tpath);

  Application app;
  // The loader is called with the template's path and returns a document by value. The content is
  // moved out of the object that ReadDocx returned, which is destroyed when the statement ends.
  app.SetTemplateLoader([](const std::string& p) { return std::move(*ReadDocx(p)); });
  Doc doc = app.AddDocument(tpath);
  Selection sel = app.Selection();
  sel.TypeText("Quorblex ");
  // Font settings on the selection apply to what is typed next, so each property is switched on
  // before its text and off after it. The colour is not reset and stays for the text that follows.
  sel.Font().SetBold(-1);
  sel.Font().SetColor(MakeRgb(0, 0, 200));
  sel.TypeText("bold");
  sel.Font().SetBold(0);
  sel.Font().SetSuperscript(-1);
  sel.TypeText("2");
  sel.Font().SetSuperscript(0);
  sel.TypeParagraph();
  doc.Fields().Add(sel.Range(), wdFieldEmpty, std::string("EQ \\R(3,x)"));
  // Moves the selection behind the field just added, so that the symbol is inserted after it and
  // not in place of it.
  sel.Collapse(wdCollapseEnd);
  // The character number is a signed 16-bit value: -3947 + 65536 = 61589, which is hexadecimal
  // F095.
  sel.InsertSymbol(-3947, "Symbol");  // 0xF095
  doc.Fields().Add(sel.Range(), wdFieldEmpty, std::string("SYMBOL 97 \\f \"Symbol\""));
  // Inserts the entry that came from the template attached when the document was created. The
  // selection is fetched again so that its range is the present one, after the field added through
  // doc.
  app.AutoTextEntry("f1").Insert(app.Selection().Range(), true);

  Shapes shapes = doc.Shapes();
  // AddLine takes two end points and not a box. The end lies above the start, at 150.5 against
  // 200, so the shape made from it has to remember its direction.
  ShapeItem line = shapes.AddLine(100, 200, 300, 150.5f);
  line.Line().SetWeight(1.5f);
  line.Line().SetDashStyle(msoLineDash);
  line.Line().SetEndArrowheadStyle(msoArrowheadTriangle);
  ShapeItem box = shapes.AddShape(msoShapeParallelogram, 50, 300, 80, 40.25f);
  box.Fill().Patterned(7);
  box.Fill().SetForeColor(MakeRgb(0, 128, 0));
  box.SetRotation(45);
  box.Flip(0);
  ShapeItem oval = shapes.AddShape(msoShapeOval, 150, 300, 40, 40);
  oval.Fill().SetTransparency(0.25f);
  oval.ZOrder(msoSendBehindText);
  ShapeItem label = shapes.AddTextbox(msoTextOrientationHorizontal, 200, 400, 60, 20);
  label.TextFrame().SetMarginLeft(0);
  label.TextFrame().SetMarginTop(0);
  // The range is collapsed to its end after the text is set. Otherwise it would still cover "x="
  // when the field is added to it.
  Range lr = label.TextFrame().TextRange();
  lr.SetText("x=");
  lr.Collapse(wdCollapseEnd);
  doc.Fields().Add(lr, wdFieldEmpty, std::string("EQ \\F(1,2)"));
  shapes.AddCurve({{100, 600}, {125, 550}, {175, 550}, {200, 600}});
  // The builder collects nodes and makes a shape when ConvertToShape is called. The call with six
  // numbers adds one curve: two control points and the end point (325, 650). The last line returns
  // to the start, so the outline is closed by its points.
  FreeformBuilder fb = shapes.BuildFreeform(msoEditingAuto, 300, 600);
  fb.AddNodes(msoSegmentLine, msoEditingAuto, 350, 600);
  fb.AddNodes(msoSegmentCurve, msoEditingCorner, 360, 620, 340, 640, 325, 650);
  fb.AddNodes(msoSegmentLine, msoEditingAuto, 300, 600);
  fb.ConvertToShape();
  // Groups of groups.
  ShapeItem a = shapes.AddShape(msoShapeRectangle, 50, 700, 20, 20);
  ShapeItem b = shapes.AddShape(msoShapeRectangle, 80, 700, 20, 20);
  ShapeItem c = shapes.AddLine(50, 730, 100, 730);
  // Groups are made from shapes looked up by name. The inner group has to exist first, because the
  // outer one takes it as a member, and its new name is read back from the item when the outer
  // range is built.
  ShapeItem inner = shapes.Range(std::vector<std::string>{a.Name(), b.Name()}).Group();
  inner.SetName("inner");
  shapes.Range(std::vector<std::string>{inner.Name(), c.Name()}).Group().SetName("outer");
  ShapeItem canvas = shapes.AddCanvas(300, 700, 150, 80);
  canvas.CanvasItems().AddShape(msoShapeFlowchartProcess, 10, 10, 40, 20);  // canvas coordinates
  canvas.CanvasItems().AddLine(50, 20, 80, 20);
  shapes.AddPictureData({PngBytes(6, 3, Qt::red), "png", "p.png"}, 400, 100, 30, 15);

  const Document& built = doc.Data();
  // Nine shapes remain at the top level: line, parallelogram, oval, label, curve, freeform, outer
  // group, canvas and picture. The two rectangles and the second line are now inside the groups
  // and no longer count.
  ASSERT_EQ(built.shapes.size(), 9u);
  ASSERT_GE(doc.Fields().Count(), 3);
  // The italic "a" followed at once by a field's begin mark and code shows that the AutoText entry
  // was inserted with its field intact and not as plain text.
  EXPECT_NE(built.main.text.find(U"a" + std::u32string(1, kFieldBegin) + U" EQ \\F(1,2) "), std::u32string::npos);
  const std::string path = (dir / "built.docx").string();
  WriteDocx(built, path);
  auto back = ReadDocx(path);
  ExpectSameDocument(built, *back);
  // And the object model takes the document back as it was.
  Application app2;
  // Moves the content out of back, so this has to come after the comparison above. A new
  // Application is used so that nothing can be left over from the first.
  Doc reopened = app2.OpenDocumentData(std::move(*back));
  EXPECT_EQ(reopened.Shapes().Count(), doc.Shapes().Count());
  EXPECT_EQ(reopened.Fields().Count(), doc.Fields().Count());
  EXPECT_EQ(reopened.Content().Text(), doc.Content().Text());
}

namespace {

// A document whose w:document element holds the given content, with one
// image relationship "rIdImg" to `image_target` (relative to
// word/document.xml).
std::string DocumentDocx(const std::string& content, const std::string& image_target) {
  // Takes everything inside w:document and not just the body, because one of the depth tests
  // places markup beside w:body.
  const std::string doc =
      R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
      R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" )"
      R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
      R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)" +
      content + "</w:document>";
  // The image relationship goes wherever image_target says, while the bitmap is packed in either
  // case. A test can thus point the relationship at another part, such as the main one.
  return MakeZip(
      {{"[Content_Types].xml",
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
       {"_rels/.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
       {"word/_rels/document.xml.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target=")" +
            image_target + R"("/></Relationships>)"},
       {"word/document.xml", doc},
       {"word/media/dot.png", PngBytes(2, 2, Qt::red)}});
}

// A document whose body holds the given runs, in one paragraph.
std::string BodyDocx(const std::string& runs, const std::string& image_target) {
  return DocumentDocx("<w:body><w:p>" + runs + "</w:p></w:body>", image_target);
}

// A floating shape of the given kind ("rect", or "pic" showing rIdImg),
// drawn at the given height in the drawing order.
std::string Floating(const std::string& name, int height, bool picture = false) {
  // One number serves as the position in the drawing order and as the drawing's id, so tests can
  // control both by choosing it. The result begins with the run's start tag and ends with its end
  // tag, and a depth test below cuts them off by length.
  const std::string graphic =
      picture ? R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="p"/><pic:cNvPicPr/></pic:nvPicPr>)"
                R"(<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="12700" cy="12700"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData>)"
              : R"(<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="12700" cy="12700"/></a:xfrm>)"
                R"(<a:prstGeom prst="rect"/></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData>)";
  return R"(<w:r><w:drawing><wp:anchor simplePos="0" relativeHeight=")" + std::to_string(height) +
         R"(" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>)"
         R"(<wp:positionH relativeFrom="page"><wp:posOffset>12700</wp:posOffset></wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>12700</wp:posOffset></wp:positionV>)"
         R"(<wp:extent cx="12700" cy="12700"/><wp:wrapNone/><wp:docPr id=")" + std::to_string(height) + R"(" name=")" + name +
         R"("/><a:graphic>)" + graphic + "</a:graphic></wp:anchor></w:drawing></w:r>";
}

// Lists the top-level shapes in the order the document holds them, leaving out the items of
// groups.
std::vector<std::string> ShapeNames(const Document& d) {
  std::vector<std::string> names;
  for (const Shape& s : d.shapes) names.push_back(s.name);
  return names;
}

}  // namespace

// Reading a file parses its main part where it was unpacked; reading a
// package the caller keeps parses a copy. Both give the same model, also when
// the main part is named by a relationship the reader follows (here as an
// image: only a damaged or hostile file does that), and shapes come in
// drawing order whatever order the file lists them in.
TEST(Docx, AFileAndItsPackageReadAsTheSameModel) {
  const fs::path dir = TempDir("same-model");
  const std::string worksheet = (dir / "worksheet.docx").string();
  // Kept for the whole test, because the file is compared with it once more after all cases have
  // been read both ways.
  const Document sheet = Worksheet();
  WriteDocx(sheet, worksheet);
  const std::string text = "<w:r><w:t>before</w:t></w:r>";
  // The ordering cases place runs and shapes so that file order and drawing order differ. With
  // heights 20, 10, 20 for x, y and z the result is y, x, z: shapes of equal height keep the order
  // they have in the file.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> shapes;  // in drawing order; empty: not checked
  } cases[] = {
      {"worksheet.docx", "", {}},
      {"foreign.docx", ForeignDocx(), {"Chart 1"}},
      {"ordered.docx", BodyDocx(text + Floating("a", 10) + Floating("b", 20) + Floating("c", 30), "media/dot.png"),
       {"a", "b", "c"}},
      {"reversed.docx", BodyDocx(Floating("c", 30) + text + Floating("b", 20) + Floating("a", 10), "media/dot.png"),
       {"a", "b", "c"}},
      {"equal-heights.docx", BodyDocx(Floating("x", 20) + Floating("y", 10) + Floating("z", 20), "media/dot.png"),
       {"y", "x", "z"}},
      {"picture.docx", BodyDocx(Floating("pic", 5, true), "media/dot.png"), {"pic"}},
      {"names-itself.docx", BodyDocx(text + Floating("self", 5, true), "document.xml"), {"self"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    // The worksheet was saved above and has no bytes here. Writing its empty string would wipe out
    // the file.
    if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
    const Package pkg = Package::Open(path);
    const auto from_file = ReadDocx(path);
    const auto from_package = DocumentFromPackage(pkg, path);
    // Compares without Canon, so even the order of the format table must agree. The two ways of
    // reading should do the same work and differ only in which copy of the main part they parse.
    EXPECT_TRUE(*from_file == *from_package);
    if (!c.shapes.empty()) {
      EXPECT_EQ(ShapeNames(*from_file), c.shapes);
    }
    // The package the caller keeps is left whole.
    EXPECT_FALSE(pkg.Part("word/document.xml").empty());
    if (std::string(c.name) == "names-itself.docx") {
      // The shape shows what the relationship names: the main part, whole.
      ASSERT_EQ(from_file->shapes.size(), 1u);
      // The picture's relationship points at the main part, so its bytes must be that part's
      // complete text. If reading from a file parsed the text in place before the picture was
      // fetched, the picture would hold altered bytes.
      EXPECT_EQ(from_file->shapes[0].picture.bytes, pkg.Part("word/document.xml"));
    }
  }
  ExpectSameDocument(sheet, *ReadDocx(worksheet));
}

// A document opened gives its next shape the id after the largest one in the
// file, whoever holds it: a shape anywhere in the drawing order, an item of a
// group, or a drawing the model keeps as it came.
TEST(Docx, AnOpenedDocumentNumbersNewShapesAfterEveryIdInTheFile) {
  const fs::path dir = TempDir("next-id");
  // Like Floating, but with the id and the graphic chosen separately and a fixed place in the
  // drawing order. It returns a whole run.
  const auto anchored = [](int id, const std::string& graphic) {
    return R"(<w:r><w:drawing><wp:anchor simplePos="0" relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
           R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionH>)"
           R"(<wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="12700" cy="12700"/>)"
           R"(<wp:wrapNone/><wp:docPr id=")" +
           std::to_string(id) + R"(" name="s"/><a:graphic>)" + graphic + "</a:graphic></wp:anchor></w:drawing></w:r>";
  };
  // The item inside the group has id 41, larger than the id 3 the test gives the group. A reader
  // that looked at top-level shapes alone would go on from too small a number.
  const std::string group =
      R"(<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"><wpg:wgp><wpg:cNvGrpSpPr/>)"
      R"(<wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="12700" cy="12700"/><a:chOff x="0" y="0"/><a:chExt cx="12700" cy="12700"/></a:xfrm></wpg:grpSpPr>)"
      R"(<wps:wsp><wps:cNvPr id="41" name="item"/><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="12700" cy="12700"/></a:xfrm>)"
      R"(<a:prstGeom prst="rect"/></wps:spPr><wps:bodyPr/></wps:wsp></wpg:wgp></a:graphicData>)";
  // The graphic's type is one the reader does not know, so the drawing is kept as markup. Its id
  // still counts, and so does the drawing itself in the number of shapes.
  const std::string chart = R"(<a:graphicData uri="urn:chart"><c:chart/></a:graphicData>)";
  const std::string text = "<w:r><w:t>text</w:t></w:r>";
  // The expected number is one more than the largest id: ids 10, 30 and 20 give 31, a group 3 with
  // item 41 beside a shape 10 gives 42, and a document without shapes starts at 1.
  struct Case {
    const char* name;
    std::string runs;
    size_t shapes;
    int next;
  } cases[] = {
      {"no shapes", text, 0, 1},
      {"largest in the middle", Floating("a", 10) + Floating("b", 30) + Floating("c", 20), 3, 31},
      {"largest on a group item", anchored(3, group) + Floating("x", 10), 2, 42},
      {"largest on a kept drawing", anchored(57, chart) + text + Floating("x", 10), 2, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / "doc.docx").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << BodyDocx(c.runs, "media/dot.png");
    const auto d = ReadDocx(path);
    ASSERT_EQ(d->shapes.size(), c.shapes);
    EXPECT_EQ(d->nextShapeId, c.next);
  }
}

namespace {

// Reading the file at `path`, from the file and from its package, is
// refused as a corrupt file nested too deeply.
void ExpectRefusedAsTooDeep(const std::string& path) {
  // The first way lets ReadDocx open the file, the second opens the package and hands it over.
  // Each must refuse on its own, so each gets its own try block in the loop.
  const std::function<void()> ways[] = {[&] { ReadDocx(path); },
                                        [&] { DocumentFromPackage(Package::Open(path), path); }};
  for (const auto& way : ways) {
    try {
      way();
      // Reached when the read did not throw. ADD_FAILURE records the failure without throwing, so
      // it is not caught below.
      ADD_FAILURE() << "a main part deeper than the limit was read";
    } catch (const qrt::RuntimeError& e) {
      EXPECT_EQ(e.number(), kErrCorruptFile);
      EXPECT_NE(e.description().find("nested too deeply"), std::string::npos) << e.description();
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
    }
  }
}

}  // namespace

// The depth limit holds for the main part whichever way it is read: at the
// limit it reads, one level deeper it is refused and nothing is read.
TEST(Docx, AMainPartNestedTooDeeplyIsRefusedBothWays) {
  const fs::path dir = TempDir("deep-main");
  // Read from the default limits and not written as a number, so the test follows when the limit
  // is changed.
  const int limit = PackageLimits{}.max_xml_depth;
  // w:document, w:body and w:p take three levels; the text of the innermost
  // element one more.
  auto nested = [](int n) {
    // n tags around a run, its text element and the text take n + 3 levels, and the document, body
    // and paragraph around them add three. With a limit of 100, for example, n = 94 reaches
    // exactly 100 levels and n = 95 is one too many.
    std::string s;
    for (int i = 0; i < n; ++i) s += "<w:smartTag>";
    s += "<w:r><w:t>deep</w:t></w:r>";
    for (int i = 0; i < n; ++i) s += "</w:smartTag>";
    return s;
  };
  const std::string ok = (dir / "ok.docx").string(), deep = (dir / "deep.docx").string();
  std::ofstream(ok, std::ios::binary) << BodyDocx(nested(limit - 6), "media/dot.png");
  std::ofstream(deep, std::ios::binary) << BodyDocx(nested(limit - 5), "media/dot.png");
  const auto read = ReadDocx(ok);
  // The text inside the tags belongs to the paragraph however deep it lies, and the paragraph mark
  // follows it.
  EXPECT_EQ(read->main.text, U"deep\r");
  EXPECT_TRUE(*read == *DocumentFromPackage(Package::Open(ok), ok));
  ExpectRefusedAsTooDeep(deep);
}

// The depth limit holds wherever in the main part the nesting is: outside
// the body, in the body beside its paragraphs, in the page setup, in the
// fallback of a shape read from its other choice and in a text box's
// story. At the limit the document reads; one level deeper it is refused,
// whichever way it is read, and nothing is read.
TEST(Docx, TheDepthLimitHoldsEverywhereInTheMainPart) {
  const fs::path dir = TempDir("deep-anywhere");
  const int limit = PackageLimits{}.max_xml_depth;
  // n nested elements around an element with text: n + 2 levels.
  auto nested = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<w:customXml>";
    s += "<w:t>deep</w:t>";
    for (int i = 0; i < n; ++i) s += "</w:customXml>";
    return s;
  };
  const std::string shape = Floating("a", 10);  // <w:r><w:drawing>...</w:drawing></w:r>
  // Cuts the run's tags off the shape: five characters for the start tag and six for the end tag,
  // eleven in all. What remains is the drawing, which goes into the Choice below.
  const std::string drawing = shape.substr(5, shape.size() - 11);
  const std::string text_box =
      R"(<w:r><w:drawing><wp:anchor relativeHeight="5"><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionH>)"
      R"(<wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="12700" cy="12700"/>)"
      R"(<wp:docPr id="5" name="box"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)"
      R"(<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:prstGeom prst="rect"/></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r>)";
  const std::string text_box_end = "</w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
  struct Case {
    const char* where;
    // Counts the elements from w:document down to the one that holds the nested markup. The text
    // box has 14: document, body, paragraph, run, drawing, anchor, graphic, graphicData, wsp,
    // txbx, txbxContent, paragraph, run and ruby. A change to the markup in around must be matched
    // here.
    int levels;  // above the nested elements
    std::function<std::string(const std::string&)> around;
  };
  const Case cases[] = {
      {"beside the body", 2,
       [](const std::string& deep) { return "<w:background>" + deep + "</w:background><w:body><w:p/></w:body>"; }},
      {"in the body", 2, [](const std::string& deep) { return "<w:body><w:p/>" + deep + "</w:body>"; }},
      {"in the page setup", 3,
       [](const std::string& deep) { return "<w:body><w:p/><w:sectPr>" + deep + "</w:sectPr></w:body>"; }},
      {"in a shape's fallback", 6,
       [&](const std::string& deep) {
         // The shape is read from the Choice, so its fallback adds nothing to the model. The depth
         // limit applies to it all the same.
         return "<w:body><w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" + drawing +
                "</mc:Choice><mc:Fallback>" + deep + "</mc:Fallback></mc:AlternateContent></w:r></w:p></w:body>";
       }},
      {"in a text box", 14,
       [&](const std::string& deep) {
         return "<w:body><w:p>" + text_box + "<w:ruby>" + deep + "</w:ruby>" + text_box_end + "</w:p></w:body>";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string ok = (dir / "ok.docx").string(), deep = (dir / "deep.docx").string();
    // The two levels subtracted besides c.levels are the text element and its text. For the text
    // box and a limit of 100, this gives 100 - 14 - 2 = 84 tags, and the next line uses 85 to go
    // one level over.
    std::ofstream(ok, std::ios::binary | std::ios::trunc) << DocumentDocx(c.around(nested(limit - c.levels - 2)), "media/dot.png");
    std::ofstream(deep, std::ios::binary | std::ios::trunc) << DocumentDocx(c.around(nested(limit - c.levels - 1)), "media/dot.png");
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its own,
    // and the result is needed after it.
    std::unique_ptr<Document> read;
    ASSERT_NO_THROW(read = ReadDocx(ok));
    EXPECT_TRUE(*read == *DocumentFromPackage(Package::Open(ok), ok));
    ExpectRefusedAsTooDeep(deep);
  }
}

// Runs come with no properties, with the same ones as a run before, or
// with others, paragraph marks with or without a format of their own, and
// a text box's story is read in the middle of its anchor's: every
// character read back has the format it was written with, and each story
// lists each format once.
TEST(Docx, EveryCharacterKeepsItsRunsFormatWhateverCameBeforeIt) {
  // These formats are shared by pointer in the tables below, so plain, bold and the others keep
  // returning after different ones. A reader that reuses the previous run's format must notice
  // each change.
  CharFormat plain, bold, italic, underlined, big;
  bold.bold = true;
  italic.italic = true;
  underlined.bold = true;
  // This format is bold like the one named so and differs from it in its kept markup alone.
  // Merging the two would lose the underline.
  underlined.rawRunProps = "<w:u w:val=\"single\"/>";
  big.size = 14;
  Document d;
  // The order mixes repeats with changes. In the second text the escape takes exactly four
  // hexadecimal digits, so the 1 after it is an ordinary digit between two Chinese characters.
  const struct {
    std::u32string text;
    const CharFormat* format;
  } runs[] = {{U"a", &plain}, {U"\u7B2C1\u9898", &bold}, {U"b", &plain},      {U"c", &bold},
              {U"d", &italic}, {U"e", &bold},               {U"f", &underlined}, {U"g", &plain},
              {U"h", &big},    {U"i", &plain},              {U"j", &plain},      {U"k", &bold}};
  for (const auto& run : runs) Text(d.main, run.text, *run.format);
  Para(d.main);
  Shape box = TextBox(3, "Text Box 3", 50, 50, 200, 80, U"");
  // Replaces the story made by the helper, so that the box holds just the runs added in the loop
  // and one paragraph mark.
  box.textFrame.story = Story{};
  for (const CharFormat* f : {&bold, &plain, &italic, &plain, &bold}) Text(box.textFrame.story, U"xy", *f);
  Para(box.textFrame.story);
  box.anchor = 5;  // inside the first paragraph, between runs
  d.shapes.push_back(box);
  // The same runs once more, after the anchor paragraph, so that formats first met before and
  // inside the text box are looked up again behind it.
  for (const auto& run : runs) Text(d.main, run.text, *run.format);
  Para(d.main);
  // Paragraph marks with a format of their own or the defaults, with and
  // without other paragraph properties.
  const struct {
    const CharFormat* mark;
    int alignment;
  } paragraphs[] = {{&bold, wdAlignParagraphCenter}, {&plain, wdAlignParagraphCenter}, {&italic, wdAlignParagraphLeft},
                    {&plain, wdAlignParagraphLeft},  {&big, wdAlignParagraphRight}};
  for (const auto& para : paragraphs) {
    // Text adds characters and nothing else. As the mark is added with a format of its own here,
    // the matching entry in paragraphs has to be pushed by hand; each mark in the text needs one.
    Text(d.main, U"m", bold);
    Text(d.main, U"\r", *para.mark);
    Paragraph props;
    props.alignment = para.alignment;
    d.main.paragraphs.push_back(props);
  }

  const fs::path dir = TempDir("run_formats");
  const std::string path = (dir / "runs.docx").string();
  WriteDocx(d, path);
  auto back = ReadDocx(path);
  ASSERT_EQ(back->shapes.size(), 1u);
  // Pairs the written and the read story, for the main text and for the text box, so that one loop
  // can check both.
  const std::pair<const Story*, const Story*> stories[] = {{&d.main, &back->main},
                                                           {&d.shapes[0].textFrame.story, &back->shapes[0].textFrame.story}};
  for (const auto& [want, got] : stories) {
    // An ASSERT, because the loops below index both stories by the length of the first.
    ASSERT_EQ(got->text, want->text);
    ASSERT_EQ(got->paragraphs.size(), want->paragraphs.size());
    for (size_t i = 0; i < want->paragraphs.size(); ++i)
      EXPECT_EQ(got->paragraphs[i].alignment, want->paragraphs[i].alignment) << "paragraph " << i;
    // Compares the formats the indexes lead to and not the indexes, since the reader may number
    // its table differently.
    for (size_t i = 0; i < want->text.size(); ++i)
      EXPECT_EQ(got->formats[got->format[i]], want->formats[want->format[i]]) << "character " << i;
    // Compares each format with all the later ones. An entry listed twice would not change how the
    // text looks, so the loop above could not notice it.
    for (size_t i = 0; i < got->formats.size(); ++i)
      for (size_t k = i + 1; k < got->formats.size(); ++k) EXPECT_FALSE(got->formats[i] == got->formats[k]) << i << " " << k;
  }
}

// A story's size is taken before it is read: every character of text
// (UTF-8 bytes that begin one), one for each element, and the drawings,
// whose insides are not entered. Checked against a byte-by-byte count on
// texts with wide characters at every offset around the eight-byte steps,
// and on element names near a drawing's.
TEST(Docx, AStorysCountsTakeEveryCharacterAndStopAtDrawings) {
  // One character for each length in UTF-8 from one to four bytes, and a second one of three
  // bytes.
  const std::string pieces[] = {"a", "\xC2\xB2", "\xE8\xA7\xA3", "\xF0\x9D\x91\xA5", "\xEF\xBC\x8C"};
  for (const std::string& piece : pieces)
    for (size_t lead = 0; lead <= 20; ++lead) {
      // Moves the wide character through every offset of an eight-byte step and varies the
      // distance to the second one. With a lead of 3 and the two-byte piece the text is 3 + 2 + 3
      // + 2 = 10 bytes long but has 8 characters.
      const std::string text = std::string(lead, 'x') + piece + std::string(lead % 9, 'y') + piece;
      pugi::xml_document x;
      x.append_child("w:t").append_child(pugi::node_pcdata).set_value(text.c_str());
      size_t want = 0;
      // In UTF-8 the bytes that continue a character have 10 as their top two bits. Counting the
      // others counts characters. The cast keeps the comparison right where char is signed.
      for (char c : text) want += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      docx_internal::StoryCounts counts;
      // The text node is passed directly, so the element around it is not counted and the result
      // is the text's characters alone. True means that counting may go on below the node.
      EXPECT_TRUE(docx_internal::CountStoryNode(x.first_child().first_child(), 2, counts));
      EXPECT_EQ(counts.characters, want) << testing::PrintToString(text);
    }
  // The names that are not drawings are shortened, lengthened or given another prefix, so a
  // comparison that looks at just the beginning or the length of a name fails on one of them.
  const struct {
    const char* name;
    bool drawing;
  } elements[] = {{"w:drawing", true},   {"w:pict", true},        {"w:object", true},     {"mc:AlternateContent", true},
                  {"w:r", false},        {"w:drawings", false},   {"w:pic", false},       {"w:objec", false},
                  {"w:d", false},        {"w:", false},           {"w", false},           {"m", false},
                  {"mc:Alternate", false}, {"mc:AlternateContents", false}, {"v:pict", false}, {"wp:drawing", false}};
  for (const auto& e : elements) {
    pugi::xml_document x;
    x.append_child(e.name);
    docx_internal::StoryCounts counts;
    // False tells the caller not to enter the node. It is returned for drawings, whose contents do
    // not belong to the story being counted.
    EXPECT_EQ(docx_internal::CountStoryNode(x.first_child(), 1, counts), !e.drawing) << e.name;
    EXPECT_EQ(counts.drawings, e.drawing ? 1u : 0u) << e.name;
    // A drawing still counts as one character itself, like any other element, although its insides
    // are left out.
    EXPECT_EQ(counts.characters, 1u) << e.name;
    // The result is 1 for each of these names although none of them is w:p, so a change that
    // counted by that name alone would fail here.
    EXPECT_EQ(counts.paragraphs, 1u) << e.name;
  }
}
