/*
 * Turns one press of the dialog into the marks of a number line and, outside the axis-only mode,
 * of one interval on it. Press reads and checks the entries, settles the frame, then calls
 * AxisMarks while no axis has been accepted and IntervalMarks in the interval mode; both place
 * values through the frame's L. Press changes no state: the caller draws the marks and then hands
 * the same press to Accept, which keeps the frame and raises the next bracket. Refusals and
 * evaluator failures come back in the result.
 */
#include "charts/number_line.h"

#include <cmath>
#include <limits>

#include "core/doc_steps.h"
#include "core/expression.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qcharts {

namespace {

constexpr double kInt16Min = std::numeric_limits<int16_t>::min();
constexpr double kInt16Max = std::numeric_limits<int16_t>::max();
// Tested before the narrowing casts in Press and on the outermost coordinates; NaN and infinities
// fail as well as values outside -32768 to 32767.
bool Fits16(double v) { return std::isfinite(v) && v >= kInt16Min && v <= kInt16Max; }

// The numeric value of a box's text; a number beyond any range is not a
// value the line can take.
std::optional<double> ValueOf(const std::string& text) {
  try {
    const double v = qrt::Val(qrt::Trim(text));
    if (std::isfinite(v)) return v;
  } catch (const qrt::RuntimeError&) {
  }
  return std::nullopt;
}

bool IsWhole(double v) { return std::floor(v) == v; }

Mark Tick(const std::string& role, double x, double y) {
  Mark m;
  m.kind = Mark::Kind::Line;
  m.role = role;
  m.points = {{x, y}, {x, y - 2}};
  return m;
}

Mark LabelBox(const std::string& role, double left, double top, const std::string& text) {
  Mark m;
  m.kind = Mark::Kind::Label;
  m.role = role;
  m.left = left;
  m.top = top;
  m.width = 30;
  m.height = 20;
  m.text = text;
  return m;
}

// A label whose text may be a formula: an EQ field, twice as high for a fraction.
Mark FormulaLabel(const std::string& role, double left, double top, const std::string& text) {
  Mark m = LabelBox(role, left, top, text);
  if (qcore::HasFunctionToken(text)) {
    m.eq = true;
    if (text.find('/') != std::string::npos) m.height = 40;
  }
  return m;
}

}  // namespace

// The spelling matters: IntervalMarks looks for "NLTa", "NBTb" and "No" in the code to choose the
// filled dots, so changing an entry changes the drawing.
std::string IntervalCode(int kind) {
  static const char* const kCodes[] = {"BigThanA", "NoLessThanA", "LessThanA", "NoBigThanA",
                                       "BTaLTb",   "NLTaLTb",     "BTaNBTb",   "NLTaNBTb"};
  return kind >= 0 && kind <= 7 ? kCodes[kind] : "";
}

bool IsTwoEndpointKind(int kind) { return kind >= 4 && kind <= 7; }

double EvaluateEntry(const std::string& normalised) {
  if (qrt::Trim(normalised).empty()) return 0;
  return qcore::EvalAtAlt(0, normalised);
}

NumberLine::NumberLine(Evaluator eval) : eval_(eval ? std::move(eval) : Evaluator(EvaluateEntry)) {}

