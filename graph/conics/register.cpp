#include "graph/conics/circle_tab.h"
#include "graph/conics/ellipse_tab.h"
#include "graph/conics/hyperbola_tab.h"
#include "graph/conics/parabola_tab.h"
#include "graph/conics/services.h"

namespace qgraph {

void RegisterConicTabs() {
  RegisterGraphTab(TabAt<CircleTab>(8, "圆", KindTraits<CircleRecord>::Code));
  RegisterGraphTab(TabAt<EllipseTab>(9, "椭圆", KindTraits<EllipseRecord>::Code));
  RegisterGraphTab(TabAt<HyperbolaTab>(10, "双曲线", KindTraits<HyperbolaRecord>::Code));
  RegisterGraphTab(TabAt<ParabolaTab>(11, "抛物线", KindTraits<ParabolaRecord>::Code));
}

}  // namespace qgraph
