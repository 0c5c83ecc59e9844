// Rendering costs: one typical EQ field (layout and painting), one GIF tick
// label through the renderer library's entry point, and a page of a long
// worksheet drawn by the host, without and with a change to the document
// since the last page was drawn (the layout is computed once per change).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/latex/latex.h"
#include "platform/mathlayout/eq.h"
#include "platform/mathlayout/gui.h"
#include "platform/word/layout.h"
#include "platform/word/render.h"
#include "platform/word/story.h"

namespace {

std::vector<qmath::StyledChar> TypicalField() {
  // A tick label as the graph writer writes it: a fraction of pi with a root.
  qmath::CharStyle st;
  std::vector<qmath::StyledChar> code = qmath::Styled(U"EQ \\F(", st);
  qmath::CharStyle greek = st;
  greek.font = "Symbol";
  greek.italic = true;
  code.push_back({U'p', greek});
  for (const auto& c : qmath::Styled(U",\\R(,2))", st)) code.push_back(c);
  return code;
}

void BM_EqFieldLayoutAndPaint(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const auto code = TypicalField();
  for (auto _ : state) {
    auto box = qmath::LayoutFieldCode(code);
    QImage img = qmath::RenderToImage(*box, 2, 2);
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_EqFieldLayoutAndPaint)->Unit(benchmark::kMicrosecond);

void BM_GifTickLabel(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const std::string path = (std::filesystem::temp_directory_path() / "quorblex-bench-label.gif").string();
  for (auto _ : state) {
    const int rc = qlatex::CreateGif("$\\frac{ \\pi }{2}$", path.c_str());
    if (rc != 0) state.SkipWithError("CreateGifFromEq failed");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_GifTickLabel)->Unit(benchmark::kMicrosecond);

// A worksheet of that many paragraphs: Chinese text with two formulas a
// paragraph (a fraction and a power), some paragraphs long enough to wrap.
qword::Document Worksheet(int paragraphs) {
  qword::Document doc;
  doc.main = qword::NewStory();
  std::u32string text;
  for (int k = 0; k < paragraphs; ++k) {
    text += U"第" + std::u32string(1, static_cast<char32_t>(U'0' + k % 10)) + U"题．化简 \x13" U"EQ \\F(x＋1,x－1)\x15＋x\x13" +
            U"EQ \\S\\UP6(2)\x15 的结果是";
    if (k % 3 == 0) text += U"，并说明每一步的理由，写出完整的解题过程 and the steps in words";
    text += U"\r";
  }
  qword::InsertText(doc.main, 0, text, qword::CharFormat{});
  return doc;
}

void BM_PageUnchanged(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  const qword::Document doc = Worksheet(static_cast<int>(state.range(0)));
  const int pages = qword::SharedLayout(doc)->pages;
  int page = 1;
  for (auto _ : state) {
    QImage img = qword::RenderPage(doc, page, 96);
    benchmark::DoNotOptimize(img.bits());
    page = page % pages + 1;
  }
  state.counters["pages"] = pages;
}
// 1500 paragraphs make 84 pages, 3600 about 200.
BENCHMARK(BM_PageUnchanged)->Arg(1500)->Arg(3600)->Unit(benchmark::kMillisecond);

void BM_PageAfterAChange(benchmark::State& state) {
  qmath::EnsureGuiApplication();
  qword::Document doc = Worksheet(static_cast<int>(state.range(0)));
  const int pages = qword::SharedLayout(doc)->pages;
  int page = 1;
  for (auto _ : state) {
    // One character typed at the start: every position after it moves.
    qword::InsertText(doc.main, 0, U"x", qword::CharFormat{});
    QImage img = qword::RenderPage(doc, page, 96);
    benchmark::DoNotOptimize(img.bits());
    page = page % pages + 1;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PageAfterAChange)->Arg(1500)->Arg(3600)->Unit(benchmark::kMillisecond);

void BM_InformationAfterAChange(benchmark::State& state) {
  // What a command pays for Selection.Information after each edit.
  qmath::EnsureGuiApplication();
  qword::Document doc = Worksheet(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qword::InsertText(doc.main, 0, U"x", qword::CharFormat{});
    benchmark::DoNotOptimize(qword::PositionOf(*qword::SharedLayout(doc), 1000));
  }
}
BENCHMARK(BM_InformationAfterAChange)->Arg(1500)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
