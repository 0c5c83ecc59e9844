#include "platform/system/memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qsys {

namespace {

constexpr size_t kLarge = size_t{32} << 20;    // blocks below this come from the heap (glibc's largest setting)
constexpr size_t kKeep = size_t{256} << 20;    // what the heap keeps free at its top before giving back
constexpr size_t kReserve = size_t{128} << 20;  // one growth of the heap
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;  // Linux 6.1's value, for older headers
#endif

// Whether the system hands out transparent huge pages at all (not "never").
bool HugePagesOn() {
  char text[64] = {};
  const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return n > 0 && std::strstr(text, "[never]") == nullptr;
}

}  // namespace

void TuneHeapForShortRun() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLarge));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeep));
  mallopt(M_TOP_PAD, static_cast<int>(kReserve));
  // The heap starts where the system put it, rarely on a huge-page boundary,
  // and the stretch up to the first boundary (up to 2 MiB, the memory the
  // program uses first) would be backed page by page. Move the break to the
  // boundary: the skipped stretch is address space only, and malloc, finding
  // the break moved by another, starts its new top there.
  const uintptr_t start = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t boundary = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (boundary != start) sbrk(static_cast<intptr_t>(boundary - start));
  // Make the heap grow once now, by the reserve; address space only, a page
  // is backed when first written.
  const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile block = malloc(size_t{1} << 20);  // volatile: the pair must not be folded away
  free(block);
  const uintptr_t after = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
  if (after <= from + kHugePage || !HugePagesOn()) return;
  void* const region = reinterpret_cast<void*>(from);
  if (madvise(region, after - from, MADV_HUGEPAGE) != 0) return;
  // Growing wrote malloc's bookkeeping into the first huge page's range, so
  // it already has small pages and would never get a huge one on its own:
  // gather it into one now (kernels without this leave it as it is).
  madvise(region, kHugePage, kCollapse);
}

}  // namespace qsys
