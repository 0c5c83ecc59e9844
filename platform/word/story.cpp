#include "platform/word/story.h"

#include <algorithm>

namespace qword {

namespace {

size_t Idx(int i) { return static_cast<size_t>(i); }

int CountOf(const std::u32string& text, int from, int to, char32_t c) {
  return static_cast<int>(std::count(text.begin() + from, text.begin() + to, c));
}

}  // namespace

Story NewStory() {
  Story s;
  s.text = U"\r";
  s.format = {0};
  s.paragraphs.resize(1);
  return s;
}

uint32_t InternFormat(Story& story, const CharFormat& format) {
  for (size_t i = 0; i < story.formats.size(); ++i) {
    if (story.formats[i] == format) return static_cast<uint32_t>(i);
  }
  story.formats.push_back(format);
  return static_cast<uint32_t>(story.formats.size() - 1);
}

const CharFormat& FormatAt(const Story& story, int position) {
  if (position < 0 || Idx(position) >= story.format.size()) return story.formats[0];
  return story.formats[story.format[Idx(position)]];
}

CharFormat InheritedFormat(const Story& story, int position) {
  const int n = static_cast<int>(story.text.size());
  CharFormat f;
  if (position > 0 && position <= n && story.text[Idx(position - 1)] != kParagraphMark) {
    f = FormatAt(story, position - 1);
  } else if (position >= 0 && position < n) {
    f = FormatAt(story, position);
  } else if (n > 0) {
    f = FormatAt(story, n - 1);
  } else {
    f = story.formats[0];
  }
  f.showCodes = false;
  f.fieldDirty = f.fieldLocked = false;
  f.symbolFont.clear();
  return f;
}

namespace {

// How many c stand before position, counted from the nearer end of the
// story: typing goes on mostly at its end. `total` is how many the story
// holds (the invariants keep one entry per paragraph mark and per object).
int CountBefore(const Story& story, int position, char32_t c, size_t total) {
  const int n = static_cast<int>(story.text.size());
  position = std::clamp(position, 0, n);
  if (position <= n / 2 || total > static_cast<size_t>(n)) return CountOf(story.text, 0, position, c);
  return std::max(0, static_cast<int>(total) - CountOf(story.text, position, n, c));
}

// Index of the inline object for an object character at position.
int InlineIndexAt(const Story& story, int position) {
  return CountBefore(story, position, kInlineObject, story.inlines.size());
}

}  // namespace

int ParagraphIndexAt(const Story& story, int position) {
  return CountBefore(story, position, kParagraphMark, story.paragraphs.size());
}

void InsertText(Story& story, int position, std::u32string_view text, const CharFormat& format) {
  if (text.empty()) return;
  position = std::clamp(position, 0, static_cast<int>(story.text.size()));
  const uint32_t fi = InternFormat(story, format);
  const int marks = static_cast<int>(std::count(text.begin(), text.end(), kParagraphMark));
  if (marks > 0) {
    const int p = ParagraphIndexAt(story, position);
    Paragraph model = Idx(p) < story.paragraphs.size() ? story.paragraphs[Idx(p)] : Paragraph{};
    Paragraph copy = model;
    copy.rawBefore.clear();
    // The new marks come first; the first new paragraph keeps what stood before
    // the old one, the old mark now ends the last piece.
    std::vector<Paragraph> added(Idx(marks), copy);
    added[0].rawBefore = model.rawBefore;
    if (Idx(p) < story.paragraphs.size()) story.paragraphs[Idx(p)].rawBefore.clear();
    story.paragraphs.insert(story.paragraphs.begin() + p, added.begin(), added.end());
  }
  const int objects = static_cast<int>(std::count(text.begin(), text.end(), kInlineObject));
  if (objects > 0) {
    const int k = InlineIndexAt(story, position);
    InlineObject empty;
    empty.kind = InlineObject::kRaw;
    story.inlines.insert(story.inlines.begin() + k, Idx(objects), empty);
  }
  story.text.insert(Idx(position), text.data(), text.size());
  story.format.insert(story.format.begin() + position, text.size(), fi);
}

void InsertFragment(Story& story, int position, const Story& fragment) {
  if (fragment.text.empty()) return;
  position = std::clamp(position, 0, static_cast<int>(story.text.size()));
  // Paragraph marks of the fragment bring their paragraph's properties.
  if (!fragment.paragraphs.empty()) {
    const int p = ParagraphIndexAt(story, position);
    std::vector<Paragraph> added = fragment.paragraphs;
    if (Idx(p) < story.paragraphs.size()) {
      added[0].rawBefore = story.paragraphs[Idx(p)].rawBefore + added[0].rawBefore;
      story.paragraphs[Idx(p)].rawBefore.clear();
    }
    story.paragraphs.insert(story.paragraphs.begin() + p, added.begin(), added.end());
  }
  if (!fragment.inlines.empty()) {
    const int k = InlineIndexAt(story, position);
    story.inlines.insert(story.inlines.begin() + k, fragment.inlines.begin(), fragment.inlines.end());
  }
  std::vector<uint32_t> map(fragment.formats.size());
  for (size_t i = 0; i < fragment.formats.size(); ++i) map[i] = InternFormat(story, fragment.formats[i]);
  std::vector<uint32_t> fmts(fragment.text.size());
  for (size_t i = 0; i < fragment.text.size(); ++i) {
    fmts[i] = i < fragment.format.size() ? map[fragment.format[i]] : map[0];
  }
  story.text.insert(Idx(position), fragment.text);
  story.format.insert(story.format.begin() + position, fmts.begin(), fmts.end());
}

int EraseText(Story& story, int start, int end) {
  const int n = static_cast<int>(story.text.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  if (end == n && end > start && n > 0 && story.text[Idx(n - 1)] == kParagraphMark) --end;
  if (end <= start) return 0;
  // Only what the span holds is counted; the indexes of what lies before are
  // looked for only when something of theirs goes.
  const int marks = CountOf(story.text, start, end, kParagraphMark);
  if (marks > 0) {
    const int p0 = ParagraphIndexAt(story, start);
    // The paragraph whose mark survives takes the place of the removed ones;
    // what was kept verbatim before them moves onto it.
    std::string kept;
    for (int i = p0; i < p0 + marks; ++i) kept += story.paragraphs[Idx(i)].rawBefore;
    story.paragraphs.erase(story.paragraphs.begin() + p0, story.paragraphs.begin() + p0 + marks);
    if (Idx(p0) < story.paragraphs.size()) {
      story.paragraphs[Idx(p0)].rawBefore = kept + story.paragraphs[Idx(p0)].rawBefore;
    } else {
      story.rawTail = kept + story.rawTail;
    }
  }
  const int objects = CountOf(story.text, start, end, kInlineObject);
  if (objects > 0) {
    const int k0 = InlineIndexAt(story, start);
    story.inlines.erase(story.inlines.begin() + k0, story.inlines.begin() + k0 + objects);
  }
  story.text.erase(Idx(start), Idx(end - start));
  story.format.erase(story.format.begin() + start, story.format.begin() + end);
  return end - start;
}

Story Slice(const Story& story, int start, int end) {
  const int n = static_cast<int>(story.text.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  Story out;
  out.formats.clear();
  std::vector<int> map(story.formats.size(), -1);
  out.text = story.text.substr(Idx(start), Idx(end - start));
  out.format.reserve(out.text.size());
  for (int i = start; i < end; ++i) {
    const uint32_t f = story.format[Idx(i)];
    if (map[f] < 0) {
      map[f] = static_cast<int>(out.formats.size());
      out.formats.push_back(story.formats[f]);
    }
    out.format.push_back(static_cast<uint32_t>(map[f]));
  }
  if (out.formats.empty()) out.formats.push_back(CharFormat{});
  const int marks = CountOf(story.text, start, end, kParagraphMark);
  const int p0 = marks > 0 ? ParagraphIndexAt(story, start) : 0;
  for (int i = p0; i < p0 + marks; ++i) {
    Paragraph p = story.paragraphs[Idx(i)];
    if (i == p0) p.rawBefore.clear();  // it stood before text not copied
    out.paragraphs.push_back(p);
  }
  const int objects = CountOf(story.text, start, end, kInlineObject);
  const int k0 = objects > 0 ? InlineIndexAt(story, start) : 0;
  out.inlines.assign(story.inlines.begin() + k0, story.inlines.begin() + k0 + objects);
  return out;
}

namespace {

std::vector<FieldSpan> FieldsOfText(std::u32string_view text) {
  std::vector<FieldSpan> out;
  std::vector<size_t> open;  // indexes into out of fields not yet closed
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const char32_t c = text[Idx(i)];
    if (c == kFieldBegin) {
      out.push_back(FieldSpan{i, -1, -1});
      open.push_back(out.size() - 1);
    } else if (c == kFieldSeparator && !open.empty()) {
      if (out[open.back()].separator < 0) out[open.back()].separator = i;
    } else if (c == kFieldEnd && !open.empty()) {
      out[open.back()].end = i;
      open.pop_back();
    }
  }
  // Unclosed fields are not fields.
  out.erase(std::remove_if(out.begin(), out.end(), [](const FieldSpan& f) { return f.end < 0; }), out.end());
  return out;
}

// Whether every mark of text belongs to a field begun and ended in it.
bool WholeFields(std::u32string_view text) {
  int depth = 0;
  for (char32_t c : text) {
    if (c == kFieldBegin) {
      ++depth;
    } else if (c == kFieldSeparator || c == kFieldEnd) {
      if (depth == 0) return false;
      if (c == kFieldEnd) --depth;
    }
  }
  return depth == 0;
}

}  // namespace

std::vector<FieldSpan> FindFields(const Story& story) { return FieldsOfText(story.text); }

FieldIndex IndexFields(const Story& story) {
  FieldIndex index;
  index.fields = FindFields(story);
  index.parent.assign(index.fields.size(), -1);
  index.length = story.text.size();
  // Fields nest, so the fields still open at a begin are its ancestors.
  std::vector<int> open;
  for (int i = 0; i < static_cast<int>(index.fields.size()); ++i) {
    while (!open.empty() && index.fields[Idx(open.back())].end < index.fields[Idx(i)].begin) open.pop_back();
    index.parent[Idx(i)] = open.empty() ? -1 : open.back();
    open.push_back(i);
  }
  return index;
}

namespace {

// The last field that begins before position, or -1.
int LastBeginningBefore(const FieldIndex& index, int position) {
  const auto it = std::lower_bound(index.fields.begin(), index.fields.end(), position,
                                   [](const FieldSpan& f, int p) { return f.begin < p; });
  return static_cast<int>(it - index.fields.begin()) - 1;
}

}  // namespace

void ShiftFields(FieldIndex& index, int position, int delta) {
  index.length = static_cast<size_t>(static_cast<int>(index.length) + delta);
  const int last = LastBeginningBefore(index, position);
  for (size_t i = Idx(last + 1); i < index.fields.size(); ++i) {
    FieldSpan& f = index.fields[i];
    f.begin += delta;
    if (f.separator >= 0) f.separator += delta;
    f.end += delta;
  }
  // A field beginning before the edit and ending after it holds the edit's
  // position, so it is the last such field or one of the fields holding it.
  for (int k = last; k >= 0; k = index.parent[Idx(k)]) {
    FieldSpan& f = index.fields[Idx(k)];
    if (f.end < position) continue;
    if (f.separator >= position) f.separator += delta;
    f.end += delta;
  }
}

bool InsertFields(FieldIndex& index, int position, std::u32string_view text) {
  if (!WholeFields(text)) return false;
  ShiftFields(index, position, static_cast<int>(text.size()));
  std::vector<FieldSpan> added = FieldsOfText(text);
  if (added.empty()) return true;
  // The new fields come after every field beginning before them, inside the
  // innermost field holding their place.
  const int last = LastBeginningBefore(index, position);
  int holder = last;
  while (holder >= 0 && index.fields[Idx(holder)].end < position) holder = index.parent[Idx(holder)];
  const int at = last + 1;
  const int k = static_cast<int>(added.size());
  for (size_t i = Idx(at); i < index.parent.size(); ++i) {
    if (index.parent[i] >= at) index.parent[i] += k;
  }
  std::vector<int> parents(added.size(), holder);
  std::vector<int> open;
  for (int i = 0; i < k; ++i) {
    FieldSpan& f = added[Idx(i)];
    while (!open.empty() && added[Idx(open.back())].end < f.begin) open.pop_back();
    if (!open.empty()) parents[Idx(i)] = at + open.back();
    open.push_back(i);
  }
  for (FieldSpan& f : added) {
    f.begin += position;
    if (f.separator >= 0) f.separator += position;
    f.end += position;
  }
  index.fields.insert(index.fields.begin() + at, added.begin(), added.end());
  index.parent.insert(index.parent.begin() + at, parents.begin(), parents.end());
  return true;
}

bool EraseFields(FieldIndex& index, int position, std::u32string_view text) {
  if (!WholeFields(text)) return false;
  const int n = static_cast<int>(text.size());
  // The fields that go lie wholly inside the removed text; none that stays
  // lies in one of them.
  const int at = LastBeginningBefore(index, position) + 1;
  int to = at;
  while (Idx(to) < index.fields.size() && index.fields[Idx(to)].begin < position + n) ++to;
  const int k = to - at;
  if (k > 0) {
    index.fields.erase(index.fields.begin() + at, index.fields.begin() + to);
    index.parent.erase(index.parent.begin() + at, index.parent.begin() + to);
    for (size_t i = Idx(at); i < index.parent.size(); ++i) {
      if (index.parent[i] >= to) index.parent[i] -= k;
    }
  }
  ShiftFields(index, position, -n);
  return true;
}

bool HoldsFieldMark(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char32_t c) { return c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd; });
}

