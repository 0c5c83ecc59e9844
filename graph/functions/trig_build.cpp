#include "graph/functions/trig_build.h"

#include <algorithm>
#include <cmath>

#include "graph/functions/pi_labels.h"
#include "graph/functions/sample_view.h"
#include "graph/model/curves.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qgraph {
namespace {

constexpr double kPi = kPi15;
constexpr double kDegree = kPi15 / 180;
constexpr double kScanStep = 0.01;

// Two decimals as the labels and intervals keep them: "#.##" read back. A
// number too large to have decimals stays as it is.
double Round2(double v) {
  if (!(std::abs(v) < 1e15)) return v;
  return qrt::Val(qrt::Format(v, "#.##"));
}

Built<TrigRecord> Refused(TabMessage msg) {
  Built<TrigRecord> out;
  out.message = std::move(msg);
  return out;
}

// The number of periods: the count box rounded half to even; 0 when it does
// not evaluate or leaves the 16-bit range.
int PeriodCount(const std::string& text) {
  const auto v = EvalInput(text);
  if (!v) return 0;
  try {
    return qrt::CInt(*v);
  } catch (const qrt::RuntimeError&) {
    return 0;
  }
}

}  // namespace

int16_t StartModeOf(int startOption) {
  if (startOption == kStartSymmetric) return 0;
  if (startOption == kStartFivePoint) return 1;
  return 2;
}

int StartOptionOf(int16_t startMode) {
  if (startMode == 0) return kStartSymmetric;
  if (startMode == 1) return kStartFivePoint;
  return kStartGiven;
}

std::vector<XInterval> VisibleIntervals(const TrigRecord& item, double from, double to, const ViewRange& view) {
  // A sample where the function is undefined counts as outside the view.
  auto outside = [&](double x, const std::optional<double>& y) { return !y || IsOutsideView(view, x, *y); };
  auto sample = [&](int64_t j) { return from + static_cast<double>(j) * kScanStep; };
  std::vector<XInterval> pieces(1);
  size_t c = 0;
  const double span = (to - from) / kScanStep;
  if (!(span + 1e-9 >= 1)) return pieces;  // no pair of samples
  const auto last = static_cast<int64_t>(std::floor(std::min(span + 1e-9, 9e15)));
  // Pairs left of the view open nothing and right of it only close the open
  // piece (the first one does): the scan skips the rest.
  auto clampIndex = [&](double j) { return static_cast<int64_t>(std::clamp(j, 0.0, static_cast<double>(last))); };
  const int64_t lo = std::max<int64_t>(1, clampIndex(std::ceil((view.XMin - from) / kScanStep) - 1));
  const int64_t hi = clampIndex(std::floor((view.XMax - from) / kScanStep) + 2);
  double x1 = sample(lo - 1);
  std::optional<double> y1 = TrigValue(item, x1);
  for (int64_t j = lo; j <= hi; ++j) {
    const double x2 = sample(j);
    const std::optional<double> y2 = TrigValue(item, x2);
    if (!outside(x1, y1) && !outside(x2, y2)) {
      if (pieces[c].FromSet == 0) {
        pieces[c].From = Round2(x1);
        pieces[c].FromSet = kYes;
      }
    } else if (pieces[c].FromSet != 0 && pieces[c].ToSet == 0) {
      pieces[c].To = Round2(x1);
      pieces[c].ToSet = kYes;
      pieces.emplace_back();
      ++c;
    }
    x1 = x2;
    y1 = y2;
  }
  if (pieces[c].FromSet == 0) {
    if (c == 0) return pieces;
    pieces.pop_back();
    --c;
  }
  // A piece still open at the last sample ends there.
  const double xe = sample(last);
  if (!outside(xe, TrigValue(item, xe)) && pieces[c].ToSet == 0) {
    pieces[c].To = item.Kind == 2 ? xe : Round2(xe);
    pieces[c].ToSet = kYes;
  }
  return pieces;
}

std::vector<KeyPoint> TrigKeyPoints(const TrigRecord& item, int first, int count, const std::string& phiText,
                                    const std::string& wText, bool radians) {
  std::vector<KeyPoint> points;
  points.reserve(static_cast<size_t>(std::max(count, 0)));
  const std::string b = "-" + qrt::Trim(phiText);
  // A phase typed in degrees names no multiple of π: only a zero one lets
  // the labels stay exact.
  const bool exact = radians || item.Phi == 0;
  for (int i = 0; i < count; ++i) {
    const int k = first + i;
    const double theta = k * kPi / 2;
    KeyPoint kp;
    kp.X = (theta - item.Phi) / item.W;
    const double u = item.W * kp.X + item.Phi;
    kp.Y = Round2(item.A * (item.Kind == 0 ? std::sin(u) : std::cos(u)) + item.K);
    std::optional<std::string> label;
    if (exact) label = AngleToPiText(k == 0 ? "0" : qrt::TrimmedNumberText(k) + "*pi/2", b, wText);
    kp.XLabel = label ? *label : NumericLabel(kp.X);
    kp.YLabel = qrt::NumberText(kp.Y);
    points.push_back(std::move(kp));
  }
  return points;
}

