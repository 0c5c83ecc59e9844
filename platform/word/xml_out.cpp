#include "platform/word/xml_out.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/runtime/utf8.h"
#include "platform/word/package.h"

namespace qword::docx_internal {

namespace {

std::string_view UpToNul(std::string_view v) {
  const size_t nul = v.find('\0');
  return nul == std::string_view::npos ? v : v.substr(0, nul);
}

// The bytes each escaping must replace: 1 in attribute values, 2 in text,
// 3 in both.
constexpr std::array<uint8_t, 256> kEscapes = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 32; ++c) t[c] = c == '\t' || c == '\n' || c == '\r' ? 1 : 3;
  t['&'] = t['<'] = 3;
  t['"'] = 1;
  t['>'] = 2;
  return t;
}();

// Whether any of the eight bytes at p is a control character, '&', '<' or
// `third`: exact as a yes or no, with the usual word-at-a-time tests.
[[gnu::always_inline]] inline bool MayNeedEscape(const char* p, uint64_t third) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  uint64_t w;
  std::memcpy(&w, p, 8);
  const auto zero = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  const uint64_t control = (w - kOnes * 0x20) & ~w & kHigh;
  return (control | zero(w ^ (kOnes * '&')) | zero(w ^ (kOnes * '<')) | zero(w ^ (kOnes * third))) != 0;
}

// Whether a value comes out of the writer as text XML allows, so that
// cleaning could not change it: well-formed UTF-8 of characters XML allows
// (no control characters but tab, line feed and carriage return, which
// escaping keeps as allowed references), and, for verbatim XML, no character
// reference at all. Stricter than the cleaning itself: a value it refuses is
// cleaned with the whole part, as before.
bool CleanAsWritten(std::string_view v, bool verbatim) {
  for (size_t i = PlainTextEnd(v, 0); i < v.size(); i = PlainTextEnd(v, i + 1)) {
    // An '&' is written escaped, but in verbatim XML it may begin a
    // reference, one that may also go on in what follows the value.
    if (v[i] != '&' || (verbatim && (i + 1 == v.size() || v[i + 1] == '#'))) return false;
  }
  return true;
}

}  // namespace

