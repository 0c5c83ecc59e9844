// Writing a story: paragraphs, runs, fields, bookmarks and the anchors of
// its shapes.
#include "platform/word/docx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/runtime/utf8.h"
#include "platform/word/render.h"
#include "platform/word/story.h"

namespace qword::docx_internal {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == kTab || c == U'\u3000'; }

// True when the code of the field that begins at `begin` is an EQ code.
bool IsEqField(const Story& story, size_t begin, size_t code_end) {
  size_t i = begin + 1;
  while (i < code_end && IsBlank(story.text[i])) ++i;
  if (i + 2 > code_end || (story.text[i] != U'E' && story.text[i] != U'e') ||
      (story.text[i + 1] != U'Q' && story.text[i + 1] != U'q'))
    return false;
  return i + 2 == code_end || IsBlank(story.text[i + 2]) || story.text[i + 2] == U'\\';
}

// The fields that get a picture of their formula as cached result, end mark
// -> begin mark: EQ fields without a result of their own that stand in the
// text, not inside another field's code (a nested EQ is drawn by the field
// that holds it).
std::map<size_t, size_t> FieldPictureEnds(const Story& story) {
  std::map<size_t, size_t> out;
  std::vector<FieldSpan> open;
  for (const FieldSpan& f : FindFields(story)) {
    while (!open.empty() && open.back().end < f.begin) open.pop_back();
    const bool in_code = std::any_of(open.begin(), open.end(), [&](const FieldSpan& o) {
      return f.begin < (o.separator >= 0 ? o.separator : o.end);
    });
    open.push_back(f);
    if (in_code || f.separator >= 0) continue;
    if (IsEqField(story, static_cast<size_t>(f.begin), static_cast<size_t>(f.end)))
      out[static_cast<size_t>(f.end)] = static_cast<size_t>(f.begin);
  }
  return out;
}

// A field's code as the word processor shows field codes: nested fields in
// braces with their codes, their results left out; control characters, which
// no attribute may hold, left out too.
std::string FieldCodeText(const Story& story, size_t begin, size_t end) {
  std::u32string out;
  std::vector<bool> in_result;  // per nested field
  int hidden = 0;               // nested fields whose result we are in
  for (size_t i = begin + 1; i < end && i < story.text.size(); ++i) {
    const char32_t c = story.text[i];
    if (c == kFieldBegin) {
      if (!hidden) out += U'{';
      in_result.push_back(false);
    } else if (c == kFieldSeparator) {
      if (in_result.empty()) break;  // the field's own result follows
      if (!in_result.back()) ++hidden;
      in_result.back() = true;
    } else if (c == kFieldEnd) {
      if (in_result.empty()) break;
      if (in_result.back()) --hidden;
      in_result.pop_back();
      if (!hidden) out += U'}';
    } else if (!hidden) {
      if (c == kTab) out += U' ';
      else if (c >= 0x20) out += c;
    }
  }
  const size_t a = out.find_first_not_of(U' ');
  const size_t b = out.find_last_not_of(U' ');
  return a == std::u32string::npos ? std::string() : qrt::ToUtf8(out.substr(a, b - a + 1));
}

// A SYMBOL field nested in a field's code, in the form the formula tools
// write it (" SYMBOL 112\f "symbol"", no result, one format): its character
// code, font and end mark. Such a field is written as a symbol character of
// the code, which means the same to the EQ field; readers that execute
// nested fields would otherwise show its character beside the formula.
struct NestedSymbol {
  unsigned code = 0;
  std::string font;
  size_t end = 0;
};
std::optional<NestedSymbol> NestedSymbolAt(const Story& story, size_t begin) {
  static const std::u32string head = U" SYMBOL ";
  const std::u32string& t = story.text;
  if (t.compare(begin + 1, head.size(), head) != 0) return std::nullopt;
  size_t i = begin + 1 + head.size();
  NestedSymbol out;
  const size_t digits = i;
  while (i < t.size() && t[i] >= U'0' && t[i] <= U'9' && i - digits < 3) out.code = out.code * 10 + (t[i++] - U'0');
  if (i == digits || out.code < 32 || out.code > 255) return std::nullopt;
  if (t.compare(i, 4, U"\\f \"") != 0) return std::nullopt;
  i += 4;
  const size_t name = i;
  while (i < t.size() && t[i] != U'"' && t[i] >= 0x20 && t[i] != U'\\' && t[i] < 0x80) ++i;
  if (i == name || i + 1 >= t.size() || t[i] != U'"' || t[i + 1] != kFieldEnd) return std::nullopt;
  out.font = qrt::ToUtf8(t.substr(name, i - name));
  out.end = i + 1;
  // One format as the file keeps formats (whether a field shows its code is
  // not kept).
  auto written = [&](size_t k) {
    CharFormat f = story.formats.at(story.format[k]);
    f.showCodes = false;
    return f;
  };
  const CharFormat first = written(begin);
  for (size_t k = begin + 1; k <= out.end; ++k)
    if (!(written(k) == first)) return std::nullopt;
  return out;
}

