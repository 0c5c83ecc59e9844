// One long typed formula converted and inserted as an EQ field, with the
// embellishment on and off: the whole path of "gs" after the dialog. The
// figure to read is the CPU time per insertion. The same insertion at the end
// of a 200-page worksheet shows what the document's length adds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/big_document.h"
#include "bench/figures.h"
#include "core/database.h"
#include "core/preferences.h"
#include "core/word_connection.h"
#include "formula/insert.h"
#include "platform/ui/prompter.h"
#include "platform/system/system.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/word/word.h"

namespace {

// The in-process host: one application with one empty document.
class BenchHost : public qcore::WordHost {
 public:
  BenchHost() : app_(std::make_unique<qword::Application>()) {}
  qword::Application& Attach() override { return *app_; }
  qword::Application& Start() override { return *app_; }
  void Commit() override {}
  qword::Application& App() { return *app_; }

 private:
  std::unique_ptr<qword::Application> app_;
};

// A formula of n characters (code points) made of the pieces teachers type:
// fractions, powers, indices, roots, Greek letters and merged operators.
std::string LongFormula(std::size_t n) {
  const std::u32string piece = U"x^(n+1)+(a+b)/(c-d)-@a_1+g2+-y^2/5+A(5,3)<>hu(AB)+xl(CD)+";
  std::u32string out;
  while (out.size() + piece.size() <= n) out += piece;
  out.append(n - out.size(), U'z');
  std::string utf8;
  for (char32_t c : out) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {  // the pieces hold nothing beyond the first three planes of UTF-8
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

namespace fs = std::filesystem;

// A program folder with the database schema, a data folder, and the host
// attached as a command attaches it.
void Attach(const std::shared_ptr<BenchHost>& host) {
  const fs::path dir = fs::temp_directory_path() / ("bench-formula-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "prog" / "resources" / "db");
  fs::copy_file(std::string(QUORBLEX_SOURCE_DIR) + "/resources/db/schema.sql", dir / "prog" / "resources" / "db" / "schema.sql");
  std::ofstream(dir / "prog" / "Zentrivo.dot") << "template";
  qsys::SetProgramFolder((dir / "prog").string());
  setenv("QUORBLEX_DATA", (dir / "data").c_str(), 1);
  setenv("QUORBLEX_WORD_HOME", (dir / "word").c_str(), 1);
  host->App().AddDocument("").SetAttachedTemplate((dir / "prog" / "Zentrivo.dot").string());
  qcore::SetWordHost(host);
  qcore::Document_init();

}

BenchHost& AttachedHost() {
  static const auto host = [] {
    auto h = std::make_shared<BenchHost>();
    qui::SetPrompter(std::make_shared<qui::ScriptedPrompter>());
    Attach(h);
    std::atexit([] {
      qcore::CloseDatabase();
      fs::remove_all(fs::temp_directory_path() / ("bench-formula-" + std::to_string(::getpid())));
    });
    return h;
  }();
  return *host;
}

void InsertLongFormula(benchmark::State& state, bool embellish, int pages = 0) {
  BenchHost& host = AttachedHost();
  qcore::Prefs().EmbellishFormula = embellish;
  const std::string formula = LongFormula(static_cast<std::size_t>(state.range(0)));
  const qword::Story before = benchdoc::Pages(pages, pages > 0 ? 500 : 0).main;
  for (auto _ : state) {
    state.PauseTiming();
    // Each round starts on the same document, typing at its end.
    qword::Doc doc = host.App().ActiveDocument();
    if (pages == 0) {
      doc.Content().SetText("");
    } else {
      doc.Data().main = before;
      // A process finds the fields of what it loaded once, at its first need;
      // the figure is the insertion's own.
      benchmark::DoNotOptimize(doc.Fields().Count());
    }
    const int end = doc.Content().End() - 1;
    doc.Range(end, end).Select();
    state.ResumeTiming();
    qformula::InsertEqFormula(formula);
  }
}

void BM_InsertEqFormulaEmbellished(benchmark::State& state) { InsertLongFormula(state, true); }
void BM_InsertEqFormulaPlain(benchmark::State& state) { InsertLongFormula(state, false); }
BENCHMARK(BM_InsertEqFormulaEmbellished)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertEqFormulaPlain)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
void BM_InsertEqFormulaEmbellishedAfter200Pages(benchmark::State& state) { InsertLongFormula(state, true, 200); }
BENCHMARK(BM_InsertEqFormulaEmbellishedAfter200Pages)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchfig::Main(argc, argv, [](const benchfig::Keeper& k) {
    benchfig::Ratio(k, "BM_InsertEqFormulaEmbellished", 1000, 5000);
    benchfig::Ratio(k, "BM_InsertEqFormulaPlain", 1000, 5000);
    const double empty = k.Ms("BM_InsertEqFormulaEmbellished", 1000);
    const double large = k.Ms("BM_InsertEqFormulaEmbellishedAfter200Pages", 1000);
    if (empty > 0 && large > 0)
      std::printf("1000 characters embellished: empty document %.2f ms, after 200 pages %.2f ms: x%.2f\n", empty, large,
                  large / empty);
  });
}
