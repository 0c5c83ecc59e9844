// Reading a story: paragraphs, runs, fields and bookmarks.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/runtime/utf8.h"

namespace qword::docx_internal {

namespace {

// Whether an element's name is the one given; stops at the first byte that
// differs, so most names are told apart in a byte or three.
template <size_t N>
bool NameIs(const char* name, const char (&expected)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (name[i] != expected[i]) return false;
  return true;
}

// Whether every field that begins in a node also ends in it: such a node
// can be kept whole without splitting a field of the story.
bool WholeFields(pugi::xml_node node) {
  struct Count : pugi::xml_tree_walker {
    int open = 0;
    bool split = false;
    bool for_each(pugi::xml_node& n) override {
      if (!NameIs(n.name(), "w:fldChar")) return true;
      const std::string_view type = n.attribute("w:fldCharType").as_string();
      if (type == "begin") ++open;
      if (type == "end" && --open < 0) split = true;
      if (type == "separate" && open == 0) split = true;
      return !split;
    }
  } count;
  node.traverse(count);
  return !count.split && count.open == 0;
}

// An on/off attribute: off when absent.
bool OnOffAttribute(pugi::xml_node n, const char* name) {
  const pugi::xml_attribute a = n.attribute(name);
  if (!a) return false;
  const std::string_view v = a.as_string();
  return !(v == "0" || v == "false" || v == "off");
}

// Whether a run's fonts say more than the model holds (its Latin and East
// Asian font): another font for the rest of the Latin text, a complex-script
// font, a hint, theme fonts. Such an element is kept whole.
bool SaysMoreThanFontNames(pugi::xml_node fonts) {
  const pugi::xml_attribute ascii = fonts.attribute("w:ascii");
  const pugi::xml_attribute hAnsi = fonts.attribute("w:hAnsi");
  if (ascii && hAnsi && std::string_view(ascii.value()) != hAnsi.value()) return true;
  for (pugi::xml_attribute a : fonts.attributes()) {
    const std::string_view n = a.name();
    if (n != "w:ascii" && n != "w:hAnsi" && n != "w:eastAsia") return true;
  }
  return false;
}

// Formats mostly differ in a plain field (bold, size...): those are
// compared before the names and the kept XML.
bool SameFormat(const CharFormat& a, const CharFormat& b) {
  return a.bold == b.bold && a.italic == b.italic && a.size == b.size && a.color == b.color &&
         a.rawRunProps.size() == b.rawRunProps.size() && a == b;
}

}  // namespace

uint32_t Reader::FormatIndex(Story& story, const CharFormat& f) {
  // Characters come in runs of one format, and two formats often take turns
  // (a bold number, then plain text): try the last two found first. A
  // story's formats are all different, so any equal one is the one.
  const size_t count = story.formats.size();
  if (lastStory_ == &story) {
    if (lastFormat_ < count && SameFormat(story.formats[lastFormat_], f)) return lastFormat_;
    if (prevFormat_ < count && SameFormat(story.formats[prevFormat_], f)) {
      std::swap(lastFormat_, prevFormat_);
      return lastFormat_;
    }
  }
  lastStory_ = &story;
  prevFormat_ = lastFormat_;
  for (size_t i = 0; i < count; ++i)
    if (SameFormat(story.formats[i], f)) return lastFormat_ = static_cast<uint32_t>(i);
  story.formats.push_back(f);
  return lastFormat_ = static_cast<uint32_t>(count);
}

void Reader::Push(Story& story, char32_t c, const CharFormat& f) {
  story.text += c;
  story.format.push_back(FormatIndex(story, f));
}

void Reader::PushText(Story& story, std::u32string_view text, const CharFormat& f) {
  if (text.empty()) return;
  const uint32_t index = FormatIndex(story, f);
  story.text.append(text);
  story.format.insert(story.format.end(), text.size(), index);
}

void Reader::PushAt(Story& story, char32_t c, uint32_t format) {
  story.text += c;
  story.format.push_back(format);
}

void Reader::PushUtf8(Story& story, const char* text, uint32_t format) {
  if (*text == '\0') return;
  const size_t at = story.text.size();
  qrt::AppendUtf32(story.text, text);
  story.format.insert(story.format.end(), story.text.size() - at, format);
}

uint32_t Reader::RunFormatIndex(Story& story, pugi::xml_node rPr) {
  // Many runs have no properties: their format is read once per story.
  if (rPr) return FormatIndex(story, ReadRunProps(rPr));
  if (plainRunStory_ != &story) {
    plainRunFormat_ = FormatIndex(story, ReadRunProps(rPr));
    plainRunStory_ = &story;
  }
  return plainRunFormat_;
}

CharFormat Reader::ReadRunProps(pugi::xml_node rPr) const {
  CharFormat f = defaults;
  f.rawRunProps.clear();
  if (!rPr) return f;
  std::string raw;
  pugi::xml_node sz, szCs;
  for (pugi::xml_node k = rPr.first_child(); k; k = k.next_sibling()) {
    const char* n = k.name();
    const auto is = [n](const auto& name) { return NameIs(n, name); };
    if (is("w:rFonts") && (k.attribute("w:ascii") || k.attribute("w:hAnsi") || k.attribute("w:eastAsia"))) {
      if (k.attribute("w:ascii")) f.fontName = k.attribute("w:ascii").as_string();
      else if (k.attribute("w:hAnsi")) f.fontName = k.attribute("w:hAnsi").as_string();
      if (k.attribute("w:eastAsia")) f.eastAsiaFontName = k.attribute("w:eastAsia").as_string();
      if (SaysMoreThanFontNames(k)) raw += NodeXml(k);
    } else if (is("w:b")) {
      f.bold = OnOff(k);
      // Said off, it overrides a bold style: kept as said.
      if (!f.bold) raw += NodeXml(k);
    } else if (is("w:i")) {
      f.italic = OnOff(k);
      if (!f.italic) raw += NodeXml(k);
    } else if (is("w:color")) {
      const std::string v = k.attribute("w:val").as_string();
      f.color = v == "auto" ? wdColorAutomatic : ParseHexColor(v, wdColorAutomatic);
      if (f.color == wdColorAutomatic) raw += NodeXml(k);
    } else if (is("w:sz")) {
      f.size = static_cast<float>(k.attribute("w:val").as_int(21)) / 2.0f;
      sz = k;
      if (keepDefaultSize_ && f.size == defaults.size) raw += NodeXml(k);
    } else if (is("w:szCs")) {
      szCs = k;
    } else if (is("w:w")) {
      f.scaling = k.attribute("w:val").as_int(100);
    } else if (is("w:position")) {
      f.position = static_cast<float>(k.attribute("w:val").as_int(0)) / 2.0f;
    } else if (is("w:vertAlign")) {
      const std::string v = k.attribute("w:val").as_string();
      f.superscript = v == "superscript";
      f.subscript = v == "subscript";
    } else {
      raw += NodeXml(k);
    }
  }
  // The complex-script size follows the Latin one on writing, unless the
  // file gave it a size of its own: that is kept as said.
  if (szCs && (!sz || (keepDefaultSize_ && f.size == defaults.size) ||
               std::string_view(szCs.attribute("w:val").as_string()) != sz.attribute("w:val").as_string()))
    raw += NodeXml(szCs);
  f.rawRunProps = raw;
  return f;
}

bool Reader::DropFieldPicture(pugi::xml_node drawing, const Story& story) {
  if (fieldInResult_.empty() || !fieldInResult_.back()) return false;
  if (std::string_view(drawing.name()) == "w:pict") {
    pugi::xml_node shape = drawing.first_child();
    const std::string id = shape.attribute("id").as_string();
    const std::string prefix = kFieldPictureId;
    const std::string rid = shape.child("v:fill").attribute("r:id").as_string();
    if (id.compare(0, prefix.size(), prefix) != 0 || rid.empty() || shape.next_sibling()) return false;
    // Its image part goes with it.
    if (in_.rels.count(rid)) in_.consumed.insert(rid);
    droppedAt_ = story.text.size();
    return true;
  }
  pugi::xml_node inl = drawing.child("wp:inline");
  const std::string name = inl.child("wp:docPr").attribute("name").as_string();
  const std::string mark = kFieldPictureName;
  if (!inl || name.compare(0, mark.size(), mark) != 0) return false;
  // Its image part goes with it.
  Picture unused;
  if (pugi::xml_node pic = inl.child("a:graphic").child("a:graphicData").child("pic:pic")) ReadPicture(pic, unused);
  droppedAt_ = story.text.size();
  return true;
}

static bool InEqCode(const Story& story) {
  // Back to the begin mark of the innermost open field; its code holds the
  // end of the story when no separator comes first.
  int depth = 0;
  for (size_t i = story.text.size(); i-- > 0;) {
    const char32_t c = story.text[i];
    if (c == kFieldEnd) {
      ++depth;
    } else if (c == kFieldSeparator && depth == 0) {
      return false;
    } else if (c == kFieldBegin && depth-- == 0) {
      size_t k = i + 1;
      while (k < story.text.size() && (story.text[k] == U' ' || story.text[k] == kTab)) ++k;
      return k + 2 <= story.text.size() && (story.text[k] == U'E' || story.text[k] == U'e') &&
             (story.text[k + 1] == U'Q' || story.text[k + 1] == U'q') &&
             (k + 2 == story.text.size() || story.text[k + 2] == U' ' || story.text[k + 2] == U'\\');
    }
  }
  return false;
}

void Reader::DropEmptyResult(Story& story) {
  if (droppedAt_ == story.text.size() && !story.text.empty() && story.text.back() == kFieldSeparator) {
    story.text.pop_back();
    story.format.pop_back();
  }
  droppedAt_ = std::string::npos;
}

void Reader::ReadRun(pugi::xml_node r, Story& story, std::vector<Shape>* shapes) {
  // The properties come first, where the run has any.
  const pugi::xml_node first = r.first_child();
  const uint32_t format = RunFormatIndex(story, first && NameIs(first.name(), "w:rPr") ? first : r.child("w:rPr"));
  for (pugi::xml_node k = first; k; k = k.next_sibling()) {
    const char* n = k.name();
    const auto is = [n](const auto& name) { return NameIs(n, name); };
    if (is("w:rPr") || is("w:lastRenderedPageBreak")) continue;
    if (is("w:t") || is("w:instrText") || is("w:delText")) {
      PushUtf8(story, k.text().get(), format);
    } else if (is("w:tab")) {
      PushAt(story, kTab, format);
    } else if (is("w:br") || is("w:cr")) {
      PushAt(story, std::strcmp(k.attribute("w:type").as_string(), "page") == 0 ? U'\f' : kLineBreak, format);
    } else if (is("w:noBreakHyphen")) {
      PushAt(story, U'\u2011', format);
    } else if (is("w:fldChar")) {
      const std::string t = k.attribute("w:fldCharType").as_string();
      if (t == "begin") {
        fieldInResult_.push_back(false);
        if (OnOffAttribute(k, "w:dirty") || OnOffAttribute(k, "w:fldLock")) {
          CharFormat f = story.formats[format];
          f.fieldDirty = OnOffAttribute(k, "w:dirty");
          f.fieldLocked = OnOffAttribute(k, "w:fldLock");
          Push(story, kFieldBegin, f);
          continue;
        }
      } else if (t == "separate") {
        if (!fieldInResult_.empty()) fieldInResult_.back() = true;
      } else {
        if (!fieldInResult_.empty()) fieldInResult_.pop_back();
        DropEmptyResult(story);
      }
      PushAt(story, t == "begin" ? kFieldBegin : t == "separate" ? kFieldSeparator : kFieldEnd, format);
    } else if (is("w:sym") && InEqCode(story)) {
      // A symbol in an EQ code is the nested SYMBOL field the formula tools
      // write, saved as its character.
      const unsigned long ch = std::strtoul(k.attribute("w:char").as_string("0"), nullptr, 16);
      const unsigned long code = ch >= 0xF000 ? ch - 0xF000 : ch;
      PushAt(story, kFieldBegin, format);
      for (char32_t c : qrt::ToUtf32(" SYMBOL " + std::to_string(code) + "\\f \"" + k.attribute("w:font").as_string() + "\""))
        PushAt(story, c, format);
      PushAt(story, kFieldEnd, format);
    } else if (is("w:sym")) {
      CharFormat sf = story.formats[format];
      sf.symbolFont = k.attribute("w:font").as_string();
      Push(story, static_cast<char32_t>(std::strtoul(k.attribute("w:char").as_string("0"), nullptr, 16)), sf);
    } else if ((is("w:drawing") || is("w:pict")) && DropFieldPicture(k, story)) {
      // The formula is drawn from its code again.
    } else if (is("w:drawing") && ReadDrawing(k, story, shapes)) {
      if (k.child("wp:inline")) PushAt(story, kInlineObject, format);
    } else if (is("w:drawing") && k.child("wp:anchor") && shapes) {
      KeepRawShape(k, k.child("wp:anchor"), story, shapes);
    } else if (is("mc:AlternateContent")) {
      bool done = false;
      pugi::xml_node anchor;
      for (pugi::xml_node choice : k.children("mc:Choice")) {
        pugi::xml_node d = choice.child("w:drawing");
        if (d && d.child("wp:anchor")) anchor = d.child("wp:anchor");
        if (d && d.child("wp:anchor") && ReadDrawing(d, story, shapes)) {
          done = true;
          break;
        }
      }
      if (!done && anchor && shapes) {
        KeepRawShape(k, anchor, story, shapes);
      } else if (!done) {
        InlineObject io;
        io.kind = InlineObject::kRaw;
        io.raw = "<w:r>" + NodeXml(r.child("w:rPr")) + NodeXml(k) + "</w:r>";
        for (pugi::xml_node choice : k.children("mc:Choice"))
          if (io.picture.bytes.empty()) ReadShapePicture(choice.child("w:drawing"), io);
        story.inlines.push_back(io);
        PushAt(story, kInlineObject, format);
      }
    } else {
      // A drawing the model cannot take, an object, a picture in VML...: kept
      // whole as an inline object so it goes back out unchanged.
      InlineObject io;
      io.kind = InlineObject::kRaw;
      io.raw = "<w:r>" + NodeXml(r.child("w:rPr")) + NodeXml(k) + "</w:r>";
      if (is("w:pict")) ReadVmlPicture(k, io);
      if (is("w:drawing")) ReadShapePicture(k, io);
      story.inlines.push_back(io);
      PushAt(story, kInlineObject, format);
    }
  }
}

void Reader::ReadVmlPicture(pugi::xml_node pict, InlineObject& io) const {
  pugi::xml_node shape = pict.first_child();
  if (!shape || shape.next_sibling()) return;
  const std::string name = shape.name();
  if (name != "v:rect" && name != "v:shape" && name != "v:roundrect") return;
  std::string rid = shape.child("v:imagedata").attribute("r:id").as_string();
  if (pugi::xml_node fill = shape.child("v:fill"); rid.empty() && fill) {
    const std::string type = fill.attribute("type").as_string();
    if (type == "frame") rid = fill.attribute("r:id").as_string();
  }
  auto rel = in_.rels.find(rid);
  if (rid.empty() || rel == in_.rels.end() || rel->second.external) return;
  // Only a shape in the line: a floating one has its own place on the page.
  // Another word processor writes a picture that stays in the line as an
  // absolute shape centred on its line with no frame of reference of its own.
  const std::string style = shape.attribute("style").as_string();
  const bool centredOnLine = style.find("mso-position-vertical:center") != std::string::npos &&
                             style.find("mso-position-horizontal-relative") == std::string::npos &&
                             style.find("mso-position-vertical-relative") == std::string::npos;
  if (style.find("position:absolute") != std::string::npos && !centredOnLine) return;
  auto length = [&](const char* key) -> float {
    const size_t at = style.find(std::string(key) + ":");
    if (at == std::string::npos || (at > 0 && style[at - 1] != ';' && style[at - 1] != ' ')) return 0;
    char* unit = nullptr;
    const char* from = style.c_str() + at + std::strlen(key) + 1;
    const double v = std::strtod(from, &unit);
    if (unit == from || !(v > 0) || v > 22 * 72 * 20) return 0;
    const std::string u(unit, std::min<size_t>(2, std::strlen(unit)));
    const double pt = u == "in" ? v * 72 : u == "cm" ? v * 72 / 2.54 : u == "mm" ? v * 72 / 25.4 : u == "px" ? v * 0.75
                      : u == "pt" ? v : v * 0.75;  // a bare number is in pixels
    return static_cast<float>(std::min(pt, 22.0 * 72));
  };
  const float w = length("width"), h = length("height");
  const std::string part = Package::ResolveTarget(in_.part, rel->second.target);
  if (!(w > 0) || !(h > 0) || !pkg_.Has(part)) return;
  // The image stays the shape's, under the relationship the kept XML names:
  // it is read only to be drawn.
  io.width = w;
  io.height = h;
  io.picture.bytes = pkg_.Part(part);
  const auto dot = part.rfind('.');
  io.picture.format = FormatOfExtension(dot == std::string::npos ? "" : part.substr(dot + 1));
}

void Reader::ReadShapePicture(pugi::xml_node drawing, InlineObject& io) const {
  pugi::xml_node inl = drawing.child("wp:inline");
  pugi::xml_node wsp = inl.child("a:graphic").child("a:graphicData").child("wps:wsp");
  // A shape with text of its own would lose it if drawn as its fill alone.
  if (!wsp || wsp.child("wps:txbx")) return;
  const std::string rid = wsp.child("wps:spPr").child("a:blipFill").child("a:blip").attribute("r:embed").as_string();
  auto rel = in_.rels.find(rid);
  if (rid.empty() || rel == in_.rels.end() || rel->second.external) return;
  const std::string part = Package::ResolveTarget(in_.part, rel->second.target);
  pugi::xml_node extent = inl.child("wp:extent");
  const double w = PtFromEmu(extent.attribute("cx").as_llong());
  const double h = PtFromEmu(extent.attribute("cy").as_llong());
  if (!(w > 0) || !(h > 0) || w > 22 * 72 || h > 22 * 72 || !pkg_.Has(part)) return;
  // As with a VML one: the image stays the shape's and is read only to be drawn.
  io.width = static_cast<float>(w);
  io.height = static_cast<float>(h);
  io.picture.bytes = pkg_.Part(part);
  const auto dot = part.rfind('.');
  io.picture.format = FormatOfExtension(dot == std::string::npos ? "" : part.substr(dot + 1));
}

void Reader::ReadRunContainer(pugi::xml_node node, Story& story, StoryId sid, std::vector<Shape>* shapes,
                              pugi::xml_node* props) {
  // Containers met below a checked child are checked with it.
  const int check = std::exchange(checkDepth_, 0);
  for (pugi::xml_node k = node.first_child(); k; k = k.next_sibling()) {
    if (check > 0) CheckAndReserve(k, check + 1, 2, story, shapes);
    const char* n = k.name();
    const auto is = [n](const auto& name) { return NameIs(n, name); };
    if (is("w:r") && k.child("w:fldChar").first_child()) {
      // A form field (a check box, a text box to fill in) keeps its data
      // in its begin mark, which the story has no place for: the field goes
      // back out whole, as read, when it ends in this paragraph.
      pugi::xml_node last = k;
      int open = 0;
      for (pugi::xml_node m = k; m; m = m.next_sibling()) {
        if (check > 0 && m != k) CheckAndReserve(m, check + 1, 2, story, shapes);
        struct Count : pugi::xml_tree_walker {
          int* open;
          bool for_each(pugi::xml_node& x) override {
            if (NameIs(x.name(), "w:fldChar")) {
              const std::string_view type = x.attribute("w:fldCharType").as_string();
              *open += type == "begin" ? 1 : type == "end" ? -1 : 0;
            }
            return true;
          }
        } count;
        count.open = &open;
        m.traverse(count);
        last = m;
        if (open <= 0) break;
      }
      if (open == 0) {
        InlineObject io;
        io.kind = InlineObject::kRaw;
        for (pugi::xml_node m = k;; m = m.next_sibling()) {
          io.raw += NodeXml(m);
          if (m == last) break;
        }
        story.inlines.push_back(io);
        Push(story, kInlineObject, defaults);
        k = last;
      } else {
        ReadRun(k, story, shapes);
      }
    } else if (is("w:r")) {
      ReadRun(k, story, shapes);
    } else if (is("w:pPr")) {
      if (props && !*props) *props = k;
    } else if (is("w:proofErr")) {
      continue;
    } else if (is("w:bookmarkStart")) {
      const std::string name = k.attribute("w:name").as_string();
      if (name.empty() || name == "_GoBack") continue;
      Bookmark b;
      b.story = sid;
      b.start = b.end = static_cast<int>(story.text.size());
      pendingBookmarks_[k.attribute("w:id").as_string()] = {name, b};
    } else if (is("w:bookmarkEnd")) {
      auto it = pendingBookmarks_.find(k.attribute("w:id").as_string());
      if (it == pendingBookmarks_.end()) continue;
      it->second.second.end = static_cast<int>(story.text.size());
      doc_.bookmarks[it->second.first] = it->second.second;
      pendingBookmarks_.erase(it);
    } else if (is("w:fldSimple")) {
      const CharFormat f = ReadRunProps(k.child("w:r").child("w:rPr"));
      CharFormat begin = f;
      begin.fieldDirty = OnOffAttribute(k, "w:dirty");
      begin.fieldLocked = OnOffAttribute(k, "w:fldLock");
      Push(story, kFieldBegin, begin);
      PushText(story, qrt::ToUtf32(k.attribute("w:instr").as_string()), f);
      Push(story, kFieldSeparator, f);
      fieldInResult_.push_back(true);
      ReadRunContainer(k, story, sid, shapes);
      fieldInResult_.pop_back();
      DropEmptyResult(story);
      Push(story, kFieldEnd, f);
    } else if (is("w:smartTag") || is("w:customXml") || (is("w:ins") && !WholeFields(k))) {
      ReadRunContainer(k, story, sid, shapes);
    } else if (is("mc:AlternateContent")) {
      InlineObject io;
      io.kind = InlineObject::kRaw;
      io.raw = NodeXml(k);
      story.inlines.push_back(io);
      Push(story, kInlineObject, defaults);
    } else {
      // Hyperlinks, content controls, maths...: kept whole.
      InlineObject io;
      io.kind = InlineObject::kRaw;
      io.raw = NodeXml(k);
      story.inlines.push_back(io);
      Push(story, kInlineObject, defaults);
    }
  }
  checkDepth_ = check;
}

void Reader::ReadParagraph(pugi::xml_node p, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  Paragraph para;
  // The properties are found by the walk over the runs, and read after it:
  // nothing in them depends on the runs.
  pugi::xml_node pPr;
  const bool outerKeepsSize = keepDefaultSize_;  // a paragraph in a text box ends inside another
  keepDefaultSize_ = false;
  if (!stylesWithOwnSize.empty()) {
    for (pugi::xml_node k = p.first_child(); k; k = k.next_sibling())
      if (NameIs(k.name(), "w:pPr")) {
        for (pugi::xml_node s = k.first_child(); s; s = s.next_sibling())
          if (NameIs(s.name(), "w:pStyle")) keepDefaultSize_ = stylesWithOwnSize.count(s.attribute("w:val").as_string()) > 0;
        break;
      }
  }
  ReadRunContainer(p, story, sid, shapes, &pPr);
  pugi::xml_node markProps;  // the last one counts
  if (pPr) {
    std::string raw;
    for (pugi::xml_node k = pPr.first_child(); k; k = k.next_sibling()) {
      const char* n = k.name();
      if (NameIs(n, "w:jc")) {
        const std::string v = k.attribute("w:val").as_string();
        para.alignment = v == "start" ? wdAlignParagraphLeft : v == "end" ? wdAlignParagraphRight
                                                                          : ValueOf(kAlignments, v, wdAlignParagraphLeft);
        // Said left, it overrides a style's alignment: kept as said.
        if (para.alignment == wdAlignParagraphLeft) raw += NodeXml(k);
      } else if (NameIs(n, "w:rPr")) {
        markProps = k;
      } else {
        raw += NodeXml(k);
      }
    }
    para.rawProps = raw;
  }
  // Without properties of its own, the mark has the story's defaults.
  PushAt(story, kParagraphMark, markProps ? FormatIndex(story, ReadRunProps(markProps)) : 0);
  story.paragraphs.push_back(para);
  keepDefaultSize_ = outerKeepsSize;
}

namespace {

// Room for `more` items, growing geometrically however small the steps.
template <class Seq>
void MakeRoom(Seq& seq, size_t more) {
  const size_t need = seq.size() + more;
  if (need > seq.capacity()) seq.reserve(std::max(need, seq.capacity() * 2));
}

}  // namespace

void Reader::CheckAndReserve(pugi::xml_node k, int depth, int level, Story& story, std::vector<Shape>* shapes) {
  StoryCounts counts;
  int drawing_depth = std::numeric_limits<int>::max();
  WalkXmlBelow(k, depth, *checkPart_, maxDepth_, [&](pugi::xml_node n, int d) {
    if (d > drawing_depth) return;
    drawing_depth = std::numeric_limits<int>::max();
    if (!CountStoryNode(n, level + d - depth, counts)) drawing_depth = d;
  });
  MakeRoom(story.text, counts.characters);
  MakeRoom(story.format, counts.characters);
  if (shapes) MakeRoom(*shapes, counts.drawings);
}

void Reader::ReadCheckedStory(pugi::xml_node container, int depth, const std::string& part, int max_depth,
                              Story& story, StoryId sid, std::vector<Shape>* shapes) {
  if (depth > max_depth) xml_detail::TooDeep(part);
  checkPart_ = &part;
  maxDepth_ = max_depth;
  checkDepth_ = depth;
  ReadStory(container, story, sid, shapes);
  checkDepth_ = 0;
}

void Reader::ReadStory(pugi::xml_node container, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  // A text box's story is read in the middle of its anchor's story.
  const std::vector<bool> outer_fields = std::exchange(fieldInResult_, {});
  const size_t outer_dropped = std::exchange(droppedAt_, std::string::npos);
  ReadStoryBody(container, story, sid, shapes);
  fieldInResult_ = outer_fields;
  droppedAt_ = outer_dropped;
}

namespace {

// A drawing or object in a run: at most one character of its story (an
// inline object) and at most one floating shape.
bool IsDrawingElement(const char* name) {
  // Every element of a story is asked: most are turned away by a byte or two.
  if (name[0] == 'w' && name[1] == ':') {
    const char* rest = name + 2;
    return (rest[0] == 'd' && NameIs(rest, "drawing")) || (rest[0] == 'p' && NameIs(rest, "pict")) ||
           (rest[0] == 'o' && NameIs(rest, "object"));
  }
  return name[0] == 'm' && NameIs(name, "mc:AlternateContent");
}

// The bytes of a text that begin a character (all but UTF-8's trailing
// bytes), eight at a time: a trailing byte has its top bit set and the next
// one clear.
size_t LeadBytes(const char* text) {
  const size_t n = std::strlen(text);
  size_t trailing = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, text + i, 8);
    const uint64_t marks = (w & ~(w << 1) & 0x8080808080808080ull) >> 7;
    trailing += static_cast<size_t>((marks * 0x0101010101010101ull) >> 56);  // their sum, at most 8
  }
  for (; i < n; ++i) trailing += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  return n - trailing;
}

