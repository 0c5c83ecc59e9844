#include "charts/sector.h"

#include <cmath>

#include "charts/number_line.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

namespace {

constexpr double kPi = 3.14159265358979;

double ValueOf(const std::string& text) {
  try {
    return qrt::Val(qrt::Trim(text));
  } catch (const qrt::RuntimeError&) {
    return std::nan("");
  }
}

}  // namespace

double Round3(double v) { return qrt::Val(qrt::Format(v, "#.###")); }

SectorStep ChooseSectorStep(double A) {
  SectorStep s;
  s.k = std::floor(A / s.step);
  while (s.k <= 50 && s.step >= 0.1) {
    s.step = Round3(s.step - 0.05);
    s.k = std::floor(A / s.step);
  }
  return s;
}

std::vector<Pt> LeafPoints() {
  auto L = [](double t) { return SinglePt(30 * Round3(std::cos(t)), 30 * Round3(std::sin(t))); };
  auto M = [](double t) { return SinglePt(30 * (Round3(std::cos(t)) + 1), 30 * (Round3(std::sin(t)) + 1)); };
  std::vector<Pt> p;
  auto quarter = [&p](double from, double to, const auto& f) {
    for (double t = from; t <= to; t += 0.1)
      for (int i = 0; i < 3; ++i) p.push_back(f(t));
    // The tip: three distinct points, so the segment reaching it is a curve on the arc.
    const size_t n = p.size();
    p[n - 3] = f(to - 0.2);
    p[n - 2] = f(to - 0.1);
    p[n - 1] = f(to);
  };
  quarter(0, kPi / 2, L);
  quarter(kPi, 3 * kPi / 2, M);
  p.push_back(M(3 * kPi / 2));
  return p;
}

SectorResult ComputeSector(const std::string& angleText, const std::string& radiusText, int kind) {
  SectorResult out;
  if (kind == kLeaf) {
    SectorFigure f;
    f.role = "叶形";
    f.points = LeafPoints();
    out.figure = f;
    return out;
  }
  const double degrees = ValueOf(angleText);
  const double r = ValueOf(radiusText) * kPointsPerCm;
  if (!(r > 0) || !std::isfinite(r)) {
    out.message = kMsgRadius;
    return out;
  }
  const double A = degrees * kPi / 180;
  const SectorStep chosen = ChooseSectorStep(A);
  // No step: no curve to draw. A curve of points beyond 16-bit counts is none either.
  if (!std::isfinite(A) || !(chosen.k >= 1) || chosen.k > 10000) {
    out.message = "";
    return out;
  }
  // One step would draw a lone radius or a zero-length arc: two samples at least.
  const int k = std::max(2, static_cast<int>(chosen.k));
  const double s = chosen.step;
  auto V = [r](double t) { return SinglePt(r * Round3(std::cos(t)), r * Round3(std::sin(t))); };

  SectorFigure f;
  f.step = s;
  f.steps = k;
  f.points.assign(static_cast<size_t>(3 * k + 1), Pt{0, 0});
  size_t n = 0;
  double t = 0;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < 3; ++j) f.points[n++] = V(t);
    t += s;
  }
  // The arc ends exactly at A.
  for (size_t j = n - 3; j < n; ++j) f.points[j] = V(A);
  Pt& last = f.points.back();
  switch (kind) {
    case kSector:
      f.role = "完整的扇形";
      f.closed = true;
      last = SinglePt(0, 0);
      break;
    case kArc:
      f.role = "弧线";
      last = SinglePt(r * std::cos(A), r * std::sin(A));
      break;
    default:
      f.role = "弓形";
      f.closed = true;
      last = V(0);
      break;
  }
  // The bisector of the central angle points up once turned.
  f.rotation = 270 - degrees / 2;
  out.figure = f;
  return out;
}

}  // namespace qcharts
