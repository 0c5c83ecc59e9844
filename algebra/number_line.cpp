// The inequality's number line, drawn by the number-line dialog driven
// unseen through the chart tools' services.
#include "algebra/frm_inequality.h"

#include "charts/services.h"

namespace qalgebra {

std::function<void(const NumberLineRequest&)> NumberLineTool() {
  return [](const NumberLineRequest& r) {
    using Kind = qcharts::IntervalDialog::OneEndpointKind;
    qcharts::IntervalDialog& dialog = qcharts::frmInterval();
    // The remembered axis-only setting would draw the axis alone.
    dialog.SetChkNumberAxisOnly(false);
    dialog.SetTxtXmin(r.xmin);
    dialog.SetTxtXmax(r.xmax);
    dialog.SetTxtA(r.a);
    const Kind kinds[] = {Kind::optBigThanA, Kind::optNoLessThanA, Kind::optLessThanA, Kind::optNoBigThanA};
    dialog.SetOption(kinds[r.kind]);
    dialog.cmdOK_Click();
    dialog.cmdCancel_Click();  // groups, places, saves and ends the program
  };
}

}  // namespace qalgebra
