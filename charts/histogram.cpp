/*
 * Computes a histogram or bar chart as a list of marks, from the raw text of the dialog's boxes.
 * The data text is split into pieces and rounded to whole frequencies, from which the total,
 * maximum and smallest gap follow. These and the axis lengths fix a horizontal pitch and a
 * vertical step height, and all later coordinates are derived from them. Input is checked before
 * layout, apart from a few tick checks that need the vertical scale, and a refusal returns no
 * marks. Marks are appended in a fixed order: frame, manual ticks, axes, bars with their labels,
 * captions.
 */
#include "charts/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/number_line.h"
#include "core/doc_steps.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"
#include "platform/word/model.h"

namespace qcharts {

namespace {

constexpr int kMax16 = std::numeric_limits<int16_t>::max();

// A box read by the lenient number rule; 0 when the text is beyond any range.
double Number(const std::string& text) {
  try {
    return qrt::Val(text);
  } catch (const qrt::RuntimeError&) {
    // Infinity makes overflowing text fail the finite or range tests in ComputeHistogram, so it
    // ends in a refusal there.
    return std::numeric_limits<double>::infinity();
  }
}

float Single(double v) {
  // Forces the value through a stored float, so no extra precision survives into later sums and
  // comparisons. Typed values are held to 3.4e38 before they come here, because a larger one would
  // not fit a float.
  volatile float f = static_cast<float>(v);
  return f;
}

// Counts UTF-32 units, not bytes: 频数 counts as 2, although it takes 6 bytes in UTF-8. The label
// widths depend on this.
double Chars(const std::string& text) { return static_cast<double>(qrt::ToUtf32(text).size()); }

std::string D(int v) { return std::to_string(v); }

Mark GridLine(const std::string& role, double x1, double y, double x2) {
  Mark m = LineMark(role, x1, y, x2, y);
  m.dash = qword::msoLineDash;
  return m;
}

Mark Axis(const std::string& role, double x1, double y1, double x2, double y2) {
  Mark m = LineMark(role, x1, y1, x2, y2);
  m.arrowEnd = true;
  return m;
}

Mark Label(const std::string& role, double left, double top, double width, double height, const std::string& text) {
  Mark m;
  m.kind = Mark::Kind::Label;
  m.role = role;
  m.left = left;
  m.top = top;
  m.width = width;
  m.height = height;
  m.text = text;
  m.tight = true;
  return m;
}

Mark Freeform(const std::string& role, std::vector<Pt> points) {
  Mark m;
  m.kind = Mark::Kind::Polyline;
  m.role = role;
  m.points = std::move(points);
  return m;
}

}  // namespace

std::vector<std::string> SplitHistogramData(const std::string& text) {
  const std::string narrow = qcore::HalfWidthText(text);
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < narrow.size(); ++i) {
    const char ch = narrow[i];
    if (ch == '\r' || ch == '\n') {
      // A CR LF pair is one line break, so the LF is skipped.
      if (ch == '\r' && i + 1 < narrow.size() && narrow[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      // A colon separates values just as a comma does.
      lines.back() += ch == ':' ? ',' : ch;
    }
  }
  std::vector<std::string> pieces;
  for (const std::string& raw : lines) {
    std::string line = qrt::Trim(raw);
    // One closing comma is dropped so that it adds no empty piece: "3,5," gives 3 and 5. A line
    // holding just a comma becomes empty and is skipped.
    if (!line.empty() && line.back() == ',') line.pop_back();
    if (line.empty()) continue;
    size_t from = 0;
    for (size_t at = line.find(','); at != std::string::npos; at = line.find(',', from)) {
      // Empty pieces between commas are kept: "3,,5" gives three pieces.
      pieces.push_back(line.substr(from, at - from));
      from = at + 1;
    }
    pieces.push_back(line.substr(from));
  }
  return pieces;
}

HistogramResult ComputeHistogram(const HistogramEntries& e, const PieRandom& random, double originX,
                                 double originY) {
  HistogramResult out;
  auto refuse = [&out](std::string message) {
    out.refused = true;
    out.message = std::move(message);
    out.marks.clear();
    return out;
  };
  HistogramScale& s = out.scale;

  const std::vector<std::string> pieces = SplitHistogramData(e.data);
  if (pieces.empty()) return refuse("");

  const double d = Number(e.width), c = Number(e.start);
  const double lx = Number(e.lengthX) * kPointsPerCm, ly = Number(e.lengthY) * kPointsPerCm;

  // Manual ticks: a zero among them is the tick message; so is a step that
  // rounds to 0 or below (no scale, or a tick loop without end), or one that
  // no 16-bit step holds.
  float t0 = 0, t1 = 0, ts = 0;
  if (e.manualTicks) {
    const double r0 = Number(e.tickFirst), r1 = Number(e.tickLast), rs = Number(e.tickStep);
    if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(rs) || std::abs(r0) > 3.4e38 ||
        std::abs(r1) > 3.4e38 || std::abs(rs) > 3.4e38)
      return refuse(kMsgTicks);
    t0 = Single(r0);
    t1 = Single(r1);
    ts = Single(rs);
    // One test finds a zero in any of the three. The product is formed in double, where tiny
    // floats do not underflow to a false zero.
    if (static_cast<double>(t0) * static_cast<double>(t1) * static_cast<double>(ts) == 0) return refuse(kMsgTicks);
    // Rounding half to even turns a step of 0.5 into 0, which is refused, and 2.5 into 2.
    const double step = qrt::RoundHalfEven(ts);
    if (step < 1 || step > kMax16) return refuse(kMsgTicks);
    s.step = static_cast<int>(step);
  }

  // Frequencies: whole numbers, half to even, none negative, their total in 16 bits.
  for (const std::string& p : pieces) {
    const double r = qrt::RoundHalfEven(Number(p));
    if (!std::isfinite(r) || r < 0 || r > kMax16) return refuse("");
    s.v.push_back(static_cast<int>(r));
  }
  s.n = static_cast<int>(s.v.size());
  // Sorted copy for the statistics; s.v keeps the typed order, in which the bars are drawn.
  std::vector<int> w = s.v;
  std::sort(w.begin(), w.end());
  s.vmax = w.back();
  s.total = w[0];
  for (int i = 1; i < s.n; ++i) {
    s.total += w[static_cast<size_t>(i)];
    const int g = w[static_cast<size_t>(i)] - w[static_cast<size_t>(i) - 1];
    // Smallest positive difference between neighbours: 3, 8, 5 sort to 3, 5, 8 with differences 2
    // and 3, so gap is 2. Equal values are passed over; if all are equal, gap stays 0.
    if (g > 0 && (s.gap == 0 || g < s.gap)) s.gap = g;
  }
  if (s.total > kMax16) return refuse("");

  // A class width of 0 gives one label for every class and divides the
  // relative frequencies by zero.
  if (!std::isfinite(d) || d == 0 || std::abs(d) > 3.4e38 || !std::isfinite(c) || std::abs(c) > 3.4e38)
    return refuse("");
  s.d = Single(d);
  s.c = Single(c);
  const double lxr = qrt::RoundHalfEven(lx), lyr = qrt::RoundHalfEven(ly);
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(lxr >= 1 && lxr <= kMax16) || !(lyr >= 1 && lyr <= kMax16)) return refuse("");
  s.lengthX = static_cast<int>(lxr);
  s.lengthY = static_cast<int>(lyr);

