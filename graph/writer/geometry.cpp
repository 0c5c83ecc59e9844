// The page frame, the sizing of sampled curves and the dash styles.
#include <algorithm>
#include <cmath>

#include "core/preferences.h"
#include "core/word_connection.h"
#include "graph/model/dash.h"
#include "graph/writer/emission.h"
#include "graph/writer/services.h"
#include "platform/runtime/runtime.h"
#include "platform/word/word.h"

namespace qgraphw {

WriterOptions WriterOptions::FromPreferences() {
  const qcore::Preferences& p = qcore::Prefs();
  WriterOptions o;
  // FrameForPage refuses an intK of 0 or less, so an unset preference would otherwise leave the
  // graph without a frame.
  o.intK = p.intK > 0 ? p.intK : int16_t{5};
  o.intKD = p.intKD > 0 ? p.intKD : int16_t{8};
  o.blAutoKD = p.blAutoKD;
  o.blXkdUp = p.blXkdUp;
  o.blYkdLeft = p.blYkdLeft;
  o.blXtxtUp = p.blXtxtUp;
  o.blYtxtLeft = p.blYtxtLeft;
  return o;
}

// HasFrame and the page mapping of the writers go through this conversion. Fields not set here
// keep PageFrame's own defaults.
qcore::PageFrame KitFrame(const WordGeometry& g) {
  qcore::PageFrame f;
  f.originX = g.GraphOriginX;
  f.originY = g.GraphOriginY;
  f.unit = g.GraphUnit;
  return f;
}

std::optional<WordGeometry> FrameForPage(double pageWidth, double pageHeight, int32_t span, int16_t intK) {
  if (span <= 0 || intK <= 0 || !(pageWidth > 0) || !(pageHeight > 0)) return std::nullopt;
  WordGeometry g;
  // A 595 by 842 page puts the origin at (298, 421), as 297.5 goes to the even 298. With intK = 5
  // and span = 20 the unit is 596 / 100 = 5.96 points.
  g.GraphOriginX = static_cast<int32_t>(qrt::RoundHalfEven(pageWidth / 2));
  g.GraphOriginY = static_cast<int32_t>(qrt::RoundHalfEven(pageHeight / 2));
  // Held in 64 bits so that doubling it cannot overflow.
  const int64_t m = std::min(g.GraphOriginX, g.GraphOriginY);
  g.GraphUnit = static_cast<double>(2 * m) / (static_cast<double>(intK) * static_cast<double>(span));
  return g;
}

std::optional<WordGeometry> ComputeOriginAndUnit(int32_t span, const WriterOptions& opt) {
  try {
    const qword::PointF page = qcore::WordApp().ActiveDocument().PageSize(1);
    return FrameForPage(page.x, page.y, span, opt.intK);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<WordGeometry> PrepareGraphFrame(const qgraph::CoordSystemRecord& coords, const WriterOptions& opt) {
  // An XMax not above XMin gives a span of 0 or less, which ends as nullopt.
  return ComputeOriginAndUnit(static_cast<int32_t>(coords.XMax) - static_cast<int32_t>(coords.XMin), opt);
}

double DocumentPointsPerUnit(const qgraph::CoordSystemRecord& coords, const WriterOptions& opt) {
  if (!qcore::HasWordApp()) return 0;
  try {
    const qword::PointF page = qcore::WordApp().ActiveDocument().PageSize(1);
    const auto g = FrameForPage(page.x, page.y, static_cast<int32_t>(coords.XMax) - coords.XMin, opt.intK);
    return g ? g->GraphUnit : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::optional<SampleSizing> PrepareSampleArray(double from, double to) {
  // Equal ends pass: they come out as one row, which SampleRows then drops as too short.
  if (!std::isfinite(from) || !std::isfinite(to) || to < from) return std::nullopt;
  const double span = to - from;
  constexpr double kMaxRows = 32767;
  SampleSizing s;
  double n = std::floor(span / s.step);
  if (n > kMaxRows) {
    // Too many points even at the widest step: widen it so the whole range
    // still fits the 16-bit row count.
    s.step = span / (kMaxRows - 1);
    // 32767 rows have 32766 steps between them, hence the divisor above, and 32767 is already of
    // the form 3k + 1. A span of 20000 would need 40000 steps of 0.5, so its step becomes about
    // 0.61.
    s.rows = static_cast<int>(kMaxRows);
    return s;
  }
  // The 0.08 bound lies between the last two steps, 0.1 and 0.05, so drift from repeated
  // subtraction cannot add or lose a pass. A span of 100 stops at 0.15 with n = 666.
  while (n <= 500 && s.step >= 0.08) {
    s.step = s.step - 0.05;
    n = std::floor(span / s.step);
  }
  int rows = static_cast<int>(n);
  // Bézier paths need 3k + 1 points: 399 becomes 400, 400 stays and 401 becomes 403. Rows the
  // sampling loop does not reach are left to the curve's end rule.
  if (rows % 3 == 0) rows += 1;
  else if (rows % 3 == 2) rows += 2;
  s.rows = std::min(rows, static_cast<int>(kMaxRows));
  return s;
}

int DashStyleFromIndex(int16_t index) {
  switch (qgraph::DashPatternOf(index)) {
    case qgraph::DashPattern::LongDash: return qword::msoLineLongDash;
    case qgraph::DashPattern::Dash: return qword::msoLineDash;
    case qgraph::DashPattern::DashDot: return qword::msoLineDashDot;
    case qgraph::DashPattern::DashDotDot: return qword::msoLineDashDotDot;
    // Leaves the switch for the shared return, which also serves a pattern without a case here.
    case qgraph::DashPattern::Solid: break;
  }
  return qword::msoLineSolid;
}

}  // namespace qgraphw
