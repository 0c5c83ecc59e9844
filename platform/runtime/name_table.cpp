#include "platform/runtime/name_table.h"

#include <functional>

namespace qrt {

uint32_t NameTable::Hash(std::string_view name) {
  const uint64_t h = std::hash<std::string_view>{}(name);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

size_t NameTable::Find(std::string_view name, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.length == kEmpty) return i;
    if (s.hash == hash && s.length == name.size() && name.compare(0, name.size(), chars_.data() + s.offset, s.length) == 0)
      return i;
  }
}

int NameTable::Count(std::string_view name) const {
  if (used_ == 0) return 0;
  const Slot& s = slots_[Find(name, Hash(name))];
  return s.length == kEmpty ? 0 : s.count;
}

int NameTable::Add(std::string_view name, int delta) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const uint32_t hash = Hash(name);
  Slot& s = slots_[Find(name, hash)];
  if (s.length == kEmpty) {
    s.hash = hash;
    s.offset = static_cast<uint32_t>(chars_.size());
    s.length = static_cast<uint32_t>(name.size());
    s.count = 0;
    chars_.append(name);
    ++used_;
  }
  const int before = s.count;
  s.count += delta;
  return before;
}

void NameTable::Drop(std::string_view name) {
  if (used_ == 0) return;
  Slot& s = slots_[Find(name, Hash(name))];
  if (s.length != kEmpty && s.count > 0) --s.count;
}

void NameTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.length == kEmpty) continue;
    size_t i = s.hash & mask;
    while (slots_[i].length != kEmpty) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void NameTable::Clear() {
  slots_.clear();
  chars_.clear();
  used_ = 0;
}

}  // namespace qrt
