#include "graph/model/tick_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/runtime/runtime.h"

namespace qgraph {
namespace {

// How far over the x axis a plain label starts, and how wide a plain label
// may grow, in points.
constexpr double kLineRoom = 15;
constexpr double kMaxPlainWidth = 60;
// The room a formula's box keeps past its estimated ink, to the right, so
// that its picture, up to a few tenths wider than the estimate, never wraps;
// a fraction's bar reaches its right end, and a point keeps two fractions'
// bars from reading as one. Plain text needs none: its estimated advances
// are the widest of the readers' faces.
constexpr double kFormulaRightRoom = 0.5, kFractionRightRoom = 1;
// How deep a box reaches below where its text starts: a line of 10-point
// text stands on its baseline 10 points down in the reader that sets it
// lowest; letters with a tail, a radical's foot and Chinese characters go
// below it; a fraction's denominator ends near 24 points down.
constexpr double kLineToBaseline = 10, kLineWithTails = 12.5, kFractionDepth = 24.5;
// A line of 10-point text: the ink of digits and capitals lies between these
// depths below the top of its box; a fraction takes two lines and its bar.
constexpr double kInkTop = 2.5, kInkBottom = 11;
constexpr double kFractionInkTop = 2, kFractionInkBottom = 24;
// A fraction's bar reaches past its wider row.
constexpr double kBarOverhang = 2;
// The EQ field sets a minus or plus as a full-width operator.
constexpr double kOperatorWidth = 9.6;
// How far a label's ink keeps from the y axis line it stands beside.
constexpr double kAxisClearance = 1.5;

// Advance widths of 10-point characters in the labels' serif face.
double CharWidth(char32_t c) {
  if (c >= '0' && c <= '9') return 6.4;
  if (c == '-') return 3.4;
  if (c == '.' || c == ',' || c == ' ') return 3.2;
  if (c == '(' || c == ')') return 3.9;
  if (c == '+' || c == '=' || c == '<' || c == '>') return 8.4;
  if (c == 'M' || c == 'W') return 9.5;
  if (c >= 'A' && c <= 'Z') return 7.3;
  if (c >= 'a' && c <= 'z') return 6;
  if (c < 0x80) return 6;
  if (c >= 0x2E80) return 10;  // Chinese and full-width forms
  return 6.5;                  // Greek letters and signs
}

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(len);
  }
  return out;
}

double PlainWidth(const std::string& text) {
  double w = 0;
  for (char32_t c : Decode(text)) w += CharWidth(c);
  return w;
}

bool StartsWithNoCase(const std::string& s, size_t at, const char* word) {
  for (size_t k = 0; word[k] != 0; ++k) {
    if (at + k >= s.size() || std::tolower(static_cast<unsigned char>(s[at + k])) != word[k]) return false;
  }
  return true;
}

// One row of a formula as the EQ field shows it: "pi" and "@x" are one Greek
// letter, "sqr" a radical sign, a minus a full-width operator; the marks of
// scripts take no room of their own.
double FormulaRowWidth(const std::string& row) {
  double w = 0;
  for (size_t i = 0; i < row.size();) {
    if (StartsWithNoCase(row, i, "pi")) {
      w += 6.5;
      i += 2;
    } else if (StartsWithNoCase(row, i, "sqr")) {
      w += 4.6;
      i += 3;
      if (i < row.size() && (row[i] == 't' || row[i] == 'T')) ++i;
      // The radicand's brackets only delimit it: the sign's bar covers it.
      if (i < row.size() && row[i] == '(') {
        int depth = 0;
        size_t end = i;
        for (; end < row.size(); ++end) {
          depth += row[end] == '(' ? 1 : row[end] == ')' ? -1 : 0;
          if (depth == 0) break;
        }
        w += FormulaRowWidth(row.substr(i + 1, end - i - 1));
        i = end + 1;
      }
    } else if (row[i] == '@' && i + 1 < row.size()) {
      w += 6.5;
      i += 2;
    } else if (row[i] == '^' || row[i] == '_' || row[i] == '{' || row[i] == '}') {
      ++i;
    } else if (row[i] == '-' || row[i] == '+') {
      w += kOperatorWidth;
      ++i;
    } else {
      const unsigned char b = static_cast<unsigned char>(row[i]);
      const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
      w += CharWidth(Decode(row.substr(i, len)).front());
      i += len;
    }
  }
  return w;
}

// The first "/" outside brackets, where the formula is a fraction.
size_t FractionBar(const std::string& s) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(' || s[i] == '{') ++depth;
    if (s[i] == ')' || s[i] == '}') --depth;
    if (s[i] == '/' && depth == 0) return i;
  }
  return std::string::npos;
}

