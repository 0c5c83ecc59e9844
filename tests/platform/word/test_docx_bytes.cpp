// Saving writes the very parts it wrote before the save path was made
// faster: documents holding every piece the writer knows are saved and
// compared, entry by entry after decompression, with files kept in
// tests/data/docx/saved (the compressed bytes depend on the compressor). Set
// QUORBLEX_WRITE_SAVED_FIXTURES to a folder to write the files afresh.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/package.h"
#include "platform/word/word.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

// Takes a plain function pointer, so a lambda passed here cannot capture anything. The edit runs
// on a default CharFormat, which leaves every field it doesn't touch at its default.
CharFormat With(void (*edit)(CharFormat&)) {
  CharFormat c;
  edit(c);
  return c;
}

// Text, formats, fields, marks and kept XML in the main story; every kind
// of shape; properties, settings and section properties.
Document Everything() {
  Document d;
  Story& m = d.main;
  m.formats[0].rawRunProps = "<w:lang w:val=\"zh-CN\"/>";
  // Mixes the characters XML must escape with Chinese text and an emoji outside the 16-bit range,
  // which needs four bytes in UTF-8.
  Text(m, U"Plain & <escaped> \"quoted\" 'single' 文字 😀 ");
  Text(m, U"bold", With([](CharFormat& c) { c.bold = c.italic = true; c.color = MakeRgb(200, 10, 0); }));
  Text(m, U"2", With([](CharFormat& c) { c.superscript = true; }));
  Text(m, U"n", With([](CharFormat& c) { c.subscript = true; c.scaling = 80; }));
  // WordprocessingML counts both values in half-points, so -2.5 corresponds to -5 and size 9 to
  // 18.
  Text(m, U"up", With([](CharFormat& c) { c.position = -2.5f; c.size = 9; }));
  Text(m, U"Arial", With([](CharFormat& c) { c.fontName = "Arial"; c.eastAsiaFontName = "黑体"; }));
  Text(m, U"kept", With([](CharFormat& c) { c.rawRunProps = "<w:u w:val=\"single\"/><w:strike/>"; }));
  Para(m, wdAlignParagraphCenter);
  m.paragraphs.back().rawProps = "<w:pStyle w:val=\"Heading1\"/><w:spacing w:after=\"120\"/>";
  // Characters XML cannot hold, and a lone surrogate.
  Text(m, std::u32string{U'a', char32_t{2}, U'b', char32_t{0x1F}, U'c', char32_t{0xD800}, U'd', char32_t{0xFFFE}, U'e'});
  Text(m, std::u32string(1, kTab));
  Text(m, std::u32string(1, kLineBreak));
  Text(m, std::u32string(1, kPageBreak));
  const std::u32string result = U"3";
  FieldChars(m, U" = 1 + 2 ", &result, With([](CharFormat& c) { c.showCodes = true; }));
  Text(m, std::u32string(1, char32_t{0xF0B1}), With([](CharFormat& c) { c.symbolFont = "Symbol"; }));
  // A field inside a field's code, and one without a result.
  Text(m, std::u32string(1, kFieldBegin));
  Text(m, U" IF ");
  FieldChars(m, U" PAGE ");
  Text(m, U" = 1 \"one\" \"many\" ");
  // Closes the outer field opened by hand above. The PAGE field sits wholly between the two marks,
  // and no result was added before this end.
  Text(m, std::u32string(1, kFieldEnd));
  Para(m, wdAlignParagraphRight);
  m.paragraphs.back().rawBefore = "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  // Each placeholder character in the text goes with one entry pushed to inlines, in the same
  // order: the picture first, then the raw run.
  Text(m, std::u32string(1, kInlineObject));
  InlineObject pic;
  pic.width = 20;
  pic.height = 10.5f;
  pic.picture = {PngBytes(8, 4, Qt::blue), "png", ""};
  m.inlines.push_back(pic);
  Text(m, std::u32string(1, kInlineObject));
  InlineObject raw;
  raw.kind = InlineObject::kRaw;
  raw.raw = "<w:r><w:pict><v:rect xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"width:10pt\"/></w:pict></w:r>";
  m.inlines.push_back(raw);
  Text(m, U"end");
  Para(m, wdAlignParagraphJustify);
  m.rawTail = "<w:p><w:r><w:t>after the last paragraph</w:t></w:r></w:p>";
  // In the first text, offset 6 is the & and offset 15 the d of "escaped". The & in the name makes
  // the writer escape an attribute value as well as text.
  d.bookmarks["bm&1"] = {kMainStory, 6, 15};
  // Start and end are equal, which gives a bookmark that covers no text.
  d.bookmarks["empty"] = {kMainStory, 30, 30};

  // One counter numbers all shapes in this document, nested ones included, so that no id is used
  // twice.
  int id = 1;
  Shape line = Box(id++, "直线：12 20261217_quorblex", msoLine, 100, 150.5f, 200, 40);
  line.flipV = true;
  line.line.weight = 1.5f;
  line.line.foreColor = MakeRgb(0, 0, 255);
  line.line.dashStyle = msoLineDashDotDot;
  line.line.endArrowheadStyle = msoArrowheadStealth;
  line.line.beginArrowheadStyle = msoArrowheadDiamond;
  line.line.beginArrowheadWidth = msoArrowheadWide;
  line.relativeHorizontalPosition = wdRelativeHorizontalPositionMargin;
  line.relativeVerticalPosition = wdRelativeVerticalPositionMargin;
  // push_back stores a copy, so every change to a shape has to be made before it is added.
  d.shapes.push_back(line);
  // x sets the left edge, the rotation and the anchor of each shape. The first has 60, 60 and 60 %
  // 40 = 20; the ninth has 260, 260 and 20.
  float x = 60;
  for (int k : {msoShapeRectangle, msoShapeParallelogram, msoShapeDiamond, msoShapeRoundedRectangle, msoShapeOval,
                msoShapeIsoscelesTriangle, msoShapeArc, msoShapeFlowchartDecision, msoShapeFlowchartTerminator}) {
    // id is used twice in this call, so it is raised on its own line; an id++ among the arguments
    // would leave the number in the name unsettled.
    Shape s = Box(id, "shape \"" + std::to_string(id) + "\" & <more>", msoAutoShape, x, 250, 24, 18.25f);
    ++id;
    s.autoShapeType = k;
    s.rotation = x;
    s.flipH = k % 2 == 0;
    s.anchor = static_cast<int>(x) % 40;
    x += 25;
    d.shapes.push_back(s);
  }
  Shape patterned = Box(id++, "patterned", msoAutoShape, 300, 300, 80, 40);
  patterned.fill.pattern = 41;
  patterned.fill.foreColor = MakeRgb(0, 128, 0);
  patterned.fill.backColor = MakeRgb(255, 255, 0);
  patterned.wrapType = wdWrapSquare;
  patterned.relativeHorizontalPosition = wdRelativeHorizontalPositionColumn;
  d.shapes.push_back(patterned);
  Shape clear = Box(id++, "clear", msoAutoShape, 320, 320, 60, 60);
  clear.autoShapeType = msoShapeOval;
  clear.fill.transparency = 0.25f;
  clear.behindText = true;
  clear.line.visible = false;
  d.shapes.push_back(clear);
  for (int wrap : {wdWrapTight, wdWrapThrough, wdWrapTopBottom, wdWrapBehind}) {
    // The name and the top edge both come from the wrap constant, which keeps the four shapes
    // apart in the output.
    Shape s = Box(id, "wrap" + std::to_string(wrap), msoAutoShape, 400, 400 + 10.f * static_cast<float>(wrap), 10, 5);
    ++id;
    s.wrapType = wrap;
    d.shapes.push_back(s);
  }
  Shape label = TextBox(id++, "标签：5", 150, 500, 40.25f, 20, U"y=");
  // Three margins are zeroed and the bottom one is left as TextBox set it, so the four sides don't
  // all hold one value.
  label.textFrame.marginLeft = label.textFrame.marginRight = label.textFrame.marginTop = 0;
  label.textFrame.autoSize = 1;
  label.textFrame.wordWrap = false;
  label.line.visible = label.fill.visible = false;
  FieldChars(label.textFrame.story, U" SYMBOL 97 \\f \"Symbol\" ", nullptr, With([](CharFormat& c) { c.italic = true; }));
  Para(label.textFrame.story);
  // The first field names the story: here the id of the text box, where the bookmarks above have
  // kMainStory. The positions count within that box's own text.
  d.bookmarks["inbox"] = {label.id, 0, 2};
  label.anchor = 20;
  d.shapes.push_back(label);
  Shape upward = TextBox(id++, "upward", 200, 520, 30, 60, U"竖排 & <b>");
  upward.textFrame.orientation = msoTextOrientationUpward;
  d.shapes.push_back(upward);
  Shape curve = Box(id++, "曲线：1", msoFreeform, 100, 600, 100, 50);
  // One starting point and one Bézier segment, which takes three nodes: two control points and the
  // end point. The nodes use the same coordinates as the box, spanning 100 to 200 across and 600
  // to 650 down.
  curve.nodes = {{{100, 650}, msoSegmentLine, msoEditingAuto},
                 {{125.5f, 600}, msoSegmentCurve, msoEditingCorner},
                 {{150, 600}, msoSegmentCurve, msoEditingCorner},
                 {{200, 625.25f}, msoSegmentCurve, msoEditingCorner}};
  curve.fill.visible = false;
  d.shapes.push_back(curve);
  Shape poly = Box(id++, "freeform", msoFreeform, 300, 600, 50, 50);
  // The last node repeats the first, and closed is set as well, unlike the open curve above.
  poly.nodes = {{{300, 600}, msoSegmentLine, msoEditingAuto},
                {{350, 600}, msoSegmentLine, msoEditingAuto},
                {{325, 650}, msoSegmentLine, msoEditingAuto},
                {{300, 600}, msoSegmentLine, msoEditingAuto}};
  poly.closed = true;
  d.shapes.push_back(poly);
  Shape outer = Box(id++, "坐标系：7", msoGroup, 50, 680, 300, 100);
  Shape axis = Box(id++, "x轴：1", msoLine, 50, 730, 300, 0);
  axis.line.endArrowheadStyle = msoArrowheadOpen;
  Shape inner = Box(id++, "inner", msoGroup, 100, 680, 150, 100);
  // A braced list is evaluated from left to right, so r1 gets id 24 and tick 25. The same
  // expressions as function arguments would have no fixed order.
  inner.children = {Box(id++, "r1", msoAutoShape, 100, 680, 50, 50), TextBox(id++, "tick", 150, 700, 20, 10, U"1")};
  // Leaves id 26 unused, so the ids have a gap and the canvas starts at 27.
  id++;
  // Copies both shapes, so inner must have its children by now. Children keep coordinates on the
  // same scale as the group: the axis at 730 lies within 680 to 780.
  outer.children = {axis, inner};
  AnchorAt(outer, 14);
  d.shapes.push_back(outer);
  Shape canvas = Box(id++, "画布 1", msoCanvas, 60, 420, 200, 60);
  Shape cpic = Box(id++, "cpic", msoPicture, 220, 430, 20, 20);
  cpic.picture = {PngBytes(4, 4, Qt::green), "png", "dot.png"};
  // The box is listed first although its id, 29, is higher than the picture's 28, so child order
  // and id order differ here.
  canvas.children = {Box(id++, "流程框", msoAutoShape, 70, 430, 50, 20), cpic};
  d.shapes.push_back(canvas);
  Shape photo = Box(id++, "图片 3", msoPicture, 400, 100, 40, 20);
  photo.picture = {PngBytes(8, 4, Qt::red), "png", "graph & <plot>.png"};
  d.shapes.push_back(photo);
  Shape kept = Box(id++, "Chart 1", msoAutoShape, 10, 10, 10, 10);
  // The kept XML carries its own docPr id, 99, while the shape around it has id 31 from the
  // counter.
  kept.raw = "<w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
             "relativeHeight=\"5\"><wp:docPr id=\"99\" name=\"Chart 1\"/></wp:anchor></w:drawing>";
  d.shapes.push_back(kept);
  // The last id handed out is 31, so the next free one is 32. A lower value could give a new shape
  // an id already in use.
  d.nextShapeId = id;

  // A4 in points, turned to landscape.
  d.pageSetup.pageWidth = 841.9f;
  d.pageSetup.pageHeight = 595.3f;
  d.pageSetup.topMargin = 50;
  d.pageSetup.leftMargin = 60.5f;
  d.pageSetup.rawSectionProps = "<w:cols w:space=\"720\"/><w:headerReference w:type=\"default\" r:id=\"rIdHdr\"/>";
  // The save time is a constant, since one read from the clock would differ on every run and could
  // not match a kept file.
  d.builtInProperties = {{"Title", "工作纸 & <测验>"}, {"Author", "老师"}, {"Company", "Quorblex"},
                         {"Last Save Time", "2026-12-17T08:00:00Z"}};
  // The space, the Chinese characters and the # all have to be encoded when a path is written as a
  // URI; a bare # would start a fragment.
  d.attachedTemplate = "/opt/quorblex 模板/Zentrivo#1.dot";
  d.window.zoom = 150;
  d.window.viewType = wdNormalView;
  d.options.embedTrueTypeFonts = true;
  d.options.saveSubsetFonts = true;
  // The key is the part's name in the package; the value holds its content and then its content
  // type.
  d.otherParts["customXml/item1.xml"] = {"<item>kept &amp; sound</item>", "application/x-quorblex-test"};
  return d;
}

