#pragma once
// The graph dialog's services for the program: its command word.
namespace qgraph {

// Puts the function-graph dialog into the row of "functiongraph": the dialog
// is shown modeless and the process lives as long as it is open.
void RegisterGraphCommands();

}  // namespace qgraph
