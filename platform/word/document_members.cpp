// The members that reach a document's file (Documents.Open, Save, Close) and
// the paragraph members that live in the paragraph's kept properties.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include <pugixml.hpp>

#include "platform/runtime/failure.h"
#include "platform/word/docx.h"
#include "platform/word/docx_internal.h"
#include "platform/word/host_document.h"
#include "platform/word/package.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {

namespace {

// Turns a 1-based paragraph number into a reference into the main story; 0 and anything past the
// last paragraph raise. The reference lasts only until the paragraph vector is resized.
Paragraph& ParagraphData(Document& d, int index) {
  if (index < 1 || index > static_cast<int>(d.main.paragraphs.size()))
    qrt::Raise(kErrNoSuchItem, "The requested member of the collection does not exist.");
  return d.main.paragraphs[static_cast<size_t>(index - 1)];
}

// The w:textAlignment values, by Word's constant.
const char* const kBaselineNames[] = {"top", "center", "baseline", "bottom", "auto"};

// Compiled once and shared by the getter and the setter, so both agree on what counts as the
// element. It matches the self-closing form.
const std::regex& TextAlignmentElement() {
  static const std::regex re(R"(<w:textAlignment\b[^>]*/>)");
  return re;
}

}  // namespace

// The position of a name in kBaselineNames is the constant returned, so "center" gives 1. A
// missing element or an unlisted value reads as auto.
int Doc::ParagraphBaseLineAlignment(int index) const {
  const qword::Paragraph& p = ParagraphData(doc_->data, index);
  std::smatch m;
  if (!std::regex_search(p.rawProps, m, TextAlignmentElement())) return wdBaselineAlignAuto;
  for (int i = 0; i < 5; ++i)
    if (m.str().find(std::string("w:val=\"") + kBaselineNames[i] + "\"") != std::string::npos) return i;
  return wdBaselineAlignAuto;
}

// The range check must come first, because value indexes kBaselineNames. Any earlier element is
// stripped before the new one is appended, so repeated calls leave a single one.
void Doc::SetParagraphBaseLineAlignment(int index, int value) {
  if (value < wdBaselineAlignTop || value > wdBaselineAlignAuto)
    qrt::Raise(qrt::kErrInvalidCall, "The value is out of range.");
  qword::Paragraph& p = ParagraphData(doc_->data, index);
  // The writer puts the kept properties in the schema's order.
  p.rawProps = std::regex_replace(p.rawProps, TextAlignmentElement(), "") + "<w:textAlignment w:val=\"" +
               kBaselineNames[value] + "\"/>";
  doc_->data.saved = false;
}

// The saved flag is set only after WriteDocx returns; if the write throws, the document still
// counts as changed.
void Doc::Save() {
  Document& d = doc_->data;
  if (d.fullName.empty()) qrt::Raise(qrt::kErrInvalidCall, d.name + " has never been saved: it has no file to save to.");
  WriteDocx(d, d.fullName);
  d.saved = true;
}

void Doc::Close() { app_->CloseDocument(*this); }

// ---- hyperlinks ----------------------------------------------------------------

