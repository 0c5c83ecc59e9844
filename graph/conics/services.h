#pragma once
// What the conic section folder offers the program: its four tabs of the
// graph dialog (circle, ellipse, hyperbola, parabola), registered at their
// places before the dialog is made.
namespace qgraph {

// Registers tabs 8 "圆", 9 "椭圆", 10 "双曲线" and 11 "抛物线".
void RegisterConicTabs();

}  // namespace qgraph
