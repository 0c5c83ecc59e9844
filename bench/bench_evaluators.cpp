// The script engine beside muparser on the expressions curves are made of:
// each figure is the time of one evaluation, the variable set and the
// compiled expression evaluated, as a preview samples it. Each expression's
// two figures run next to each other, and the run ends with a table of them
// side by side. On a shared machine run it as
//   bash scripts/bench.sh bench_evaluators --benchmark_repetitions=10
//        --benchmark_enable_random_interleaving=true
// so both engines meet the same load; the table then gives the fastest and
// the median repetition of each.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/script/script_engine.h"

namespace {

constexpr int kPoints = 10000;
double XAt(int i) { return 0.5 + i * 0.001; }

struct Case {
  const char* name;
  std::string script;  // our syntax
  std::string peer;    // the same function in muparser's syntax
};

// A sum no optimiser can shorten: 1/(x+1)+1/(x+2)+...+1/(x+40).
std::string FortyTerms() {
  std::string s;
  for (int k = 1; k <= 40; ++k) {
    if (k > 1) s += "+";
    s += "1/(x+" + std::to_string(k) + ")";
  }
  return s;
}

const Case kCases[] = {
    {"sine", "sin(2*x)+x^2/3", "sin(2*x)+x^2/3"},
    {"quintic", "3*x^5-2*x^4+5*x^3-x^2+7*x-4", "3*x^5-2*x^4+5*x^3-x^2+7*x-4"},
    {"damped_root", "sqr(abs(x))*exp(-x/5)", "sqrt(abs(x))*exp(-x/5)"},
    {"forty_terms", FortyTerms(), FortyTerms()},
};

void PerEvaluation(benchmark::State& state) {
  state.counters["ns_per_eval"] = benchmark::Counter(
      kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Script(benchmark::State& state, const Case& c) {
  qscript::ScriptEngine engine;
  const auto program = engine.Compile(c.script);
  double* x = engine.Bind("x");
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      *x = XAt(i);
      sum += engine.Evaluate(*program);
    }
    benchmark::DoNotOptimize(sum);
  }
  PerEvaluation(state);
}

void Muparser(benchmark::State& state, const Case& c) {
  mu::Parser parser;
  double x = 0;
  parser.DefineVar("x", &x);
  parser.SetExpr(c.peer);
  parser.Eval();  // the first evaluation compiles
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      x = XAt(i);
      sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  PerEvaluation(state);
}

// Compilation, which the dialog does at every keystroke.
void ScriptCompile(benchmark::State& state, const Case& c) {
  qscript::ScriptEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.Compile(c.script));
}

void MuparserCompile(benchmark::State& state, const Case& c) {
  double x = 1;
  for (auto _ : state) {
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(c.peer);
    benchmark::DoNotOptimize(parser.Eval());
  }
}

// The console's report, then each expression's figures side by side.
class SideBySide : public benchmark::ConsoleReporter {
 public:
  explicit SideBySide(std::vector<std::string> order) : order_(std::move(order)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // evaluate/<case>/<engine> or compile/<case>/<engine>
      const std::string name = run.benchmark_name();
      const auto second = name.rfind('/');
      if (second == std::string::npos) continue;
      double ns = 0;
      const auto counter = run.counters.find("ns_per_eval");
      if (counter != run.counters.end()) {
        ns = counter->second.value * 1e9;
      } else if (run.iterations > 0) {
        ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
             benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
      figures_[name.substr(0, second)][name.substr(second + 1)].push_back(ns);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-24s %21s %21s %13s\n", "", "script engine", "muparser", "ratio");
    std::printf("%-24s %10s %10s %10s %10s %6s %6s\n", "ns per run", "fastest", "median", "fastest", "median",
                "fast.", "med.");
    for (const std::string& what : order_) {
      auto& engines = figures_[what];
      auto& ours = engines["script"];
      auto& peer = engines["muparser"];
      if (ours.empty() || peer.empty()) continue;
      const auto [ours_min, ours_median] = MinMedian(ours);
      const auto [peer_min, peer_median] = MinMedian(peer);
      std::printf("%-24s %10.1f %10.1f %10.1f %10.1f %6.2f %6.2f\n", what.c_str(), ours_min, ours_median, peer_min,
                  peer_median, ours_min / peer_min, ours_median / peer_median);
    }
  }

 private:
  static std::pair<double, double> MinMedian(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
  }
  std::map<std::string, std::map<std::string, std::vector<double>>> figures_;
  std::vector<std::string> order_;  // the table's rows, as registered
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rows;
  for (const Case& c : kCases) {
    const std::string name = c.name;
    rows.push_back("evaluate/" + name);
    benchmark::RegisterBenchmark(("evaluate/" + name + "/script").c_str(), Script, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("evaluate/" + name + "/muparser").c_str(), Muparser, c)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const Case& c : kCases) {
    const std::string name = c.name;
    rows.push_back("compile/" + name);
    benchmark::RegisterBenchmark(("compile/" + name + "/script").c_str(), ScriptCompile, c);
    benchmark::RegisterBenchmark(("compile/" + name + "/muparser").c_str(), MuparserCompile, c);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SideBySide reporter(std::move(rows));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
