#pragma once
// The tree the .docx writer builds a part in before it is saved: the few
// node operations the writer uses, under pugixml's names, kept in flat
// arrays so that a 200-page story costs a few allocations rather than one
// per element, and written out with pugixml's own raw formatting and
// escaping, byte for byte. Element names are the writer's string literals
// and are not copied; values are.
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qword::docx_internal {

class XmlOut;

class XNode {
 public:
  XNode() = default;
  explicit operator bool() const { return tree_ != nullptr; }

  const char* name() const;
  XNode first_child() const;
  XNode child(const char* name) const;
  XNode next_sibling() const;

  // The name must outlive the tree (a string literal).
  XNode append_child(const char* name);
  XNode append_copy(XNode source);
  XNode append_move(XNode moved);
  bool remove_child(XNode child);

  // n.append_attribute("a") = "v"; values are taken up to a NUL, as C strings.
  class Attribute {
   public:
    Attribute& operator=(const char* value);
    Attribute& operator=(std::string_view value);

   private:
    friend class XNode;
    Attribute(XmlOut* tree, uint32_t index) : tree_(tree), index_(index) {}
    XmlOut* tree_;
    uint32_t index_;
  };
  Attribute append_attribute(const char* name);

  // n.text().set("..."): the element's text, after whatever it holds.
  class Text {
   public:
    bool set(const char* value);
    bool set(std::string_view value);
    // Characters encoded straight into the tree, as set(qrt::ToUtf8(value)
    // .c_str()) would store them.
    bool set(std::u32string_view value);

   private:
    friend class XNode;
    Text(XmlOut* tree, uint32_t index) : tree_(tree), index_(index) {}
    XmlOut* tree_;
    uint32_t index_;
  };
  Text text() { return Text(tree_, index_); }

  class Iterator {
   public:
    XNode operator*() const { return XNode(tree_, index_); }
    Iterator& operator++();
    bool operator!=(const Iterator& o) const { return index_ != o.index_ || tree_ != o.tree_; }

   private:
    friend class XNode;
    Iterator(XmlOut* tree, uint32_t index) : tree_(tree), index_(index) {}
    XmlOut* tree_;
    uint32_t index_;
  };
  struct Children {
    Iterator b, e;
    Iterator begin() const { return b; }
    Iterator end() const { return e; }
  };
  Children children() const;

  // Verbatim, already formatted XML under this node, named for sorting.
  XNode append_formatted(std::string_view name, std::string_view xml);

  bool operator==(const XNode& o) const { return tree_ == o.tree_ && index_ == o.index_; }

 private:
  friend class XmlOut;
  XNode(XmlOut* tree, uint32_t index) : tree_(tree), index_(index) {}
  XmlOut* tree_ = nullptr;
  uint32_t index_ = 0;
};

class XmlOut {
 public:
  XmlOut();
  XmlOut(const XmlOut&) = delete;
  XmlOut& operator=(const XmlOut&) = delete;

  XNode root() { return XNode(this, 0); }
  // The declaration every part starts with (UTF-8, standalone).
  void AddDeclaration();
  // The part's text, formatted and escaped as pugixml writes it raw.
  std::string Write() const;
  // False when every value is known to come out as text XML allows (valid
  // UTF-8, no forbidden characters, raw or as references), so that Write
  // needs no cleaning after it; true when that is not known.
  bool MayNeedCleaning() const { return mayNeedCleaning_; }

 private:
  friend class XNode;
  static constexpr uint32_t kNone = UINT32_MAX;
  enum Kind : uint8_t { kDocument, kElement, kText, kFormatted, kDeclaration };
  struct Node {
    const char* name = "";
    Kind kind = kElement;
    uint16_t nameSize = 0;  // kLongName: measure name
    uint32_t parent = kNone, first = kNone, last = kNone, prev = kNone, next = kNone;
    uint32_t attrs = kNone, lastAttr = kNone;
    uint32_t valueAt = 0, valueSize = 0;  // text or formatted XML, in pool_
  };
  struct Attr {
    const char* name;
    uint32_t valueAt = 0, valueSize = 0;
    uint32_t next = kNone;
    uint16_t nameSize = 0;  // kLongName: measure name
  };
  // Names are measured where they are added, which for the writer's
  // literals the compiler does.
  static constexpr uint16_t kLongName = UINT16_MAX;
  static uint16_t NameSize(const char* name) {
    const size_t n = std::char_traits<char>::length(name);
    return n < kLongName ? static_cast<uint16_t>(n) : kLongName;
  }
  static std::string_view NameOf(const char* name, uint16_t size) {
    return size != kLongName ? std::string_view(name, size) : std::string_view(name);
  }
  uint32_t NewNode(Kind kind, const char* name, uint32_t parent);
  void Link(uint32_t parent, uint32_t child);
  void Unlink(uint32_t child);
  uint32_t TextOf(uint32_t element);
  uint32_t Copy(uint32_t source, uint32_t parent);
  void Store(std::string_view value, uint32_t& at, uint32_t& size, bool verbatim = false);
  class Sink;
  void WriteTree(Sink& out) const;

  // Grows by chunks twice as large each time, so that a large part is never
  // copied to grow. The chunks of a tree that is done serve the next one:
  // fresh memory costs more to touch than the writing done in it.
  template <typename T>
  class Chunked {
    static_assert(std::is_trivially_destructible_v<T>);
    // Storage only: an element is made where it is added, so memory is
    // first touched when it is used.
    struct Free {
      size_t n = 0;
      void operator()(T* p) const { std::allocator<T>().deallocate(p, n); }
    };
    using Chunk = std::unique_ptr<T, Free>;

   public:
    Chunked() = default;
    Chunked(const Chunked&) = delete;
    Chunked& operator=(const Chunked&) = delete;
    ~Chunked() {
      for (size_t k = 0; k < chunks_.size(); ++k) Spare().Give(k, std::move(chunks_[k]));
    }
    T& operator[](uint32_t i) { return Slot(i); }
    const T& operator[](uint32_t i) const { return const_cast<Chunked*>(this)->Slot(i); }
    size_t size() const { return size_; }
    void pop_back() { --size_; }
    void push_back(const T& v) {
      if (size_ == capacity_) {
        const size_t k = chunks_.size();
        const size_t n = size_t{kFirst} << k;
        Chunk chunk = Spare().Take(k);
        chunks_.push_back(chunk ? std::move(chunk) : Chunk(std::allocator<T>().allocate(n), Free{n}));
        capacity_ += n;
      }
      std::construct_at(&Slot(static_cast<uint32_t>(size_)), v);
      ++size_;
    }

   private:
    static constexpr uint32_t kBits = 10, kFirst = 1u << kBits;
    // One spare chunk of each size up to a few megabytes.
    struct Spares {
      static constexpr size_t kKept = 9;
      std::mutex lock;
      Chunk chunks[kKept];
      Chunk Take(size_t k) {
        if (k >= kKept) return nullptr;
        std::lock_guard<std::mutex> hold(lock);
        return std::move(chunks[k]);
      }
      void Give(size_t k, Chunk chunk) {
        if (k >= kKept) return;
        std::lock_guard<std::mutex> hold(lock);
        if (!chunks[k]) chunks[k] = std::move(chunk);
      }
    };
    static Spares& Spare() {
      static Spares spares;
      return spares;
    }
    T& Slot(uint32_t i) {
      const uint64_t j = uint64_t{i} + kFirst;
      const int k = std::bit_width(j) - static_cast<int>(kBits) - 1;
      return chunks_[static_cast<size_t>(k)].get()[j - (uint64_t{kFirst} << k)];
    }
    std::vector<Chunk> chunks_;
    size_t size_ = 0, capacity_ = 0;
  };
  Chunked<Node> nodes_;
  Chunked<Attr> attrs_;
  // Values, one after another: pool_'s first poolUsed_ bytes. Its size is
  // its capacity, so that a value is written in place without clearing.
  std::string pool_;
  size_t poolUsed_ = 0;
  char* PoolRoom(size_t n) {
    if (pool_.size() - poolUsed_ < n) [[unlikely]]
      GrowPool(n);
    return pool_.data() + poolUsed_;
  }
  void GrowPool(size_t n);
  std::deque<std::string> names_;  // names of formatted nodes
  bool mayNeedCleaning_ = false;
};

// Building a part adds an element for every few bytes it writes: these
// stay inline in the writer.
inline uint32_t XmlOut::NewNode(Kind kind, const char* name, uint32_t parent) {
  const uint32_t n = static_cast<uint32_t>(nodes_.size());
  Node node;
  node.name = name;
  node.kind = kind;
  node.nameSize = NameSize(name);
  nodes_.push_back(node);
  Link(parent, n);
  return n;
}

inline void XmlOut::Link(uint32_t parent, uint32_t child) {
  Node& c = nodes_[child];
  Node& p = nodes_[parent];
  c.parent = parent;
  c.next = kNone;
  c.prev = p.last;
  if (p.last == kNone) p.first = child;
  else nodes_[p.last].next = child;
  p.last = child;
}

inline XNode XNode::append_child(const char* name) {
  return XNode(tree_, tree_->NewNode(XmlOut::kElement, name, index_));
}

inline XNode::Attribute XNode::append_attribute(const char* name) {
  XmlOut& t = *tree_;
  const uint32_t a = static_cast<uint32_t>(t.attrs_.size());
  XmlOut::Attr attr{name};
  attr.nameSize = XmlOut::NameSize(name);
  t.attrs_.push_back(attr);
  XmlOut::Node& n = t.nodes_[index_];
  if (n.lastAttr == XmlOut::kNone) n.attrs = a;
  else t.attrs_[n.lastAttr].next = a;
  n.lastAttr = a;
  return Attribute(tree_, a);
}

}  // namespace qword::docx_internal
