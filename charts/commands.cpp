// The command words of the chart tools.
#include "charts/frm_interval.h"
#include "charts/services.h"
#include "core/dispatch.h"

namespace qcharts {

void RegisterChartCommands() { qcore::SetCommandAction("interval", ShowInterval); }

}  // namespace qcharts
