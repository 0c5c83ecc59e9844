// A saved document carries what is its own, as a word processor writes it:
// its properties filled in, the East Asian language in its defaults, and no
// copy of its template's toolbars.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <pugixml.hpp>

#include "platform/mathlayout/gui.h"
#include "platform/word/docx.h"
#include "platform/word/customizations.h"
#include "scratch_fixture.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

class DocxProperties : public wordtest::ScratchTest {
 protected:
  DocxProperties() : ScratchTest("docx-props") {}
  static void SetUpTestSuite() { ASSERT_TRUE(qmath::EnsureGuiApplication()); }
};

// The text of each child element of a part's root, by name; absent: no entry.
std::map<std::string, std::string> Elements(const Package& pkg, const std::string& part) {
  pugi::xml_document x;
  const std::string xml = pkg.Part(part);
  EXPECT_TRUE(x.load_buffer(xml.data(), xml.size())) << part;
  std::map<std::string, std::string> out;
  for (pugi::xml_node e : x.first_child().children()) out[e.name()] = e.text().get();
  return out;
}

}  // namespace

TEST_F(DocxProperties, ASaveRecordsWhenWhoAndTheRevision) {
  Document d;
  d.main = Story{};
  Text(d.main, U"x");
  Para(d.main);
  RecordSave(d, "2026-12-17T08:00:00Z", "老师");
  EXPECT_EQ(d.builtInProperties["Creation Date"], "2026-12-17T08:00:00Z");
  EXPECT_EQ(d.builtInProperties["Author"], "老师");
  EXPECT_EQ(d.builtInProperties["Revision Number"], "1");
  d.builtInProperties["Author"] = "Original Author";
  RecordSave(d, "2026-12-18T09:30:00Z", "Second");
  EXPECT_EQ(d.builtInProperties["Creation Date"], "2026-12-17T08:00:00Z");
  EXPECT_EQ(d.builtInProperties["Last Save Time"], "2026-12-18T09:30:00Z");
  EXPECT_EQ(d.builtInProperties["Author"], "Original Author");
  EXPECT_EQ(d.builtInProperties["Last Author"], "Second");
  EXPECT_EQ(d.builtInProperties["Revision Number"], "2");
  // A revision another program wrote as something else starts again.
  Document odd = d;
  odd.builtInProperties["Revision Number"] = "7x";
  RecordSave(odd, "2026-12-19T00:00:00Z", "");
  EXPECT_EQ(odd.builtInProperties["Revision Number"], "1");
  EXPECT_EQ(odd.builtInProperties["Last Author"], "Second");  // nobody known: left as it was
  const std::string now = PropertyTimeNow();
  EXPECT_EQ(now.size(), 20u);
  EXPECT_EQ(now.substr(10, 1) + now.substr(19), "TZ");

  WriteDocx(d, Path("p.docx"));
  const Package pkg = Package::Open(Path("p.docx"));
  const auto core = Elements(pkg, "docProps/core.xml");
  EXPECT_EQ(core.at("dc:creator"), "Original Author");
  EXPECT_EQ(core.at("cp:lastModifiedBy"), "Second");
  EXPECT_EQ(core.at("cp:revision"), "2");
  EXPECT_EQ(core.at("dcterms:created"), "2026-12-17T08:00:00Z");
  EXPECT_EQ(core.at("dcterms:modified"), "2026-12-18T09:30:00Z");
  // Empty ones are written as a word processor writes them, and read as absent.
  EXPECT_EQ(core.at("dc:title"), "");
  EXPECT_EQ(core.at("cp:keywords"), "");
  EXPECT_NE(pkg.Part("docProps/core.xml").find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">"), std::string::npos);
  EXPECT_EQ(ReadDocx(Path("p.docx"))->builtInProperties, d.builtInProperties);
}

