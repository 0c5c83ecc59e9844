/*
 * Connects the algebra tools to the two places that launch them: four go into the command table
 * under their names, and three into the dialog hooks of the formula module. Registering opens
 * nothing by itself, because each entry is a callback.
 */
#include "algebra/frm_a_c.h"
#include "algebra/frm_equation.h"
#include "algebra/frm_factoring.h"
#include "algebra/frm_fraction.h"
#include "algebra/frm_inequality.h"
#include "algebra/frm_radical_expression.h"
#include "algebra/services.h"
#include "algebra/vertical_drawer.h"
#include "core/dispatch.h"
#include "formula/services.h"

namespace qalgebra {

void RegisterAlgebraCommands() {
  qcore::SetCommandAction("equation", [] { ShowFrmEquation(); });
  qcore::SetCommandAction("inequality", [] { ShowFrmInequality(); });
  qcore::SetCommandAction("factoring", [] { ShowFrmFactoring(); });
  qcore::SetCommandAction("shushi", [] { ShuShi(); });
  qformula::Dialogs().showPermutation = [] { ShowFrmA_C(); };
  qformula::Dialogs().showFraction = [] { ShowFrmFraction(); };
  qformula::Dialogs().showRadical = [] { ShowFrmRadicalExpression(); };
}

}  // namespace qalgebra
