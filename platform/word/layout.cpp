#include "platform/word/layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <pugixml.hpp>

#include "platform/mathlayout/eq.h"
#include "platform/mathlayout/gui.h"
#include "platform/word/omml.h"
#include "platform/word/story.h"

namespace qword {

namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// A run of the default size takes its paragraph style's size, unless the
// file said that size for the run itself (kept with its other properties).
bool TakesStyleSize(const CharFormat& f, float defaultSize) {
  return f.size == defaultSize && f.rawRunProps.find("<w:sz ") == std::string::npos;
}

// Single spacing: the font size and a fixed leading.
float LineHeightOf(const CharFormat& f) { return f.size * 1.3f; }

// Chinese line breaking: no line starts with closing punctuation, none ends
// with an opening one.
bool NoBreakBefore(char32_t c) {
  switch (c) {
    case U'，': case U'。': case U'、': case U'；': case U'：': case U'？': case U'！': case U'）':
    case U'」': case U'』': case U'】': case U'》': case U'〉': case U'．': case U'…': case U'”': case U'’':
    case U',': case U'.': case U';': case U':': case U'?': case U'!': case U')': case U']': case U'}':
      return true;
    default:
      return false;
  }
}
bool NoBreakAfter(char32_t c) {
  switch (c) {
    case U'（': case U'「': case U'『': case U'【': case U'《': case U'〈': case U'“': case U'‘':
    case U'(': case U'[': case U'{':
      return true;
    default:
      return false;
  }
}

std::vector<bool> VisibleOf(const Story& story, const std::vector<FieldSpan>& fields) {
  std::vector<bool> visible(story.text.size(), true);
  for (const FieldSpan& fs : fields) {
    const bool codes = FormatAt(story, fs.begin).showCodes;
    const int codeEnd = fs.separator >= 0 ? fs.separator : fs.end;
    const bool showCode = codes || fs.separator < 0;
    for (int i = fs.begin + 1; i < codeEnd; ++i) {
      if (!showCode) visible[static_cast<size_t>(i)] = false;
    }
    if (fs.separator >= 0) {
      for (int i = fs.separator + 1; i < fs.end; ++i) {
        if (codes) visible[static_cast<size_t>(i)] = false;
      }
    }
  }
  for (size_t i = 0; i < story.text.size(); ++i) {
    const char32_t c = story.text[i];
    if (c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd) visible[i] = false;
  }
  return visible;
}

// The formula of an EQ or SYMBOL field that shows its result, or nothing.
// Formulas are kept by their code and its formatting: a change elsewhere in
// the document lays out again only the formulas it changed.
std::shared_ptr<const qmath::Box> FormulaOf(const Story& story, const FieldSpan& fs) {
  if (FormatAt(story, fs.begin).showCodes) return nullptr;
  const int codeEnd = fs.separator >= 0 ? fs.separator : fs.end;
  std::vector<qmath::StyledChar> code;
  code.reserve(static_cast<size_t>(std::max(0, codeEnd - fs.begin)));
  // The key: each run of one format as its format's fields, then its characters.
  std::string key;
  uint32_t run = UINT32_MAX;
  for (int i = fs.begin + 1; i < codeEnd; ++i) {
    const char32_t c = story.text[static_cast<size_t>(i)];
    const CharFormat& f = FormatAt(story, i);
    code.push_back({c, TextStyleOf(f, c)});
    const uint32_t index = static_cast<size_t>(i) < story.format.size() ? story.format[static_cast<size_t>(i)] : 0;
    if (index != run) {
      run = index;
      key += '\0';
      key += f.fontName + '\0' + f.eastAsiaFontName + '\0' + f.symbolFont + '\0';
      const int32_t numbers[] = {static_cast<int32_t>(std::lround(f.size * 100)), f.color, f.scaling,
                                 f.bold | f.italic << 1 | f.superscript << 2 | f.subscript << 3};
      key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    }
    key.append(reinterpret_cast<const char*>(&c), sizeof c);
  }
  static std::mutex mutex;
  static auto& cache = *new std::unordered_map<std::string, std::shared_ptr<const qmath::Box>>();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::optional<qmath::Box> box = qmath::LayoutFieldCode(code);
  if (!box) return nullptr;
  auto shared = std::make_shared<const qmath::Box>(std::move(*box));
  std::lock_guard<std::mutex> lock(mutex);
  if (cache.size() >= 20000) cache.clear();  // a bound, not a policy: documents rarely hold so many
  cache.emplace(std::move(key), shared);
  return shared;
}

// The equation of an inline Office Math object, laid out in the format of
// the text it stands in; kept by its XML and that format as fields are.
std::shared_ptr<const qmath::Box> EquationOf(const Story& story, int position, const InlineObject& o) {
  if (o.kind != InlineObject::kRaw || !IsOmml(o.raw)) return nullptr;
  const qmath::CharStyle base = TextStyleOf(FormatAt(story, position), U'x');
  std::string key = o.raw + '\0' + base.font + '\0';
  const int32_t numbers[] = {static_cast<int32_t>(std::lround(base.size * 100)), static_cast<int32_t>(base.color)};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  static std::mutex mutex;
  static auto& cache = *new std::unordered_map<std::string, std::shared_ptr<const qmath::Box>>();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::optional<qmath::Box> box = LayoutOmml(o.raw, base);
  if (!box) return nullptr;
  auto shared = std::make_shared<const qmath::Box>(std::move(*box));
  std::lock_guard<std::mutex> lock(mutex);
  if (cache.size() >= 20000) cache.clear();
  cache.emplace(std::move(key), shared);
  return shared;
}

// Advances by format index and character, so that a story asks the fonts
// once for each character of each of its formats. The formats may grow
// while it is used (sizes given by styles join them).
class AdvanceCache {
 public:
  explicit AdvanceCache(const std::vector<CharFormat>& formats) : formats_(formats) {}
  float operator()(char32_t c, uint32_t format) {
    if (format >= formats_.size()) format = 0;
    if (c < 128) {
      if (format >= ascii_.size()) ascii_.resize(formats_.size());
      auto& row = ascii_[format];
      if (!row) {
        row = std::make_unique<std::array<float, 128>>();
        row->fill(-1);
      }
      float& w = (*row)[c];
      if (w < 0) w = Advance(c, formats_[format]);
      return w;
    }
    const uint64_t key = (static_cast<uint64_t>(format) << 32) | c;
    auto it = other_.find(key);
    if (it == other_.end()) it = other_.emplace(key, Advance(c, formats_[format])).first;
    return it->second;
  }