// The text being written: a buffer grown by doubling, filled through a
// cursor, so that each token is one copy rather than an append.
class XmlOut::Sink {
 public:
  explicit Sink(size_t estimate) { out_.resize(std::max<size_t>(estimate, 256)); }
  std::string Take() && {
    out_.resize(at_);
    return std::move(out_);
  }
  [[gnu::always_inline]] void Put(std::string_view v) {
    char* p = Room(v.size());
    std::memcpy(p, v.data(), v.size());
    at_ += v.size();
  }
  // A literal's length is known here, so its copy is a few moves.
  template <size_t N>
  [[gnu::always_inline]] void Put(const char (&literal)[N]) {
    std::memcpy(Room(N - 1), literal, N - 1);
    at_ += N - 1;
  }
  [[gnu::always_inline]] void Put(char c) {
    *Room(1) = c;
    ++at_;
  }
  // pugixml's escaping: every control character as a two-digit reference
  // (but tab, line feed and carriage return in text), '&' and '<' as
  // entities, and '"' in attribute values, '>' in text.
  void Escaped(std::string_view v, uint8_t which) {
    const char* s = v.data();
    const size_t size = v.size();
    const uint64_t third = which == 1 ? '"' : '>';
    size_t plain = 0, i = 0;
    while (i < size) {
      // Values are mostly plain: eight bytes at a time while none can need
      // escaping; the bytes of a word that may are looked at one by one.
      while (i + 8 <= size && !MayNeedEscape(s + i, third)) i += 8;
      for (const size_t stop = std::min(i + 8, size); i < stop; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((kEscapes[c] & which) == 0) continue;
        Put(v.substr(plain, i - plain));
        plain = i + 1;
        if (c == '&') Put("&amp;");
        else if (c == '<') Put("&lt;");
        else if (c == '>') Put("&gt;");
        else if (c == '"') Put("&quot;");
        else {
          const char ref[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
          Put(std::string_view(ref, sizeof ref));
        }
      }
    }
    Put(v.substr(plain));
  }

 private:
  [[gnu::always_inline]] char* Room(size_t n) {
    if (out_.size() - at_ < n) [[unlikely]]
      Grow(n);
    return out_.data() + at_;
  }
  [[gnu::noinline]] void Grow(size_t n) { out_.resize(std::max(out_.size() * 2, at_ + n)); }
  std::string out_;
  size_t at_ = 0;
};

// ---- XNode ----------------------------------------------------------------------

const char* XNode::name() const { return tree_ ? tree_->nodes_[index_].name : ""; }

XNode XNode::first_child() const {
  if (!tree_ || tree_->nodes_[index_].first == XmlOut::kNone) return {};
  return XNode(tree_, tree_->nodes_[index_].first);
}

XNode XNode::child(const char* name) const {
  for (XNode c = first_child(); c; c = c.next_sibling())
    if (std::strcmp(c.name(), name) == 0) return c;
  return {};
}

XNode XNode::next_sibling() const {
  if (!tree_ || tree_->nodes_[index_].next == XmlOut::kNone) return {};
  return XNode(tree_, tree_->nodes_[index_].next);
}

XNode XNode::append_copy(XNode source) { return XNode(tree_, tree_->Copy(source.index_, index_)); }

XNode XNode::append_move(XNode moved) {
  tree_->Unlink(moved.index_);
  tree_->Link(index_, moved.index_);
  return moved;
}

bool XNode::remove_child(XNode child) {
  if (!child || tree_->nodes_[child.index_].parent != index_) return false;
  tree_->Unlink(child.index_);
  // An empty element just made and dropped again (run properties that said
  // nothing) gives its place back; as with pugixml, a removed node is gone.
  const XmlOut::Node& n = tree_->nodes_[child.index_];
  if (child.index_ + 1 == tree_->nodes_.size() && n.first == XmlOut::kNone && n.attrs == XmlOut::kNone)
    tree_->nodes_.pop_back();
  return true;
}

XNode::Attribute& XNode::Attribute::operator=(const char* value) { return *this = std::string_view(value); }
XNode::Attribute& XNode::Attribute::operator=(std::string_view value) {
  uint32_t at = 0, size = 0;
  tree_->Store(UpToNul(value), at, size);
  tree_->attrs_[index_].valueAt = at;
  tree_->attrs_[index_].valueSize = size;
  return *this;
}

bool XNode::Text::set(const char* value) { return set(std::string_view(value)); }
bool XNode::Text::set(std::string_view value) {
  XmlOut& t = *tree_;
  const uint32_t text = t.TextOf(index_);
  uint32_t at = 0, size = 0;
  t.Store(UpToNul(value), at, size);
  t.nodes_[text].valueAt = at;
  t.nodes_[text].valueSize = size;
  return true;
}

bool XNode::Text::set(std::u32string_view value) {
  XmlOut& t = *tree_;
  const uint32_t text = t.TextOf(index_);
  // Up to a NUL, as set(const char*) takes it, at most four bytes a
  // character, written in place. The characters that would not be written
  // as XML allows them (control characters, kept bytes of text that was not
  // UTF-8, surrogates, non-characters, beyond the code space) leave the part
  // to be cleaned.
  char* const start = t.PoolRoom(value.size() * 4);
  char* p = start;
  for (const char32_t c : value) {
    if (c >= 0x20 && c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c >= 0x80 && c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if ((c >= 0x800 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE)) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      if (c == 0) break;
      if (c < 0x20 ? c != '\t' && c != '\n' && c != '\r'
                   : (c <= 0xFFFF || c >= qrt::kRawByteBase))
        t.mayNeedCleaning_ = true;
      p = qrt::EncodeUtf8(p, std::u32string_view(&c, 1));
    }
  }
  XmlOut::Node& n = t.nodes_[text];
  n.valueAt = static_cast<uint32_t>(t.poolUsed_);
  n.valueSize = static_cast<uint32_t>(p - start);
  t.poolUsed_ += n.valueSize;
  return true;
}

XNode::Iterator& XNode::Iterator::operator++() {
  const XNode next = XNode(tree_, index_).next_sibling();
  tree_ = next.tree_;
  index_ = next.index_;
  return *this;
}

XNode::Children XNode::children() const {
  const XNode first = first_child();
  return Children{Iterator(first.tree_, first.index_), Iterator(nullptr, 0)};
}

XNode XNode::append_formatted(std::string_view name, std::string_view xml) {
  XmlOut& t = *tree_;
  t.names_.emplace_back(name);
  const uint32_t n = t.NewNode(XmlOut::kFormatted, t.names_.back().c_str(), index_);
  uint32_t at = 0, size = 0;
  t.Store(xml, at, size, true);
  t.nodes_[n].valueAt = at;
  t.nodes_[n].valueSize = size;
  return XNode(tree_, n);
}

// ---- XmlOut ---------------------------------------------------------------------

XmlOut::XmlOut() {
  nodes_.push_back(Node{"", kDocument});
}

void XmlOut::AddDeclaration() { NewNode(kDeclaration, "xml", 0); }

// The element's first text child, which takes its text; one is added when
// it has none.
uint32_t XmlOut::TextOf(uint32_t element) {
  for (uint32_t c = nodes_[element].first; c != kNone; c = nodes_[c].next)
    if (nodes_[c].kind == kText) return c;
  return NewNode(kText, "", element);
}

void XmlOut::Unlink(uint32_t child) {
  Node& c = nodes_[child];
  if (c.parent == kNone) return;
  Node& p = nodes_[c.parent];
  if (c.prev == kNone) p.first = c.next;
  else nodes_[c.prev].next = c.next;
  if (c.next == kNone) p.last = c.prev;
  else nodes_[c.next].prev = c.prev;
  c.parent = c.prev = c.next = kNone;
}

uint32_t XmlOut::Copy(uint32_t source, uint32_t parent) {
  const Node src = nodes_[source];
  const uint32_t n = NewNode(src.kind, src.name, parent);
  nodes_[n].valueAt = src.valueAt;
  nodes_[n].valueSize = src.valueSize;
  // Values are never changed in place, so the copy shares them.
  for (uint32_t a = src.attrs; a != kNone; a = attrs_[a].next) {
    const Attr attr = attrs_[a];
    const uint32_t b = static_cast<uint32_t>(attrs_.size());
    Attr copy{attr.name, attr.valueAt, attr.valueSize};
    copy.nameSize = attr.nameSize;
    attrs_.push_back(copy);
    if (nodes_[n].lastAttr == kNone) nodes_[n].attrs = b;
    else attrs_[nodes_[n].lastAttr].next = b;
    nodes_[n].lastAttr = b;
  }
  for (uint32_t c = src.first; c != kNone; c = nodes_[c].next) Copy(c, n);
  return n;
}

void XmlOut::Store(std::string_view value, uint32_t& at, uint32_t& size, bool verbatim) {
  if (!mayNeedCleaning_ && !CleanAsWritten(value, verbatim)) mayNeedCleaning_ = true;
  std::memcpy(PoolRoom(value.size()), value.data(), value.size());
  at = static_cast<uint32_t>(poolUsed_);
  size = static_cast<uint32_t>(value.size());
  poolUsed_ += value.size();
}

// Depth first along the links, without recursion: down to a node's first
// child, on to its next sibling, up through the parents that end there.
void XmlOut::WriteTree(Sink& out) const {
  uint32_t i = nodes_[0].first;
  while (i != kNone) {
    const Node& n = nodes_[i];
    switch (n.kind) {
      case kElement: {
        out.Put('<');
        out.Put(NameOf(n.name, n.nameSize));
        for (uint32_t a = n.attrs; a != kNone; a = attrs_[a].next) {
          const Attr& attr = attrs_[a];
          out.Put(' ');
          out.Put(NameOf(attr.name, attr.nameSize));
          out.Put("=\"");
          out.Escaped(std::string_view(pool_).substr(attr.valueAt, attr.valueSize), 1);
          out.Put('"');
        }
        if (n.first != kNone) {
          out.Put('>');
          i = n.first;
          continue;
        }
        out.Put("/>");
        break;
      }
      case kDocument:
        if (n.first != kNone) {
          i = n.first;
          continue;
        }
        break;
      case kDeclaration:
        out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
        break;
      case kText:
        out.Escaped(std::string_view(pool_).substr(n.valueAt, n.valueSize), 2);
        break;
      case kFormatted:
        out.Put(std::string_view(pool_).substr(n.valueAt, n.valueSize));
        break;
    }
    while (nodes_[i].next == kNone) {
      i = nodes_[i].parent;
      if (i == 0 || i == kNone) return;
      const Node& p = nodes_[i];
      if (p.kind == kElement) {
        out.Put("</");
        out.Put(NameOf(p.name, p.nameSize));
        out.Put('>');
      }
    }
    i = nodes_[i].next;
  }
}

void XmlOut::GrowPool(size_t n) { pool_.resize(std::max({pool_.size() * 2, poolUsed_ + n, size_t{4096}})); }

std::string XmlOut::Write() const {
  Sink out(poolUsed_ + poolUsed_ / 8 + nodes_.size() * 24 + attrs_.size() * 16);
  WriteTree(out);
  return std::move(out).Take();
}

}  // namespace qword::docx_internal
