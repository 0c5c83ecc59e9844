#pragma once
// How the chart dialogs read a whole number from an entry box.
#include <optional>
#include <string>

namespace qcharts {

// The entry (blanks trimmed, read as the runtime reads numbers) times
// factor, rounded half to even; nullopt beyond 16 bits or unreadable.
std::optional<int> Whole16(const std::string& text, double factor = 1);

}  // namespace qcharts