namespace {

// One hyperlink of the main story, in either of its two forms: an element kept as raw XML behind
// an inline object, or a HYPERLINK field. The position is an offset into the story text and goes
// stale with the next edit.
struct LinkAt {
  int position = 0;  // the inline object, or the field's begin mark
  bool field = false;
  int type = msoHyperlinkRange;
};

// The rfind from position 0 is a prefix test: the link must be the outermost element of the raw
// XML, not something nested in it.
bool IsLinkObject(const InlineObject& o) { return o.kind == InlineObject::kRaw && o.raw.rfind("<w:hyperlink", 0) == 0; }

// Collects links in two passes, first the raw link objects and then the fields, and merges them by
// position. A link whose content holds a picture or object is typed as an inline shape link,
// otherwise as a range link.
std::vector<LinkAt> Links(OpenDocument& doc) {
  std::vector<LinkAt> out;
  const Story& s = doc.data.main;
  size_t k = 0;
  for (size_t i = 0; i < s.text.size(); ++i) {
    if (s.text[i] != kInlineObject) continue;
    // The nth object mark in the text belongs to the nth entry of inlines, so k must advance for
    // each mark, also for those that turn out not to be links.
    const InlineObject& o = s.inlines[k++];
    if (!IsLinkObject(o)) continue;
    const bool object = o.raw.find("<w:drawing") != std::string::npos || o.raw.find("<w:pict") != std::string::npos ||
                        o.raw.find("<w:object") != std::string::npos;
    out.push_back({static_cast<int>(i), false, object ? msoHyperlinkInlineShape : msoHyperlinkRange});
  }
  for (const FieldSpan& f : FieldsOf(doc, kMainStory).fields) {
    // A field without a separator has a negative one here; its code then runs up to the end mark.
    const int codeEnd = f.separator >= 0 ? f.separator : f.end;
    std::u32string code = s.text.substr(static_cast<size_t>(f.begin + 1), static_cast<size_t>(codeEnd - f.begin - 1));
    code.erase(0, code.find_first_not_of(U' '));
    // Fields with no separator have no result and are not listed. DeleteHyperlink relies on this,
    // since it slices the result from behind the separator.
    if (code.rfind(U"HYPERLINK", 0) != 0 || f.separator < 0) continue;
    bool object = false;
    for (int i = f.separator + 1; i < f.end; ++i) object = object || s.text[static_cast<size_t>(i)] == kInlineObject;
    out.push_back({f.begin, true, object ? msoHyperlinkInlineShape : msoHyperlinkRange});
  }
  // Index numbers follow the order in the document, so the two passes have to be interleaved.
  std::sort(out.begin(), out.end(), [](const LinkAt& a, const LinkAt& b) { return a.position < b.position; });
  return out;
}

// The list is rebuilt on each call, so after a deletion the later links move down by one: link 3
// becomes link 2.
LinkAt LinkItem(OpenDocument& doc, int index) {
  const std::vector<LinkAt> all = Links(doc);
  if (index < 1 || index > static_cast<int>(all.size()))
    qrt::Raise(kErrNoSuchItem, "The requested member of the collection does not exist.");
  return all[static_cast<size_t>(index - 1)];
}

// What a link element holds, read as text of the document: its runs, in the
// formatting they carry.
Story LinkContent(const OpenDocument& doc, const std::string& raw) {
  pugi::xml_document x;
  // Whitespace-only text nodes are kept; without the flag, a run holding just a space between two
  // words would lose it.
  if (!x.load_string(raw.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) qrt::Raise(kErrCorruptFile, "The link cannot be read.");
  pugi::xml_document body;
  // The reader expects a body with paragraphs, so the link's children are moved into a made-up
  // one. The link element itself is left behind, which is what removes the link.
  pugi::xml_node p = body.append_child("w:body").append_child("w:p");
  for (pugi::xml_node k : x.first_child().children()) p.append_copy(k);
  Package pkg;
  docx_internal::PartIn in;
  in.part = "word/document.xml";
  Document scratch;
  docx_internal::Reader reader(pkg, scratch, in);
  // Runs are read against the document's own first format rather than that of the empty scratch
  // document.
  reader.defaults = doc.data.main.formats.front();
  Story story;
  reader.ReadStory(body.first_child(), story, kMainStory, &scratch.shapes);
  // The last character, the mark closing the made-up paragraph, is dropped; inserting it would
  // split the paragraph the link stands in. The max keeps the range valid for an empty story.
  return Slice(story, 0, std::max(0, static_cast<int>(story.text.size()) - 1));
}

}  // namespace

int Doc::HyperlinksCount() const { return static_cast<int>(Links(*doc_).size()); }
int Doc::HyperlinkType(int index) const { return LinkItem(*doc_, index).type; }

// Removes the link but keeps what it shows. In both forms the content is taken out first, then the
// link is erased, then the content goes in at the same position.
void Doc::DeleteHyperlink(int index) {
  const LinkAt link = LinkItem(*doc_, index);
  if (link.field) {
    const FieldSpan* f = nullptr;
    for (const FieldSpan& g : FieldsOf(*doc_, kMainStory).fields)
      if (g.begin == link.position) f = &g;
    const int begin = f->begin, separator = f->separator, end = f->end;
    // The field gives way to its result.
    const Story result = Slice(doc_->data.main, separator + 1, end);
    // The range ends behind the end mark. With begin 10, separator 30 and end 36, the result is
    // characters 31 to 35, the erased range is 10 up to but not including 37, and the five
    // characters land at 10.
    EraseAt(*doc_, kMainStory, begin, end + 1);
    InsertFragmentAt(*doc_, kMainStory, begin, result);
  } else {
    const Story& s = doc_->data.main;
    // Counting the object marks before the link gives its index in inlines, the same pairing that
    // Links uses.
    const int k = static_cast<int>(std::count(s.text.begin(), s.text.begin() + link.position, kInlineObject));
    // This must precede EraseAt, since s refers to the live story and the raw XML goes with the
    // erased mark.
    const Story content = LinkContent(*doc_, s.inlines[static_cast<size_t>(k)].raw);
    EraseAt(*doc_, kMainStory, link.position, link.position + 1);
    InsertFragmentAt(*doc_, kMainStory, link.position, content);
  }
  doc_->data.saved = false;
}

// ---- headers and footers -------------------------------------------------------

namespace {

// The parts of the primary headers (or footers) of every section.
std::vector<std::string> PrimaryParts(const Document& d, const char* kind) {
  // The last section's properties belong to the document, those of earlier sections to the
  // paragraphs that end them; both are joined into one string to search.
  std::string sections = d.pageSetup.rawSectionProps;
  for (const Paragraph& p : d.main.paragraphs)
    if (p.rawProps.find("<w:sectPr") != std::string::npos) sections += p.rawProps;
  std::vector<std::string> ids;
  const std::regex ref(std::string("<w:") + kind + R"(Reference\b([^>]*)/?>)");
  for (std::sregex_iterator it(sections.begin(), sections.end(), ref), end; it != end; ++it) {
    const std::string attrs = (*it)[1].str();
    std::smatch type, id;
    // A reference without a type counts as primary, as does "default"; "first" and "even" are
    // passed over.
    const bool primary = !std::regex_search(attrs, type, std::regex(R"re(w:type="([^"]*)")re")) || type[1].str() == "default";
    if (primary && std::regex_search(attrs, id, std::regex(R"re(r:id="([^"]*)")re"))) ids.push_back(id[1].str());
  }
  std::vector<std::string> parts;
  auto rels = d.otherParts.find("word/_rels/document.xml.rels");
  if (rels == d.otherParts.end()) return parts;
  pugi::xml_document x;
  if (!x.load_string(rels->second.bytes.c_str())) return parts;
  // Ids are resolved to part names through the relationships, leaving out external targets.
  // Sections sharing one header can list its part twice, which is harmless because emptying it
  // again changes nothing.
  for (pugi::xml_node r : x.first_child().children("Relationship"))
    for (const std::string& id : ids)
      if (id == r.attribute("Id").as_string() && std::string(r.attribute("TargetMode").as_string()) != "External")
        parts.push_back(Package::ResolveTarget("word/document.xml", r.attribute("Target").as_string()));
  return parts;
}

// A header or footer emptied as deleting its whole range leaves it: one
// empty paragraph with the first one's properties; a header's loses its
// bottom border.
std::string Emptied(const std::string& xml, bool header, const std::string& part) {
  pugi::xml_document x;
  if (!x.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
    qrt::Raise(kErrCorruptFile, "The part " + part + " cannot be read.");
  // The default parse keeps neither the XML declaration nor comments, so the first child is the
  // root element.
  pugi::xml_node root = x.first_child();
  pugi::xml_node first = root.child("w:p");
  // The new paragraph is built in a document of its own, so it survives when the root's children
  // are removed below.
  pugi::xml_document keep;
  pugi::xml_node p = keep.append_child("w:p");
  pugi::xml_node pPr = first && first.child("w:pPr") ? p.append_copy(first.child("w:pPr")) : p.append_child("w:pPr");
  // A section break or the paragraph mark's character formatting must not carry over into the
  // emptied paragraph.
  pPr.remove_child("w:sectPr");
  if (pugi::xml_node rPr = pPr.child("w:rPr")) pPr.remove_child(rPr);
  if (header) {
    pugi::xml_node bdr = pPr.child("w:pBdr") ? pPr.child("w:pBdr") : pPr.insert_child_after("w:pBdr", pPr.child("w:pStyle"));
    // Without a w:pStyle to insert after, the call above returns an empty node, and the border
    // element goes to the front instead.
    if (!bdr.parent()) bdr = pPr.prepend_child("w:pBdr");
    bdr.remove_child("w:bottom");
    pugi::xml_node bottom = bdr.append_child("w:bottom");
    // An explicit "none" is written rather than just dropping the element, because a border from
    // the paragraph style would otherwise show through.
    bottom.append_attribute("w:val") = "none";
    bottom.append_attribute("w:sz") = "0";
    bottom.append_attribute("w:space") = "0";
    bottom.append_attribute("w:color") = "auto";
  }
  while (root.first_child()) root.remove_child(root.first_child());
  root.append_copy(p);
  std::ostringstream out;
  x.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

// Rewrites the stored parts in place. Names with no stored part are skipped, and the document
// counts as changed only if some part was rewritten.
void Doc::ClearPrimaryHeadersAndFooters() {
  Document& d = doc_->data;
  for (bool header : {true, false}) {
    for (const std::string& part : PrimaryParts(d, header ? "header" : "footer")) {
      auto it = d.otherParts.find(part);
      if (it == d.otherParts.end()) continue;
      it->second.bytes = Emptied(it->second.bytes, header, part);
      d.saved = false;
    }
  }
}

// ---- custom properties ---------------------------------------------------------

namespace {

const char* const kCustomPart = "docProps/custom.xml";

// Maps a variant type element to the kind name callers see. The "vt:i" and "vt:ui" prefixes cover
// the sized integers such as vt:i4. An empty result means the type is not offered.
std::string KindOf(const std::string& vt) {
  if (vt == "vt:filetime" || vt == "vt:date") return "date";
  if (vt == "vt:bool") return "yesno";
  if (vt == "vt:lpwstr" || vt == "vt:lpstr" || vt == "vt:bstr") return "text";
  if (vt.rfind("vt:i", 0) == 0 || vt.rfind("vt:ui", 0) == 0 || vt == "vt:r4" || vt == "vt:r8" || vt == "vt:int" ||
      vt == "vt:uint" || vt == "vt:decimal")
    return "number";
  return "";
}

// Tests the shape of the text only: "-3.5e2" is a number but ".5" is not, and "2024-05-01T10:30"
// is a date but "2024-5-1" is not. Yes/no values are case-sensitive. Other kinds take any text.
bool ReadsAsKind(const std::string& kind, const std::string& text) {
  static const std::regex number(R"(^[+-]?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?$)");
  static const std::regex date(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}(T[0-9]{2}:[0-9]{2}(:[0-9]{2}(\.[0-9]+)?)?(Z|[+-][0-9]{2}:[0-9]{2})?)?$)");
  if (kind == "number") return std::regex_match(text, number);
  if (kind == "date") return std::regex_match(text, date);
  if (kind == "yesno") return text == "true" || text == "false" || text == "1" || text == "0";
  return true;
}

}  // namespace

std::vector<CustomProperty> Doc::CustomDocumentProperties() const {
  std::vector<CustomProperty> out;
  auto it = doc_->data.otherParts.find(kCustomPart);
  if (it == doc_->data.otherParts.end()) return out;
  pugi::xml_document x;
  // A part that does not parse gives an empty list here, whereas SetCustomDocumentProperty raises
  // for it.
  if (!x.load_string(it->second.bytes.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) return out;
  for (pugi::xml_node p : x.first_child().children("property")) {
    pugi::xml_node v = p.first_child();
    const std::string kind = KindOf(v.name());
    if (kind.empty()) continue;
    out.push_back({p.attribute("name").as_string(), kind, v.text().get()});
  }
  return out;
}

// Changes an existing property only; a missing part or name raises. The value is checked against
// the stored type before anything is touched, so a mismatch leaves the part as it was.
void Doc::SetCustomDocumentProperty(const std::string& name, const std::string& value) {
  auto it = doc_->data.otherParts.find(kCustomPart);
  if (it == doc_->data.otherParts.end()) qrt::Raise(kErrNoSuchItem, "There is no custom property " + name + ".");
  pugi::xml_document x;
  if (!x.load_string(it->second.bytes.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
    qrt::Raise(kErrCorruptFile, "The custom properties cannot be read.");
  for (pugi::xml_node p : x.first_child().children("property")) {
    if (name != p.attribute("name").as_string()) continue;
    pugi::xml_node v = p.first_child();
    if (!ReadsAsKind(KindOf(v.name()), value))
      qrt::Raise(qrt::kErrTypeMismatch, "Type mismatch: " + name + " cannot hold " + value + ".");
    // Only the text inside the typed element changes, so the property keeps its type.
    v.text().set(value.c_str());
    std::ostringstream out;
    // Raw format adds no indentation. Since whitespace nodes are kept on reading, indented output
    // would put one ahead of the value, where p.first_child() looks.
    x.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    it->second.bytes = out.str();
    doc_->data.saved = false;
    return;
  }
  qrt::Raise(kErrNoSuchItem, "There is no custom property " + name + ".");
}

// The path is made absolute and normalized so that it can be compared with the names of open
// documents. A match returns the document already open, with its unsaved changes, instead of
// reading the file again.
Doc Application::Open(const std::string& path, bool visible) {
  std::error_code ec;
  const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  for (auto& d : docs_)
    if (d->data.fullName == full) {
      if (visible) active_ = d.get();
      return Doc(this, d.get());
    }
  std::unique_ptr<Document> doc = ReadDocx(full);
  doc->saved = true;
  // A document opened unseen has no window to become the active one: the
  // user's document stays active.
  OpenDocument* before = active_;
  Doc opened = OpenDocumentData(std::move(*doc));
  // With no document active beforehand there is nothing to restore, and active_ stays as
  // OpenDocumentData left it.
  if (!visible && before != nullptr) active_ = before;
  return opened;
}

// Refuses a path held by another open document, but saving onto the document's own file is
// allowed. Name and flag change only after the write succeeds, so a failed write leaves the
// document tied to its old file.
void Doc::SaveAs(const std::string& path) {
  std::error_code ec;
  const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  for (auto& d : app_->docs_)
    if (d.get() != doc_ && d->data.fullName == full)
      qrt::Raise(qrt::kErrPermissionDenied, "Word cannot give a document the same name as an open document: " + full);
  Document& d = doc_->data;
  WriteDocx(d, full);
  d.fullName = full;
  d.name = std::filesystem::path(full).filename().string();
  d.saved = true;
}

}  // namespace qword

// ---- inline objects kept as XML ----------------------------------------------

namespace qword {

namespace {

// The style attribute of the first VML shape of an object kept as XML, as
// [start, end) of its value in raw; {npos, npos} when there is none.
std::pair<size_t, size_t> VmlStyle(const std::string& raw) {
  // The space after each tag name keeps "<v:shapetype" from matching. Tags are tried in this
  // order, so a v:shape wins over a v:rect that stands earlier in the XML.
  for (const char* tag : {"<v:shape ", "<v:rect ", "<v:roundrect "}) {
    const size_t at = raw.find(tag);
    if (at == std::string::npos) continue;
    const size_t close = raw.find('>', at);
    const size_t s = raw.find("style=\"", at);
    // A style found beyond the closing bracket belongs to some other element.
    if (s == std::string::npos || s > close) continue;
    const size_t from = s + 7, to = raw.find('"', from);
    if (to != std::string::npos) return {from, to};
  }
  return {std::string::npos, std::string::npos};
}

// A length of a VML style ("width:47.25pt"), in points; 0 when missing.
float StyleLength(const std::string& style, const std::string& key) {
  // The name must follow the start or a semicolon, so "mso-width-percent" is not taken for a
  // width. The semicolon after a value is left unconsumed, so the next declaration can match on
  // it.
  static const std::regex re(R"((^|;)\s*(width|height)\s*:\s*([0-9.]+)\s*(pt|in|cm|mm|px)?)");
  for (std::sregex_iterator it(style.begin(), style.end(), re), end; it != end; ++it) {
    if ((*it)[2].str() != key) continue;
    const double v = std::atof((*it)[3].str().c_str());
    const std::string u = (*it)[4].str();
    // There are 72 points to an inch, and a pixel is 0.75 points: "63px" gives 47.25 and "2.54cm"
    // gives 72. A bare number is taken as pixels.
    return static_cast<float>(u == "in" ? v * 72 : u == "cm" ? v * 72 / 2.54 : u == "mm" ? v * 72 / 25.4
                              : u == "pt" ? v : v * 0.75);
  }
  return 0;
}

// Replaces the declaration in place, keeping its separator and the rest of the style: with 47.25,
// "left:0;width:10pt;height:5pt" becomes "left:0;width:47.25pt;height:5pt". If there is none, it
// is appended, with a semicolon where needed.
std::string WithStyleLength(std::string style, const std::string& key, float points) {
  static const std::regex width(R"((^|;)(\s*)width\s*:[^;]*)"), height(R"((^|;)(\s*)height\s*:[^;]*)");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fpt", static_cast<double>(points));
  const std::regex& re = key == "width" ? width : height;
  if (std::regex_search(style, re)) return std::regex_replace(style, re, "$1$2" + key + ":" + buf);
  return style + (style.empty() || style.back() == ';' ? "" : ";") + key + ":" + buf;
}

}  // namespace

// Only raw XML holding a w:object is examined for linked or embedded; everything else keeps its
// stored type.
int RawObjectType(const InlineObject& o) {
  if (o.kind != InlineObject::kRaw || o.raw.find("<w:object") == std::string::npos) return o.type;
  return o.raw.find("Type=\"Link\"") != std::string::npos ? wdInlineShapeLinkedOLEObject : wdInlineShapeEmbeddedOLEObject;
}

// A positive stored size wins; otherwise a raw object's size comes from its VML style, and 0 means
// neither is known.
float RawObjectLength(const InlineObject& o, bool width) {
  const float kept = width ? o.width : o.height;
  if (o.kind != InlineObject::kRaw || kept > 0) return kept;
  const auto [from, to] = VmlStyle(o.raw);
  return from == std::string::npos ? 0 : StyleLength(o.raw.substr(from, to - from), width ? "width" : "height");
}

void SetRawObjectLength(InlineObject& o, bool width, float points) {
  if (o.kind == InlineObject::kRaw) {
    // The kept XML is what is written: its shape takes the new size too.
    const auto [from, to] = VmlStyle(o.raw);
    if (from != std::string::npos)
      o.raw.replace(from, to - from, WithStyleLength(o.raw.substr(from, to - from), width ? "width" : "height", points));
    // A size known only from the style stays only there. With a stored width of 0 and
    // "width:100pt", setting 50 rewrites the style to 50.00pt, and RawObjectLength goes on reading
    // it from the XML.
    if ((width ? o.width : o.height) <= 0 && from != std::string::npos) return;
  }
  (width ? o.width : o.height) = points;
}

// The class is the ProgID attribute in the raw XML; objects that are not OLE, or carry no ProgID,
// give an empty string.
std::string RawObjectClass(const InlineObject& o) {
  if (RawObjectType(o) != wdInlineShapeEmbeddedOLEObject && RawObjectType(o) != wdInlineShapeLinkedOLEObject) return "";
  static const std::regex re(R"re(ProgID="([^"]*)")re");
  std::smatch m;
  return std::regex_search(o.raw, m, re) ? m[1].str() : std::string();
}

}  // namespace qword