// A template: its AutoText entries in the glossary, one with a shape and a
// picture of its own.
Document Template() {
  Document t;
  Para(t.main);
  AutoTextEntry whole;
  whole.name = "分数1";
  FieldChars(whole.value.story, U" SYMBOL 183 \\f \"Symbol\" ");
  Para(whole.value.story);
  // Unlike the first entry, this one has no paragraph end, only formatted text.
  AutoTextEntry content;
  content.name = "frac & <more>";
  Text(content.value.story, U"a", With([](CharFormat& c) { c.italic = true; }));
  AutoTextEntry drawn;
  drawn.name = "arrow";
  Text(drawn.value.story, U"→");
  // Ids start again at 1 because these shapes belong to the entry's own value, not to the
  // template's main shapes.
  Shape a = Box(1, "arrow line", msoLine, 10, 10, 30, 0);
  a.line.endArrowheadStyle = msoArrowheadTriangle;
  Shape p = Box(2, "mark", msoPicture, 40, 10, 10, 10);
  p.picture = {PngBytes(2, 2, Qt::black), "png", "mark.png"};
  drawn.value.shapes = {a, p};
  t.autoTextEntries = {whole, content, drawn};
  return t;
}

// A worksheet as the tools leave it: typed lines with fields, 300 shapes
// added, named, coloured and some grouped through the object model.
Document ThroughTheObjectModel() {
  Application app;
  Doc doc = app.AddDocument("");
  Selection sel = app.Selection();
  for (int i = 1; i <= 60; ++i) {
    sel.TypeText("第" + std::to_string(i) + "题  x + " + std::to_string(i % 9) + " = 12，");
    // Added before TypeParagraph, while the selection is still on the line just typed.
    if (i % 7 == 0) doc.Fields().Add(sel.Range(), wdFieldEmpty, "SYMBOL " + std::to_string(160 + i), true);
    sel.TypeParagraph();
  }
  Shapes shapes = doc.Shapes();
  std::vector<std::string> group;
  for (int i = 0; i < 300; ++i) {
    const float x = 20.0f + static_cast<float>(i % 30) * 15.0f;
    // i / 30 is an integer division made before the cast, which gives whole rows. Shape 299 is in
    // column 29 of row 9, at x 455 and y 400.
    const float y = 40.0f + static_cast<float>(i / 30) * 40.0f;
    ShapeItem s = i % 4 == 0   ? shapes.AddLine(x, y, x + 10, y + 12)
                  : i % 4 == 1 ? shapes.AddShape(msoShapeOval, x, y, 8, 8)
                  : i % 4 == 2 ? shapes.AddShape(msoShapeRectangle, x, y, 9, 7)
                               : shapes.AddTextbox(msoTextOrientationHorizontal, x, y, 14, 10);
    if (i % 4 == 3) s.TextFrame().TextRange().SetText(std::to_string(i));
    if (i % 5 == 0) s.SetName("点：" + std::to_string(i));
    // Only the ovals are coloured. The remainder keeps red within a byte: shape 257 gets 1.
    if (i % 4 == 1) s.Fill().SetForeColor(MakeRgb(i % 256, 0, 128));
    // The name is read after SetName, because shapes 100 and 105 have been renamed by then and the
    // group is looked up by name.
    if (i >= 100 && i < 110) group.push_back(s.Name());
  }
  shapes.Range(group).Group();
  // Returned by value, so the document outlives the Application that made it.
  return doc.Data();
}

