#pragma once
// The arithmetic of the exponential tab apart from its widgets: the x range
// it proposes while the coefficients are typed, and what an OK press makes
// of the five texts. The tab adds the style, asks the range question and
// stores.
#include <string>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

// y = a^(x + b) + c, the texts as typed.
struct ExpInput {
  std::string a{}, b{}, c{};
  std::string xmin{}, xmax{};
};

// The change handler of the three coefficient boxes: nothing while a is
// empty or no valid base; else x from where the curve has risen 0.1 above
// its asymptote and x to where it leaves the view at the top (the mirror
// for a < 1), in steps of 0.1 from the view's edges. A search that finds no
// end inside the view leaves its box at the view's edge.
ProposedRange ExpDefaultRange(const ExpInput& in, const ViewRange& view);

Built<ExpRecord> BuildExp(const ExpInput& in, ExpRecord start);

}  // namespace qgraph
