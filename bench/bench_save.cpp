// Saving a 200-page worksheet with 500 formulas, beside its floor: the same
// parts compressed by libdeflate at level 6, written and synced. The steps of
// the save are measured on their own too: building the parts (the XML) and
// packing them. The compressors the package could use are measured side by
// side on the same parts, time and bytes, which is how its own was chosen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_document.h"
#include "bench/figures.h"
#include "platform/system/memory.h"
#include "platform/word/docx.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;

fs::path WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quorblex-bench-save-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

const Document& Worksheet() {
  static const Document d = benchdoc::Pages(200, 500);
  return d;
}

std::string Deflate(const std::string& in, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, in.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string LibDeflate(libdeflate_compressor* c, const std::string& in) {
  std::string out(libdeflate_deflate_compress_bound(c, in.size()), '\0');
  out.resize(libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size()));
  return out;
}

const Package& Parts() {
  static const Package pkg = PackageFromDocument(Worksheet(), false);
  return pkg;
}

// The save the host makes at every step: the document as it is, the bytes the
// floor packs.
void BM_Save(benchmark::State& state) {
  Worksheet();
  const std::string out = (WorkDir() / "save.docx").string();
  for (auto _ : state) WriteDocx(Worksheet(), out, false);
  state.counters["file bytes"] = static_cast<double>(fs::file_size(out));
  state.counters["document.xml"] =
      static_cast<double>(PackageFromDocument(Worksheet(), false).Part("word/document.xml").size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The file a user saves for other readers: the same, with a picture of every
// formula as its field's cached result (beyond the floor's bytes).
void BM_SaveForOtherReaders(benchmark::State& state) {
  Worksheet();
  const std::string out = (WorkDir() / "readers.docx").string();
  for (auto _ : state) WriteDocx(Worksheet(), out, true);
  state.counters["file bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK(BM_SaveForOtherReaders)->Unit(benchmark::kMillisecond);

void BM_SaveStep_BuildParts(benchmark::State& state) {
  Worksheet();
  for (auto _ : state) benchmark::DoNotOptimize(PackageFromDocument(Worksheet(), false).PartNames().size());
}
BENCHMARK(BM_SaveStep_BuildParts)->Unit(benchmark::kMillisecond);

void BM_SaveStep_Pack(benchmark::State& state) {
  const Package pkg = PackageFromDocument(Worksheet(), false);
  for (auto _ : state) benchmark::DoNotOptimize(pkg.ToBytes().size());
}
BENCHMARK(BM_SaveStep_Pack)->Unit(benchmark::kMillisecond);

// The floor: every part of the same package deflated by libdeflate at level
// 6, then written and synced as one file.
void BM_Floor_LibDeflate6WriteSync(benchmark::State& state) {
  const Package& pkg = Parts();
  std::vector<const std::string*> parts;
  for (const std::string& name : pkg.PartNames()) parts.push_back(&pkg.Part(name));
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  const std::string out = (WorkDir() / "floor.bin").string();
  for (auto _ : state) {
    std::string bytes;
    for (const std::string* p : parts) bytes += LibDeflate(c, *p);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("cannot write the floor's file");
    ::close(fd);
  }
  libdeflate_free_compressor(c);
}
BENCHMARK(BM_Floor_LibDeflate6WriteSync)->Unit(benchmark::kMillisecond);

// The candidates, on every part of the package: zlib at 9 (what the package
// used before), 6 and 1, and libdeflate at 6 and 1. Arg: 0 for zlib, 1 for
// libdeflate, then the level.
void BM_Compress(benchmark::State& state) {
  const bool libdeflate = state.range(0) == 1;
  const int level = static_cast<int>(state.range(1));
  const Package& pkg = Parts();
  libdeflate_compressor* c = libdeflate ? libdeflate_alloc_compressor(level) : nullptr;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& name : pkg.PartNames())
      bytes += (libdeflate ? LibDeflate(c, pkg.Part(name)) : Deflate(pkg.Part(name), level)).size();
  }
  if (c) libdeflate_free_compressor(c);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel(libdeflate ? "libdeflate" : "zlib");
}
BENCHMARK(BM_Compress)->Args({0, 9})->Args({0, 6})->Args({0, 1})->Args({1, 9})->Args({1, 8})->Args({1, 7})->Args({1, 6})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Measured under the heap the programs set up for themselves.
  qsys::TuneHeapForShortRun();
  const int rc = benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    const double save = k.Ms("BM_Save");
    const double floor = k.Ms("BM_Floor_LibDeflate6WriteSync");
    if (save > 0 && floor > 0)
      std::printf("save %.2f ms beside its floor (libdeflate 6 + write + sync) %.2f ms: x%.2f (aim: within x1.3)\n",
                  save, floor, save / floor);
    if (const double readers = k.Ms("BM_SaveForOtherReaders"); readers > 0)
      std::printf("saved for other readers, with formula pictures: %.2f ms\n", readers);
  });
  fs::remove_all(WorkDir());
  return rc;
}
