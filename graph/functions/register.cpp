#include "graph/functions/services.h"

#include "graph/dialog/graph_tab.h"

namespace qgraph {

// Each tab adds its registration here: RegisterGraphTab(TabAt<Tab>(index, caption, kind)).
void RegisterFunctionTabs() {
}

}  // namespace qgraph
