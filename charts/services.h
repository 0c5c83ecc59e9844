#pragma once
// What other folders use of the number-line, geometry and chart tools: the
// command words they register, and the number-line dialog that the
// inequality tool drives without showing it.
#include <string>

namespace qcharts {

// The number-line dialog as the inequality tool drives it: the range, the
// endpoint a, one of the four one-endpoint kinds, the axis-only box, then
// "确定" and the close.
// The close groups the drawing, places it, saves the settings and ends the
// program.
class IntervalDialog {
 public:
  enum class OneEndpointKind { optBigThanA, optNoLessThanA, optLessThanA, optNoBigThanA };
  virtual ~IntervalDialog() = default;
  virtual void SetTxtXmin(const std::string& text) = 0;
  virtual void SetTxtXmax(const std::string& text) = 0;
  virtual void SetTxtA(const std::string& text) = 0;
  // Sets the option as a click does (txtB disabled, colour back to random).
  virtual void SetOption(OneEndpointKind kind) = 0;
  // Ticks or clears "仅画数轴" as a click does; a caller that draws an
  // interval clears it, whatever the remembered settings say.
  virtual void SetChkNumberAxisOnly(bool axisOnly) = 0;
  virtual void cmdOK_Click() = 0;
  virtual void cmdCancel_Click() = 0;
};

// frmInterval: created and loaded (its settings row applied) on first use,
// not shown.
IntervalDialog& frmInterval();

// The command words of the chart tools.
void RegisterChartCommands();

}  // namespace qcharts
