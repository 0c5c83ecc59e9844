// Saving a worksheet of 100 formulas for other readers, each EQ field with a
// picture of its formula as cached result, against the host's working copy
// of the same worksheet (no pictures) and a file for other readers of the
// same text without formulas; and the pictures on their own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/mathlayout/gui.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/render.h"

namespace {

namespace fs = std::filesystem;
using namespace qword;

fs::path WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quorblex-bench-docx-fields-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void Add(Story& s, const std::u32string& text) {
  for (char32_t c : text) {
    s.text += c;
    s.format.push_back(0);
  }
}

// 100 exercises, each with a different formula of the kinds worksheets hold.
Document Worksheet(bool formulas) {
  Document d;
  for (int i = 1; i <= 100; ++i) {
    const std::u32string n = qrt::ToUtf32(std::to_string(i)), m = qrt::ToUtf32(std::to_string(i + 1));
    const std::u32string codes[] = {U" EQ \\F(" + n + U"," + m + U") ",
                                    U" EQ \\R(" + n + U") ",
                                    U" EQ \\R(3,x+" + n + U") ",
                                    U" EQ x\\S\\UP8(" + n + U")+y\\S\\UP8(2) ",
                                    U" EQ \\F(\\R(" + n + U"),2) ",
                                    U" EQ \\B\\LC\\{(\\A\\AL(x+y=" + n + U",x-y=" + m + U")) ",
                                    U" EQ \\B(\\F(x," + n + U")) ",
                                    U" EQ \\O(AB,\\S\\UP8(→))+" + n + U" ",
                                    U" EQ \\F(1,\\R(" + n + U")) ",
                                    U" EQ \\R(\\F(a," + n + U")+1) "};
    Add(d.main, n + U"．已知方程 ");
    if (formulas) {
      Add(d.main, std::u32string(1, kFieldBegin) + codes[i % 10] + std::u32string(1, kFieldEnd));
    } else {
      Add(d.main, codes[i % 10]);
    }
    Add(d.main, U" 的两个根之和是多少？请写出解题过程。");
    d.main.text += kParagraphMark;
    d.main.format.push_back(0);
    d.main.paragraphs.emplace_back();
  }
  return d;
}

void BM_SaveWorkingCopy100Formulas(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const Document d = Worksheet(true);
  const std::string path = (WorkDir() / "working.docx").string();
  for (auto _ : state) WriteDocx(d, path, false);
}
BENCHMARK(BM_SaveWorkingCopy100Formulas)->Unit(benchmark::kMillisecond);

void BM_SaveForReadersNoFormulas(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const Document d = Worksheet(false);
  const std::string path = (WorkDir() / "plain.docx").string();
  for (auto _ : state) WriteDocx(d, path, true);
}
BENCHMARK(BM_SaveForReadersNoFormulas)->Unit(benchmark::kMillisecond);

void BM_SaveForReaders100FormulaPictures(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const Document d = Worksheet(true);
  const std::string path = (WorkDir() / "sheet.docx").string();
  for (auto _ : state) WriteDocx(d, path, true);
}
BENCHMARK(BM_SaveForReaders100FormulaPictures)->Unit(benchmark::kMillisecond);

void BM_OneFormulaPicture(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const Document d = Worksheet(true);
  const int begin = static_cast<int>(d.main.text.find(kFieldBegin));
  for (auto _ : state) benchmark::DoNotOptimize(DrawFieldPicture(d.main, begin, 300));
}
BENCHMARK(BM_OneFormulaPicture)->Unit(benchmark::kMicrosecond);

// The pictures alone, with their total size.
void BM_Draw100FormulaPictures(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const Document d = Worksheet(true);
  std::vector<int> begins;
  for (size_t i = 0; i < d.main.text.size(); ++i)
    if (d.main.text[i] == kFieldBegin) begins.push_back(static_cast<int>(i));
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int b : begins) bytes += DrawFieldPicture(d.main, b, 300)->png.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Draw100FormulaPictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