// Every character of a story's text, and one for each element (a paragraph
// mark, tab, break or field character is one). Drawings are counted, not
// entered: most of a drawing-heavy part lies inside them.
StoryCounts CountStory(pugi::xml_node container) {
  StoryCounts counts;
  pugi::xml_node n = container.first_child();
  int level = 1;
  while (n) {
    if (CountStoryNode(n, level, counts) && n.first_child()) {
      n = n.first_child();
      ++level;
      continue;
    }
    while (n && n != container && !n.next_sibling()) {
      n = n.parent();
      --level;
    }
    n = n && n != container ? n.next_sibling() : pugi::xml_node();
  }
  return counts;
}

}  // namespace

bool CountStoryNode(pugi::xml_node n, int level, StoryCounts& counts) {
  const pugi::xml_node_type type = n.type();
  if (type == pugi::node_pcdata || type == pugi::node_cdata) {
    counts.characters += LeadBytes(n.value());
  } else if (type == pugi::node_element) {
    ++counts.characters;
    if (level == 1) ++counts.paragraphs;
    if (IsDrawingElement(n.name())) {
      ++counts.drawings;
      return false;
    }
  }
  return true;
}

void Reader::ReadStoryBody(pugi::xml_node container, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  story = Story{};
  story.formats[0] = defaults;
  if (plainRunStory_ == &story) plainRunStory_ = nullptr;  // its formats are new
  // A checked story makes room as it checks, child by child.
  const int check = std::exchange(checkDepth_, 0);
  if (check == 0) {
    // Reserving these spares a long document the copies and the fresh pages
    // of growing its text and formats step by step.
    const StoryCounts counts = CountStory(container);
    const size_t characters = counts.characters;
    story.text.reserve(characters);
    story.format.reserve(characters);
    story.paragraphs.reserve(counts.paragraphs);
    if (shapes) shapes->reserve(shapes->size() + counts.drawings);
  }
  std::string before;
  for (pugi::xml_node k = container.first_child(); k; k = k.next_sibling()) {
    const char* n = k.name();
    if (check > 0) {
      // A paragraph's children are checked one by one as they are read.
      if (!NameIs(n, "w:p")) CheckAndReserve(k, check + 1, 1, story, shapes);
      else if (check + 1 > maxDepth_) xml_detail::TooDeep(*checkPart_);
    }
    if (NameIs(n, "w:p")) {
      const size_t index = story.paragraphs.size();
      if (check > 0) checkDepth_ = check + 1;
      ReadParagraph(k, story, sid, shapes);
      checkDepth_ = 0;
      story.paragraphs[index].rawBefore = before;
      before.clear();
    } else if (NameIs(n, "w:sectPr") && sid == kMainStory && !k.next_sibling()) {
      // Page setup; read by the caller.
    } else if (NameIs(n, "w:bookmarkStart") || NameIs(n, "w:bookmarkEnd")) {
      // Body-level bookmark marks: same treatment as inside a paragraph.
      pugi::xml_document tmp;
      pugi::xml_node wrap = tmp.append_child("w:p");
      wrap.append_copy(k);
      ReadRunContainer(wrap, story, sid, shapes);
    } else {
      before += NodeXml(k);
    }
  }
  story.rawTail = before;
}

}  // namespace qword::docx_internal
