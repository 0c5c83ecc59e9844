#include "graph/functions/services.h"

#include "graph/dialog/graph_tab.h"
#include "graph/functions/trig_tab.h"

namespace qgraph {

// Each tab adds its registration here: RegisterGraphTab(TabAt<Tab>(index, caption, kind)).
void RegisterFunctionTabs() {
  RegisterGraphTab(TabAt<TrigTab>(0, "三角函数", KindTraits<TrigRecord>::Code));
}

}  // namespace qgraph