 private:
  const std::vector<CharFormat>& formats_;
  std::vector<std::unique_ptr<std::array<float, 128>>> ascii_;
  std::unordered_map<uint64_t, float> other_;
};

}  // namespace

bool IsEastAsian(char32_t c) { return IsWide(c) || (c >= 0xFF61 && c <= 0xFFEF); }

qmath::CharStyle TextStyleOf(const CharFormat& f, char32_t c) {
  qmath::CharStyle s;
  s.font = !f.symbolFont.empty() ? f.symbolFont : IsEastAsian(c) ? f.eastAsiaFontName : f.fontName;
  s.size = std::clamp(static_cast<double>(f.size), 1.0, 1638.0);
  s.bold = f.bold;
  s.italic = f.italic;
  if (f.color != wdColorAutomatic) {
    const auto v = static_cast<uint32_t>(f.color);
    s.color = 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  }
  s.vertAlign = f.superscript ? 1 : f.subscript ? 2 : 0;
  s.scaling = std::clamp(f.scaling, 1, 600);
  return s;
}

float DefaultAdvance(char32_t c, const CharFormat& f) {
  float em = 0.5f;
  if (IsWide(c)) {
    em = 1.0f;
  } else if (c == U' ') {
    em = 0.25f;
  } else if (c == kTab) {
    em = 2.0f;
  } else if (c >= U'A' && c <= U'Z') {
    em = (c == U'I') ? 0.33f : (c == U'M' || c == U'W') ? 0.89f : 0.67f;
  } else if (c == U'm' || c == U'w') {
    em = 0.72f;
  } else if (c == U'i' || c == U'l' || c == U'j' || c == U't' || c == U'f' || c == U'.' || c == U',' ||
             c == U';' || c == U':' || c == U'!' || c == U'|' || c == U'\'') {
    em = 0.28f;
  } else if (c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'{' || c == U'}') {
    em = 0.33f;
  } else if (c >= 0x2000 && c < 0x2E80) {
    em = 0.6f;
  }
  float size = f.size;
  if (f.superscript || f.subscript) size *= 0.67f;
  return em * size * static_cast<float>(f.scaling) / 100.0f;
}

