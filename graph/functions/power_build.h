#pragma once
// The arithmetic of the power-function tab, apart from its widgets: the x
// range proposed while the exponent is typed, and what an OK press makes of
// the typed texts.
#include <string>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

// The form keys as the option buttons set them; compared in any case.
inline constexpr const char* kPowerKeyXn = "Xn";    // y = x^n
inline constexpr const char* kPowerKeyXmn = "Xmn";  // y = x^(n/m)

struct PowerInput {
  std::string modeKey;
  std::string n{}, m{};         // txtN_Power, txtM_Power: read by their leading numbers
  std::string from{}, to{};     // txtXmin_Power, txtXmax_Power
};

// The change handler of the exponent boxes: nothing while n reads no number
// (or m is empty in "Xmn"), the range message for a fractional n or m, else
// the x range, stepping by 0.1 from the view's edge, in which the curve stays
// below the view's top (or above its bottom for an odd root). A search that
// finds no end proposes the view's range.
ProposedRange PowerDefaultRange(const PowerInput& in, const ViewRange& view);

// The record of an OK press, with n/m in lowest terms and its extent for the
// range question; a fractional n or m, m = 0, an exponent beyond 16 bits or a
// range whose start is not below its end is refused with the range message.
Built<PowerRecord> BuildPower(const PowerInput& in, PowerRecord start);

}  // namespace qgraph
