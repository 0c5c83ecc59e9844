#pragma once
// The axes' tick lists, filled by every preview redraw, and the label lists
// made from them at its end: what the preview prints beside the axes and what
// the insertion later writes into the document.
#include <string>
#include <vector>

#include "graph/model/model.h"

namespace qgraph {

// Empties the two tick lists and the four label lists.
void ClearTickLists(GraphModel& m);

// Marks every tick of both lists whose owner is exactly owner as removed
// (value 0); the entries keep their places.
void RemoveTicksOfOwner(GraphModel& m, const std::string& owner);

// Appends one tick; the value is kept as a 32-bit float. A list is counted in
// 16 bits, so the 32768th entry fails with overflow (6) and is not added.
void AddTick(std::vector<TickEntry>& list, double value, const std::string& label, const std::string& owner);

// Rounds both tick lists to two decimals and sorts them in place, then fills
// the label lists: one label per position (the first in sorted order, unless
// a later one is a formula), none at 0, formulas and plain texts apart.
// The label lists are rebuilt from empty.
void BuildTickLabelLists(GraphModel& m);

}  // namespace qgraph