  int decimals = 0;
  if (e.kind == HistogramKind::Relative) {
    const double k = qrt::RoundHalfEven(Number(e.decimals));
    // Checked for this kind alone, since the other kinds print no decimals.
    if (!(k >= 0 && k <= 30)) return refuse("");
    decimals = static_cast<int>(k);
  }

  // Horizontal layout.
  const bool style2 = e.style == 2;
  const int n = s.n;
  // The axis is shared out as n columns plus margins. With length 200, 3 values and style 1, unit
  // is floor(200 / 5) = 40, right is 40 and pitch is (200 - 80) / 3 = 40.
  s.unit = static_cast<float>(std::floor(static_cast<double>(s.lengthX) / (n + (style2 ? 3 : 2))));
  s.right = style2 && e.kind == HistogramKind::Frequency ? 2 * s.unit : s.unit;
  s.pitch = Single((s.lengthX - s.unit - s.right) / static_cast<float>(n));
  // Steps left free above the highest value: one below the tip of the y axis, and in style 2 a
  // second one below the frame.
  s.headroom = style2 ? 2 : 1;

  // Vertical scale.
  if (e.manualTicks) {
    // Here the last tick, not the largest frequency, sets the scale. A negative last tick can make
    // the height zero or negative, which the next line refuses.
    s.stepHeight = Single(s.lengthY / (t1 / static_cast<float>(s.step) + static_cast<float>(s.headroom)));
    if (!(s.stepHeight > 0) || !std::isfinite(s.stepHeight)) return refuse(kMsgTicks);
    if (t0 <= t1) {
      // Bounds the number of ticks before the loop starts.
      if ((static_cast<double>(t1) - static_cast<double>(t0)) / static_cast<double>(ts) >= kMax16) return refuse(kMsgTicks);
      for (float t = t0; t <= t1; t = Single(t + ts)) {
        if (!s.ticks.empty() && t == s.ticks.back()) return refuse(kMsgTicks);  // the sum no longer grows
        s.ticks.push_back(t);
      }
    }
  } else {
    // The smallest gap becomes the step. For 3, 5, 8 in style 1 with length 100, the height of a
    // step is 100 / (8 / 2 + 1) = 20.
    s.step = s.gap > 0 ? s.gap : 1;
    s.stepHeight = Single(s.lengthY / (static_cast<double>(s.vmax) / s.step + s.headroom));
  }

