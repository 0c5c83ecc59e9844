// EQ fields carry a picture of their formula as cached result in the files
// we save for others, and read back as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <pugixml.hpp>

#include "platform/mathlayout/gui.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/render.h"
#include "eq_worksheet_fixture.h"
#include "scratch_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

class DocxFieldPictures : public wordtest::ScratchTest {
 protected:
  DocxFieldPictures() : ScratchTest("docx-eqpic") {}
  static void SetUpTestSuite() { ASSERT_TRUE(qmath::EnsureGuiApplication()); }
};

// Stories compared by what each character carries, whatever the order of
// their format tables.
std::vector<CharFormat> FormatsOf(const Story& s) {
  std::vector<CharFormat> out;
  for (uint32_t f : s.format) out.push_back(s.formats.at(f));
  return out;
}
void ExpectSameStory(const Story& want, const Story& got) {
  EXPECT_EQ(qrt::ToUtf8(want.text), qrt::ToUtf8(got.text));
  EXPECT_TRUE(FormatsOf(want) == FormatsOf(got));
  EXPECT_TRUE(want.paragraphs == got.paragraphs);
  EXPECT_TRUE(want.inlines == got.inlines);
}

struct CachedPicture {
  std::string name, descr, image;  // name: the shape's id; image: the part the picture shows
  std::string style;               // the shape's style
  bool inResult = false;           // between a field's separator and its end
  float position = 0;              // the run's lowering, points
  double width = 0, height = 0;    // points
};

// Every inline picture-filled shape of a story part, with where it stands.
std::vector<CachedPicture> PicturesOf(const Package& pkg, const std::string& part) {
  pugi::xml_document x;
  const std::string xml = pkg.Part(part);
  EXPECT_TRUE(x.load_buffer(xml.data(), xml.size()));
  std::map<std::string, std::string> rels;
  for (const Relationship& r : pkg.Relationships(part)) rels[r.id] = Package::ResolveTarget(part, r.target);
  std::vector<CachedPicture> out;
  std::vector<bool> in_result;
  auto length = [](const std::string& style, const std::string& key) {
    const size_t at = style.find(key + ":");
    return at == std::string::npos ? -1.0 : std::stod(style.substr(at + key.size() + 1));
  };
  for (pugi::xpath_node n : x.select_nodes("//w:r")) {
    pugi::xml_node r = n.node();
    if (pugi::xml_node fc = r.child("w:fldChar")) {
      const std::string t = fc.attribute("w:fldCharType").as_string();
      if (t == "begin") in_result.push_back(false);
      if (t == "separate" && !in_result.empty()) in_result.back() = true;
      if (t == "end" && !in_result.empty()) in_result.pop_back();
    }
    pugi::xml_node shape = r.child("w:pict").child("v:rect");
    if (!shape) continue;
    CachedPicture c;
    c.name = shape.attribute("id").as_string();
    c.descr = shape.attribute("alt").as_string();
    c.style = shape.attribute("style").as_string();
    const std::string id = shape.child("v:fill").attribute("r:id").as_string();
    EXPECT_EQ(std::string(shape.child("v:fill").attribute("type").as_string()), "frame");
    c.image = rels.count(id) ? rels[id] : "";
    c.inResult = !in_result.empty() && in_result.back();
    c.position = static_cast<float>(r.child("w:rPr").child("w:position").attribute("w:val").as_int()) / 2.0f;
    c.width = length(c.style, "width");
    c.height = length(c.style, "height");
    out.push_back(c);
  }
  return out;
}

size_t MediaParts(const Package& pkg) {
  size_t n = 0;
  for (const std::string& p : pkg.PartNames()) n += p.rfind("word/media/", 0) == 0;
  return n;
}

Shape LabelWithFormula(int id) {
  Shape s = TextBox(id, "标签：1", 100, 600, 60, 30, U"");
  s.textFrame.story = Story{};
  Text(s.textFrame.story, U"y=");
  FieldChars(s.textFrame.story, U" EQ \\F(1,x) ");
  Para(s.textFrame.story);
  return s;
}

}  // namespace

