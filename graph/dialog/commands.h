#pragma once
// The handler of the command word "functiongraph".
namespace qgraph {

// Shows frmGraph modeless; closing it ends the program.
void FunctionGraph();

}  // namespace qgraph
