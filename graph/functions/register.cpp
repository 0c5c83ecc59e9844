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
  RegisterGraphTab(TabAt<TrigTab>(0, "三角函数", KindTraits<TrigRecord>::Code));
  RegisterGraphTab(TabAt<LineTab>(1, " 直线", KindTraits<LineRecord>::Code));
  RegisterGraphTab(TabAt<InvPropTab>(2, "反比例函数", KindTraits<InvPropRecord>::Code));
  RegisterGraphTab(TabAt<PowerTab>(4, "幂函数", KindTraits<PowerRecord>::Code));
  RegisterGraphTab(TabAt<ExpTab>(5, "指数函数", KindTraits<ExpRecord>::Code));
  RegisterGraphTab(TabAt<LogTab>(6, "对数函数", KindTraits<LogRecord>::Code));
  RegisterGraphTab(TabAt<AnyFuncTab>(7, "任意函数", KindTraits<AnyFuncRecord>::Code));
}

}  // namespace qgraph