float Advance(char32_t c, const CharFormat& f) {
  if (c == kTab) return DefaultAdvance(c, f);
  if (c < 0x20 || c == kInlineObject) return 0;
  if (!qmath::EnsureGuiApplication()) return DefaultAdvance(c, f);
  return static_cast<float>(qmath::CharAdvance(c, TextStyleOf(f, c)));
}

std::vector<bool> VisibleCharacters(const Story& story) { return VisibleOf(story, FindFields(story)); }

namespace {

// A section of a story: its page, its text column, and the last paragraph
// it holds. A section that is not continuous starts on a page of its own.
struct Section {
  int last = INT_MAX;
  PointF page;  // its page size; nothing for a story that is not on pages
  float left = 0, width = 0, top = 0, bottom = 0, nextTop = 0;
  bool continuous = true;
};

StoryLayout LayoutSections(const Story& story, const std::vector<Section>& sections, const MeasureFn& measure,
                           const ParagraphStyles* styles) {
  StoryLayout out;
  size_t section = 0;
  float left = sections[0].left, width = sections[0].width, top = sections[0].top, bottom = sections[0].bottom,
        nextTop = sections[0].nextTop;
  const std::vector<FieldSpan> fields = FindFields(story);
  out.visible = VisibleOf(story, fields);
  const std::vector<bool>& visible = out.visible;
  // Fields drawn as formulas: the outermost of nested ones. Formulas need the
  // fonts; a process without them keeps such a field's code on the line.
  if (qmath::EnsureGuiApplication()) {
    int coveredTo = -1;
    for (const FieldSpan& fs : fields) {
      if (fs.begin <= coveredTo) continue;
      std::shared_ptr<const qmath::Box> box = FormulaOf(story, fs);
      if (!box) continue;
      out.formulas.push_back({fs.begin, fs.end, std::move(box)});
      coveredTo = fs.end;
    }
    // Equations stand in the text as one inline object each; those inside a
    // field drawn as a formula are that formula's business.
    size_t object = 0, field = 0;
    const size_t fieldFormulas = out.formulas.size();
    for (int k = 0; k < static_cast<int>(story.text.size()) && object < story.inlines.size(); ++k) {
      if (story.text[static_cast<size_t>(k)] != kInlineObject) continue;
      const InlineObject& o = story.inlines[object++];
      while (field < fieldFormulas && out.formulas[field].last < k) ++field;
      if (field < fieldFormulas && out.formulas[field].begin <= k) continue;
      if (std::shared_ptr<const qmath::Box> box = EquationOf(story, k, o)) out.formulas.push_back({k, k, std::move(box)});
    }
    if (out.formulas.size() > fieldFormulas)
      std::inplace_merge(out.formulas.begin(), out.formulas.begin() + static_cast<long>(fieldFormulas), out.formulas.end(),
                         [](const FormulaSpan& a, const FormulaSpan& b) { return a.begin < b.begin; });
  }
  auto formulaAt = [&](int position) -> const FormulaSpan* {
    auto it = std::lower_bound(out.formulas.begin(), out.formulas.end(), position,
                               [](const FormulaSpan& f, int p) { return f.begin < p; });
    return it != out.formulas.end() && it->begin == position ? &*it : nullptr;
  };
  std::vector<bool> inFormula(story.text.size(), false);
  for (const FormulaSpan& f : out.formulas)
    for (int k = f.begin; k <= f.last; ++k) inFormula[static_cast<size_t>(k)] = true;
  // The story positions of its inline objects, in order.
  std::vector<int> inlineAt;
  for (int k = 0; k < static_cast<int>(story.text.size()); ++k)
    if (story.text[static_cast<size_t>(k)] == kInlineObject) inlineAt.push_back(k);
  auto inlineOf = [&](int position) -> const InlineObject* {
    const auto k = static_cast<size_t>(std::lower_bound(inlineAt.begin(), inlineAt.end(), position) - inlineAt.begin());
    return k < story.inlines.size() ? &story.inlines[k] : nullptr;
  };
  // What the styles give each paragraph; nothing without styles.
  std::vector<const ParagraphSpacing*> spacings;
  if (styles) {
    spacings.reserve(story.paragraphs.size());
    for (const Paragraph& p : story.paragraphs) spacings.push_back(&styles->Of(p));
  }
  auto spacingOf = [&](int paragraph) -> const ParagraphSpacing* {
    return paragraph >= 0 && static_cast<size_t>(paragraph) < spacings.size() ? spacings[static_cast<size_t>(paragraph)]
                                                                              : nullptr;
  };
  // The story's formats, and after them those of its runs of the default
  // size in the size their paragraph's style gives: a run that says no size
  // is saved without one, and takes its style's.
  const float defaultSize = story.formats[0].size;
  std::vector<CharFormat> formats = story.formats;
  std::unordered_map<uint64_t, uint32_t> sized;
  auto formatIndexAt = [&](int position, float runSize) -> uint32_t {
    const size_t at = static_cast<size_t>(position);
    uint32_t k = at < story.format.size() ? story.format[at] : 0;
    if (k >= story.formats.size()) k = 0;
    if (runSize <= 0 || !TakesStyleSize(story.formats[k], defaultSize)) return k;
    const uint64_t key = (static_cast<uint64_t>(k) << 32) | static_cast<uint32_t>(std::lround(runSize * 100));
    auto it = sized.find(key);
    if (it == sized.end()) {
      CharFormat f = story.formats[k];
      f.size = runSize;
      formats.push_back(std::move(f));
      it = sized.emplace(key, static_cast<uint32_t>(formats.size() - 1)).first;
    }
    return it->second;
  };
  AdvanceCache cache(formats);
  float runSize = 0;  // the size the current paragraph's style gives
  auto formatAt = [&](int position) -> const CharFormat& { return formats[formatIndexAt(position, runSize)]; };
  auto advance = [&](char32_t c, int position) {
    if (measure) return measure(c, formatAt(position));
    return cache(c, formatIndexAt(position, runSize));
  };

  const int n = static_cast<int>(story.text.size());
  const bool paged = bottom > top;
  int page = 1;
  float y = top;
  float pageTop = top;  // where the current page's text begins
  int i = 0;
  int paragraph = 0;
  bool breakPage = false;
  const bool onPages = sections[0].page.x > 0;
  if (onPages) out.pageSizes.push_back(sections[0].page);
  // The room before a line (its paragraph's, on its first line) must fit
  // on the page with it; at the top of a new page it is dropped.
  auto place = [&](LayoutLine line, float lineHeight, float baseline, float before) {
    if (paged && (breakPage || (y + before + lineHeight > bottom && y > pageTop))) {
      ++page;
      y = pageTop = nextTop;
      before = 0;
      if (onPages) out.pageSizes.push_back(sections[section].page);
    }
    breakPage = false;
    y += before;
    line.page = page;
    line.top = y;
    line.height = lineHeight;
    line.baseline = y + baseline;
    const float used = line.x.empty() ? 0 : line.x.back() - left;
    float shift = 0;
    if (line.alignment == wdAlignParagraphCenter) shift = (width - used) / 2;
    if (line.alignment == wdAlignParagraphRight) shift = width - used;
    if (shift > 0) {
      for (float& x : line.x) x += shift;
    }
    y += lineHeight;
    out.lines.push_back(std::move(line));
  };
  if (n == 0) {
    LayoutLine line;
    line.x = {left};
    place(line, LineHeightOf(story.formats[0]), story.formats[0].size, 0);
  }
  bool paragraphStart = true;
  while (i < n) {
    // A paragraph past its section's last begins the next section, in its
    // column, on a new page unless the section is continuous.
    if (paragraphStart && section + 1 < sections.size() && paragraph > sections[section].last) {
      const Section& next = sections[++section];
      left = next.left;
      width = next.width;
      bottom = next.bottom;
      nextTop = next.top;
      if (!next.continuous) breakPage = true;
    }
    LayoutLine line;
    line.start = i;
    line.alignment = static_cast<size_t>(paragraph) < story.paragraphs.size()
                         ? story.paragraphs[static_cast<size_t>(paragraph)].alignment
                         : wdAlignParagraphLeft;
    const ParagraphSpacing* spacing = spacingOf(paragraph);
    // A paragraph aligned left by default takes its style's alignment.
    if (line.alignment == wdAlignParagraphLeft && spacing && spacing->alignment >= 0) line.alignment = spacing->alignment;
    runSize = spacing && spacing->runSize > 0 && spacing->runSize != defaultSize ? spacing->runSize : 0;
    line.runSize = runSize;
    float x = left;
    std::vector<float> xs;
    int j = i;
    int breakAt = -1;   // the last place of the line before which it may break
    char32_t prev = 0;  // the last character of the line that takes room (0: a formula)
    bool seen = false;  // whether one did yet
    bool endOfParagraph = false;
    bool pageBreakAfter = false;
    for (; j < n; ++j) {
      const char32_t c = story.text[static_cast<size_t>(j)];
      if (c == kParagraphMark || c == kPageBreak || c == kLineBreak) {
        xs.push_back(x);
        ++j;
        endOfParagraph = c == kParagraphMark;
        pageBreakAfter = c == kPageBreak;
        break;
      }
      float w = 0;
      bool takesRoom = false;
      if (const FormulaSpan* formula = c == kFieldBegin || c == kInlineObject ? formulaAt(j) : nullptr) {
        w = static_cast<float>(formula->box->width);
        takesRoom = true;
      } else if (c == kInlineObject) {
        if (const InlineObject* o = inlineOf(j); o && visible[static_cast<size_t>(j)]) {
          w = o->width;
          takesRoom = true;
        }
      } else if (visible[static_cast<size_t>(j)] && !inFormula[static_cast<size_t>(j)]) {
        w = advance(c, j);
        takesRoom = true;
      }
      if (takesRoom) {
        const char32_t here = c == kFieldBegin ? 0 : c;
        // Breaks fall after blanks and between Chinese characters; blanks
        // at the end of a line hang past the margin.
        if (seen && here != U' ' &&
            (prev == U' ' || ((IsEastAsian(here) || IsEastAsian(prev)) && !NoBreakBefore(here) && !NoBreakAfter(prev))))
          breakAt = j;
        if (x + w > left + width && seen && w > 0 && here != U' ') {
          if (breakAt > i && breakAt < j) {
            x = xs[static_cast<size_t>(breakAt - i)];
            xs.resize(static_cast<size_t>(breakAt - i));
            j = breakAt;
          }
          break;
        }
        prev = here;
        seen = true;
      }
      xs.push_back(x);
      x += w;
    }
    line.end = j;
    xs.push_back(x);  // the right edge of the line's last character
    line.x = std::move(xs);
    // The line's height: its biggest font, and its formulas, which move the
    // baseline down by what they need above it and the line's end by what
    // they need below.
    float maxSize = 0;
    float formulaAscent = 0;
    float formulaDescent = 0;
    for (int k = i; k < j; ++k) {
      const char32_t c = story.text[static_cast<size_t>(k)];
      if (const FormulaSpan* formula = c == kFieldBegin || c == kInlineObject ? formulaAt(k) : nullptr) {
        formulaAscent = std::max(formulaAscent, static_cast<float>(formula->box->ascent));
        formulaDescent = std::max(formulaDescent, static_cast<float>(formula->box->descent));
      } else if (c == kInlineObject) {
        if (const InlineObject* o = inlineOf(k); o && visible[static_cast<size_t>(k)]) {
          // A picture stands on the baseline, raised or lowered by its run:
          // it needs its room above and below the baseline as a formula does.
          const float position = formatAt(k).position;
          formulaAscent = std::max(formulaAscent, o->height + position);
          formulaDescent = std::max(formulaDescent, -position);
        }
      } else if (visible[static_cast<size_t>(k)] && !inFormula[static_cast<size_t>(k)]) {
        maxSize = std::max(maxSize, formatAt(k).size);
      }
    }
    if (maxSize <= 0) maxSize = formatAt(std::max(j, 1) - 1).size;
    const float above = std::max(maxSize, formulaAscent);
    // Single spacing; the paragraph's line spacing then makes the line
    // taller or shorter. A multiple adds its room below the text; an exact
    // or least height puts the text at its foot, as far above it as single
    // spacing does.
    const float single = std::max(maxSize * 1.3f, above + formulaDescent);
    float height = single;
    float baseline = above;
    float before = 0;
    if (spacing) {
      switch (spacing->lineRule) {
        case LineRule::kMultiple:
          height = single * spacing->line;
          break;
        case LineRule::kExact:
          height = spacing->line;
          baseline = height - (single - above);
          break;
        case LineRule::kAtLeast:
          height = std::max(single, spacing->line);
          baseline = height - (single - above);
          break;
      }
      // Paragraphs of one style that ask for it have no room between them.
      const ParagraphSpacing* previous = spacingOf(paragraph - 1);
      if (paragraphStart && !(spacing->contextual && previous && previous->style == spacing->style))
        before = spacing->before;
    }
    place(std::move(line), height, baseline, before);
    breakPage = pageBreakAfter;
    paragraphStart = endOfParagraph;
    if (endOfParagraph) {
      const ParagraphSpacing* next = spacingOf(paragraph + 1);
      if (spacing && !(spacing->contextual && next && next->style == spacing->style)) y += spacing->after;
      ++paragraph;
    }
    i = j;
  }
  out.pages = page;
  return out;
}

// A page setup's section, holding paragraphs up to `last`.
Section SectionOf(const PageSetup& ps, int last, bool continuous) {
  Section s;
  s.last = last;
  s.page = {ps.pageWidth, ps.pageHeight};
  s.left = ps.leftMargin;
  s.width = std::max(1.0f, ps.pageWidth - ps.leftMargin - ps.rightMargin);
  s.top = s.nextTop = ps.topMargin;
  s.bottom = std::max(ps.pageHeight - ps.bottomMargin, ps.topMargin + 1.0f);
  s.continuous = continuous;
  return s;
}

bool Continuous(pugi::xml_node sectPr) {
  return std::string_view(sectPr.child("w:type").attribute("w:val").as_string()) == "continuous";
}

float Twips(pugi::xml_node n, const char* attribute, float otherwise) {
  const pugi::xml_attribute a = n.attribute(attribute);
  return a ? static_cast<float>(a.as_llong()) / 20.0f : otherwise;
}

// The sections of a document: one for each paragraph that ends a section
// (its properties hold the section's), then the last, whose properties are
// the page setup.
std::vector<Section> SectionsOf(const Document& doc) {
  std::vector<Section> out;
  const std::vector<Paragraph>& paragraphs = doc.main.paragraphs;
  for (size_t k = 0; k < paragraphs.size(); ++k) {
    const std::string& raw = paragraphs[k].rawProps;
    if (raw.find("<w:sectPr") == std::string::npos) continue;
    pugi::xml_document x;
    if (!x.load_buffer(raw.data(), raw.size(), pugi::parse_default | pugi::parse_fragment)) continue;
    const pugi::xml_node sectPr = x.child("w:sectPr");
    if (!sectPr) continue;
    // Word's page and margins where the section says none.
    PageSetup ps;
    const pugi::xml_node size = sectPr.child("w:pgSz"), margins = sectPr.child("w:pgMar");
    ps.pageWidth = Twips(size, "w:w", 595.3f);
    ps.pageHeight = Twips(size, "w:h", 841.9f);
    ps.topMargin = Twips(margins, "w:top", 72);
    ps.bottomMargin = Twips(margins, "w:bottom", 72);
    ps.leftMargin = Twips(margins, "w:left", 90);
    ps.rightMargin = Twips(margins, "w:right", 90);
    out.push_back(SectionOf(ps, static_cast<int>(k), Continuous(sectPr)));
  }
  pugi::xml_document last;
  const std::string& raw = doc.pageSetup.rawSectionProps;
  const bool continuous = !raw.empty() &&
                          last.load_buffer(raw.data(), raw.size(), pugi::parse_default | pugi::parse_fragment) &&
                          std::string_view(last.child("w:type").attribute("w:val").as_string()) == "continuous";
  out.push_back(SectionOf(doc.pageSetup, INT_MAX, continuous));
  // The first section begins the document, on its first page.
  out.front().continuous = true;
  return out;
}

}  // namespace

