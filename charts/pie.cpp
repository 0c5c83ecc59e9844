/*
 * Turns data text and a radius into the sectors of a pie chart, one closed curve per value.
 * ComputePie splits the text, reads each piece strictly as a number, and refuses the whole chart
 * if one piece or the radius will not do. It then walks round the circle, each sector starting at
 * the angle where the last one ended, and has ApplyRandomFill colour or pattern it.
 */
#include "charts/pie.h"

#include <cmath>

#include "charts/number_line.h"
#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

namespace {

// The whole piece is one decimal number (blanks and tabs around it allowed).
std::optional<double> NumberOf(const std::string& piece) {
  std::string t;
  for (char c : piece)
    if (c != ' ' && c != '\t') t += c;
  if (t.empty()) return std::nullopt;
  // The scan has to reach the end of the text before Val sees it, so "12abc", "1.2.3" and "2e" are
  // refused whole and not read as far as they make sense.
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const size_t expStart = j;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (j == expStart) return std::nullopt;
    i = j;
  }
  if (i != t.size()) return std::nullopt;
  try {
    const double v = qrt::Val(t);
    if (std::isfinite(v)) return v;
  } catch (const qrt::RuntimeError&) {
  }
  return std::nullopt;
}

}  // namespace

// Blank pieces are dropped, so "3,,5" gives two values; the pieces kept are not trimmed.
std::vector<std::string> SplitChartData(const std::string& text) {
  const std::string narrow = qcore::HalfWidthText(text);
  std::vector<std::string> pieces(1);
  for (char c : narrow) {
    if (c == ':' || c == ',' || c == '\r' || c == '\n') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  std::vector<std::string> out;
  for (const std::string& p : pieces)
    if (!qrt::Trim(p).empty()) out.push_back(p);
  return out;
}

PieRandom PieRandom::Runtime() {
  return {[] { qrt::Randomize(); }, [] { return qrt::Rnd(); }};
}

// The caller keeps lastPattern from one mark to the next. The source must vary: one that repeats a
// single number would never leave the pattern loop on the second mark. With numbers from 0 up to
// but not including 1, patterns run from 14 to 47.
void ApplyRandomFill(Mark& mark, PieFill fill, const PieRandom& random, int& lastPattern) {
  if (fill == PieFill::RandomColor) {
    random.reseed();
    const int r = static_cast<int>(std::floor(random.next() * 255));
    const int g = static_cast<int>(std::floor(random.next() * 255));
    const int b = static_cast<int>(std::floor(random.next() * 255));
    mark.fillColor = RGB(r, g, b);
  } else if (fill == PieFill::RandomPattern) {
    // Neighbours never share a pattern.
    int pattern = lastPattern;
    while (pattern == lastPattern) pattern = static_cast<int>(std::floor(random.next() * 34 + 14));
    lastPattern = pattern;
    mark.fillColor = RGB(0, 0, 0);
    mark.fillPattern = pattern;
  }
}

PieResult ComputePie(const std::string& dataText, const std::string& radiusText, PieFill fill,
                     const PieRandom& random, double originX, double originY) {
  PieResult out;
  const std::vector<std::string> pieces = SplitChartData(dataText);
  std::vector<float> values;
  float total = 0;
  for (const std::string& p : pieces) {
    const std::optional<double> v = NumberOf(p);
    if (!v || *v < 0 || std::abs(*v) > 3.4e38) {
      out.refused = true;
      return out;
    }
    values.push_back(static_cast<float>(*v));
    total += values.back();
  }
  double R = 0;
  try {
    R = static_cast<float>(qrt::Val(qrt::Trim(radiusText)) * kPointsPerCm);
  } catch (const qrt::RuntimeError&) {
    R = 0;
  }
  // A zero beside positive values is accepted, but all zeros are refused, since the total divides
  // below. An unreadable radius arrives here as 0.
  if (values.empty() || !(total > 0) || !std::isfinite(total) || !(R > 0) || R > 16000) {
    out.refused = true;
    return out;
  }

  const Pt C = SinglePt(originX, originY);
  float a0 = 0;
  int lastPattern = -1;
  for (size_t j = 0; j < values.size(); ++j) {
    // Each value takes its share of the full turn: 1, 1, 2 end at about 1.57, 3.14 and 6.28.
    const float a1 = static_cast<float>(static_cast<double>(values[j]) * (6.28318530717958 / static_cast<double>(total)) +
                                        static_cast<double>(a0));
    std::vector<Pt> samples;
    for (float t = a0; t <= a1;) {
      samples.push_back(SinglePt(R * std::cos(static_cast<double>(t)) + originX,
                                 R * std::sin(static_cast<double>(t)) + originY));
      // The volatile store forces rounding to single precision at every step, so the number of
      // samples does not depend on extra register precision.
      volatile float next = t + 0.1f;
      t = next;
    }
    const int m = static_cast<int>(samples.size());
    // Pads the count so that L is one more than a multiple of three, as a chain of cubic Bézier
    // segments needs: 16 samples give 64, then 65, and L = 73 = 3 * 24 + 1.
    int c = 4 * m;
    if (c % 3 == 0) c += 2;
    else if (c % 3 == 1) c += 1;
    const int L = c + 8;
    const Pt E = SinglePt(R * std::cos(static_cast<double>(a1)) + originX, R * std::sin(static_cast<double>(a1)) + originY);
    std::vector<Pt> p(static_cast<size_t>(L) + 1);  // 1-based
    for (int i = 1; i <= 4; ++i) p[static_cast<size_t>(i)] = C;
    for (int i = 0; i < m; ++i)
      for (int q = 4 * i + 5; q <= 4 * i + 8; ++q) p[static_cast<size_t>(q)] = samples[static_cast<size_t>(i)];
    p[static_cast<size_t>(4 * m + 4)] = E;
    for (int i = L - 3; i <= L; ++i) p[static_cast<size_t>(i)] = C;
    // Laid over the last sample's copies, so no slot stays unset: with L = 73 the end point takes
    // 66 to 69 and the centre 70 to 73.
    for (int i = L - 7; i <= L - 4; ++i) p[static_cast<size_t>(i)] = E;

    Mark mark;
    mark.kind = Mark::Kind::Curve;
    mark.role = "扇形" + pieces[j];
    mark.points.assign(p.begin() + 1, p.end());
    // The outline ends where it starts: closed, the sector can show its fill.
    mark.closed = true;
    ApplyRandomFill(mark, fill, random, lastPattern);
    out.marks.push_back(mark);
    out.sectors.push_back({static_cast<double>(a0), static_cast<double>(a1), m});
    // Passing on the rounded angle makes the next sector start exactly where this one ends.
    a0 = a1;
  }
  return out;
}

}  // namespace qcharts