  const double OX = originX, OY = originY, LX = s.lengthX, LY = s.lengthY;
  const double U = s.unit, R = s.right, W = s.pitch, P = s.stepHeight;
  const double S = s.step;
  // Height of a value above the x axis: with step 2 and step height 20, the value 8 stands 80
  // points high.
  auto h = [&](double x) { return x / S * P; };
  // Left edge of column i, counted from 1. A start value of 0 puts the first column on the y axis;
  // any other start leaves one unit free.
  auto xb = [&](int i) { return (s.c == 0 ? OX : OX + U) + (i - 1) * W; };
  const double rightEdge = OX + LX - R / 2;
  std::vector<Mark>& marks = out.marks;

  // y grows downwards, so OY - LY + P lies one step below the tip of the y axis.
  if (style2) marks.push_back(Freeform("外框", {{OX, OY - LY + P}, {rightEdge, OY - LY + P}, {rightEdge, OY}}));
  for (float t : s.ticks) {
    const std::string text = qrt::FormatGeneral(t);
    const double yt = OY - h(t), lt = Chars(text);
    marks.push_back(GridLine(text + "柱状图刻度线y", OX, yt, rightEdge));
    marks.push_back(Label(text + "刻度文字y", OX - 6 * lt, yt - 8, 8.4 * lt, 16.2, text));
  }
  if (e.axisBreak) {
    // A zigzag 5 points up and down inside the first unit; it ends at OX + U, where the solid axis
    // begins.
    marks.push_back(Freeform("x轴折线部分", {{OX, OY},
                                             {OX + 3 * U / 8, OY},
                                             {OX + 7 * U / 16, OY - 5},
                                             {OX + 9 * U / 16, OY + 5},
                                             {OX + 5 * U / 8, OY},
                                             {OX + U, OY}}));
  }
  marks.push_back(Axis("x轴", e.axisBreak ? OX + U : OX, OY, OX + LX, OY));
  marks.push_back(Axis("y轴", OX, OY, OX, OY - LY));

  // Lower bound of class i: with start 10 and width 5, class 3 begins at 20. Worked in float, as
  // the class width and start are.
  auto boundary = [&](int i) { return qrt::FormatGeneral(Single(static_cast<float>(i - 1) * s.d + s.c)); };
  // Declared outside the loop, so the same variable goes to ApplyRandomFill for each bar.
  int lastPattern = -1;


