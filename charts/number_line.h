#pragma once
// The number line and its intervals as values: the entries of the number-line
// dialog in, the marks of the axis and of one interval out, or the reason the
// press is refused. No document is needed; the dialog draws the marks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace qcharts {

// The eight interval kinds, in the order of their pictures.
enum IntervalKind : int {
  kBigThanA = 0,     // x > a
  kNoLessThanA = 1,  // x ≥ a
  kLessThanA = 2,    // x < a
  kNoBigThanA = 3,   // x ≤ a
  kBTaLTb = 4,       // a < x < b
  kNLTaLTb = 5,      // a ≤ x < b
  kBTaNBTb = 6,      // a < x ≤ b
  kNLTaNBTb = 7,     // a ≤ x ≤ b
};
// "BigThanA" ... "NLTaNBTb"; "" outside 0..7.
std::string IntervalCode(int kind);
bool IsTwoEndpointKind(int kind);

inline constexpr const char* kNumberListHint = "各数用半角逗号隔开（如1,2,2.3）";
inline constexpr const char* kMsgNotThreeElements =
    "为了保证画出数轴的三要素，x的最小值不应大于0且最大值不应小于0！";
inline constexpr const char* kMsgOutOfRange = "您要画的区间将超出当前数轴的范围！请调整数轴的长度后再试！";
inline constexpr const char* kMsgNoKind = "您还没有选择所画区间的类型，请检查后再试！";

// What the dialog's controls hold at a press of "确定".
struct NumberLineEntries {
  std::string length = "5";  // centimetres
  std::string xmin = "-5";
  std::string xmax = "5";
  std::string a, b;
  std::string numberList = kNumberListHint;
  bool axisOnly = false;
  bool autoTicks = true;  // optKD 0; read in the axis-only mode
  bool noX = true;
  bool fullTicks = false;  // chkKD; read in the interval mode
  int kind = -1;           // no kind chosen
};

// Page points per centimetre.
inline constexpr double kPointsPerCm = 28.4;

// The number line once drawn: its frame stays for the later intervals.
struct NumberLineFrame {
  int16_t length = 0;  // points
  double xmin = 0;
  double xmax = 0;
  int16_t unit = 0;  // points per unit
  double originX = 180, originY = 180;
  double L(double v) const { return originX + v * unit; }
};

// The outcome of one press.
struct NumberLinePress {
  enum class Result { Drawn, Refused, Failed };
  Result result = Result::Drawn;
  std::string message;       // Refused: the message box text ("" = the range message)
  bool resetXmin = false;    // Refused by the three-elements rule: txtXmin becomes "0"
  int errorNumber = 0;       // Failed: the evaluator's failure
  std::string errorText;     // and its description
  std::string failedEntry;   // the entry it could not evaluate
  std::vector<Mark> marks;   // Drawn: the axis (first time) and the interval
  NumberLineFrame frame;
  // A two-endpoint interval given as a ≥ b: the texts txtA and txtB take.
  std::optional<std::pair<std::string, std::string>> swappedAB;
  bool interval = false;  // an interval is among the marks
};

// The number-line state of one dialog.
class NumberLine {
 public:
  // Evaluates one normalised entry; throws qrt::RuntimeError when it cannot.
  using Evaluator = std::function<double(const std::string&)>;
  explicit NumberLine(Evaluator eval = {});

  // One press of "确定": checks the entries and computes the marks. Nothing
  // of the state changes until Accept (the drawing may still fail).
  NumberLinePress Press(const NumberLineEntries& e, Rgb color) const;
  // The press's marks are in the document: the axis exists and the next
  // bracket stands 5 points higher.
  void Accept(const NumberLinePress& p);

  bool AxisDrawn() const { return axisDrawn_; }
  int NextIntervalHeight() const { return nextHeight_; }
  const NumberLineFrame& Frame() const { return frame_; }

 private:
  Evaluator eval_;
  bool axisDrawn_ = false;
  int nextHeight_ = 10;
  NumberLineFrame frame_;
};

// The axis marks in their order: line, "x" label (unless noX), origin tick
// and label, unit tick and label, then the ticks of the tick mode.
struct TickMode {
  bool automatic = false;
  std::string list;  // the listed values when not automatic
};
std::vector<Mark> AxisMarks(const NumberLineFrame& f, bool noX, const TickMode& ticks,
                            const NumberLine::Evaluator& eval);

// The bracket, the dots and the labels of one interval.
struct IntervalInput {
  int kind = 0;
  double a = 0, b = 0;
  std::string textA, textB;  // the normalised entries
  int height = 10;
  Rgb color = 0;
  bool fullTicks = false;
};
std::vector<Mark> IntervalMarks(const NumberLineFrame& f, const IntervalInput& in);

// The evaluator of the number-line entries: the normalised text on the
// process's script engine; an empty text is 0.
double EvaluateEntry(const std::string& normalised);

}  // namespace qcharts