std::vector<std::pair<int, int>> NestedInHiddenCode(const Story& story, const FieldIndex& index, int start, int end) {
  std::vector<std::pair<int, int>> out;
  if (start >= end) return out;
  auto consider = [&](int x) {
    const FieldSpan& inner = index.fields[Idx(x)];
    for (int a = index.parent[Idx(x)]; a >= 0; a = index.parent[Idx(a)]) {
      const FieldSpan& outer = index.fields[Idx(a)];
      if (FormatAt(story, outer.begin).showCodes) continue;
      const int codeEnd = outer.separator >= 0 ? outer.separator : outer.end;
      if (inner.begin < codeEnd) {
        out.emplace_back(std::max(start, inner.begin), std::min(end, inner.end + 1));
        return;
      }
    }
  };
  // The fields holding start, innermost first, then those beginning inside.
  const int last = LastBeginningBefore(index, start);
  std::vector<int> holding;
  for (int k = last; k >= 0; k = index.parent[Idx(k)]) {
    if (index.fields[Idx(k)].end >= start) holding.push_back(k);
  }
  for (auto it = holding.rbegin(); it != holding.rend(); ++it) consider(*it);
  for (size_t i = Idx(last + 1); i < index.fields.size() && index.fields[i].begin < end; ++i) {
    consider(static_cast<int>(i));
  }
  // Nested fields give overlapping parts; merge them.
  std::sort(out.begin(), out.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& p : out) {
    if (!merged.empty() && p.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, p.second);
    } else {
      merged.push_back(p);
    }
  }
  return merged;
}

void ExpandToWholeFields(const Story& story, int& start, int& end) {
  // Only a range holding a field mark can cut a field; typing and deleting
  // plain text need no look at the rest of the story.
  const int n = static_cast<int>(story.text.size());
  const auto from = story.text.begin() + std::clamp(start, 0, n);
  const auto to = story.text.begin() + std::clamp(end, 0, n);
  if (from >= to || std::none_of(from, to, [](char32_t c) {
        return c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd;
      }))
    return;
  const std::vector<FieldSpan> fields = FindFields(story);
  for (bool grown = true; grown;) {
    grown = false;
    for (const FieldSpan& f : fields) {
      auto in = [&](int p) { return p >= start && p < end; };
      const bool b = in(f.begin);
      const bool e = in(f.end);
      const bool sep = f.separator >= 0 && in(f.separator);
      if ((b || e || sep) && !(b && e)) {
        start = std::min(start, f.begin);
        end = std::max(end, f.end + 1);
        grown = true;
      }
    }
  }
}

}  // namespace qword