StoryLayout LayoutStory(const Story& story, float left, float width, float top, float bottom, float nextTop,
                        const MeasureFn& measure, const ParagraphStyles* styles) {
  Section column;
  column.left = left;
  column.width = width;
  column.top = top;
  column.bottom = bottom;
  column.nextTop = nextTop;
  return LayoutSections(story, {column}, measure, styles);
}

StoryLayout Layout(const Document& doc, const MeasureFn& measure) {
  const auto styles = doc.otherParts.find("word/styles.xml");
  const ParagraphStyles sheet = styles != doc.otherParts.end() ? ParagraphStyles(styles->second.bytes) : ParagraphStyles();
  return LayoutSections(doc.main, SectionsOf(doc), measure, styles != doc.otherParts.end() ? &sheet : nullptr);
}

namespace {

// What the layout of a document depends on, kept to recognise an unchanged
// document. Compared in full rather than hashed: comparing is a few memory
// compares, far cheaper than a layout, and never mistakes one document for
// another.
struct LayoutInputs {
  std::u32string text;
  std::vector<uint32_t> format;
  std::vector<CharFormat> formats;
  std::vector<int> alignments;
  std::vector<std::string> paragraphProps;
  std::vector<std::pair<float, float>> inlineSizes;
  PageSetup pageSetup;
  std::string styles;