// Appends properties kept as read, but for those the model already said:
// what it holds wins (a "not bold" of the file once the text is made bold).
void AppendRawUnsaid(XNode props, const std::string& raw) {
  if (raw.empty()) return;
  std::vector<std::string_view> said;
  for (XNode k : props.children()) said.push_back(k.name());
  AppendRaw(props, raw);
  std::vector<XNode> stale;
  size_t index = 0;
  for (XNode k : props.children())
    if (index++ >= said.size() && std::find(said.begin(), said.end(), std::string_view(k.name())) != said.end())
      stale.push_back(k);
  for (XNode k : stale) props.remove_child(k);
}

// The numbers that markup kept as read gives its marks (w:id of bookmarks,
// revisions, comments, permissions): a bookmark of the model that took one
// would share its id with a mark of the file, which readers take for damage.
void CollectRawIds(const std::string& raw, std::set<long long>& ids) {
  static const std::string key = "w:id=\"";
  for (size_t at = raw.find(key); at != std::string::npos; at = raw.find(key, at + 1)) {
    const char* from = raw.c_str() + at + key.size();
    char* end = nullptr;
    const long long v = std::strtoll(from, &end, 10);
    if (end != from && *end == '"') ids.insert(v);
  }
}

void CollectRawIds(const Story& story, std::set<long long>& ids);

void CollectRawIds(const Shape& s, std::set<long long>& ids) {
  CollectRawIds(s.raw, ids);
  CollectRawIds(s.textFrame.story, ids);
  for (const Shape& c : s.children) CollectRawIds(c, ids);
}

void CollectRawIds(const Story& story, std::set<long long>& ids) {
  for (const Paragraph& p : story.paragraphs) {
    CollectRawIds(p.rawBefore, ids);
    CollectRawIds(p.rawProps, ids);
  }
  for (const InlineObject& io : story.inlines) CollectRawIds(io.raw, ids);
  for (const CharFormat& f : story.formats) CollectRawIds(f.rawRunProps, ids);
  CollectRawIds(story.rawTail, ids);
}

// The run properties kept as read with their fonts element (kept where it
// says more than the model's fonts) brought up to date: a font the model
// changed replaces the file's, and the theme font that would override it
// goes; complex-script fonts and hints stay.
std::string WithKeptFontsUpdated(const std::string& raw, const CharFormat& f, const CharFormat& base) {
  pugi::xml_document frag;
  if (!frag.load_buffer(raw.data(), raw.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8))
    return raw;
  pugi::xml_node fonts = frag.child("w:rFonts");
  const auto value = [&](const char* name, const std::string& fallback) {
    const pugi::xml_attribute a = fonts.attribute(name);
    return a ? std::string(a.value()) : fallback;
  };
  const auto set = [&](const char* name, const std::string& v) {
    pugi::xml_attribute a = fonts.attribute(name);
    (a ? a : fonts.append_attribute(name)).set_value(v.c_str());
  };
  bool changed = false;
  if (f.fontName != value("w:ascii", value("w:hAnsi", base.fontName))) {
    set("w:ascii", f.fontName);
    set("w:hAnsi", f.fontName);
    fonts.remove_attribute("w:asciiTheme");
    fonts.remove_attribute("w:hAnsiTheme");
    changed = true;
  }
  if (f.eastAsiaFontName != value("w:eastAsia", base.eastAsiaFontName)) {
    set("w:eastAsia", f.eastAsiaFontName);
    fonts.remove_attribute("w:eastAsiaTheme");
    changed = true;
  }
  if (!changed) return raw;
  std::string out;
  for (pugi::xml_node c : frag.children()) out += NodeXml(c);
  return out;
}

}  // namespace

const std::map<std::string, long long>& Writer::BookmarkIds() {
  if (bookmarkIds_.size() == doc_.bookmarks.size()) return bookmarkIds_;
  std::set<long long> taken;
  CollectRawIds(doc_.main, taken);
  for (const Shape& s : doc_.shapes) CollectRawIds(s, taken);
  CollectRawIds(doc_.pageSetup.rawSectionProps, taken);
  // Numbered from 1 in name order, past the numbers kept markup holds.
  long long id = 0;
  for (const auto& [name, bm] : doc_.bookmarks) {
    do ++id;
    while (taken.count(id));
    bookmarkIds_[name] = id;
  }
  return bookmarkIds_;
}

