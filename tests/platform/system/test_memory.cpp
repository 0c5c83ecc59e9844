#include "platform/system/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Whether this machine can give a range that already has small pages a huge
// page on request; where it cannot, the heap's first memory stays small pages.
bool CanGatherHugePages() {
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  if (mode.empty() || mode.find("[never]") != std::string::npos) return false;
  void* map = mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return false;
  auto* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(map) + kHugePage - 1) & ~(kHugePage - 1));
  aligned[0] = 1;
#ifdef MADV_COLLAPSE
  const int collapse = MADV_COLLAPSE;
#else
  const int collapse = 25;
#endif
  const bool gathered = madvise(aligned, kHugePage, MADV_HUGEPAGE) == 0 && madvise(aligned, kHugePage, collapse) == 0;
  munmap(map, 2 * kHugePage);
  return gathered;
}

// The memory a program uses first after setting up its heap (here 6 MiB of
// small blocks, as a dialog's widgets and a document's model are) is backed
// a huge page at a time, not 4 KiB at a time: page by page would be about
// 1,500 faults, the very first stretch of the heap included.
TEST(HeapForShortRun, FirstMemoryComesInHugePages) {
  if (!CanGatherHugePages()) GTEST_SKIP() << "transparent huge pages are off or cannot be gathered here";
  qsys::TuneHeapForShortRun();
  std::vector<char*> blocks;
  blocks.reserve(12288);
  const long before = MinorFaults();
  for (int i = 0; i < 12288; ++i) {
    auto* block = static_cast<char*>(std::malloc(496));
    ASSERT_NE(block, nullptr);
    std::memset(block, i & 0xFF, 496);
    blocks.push_back(block);
  }
  const long faults = MinorFaults() - before;
  // Every block still holds what was written into it.
  for (size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(static_cast<unsigned char>(blocks[i][0]), i & 0xFF);
    ASSERT_EQ(static_cast<unsigned char>(blocks[i][495]), i & 0xFF);
  }
  for (char* block : blocks) std::free(block);
  EXPECT_LT(faults, 96) << "the heap's memory was backed page by page";
}

}  // namespace