std::vector<Mark> AxisMarks(const NumberLineFrame& f, bool noX, const TickMode& ticks,
                            const NumberLine::Evaluator& eval) {
  const double OX = f.originX, OY = f.originY;
  // The axis runs one unit past the range on both sides. With the default entries the unit is 14,
  // so it reaches from 180 - 6 * 14 = 96 to 180 + 6 * 14 = 264.
  const double right = OX + (f.xmax + 1) * f.unit;
  std::vector<Mark> out;
  Mark axis;
  axis.kind = Mark::Kind::Line;
  axis.role = "数轴";
  axis.points = {{f.L(f.xmin - 1), OY}, {right, OY}};
  axis.arrowEnd = true;
  out.push_back(axis);
  if (!noX) {
    Mark x = LabelBox("数轴标识x", right - 8, OY - 2, "x");
    x.italic = true;
    out.push_back(x);
  }
  out.push_back(Tick("原点", OX, OY));
  out.push_back(LabelBox("原点字母O", OX - 15, OY - 2, "0"));
  out.push_back(Tick("刻度线1", f.L(1), OY));
  out.push_back(LabelBox("数字1", f.L(1) - 15, OY - 2, "1"));

  if (ticks.automatic) {
    // From the minimum in whole steps: a fractional minimum gives fractional ticks.
    for (int k = 0;; ++k) {
      // Each value is counted from the minimum, so rounding does not build up. A range of -2.5 to
      // 2 gives -2.5, -1.5, -0.5, 0.5 and 1.5.
      const double v = f.xmin + k;
      if (v > f.xmax) break;
      if (v == 0 || v == 1) continue;
      out.push_back(Tick("刻度" + qrt::NumberText(v), f.L(v), OY));
      out.push_back(LabelBox("文字" + qrt::NumberText(v), f.L(v) - 15, OY - 2, qrt::EvaluatorText(v)));
    }
  } else if (!ticks.list.empty() && ticks.list != kNumberListHint) {
    std::string list = qcore::HalfWidthText(ticks.list);
    size_t from = 0;
    while (true) {
      const size_t comma = list.find(',', from);
      const std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      const std::string n = qcore::NormalizeExpression(item);
      const double v = eval(n);
      if (v != 0 && v != 1) {
        out.push_back(Tick("刻度" + n, f.L(v), OY));
        out.push_back(FormulaLabel("文字" + n, f.L(v) - 15, OY - 2, n));
      }
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  return out;
}

std::vector<Mark> IntervalMarks(const NumberLineFrame& f, const IntervalInput& in) {
  const std::string code = IntervalCode(in.kind);
  if (code.empty()) return {};
  const double OY = f.originY, h = in.height;
  std::vector<Mark> out;
  Mark bracket;
  bracket.kind = Mark::Kind::Polyline;
  bracket.role = "区间曲线";
  bracket.lineColor = in.color;

  auto dot = [&](const std::string& role, double v, bool closedDot) {
    Mark m;
    m.kind = Mark::Kind::Oval;
    m.role = role;
    m.left = f.L(v) - 2;
    m.top = OY - 2;
    m.width = 4;
    m.height = 4;
    if (closedDot) m.fillColor = RGB(0, 0, 0);
    out.push_back(m);
  };
  const bool two = IsTwoEndpointKind(in.kind);
  // Whole numbers the axis already labels get no label of their own.
  auto label = [&](const std::string& role, double v, const std::string& t) {
    if (IsWhole(v)) {
      if (in.fullTicks || v == 0 || v == 1) return;
      // An entry typed as 4/2 is labelled by its value for a two-endpoint kind, but by its
      // normalised text for a ray.
      out.push_back(LabelBox(role, f.L(v) - 16, OY - 2, two ? qrt::EvaluatorText(v) : t));
    } else {
      out.push_back(FormulaLabel(role, f.L(v) - 16, OY - 2, t));
    }
  };

  if (two) {
    bracket.points = {{f.L(in.a), OY}, {f.L(in.a), OY - h}, {f.L(in.b), OY - h}, {f.L(in.b), OY}};
    out.push_back(bracket);
    // A filled dot means the endpoint belongs to the interval: kinds 5 and 7 fill a, kinds 6 and 7
    // fill b.
    dot("点a", in.a, code.find("NLTa") != std::string::npos);
    dot("点b", in.b, code.find("NBTb") != std::string::npos);
    label("文本a", in.a, in.textA);
    label("文本b", in.b, in.textB);
  } else {
    const bool rightward = in.kind == kBigThanA || in.kind == kNoLessThanA;
    // 16 points beyond the last value of the range, short of the axis ends.
    const double end = rightward ? f.originX + f.xmax * f.unit + 16 : f.originX + f.xmin * f.unit - 16;
    bracket.points = {{f.L(in.a), OY}, {f.L(in.a), OY - h}, {end, OY - h}};
    out.push_back(bracket);
    dot("点", in.a, code.find("No") != std::string::npos);
    label("文本" + in.textA, in.a, in.textA);
  }
  return out;
}

NumberLinePress NumberLine::Press(const NumberLineEntries& e, Rgb color) const {
  NumberLinePress p;
  // Works on p itself, so a flag set before the call, such as resetXmin, is still in the returned
  // press.
  auto refuse = [&](std::string message) {
    p.result = NumberLinePress::Result::Refused;
    p.message = std::move(message);
    p.marks.clear();
    return p;
  };

  // Length, range: refused before anything else can go wrong with them.
  const std::optional<double> cm = ValueOf(e.length);
  const std::optional<double> xmin = ValueOf(e.xmin);
  const std::optional<double> xmax = ValueOf(e.xmax);
  if (!cm || !xmin || !xmax) return refuse("");
  const double lengthPt = qrt::RoundHalfEven(*cm * kPointsPerCm);

  // The endpoints: a for every interval, b only for the kinds that use it.
  const bool intervalMode = !e.axisOnly;
  // The endpoints are evaluated ahead of the three-elements rule, so an entry that cannot be
  // evaluated is reported as Failed even where that rule would refuse the press.
  double a = 0, b = 0;
  std::string textA = qcore::NormalizeExpression(qrt::Trim(e.a));
  std::string textB = qcore::NormalizeExpression(qrt::Trim(e.b));
  const std::string* entry = nullptr;
  try {
    if (intervalMode) {
      entry = &e.a;
      a = eval_(textA);
      if (IsTwoEndpointKind(e.kind)) {
        entry = &e.b;
        b = eval_(textB);
      }
    }
    if (!std::isfinite(a) || !std::isfinite(b)) throw qrt::RuntimeError(6, "Overflow");
  } catch (const qrt::RuntimeError& err) {
    p.result = NumberLinePress::Result::Failed;
    p.errorNumber = err.number();
    p.errorText = err.description();
    p.failedEntry = entry ? *entry : "";
    return p;
  }

  // Zero must lie within the range, ends included: 0 to 5 passes, 1 to 5 is refused.
  if (*xmax < 0 || *xmin > 0) {
    p.resetXmin = true;
    return refuse(kMsgNotThreeElements);
  }

  // The range follows the entries of each press, but once the axis is drawn the length and unit
  // stay as accepted, so later intervals line up with the axis already on the page.
  NumberLineFrame f = frame_;
  f.xmin = *xmin;
  f.xmax = *xmax;
  if (!axisDrawn_) {
    // A line with no length, no range, or wider than 16-bit points cannot be
    // drawn; nor one so long for its range that a unit is under a point.
    if (!Fits16(lengthPt) || lengthPt <= 0 || *xmax == *xmin) return refuse("");
    f.length = static_cast<int16_t>(lengthPt);
    // Rounded down to whole points so that the range never outgrows the length: 5 cm make 142
    // points, and -5 to 5 then gives 142 / 10 = 14.2, so 14.
    const double unit = std::floor(f.length / (*xmax - *xmin));
    if (unit < 1 || !Fits16(unit)) return refuse("");
    f.unit = static_cast<int16_t>(unit);
  }
  // These are the outermost x positions a press can give its lines: both axis ends and both ends a
  // ray can run to.
  if (!Fits16(f.L(f.xmax + 1)) || !Fits16(f.L(f.xmin - 1)) || !Fits16(f.L(f.xmax) + 16) || !Fits16(f.L(f.xmin) - 16))
    return refuse("");

  TickMode ticks;
  if (intervalMode) {
    const bool twoEnds = IsTwoEndpointKind(e.kind);
    if (a > f.xmax || a < f.xmin || (twoEnds && (b > f.xmax || b < f.xmin))) return refuse(kMsgOutOfRange);
    if (IntervalCode(e.kind).empty()) return refuse(kMsgNoKind);
    ticks.automatic = e.fullTicks;
  } else {
    ticks.automatic = e.autoTicks;
  }
  if (!ticks.automatic) ticks.list = e.numberList;

  try {
    // With the axis in place the number list is not evaluated again, so a bad list cannot fail a
    // later interval.
    if (!axisDrawn_) {
      entry = &e.numberList;
      p.marks = AxisMarks(f, e.noX, ticks, eval_);
    }
  } catch (const qrt::RuntimeError& err) {
    p.result = NumberLinePress::Result::Failed;
    p.errorNumber = err.number();
    p.errorText = err.description();
    p.failedEntry = e.numberList;
    p.marks.clear();
    return p;
  }

  if (intervalMode) {
    IntervalInput in;
    in.kind = e.kind;
    in.a = a;
    in.b = b;
    in.textA = textA;
    in.textB = textB;
    in.height = nextHeight_;
    in.color = color;
    in.fullTicks = e.fullTicks;
    const std::vector<Mark> interval = IntervalMarks(f, in);
    p.marks.insert(p.marks.end(), interval.begin(), interval.end());
    p.interval = true;
    // Only the texts for the boxes are exchanged; the marks above keep a and b as entered. For a =
    // 5 and b = 2 the pair is "2" and "5", and equal endpoints also set it.
    if (IsTwoEndpointKind(e.kind) && a >= b) p.swappedAB = std::make_pair(qrt::NumberText(b), qrt::NumberText(a));
  }
  p.frame = f;
  return p;
}

// Any result but Drawn leaves the state alone. Each accepted interval raises the next bracket, 10,
// 15, 20 and so on, while an axis-only press keeps the height.
void NumberLine::Accept(const NumberLinePress& p) {
  if (p.result != NumberLinePress::Result::Drawn) return;
  axisDrawn_ = true;
  frame_ = p.frame;
  if (p.interval) nextHeight_ += 5;
}

}  // namespace qcharts