void Writer::WriteInline(XNode r, const Shape& s, long long id, const std::string& descr) {
  XNode inl = Add(Add(r, "w:drawing"), "wp:inline");
  WriteWrapDistance(inl, s.wrapDistance);
  XNode ext = Add(inl, "wp:extent");
  Set(ext, "cx", Num(Emu(s.width)));
  Set(ext, "cy", Num(Emu(s.height)));
  if (!(s.effectExtent == Sides{})) WriteEffectExtent(inl, s.effectExtent);
  XNode dp = Add(inl, "wp:docPr");
  Set(dp, "id", Num(id));
  Set(dp, "name", s.name);
  if (!descr.empty()) Set(dp, "descr", descr);
  XNode gd = Add(Add(inl, "a:graphic"), "a:graphicData");
  Set(gd, "uri", kUriPicture);
  WriteDrawingML(gd, s, 0, 0, true);
}

bool Writer::WriteFieldPicture(XNode p, const Story& story, size_t begin, size_t end) {
  const std::optional<FieldPicture> pic = DrawFieldPicture(story, static_cast<int>(begin), kFieldPictureDpi);
  if (!pic) return false;
  Set(Add(NewRun(p, story, end), "w:fldChar"), "w:fldCharType", "separate");
  // The picture's middle is the formula's baseline. The run is lowered by
  // half the picture (in the half points the format keeps), which stands an
  // inline picture on the baseline; readers that ignore the lowering keep the
  // shape's own vertical alignment, centred on the baseline, instead.
  const uint32_t fi = end < story.format.size() ? story.format[end] : 0;
  CharFormat f = fi < story.formats.size() ? story.formats[fi] : story.formats.at(0);
  f.position = static_cast<float>(std::round((static_cast<double>(f.position) - pic->descent) * 2) / 2);
  XNode r = Add(p, "w:r");
  WriteRunProps(r, f, story.formats.at(0));
  const int n = ++fieldPictureCount_;
  Picture image;
  image.bytes = pic->png;
  image.format = "png";
  // Equal formulas share one image part.
  auto known = fieldPictureIds_.find(pic->png);
  const std::string rid = known != fieldPictureIds_.end() ? known->second : out_.AddPicture(image);
  fieldPictureIds_.emplace(pic->png, rid);
  // A picture-filled rectangle rather than a picture: the one inline object
  // whose vertical alignment every reader keeps. No wrapping distance, so
  // that no reader adds room beside the formula.
  XNode v = Add(Add(r, "w:pict"), "v:rect");
  Set(v, "id", std::string(kFieldPictureId) + std::to_string(n));
  Set(v, "alt", FieldCodeText(story, begin, end));
  Set(v, "stroked", "f");
  Set(v, "style", "mso-position-vertical:center;mso-wrap-distance-left:0;mso-wrap-distance-right:0;width:" +
                      PtText(pic->width) + "pt;height:" + PtText(pic->height) + "pt");
  XNode fill = Add(v, "v:fill");
  Set(fill, "r:id", rid);
  Set(fill, "o:title", "");
  Set(fill, "type", "frame");
  return true;
}

bool Writer::NoRunProps(const CharFormat& f, const CharFormat& base) const {
  // With a styles part the story's default is the document default, so only
  // differences need saying; without one everything is said explicitly.
  return hasStyles_ && f.fontName == base.fontName && f.eastAsiaFontName == base.eastAsiaFontName && !f.bold &&
         !f.italic && f.color == wdColorAutomatic && f.scaling == 100 && f.position == 0 && f.size == base.size &&
         !f.superscript && !f.subscript && f.rawRunProps.empty();
}

