#pragma once
// A console reporter that also keeps every figure of the run, so that a
// benchmark's main can print figures side by side (a ratio, a difference, a
// floor) after the usual table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchfig {

class Keeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Of repeated runs the fastest is kept: on a shared machine the slower
    // ones measure the neighbours.
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double ms = r.GetAdjustedRealTime() * Scale(r.time_unit);
      auto [it, fresh] = ms_.emplace(r.benchmark_name(), ms);
      if (!fresh && ms < it->second) it->second = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Real time in milliseconds of a benchmark by its full name; < 0 when it did not run.
  double Ms(const std::string& name) const {
    auto it = ms_.find(name);
    return it == ms_.end() ? -1 : it->second;
  }
  // The same for "family/arg", whatever options follow in the name.
  double Ms(const std::string& family, long arg) const {
    const std::string stem = family + "/" + std::to_string(arg);
    for (const auto& [name, ms] : ms_)
      if (name.compare(0, stem.size(), stem) == 0 && (name.size() == stem.size() || name[stem.size()] == '/'))
        return ms;
    return -1;
  }

 private:
  static double Scale(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1;
      default: return 1e3;
    }
  }
  std::map<std::string, double> ms_;
};

// Runs the benchmarks, then hands the figures to `summary`.
template <typename Summary>
int Main(int argc, char** argv, Summary summary) {
  benchmark::Initialize(&argc, argv);
  Keeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  std::printf("\n");
  summary(keeper);
  benchmark::Shutdown();
  return 0;
}

// "name: small → large ms, ×ratio" for a family measured at two sizes.
inline void Ratio(const Keeper& k, const std::string& family, int small, int large) {
  const double a = k.Ms(family, small);
  const double b = k.Ms(family, large);
  if (a <= 0 || b <= 0) return;
  std::printf("%-34s %10.2f ms %10.2f ms   x%.1f for x%.0f the work\n", family.c_str(), a, b, b / a,
              static_cast<double>(large) / small);
}

}  // namespace benchfig
