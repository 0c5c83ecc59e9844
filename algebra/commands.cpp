#include "algebra/frm_equation.h"
#include "algebra/frm_factoring.h"
#include "algebra/frm_inequality.h"
#include "algebra/services.h"
#include "core/dispatch.h"

namespace qalgebra {

void RegisterAlgebraCommands() {
  qcore::SetCommandAction("equation", [] { ShowFrmEquation(); });
  qcore::SetCommandAction("inequality", [] { ShowFrmInequality(); });
  qcore::SetCommandAction("factoring", [] { ShowFrmFactoring(); });
}

}  // namespace qalgebra