// A fraction's part without the brackets that only group it: "(2@p)" is
// typed for the numerator 2π.
std::string Ungrouped(std::string part) {
  if (part.size() >= 2 && part.front() == '(' && part.back() == ')') {
    int depth = 0;
    for (size_t i = 0; i + 1 < part.size(); ++i) {
      depth += part[i] == '(' ? 1 : part[i] == ')' ? -1 : 0;
      if (depth == 0) return part;  // "(a)(b)": the brackets are not one pair
    }
    part = part.substr(1, part.size() - 2);
  }
  return part;
}

int Rank(const TickEntry& e) {
  if (e.Owner.rfind("point_", 0) == 0) return 0;
  if (e.Owner == "zbx") return 2;
  return 1;  // a key point's, or any other item's
}

// Two boxes clash when they overlap (meeting on an edge is not overlapping),
// or when they start on one line and stand closer than a point side by side:
// "2" just before "5π/6" reads "25π/6".
constexpr double kGap = 1, kSameLine = 5;
bool Clash(const LabelRect& a, const LabelRect& b) {
  const bool down = a.top < b.bottom() && b.top < a.bottom();
  const double gap = std::abs(a.top - b.top) < kSameLine ? kGap : 0;
  return down && a.left < b.right() + gap && b.left < a.right() + gap;
}

LabelRect Shifted(LabelRect r, LabelCorner c) {
  r.left += c.left;
  r.top += c.top;
  return r;
}

}  // namespace

double LabelPointsPerUnit(double pageWidth, double pageHeight, int32_t span, int16_t intK) {
  if (span <= 0 || !(pageWidth > 0) || !(pageHeight > 0)) return 0;
  const double k = intK > 0 ? intK : 5;
  const double ox = qrt::RoundHalfEven(pageWidth / 2), oy = qrt::RoundHalfEven(pageHeight / 2);
  return 2 * std::min(ox, oy) / (k * span);
}

double DefaultLabelPointsPerUnit(int32_t span, int16_t intK) { return LabelPointsPerUnit(595, 842, span, intK); }

LabelCorner TickLabelCorner(char axis, double value, const std::string& label, bool formula, bool otherSide,
                            const TickLabelFrame& f) {
  double inkRight = 0;
  for (const LabelRect& r : LabelInk(label, formula)) inkRight = std::max(inkRight, r.right());
  if (axis == 'x') {
    // Above the axis a label starts a line's room over it, a formula twice that.
    const bool up = f.xUp != otherSide;
    double left = f.pointsPerUnit * value - 4;
    // A label of a negative value reaches right, over the y axis when its
    // tick is near the origin: it ends before the axis instead.
    if (value < 0 && left + inkRight > -kAxisClearance) left = -kAxisClearance - inkRight;
    return {left, up ? -(formula ? 2 : 1) * kLineRoom : 0};
  }
  const bool left = f.yLeft != otherSide;
  return {left ? std::min(-8.0, -kAxisClearance - inkRight) : 2.0, -f.pointsPerUnit * value - 6};
}

std::vector<LabelRect> LabelInk(const std::string& label, bool formula) {
  const double rowHeight = kInkBottom - kInkTop;
  if (!formula) return {{0, kInkTop, std::min(PlainWidth(label), kMaxPlainWidth), rowHeight}};
  const size_t bar = FractionBar(label);
  if (bar == std::string::npos) return {{0, kInkTop, FormulaRowWidth(label), rowHeight}};
  std::string top = label.substr(0, bar);
  std::vector<LabelRect> ink;
  double left = 0;
  const double middle = (kFractionInkTop + kFractionInkBottom) / 2;
  // A leading minus stands before the fraction, at the height of its bar.
  if (!top.empty() && top[0] == '-') {
    ink.push_back({0, middle - 1, kOperatorWidth, 2});
    left = kOperatorWidth;
    top.erase(0, 1);
  }
  const double over = FormulaRowWidth(Ungrouped(top)), under = FormulaRowWidth(Ungrouped(label.substr(bar + 1)));
  const double width = std::max(over, under) + kBarOverhang;
  // The two rows centred over and under the bar, which spans the fraction.
  const double rows = (kFractionInkBottom - kFractionInkTop - 2) / 2;
  ink.push_back({left + (width - over) / 2, kFractionInkTop, over, rows});
  ink.push_back({left, middle - 1, width, 2});
  ink.push_back({left + (width - under) / 2, kFractionInkBottom - rows, under, rows});
  return ink;
}

