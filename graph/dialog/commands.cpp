/*
 * Ties the command word "functiongraph" to showing the graph dialog, which is reused while it
 * exists.
 */
#include "graph/dialog/commands.h"

#include "core/dispatch.h"
#include "graph/dialog/frm_graph.h"
#include "graph/dialog/services.h"

namespace qgraph {

void FunctionGraph() { ShowFrmGraph(); }

void RegisterGraphCommands() { qcore::SetCommandAction("functiongraph", FunctionGraph); }

}  // namespace qgraph
