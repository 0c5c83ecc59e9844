// The inequality's number line, drawn by the number-line dialog driven
// unseen through the chart tools' services.
#include "algebra/frm_inequality.h"

#if __has_include("charts/services.h")
#include "charts/services.h"
#define QALGEBRA_HAVE_NUMBER_LINE 1
#endif

namespace qalgebra {

std::function<void(const NumberLineRequest&)> NumberLineTool() {
#ifdef QALGEBRA_HAVE_NUMBER_LINE
  return [](const NumberLineRequest& r) {
    using Kind = qcharts::IntervalDialog::OneEndpointKind;
    qcharts::IntervalDialog& dialog = qcharts::frmInterval();
    dialog.SetTxtXmin(r.xmin);
    dialog.SetTxtXmax(r.xmax);
    dialog.SetTxtA(r.a);
    const Kind kinds[] = {Kind::optBigThanA, Kind::optNoLessThanA, Kind::optLessThanA, Kind::optNoBigThanA};
    dialog.SetOption(kinds[r.kind]);
    dialog.cmdOK_Click();
    dialog.cmdCancel_Click();  // groups, places, saves and ends the program
  };
#else
  return nullptr;
#endif
}

}  // namespace qalgebra
