#pragma once
// The arithmetic of the trigonometric tab, apart from its widgets: what a
// press of its OK button makes of the typed texts and the chosen options (a
// record with its extent, or the message that refuses them), the visible
// pieces of a tangent or cotangent, and the key points of a sine or cosine.
// The tab adds the style fields, asks the range question and stores.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

// The start options of the periods mode as the tab numbers its buttons.
enum TrigStartOption { kStartSymmetric = 0, kStartGiven = 1, kStartFivePoint = 2 };

struct TrigInput {
  int kind = 0;         // the selected kind 0..7 (sin ... arccot), -1 for none
  bool periods = true;  // periods mode; else the range is typed
  int startOption = kStartFivePoint;  // TrigStartOption, -1 for none
  std::string a = "1", w = "1", phi = "0", k = "0";
  std::string xmin = "1", xmax = "2*PI";  // periods: count and start; range: the two ends
  bool radians = true;
  bool axes = false, extrema = false, zeros = false;
};

inline constexpr const char* kMsgArcRange = "您输入的自变量x的取值范围有误，请检查！";

// The record's start mode (0 symmetric, 1 five-point, 2 given start) of a
// start option, and back.
int16_t StartModeOf(int startOption);
int StartOptionOf(int16_t startMode);

// The press of OK. `start` is the record a modified item had (or a fresh
// one): fields the kind does not write keep their values. The extent is what
// the range question tests; where no question is asked it is the view itself.
Built<TrigRecord> BuildTrig(const TrigInput& in, const ViewRange& view, TrigRecord start);

// The pieces of from..to in which a tangent or cotangent item stays inside
// the view, sampled every 0.01 from `from`; the scan runs only over the
// samples inside the view's x range. A curve that never enters the view
// keeps one entry with both flags clear.
std::vector<XInterval> VisibleIntervals(const TrigRecord& item, double from, double to, const ViewRange& view);

// The key points of a sine or cosine item at the phase angles
// first·π/2 ... (first + count − 1)·π/2, labelled from the typed phase and
// frequency (exact multiples of π where the texts allow, else the number).
std::vector<KeyPoint> TrigKeyPoints(const TrigRecord& item, int first, int count, const std::string& phiText,
                                    const std::string& wText, bool radians);

// What the range boxes of the arcsine and arccosine turn a typed text into:
// a start outside [-1, 1) becomes "-1", an end outside (-1, 1] becomes "1"
// (read as a leading number); nullopt keeps the text.
std::optional<std::string> ArcRangeStart(const std::string& text);
std::optional<std::string> ArcRangeEnd(const std::string& text);

}  // namespace qgraph