namespace {

// Whether a plain label's ink stays above its baseline: digits, capitals
// but Q and J, lower-case letters without a tail, and the signs of numbers.
bool AboveBaseline(const std::string& label) {
  static const std::string kept = "0123456789ABCDEFGHIKLMNOPRSTUVWXYZabcdehiklmnorstuvwxz.+-=<> ";
  return std::all_of(label.begin(), label.end(), [](char c) { return kept.find(c) != std::string::npos; });
}

}  // namespace

LabelRect LabelBox(const std::string& label, bool formula) {
  double right = 0;
  for (const LabelRect& r : LabelInk(label, formula)) right = std::max(right, r.right());
  if (!formula) return {0, 0, right, AboveBaseline(label) ? kLineToBaseline : kLineWithTails};
  if (FractionBar(label) != std::string::npos) return {0, 0, right + kFractionRightRoom, kFractionDepth};
  return {0, 0, right + kFormulaRightRoom, kLineWithTails};
}

std::vector<LabelRect> LetterBoxes(const GraphModel& m, const TickLabelFrame& f) {
  std::vector<LabelRect> out;
  const double u = f.pointsPerUnit;
  for (const GraphItem& item : m.GraphList) {
    if (item.kind == &kAxesKind) {
      const CoordSystemRecord& c = m.CoordSystemItem;
      // The coordinate system's letters start at (X(XMax) − 4, −4),
      // (−6, Y(YMax) − 7) and (−8, −2).
      out.push_back(Shifted(LabelBox("x", false), {u * c.XMax - 4, -4}));
      out.push_back(Shifted(LabelBox("y", false), {-6, -u * c.YMax - 7}));
      out.push_back(Shifted(LabelBox("O", false), {-8, -2}));
    } else if (item.kind == &KindTraits<PointRecord>::Kind && item.n >= 0 &&
               static_cast<size_t>(item.n) < m.PointRecords.size()) {
      const PointRecord& p = m.PointRecords[static_cast<size_t>(item.n)];
      if (p.Label.empty()) continue;
      // A point's letter starts 1.2 right of the point, 10 above it.
      out.push_back(Shifted(LabelBox(p.Label, false), {u * p.X + 1.2, -u * p.Y - 10}));
    }
  }
  return out;
}

void ResolveLabelCollisions(GraphModel& m, const TickLabelFrame& f) {
  if (!(f.pointsPerUnit > 0) || !std::isfinite(f.pointsPerUnit)) return;
  std::vector<std::vector<TickEntry>*> lists{&m.XPlainLabels, &m.XFormulaLabels, &m.YPlainLabels, &m.YFormulaLabels};
  struct Candidate {
    size_t list, index;
    char axis;
    bool formula;
  };
  std::vector<Candidate> all;
  std::vector<std::vector<char>> keep;
  for (size_t k = 0; k < lists.size(); ++k) {
    keep.emplace_back(lists[k]->size(), 0);
    for (size_t i = 0; i < lists[k]->size(); ++i) {
      (*lists[k])[i].OtherSide = false;
      all.push_back({k, i, k < 2 ? 'x' : 'y', k % 2 == 1});
    }
  }
  auto entry = [&](const Candidate& c) -> TickEntry& { return (*lists[c.list])[c.index]; };
  std::stable_sort(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) {
    const int ra = Rank(entry(a)), rb = Rank(entry(b));
    if (ra != rb) return ra < rb;
    if (a.axis != b.axis) return a.axis < b.axis;
    return entry(a).Value < entry(b).Value;
  });

  std::vector<LabelRect> taken = LetterBoxes(m, f);
  auto isFree = [&](const LabelRect& box) {
    return std::none_of(taken.begin(), taken.end(), [&](const LabelRect& t) { return Clash(box, t); });
  };

  for (const Candidate& c : all) {
    TickEntry& e = entry(c);
    const LabelRect box = LabelBox(e.Label, c.formula);
    const LabelRect here = Shifted(box, TickLabelCorner(c.axis, e.Value, e.Label, c.formula, false, f));
    if (isFree(here)) {
      taken.push_back(here);
      keep[c.list][c.index] = 1;
      continue;
    }
    if (Rank(e) == 2) continue;  // an integer is plainly read without its label
    const LabelRect there = Shifted(box, TickLabelCorner(c.axis, e.Value, e.Label, c.formula, true, f));
    if (isFree(there)) {
      taken.push_back(there);
      e.OtherSide = true;
      keep[c.list][c.index] = 1;
    }
  }
  for (size_t k = 0; k < lists.size(); ++k) {
    std::vector<TickEntry> kept;
    for (size_t i = 0; i < lists[k]->size(); ++i)
      if (keep[k][i]) kept.push_back((*lists[k])[i]);
    *lists[k] = std::move(kept);
  }
}

}  // namespace qgraph
