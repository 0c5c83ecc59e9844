/*
 * Ties the "angle2radian" command to a callback that opens its dialog.
 */
#include "algebra/frm_angle2radian.h"
#include "algebra/services.h"
#include "core/dispatch.h"

namespace qalgebra {

void RegisterAngleCommands() {
  qcore::SetCommandAction("angle2radian", [] { ShowFrmAngle2Radian(); });
}

}  // namespace qalgebra
