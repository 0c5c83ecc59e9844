#pragma once
// The arithmetic of the inverse-proportion tab, apart from its widgets: where
// y = k/x comes into the view next to its asymptote, and what an OK press
// makes of the typed texts.
#include <string>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

struct InvPropInput {
  std::string k{}, from{}, to{};  // txtFBL(0), txtFBL(1), txtFBL(2)
};

// The first x of 0.01, 0.02, ... (running sums) at which (x, k/x) lies in
// the view: the branches are drawn from there outwards. When the right
// branch never meets the view, the left one decides by the same steps; when
// neither does, the view's larger |x|, so nothing is drawn inside it.
double InvPropNearX(double k, const ViewRange& view);

// The record of an OK press. No range question is asked (the extent is the
// view); a range whose start is not below its end is refused.
Built<InvPropRecord> BuildInvProp(const InvPropInput& in, InvPropRecord start, const ViewRange& view);

}  // namespace qgraph