TEST_F(DocxFieldPictures, EachFormulaCarriesItsPictureAndReadsBackUnchanged) {
  Document d = EqWorksheet();
  Shape label = LabelWithFormula(d.nextShapeId++);
  label.anchor = 3;
  d.shapes.push_back(label);
  WriteDocx(d, Path("sheet.docx"));

  const Package pkg = Package::Open(Path("sheet.docx"));
  const std::vector<CachedPicture> pics = PicturesOf(pkg, "word/document.xml");
  const auto& cases = WorksheetFormulas();
  // One per formula of the text (nested ones drawn by the field holding
  // them), one in the text box and one in its fallback for older readers;
  // the field with a result of its own has none.
  ASSERT_EQ(pics.size(), cases.size() + 2);
  std::vector<std::string> descrs;
  for (const CachedPicture& p : pics) {
    EXPECT_TRUE(p.inResult) << p.descr;
    EXPECT_EQ(p.name.rfind("QuorblexEQ", 0), 0u) << p.name;
    // Centred on the baseline where the lowering is not read, with no room
    // added beside it.
    EXPECT_NE(p.style.find("mso-position-vertical:center"), std::string::npos) << p.style;
    EXPECT_NE(p.style.find("mso-wrap-distance-left:0;mso-wrap-distance-right:0"), std::string::npos) << p.style;
    descrs.push_back(p.descr);
    // A decodable picture with ink, lowered so that it stands on the baseline.
    ASSERT_TRUE(pkg.Has(p.image)) << p.image;
    const std::string bytes = pkg.Part(p.image);
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ink += qAlpha(img.pixel(x, y)) > 128;
    EXPECT_GT(ink, 20) << p.descr;
    EXPECT_NEAR(img.width() * 72.0 / 300.0, p.width, 0.01) << p.descr;
    EXPECT_NEAR(img.height() * 72.0 / 300.0, p.height, 0.01) << p.descr;
    // Lowered by half its height: the baseline runs through its middle, so
    // the lowering and the centring stand it in the same place.
    EXPECT_NEAR(p.position, -p.height / 2, 0.25) << p.descr;
  }
  std::vector<std::string> want;
  for (const EqCase& c : cases) want.push_back(qrt::ToUtf8(ShownCode(c)));
  // The label is anchored in the title's paragraph.
  want.insert(want.begin(), {"EQ \\F(1,x)", "EQ \\F(1,x)"});
  EXPECT_EQ(descrs, want);
  // The two copies of the label's formula share their image.
  EXPECT_EQ(MediaParts(pkg), cases.size() + 1);
  const std::string xml = pkg.Part("word/document.xml");
  EXPECT_NE(xml.find("kept-result"), std::string::npos);

  // Reading back gives the story as it was, and no trace of the pictures.
  auto back = ReadDocx(Path("sheet.docx"));
  ExpectSameStory(d.main, back->main);
  ASSERT_EQ(back->shapes.size(), 1u);
  ExpectSameStory(label.textFrame.story, back->shapes[0].textFrame.story);
  for (const auto& [name, part] : back->otherParts) {
    EXPECT_EQ(name.rfind("word/media/", 0), std::string::npos) << name;
    EXPECT_EQ(part.bytes.find("media/"), std::string::npos) << name;
  }
  // Saved again: the same pictures, none left over from the first save.
  WriteDocx(*back, Path("again.docx"));
  const Package again = Package::Open(Path("again.docx"));
  EXPECT_EQ(PicturesOf(again, "word/document.xml").size(), pics.size());
  EXPECT_EQ(MediaParts(again), cases.size() + 1);
  ExpectSameStory(d.main, ReadDocx(Path("again.docx"))->main);
}

TEST_F(DocxFieldPictures, EqualFormulasShareOnePictureAndAutoTextHasThemToo) {
  Document d;
  d.main = Story{};
  for (int i = 0; i < 3; ++i) {
    FieldChars(d.main, U" EQ \\R(2) ");
    Para(d.main);
  }
  AutoTextEntry e;
  e.name = "half";
  FieldChars(e.value.story, U" EQ \\F(1,2) ");
  d.autoTextEntries.push_back(e);
  WriteDocx(d, Path("t.dotx"));
  const Package pkg = Package::Open(Path("t.dotx"));
  const auto main = PicturesOf(pkg, "word/document.xml");
  ASSERT_EQ(main.size(), 3u);
  EXPECT_EQ(main[0].image, main[2].image);
  const auto glossary = PicturesOf(pkg, "word/glossary/document.xml");
  ASSERT_EQ(glossary.size(), 1u);
  EXPECT_EQ(glossary[0].descr, "EQ \\F(1,2)");
  EXPECT_TRUE(glossary[0].inResult);
  EXPECT_EQ(MediaParts(pkg), 2u);
  auto back = ReadDocx(Path("t.dotx"));
  ExpectSameStory(d.main, back->main);
  ASSERT_EQ(back->autoTextEntries.size(), 1u);
  ExpectSameStory(e.value.story, back->autoTextEntries[0].value.story);
}

