/*
 * Enters the four conic tabs in the registry with their record types, tab positions and captions;
 * the graph dialog reads that registry in its constructor, so this must run earlier.
 */
#include "graph/conics/circle_tab.h"
#include "graph/conics/ellipse_tab.h"
#include "graph/conics/hyperbola_tab.h"
#include "graph/conics/parabola_tab.h"
#include "graph/conics/services.h"

namespace qgraph {

void RegisterConicTabs() {
  RegisterGraphTab(TabAt<CircleTab, CircleRecord>(8, "圆"));
  RegisterGraphTab(TabAt<EllipseTab, EllipseRecord>(9, "椭圆"));
  RegisterGraphTab(TabAt<HyperbolaTab, HyperbolaRecord>(10, "双曲线"));
  RegisterGraphTab(TabAt<ParabolaTab, ParabolaRecord>(11, "抛物线"));
}

}  // namespace qgraph
