// The command words of the chart tools.
#include "charts/frm_dot.h"
#include "charts/frm_fangge.h"
#include "charts/frm_interval.h"
#include "charts/frm_kt.h"
#include "charts/frm_sector.h"
#include "charts/frm_shape_selecter.h"
#include "charts/frm_sxt.h"
#include "charts/frm_xdt.h"
#include "charts/frm_zft.h"
#include "charts/services.h"
#include "core/dispatch.h"

namespace qcharts {

// Hands over the nine Show functions without running them, so a word gets its action from here
// only once this has been called. A further tool needs its header included above and its own line
// here.
void RegisterChartCommands() {
  qcore::SetCommandAction("interval", ShowInterval);
  qcore::SetCommandAction("sector", ShowSector);
  qcore::SetCommandAction("sxt", ShowSXT);
  qcore::SetCommandAction("fangge", ShowFangGe);
  qcore::SetCommandAction("xdt", ShowXDT);
  qcore::SetCommandAction("dot", ShowDot);
  qcore::SetCommandAction("zft", ShowZFT);
  qcore::SetCommandAction("shapeselecter", ShowShapeSelecter);
  qcore::SetCommandAction("kt", ShowKT);
}

}  // namespace qcharts
