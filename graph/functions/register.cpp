/*
 * Ties each function tab class to its record type, its place in the graph dialog and its caption.
 */
#include "graph/functions/services.h"

#include "graph/dialog/graph_tab.h"
#include "graph/functions/anyfunc_tab.h"
#include "graph/functions/exp_tab.h"
#include "graph/functions/invprop_tab.h"
#include "graph/functions/line_tab.h"
#include "graph/functions/log_tab.h"
#include "graph/functions/power_tab.h"
#include "graph/functions/trig_tab.h"

namespace qgraph {

void RegisterFunctionTabs() {
  RegisterGraphTab(TabAt<TrigTab, TrigRecord>(0, "三角函数"));
  RegisterGraphTab(TabAt<LineTab, LineRecord>(1, " 直线"));
  RegisterGraphTab(TabAt<InvPropTab, InvPropRecord>(2, "反比例函数"));
  // Place 3 is not filled here, so the numbers jump from 2 to 4; they are fixed places, not a
  // running count.
  RegisterGraphTab(TabAt<PowerTab, PowerRecord>(4, "幂函数"));
  RegisterGraphTab(TabAt<ExpTab, ExpRecord>(5, "指数函数"));
  RegisterGraphTab(TabAt<LogTab, LogRecord>(6, "对数函数"));
  RegisterGraphTab(TabAt<AnyFuncTab, AnyFuncRecord>(7, "任意函数"));
}

}  // namespace qgraph