TEST_F(DocxFieldPictures, WorkingCopiesAndOtherFieldsGoWithout) {
  Document d = EqWorksheet();
  // What the host alone reads back needs no pictures.
  const Package working = PackageFromDocument(d, false);
  EXPECT_TRUE(PicturesOf(working, "word/document.xml").empty());
  EXPECT_EQ(MediaParts(working), 0u);

  // Fields other than EQ, and codes the renderer refuses, are written as they are.
  Document other;
  other.main = Story{};
  const std::u32string too_long = U" EQ " + std::u32string(25000, U'x');
  for (const std::u32string& code : {std::u32string(U" PAGE "), std::u32string(U" SYMBOL 97 \\f \"Symbol\" "),
                                     std::u32string(U" EQUATION "), too_long}) {
    FieldChars(other.main, code);
    Para(other.main);
  }
  const Package pkg = PackageFromDocument(other, false, true);
  EXPECT_TRUE(PicturesOf(pkg, "word/document.xml").empty());
  EXPECT_EQ(pkg.Part("word/document.xml").find("separate"), std::string::npos);
}

TEST_F(DocxFieldPictures, OnlyOurPictureInAFieldResultIsDropped) {
  Document d;
  d.main = Story{};
  Text(d.main, U"a ");
  FieldChars(d.main, U" EQ \\F(1,2) ");
  Text(d.main, U" b ");
  FieldChars(d.main, U" EQ \\R(2) ");
  Para(d.main);
  WriteDocx(d, Path("in.docx"));

  // Another program took the first field away and kept its picture, and
  // wrote text beside the second's.
  Package pkg = Package::Open(Path("in.docx"));
  pugi::xml_document x;
  const std::string xml = pkg.Part("word/document.xml");
  ASSERT_TRUE(x.load_buffer(xml.data(), xml.size()));
  pugi::xml_node p = x.child("w:document").child("w:body").child("w:p");
  std::vector<pugi::xml_node> runs;
  for (pugi::xml_node r : p.children("w:r")) runs.push_back(r);
  // a, begin, code, separate, picture, end, b, begin, code, separate, picture, end
  ASSERT_EQ(runs.size(), 12u);
  for (int i : {1, 2, 3, 5}) p.remove_child(runs[static_cast<size_t>(i)]);
  pugi::xml_node extra = p.insert_child_after("w:r", runs[10]);
  extra.append_child("w:t").text().set("typed");
  std::ostringstream os;
  x.save(os, "", pugi::format_raw);
  pkg.SetPart("word/document.xml", os.str());
  pkg.Save(Path("out.docx"));

  auto back = ReadDocx(Path("out.docx"));
  std::u32string want = U"a \1 b ";
  want += kFieldBegin;
  want += U" EQ \\R(2) ";
  want += kFieldSeparator;
  want += U"typed";
  want += kFieldEnd;
  want += U"\r";
  EXPECT_EQ(qrt::ToUtf8(back->main.text), qrt::ToUtf8(want));
  // The picture left alone stays: kept as it was written, and drawn with
  // the size it was given.
  ASSERT_EQ(back->main.inlines.size(), 1u);
  const InlineObject& kept = back->main.inlines[0];
  EXPECT_EQ(kept.kind, InlineObject::kRaw);
  EXPECT_NE(kept.raw.find("QuorblexEQ1"), std::string::npos) << kept.raw;
  EXPECT_FALSE(kept.picture.bytes.empty());
  EXPECT_GT(kept.width, 5);
  EXPECT_GT(kept.height, 5);
  // Saved again, its image goes with it.
  WriteDocx(*back, Path("again.docx"));
  auto again = ReadDocx(Path("again.docx"));
  ASSERT_EQ(again->main.inlines.size(), 1u);
  EXPECT_EQ(again->main.inlines[0].picture.bytes, kept.picture.bytes);
}