TEST_F(DocxProperties, TheExtendedPropertiesCountTheTextAndNameTheTemplate) {
  Document d;
  d.main = Story{};
  Text(d.main, U"hello  world 你好，");
  FieldChars(d.main, U" EQ \\F(1,2) ");  // a code is not text
  const std::u32string result = U"r1";
  FieldChars(d.main, U" PAGE ", &result);  // a result is
  Para(d.main);
  Para(d.main);  // an empty paragraph is not counted
  Text(d.main, U"end");
  Para(d.main);
  d.attachedTemplate = "/opt/模板/Zentrivo.dot";
  d.builtInProperties["Company"] = "Quorblex 学校";
  WriteDocx(d, Path("s.docx"));
  const Package pkg = Package::Open(Path("s.docx"));
  const auto app = Elements(pkg, "docProps/app.xml");
  EXPECT_EQ(app.at("Template"), "Zentrivo.dot");
  // hello, world, 你, 好, ，, r1, end
  EXPECT_EQ(app.at("Words"), "7");
  EXPECT_EQ(app.at("Characters"), "18");
  EXPECT_EQ(app.at("CharactersWithSpaces"), "21");
  EXPECT_EQ(app.at("Paragraphs"), "2");
  EXPECT_EQ(app.at("Pages"), "1");
  EXPECT_EQ(app.at("Lines"), "3");
  EXPECT_EQ(app.at("Company"), "Quorblex 学校");
  EXPECT_EQ(app.at("Application"), "Quorblex");
  EXPECT_EQ(app.at("DocSecurity"), "0");
  // Derived at each save, so not kept as the document's own.
  auto back = ReadDocx(Path("s.docx"));
  EXPECT_EQ(back->builtInProperties, d.builtInProperties);

  d.attachedTemplate.clear();
  const Package working = PackageFromDocument(d, false);
  const auto bare = Elements(working, "docProps/app.xml");
  EXPECT_EQ(bare.at("Template"), "Normal.dotm");
  EXPECT_EQ(bare.count("Pages"), 0u);  // the host's working copy needs no statistics
}

TEST_F(DocxProperties, DefaultsNameChineseAndOnlyTemplatesKeepTheirToolbars) {
  Document d;
  d.main = Story{};
  Text(d.main, U"x");
  Para(d.main);
  TemplateCustomizations c;
  c.macros.push_back({"Zentrivo_hu", "hu"});
  d.otherParts[kCustomizationsPart] = {WriteCustomizations(c), kCustomizationsType};

  WriteDocx(d, Path("t.dot"));
  const Package templ = Package::Open(Path("t.dot"));
  EXPECT_TRUE(templ.Has(kCustomizationsPart));
  auto t = ReadDocx(Path("t.dot"));
  EXPECT_EQ(CustomizationsOf(*t).macros.size(), 1u);
  // Read alone, the part is the one the whole template holds, and nothing else comes with it.
  const Document bars = ReadCustomizationsPart(Path("t.dot"));
  EXPECT_EQ(bars.otherParts, (std::map<std::string, PackagePart>{{kCustomizationsPart, t->otherParts.at(kCustomizationsPart)}}));
  EXPECT_EQ(CustomizationsOf(bars).macros.at(0).word, "hu");

  // A document based on the template (it starts with the template's parts).
  WriteDocx(*t, Path("d.docx"));
  const Package doc = Package::Open(Path("d.docx"));
  EXPECT_FALSE(doc.Has(kCustomizationsPart));
  EXPECT_TRUE(ReadCustomizationsPart(Path("d.docx")).otherParts.empty());

  pugi::xml_document styles;
  const std::string xml = doc.Part("word/styles.xml");
  ASSERT_TRUE(styles.load_buffer(xml.data(), xml.size()));
  pugi::xml_node lang = styles.child("w:styles").child("w:docDefaults").child("w:rPrDefault").child("w:rPr").child("w:lang");
  EXPECT_STREQ(lang.attribute("w:eastAsia").as_string(), "zh-CN");
  EXPECT_STREQ(lang.attribute("w:val").as_string(), "en-US");
}
