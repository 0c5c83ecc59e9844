#include "graph/functions/services.h"

#include "graph/dialog/graph_tab.h"
#include "graph/functions/anyfunc_tab.h"
#include "graph/functions/exp_tab.h"
#include "graph/functions/log_tab.h"

namespace qgraph {

// Each tab adds its registration here: RegisterGraphTab(TabAt<Tab>(index, caption, kind)).
void RegisterFunctionTabs() {
  RegisterGraphTab(TabAt<ExpTab>(5, "指数函数", KindTraits<ExpRecord>::Code));
  RegisterGraphTab(TabAt<LogTab>(6, "对数函数", KindTraits<LogRecord>::Code));
  RegisterGraphTab(TabAt<AnyFuncTab>(7, "任意函数", KindTraits<AnyFuncRecord>::Code));
}

}  // namespace qgraph
