#include "graph/conics/circle_tab.h"
#include "graph/conics/ellipse_tab.h"
#include "graph/conics/hyperbola_tab.h"
#include "graph/conics/parabola_tab.h"
#include "graph/conics/services.h"

namespace qgraph {

namespace {
template <class Tab>
GraphTabRegistration TabAt(int index, const char* caption, const char* kind) {
  return {index, caption, kind,
          [](GraphDialogServices& dialog, QWidget* parent) -> std::unique_ptr<GraphTab> {
            return std::make_unique<Tab>(dialog, parent);
          }};
}
}  // namespace

void RegisterConicTabs() {
  RegisterGraphTab(TabAt<CircleTab>(8, "圆", KindTraits<CircleRecord>::Code));
  RegisterGraphTab(TabAt<EllipseTab>(9, "椭圆", KindTraits<EllipseRecord>::Code));
  RegisterGraphTab(TabAt<HyperbolaTab>(10, "双曲线", KindTraits<HyperbolaRecord>::Code));
  RegisterGraphTab(TabAt<ParabolaTab>(11, "抛物线", KindTraits<ParabolaRecord>::Code));
}

}  // namespace qgraph
