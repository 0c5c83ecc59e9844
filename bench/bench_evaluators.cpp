// The script engine beside muparser on the expressions curves are made of:
// each figure is the time of one evaluation, the variable set and the
// compiled expression evaluated, as a preview samples it.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <string>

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

void BM_Script(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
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
BENCHMARK(BM_Script)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Muparser(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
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
BENCHMARK(BM_Muparser)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Compilation, which the dialog does at every keystroke.
void BM_ScriptCompile(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
  qscript::ScriptEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.Compile(c.script));
}
BENCHMARK(BM_ScriptCompile)->DenseRange(0, 3);

void BM_MuparserCompile(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
  double x = 1;
  for (auto _ : state) {
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(c.peer);
    benchmark::DoNotOptimize(parser.Eval());
  }
}
BENCHMARK(BM_MuparserCompile)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
