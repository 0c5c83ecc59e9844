// Reading a story: paragraphs, runs, fields and bookmarks.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/utf8.h"

namespace qword::docx_internal {

uint32_t Reader::FormatIndex(Story& story, const CharFormat& f) {
  // Characters come in runs of one format: try the last one found first.
  if (lastStory_ == &story && lastFormat_ < story.formats.size() && story.formats[lastFormat_] == f) return lastFormat_;
  lastStory_ = &story;
  for (size_t i = 0; i < story.formats.size(); ++i)
    if (story.formats[i] == f) return lastFormat_ = static_cast<uint32_t>(i);
  story.formats.push_back(f);
  return lastFormat_ = static_cast<uint32_t>(story.formats.size() - 1);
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

CharFormat Reader::ReadRunProps(pugi::xml_node rPr) const {
  CharFormat f = defaults;
  f.rawRunProps.clear();
  if (!rPr) return f;
  std::string raw;
  for (pugi::xml_node k : rPr.children()) {
    const std::string n = k.name();
    if (n == "w:rFonts" && (k.attribute("w:ascii") || k.attribute("w:hAnsi") || k.attribute("w:eastAsia"))) {
      if (k.attribute("w:ascii")) f.fontName = k.attribute("w:ascii").as_string();
      else if (k.attribute("w:hAnsi")) f.fontName = k.attribute("w:hAnsi").as_string();
      if (k.attribute("w:eastAsia")) f.eastAsiaFontName = k.attribute("w:eastAsia").as_string();
    } else if (n == "w:b") {
      f.bold = OnOff(k);
    } else if (n == "w:i") {
      f.italic = OnOff(k);
    } else if (n == "w:color") {
      const std::string v = k.attribute("w:val").as_string();
      f.color = v == "auto" ? wdColorAutomatic : ParseHexColor(v, wdColorAutomatic);
    } else if (n == "w:sz") {
      f.size = static_cast<float>(k.attribute("w:val").as_int(21)) / 2.0f;
    } else if (n == "w:szCs" || n == "w:bCs" || n == "w:iCs") {
      // Follows the Latin value on writing.
    } else if (n == "w:w") {
      f.scaling = k.attribute("w:val").as_int(100);
    } else if (n == "w:position") {
      f.position = static_cast<float>(k.attribute("w:val").as_int(0)) / 2.0f;
    } else if (n == "w:vertAlign") {
      const std::string v = k.attribute("w:val").as_string();
      f.superscript = v == "superscript";
      f.subscript = v == "subscript";
    } else {
      raw += NodeXml(k);
    }
  }
  f.rawRunProps = raw;
  return f;
}

bool Reader::DropFieldPicture(pugi::xml_node drawing, const Story& story) {
  if (fieldInResult_.empty() || !fieldInResult_.back()) return false;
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

void Reader::DropEmptyResult(Story& story) {
  if (droppedAt_ == story.text.size() && !story.text.empty() && story.text.back() == kFieldSeparator) {
    story.text.pop_back();
    story.format.pop_back();
  }
  droppedAt_ = std::string::npos;
}

void Reader::ReadRun(pugi::xml_node r, Story& story, std::vector<Shape>* shapes) {
  const CharFormat f = ReadRunProps(r.child("w:rPr"));
  for (pugi::xml_node k : r.children()) {
    const std::string n = k.name();
    if (n == "w:rPr" || n == "w:lastRenderedPageBreak") continue;
    if (n == "w:t" || n == "w:instrText" || n == "w:delText") {
      PushText(story, qrt::ToUtf32(k.text().get()), f);
    } else if (n == "w:tab") {
      Push(story, kTab, f);
    } else if (n == "w:br" || n == "w:cr") {
      Push(story, std::string(k.attribute("w:type").as_string()) == "page" ? U'\f' : kLineBreak, f);
    } else if (n == "w:noBreakHyphen") {
      Push(story, U'\u2011', f);
    } else if (n == "w:fldChar") {
      const std::string t = k.attribute("w:fldCharType").as_string();
      if (t == "begin") {
        fieldInResult_.push_back(false);
      } else if (t == "separate") {
        if (!fieldInResult_.empty()) fieldInResult_.back() = true;
      } else {
        if (!fieldInResult_.empty()) fieldInResult_.pop_back();
        DropEmptyResult(story);
      }
      Push(story, t == "begin" ? kFieldBegin : t == "separate" ? kFieldSeparator : kFieldEnd, f);
    } else if (n == "w:sym") {
      CharFormat sf = f;
      sf.symbolFont = k.attribute("w:font").as_string();
      Push(story, static_cast<char32_t>(std::strtoul(k.attribute("w:char").as_string("0"), nullptr, 16)), sf);
    } else if (n == "w:drawing" && DropFieldPicture(k, story)) {
      // The formula is drawn from its code again.
    } else if (n == "w:drawing" && ReadDrawing(k, story, shapes)) {
      if (k.child("wp:inline")) Push(story, kInlineObject, f);
    } else if (n == "w:drawing" && k.child("wp:anchor") && shapes) {
      KeepRawShape(k, k.child("wp:anchor"), story, shapes);
    } else if (n == "mc:AlternateContent") {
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
        story.inlines.push_back(io);
        Push(story, kInlineObject, f);
      }
    } else {
      // A drawing the model cannot take, an object, a picture in VML...: kept
      // whole as an inline object so it goes back out unchanged.
      InlineObject io;
      io.kind = InlineObject::kRaw;
      io.raw = "<w:r>" + NodeXml(r.child("w:rPr")) + NodeXml(k) + "</w:r>";
      story.inlines.push_back(io);
      Push(story, kInlineObject, f);
    }
  }
}

void Reader::ReadRunContainer(pugi::xml_node node, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  for (pugi::xml_node k : node.children()) {
    const std::string n = k.name();
    if (n == "w:pPr" || n == "w:proofErr" || n == "w:permStart" || n == "w:permEnd") continue;
    if (n == "w:r") {
      ReadRun(k, story, shapes);
    } else if (n == "w:bookmarkStart") {
      const std::string name = k.attribute("w:name").as_string();
      if (name.empty() || name == "_GoBack") continue;
      Bookmark b;
      b.story = sid;
      b.start = b.end = static_cast<int>(story.text.size());
      pendingBookmarks_[k.attribute("w:id").as_string()] = {name, b};
    } else if (n == "w:bookmarkEnd") {
      auto it = pendingBookmarks_.find(k.attribute("w:id").as_string());
      if (it == pendingBookmarks_.end()) continue;
      it->second.second.end = static_cast<int>(story.text.size());
      doc_.bookmarks[it->second.first] = it->second.second;
      pendingBookmarks_.erase(it);
    } else if (n == "w:fldSimple") {
      const CharFormat f = ReadRunProps(k.child("w:r").child("w:rPr"));
      Push(story, kFieldBegin, f);
      PushText(story, qrt::ToUtf32(k.attribute("w:instr").as_string()), f);
      Push(story, kFieldSeparator, f);
      fieldInResult_.push_back(true);
      ReadRunContainer(k, story, sid, shapes);
      fieldInResult_.pop_back();
      DropEmptyResult(story);
      Push(story, kFieldEnd, f);
    } else if (n == "w:smartTag" || n == "w:customXml" || n == "w:ins") {
      ReadRunContainer(k, story, sid, shapes);
    } else if (n == "mc:AlternateContent") {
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
}

void Reader::ReadParagraph(pugi::xml_node p, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  Paragraph para;
  CharFormat mark = defaults;
  if (pugi::xml_node pPr = p.child("w:pPr")) {
    std::string raw;
    for (pugi::xml_node k : pPr.children()) {
      const std::string n = k.name();
      if (n == "w:jc") {
        const std::string v = k.attribute("w:val").as_string();
        para.alignment = v == "start" ? wdAlignParagraphLeft : v == "end" ? wdAlignParagraphRight
                                                                          : ValueOf(kAlignments, v, wdAlignParagraphLeft);
      } else if (n == "w:rPr") {
        mark = ReadRunProps(k);
      } else {
        raw += NodeXml(k);
      }
    }
    para.rawProps = raw;
  }
  ReadRunContainer(p, story, sid, shapes);
  Push(story, kParagraphMark, mark);
  story.paragraphs.push_back(para);
}

void Reader::ReadStory(pugi::xml_node container, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  // A text box's story is read in the middle of its anchor's story.
  const std::vector<bool> outer_fields = std::exchange(fieldInResult_, {});
  const size_t outer_dropped = std::exchange(droppedAt_, std::string::npos);
  ReadStoryBody(container, story, sid, shapes);
  fieldInResult_ = outer_fields;
  droppedAt_ = outer_dropped;
}

void Reader::ReadStoryBody(pugi::xml_node container, Story& story, StoryId sid, std::vector<Shape>* shapes) {
  story = Story{};
  story.formats[0] = defaults;
  std::string before;
  for (pugi::xml_node k : container.children()) {
    const std::string n = k.name();
    if (n == "w:p") {
      const size_t index = story.paragraphs.size();
      ReadParagraph(k, story, sid, shapes);
      story.paragraphs[index].rawBefore = before;
      before.clear();
    } else if (n == "w:sectPr" && sid == kMainStory && !k.next_sibling()) {
      // Page setup; read by the caller.
    } else if (n == "w:bookmarkStart" || n == "w:bookmarkEnd") {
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
