/*
 * Gives the tests exact equality and readable failure output for intervals and key points, and an
 * independent reference for visible pieces. The operators sit in the namespace of their operand
 * types, so argument-dependent lookup finds them when whole vectors or the tuples from Fields are
 * compared.
 */
#pragma once
// Whole-record comparisons of trigonometric items, and a plain scan of the
// visible pieces over every sample (no clipping) to hold the builder's scan
// against.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

#include "graph/functions/sample_view.h"
#include "graph/model/curves.h"
#include "graph/model/records.h"
#include "platform/runtime/runtime.h"

namespace qgraph {

// Exact on doubles, with no tolerance; the set flags count too, so an unset end at 0 differs from
// a set one.
inline bool operator==(const XInterval& a, const XInterval& b) {
  return std::tie(a.From, a.To, a.FromSet, a.ToSet) == std::tie(b.From, b.To, b.FromSet, b.ToSet);
}
inline std::ostream& operator<<(std::ostream& os, const XInterval& v) {
  return os << "[" << v.From << (v.FromSet ? "*" : "") << ", " << v.To << (v.ToSet ? "*" : "") << "]";
}
inline bool operator==(const KeyPoint& a, const KeyPoint& b) {
  return std::tie(a.X, a.Y, a.XLabel, a.YLabel) == std::tie(b.X, b.Y, b.XLabel, b.YLabel);
}
inline std::ostream& operator<<(std::ostream& os, const KeyPoint& k) {
  return os << "(" << k.X << " " << k.XLabel << ", " << k.Y << " " << k.YLabel << ")";
}

}  // namespace qgraph

namespace trigtest {

// Holds references, not copies: the record must outlive the tuple.
inline auto Fields(const qgraph::TrigRecord& r) {
  return std::tie(r.Kind, r.A, r.W, r.Phi, r.K, r.DrawSymmetryAxes, r.MarkExtrema, r.MarkZeros, r.Intervals,
                  r.KeyPoints, r.RangeMode, r.StartMode, r.AText, r.WText, r.PhiText, r.KText, r.XFromText,
                  r.XToText, r.Radians, r.LineStyle, r.LineWidth, r.LineColor);
}

// Every pair of samples from `from` in steps of 0.01 up to `to`, as plainly
// as the rule reads.
inline std::vector<qgraph::XInterval> PlainScan(const qgraph::TrigRecord& item, double from, double to,
                                                const qgraph::ViewRange& v) {
  using qgraph::XInterval;
  auto round2 = [](double x) { return qrt::Val(qrt::Format(x, "#.##")); };
  // A sample without a value counts as outside, so it ends a piece.
  auto out = [&](double x, std::optional<double> y) { return !y || qgraph::IsOutsideView(v, x, *y); };
  std::vector<XInterval> p(1);
  size_t c = 0;
  // The 1e-9 keeps a quotient just under a whole number from losing its last sample; -π to π gives
  // 628 steps.
  const auto last = static_cast<long>(std::floor((to - from) / 0.01 + 1e-9));
  double x1 = from;
  auto y1 = qgraph::TrigValue(item, x1);
  for (long j = 1; j <= last; ++j) {
    const double x2 = from + static_cast<double>(j) * 0.01;
    const auto y2 = qgraph::TrigValue(item, x2);
    // A piece needs two neighbouring visible samples; a lone one opens nothing.
    if (!out(x1, y1) && !out(x2, y2)) {
      if (!p[c].FromSet) p[c].From = round2(x1), p[c].FromSet = -1;
    } else if (p[c].FromSet && !p[c].ToSet) {
      p[c].To = round2(x1), p[c].ToSet = -1;
      p.emplace_back();
      ++c;
    }
    x1 = x2, y1 = y2;
  }
  // Drops the unopened trailing entry, but a sole entry stays, so the result is never empty.
  if (!p[c].FromSet) {
    if (c == 0) return p;
    p.pop_back();
    --c;
  }
  // Closes a piece still open at the last sample; kind 2 keeps 3.1384..., the others store 3.14.
  if (!out(x1, y1) && !p[c].ToSet) p[c].To = item.Kind == 2 ? x1 : round2(x1), p[c].ToSet = -1;
  return p;
}

}  // namespace trigtest
