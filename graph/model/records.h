#pragma once
// The graph item records: plain values, written by the dialog's tabs and read
// by every drawer (the preview, the document writer, the picture export).
// Field names are the ones the tabs, the drawers and modify mode share.
#include <cstdint>
#include <string>
#include <vector>

namespace qgraph {

// A yes/no field: -1 for yes, 0 for no; readers test for non-zero.
using Flag = int16_t;
inline constexpr Flag kYes = -1;
inline constexpr Flag kNo = 0;

// Colour as a packed RGB value, red in the lowest byte.
using Rgb = int32_t;

// The three style fields every record carries, taken from the dialog's style
// controls when the item is written.
struct LineStyleFields {
  int16_t LineStyle = 0;   // dash index 0..6 (anything else draws solid)
  float LineWidth = 0.0f;  // points
  Rgb LineColor = 0;
};

struct XInterval {
  double From = 0, To = 0;
  Flag FromSet = 0, ToSet = 0;  // used only while a tab builds the list
};

struct KeyPoint {
  double X = 0, Y = 0;
  std::string XLabel, YLabel;
};

struct TickEntry {
  float Value = 0;  // position on its axis; 0 marks an entry removed by owner
  std::string Label;
  std::string Owner;
  // Set on a label that is printed on the other side of its axis, where it
  // has room (see tick_layout.h).
  bool OtherSide = false;
};

struct CoordSystemRecord : LineStyleFields {
  int16_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  Flag DrawTicks = 0;
};

struct GridRecord : LineStyleFields {};

struct PointRecord : LineStyleFields {
  double X = 0, Y = 0;  // rounded to two decimals
  std::string XText, YText;
  Flag ShowDot = 0;
  std::string Label;  // the point's letter, empty when none
  Flag TickX = 0, TickY = 0;
  Flag DropToYAxis = 0, DropToXAxis = 0;
};

// Kind: 0 sin, 1 cos, 2 tan, 3 cot, 4 arcsin, 5 arccos, 6 arctan, 7 arccot.
// y = A·f(W·x + Phi) + K.
struct TrigRecord : LineStyleFields {
  int16_t Kind = 0;
  double A = 0, W = 0, Phi = 0, K = 0;
  Flag DrawSymmetryAxes = 0, MarkExtrema = 0, MarkZeros = 0;
  std::vector<XInterval> Intervals;
  std::vector<KeyPoint> KeyPoints;
  int16_t RangeMode = 0;  // range given directly, or by a number of periods
  int16_t StartMode = 0;  // 0 symmetric, 1 five-point, 2 given start
  std::string AText, WText, PhiText, KText, XFromText, XToText;
  Flag Radians = 0;
};

struct LineRecord : LineStyleFields {
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;  // the drawn ends (X1, Y1) and (X2, Y2)
  int16_t Form = 0;                       // equation form 0..6
  std::string Input0Text, Input1Text, Input2Text, Input3Text, Input4Text;
  Flag Segment = 0;  // the tab's "segment only" setting
};

// y = K/x, drawn on [XFrom, -NearX] and [NearX, XTo].
struct InvPropRecord : LineStyleFields {
  double K = 0, NearX = 0, XFrom = 0, XTo = 0;
  std::string KText, XFromText, XToText;
};

// Form 0: y = x^N; form 1: y = x^(N/M).
struct PowerRecord : LineStyleFields {
  int16_t Form = 0, N = 0, M = 0;
  double XFrom = 0, XTo = 0;
  std::string NText, MText, XFromText, XToText;
};

// y = A^(x + B) + C.
struct ExpRecord : LineStyleFields {
  double A = 0, B = 0, C = 0, XFrom = 0, XTo = 0;
  std::string AText, BText, CText, XFromText, XToText;
};

// Form 0 "logx": y = log_A(x + B) + C; 1 "logabsx"; 2 "abslogx".
struct LogRecord : LineStyleFields {
  int16_t Form = 0;
  double A = 0, B = 0, C = 0, XFrom = 0, XTo = 0;
  std::string AText, BText, CText, XFromText, XToText;
};

// Mode 0: y = f(x); mode 1: x = f(y).
struct AnyFuncRecord : LineStyleFields {
  int16_t Mode = 0;
  std::string Expression;  // normalised, as handed to the evaluator
  std::vector<XInterval> Intervals;
  std::string ExpressionText, FromText, ToText;
};

// R is the square of the radius. Form 0 "xyr", 1 "xaybr", 2 general.
struct CircleRecord : LineStyleFields {
  double CX = 0, CY = 0, R = 0;
  Flag ShowCentre = 0;
  int16_t Form = 0;
  std::string R2Text, AText, BText;
};

// A2 is the square of the major semi-axis. Form 0 "bx", 1 "by", 2 "pyx",
// 3 "pyy", 4 general.
struct EllipseRecord : LineStyleFields {
  double X0 = 0, Y0 = 0, A2 = 0, B2 = 0;
  Flag MajorOnX = 0, ShowFoci = 0, ShowDirectrices = 0, ShowAxes = 0;
  int16_t Form = 0;
  std::string A2Text, B2Text, X0Text, Y0Text, FText;
};

// A2 is the square of the transverse semi-axis. XFrom..XTo is the range of
// the asymptotes (and of the branches with a vertical transverse axis);
// TFrom..TTo the y range of the branches with a horizontal one.
struct HyperbolaRecord : LineStyleFields {
  double X0 = 0, Y0 = 0, A2 = 0, B2 = 0, XFrom = 0, XTo = 0, TFrom = 0, TTo = 0;
  Flag TransverseOnX = 0, ShowFoci = 0, ShowDirectrices = 0, ShowAxes = 0, ShowAsymptotes = 0;
  int16_t Form = 0;
  std::string A2Text, B2Text, X0Text, Y0Text, FText;
};

// K is 2p; Opening is "x", "-x", "y" or "-y". Form 0..7 the forms "2px",
// "-2px", "2py", "-2py", "2px0", "-2px0", "2py0", "-2py0"; 8 "ax2".
struct ParabolaRecord : LineStyleFields {
  double K = 0, X0 = 0, Y0 = 0, RangeFrom = 0, RangeTo = 0;
  std::string Opening;
  Flag ShowFocus = 0, ShowDirectrix = 0, ShowAxis = 0;
  int16_t Form = 0;
  std::string KText, X0Text, Y0Text;
};

}  // namespace qgraph
