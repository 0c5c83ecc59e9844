#pragma once
// The arithmetic of the conic tabs, apart from their widgets: what a press of
// a tab's OK button makes of the typed texts (a record and its extent, or the
// message that refuses them), and the default x ranges that the hyperbola and
// parabola tabs propose while the user types. The tabs add the style fields,
// ask the range question and store.
#include <optional>
#include <string>

#include "graph/dialog/tab_support.h"
#include "graph/model/model.h"

namespace qgraph {

// ---- circle ---------------------------------------------------------------
struct CircleInput {
  std::string modeKey;  // "xyr", "XaYbR", "General" (any case)
  std::string r2{}, a{}, b{};
  bool centre = false;
};
Built<CircleRecord> BuildCircle(const CircleInput& in, CircleRecord start);

// ---- ellipse --------------------------------------------------------------
struct EllipseInput {
  std::string modeKey;  // "Bx", "By", "PYx", "PYy", "General"
  std::string a2{}, b2{}, x0{}, y0{}, f{};
  bool focus = false, directrix = false, axis = false;
};
Built<EllipseRecord> BuildEllipse(const EllipseInput& in, EllipseRecord start);

// ---- hyperbola ------------------------------------------------------------
struct HyperbolaInput {
  std::string modeKey;  // "Bx", "By", "PYx", "PYy", "General"
  std::string a2{}, b2{}, x0{}, y0{}, f{};
  std::string xmin{}, xmax{};
  bool focus = false, directrix = false, axis = false, asymptotes = false;
};

// Centre, squared semi-axes along (p) and across (q) the transverse axis.
struct HyperbolaCanon {
  double h = 0, k = 0, p = 0, q = 0;
  bool transverseOnX = true;
  // Distance from y = k to the curve at x; nullopt in the gap between the
  // branches of a curve that opens left and right.
  std::optional<double> HalfHeight(double x) const;
};


// The change handler of the parameter boxes: nothing while a2 or b2 is
// empty or rejected; else the widest whole-step range about the centre that
// keeps the curve inside the view's nearer top or bottom edge.
ProposedRange HyperbolaDefaultRange(const HyperbolaInput& in, const ViewRange& view);
Built<HyperbolaRecord> BuildHyperbola(const HyperbolaInput& in, HyperbolaRecord start);

// ---- parabola -------------------------------------------------------------
struct ParabolaInput {
  std::string modeKey;  // "2px", "-2px", "2py", "-2py", "2px0", "-2px0", "2py0", "-2py0", "ax2"
  std::string p2{}, x0{}, y0{};
  std::string xmin{}, xmax{};
  bool focus = false, directrix = false, axis = false;
};
// The texts a form's button writes into the range boxes before the search.
ProposedRange ParabolaStartRange(const std::string& modeKey, const ViewRange& view);
ProposedRange ParabolaDefaultRange(const ParabolaInput& in, const ViewRange& view);
Built<ParabolaRecord> BuildParabola(const ParabolaInput& in, ParabolaRecord start);

// Forms by number, as the records store them.
int ParabolaFormOf(const std::string& modeKey);  // -1 for none
extern const char* const kParabolaKeys[9];
extern const char* const kConicKeys[5];  // "Bx" ... "General" of the ellipse and hyperbola

}  // namespace qgraph