void Writer::WriteRunProps(XNode r, const CharFormat& f, const CharFormat& base) {
  // Most runs of a worksheet differ in nothing: no properties at all.
  if (NoRunProps(f, base)) return;
  const bool all = !hasStyles_;
  XNode rPr = Add(r, "w:rPr");
  // Fonts that said more than the model holds were kept whole: they stand
  // instead of the model's.
  const bool keptFonts = f.rawRunProps.find("<w:rFonts ") != std::string::npos;
  if (!keptFonts && (all || f.fontName != base.fontName || f.eastAsiaFontName != base.eastAsiaFontName)) {
    XNode fonts = Add(rPr, "w:rFonts");
    Set(fonts, "w:ascii", f.fontName);
    Set(fonts, "w:hAnsi", f.fontName);
    Set(fonts, "w:eastAsia", f.eastAsiaFontName);
  }
  if (f.bold) Add(rPr, "w:b");
  if (f.italic) Add(rPr, "w:i");
  if (f.color != wdColorAutomatic) SetVal(Add(rPr, "w:color"), HexColor(f.color));
  if (f.scaling != 100) SetVal(Add(rPr, "w:w"), Num(f.scaling));
  if (f.position != 0) SetVal(Add(rPr, "w:position"), Num(std::lround(f.position * 2)));
  if (all || f.size != base.size) {
    SetVal(Add(rPr, "w:sz"), Num(std::lround(f.size * 2)));
    // A complex-script size of its own, kept as the file said it, stands instead.
    if (f.rawRunProps.find("<w:szCs ") == std::string::npos) SetVal(Add(rPr, "w:szCs"), Num(std::lround(f.size * 2)));
  }
  if (f.superscript) SetVal(Add(rPr, "w:vertAlign"), "superscript");
  if (f.subscript) SetVal(Add(rPr, "w:vertAlign"), "subscript");
  AppendRawUnsaid(rPr, keptFonts ? WithKeptFontsUpdated(f.rawRunProps, f, base) : f.rawRunProps);
  SortChildren(rPr, kRunPropOrder);
  if (!rPr.first_child()) r.remove_child(rPr);
}

XNode Writer::NewRun(XNode p, const Story& story, size_t pos) {
  XNode r = Add(p, "w:r");
  const uint32_t fi = pos < story.format.size() ? story.format[pos] : 0;
  const CharFormat& f = fi < story.formats.size() ? story.formats[fi] : story.formats.at(0);
  WriteRunProps(r, f, story.formats.at(0));
  return r;
}

