// Saving a 200-page worksheet with 500 formulas, beside its floor: the same
// parts compressed with zlib at the level the package uses, written and
// synced. The steps of the save are measured on their own too: building the
// parts (the XML) and packing them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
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

// The zlib level whose output is as long as the package's own entry for the
// main part: the floor compresses as much as the save does.
int PackageLevel(const std::string& zip_bytes, const std::string& part_bytes) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(zip_bytes.data(), zip_bytes.size(), 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  zip_stat_t st;
  zip_stat(z, "word/document.xml", 0, &st);
  const zip_uint64_t want = st.comp_size;
  zip_discard(z);
  int best = 6;
  long best_gap = -1;
  for (int level = 1; level <= 9; ++level) {
    const long gap = std::labs(static_cast<long>(Deflate(part_bytes, level).size()) - static_cast<long>(want));
    if (best_gap < 0 || gap < best_gap) best = level, best_gap = gap;
  }
  return best;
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

// The floor: every part of the same package deflated at the package's level,
// then written and synced as one file.
void BM_Floor_ZlibWriteSync(benchmark::State& state) {
  const Package pkg = PackageFromDocument(Worksheet(), false);
  const int level = PackageLevel(pkg.ToBytes(), pkg.Part("word/document.xml"));
  std::vector<const std::string*> parts;
  for (const std::string& name : pkg.PartNames()) parts.push_back(&pkg.Part(name));
  const std::string out = (WorkDir() / "floor.bin").string();
  for (auto _ : state) {
    std::string bytes;
    for (const std::string* p : parts) bytes += Deflate(*p, level);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("cannot write the floor's file");
    ::close(fd);
  }
  state.counters["zlib level"] = level;
}
BENCHMARK(BM_Floor_ZlibWriteSync)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Measured under the heap the programs set up for themselves.
  qsys::TuneHeapForShortRun();
  const int rc = benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    const double save = k.Ms("BM_Save");
    const double floor = k.Ms("BM_Floor_ZlibWriteSync");
    if (save > 0 && floor > 0)
      std::printf("save %.2f ms beside its floor (zlib + write + sync) %.2f ms: x%.2f (aim: within x2)\n", save,
                  floor, save / floor);
    if (const double readers = k.Ms("BM_SaveForOtherReaders"); readers > 0)
      std::printf("saved for other readers, with formula pictures: %.2f ms\n", readers);
  });
  fs::remove_all(WorkDir());
  return rc;
}