TEST_F(DocxFieldPictures, InlinePicturesKeepTheirOwnImagesAndHaveNoFrame) {
  Document d;
  d.main = Story{};
  for (QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
    Text(d.main, std::u32string(1, kInlineObject));
    InlineObject io;
    io.width = 20;
    io.height = 10;
    io.picture = {PngBytes(8, 4, c), "png", ""};
    d.main.inlines.push_back(io);
  }
  Para(d.main);
  WriteDocx(d, Path("two.docx"));
  const Package pkg = Package::Open(Path("two.docx"));
  pugi::xml_document x;
  ASSERT_TRUE(x.load_string(pkg.Part("word/document.xml").c_str()));
  const pugi::xpath_node_set blips = x.select_nodes("//wp:inline//a:blip");
  ASSERT_EQ(blips.size(), 2u);
  EXPECT_NE(std::string(blips[0].node().attribute("r:embed").as_string()),
            std::string(blips[1].node().attribute("r:embed").as_string()));
  EXPECT_EQ(pkg.Part("word/document.xml").find("<a:solidFill"), std::string::npos);
  auto back = ReadDocx(Path("two.docx"));
  ASSERT_EQ(back->main.inlines.size(), 2u);
  EXPECT_EQ(back->main.inlines[0].picture.bytes, d.main.inlines[0].picture.bytes);
  EXPECT_EQ(back->main.inlines[1].picture.bytes, d.main.inlines[1].picture.bytes);
}

// The π of a label, a SYMBOL field nested in the EQ code, is saved as the
// symbol character it shows, so that readers which execute nested fields do
// not type it beside the formula; read back, it is the nested field again.
TEST_F(DocxFieldPictures, NestedSymbolFieldsInEqCodesTravelAsSymbolCharacters) {
  CharFormat italic;
  italic.italic = true;
  italic.size = 10;
  CharFormat shown = italic;
  shown.showCodes = true;  // not kept in the file: no reason to keep the field
  auto code = [](const std::u32string& inner) {
    return U"EQ \\F(" + std::u32string(1, kFieldBegin) + inner + std::u32string(1, kFieldEnd) + U",3)";
  };
  struct Case {
    std::u32string inner;  // the nested field's code
    CharFormat beginFormat;
    bool asSymbol;
  };
  const Case cases[] = {
      {U" SYMBOL 112\\f \"symbol\"", italic, true},
      {U" SYMBOL 112\\f \"symbol\"", shown, true},
      {U" SYMBOL 97\\f \"Symbol\"", italic, true},
      // Written otherwise, or with a result, it stays a field.
      {U" SYMBOL 112 \\f \"symbol\"", italic, false},
      {U"SYMBOL 112\\f \"symbol\"", italic, false},
      {U" SYMBOL 1234\\f \"symbol\"", italic, false},
      {U" PAGE ", italic, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qrt::ToUtf8(c.inner));
    Document d;
    d.main = Story{};
    Text(d.main, U"x");
    Text(d.main, std::u32string(1, kFieldBegin));
    const std::u32string full = code(c.inner);
    const size_t nested = full.find(kFieldBegin);
    Text(d.main, full.substr(0, nested));
    Text(d.main, std::u32string(1, kFieldBegin), c.beginFormat);
    Text(d.main, full.substr(nested + 1, full.find(kFieldEnd) - nested), italic);
    Text(d.main, full.substr(full.find(kFieldEnd) + 1));
    Text(d.main, std::u32string(1, kFieldEnd));
    // A symbol outside an EQ code stays a symbol.
    CharFormat sym;
    sym.symbolFont = "Symbol";
    Text(d.main, U"\uF070", sym);
    Para(d.main);
    WriteDocx(d, Path("sym.docx"));
    const std::string xml = Package::Open(Path("sym.docx")).Part("word/document.xml");
    size_t begins = 0;
    for (size_t at = xml.find("fldCharType=\"begin\""); at != std::string::npos; at = xml.find("fldCharType=\"begin\"", at + 1)) ++begins;
    EXPECT_EQ(begins, c.asSymbol ? 1u : 2u) << xml;
    auto back = ReadDocx(Path("sym.docx"));
    EXPECT_EQ(qrt::ToUtf8(back->main.text), qrt::ToUtf8(d.main.text));
    if (c.beginFormat == italic) EXPECT_TRUE(FormatsOf(back->main) == FormatsOf(d.main));
    EXPECT_EQ(back->main.formats.at(back->main.format.at(back->main.text.find(U'\uF070'))).symbolFont, "Symbol");
  }
}

