#pragma once
// What the function folder offers the program: its tabs of the graph dialog
// (trigonometric, straight line, inverse proportion, power, exponential,
// logarithm, free expression), registered at their places before the dialog
// is made.
namespace qgraph {

// Registers tabs 0, 1, 2 and 4..7.
void RegisterFunctionTabs();

}  // namespace qgraph