Built<TrigRecord> BuildTrig(const TrigInput& in, const ViewRange& view, TrigRecord rec) {
  if (in.kind < 0 || in.kind > 7) return Refused(PlainMessage(kMsgNoForm));
  const bool sineOrCosine = in.kind <= 1, tangent = in.kind == 2 || in.kind == 3, inverse = in.kind >= 4;
  // Degrees turn into radians; the x of the inverse kinds is a plain number.
  const double unit = in.radians || inverse ? 1.0 : kDegree;
  double a = 0, w = 0, phi = 0, k = 0;
  if (!inverse) {
    a = EvalOrZero(in.a);
    w = EvalOrZero(in.w);
    k = EvalOrZero(in.k);
    phi = EvalOrZero(in.phi) * unit;
    if (w == 0 || !std::isfinite(w)) return Refused(RangeErrorMessage());
  }

  double from = 0, to = 0;
  bool keyPoints = false;
  int firstAngle = 0, angles = 0;
  const bool periods = in.periods && !inverse;
  if (periods) {
    const int p = PeriodCount(in.xmin);
    if (p < 1) return Refused(RangeErrorMessage());
    // W·x + Φ runs over p periods (half periods of π for the tangents).
    const double sweep = sineOrCosine ? 2 * p * kPi : p * kPi;
    if (in.startOption == kStartSymmetric) {
      from = (-sweep / 2 - phi) / w;
      to = (sweep / 2 - phi) / w;
      keyPoints = sineOrCosine;
      firstAngle = -2 * p, angles = 4 * p + 1;
    } else if (in.startOption == kStartFivePoint && sineOrCosine) {
      from = -phi / w;
      to = (sweep - phi) / w;
      keyPoints = true;
      firstAngle = 0, angles = 5;
    } else {
      const auto s = RangeValue(in.xmax);
      if (!s) return Refused(RangeErrorMessage());
      from = *s * unit;
      to = from + sweep / std::abs(w);
    }
    // A negative frequency runs the same sweep from right to left.
    if (from > to) std::swap(from, to);
  } else {
    const auto f = RangeValue(in.xmin), t = RangeValue(in.xmax);
    if (!f || !t) return Refused(RangeErrorMessage());
    from = *f * unit;
    to = *t * unit;
  }
  if ((in.kind == 4 || in.kind == 5) && (from < -1 || to > 1)) return Refused(PlainMessage(kMsgArcRange));
  if (!(from < to) || !std::isfinite(from) || !std::isfinite(to)) return Refused(RangeErrorMessage());

  Built<TrigRecord> out;
  out.extent = {view.XMin, view.XMax, view.YMin, view.YMax};
  rec.Kind = static_cast<int16_t>(in.kind);
  if (!inverse) {
    rec.A = a;
    rec.W = w;
    rec.Phi = phi;
    rec.K = k;
  }
  if (sineOrCosine) {
    out.extent = {from, to, k - std::abs(a), k + std::abs(a)};
    rec.Intervals = {XInterval{from, to, kNo, kNo}};
    // Range and given-start mode mark no key points: a modified item keeps
    // none of its earlier build either.
    rec.KeyPoints = keyPoints ? TrigKeyPoints(rec, firstAngle, angles, in.phi, in.w, in.radians)
                              : std::vector<KeyPoint>{};
  } else if (tangent) {
    // The scan keeps the curve inside the view, so only its x range is asked
    // about, and only when a number of periods made it.
    if (periods) out.extent.XFrom = from, out.extent.XTo = to;
    rec.Intervals = VisibleIntervals(rec, from, to, view);
  } else {
    if (in.kind >= 6) {
      // The item's own y extent: both are monotonic.
      const double y1 = std::atan(from), y2 = std::atan(to);
      out.extent = in.kind == 6 ? Extent{from, to, y1, y2} : Extent{from, to, kPi / 2 - y2, kPi / 2 - y1};
    }
    rec.Intervals = {XInterval{from, to, kNo, kNo}};
  }
  rec.DrawSymmetryAxes = FlagOf(in.axes);
  rec.MarkExtrema = FlagOf(in.extrema);
  rec.MarkZeros = FlagOf(in.zeros);
  rec.RangeMode = in.periods ? 0 : 1;
  rec.StartMode = StartModeOf(in.startOption);
  rec.AText = in.a;
  rec.WText = in.w;
  rec.PhiText = in.phi;
  rec.KText = in.k;
  rec.XFromText = in.xmin;
  rec.XToText = in.xmax;
  rec.Radians = FlagOf(in.radians);
  out.record = std::move(rec);
  return out;
}

namespace {
// The leading number of a range box; one too large to read is out of range.
double LeadingNumber(const std::string& text) {
  try {
    return qrt::Val(text);
  } catch (const qrt::RuntimeError&) {
    return HUGE_VAL;
  }
}
}  // namespace

std::optional<std::string> ArcRangeStart(const std::string& text) {
  const double v = LeadingNumber(text);
  if (v < -1 || v >= 1) return std::string("-1");
  return std::nullopt;
}

std::optional<std::string> ArcRangeEnd(const std::string& text) {
  const double v = LeadingNumber(text);
  if (v > 1 || v <= -1) return std::string("1");
  return std::nullopt;
}

}  // namespace qgraph
