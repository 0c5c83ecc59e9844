#include "charts/segment_diagram.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "charts/entry_numbers.h"
#include "charts/number_line.h"
#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

namespace {

// The entry read as the runtime reads numbers; nullopt when it overflows.
std::optional<double> NumberOf(const std::string& text) {
  try {
    return qrt::Val(text);
  } catch (const qrt::RuntimeError&) {
    return std::nullopt;
  }
}

// A multiple of the unit along the segment, in single precision as the
// coordinates are kept.
double X(float multiple, float unit, double originX) {
  volatile float along = multiple * unit;
  return static_cast<double>(static_cast<float>(static_cast<double>(along) + originX));
}

std::string D(int v) { return std::to_string(v); }

}  // namespace

SegmentDiagram ComputeSegmentDiagram(const SegmentDiagramEntries& e, double originX, double originY) {
  SegmentDiagram out;
  auto refuse = [&out] {
    out.outcome = SegmentDiagram::Outcome::Refused;
    return out;
  };
  const std::optional<int> h = Whole16(e.height, 2.84);
  if (!h) return refuse();
  const std::optional<double> cm = NumberOf(e.length);
  if (!cm || !(std::abs(*cm * kPointsPerCm) <= std::numeric_limits<int16_t>::max())) return refuse();
  const double lengthPt = *cm * kPointsPerCm;
  out.tickHeight = *h;
  const double top = originY - *h;

  auto tick = [&](int j, double x) {
    out.ticks.push_back(x);
    out.marks.push_back(LineMark("线段竖线" + D(j), x, top, x, originY));
  };
  auto part = [&](int j, double from, double to) { out.marks.push_back(LineMark("线段横线" + D(j), from, originY, to, originY)); };

  if (e.equalParts) {
    const std::optional<int> n = Whole16(e.count);
    if (!n || *n < 1) return refuse();
    const volatile float u = static_cast<float>(lengthPt / *n);
    out.divisor = *n;
    out.unit = u;
    for (int i = 1; i <= *n; ++i) {
      const double from = X(static_cast<float>(i - 1), u, originX);
      tick(i, from);
      part(i, from, X(static_cast<float>(i), u, originX));
    }
    tick(*n + 1, X(static_cast<float>(*n), u, originX));
    return out;
  }

  const std::string ratio = qcore::HalfWidthText(e.ratio);
  if (ratio.find(':') == std::string::npos) {
    out.outcome = SegmentDiagram::Outcome::Ignored;
    return out;
  }
  // Every piece is a term, an empty one 0 (a trailing ":" adds a part of length 0).
  std::vector<float> terms(1);
  std::string piece;
  for (size_t i = 0; i <= ratio.size(); ++i) {
    if (i == ratio.size() || ratio[i] == ':') {
      const std::optional<double> v = NumberOf(piece);
      if (!v || !std::isfinite(static_cast<float>(*v))) return refuse();
      terms.push_back(static_cast<float>(*v));
      piece.clear();
    } else {
      piece += ratio[i];
    }
  }
  // S(i), the running sums; terms[0] stands for S(0) = 0.
  std::vector<float> sums(terms.size(), 0.0f);
  float total = 0;
  for (size_t i = 1; i < terms.size(); ++i) {
    volatile float s = sums[i - 1] + terms[i];
    sums[i] = s;
    total = s;
  }
  // The parts share the whole length: the divisor is the terms' own total,
  // not a whole number near it, so 1.5:1.5 fills the segment too.
  if (!(total > 0) || !std::isfinite(total)) return refuse();
  const volatile float u = static_cast<float>(lengthPt / static_cast<double>(total));
  out.divisor = total;
  out.unit = u;
  tick(1, X(0.0f, u, originX));
  for (size_t i = 1; i < terms.size(); ++i) {
    const int j = static_cast<int>(i);
    volatile float from = sums[i] - terms[i];
    tick(j + 1, X(sums[i], u, originX));
    part(j, X(from, u, originX), out.ticks.back());
  }
  return out;
}

}  // namespace qcharts