// Holds a function rather than a finished document, so each one is built only when the test
// reaches it. The file name serves both the kept file and the new one.
struct Saved {
  const char* file;
  Document (*make)();
};
const Saved kSaved[] = {{"everything.docx", Everything}, {"template.dot", Template},
                        {"object-model.docx", ThroughTheObjectModel}};

// A file that can't be opened gives an empty string, not an error; the test checks for that before
// comparing.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every entry of a zip file, in the file's order, decompressed.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. It reads straight from bytes, which must stay alive
  // until the archive is closed.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
  zip_error_fini(&err);
  if (z == nullptr) {
    // The archive owns the source only once it has opened, so after a failed open it has to be
    // freed here.
    if (src) zip_source_free(src);
    ADD_FAILURE() << "not a zip file";
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    const zip_int64_t n = f ? zip_fread(f, data.data(), data.size()) : -1;
    if (f) zip_fclose(f);
    // A failed open counts as -1 and so lands here too. The failure is recorded without stopping,
    // and the entry is still added, which keeps the list complete.
    if (n != static_cast<zip_int64_t>(data.size())) ADD_FAILURE() << st.name << " does not decompress";
    out.emplace_back(st.name, std::move(data));
  }
  // Closes the archive without writing and frees the source. st.name points into the archive, so
  // the names were copied out before this.
  zip_discard(z);
  return out;
}