  static std::vector<int> AlignmentsOf(const Story& s) {
    std::vector<int> a;
    a.reserve(s.paragraphs.size());
    for (const Paragraph& p : s.paragraphs) a.push_back(p.alignment);
    return a;
  }
  static std::vector<std::string> PropsOf(const Story& s) {
    std::vector<std::string> a;
    a.reserve(s.paragraphs.size());
    for (const Paragraph& p : s.paragraphs) a.push_back(p.rawProps);
    return a;
  }
  static const std::string& StylesOf(const Document& d) {
    static const std::string kNone;
    const auto it = d.otherParts.find("word/styles.xml");
    return it != d.otherParts.end() ? it->second.bytes : kNone;
  }
  static std::vector<std::pair<float, float>> InlineSizesOf(const Story& s) {
    std::vector<std::pair<float, float>> v;
    v.reserve(s.inlines.size());
    for (const InlineObject& o : s.inlines) v.emplace_back(o.width, o.height);
    return v;
  }
  explicit LayoutInputs(const Document& d)
      : text(d.main.text),
        format(d.main.format),
        formats(d.main.formats),
        alignments(AlignmentsOf(d.main)),
        paragraphProps(PropsOf(d.main)),
        inlineSizes(InlineSizesOf(d.main)),
        pageSetup(d.pageSetup),
        styles(StylesOf(d)) {}
  bool Matches(const Document& d) const {
    const Story& s = d.main;
    if (s.text.size() != text.size() || s.paragraphs.size() != alignments.size() ||
        s.inlines.size() != inlineSizes.size() || s.formats.size() != formats.size())
      return false;
    if (s.text != text || s.format != format || !(d.pageSetup == pageSetup) || s.formats != formats) return false;
    for (size_t k = 0; k < alignments.size(); ++k)
      if (s.paragraphs[k].alignment != alignments[k] || s.paragraphs[k].rawProps != paragraphProps[k]) return false;
    if (StylesOf(d) != styles) return false;
    for (size_t k = 0; k < inlineSizes.size(); ++k)
      if (s.inlines[k].width != inlineSizes[k].first || s.inlines[k].height != inlineSizes[k].second) return false;
    return true;
  }
};

struct CacheEntry {
  LayoutInputs inputs;
  std::shared_ptr<const StoryLayout> layout;
};

}  // namespace

