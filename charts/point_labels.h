#pragma once
// Point labels as values: the six label kinds, the text of each label of a
// series, which of its characters are lowered or raised, and the Chinese
// font-size names. The dialog and its drawer read these; nothing here
// touches a document.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qcharts {

// Points of a size text: its number when that is not 0, else the point size
// of a Chinese size name ("五号" 10.5, "小六" 6.875), else 0.
float FontSizeToPoints(const std::string& sizeText);

// The sizes the host's fonts take (1 to 1638 points); a size name outside
// the list or an empty size text gives 0 and is refused before drawing.
bool FontSizeAccepted(float points);
inline constexpr const char* kSizeOutOfRange = "请选择或输入1至1638之间的字号！";

enum class ScriptKind { None, Subscript, Superscript };

struct PointLabel {
  std::string text;
  // Characters `first` to `first + count - 1` (counted from 1) are lowered
  // or raised and set upright.
  ScriptKind script = ScriptKind::None;
  int first = 0, count = 0;
};

// The dialog's kind inputs: txtDotInfo 0 to 8, as typed.
using PointLabelInputs = std::array<std::string, 9>;

// The label of offset d of a series of kind 0 to 5.
PointLabel PointLabelText(int kind, const PointLabelInputs& inputs, int d);

struct PointLabelPlan {
  // The refusal, shown before anything is drawn; empty when the run may go.
  std::string refusal;
  // In the order they are made: the highest offset first, so the start
  // label ends on top.
  std::vector<PointLabel> labels;
};

inline constexpr const char* kCountOutOfRange = "标注点的个数超出范围，请重新输入！";
inline constexpr const char* kNoStartLetter = "请输入起始字母！";
inline constexpr const char* kNoVariablePart = "可变文字用[]标示，请检查您输入的文本！";
inline constexpr const char* kSeriesLeavesCodePage = "标注的字符超出了字符集的范围，请减少标注点的个数或更换起始字符！";

// The labels of one press of "确定": count text read as a number and
// rounded half to even; below 1 gives no labels (not a refusal).
PointLabelPlan PlanPointLabels(int kind, const PointLabelInputs& inputs, const std::string& countText);

// The mouse mode's label text of offset d: the text rule above, except
// that kind 2 counts from the first character of its box as typed (blanks
// included).
std::string MouseLabelText(int kind, const PointLabelInputs& inputs, int d);
// Why the mouse mode's label of offset d cannot be made (the refusals of
// PlanPointLabels); empty when it can.
std::string MouseLabelRefusal(int kind, const PointLabelInputs& inputs, int d);

// A label as the mouse mode formats it, by kind and text alone: kind 0
// lowers two characters as soon as the text has three, kinds 1 and 4 lower
// or raise character 2 only; kinds 3 and 5 are upright as a whole, and kind 5
// does not wrap.
struct MouseLabel {
  PointLabel label;
  bool upright = false;
  bool noWordWrap = false;
};
MouseLabel MouseLabelFormat(int kind, const std::string& text);

// The character whose code in the system's code page (GBK) is the code of
// `first` plus d; nullopt when that code names no printable character.
std::optional<std::string> CodePageSuccessor(const std::string& first, int d);

}  // namespace qcharts