// The first entry that differs, and where; empty when both files hold the
// same entries in the same order.
std::string FirstDifference(const std::string& want, const std::string& got) {
  const auto a = Entries(want), b = Entries(got);
  std::string names[2];
  for (const auto& [name, data] : a) names[0] += name + " ";
  for (const auto& [name, data] : b) names[1] += name + " ";
  // Names are compared first, order included, so that the loop below can pair entries by index.
  if (names[0] != names[1]) return "the entries differ:\nwant " + names[0] + "\ngot  " + names[1];
  for (size_t k = 0; k < a.size(); ++k) {
    const std::string& x = a[k].second;
    const std::string& y = b[k].second;
    if (x == y) continue;
    size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    // Shows up to 80 bytes before the difference: at byte 500 the extract runs from 420. When one
    // part is a prefix of the other, i stops at the shorter length, so from is never past either
    // end.
    const size_t from = i < 80 ? 0 : i - 80;
    return a[k].first + " at byte " + std::to_string(i) + "\nwant …" + x.substr(from, 200) + "\ngot  …" +
           y.substr(from, 200);
  }
  return "";
}

TEST(DocxBytes, SavingWritesTheSamePartsAsBefore) {
  const char* regenerate = std::getenv("QUORBLEX_WRITE_SAVED_FIXTURES");
  const char* root = std::getenv("QUORBLEX_TEST_TMP");
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::path(root ? root : "/tmp") / ("docx-bytes-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const Saved& s : kSaved) {
    // Adds the file name to any failure below, including those recorded inside Entries.
    SCOPED_TRACE(s.file);
    const fs::path out = (regenerate ? fs::path(regenerate) : dir) / s.file;
    WriteDocx(s.make(), out.string());
    if (regenerate) continue;
    const std::string want = Bytes(fs::path(QUORBLEX_SOURCE_DIR) / "tests/data/docx/saved" / s.file);
    ASSERT_FALSE(want.empty());
    const std::string got = Bytes(out);
    // Parts are compared decompressed, and the message names the entry and byte that differ.
    EXPECT_EQ(FirstDifference(want, got), "");
    // What was saved reads back and saves again to the same bytes.
    WriteDocx(*ReadDocx(out.string()), (dir / "again").string());
    // The second and third saves are compared, not the first, so this checks that saving settles
    // after one read. Raw bytes will do, since one compressor made both files in the same run.
    WriteDocx(*ReadDocx((dir / "again").string()), (dir / "thrice").string());
    EXPECT_TRUE(Bytes(dir / "again") == Bytes(dir / "thrice"));
  }
  fs::remove_all(dir);
  // Nothing was compared in this mode, so the test reports itself as skipped, not passed. The
  // macro returns, so the cleanup has to come first.
  if (regenerate) GTEST_SKIP() << "fixtures written to " << regenerate;
}

}  // namespace
