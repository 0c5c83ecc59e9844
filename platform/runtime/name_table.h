#pragma once
// Names with a count each, kept flat: one array of slots probed in line and
// the names' characters in one buffer. A lookup that misses reads one slot,
// one that hits reads the slot and the name, where a node-based hash table
// follows a bucket, a node and the string; documents with ten thousand shape
// names look names up at every shape they add.
//
// Names are never removed: a count may go down to 0, and such a name counts
// as absent for Contains. Clear empties the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrt {

class NameTable {
 public:
  // The count of a name; 0 when absent.
  int Count(std::string_view name) const;
  bool Contains(std::string_view name) const { return Count(name) > 0; }
  // Adds delta to the name's count (a new name starts at 0) and returns the
  // count it had before.
  int Add(std::string_view name, int delta = 1);
  // One less for the name, never below 0; nothing when it is absent.
  void Drop(std::string_view name);
  // Names ever added, whatever their counts now.
  size_t Size() const { return used_; }
  void Clear();
  // Each name with its count, in no particular order.
  template <typename F>
  void ForEach(F f) const {
    for (const Slot& s : slots_)
      if (s.length != kEmpty) f(std::string_view(chars_.data() + s.offset, s.length), s.count);
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint32_t hash = 0;
    uint32_t offset = 0;
    uint32_t length = kEmpty;
    int count = 0;
  };
  static uint32_t Hash(std::string_view name);
  // The slot holding the name, or the empty slot where it would go.
  size_t Find(std::string_view name, uint32_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, at most half used
  std::string chars_;
  size_t used_ = 0;
};

}  // namespace qrt
