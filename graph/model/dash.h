#pragma once
// The dash pattern of a record's LineStyle: one table for every drawer, so
// the preview, the sample line and the document draw an item alike.
#include <cstdint>

namespace qgraph {

enum class DashPattern { Solid, LongDash, Dash, DashDot, DashDotDot };

// 2 long dash, 3 dash, 4 dash-dot, 5 dash-dot-dot; 0, 1, 6 and anything else
// solid.
constexpr DashPattern DashPatternOf(int16_t lineStyle) {
  switch (lineStyle) {
    case 2: return DashPattern::LongDash;
    case 3: return DashPattern::Dash;
    case 4: return DashPattern::DashDot;
    case 5: return DashPattern::DashDotDot;
    default: return DashPattern::Solid;
  }
}

}  // namespace qgraph