  const bool bars = e.kind == HistogramKind::Bar;
  for (int i = 1; i <= n; ++i) {
    const int vi = s.v[static_cast<size_t>(i) - 1];
    const double hv = h(vi), yv = OY - hv, left = xb(i);
    Mark bar;
    bar.kind = Mark::Kind::Rect;
    bar.role = D(i) + (bars ? "条形图" : "柱状图");
    bar.left = left;
    bar.top = yv;
    // Bars of a bar chart are a third of a unit narrower than the pitch, which leaves gaps;
    // histogram columns touch.
    bar.width = bars ? W - U / 3 : W;
    bar.height = hv;
    ApplyRandomFill(bar, e.fill, random, lastPattern);
    marks.push_back(bar);
    if (bars) {
      marks.push_back(LineMark(D(i) + "条形图左竖线", left, OY, left, OY - 5));
      marks.push_back(LineMark(D(i) + "条形图右竖线", left + bar.width, OY, left + bar.width, OY - 5));
    }
    // Manual ticks were drawn above; otherwise each column brings its own grid line and label at
    // its height.
    if (!e.manualTicks) {
      const std::string v = D(vi), m = D(s.vmax - s.step * i);
      if (e.kind == HistogramKind::Relative) {
        marks.push_back(GridLine(v + "柱状图刻度线y", OX, yv, style2 ? OX + U + (i - 1) * W : rightEdge));
        // Frequency over total times class width: 8 of 16 with width 2 gives 0.25, printed with
        // the chosen number of decimals.
        const std::string text =
            qrt::FormatSingle(Single(static_cast<float>(vi) / (static_cast<float>(s.total) * s.d)),
                              "0." + std::string(static_cast<size_t>(decimals), '0'));
        const double lt = Chars(text);
        marks.push_back(Label(D(i) + "频率/组距y", OX - 5 * lt, yv - 8, 12.6 * lt - 3, 16.2, text));
      } else {
        const double end = !style2 ? rightEdge : bars ? left : OX + U + (i - 1) * W;
        marks.push_back(GridLine((style2 ? v : m) + "柱状图刻度线y", OX, yv, end));
        const double lt = Chars(v);
        marks.push_back(Label(v + "频数文字y", OX - 6 * lt, yv - 8, 8.4 * lt, 16.2, v));
      }
    }
    const std::string x = boundary(i);
    const double lt = Chars(x);
    marks.push_back(Label(D(i) + "样本文字x", bars ? left : left - 2.5 * lt, OY, 8.4 * lt, 16.2, x));
  }
  // n classes have n + 1 bounds, so a histogram needs one more label at the right end; a bar chart
  // labels its bars only.
  if (!bars) {
    const std::string x = boundary(n + 1);
    const double lt = Chars(x);
    marks.push_back(Label(D(n + 1) + "样本文字x", xb(n + 1) - 2.5 * lt, OY, 8.4 * lt, 16.2, x));
  }

  // The captions; an empty one makes no box.
  if (e.kind == HistogramKind::Relative) {
    if (!e.captionY.empty()) {
      Mark y = Label("频率/组距文字标注", OX + 5, OY - LY - 10, 25, 40, e.captionY);
      // The EQ field shows the caption as a stacked fraction in Word; a caption with other wording
      // stays plain text.
      if (e.captionY == "频率/组距") y.fieldCode = "EQ \\F(频率,组距)";
      marks.push_back(y);
    }
  } else {
    const std::string y = qrt::Trim(e.captionY);
    if (!y.empty()) marks.push_back(Label("频数文字标注", OX + 5, OY - LY - 9, 12.6 * Chars(y), 16.2, y));
  }
  if (!e.captionX.empty())
    marks.push_back(Label("样本文字标注", OX + LX - 5, OY + 2, 12.6 * Chars(e.captionX), 15, e.captionX));
  return out;
}

}  // namespace qcharts