std::shared_ptr<const StoryLayout> SharedLayout(const Document& doc) {
  // A few documents at once: a process may work on several, and the window
  // draws the one it shows between the steps of others.
  constexpr size_t kEntries = 4;
  static std::mutex mutex;
  static auto& cache = *new std::list<CacheEntry>();
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->inputs.Matches(doc)) {
        cache.splice(cache.begin(), cache, it);  // most recently used first
        return cache.front().layout;
      }
    }
  }
  auto layout = std::make_shared<const StoryLayout>(Layout(doc));
  std::lock_guard<std::mutex> lock(mutex);
  cache.push_front(CacheEntry{LayoutInputs(doc), layout});
  if (cache.size() > kEntries) cache.pop_back();
  return layout;
}

const LayoutLine* LineAt(const StoryLayout& layout, int position) {
  if (layout.lines.empty()) return nullptr;
  if (position < layout.lines.front().start) return &layout.lines.front();
  // Lines follow each other through the story.
  auto it = std::upper_bound(layout.lines.begin(), layout.lines.end(), position,
                             [](int p, const LayoutLine& l) { return p < l.start; });
  const LayoutLine& l = *(it - 1);
  return position < l.end ? &l : &layout.lines.back();
}

CharFormat LaidOutFormat(const Story& story, const LayoutLine& line, int position) {
  CharFormat f = FormatAt(story, position);
  if (line.runSize > 0 && TakesStyleSize(f, story.formats[0].size)) f.size = line.runSize;
  return f;
}

PointF PositionOf(const StoryLayout& layout, int position) {
  const LayoutLine* l = LineAt(layout, position);
  if (l == nullptr) return {};
  const int k = std::clamp(position - l->start, 0, static_cast<int>(l->x.size()) - 1);
  return {l->x[static_cast<size_t>(k)], l->top};
}

}  // namespace qword
