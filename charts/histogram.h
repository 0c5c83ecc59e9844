#pragma once
// The histogram and bar chart as values: the frequencies read from the data
// text, the scale, and every mark of one chart at the drawing origin, or the
// reason the entries are refused.
#include <string>
#include <vector>

#include "charts/figure.h"
#include "charts/pie.h"

namespace qcharts {

enum class HistogramKind { Frequency = 0, Relative = 1, Bar = 2 };

inline constexpr const char* kMsgTicks = "您指定的y轴刻度数据有误，请检查！";

// The dialog's entries as typed.
struct HistogramEntries {
  std::string data = "3,5,6,4,7,5,4\n";
  std::string lengthX = "6", lengthY = "4";  // centimetres
  std::string start = "20", width = "10";    // c and d of the x labels
  std::string captionX = "样本", captionY = "频数";
  HistogramKind kind = HistogramKind::Frequency;
  int style = 1;  // 1, or 2: framed, with more headroom
  bool manualTicks = false;
  std::string tickFirst = "100", tickLast = "700", tickStep = "100";
  std::string decimals = "3";  // of the relative-frequency labels
  bool axisBreak = false;
  PieFill fill = PieFill::None;
};

// The sizes and steps the marks are placed by (points; y grows downward).
struct HistogramScale {
  std::vector<int> v;  // the frequencies in the order typed
  int n = 0, vmax = 0, total = 0, gap = 0;
  int lengthX = 0, lengthY = 0;
  float c = 0, d = 0;
  float unit = 0, right = 0, pitch = 0;  // U, R, W
  int headroom = 1;                      // K
  int step = 0;                          // S
  float stepHeight = 0;                  // P
  std::vector<float> ticks;              // manual tick values
};

struct HistogramResult {
  bool refused = false;
  std::string message;  // with refused: "" for the range message
  HistogramScale scale;
  std::vector<Mark> marks;
};

// The pieces of the data text: full-width signs made narrow, ":" and ","
// separate values, and so does a line break; a comma that ends a line (or
// the text) is dropped, blank lines are skipped, and an empty piece between
// two commas stays (it reads 0).
std::vector<std::string> SplitHistogramData(const std::string& text);

// Refused with the tick message: manual ticks with a zero among them, a step
// that rounds to 0, a negative or oversized step, a scale with no height, or
// more ticks than 16 bits count. Refused with the range message: no values, a
// negative frequency, a frequency or total beyond 16 bits, a class width of
// 0, an axis length of 0 or less or beyond 16 bits, negative decimals.
// Equal frequencies, and a single one, take a step of 1.
HistogramResult ComputeHistogram(const HistogramEntries& e, const PieRandom& random, double originX = 180,
                                 double originY = 180);

}  // namespace qcharts
