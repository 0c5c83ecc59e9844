/*
 * Turns the document model into a WordprocessingML package and back. Reading finds the main part
 * by its relationship, fills the model from the XML, and keeps as raw parts and relationships
 * whatever the model does not map. Writing starts from those kept parts, replaces the ones the
 * model owns, and copies the remainder. The two directions depend on each other: the reader strips
 * from the kept XML and relationships what the writer will add again, so that nothing doubles over
 * repeated saves. A shorter save path rebuilds the settings and extended properties and copies the
 * other entries of the previous archive.
 */
#include "platform/word/docx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>
#include <sstream>

#include <QUrl>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/system/fault_injection.h"
#include "platform/system/system.h"

#include "platform/word/customizations.h"
#include "platform/word/docx_internal.h"
#include "platform/word/layout.h"

namespace qword {
namespace docx_internal {
namespace {

// ---- properties, settings, styles ------------------------------------------------

const std::pair<const char*, const char*> kCoreProps[] = {
    {"Title", "dc:title"},         {"Subject", "dc:subject"},     {"Author", "dc:creator"},
    {"Keywords", "cp:keywords"},   {"Comments", "dc:description"}, {"Last Author", "cp:lastModifiedBy"},
    {"Revision Number", "cp:revision"}, {"Creation Date", "dcterms:created"}, {"Last Save Time", "dcterms:modified"},
    {"Category", "cp:category"},   {"Content Status", "cp:contentStatus"}};
// Written, as a word processor writes them, even when empty.
const std::set<std::string> kAlwaysWrittenCore = {"dc:title", "dc:subject", "dc:creator", "cp:keywords", "dc:description",
                                                  "cp:lastModifiedBy"};
// The extended properties the document keeps; the others (template name,
// statistics, the application) are derived at each save.
const std::pair<const char*, const char*> kAppProps[] = {{"Company", "Company"}, {"Manager", "Manager"}};
constexpr const char* kApplicationName = "Quorblex";

// Walks the property table in order, so the elements come out in the same order at each save.
// ReadPackage reads the values back through the same table.
std::string CorePropsXml(const Document& doc) {
  pugi::xml_document x;
  AddXmlDeclaration(x);
  pugi::xml_node root = x.append_child("cp:coreProperties");
  Set(root, "xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  Set(root, "xmlns:dc", "http://purl.org/dc/elements/1.1/");
  Set(root, "xmlns:dcterms", "http://purl.org/dc/terms/");
  Set(root, "xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
  Set(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  for (const auto& [name, tag] : kCoreProps) {
    auto it = doc.builtInProperties.find(name);
    // A property that is present but empty counts as unknown: it gets an empty element if its tag
    // is in the always-written set, and none otherwise.
    const bool known = it != doc.builtInProperties.end() && !it->second.empty();
    if (!known && !kAlwaysWrittenCore.count(tag)) continue;
    pugi::xml_node e = root.append_child(tag);
    // The core properties schema wants the two dcterms dates to carry an explicit type; the other
    // elements are plain text.
    if (std::string(tag).rfind("dcterms:", 0) == 0) Set(e, "xsi:type", "dcterms:W3CDTF");
    if (known) e.text().set(it->second.c_str());
  }
  return XmlText(x);
}

// Word's counts: East Asian characters are words of their own, other words
// run between blanks; field codes count for nothing, results do.
struct TextCounts {
  // characters leaves out spaces, which are counted apart so that both totals can be written.
  long long words = 0, characters = 0, spaces = 0, paragraphs = 0;
};
// Makes one pass over the text, skipping whatever lies in a field's code. For "Hi 你好" and a
// paragraph mark it gives 3 words (Hi, 你, 好), 4 characters, 1 space and 1 paragraph.
TextCounts CountText(const Story& story) {
  TextCounts n;
  // Equals the number of true entries in in_code. A field nested in another's code stays hidden
  // even in its own result, because the outer entry still counts.
  int code_depth = 0;           // open fields whose code we are in
  std::vector<bool> in_code;    // per open field
  bool in_word = false, paragraph_has_text = false;
  for (char32_t c : story.text) {
    if (c == kFieldBegin) {
      in_code.push_back(true);
      ++code_depth;
      // A field's start ends the word before it, but its separator and end do not touch in_word.
      // So "ab", a field with the result "cd", then "ef" make two words: ab and cdef.
      in_word = false;
      continue;
    }
    if (c == kFieldSeparator && !in_code.empty()) {
      // The test keeps a second separator in the same field from lowering the depth twice.
      if (in_code.back()) --code_depth;
      in_code.back() = false;
      continue;
    }
    if (c == kFieldEnd && !in_code.empty()) {
      // A field that ends without a separator is still in its code, so its share of the depth is
      // given back here; otherwise all the text after it would go uncounted.
      if (in_code.back()) --code_depth;
      in_code.pop_back();
      continue;
    }
    if (code_depth > 0) continue;
    if (c == kParagraphMark) {
      // Adds 0 or 1: a paragraph of nothing but blanks is not counted.
      n.paragraphs += paragraph_has_text;
      paragraph_has_text = in_word = false;
    } else if (c == U' ' || c == U'\u3000' || c == kTab || c == kLineBreak || c == kPageBreak) {
      // Tabs and breaks end a word as spaces do, but enter neither the space count nor the
      // character count.
      n.spaces += c == U' ' || c == U'\u3000';
      in_word = false;
    } else if (c >= 0x20) {
      // Other control characters fall through uncounted and do not split the word they stand in.
      ++n.characters;
      paragraph_has_text = true;
      // Ideographs, kana, CJK punctuation and full-width forms each make a word. Hangul syllables,
      // from U+AC00, lie outside these ranges and so are counted as words between blanks.
      const bool wide = (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
                        (c >= 0x3000 && c <= 0x303F);
      if (wide) {
        ++n.words;
        // Lets a Latin letter right after a wide character open a new word: "中a" is two words.
        in_word = false;
      } else if (!in_word) {
        ++n.words;
        in_word = true;
      }
    }
  }
  // Counts a last paragraph that has text but no closing mark.
  n.paragraphs += paragraph_has_text;
  return n;
}

// With statistics off, the counts and the layout are skipped along with their elements; the
// template, application, manager and company are written either way.
std::string AppPropsXml(const Document& doc, bool with_statistics) {
  pugi::xml_document x;
  AddXmlDeclaration(x);
  pugi::xml_node root = x.append_child("Properties");
  Set(root, "xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  Set(root, "xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  auto prop = [&](const char* tag, const std::string& value) { root.append_child(tag).text().set(value.c_str()); };
  auto own = [&](const char* name) {
    auto it = doc.builtInProperties.find(name);
    return it == doc.builtInProperties.end() ? std::string() : it->second;
  };
  const std::string& t = doc.attachedTemplate;
  const size_t slash = t.find_last_of("/\\");
  // Only the file name is written, for either kind of slash: "/forms/Report.dotm" becomes
  // "Report.dotm". The full path goes into the settings relationships instead.
  prop("Template", t.empty() ? "Normal.dotm" : slash == std::string::npos ? t : t.substr(slash + 1));
  TextCounts n;
  StoryLayout layout;
  if (with_statistics) {
    n = CountText(doc.main);
    // Pages and lines can only be known by laying the document out, which is why the caller
    // chooses whether statistics are wanted.
    layout = Layout(doc);
    prop("TotalTime", "0");
    prop("Pages", Num(layout.pages));
    prop("Words", Num(n.words));
    prop("Characters", Num(n.characters));
  }
  prop("Application", kApplicationName);
  if (with_statistics) {
    prop("DocSecurity", "0");
    prop("Lines", Num(static_cast<long long>(layout.lines.size())));
    prop("Paragraphs", Num(n.paragraphs));
    prop("ScaleCrop", "false");
  }
  // An empty manager gets no element, while the company below gets one even when empty.
  if (!own("Manager").empty()) prop("Manager", own("Manager"));
  prop("Company", own("Company"));
  if (with_statistics) {
    prop("LinksUpToDate", "false");
    // For the "Hi 你好" example this is 4 + 1 = 5.
    prop("CharactersWithSpaces", Num(n.characters + n.spaces));
    prop("SharedDoc", "false");
    prop("HyperlinksChanged", "false");
  }
  return XmlText(x);
}

// Puts the given format into the document defaults and adds a bare Normal paragraph style, marked
// as default, that sets nothing of its own. DefaultsFromStyles reads the same elements back.
std::string MinimalStylesXml(const CharFormat& def) {
  pugi::xml_document x;
  AddXmlDeclaration(x);
  pugi::xml_node root = x.append_child("w:styles");
  Set(root, "xmlns:w", kNsW);
  pugi::xml_node rPr = root.append_child("w:docDefaults").append_child("w:rPrDefault").append_child("w:rPr");
  pugi::xml_node f = Add(rPr, "w:rFonts");
  Set(f, "w:ascii", def.fontName);
  Set(f, "w:hAnsi", def.fontName);
  Set(f, "w:eastAsia", def.eastAsiaFontName);
  Set(f, "w:cs", def.fontName);
  // Sizes are stored in half points: 10.5 pt is written as 21, and a size between two half points
  // is rounded to the nearest.
  SetVal(Add(rPr, "w:sz"), Num(std::lround(def.size * 2)));
  SetVal(Add(rPr, "w:szCs"), Num(std::lround(def.size * 2)));
  // Worksheets are Chinese: East Asian text is proofed and broken as such.
  pugi::xml_node lang = Add(rPr, "w:lang");
  Set(lang, "w:val", "en-US");
  Set(lang, "w:eastAsia", "zh-CN");
  Set(lang, "w:bidi", "ar-SA");
  pugi::xml_node normal = Add(root, "w:style");
  Set(normal, "w:type", "paragraph");
  Set(normal, "w:default", "1");
  Set(normal, "w:styleId", "Normal");
  SetVal(Add(normal, "w:name"), "Normal");
  Add(normal, "w:qFormat");
  return XmlText(x);
}

// The document's default character format: docDefaults, then the default
// paragraph style, as every reader resolves them.
CharFormat DefaultsFromStyles(const Package& pkg, const std::string& styles_part) {
  // Starts from the CharFormat defaults, which stand for whatever the styles leave unsaid and are
  // the whole answer when there is no styles part.
  CharFormat f;
  if (!pkg.Has(styles_part)) return f;
  pugi::xml_document x;
  ParseXml(x, pkg.Part(styles_part), styles_part, pkg.limits().max_xml_depth);
  // Overwrites only what the given properties state, so the order of the calls sets the
  // precedence: a later call wins.
  auto apply = [&](pugi::xml_node rPr) {
    pugi::xml_node fonts = rPr.child("w:rFonts");
    if (fonts.attribute("w:ascii")) f.fontName = fonts.attribute("w:ascii").as_string();
    if (fonts.attribute("w:eastAsia")) f.eastAsiaFontName = fonts.attribute("w:eastAsia").as_string();
    // Half points back to points. A size element without a value is taken as 21, that is 10.5 pt.
    if (rPr.child("w:sz")) f.size = static_cast<float>(rPr.child("w:sz").attribute("w:val").as_int(21)) / 2.0f;
  };
  pugi::xml_node styles = x.child("w:styles");
  apply(styles.child("w:docDefaults").child("w:rPrDefault").child("w:rPr"));
  // Among the styles, only a paragraph style flagged as default is applied; a default character or
  // table style does not count here.
  for (pugi::xml_node s : styles.children("w:style")) {
    if (std::string(s.attribute("w:type").as_string()) == "paragraph" && s.attribute("w:default").as_bool())
      apply(s.child("w:rPr"));
  }
  return f;
}

// The paragraph styles whose runs take a size other than `size` from the
// style chain, by their ids.
std::set<std::string> StylesWithOwnSize(const Package& pkg, const std::string& styles_part, float size) {
  std::set<std::string> out;
  if (!pkg.Has(styles_part)) return out;
  const std::string& xml = pkg.Part(styles_part);
  pugi::xml_document x;
  ParseXml(x, xml, styles_part, pkg.limits().max_xml_depth);
  const ParagraphStyles sheet(xml);
  for (pugi::xml_node s : x.child("w:styles").children("w:style")) {
    if (std::string_view(s.attribute("w:type").as_string()) != "paragraph") continue;
    pugi::xml_document props;
    // The sheet resolves paragraphs, not style ids, so each style is asked about through a made-up
    // paragraph whose raw properties hold nothing but a reference to it.
    props.append_child("w:pStyle").append_attribute("w:val") = s.attribute("w:styleId").as_string();
    std::ostringstream text;
    // Raw properties are an XML fragment, so no declaration may come with it.
    props.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    Paragraph p;
    p.rawProps = text.str();
    // A result of zero or less is taken as no size from the chain, and such a style is left out.
    const float own = sheet.Of(p).runSize;
    if (own > 0 && own != size) out.insert(s.attribute("w:styleId").as_string());
  }
  return out;
}

// Settings: the parts the model maps (attached template, zoom, view, font
// embedding) are written into whatever else the settings held. Replaces the
// settings part and its relationships in `others`; true when the document had
// no settings part (its relationship is then still to be made).
bool WriteSettingsParts(const Document& doc, std::map<std::string, PackagePart>& others) {
  // Taken before anything is stored in the map, since the assignment further down would make the
  // part look present.
  const bool made = others.count("word/settings.xml") == 0;
  pugi::xml_document sx;
  if (!made) {
    ParseXml(sx, others.at("word/settings.xml").bytes, "word/settings.xml");
  } else {
    AddXmlDeclaration(sx);
    pugi::xml_node root = sx.append_child("w:settings");
    Set(root, "xmlns:w", kNsW);
    Set(root, "xmlns:r", kNsR);
  }
  pugi::xml_node root = sx.child("w:settings");
  // The attached template's r:id attribute needs this prefix, and kept settings may not declare
  // it.
  if (!root.attribute("xmlns:r")) Set(root, "xmlns:r", kNsR);
  // Any other view type leaves this null, and no view element is written.
  const char* view = doc.window.viewType == wdNormalView    ? "normal"
                     : doc.window.viewType == wdOutlineView ? "outline"
                     : doc.window.viewType == wdWebView     ? "web"
                     : doc.window.viewType == wdMasterView  ? "masterPages"
                                                             : nullptr;
  // These elements are added without looking for earlier ones. That holds because ReadPackage
  // removed them from the kept settings; a map that already went through this function would get
  // them twice.
  if (view) SetVal(Add(root, "w:view"), view);
  Set(Add(root, "w:zoom"), "w:percent", Num(doc.window.zoom));
  if (doc.options.embedTrueTypeFonts) Add(root, "w:embedTrueTypeFonts");
  // The option is stored the other way round: the element is there when system fonts are to be
  // embedded, and its absence reads back as doNotEmbedSystemFonts.
  if (!doc.options.doNotEmbedSystemFonts) Add(root, "w:embedSystemFonts");
  if (doc.options.saveSubsetFonts) Add(root, "w:saveSubsetFonts");
  std::vector<Relationship> srels;
  // A scratch package serves as parser for the kept relationships. The old part is erased at once,
  // so if no relationship is left, none is written.
  if (auto it = others.find("word/_rels/settings.xml.rels"); it != others.end()) {
    Package tmp;
    tmp.SetPart("word/_rels/settings.xml.rels", it->second.bytes);
    srels = tmp.Relationships("word/settings.xml");
    others.erase(it);
  }
  if (!doc.attachedTemplate.empty()) {
    // A fixed id is enough: on reading, the relationship the template element points to is taken
    // out of the list, so this one does not pile up from save to save.
    std::string id = "rIdQbTemplate";
    // A file URI, encoded as URIs must be (spaces, non-ASCII names).
    const std::string uri = doc.attachedTemplate.front() == '/'
                                ? QUrl::fromLocalFile(QString::fromStdString(doc.attachedTemplate))
                                      .toString(QUrl::FullyEncoded)
                                      .toStdString()
                                : doc.attachedTemplate;
    srels.push_back({id, kRelAttachedTemplate, uri, true});
    Set(Add(root, "w:attachedTemplate"), "r:id", id);
  }
  // The children of w:settings form a fixed sequence in the schema, while the elements above were
  // added without regard to the kept ones around them.
  SortChildren(root, kSettingsOrder);
  others["word/settings.xml"] = {XmlText(sx), kCtSettings};
  if (!srels.empty()) {
    Package tmp;
    tmp.SetRelationships("word/settings.xml", srels);
    others["word/_rels/settings.xml.rels"] = {tmp.Part("word/_rels/settings.xml.rels"), ""};
  }
  return made;
}

// Writes each AutoText entry as a building block of the glossary part, with the part's own
// relationships, and links that part from the main one. It must run before the caller collects
// main_out's relationships, or the link would be lost.
void WriteGlossary(const Document& doc, Package& pkg, PartOut& main_out, int* media, bool field_pictures) {
  const std::string part = "word/glossary/document.xml";
  PartOut out;
  out.part = part;
  // The counter is shared with the main part, so media numbering goes on from there instead of
  // starting over.
  out.mediaCounter = media;
  out.pkg = &pkg;
  out.others = &doc.otherParts;
  const std::string rels_part = Package::RelsPartOf(part);
  std::vector<Relationship> kept;
  if (auto it = doc.otherParts.find(rels_part); it != doc.otherParts.end()) {
    Package tmp;
    tmp.SetPart(rels_part, it->second.bytes);
    kept = tmp.Relationships(part);
  }
  // Reserves the ids of the kept relationships, so that those made for new content do not clash
  // with them.
  for (const auto& r : kept) out.usedIds.insert(r.id);
  XmlOut x;
  x.AddDeclaration();
  XNode root = x.root().append_child("w:glossaryDocument");
  for (const auto& [a, v] : kRootNamespaces) Set(root, a, v);
  XNode parts = Add(root, "w:docParts");
  Writer w(doc, out);
  // The glossary has styles of its own; whether the main document has any says nothing about these
  // entries.
  w.SetHasStyles(doc.otherParts.count("word/glossary/styles.xml") != 0);
  w.SetFieldPictures(field_pictures);
  int n = 0;
  for (const AutoTextEntry& e : doc.autoTextEntries) {
    XNode dp = Add(parts, "w:docPart");
    XNode pr = Add(dp, "w:docPartPr");
    SetVal(Add(pr, "w:name"), e.name);
    XNode cat = Add(pr, "w:category");
    SetVal(Add(cat, "w:name"), "General");
    SetVal(Add(cat, "w:gallery"), "autoTxt");
    const bool whole = !e.value.story.text.empty() && e.value.story.text.back() == kParagraphMark;
    // An entry that does not end with a paragraph mark inserts as content.
    SetVal(Add(Add(pr, "w:behaviors"), "w:behavior"), whole ? "p" : "content");
    char guid[64];
    // Built from the entry's position, so the ids differ within the glossary and stay the same
    // while the order does: the third entry ends in 000000000003.
    std::snprintf(guid, sizeof guid, "{51B6A0C2-0000-4000-8000-%012d}", ++n);
    SetVal(Add(pr, "w:guid"), guid);
    std::vector<const Shape*> shapes;
    for (const Shape& s : e.value.shapes) shapes.push_back(&s);
    // Story id -1 is also what ReadPackage passes for glossary entries.
    w.WriteStory(Add(dp, "w:docPartBody"), e.value.story, -1, shapes, false);
  }
  pkg.SetPart(part, XmlText(x), kCtGlossary);
  for (const auto& r : out.rels) kept.push_back(r);
  if (!kept.empty()) pkg.SetRelationships(part, kept);
  // The reader drops the glossary relationship from the kept ones, so this is the only one the
  // main part gets.
  main_out.AddRel(kRelGlossary, "glossary/document.xml");
}

}  // namespace
}  // namespace docx_internal

using namespace docx_internal;

// Compares what follows the last dot, in any letter case: "A.DOTX" is a template. For
// "/x.dot/file" that text is "dot/file", which does not match.
bool IsTemplatePath(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char matters for non-ASCII bytes, since tolower is undefined for negative
  // values other than EOF.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "dot" || ext == "dotx" || ext == "dotm";
}

// Builds the whole package in memory. Parts made from the model go in first, and the kept parts
// then fill the names still free. The flag for_other_readers turns on the statistics, with their
// layout, and the writer's field pictures.
Package PackageFromDocument(const Document& doc, bool as_template, bool for_other_readers) {
  qsys::FailAllocHere();  // the parts' text
  Package pkg;
  pkg.SetDefaultContentType("rels", "application/vnd.openxmlformats-package.relationships+xml");
  pkg.SetDefaultContentType("xml", "application/xml");
  const std::string main_part = "word/document.xml";
  // A working copy: parts dealt with along the way are replaced or taken out, and what remains at
  // the end is copied. The document itself stays as it was.
  std::map<std::string, PackagePart> others = doc.otherParts;
  int media = 0;

  PartOut out;
  out.part = main_part;
  out.mediaCounter = &media;
  out.pkg = &pkg;
  out.others = &doc.otherParts;
  std::vector<Relationship> kept;
  const std::string rels_part = Package::RelsPartOf(main_part);
  if (auto it = others.find(rels_part); it != others.end()) {
    Package tmp;
    tmp.SetPart(rels_part, it->second.bytes);
    kept = tmp.Relationships(main_part);
    // The raw list must not be copied along; the merged one is written once the content has added
    // its relationships.
    others.erase(it);
  }
  for (const auto& r : kept) out.usedIds.insert(r.id);
  auto has_rel = [&](const char* type) {
    return std::any_of(kept.begin(), kept.end(), [&](const Relationship& r) { return r.type == type; });
  };

  // Styles: a document without any gets one holding its default format, so
  // that runs need only say how they differ.
  const bool had_styles = others.count("word/styles.xml") != 0;
  if (!had_styles) {
    // Format 0 of the main story stands for the document's default. The checked access throws if
    // the story holds no formats.
    others["word/styles.xml"] = {MinimalStylesXml(doc.main.formats.at(0)), kCtStyles};
    // Kept relationships may already name a styles part even though the part itself is absent; a
    // second one of that type is not wanted.
    if (!has_rel(kRelStyles)) out.AddRel(kRelStyles, "styles.xml");
  }

  // The call comes first in the condition because it must run at every save; only the relationship
  // depends on its answer.
  if (WriteSettingsParts(doc, others) && !has_rel(kRelSettings)) out.AddRel(kRelSettings, "settings.xml");

  XmlOut x;
  x.AddDeclaration();
  XNode root = x.root().append_child("w:document");
  // Ignorable prefixes are held back here, because the list may still grow from the document's own
  // and is set once, below.
  for (const auto& [a, v] : kRootNamespaces)
    if (std::string_view(a) != "mc:Ignorable") Set(root, a, v);
  // Where kept XML uses namespaces of its own, the root declares them too; a
  // prefix is only ignorable where it is declared.
  std::string ignorable;
  for (const auto& [a, v] : kRootNamespaces)
    if (std::string_view(a) == "mc:Ignorable") ignorable = v;
  if (!doc.rawNamespaces.empty() || !doc.rawIgnorable.empty()) {
    for (const auto& [a, v] : doc.rawNamespaces) Set(root, a.c_str(), v);
    std::istringstream prefixes(doc.rawIgnorable);
    for (std::string p; prefixes >> p;) {
      const std::string decl = "xmlns:" + p;
      const bool declared = doc.rawNamespaces.count(decl) ||
                            std::any_of(std::begin(kRootNamespaces), std::end(kRootNamespaces),
                                        [&](const auto& own) { return decl == own.first; });
      // Padding with blanks compares whole prefixes: "w1" is not mistaken for present because
      // "w14" is, and one already listed is not added twice.
      if (declared && (" " + ignorable + " ").find(" " + p + " ") == std::string::npos) ignorable += " " + p;
    }
  }
  Set(root, "mc:Ignorable", ignorable);
  XNode body = Add(root, "w:body");
  Writer w(doc, out);
  // True in either case, since a styles part was added above if there was none.
  w.SetHasStyles(true);
  w.SetFieldPictures(for_other_readers);
  std::vector<const Shape*> shapes;
  for (const Shape& s : doc.shapes) shapes.push_back(&s);
  // Writing the story also adds to out the relationships its content needs, so out.rels may only
  // be collected afterwards.
  w.WriteStory(body, doc.main, kMainStory, shapes, true);
  // The section properties must be the last child of the body: the format asks for it, and
  // ReadPackage looks for them nowhere else.
  XNode sect = Add(body, "w:sectPr");
  const PageSetup& ps = doc.pageSetup;
  XNode sz = Add(sect, "w:pgSz");
  // Page measures are points in the model and twips, twentieths of a point, in the file: 595.3 pt
  // is written as 11906.
  Set(sz, "w:w", Num(Twips(ps.pageWidth)));
  Set(sz, "w:h", Num(Twips(ps.pageHeight)));
  // Orientation is not kept in the model but follows from the sides; a square page counts as
  // portrait.
  if (ps.pageWidth > ps.pageHeight) Set(sz, "w:orient", "landscape");
  if (ps.paperCode > 0) Set(sz, "w:code", Num(ps.paperCode));
  XNode mar = Add(sect, "w:pgMar");
  Set(mar, "w:top", Num(Twips(ps.topMargin)));
  Set(mar, "w:right", Num(Twips(ps.rightMargin)));
  Set(mar, "w:bottom", Num(Twips(ps.bottomMargin)));
  Set(mar, "w:left", Num(Twips(ps.leftMargin)));
  Set(mar, "w:header", Num(Twips(ps.headerDistance)));
  Set(mar, "w:footer", Num(Twips(ps.footerDistance)));
  Set(mar, "w:gutter", Num(Twips(ps.gutter)));
  // Whatever the reader did not map, such as header references, comes back verbatim. The sort
  // below then puts it in schema order around the page size and margins just added.
  AppendRaw(sect, ps.rawSectionProps);
  SortChildren(sect, kSectPropOrder);

  // Has to come before out.rels is merged, because it adds the glossary's relationship to out.
  if (!doc.autoTextEntries.empty()) WriteGlossary(doc, pkg, out, &media, for_other_readers);
  // Done even when there are no entries, so that the copy loop below cannot bring back a glossary
  // whose entries are gone.
  others.erase("word/glossary/document.xml");
  // The content type, not the file name, tells a reader whether it has a template or a document.
  pkg.SetPart(main_part, XmlText(x), as_template ? kCtTemplate : kCtDocument);
  for (const auto& r : out.rels) kept.push_back(r);
  pkg.SetRelationships(main_part, kept);

  // The toolbars and macros belong to the template: a document based on it
  // reaches them through its attached template and carries no copy.
  if (!as_template) others.erase(kCustomizationsPart);
  pkg.SetPart("docProps/core.xml", CorePropsXml(doc), kCtCore);
  pkg.SetPart("docProps/app.xml", AppPropsXml(doc, for_other_readers), kCtApp);
  std::vector<Relationship> root_rels;
  if (auto it = others.find("_rels/.rels"); it != others.end()) {
    Package tmp;
    tmp.SetPart("_rels/.rels", it->second.bytes);
    // The relationships for the main part and the two property parts are recognised by type,
    // whatever their ids were, and made anew below with fixed ids and targets.
    for (const auto& r : tmp.Relationships(""))
      if (r.type != kRelOfficeDocument && r.type != kRelCore && r.type != kRelApp) root_rels.push_back(r);
    others.erase(it);
  }
  root_rels.push_back({"rIdQbDoc", kRelOfficeDocument, main_part, false});
  root_rels.push_back({"rIdQbCore", kRelCore, "docProps/core.xml", false});
  root_rels.push_back({"rIdQbApp", kRelApp, "docProps/app.xml", false});
  for (const auto& [name, part] : others) {
    // What has been written from the model wins over a kept part of the same name. The content
    // types list is not copied, as each part brings its own type.
    if (name == "[Content_Types].xml" || pkg.Has(name)) continue;
    pkg.SetPart(name, part.bytes, part.contentType);
  }
  pkg.SetRelationships("", root_rels);
  return pkg;
}

// Saves a change that touches only settings by replacing a few entries of the previous archive,
// without writing the body or running a layout. The caller must know that nothing else changed:
// the body is not compared. Each explicit null return comes before any writing, so a full save can
// still be made instead.
std::unique_ptr<qsys::UnflushedFile> SaveSettingsChangeUnflushed(const Document& doc, bool as_template,
                                                               std::string_view previous, const std::string& path) {
  // The parts the settings fields reach; everything else is copied.
  static const std::set<std::string> rebuilt = {"word/settings.xml", "word/_rels/settings.xml.rels",
                                                "docProps/app.xml"};
  if (!doc.otherParts.count("word/settings.xml")) return nullptr;  // the full writer would add its relationship
  CopiedEntries copied;
  copied.bytes = previous;
  try {
    copied.entries = ReadZipDirectory(previous, PackageLimits{}.max_entries);
  } catch (const ZipFault&) {
    return nullptr;
  }
  bool settings = false, app = false;
  const ZipEntry* types = nullptr;
  for (const ZipEntry& e : copied.entries) {
    // Only stored (0) and deflated (8) entries are handled; one with any other method means a full
    // save.
    if (e.method != 0 && e.method != 8) return nullptr;
    if (e.name == "word/settings.xml") settings = true;
    if (e.name == "docProps/app.xml") app = true;
    if (e.name == "[Content_Types].xml") types = &e;
  }
  // Both replaced parts must already be in the archive, because the copied content types and
  // relationships would not mention a new one.
  if (!settings || !app || types == nullptr) return nullptr;
  // The content types are copied too: they must already name the main part as
  // this save would.
  try {
    pugi::xml_document ct;
    ParseXml(ct, InflateZipEntry(previous, *types), "[Content_Types].xml");
    const pugi::xml_node main =
        ct.child("Types").find_child_by_attribute("Override", "PartName", "/word/document.xml");
    // A missing override leaves an empty node, whose type reads as an empty string, so that case
    // gives up here too. So does turning a document into a template or back.
    if (std::string(main.attribute("ContentType").as_string()) != (as_template ? kCtTemplate : kCtDocument))
      return nullptr;
  } catch (const ZipFault&) {
    return nullptr;
  } catch (const qrt::RuntimeError&) {
    return nullptr;
  }
  // Without this the archive would hold each rebuilt part twice, once copied and once new.
  std::erase_if(copied.entries, [](const ZipEntry& e) { return rebuilt.count(e.name) != 0; });

  std::map<std::string, PackagePart> parts;
  for (const char* name : {"word/settings.xml", "word/_rels/settings.xml.rels"})
    if (auto it = doc.otherParts.find(name); it != doc.otherParts.end()) parts[name] = it->second;
  // The result can be ignored: the settings part was found at the top, so no relationship has to
  // be made for it.
  WriteSettingsParts(doc, parts);
  Package pkg;
  // No statistics here, as they would cost the layout this path avoids. These parts are given no
  // content type because the copied list already covers them.
  pkg.SetPart("docProps/app.xml", AppPropsXml(doc, false));
  for (const auto& [name, part] : parts) pkg.SetPart(name, part.bytes);
  return pkg.SaveUnflushed(path, &copied);
}

// Brings the properties up to date for a save. Creation date and author are set only while empty,
// so the first save decides them; the last author follows each save that has a user name.
void RecordSave(Document& doc, const std::string& time, const std::string& user) {
  auto& props = doc.builtInProperties;
  // The count comes first so that merely asking does not insert an empty property.
  auto empty = [&](const char* name) { return props.count(name) == 0 || props[name].empty(); };
  if (empty("Creation Date")) props["Creation Date"] = time;
  props["Last Save Time"] = time;
  if (empty("Author") && !user.empty()) props["Author"] = user;
  if (!user.empty()) props["Last Author"] = user;
  long long revision = 0;
  if (!empty("Revision Number")) {
    char* end = nullptr;
    revision = std::strtoll(props["Revision Number"].c_str(), &end, 10);
    // Text that is not wholly a number, or is negative, starts the count over: "7" becomes "8",
    // while "7b" becomes "1".
    if (*end != 0 || revision < 0) revision = 0;
  }
  props["Revision Number"] = std::to_string(revision + 1);
}

// Gives UTC in the W3CDTF form the core properties declare. With a four-digit year that is 20
// characters, well within the buffer.
std::string PropertyTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

void WriteDocx(const Document& doc, const std::string& path, bool for_other_readers) {
  PackageFromDocument(doc, IsTemplatePath(path), for_other_readers).Save(path);
}

namespace {

// owner: the same package when its main part may be taken and parsed in
// place (a package read only for this); null to parse a copy.
std::unique_ptr<Document> ReadPackage(const Package& pkg, Package* owner, const std::string& path);

}  // namespace

// The package lives only for this call, so it is passed as owner too, and the main part's bytes
// may be moved out of it.
std::unique_ptr<Document> ReadDocx(const std::string& path, const PackageLimits& limits) {
  Package pkg = Package::Open(path, limits);
  return ReadPackage(pkg, &pkg, path);
}

// The caller's package must stay whole, so there is no owner and the main part is parsed from a
// copy.
std::unique_ptr<Document> DocumentFromPackage(const Package& pkg, const std::string& path) {
  return ReadPackage(pkg, nullptr, path);
}

namespace {

// Reads the main part first, then settings, glossary and properties, noting in mapped each part
// the model has taken over. Parts neither mapped nor rebuilt are kept as raw bytes at the end, so
// that a later save can return them.
std::unique_ptr<Document> ReadPackage(const Package& pkg, Package* owner, const std::string& path) {
  auto doc = std::make_unique<Document>();
  const auto slash = path.rfind('/');
  doc->fullName = path;
  doc->name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Raises an error that carries the path; the code after each call relies on it not coming back.
  auto fail = [&](const std::string& why) -> void {
    qrt::Raise(kErrCorruptFile, "The file appears to be corrupted: " + path + ": " + why);
  };
  std::string main_part;
  // Compares the last 29 characters of the type, the length of the suffix, so that the
  // transitional and the strict form of the URI both match. If several match, the last one counts.
  for (const auto& r : pkg.Relationships(""))
    if (r.type.size() >= 29 && r.type.compare(r.type.size() - 29, 29, "/relationships/officeDocument") == 0)
      main_part = Package::ResolveTarget("", r.target);
  if (main_part.empty() || !pkg.Has(main_part)) fail("no Word document inside");
  const std::string ct = pkg.ContentType(main_part);
  // Other Office packages also have an officeDocument relationship; the content type is what tells
  // a Word file from them.
  if (ct.find("wordprocessingml") == std::string::npos) fail("not a Word document (" + ct + ")");

  // The package relationships stay: the writer replaces only its own.
  std::set<std::string> mapped = {main_part, "docProps/core.xml", "docProps/app.xml"};
  try {
    PartIn in;
    in.part = main_part;
    for (const auto& r : pkg.Relationships(main_part)) in.rels[r.id] = r;
    std::string styles_part, glossary_part, settings_part;
    for (const auto& [id, r] : in.rels) {
      if (r.type == kRelStyles) styles_part = Package::ResolveTarget(main_part, r.target);
      if (r.type == kRelGlossary) glossary_part = Package::ResolveTarget(main_part, r.target);
      if (r.type == kRelSettings) settings_part = Package::ResolveTarget(main_part, r.target);
    }

    // The largest part by far: parsed in its own bytes, not in a copy, unless
    // something else the reader follows names it too (only a damaged or
    // hostile file does), which must then still find it whole.
    const auto named_elsewhere = [&] {
      // The property parts are read by these fixed names further down, after the main part would
      // have been taken.
      if (main_part == "docProps/core.xml" || main_part == "docProps/app.xml") return true;
      for (const auto& [id, r] : in.rels)
        if (!r.external && Package::ResolveTarget(main_part, r.target) == main_part) return true;
      if (glossary_part.empty() || !pkg.Has(glossary_part)) return false;
      try {
        for (const auto& r : pkg.Relationships(glossary_part))
          if (!r.external && Package::ResolveTarget(glossary_part, r.target) == main_part) return true;
      } catch (const qrt::RuntimeError&) {
        return true;  // reported where the glossary is read
      }
      return false;
    };
    std::string main_bytes = owner && !named_elsewhere() ? owner->TakePart(main_part) : pkg.Part(main_part);
    // In-place parsing leaves the nodes pointing into main_bytes. The string must therefore
    // outlive this tree, which the order of declaration ensures, and must not be changed while the
    // tree is in use.
    pugi::xml_document x;
    // The depth is checked as the reader goes rather than in a walk of its
    // own: over a large part each walk is a trip through memory the cache no
    // longer holds. The reader checks the body's content; the rest is
    // checked here, before anything is read.
    const int max_depth = pkg.limits().max_xml_depth;
    ParseXmlInPlaceUnchecked(x, main_bytes, main_part);
    const pugi::xml_node document = x.child("w:document");
    const pugi::xml_node body = document.child("w:body");
    // The visitor does nothing; the walk is made for its depth check alone. Depths count from 1 at
    // the top level, so children of w:document are at 2 and those of the body at 3.
    const auto check = [&](pugi::xml_node n, int depth) {
      WalkXmlBelow(n, depth, main_part, max_depth, [](pugi::xml_node, int) {});
    };
    for (pugi::xml_node n = x.first_child(); n; n = n.next_sibling()) {
      if (n != document) check(n, 1);
    }
    for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling()) {
      if (n != body) check(n, 2);
    }
    if (!body) fail("no document body");
    // Kept XML may use namespaces the writer does not declare itself.
    for (pugi::xml_attribute a : x.child("w:document").attributes()) {
      const std::string_view n = a.name();
      if (n == "mc:Ignorable") {
        doc->rawIgnorable = a.value();
      } else if ((n == "xmlns" || n.substr(0, 6) == "xmlns:") &&
                 std::none_of(std::begin(kRootNamespaces), std::end(kRootNamespaces),
                              [&](const auto& own) { return n == own.first; })) {
        // Only declarations absent from the writer's own table are kept; PackageFromDocument puts
        // them back on the root.
        doc->rawNamespaces[std::string(n)] = a.value();
      }
    }
    // With an empty body this is a null node with an empty name, and the page setup keeps its
    // defaults.
    pugi::xml_node sect = body.last_child();
    if (std::string(sect.name()) == "w:sectPr") {
      // These properties are read before the body's checked read, so their depth has to be checked
      // here.
      check(sect, 3);
      PageSetup& ps = doc->pageSetup;
      std::string raw;
      for (pugi::xml_node k : sect.children()) {
        const std::string n = k.name();
        if (n == "w:pgSz") {
          // Missing sizes fall back to A4: 11906 by 16838 twips, or 595.3 by 841.9 pt.
          ps.pageWidth = PtFromTwips(k.attribute("w:w").as_llong(11906));
          ps.pageHeight = PtFromTwips(k.attribute("w:h").as_llong(16838));
          ps.paperCode = k.attribute("w:code").as_int(0);
        } else if (n == "w:pgMar") {
          // The fallbacks are twips again: 1440 is 72 pt and 1800 is 90 pt.
          ps.topMargin = PtFromTwips(k.attribute("w:top").as_llong(1440));
          ps.bottomMargin = PtFromTwips(k.attribute("w:bottom").as_llong(1440));
          ps.leftMargin = PtFromTwips(k.attribute("w:left").as_llong(1800));
          ps.rightMargin = PtFromTwips(k.attribute("w:right").as_llong(1800));
          ps.headerDistance = PtFromTwips(k.attribute("w:header").as_llong(851));
          ps.footerDistance = PtFromTwips(k.attribute("w:footer").as_llong(992));
          ps.gutter = PtFromTwips(k.attribute("w:gutter").as_llong(0));
        } else {
          raw += NodeXml(k);
        }
      }
      ps.rawSectionProps = raw;
    }

    // The reader notes in the part's consumed set the relationships whose content went into the
    // model; the sorting of relationships below depends on it, so the story must be read first.
    Reader reader(pkg, *doc, in);
    reader.defaults = DefaultsFromStyles(pkg, styles_part);
    // Needs the default size set on the line before, as a style counts only if it differs from
    // that.
    reader.stylesWithOwnSize = StylesWithOwnSize(pkg, styles_part, reader.defaults.size);
    reader.ReadCheckedStory(body, 2, main_part, max_depth, doc->main, kMainStory, &doc->shapes);
    // Shapes in drawing order (relativeHeight), stable for equal heights.
    // Files we save are already in that order: then nothing moves.
    {
      // Pairs of height and index into doc->shapes. Heights 5, 2, 5 give the order 1, 0, 2: the
      // lower shape moves to the front and the equal ones keep their places.
      auto& order = reader.zorder;
      const auto lower = [](const auto& a, const auto& b) { return a.first < b.first; };
      if (!std::is_sorted(order.begin(), order.end(), lower)) {
        std::stable_sort(order.begin(), order.end(), lower);
        std::vector<Shape> sorted;
        sorted.reserve(order.size());
        // The sorted list replaces the old one, so every shape must have its entry here or it
        // would be dropped.
        for (const auto& [h, i] : order) sorted.push_back(std::move(doc->shapes[i]));
        doc->shapes = std::move(sorted);
      }
    }
    // Text-box bookmarks were read with the shape's id as story; ids from the
    // file are kept, so they still match.
    doc->nextShapeId = reader.maxShapeId + 1;

    if (!settings_part.empty() && pkg.Has(settings_part)) {
      pugi::xml_document sx;
      ParseXml(sx, pkg.Part(settings_part), settings_part, pkg.limits().max_xml_depth);
      pugi::xml_node root = sx.child("w:settings");
      const std::string srels_part = Package::RelsPartOf(settings_part);
      std::vector<Relationship> srels = pkg.Relationships(settings_part);
      if (pugi::xml_node at = root.child("w:attachedTemplate")) {
        const std::string id = at.attribute("r:id").as_string();
        for (auto it = srels.begin(); it != srels.end(); ++it) {
          if (it->id != id) continue;
          std::string t = it->target;
          if (t.rfind("file:", 0) == 0) t = QUrl(QString::fromStdString(t)).toLocalFile().toStdString();
          doc->attachedTemplate = t;
          // Erasing makes the iterator invalid, so the loop has to stop right after. The settings
          // element is removed even if no relationship matched.
          srels.erase(it);
          break;
        }
        root.remove_child(at);
      }
      if (pugi::xml_node z = root.child("w:zoom")) {
        doc->window.zoom = z.attribute("w:percent").as_int(100);
        root.remove_child(z);
      }
      if (pugi::xml_node v = root.child("w:view")) {
        const std::string val = v.attribute("w:val").as_string();
        // "print" and any unknown value end up as print view.
        doc->window.viewType = val == "normal" ? wdNormalView : val == "outline" ? wdOutlineView
                               : val == "web" ? wdWebView : val == "masterPages" ? wdMasterView : wdPrintView;
        root.remove_child(v);
      }
      doc->options.embedTrueTypeFonts = OnOff(root.child("w:embedTrueTypeFonts"));
      doc->options.doNotEmbedSystemFonts = !OnOff(root.child("w:embedSystemFonts"));
      doc->options.saveSubsetFonts = OnOff(root.child("w:saveSubsetFonts"));
      for (const char* n : {"w:embedTrueTypeFonts", "w:embedSystemFonts", "w:saveSubsetFonts"})
        root.remove_child(n);
      // Stored without the mapped elements, and under the name the writer looks for, whatever the
      // part was called in the file.
      doc->otherParts["word/settings.xml"] = {XmlText(sx), kCtSettings};
      if (!srels.empty()) {
        Package tmp;
        tmp.SetRelationships("word/settings.xml", srels);
        doc->otherParts["word/_rels/settings.xml.rels"] = {tmp.Part("word/_rels/settings.xml.rels"), ""};
      }
      // Marks the originals as dealt with, or the final loop could carry them along beside the
      // reduced copies.
      mapped.insert(settings_part);
      mapped.insert(srels_part);
    }

    if (!glossary_part.empty() && pkg.Has(glossary_part)) {
      PartIn gin;
      gin.part = glossary_part;
      for (const auto& r : pkg.Relationships(glossary_part)) gin.rels[r.id] = r;
      pugi::xml_document gx;
      ParseXml(gx, pkg.Part(glossary_part), glossary_part, pkg.limits().max_xml_depth);
      Reader gr(pkg, *doc, gin);
      std::string gstyles;
      for (const auto& [id, r] : gin.rels)
        if (r.type == kRelStyles) gstyles = Package::ResolveTarget(glossary_part, r.target);
      // A glossary without a styles part takes over the main document's defaults.
      gr.defaults = gstyles.empty() ? reader.defaults : DefaultsFromStyles(pkg, gstyles);
      for (pugi::xml_node dp : gx.child("w:glossaryDocument").child("w:docParts").children("w:docPart")) {
        AutoTextEntry e;
        pugi::xml_node pr = dp.child("w:docPartPr");
        e.name = pr.child("w:name").attribute("w:val").as_string();
        // One reader serves all the entries, so the indexes left from the previous entry's shapes
        // are cleared.
        gr.zorder.clear();
        gr.ReadStory(dp.child("w:docPartBody"), e.value.story, -1, &e.value.shapes);
        const std::string behavior = pr.child("w:behaviors").child("w:behavior").attribute("w:val").as_string();
        Story& st = e.value.story;
        // The counterpart of the writer's behavior value: body content is made of paragraphs, so a
        // "content" entry comes back with a closing mark that is not part of it.
        if (behavior == "content" && !st.text.empty() && st.text.back() == kParagraphMark) {
          // Text, formats and paragraphs must shrink together, or they would no longer match one
          // another.
          st.text.pop_back();
          st.format.pop_back();
          st.paragraphs.pop_back();
        }
        doc->autoTextEntries.push_back(std::move(e));
      }
      mapped.insert(glossary_part);
      // Images the entries took over are written again from the model.
      std::vector<Relationship> grels;
      for (const auto& [id, r] : gin.rels)
        if (!gin.consumed.count(id)) grels.push_back(r);
      for (const auto& id : gin.consumed)
        mapped.insert(Package::ResolveTarget(glossary_part, gin.rels[id].target));
      const std::string grels_part = Package::RelsPartOf(glossary_part);
      mapped.insert(grels_part);
      if (!grels.empty()) {
        Package tmp;
        tmp.SetRelationships(glossary_part, grels);
        doc->otherParts[grels_part] = {tmp.Part(grels_part), ""};
      }
    }

    // The main part's relationships, less those the model now carries.
    std::vector<Relationship> kept;
    // Targets that a kept relationship still needs. If an image is named by two relationships and
    // only one was consumed, its part must stay among the kept ones.
    std::set<std::string> kept_targets;
    for (const auto& [id, r] : in.rels) {
      // The glossary relationship is left out because WriteGlossary adds a new one when there are
      // entries.
      if (in.consumed.count(id) || r.type == kRelGlossary) continue;
      kept.push_back(r);
      if (!r.external) kept_targets.insert(Package::ResolveTarget(main_part, r.target));
    }
    for (const auto& id : in.consumed) {
      const std::string t = Package::ResolveTarget(main_part, in.rels[id].target);
      if (!kept_targets.count(t)) mapped.insert(t);
    }
    const std::string main_rels = Package::RelsPartOf(main_part);
    mapped.insert(main_rels);
    if (!kept.empty()) {
      Package tmp;
      tmp.SetRelationships(main_part, kept);
      // Filed under the name belonging to word/document.xml, since the writer always puts the main
      // part there.
      doc->otherParts["word/_rels/document.xml.rels"] = {tmp.Part(main_rels), ""};
    }

    // Properties.
    if (pkg.Has("docProps/core.xml")) {
      pugi::xml_document cx;
      ParseXml(cx, pkg.Part("docProps/core.xml"), "docProps/core.xml", pkg.limits().max_xml_depth);
      for (const auto& [name, tag] : kCoreProps) {
        pugi::xml_node e = cx.first_child().child(tag);
        // Empty elements are not stored, so a property is either absent or has text, just as
        // CorePropsXml tells them apart.
        if (e && *e.text().get()) doc->builtInProperties[name] = e.text().get();
      }
    }
    if (pkg.Has("docProps/app.xml")) {
      pugi::xml_document ax;
      ParseXml(ax, pkg.Part("docProps/app.xml"), "docProps/app.xml", pkg.limits().max_xml_depth);
      for (const auto& [name, tag] : kAppProps) {
        pugi::xml_node e = ax.child("Properties").child(tag);
        if (e && *e.text().get()) doc->builtInProperties[name] = e.text().get();
      }
    }
  } catch (const qrt::RuntimeError& e) {
    // Errors of another kind, or ones that already name the file, such as those from fail, go on
    // unchanged. Other corruption errors come from helpers that know only the part, and get the
    // path added.
    if (e.number() != kErrCorruptFile || e.description().find(path) != std::string::npos) throw;
    fail(e.description());
  }

  for (const std::string& name : pkg.PartNames()) {
    // Skips what the model holds and what was stored above in reduced form, so the package's
    // original does not overwrite it. The main part is in mapped, so its bytes are not asked for
    // after having been taken.
    if (mapped.count(name) || doc->otherParts.count(name)) continue;
    doc->otherParts[name] = {pkg.Part(name), pkg.ContentType(name)};
  }
  // A part without an override keeps its extension's default type.
  for (auto& [name, part] : doc->otherParts)
    if (part.contentType.empty()) part.contentType = pkg.ContentType(name);
  doc->saved = true;
  return doc;
}

}  // namespace

}  // namespace qword