TEST_F(DocxFieldPictures, APictureFilledShapeInTheLineIsDrawnAndWrittenBackAsItCame) {
  // How another word processor saves a formula's picture: a rectangle in the
  // line filled with the image, with a VML fallback.
  Document d;
  d.main = Story{};
  Text(d.main, U"a " + std::u32string(1, kInlineObject) + U" b");
  InlineObject io;
  io.width = 9;
  io.height = 30;
  io.picture = {PngBytes(8, 4, QColor(Qt::red)), "png", ""};
  d.main.inlines.push_back(io);
  Para(d.main);
  WriteDocx(d, Path("in.docx"));
  Package pkg = Package::Open(Path("in.docx"));
  pugi::xml_document x;
  const std::string xml = pkg.Part("word/document.xml");
  ASSERT_TRUE(x.load_buffer(xml.data(), xml.size()));
  pugi::xml_node drawing = x.select_node("//w:drawing").node();
  ASSERT_TRUE(drawing);
  const std::string rid = x.select_node("//a:blip").node().attribute("r:embed").as_string();
  ASSERT_FALSE(rid.empty());
  const std::string wsp =
      "<wp:inline><wp:extent cx=\"116205\" cy=\"384175\"/><wp:docPr id=\"35\" name=\"\"/>"
      "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
      "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"116280\" cy=\"384120\"/></a:xfrm>"
      "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:blipFill rotWithShape=\"0\"><a:blip r:embed=\"" +
      rid +
      "\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill><a:ln w=\"0\"><a:noFill/></a:ln></wps:spPr>"
      "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:inline>";
  struct Case {
    const char* name;
    std::string run;
    double width = 9.15, height = 30.25;  // 0: not drawn in the line
  };
  const std::string vml = "<w:pict><v:rect stroked=\"f\" style=\"position:absolute;margin-left:0pt;margin-top:-11.5pt;"
                          "width:12.7pt;height:23pt;mso-wrap-style:none;v-text-anchor:middle;mso-position-vertical:center";
  const std::string vmlEnd = "\"><v:imagedata r:id=\"" + rid + "\"/></v:rect></w:pict>";
  const Case cases[] = {
      {"alternate content", "<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>" + wsp +
                                "</w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect style=\"position:absolute;"
                                "width:9.1pt;height:30.2pt\"><v:imagedata r:id=\"" +
                                rid + "\"/></v:rect></w:pict></mc:Fallback></mc:AlternateContent>"},
      {"drawing alone", "<w:drawing>" + wsp + "</w:drawing>"},
      // Inside text boxes it writes a VML shape centred on its line.
      {"VML centred on the line", vml + vmlEnd, 12.7, 23},
      {"VML placed on the page", vml + ";mso-position-horizontal-relative:page;mso-position-vertical-relative:page" + vmlEnd,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document replaced;
    replaced.reset(x);
    pugi::xml_node r = replaced.select_node("//w:drawing").node().parent();
    r.remove_child(r.child("w:drawing"));
    pugi::xml_document part;
    // The fragment's prefixes are those the document declares.
    const std::string wrapped = "<w:r xmlns:w=\"w\" xmlns:wp=\"wp\" xmlns:a=\"a\" xmlns:wps=\"wps\" xmlns:mc=\"mc\" "
                                "xmlns:v=\"v\" xmlns:r=\"r\">" + c.run + "</w:r>";
    ASSERT_TRUE(part.load_string(wrapped.c_str()));
    r.append_copy(part.first_child().first_child());
    std::ostringstream os;
    replaced.save(os, "", pugi::format_raw);
    // Only the elements are copied: the document's own declarations hold.
    const std::string text = os.str();
    pkg.SetPart("word/document.xml", text);
    pkg.Save(Path("other.docx"));

    auto back = ReadDocx(Path("other.docx"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->main.inlines.size(), 1u);
    const InlineObject& kept = back->main.inlines[0];
    EXPECT_EQ(kept.kind, InlineObject::kRaw);
    if (c.width == 0) {
      // A floating picture has its own place on the page: not drawn in the line.
      EXPECT_TRUE(kept.picture.bytes.empty());
      continue;
    }
    EXPECT_EQ(kept.picture.bytes, io.picture.bytes);
    EXPECT_NEAR(kept.width, c.width, 0.01);
    EXPECT_NEAR(kept.height, c.height, 0.01);
    // Drawn in the line: red ink between "a" and "b".
    const QImage page = RenderPage(*back, 1, 72);
    ASSERT_FALSE(page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int xx = 0; xx < page.width(); ++xx) {
        const QRgb p = page.pixel(xx, y);
        red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
      }
    EXPECT_GT(red, c.width * c.height / 2);
    // Written back as it came, with its image.
    WriteDocx(*back, Path("again.docx"));
    auto again = ReadDocx(Path("again.docx"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->main.inlines.size(), 1u);
    EXPECT_EQ(again->main.inlines[0].raw, kept.raw);
    EXPECT_EQ(again->main.inlines[0].picture.bytes, io.picture.bytes);
  }
}