void Writer::WriteStory(XNode parent, const Story& story, StoryId sid,
                        const std::vector<const Shape*>& shapes, bool with_bookmarks) {
  const std::u32string& text = story.text;
  std::vector<Marker> markers;
  if (with_bookmarks && !doc_.bookmarks.empty()) {
    const std::map<std::string, long long>& ids = BookmarkIds();
    for (const auto& [name, bm] : doc_.bookmarks) {
      if (bm.story != sid) continue;
      const long long id = ids.at(name);
      markers.push_back({bm.start, 1, name, id, nullptr});
      markers.push_back({bm.end, bm.end == bm.start ? 2 : 0, name, id, nullptr});
    }
  }
  for (const Shape* s : shapes) markers.push_back({s->anchor, 3, {}, 0, s});
  std::stable_sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) {
    return a.pos != b.pos ? a.pos < b.pos : a.kind < b.kind;
  });
  size_t next_marker = 0;
  auto emit_markers = [&](XNode p, long upto) {
    while (next_marker < markers.size() && markers[next_marker].pos <= upto) {
      const Marker& m = markers[next_marker++];
      if (m.kind == 3) {
        WriteShapeRun(p, *m.shape);
      } else {
        XNode b = Add(p, m.kind == 1 ? "w:bookmarkStart" : "w:bookmarkEnd");
        Set(b, "w:id", Num(m.id));
        if (m.kind == 1) Set(b, "w:name", m.name);
      }
    }
  };

  const std::map<size_t, size_t> picture_ends = fieldPictures_ ? FieldPictureEnds(story) : std::map<size_t, size_t>{};
  size_t para = 0;
  std::vector<bool> in_code;  // per open field: still in its code part
  std::vector<bool> in_eq;    // per open field: an EQ field
  size_t inline_index = 0;
  size_t pos = 0;
  const long last = static_cast<long>(text.size()) - 1;
  do {
    const Paragraph pinfo = para < story.paragraphs.size() ? story.paragraphs[para] : Paragraph{};
    AppendRaw(parent, pinfo.rawBefore);
    XNode p = Add(parent, "w:p");
    XNode pPr = Add(p, "w:pPr");
    bool ended = false;
    while (pos < text.size()) {
      // Anything at or beyond the end belongs to the last paragraph.
      const bool final_mark = static_cast<long>(pos) == last && text[pos] == kParagraphMark;
      emit_markers(p, final_mark ? std::numeric_limits<int>::max() : static_cast<long>(pos));
      const char32_t c = text[pos];
      const uint32_t fi = story.format[pos];
      if (c == kParagraphMark) {
        const CharFormat& mark = story.formats.at(fi);
        if (NoRunProps(mark, story.formats.at(0))) {
          ++pos;
          ended = true;
          break;
        }
        XNode mr = Add(pPr, "w:rPr");
        XNode tmp = Add(p, "w:r");
        WriteRunProps(tmp, mark, story.formats.at(0));
        if (XNode rp = tmp.child("w:rPr")) {
          for (XNode k : rp.children()) mr.append_copy(k);
        }
        p.remove_child(tmp);
        if (!mr.first_child()) pPr.remove_child(mr);
        ++pos;
        ended = true;
        break;
      }
      const bool code = !in_code.empty() && in_code.back();
      if (c == kFieldBegin && code && in_eq.back()) {
        if (const std::optional<NestedSymbol> sym = NestedSymbolAt(story, pos)) {
          XNode e = Add(NewRun(p, story, pos), "w:sym");
          Set(e, "w:font", sym->font);
          char buf[16];
          std::snprintf(buf, sizeof buf, "%04X", 0xF000u + sym->code);
          Set(e, "w:char", buf);
          pos = sym->end + 1;
          continue;
        }
      }
      if (c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd) {
        if (c == kFieldEnd) {
          if (auto it = picture_ends.find(pos); it != picture_ends.end()) WriteFieldPicture(p, story, it->second, pos);
        }
        XNode r = NewRun(p, story, pos);
        XNode fc = Add(r, "w:fldChar");
        Set(fc, "w:fldCharType", c == kFieldBegin ? "begin" : c == kFieldSeparator ? "separate" : "end");
        if (c == kFieldBegin) {
          const CharFormat& bf = story.formats.at(fi);
          if (bf.fieldLocked) Set(fc, "w:fldLock", "true");
          if (bf.fieldDirty) Set(fc, "w:dirty", "true");
          in_code.push_back(true);
          in_eq.push_back(IsEqField(story, pos, text.size()));
        }
        if (c == kFieldSeparator && !in_code.empty()) in_code.back() = false;
        if (c == kFieldEnd && !in_code.empty()) {
          in_code.pop_back();
          in_eq.pop_back();
        }
      } else if (c == kTab) {
        Add(NewRun(p, story, pos), "w:tab");
      } else if (c == kLineBreak) {
        Add(NewRun(p, story, pos), "w:br");
      } else if (c == kInlineObject) {
        if (inline_index < story.inlines.size()) {
          const InlineObject& io = story.inlines[inline_index];
          if (io.kind == InlineObject::kRaw) {
            AppendRaw(p, io.raw);
          } else {
            XNode r = NewRun(p, story, pos);
            Shape s;
            s.type = msoPicture;
            s.width = io.width;
            s.height = io.height;
            s.picture = io.picture;
            s.name = io.name.empty() ? InlinePictureName(inline_index) : io.name;
            s.wrapDistance = io.wrapDistance;
            s.effectExtent = io.effectExtent;
            // An inline picture has no frame of its own.
            s.line.visible = s.fill.visible = false;
            WriteInline(r, s, 100000 + static_cast<long long>(inline_index), io.picture.fileName);
            // The next picture's stand-in lives at the same address: it must
            // not take this one's image.
            pictureIds_.erase(&s.picture);
          }
        }
        ++inline_index;
      } else if (!story.formats.at(fi).symbolFont.empty()) {
        XNode sym = Add(NewRun(p, story, pos), "w:sym");
        Set(sym, "w:font", story.formats.at(fi).symbolFont);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
        Set(sym, "w:char", buf);
      } else if (c == 12) {
        Set(Add(NewRun(p, story, pos), "w:br"), "w:type", "page");
      } else if (c < 0x20) {
        // Other control characters have no place in XML text.
      } else {
        // The longest stretch of plain text in one format with nothing
        // (bookmark, shape) in between becomes one run.
        size_t end = pos + 1;
        while (end < text.size() && story.format[end] == fi && text[end] >= 0x20 &&
               !(next_marker < markers.size() && markers[next_marker].pos <= static_cast<long>(end)))
          ++end;
        XNode t = Add(NewRun(p, story, pos), code ? "w:instrText" : "w:t");
        Set(t, "xml:space", "preserve");
        t.text().set(std::u32string_view(text).substr(pos, end - pos));
        pos = end;
        continue;
      }
      ++pos;
    }
    if (!ended) emit_markers(p, std::numeric_limits<int>::max());
    if (pinfo.alignment != wdAlignParagraphLeft) SetVal(Add(pPr, "w:jc"), NameOf(kAlignments, pinfo.alignment, "left"));
    AppendRawUnsaid(pPr, pinfo.rawProps);
    SortChildren(pPr, kParaPropOrder);
    if (!pPr.first_child()) p.remove_child(pPr);
    ++para;
  } while (pos < text.size());
  AppendRaw(parent, story.rawTail);
}

}  // namespace qword::docx_internal
