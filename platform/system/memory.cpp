#include "platform/system/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace qsys {

namespace {

constexpr size_t kLarge = size_t{32} << 20;    // blocks below this come from the heap (glibc's largest setting)
constexpr size_t kKeep = size_t{256} << 20;    // what the heap keeps free at its top before giving back
constexpr size_t kReserve = size_t{128} << 20;  // one growth of the heap
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

}  // namespace

void TuneHeapForShortRun() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLarge));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeep));
  mallopt(M_TOP_PAD, static_cast<int>(kReserve));
  // Make the heap grow once now, by the reserve; address space only, a page
  // is backed when first written.
  const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile block = malloc(size_t{1} << 20);  // volatile: the pair must not be folded away
  free(block);
  const uintptr_t after = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
  if (after > from + kHugePage) madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
}

}  // namespace qsys
