/*
 * Turns each conic record into a tuple of references, so that two records can be compared in one
 * equality expression. The overloads for the circle, ellipse, hyperbola and parabola list the
 * record's own fields and append the tuple of its line style part. The tab tests use them to
 * compare a stored record with a copy taken before a modify round trip. The tuples hold references
 * and no copies, so the record must outlive them. A field added to a record takes part in the
 * comparison only once it is listed here.
 */
#pragma once
// The tab fixture with whole-record comparisons of the conic records.
#include <tuple>

#include "graph/conics/conic_build.h"
#include "tests/graph/dialog/tab_fixture.h"

namespace conicstest {

using graphtabtest::FakeDialog;
using graphtabtest::kInputErrorTitle;
using graphtabtest::kQuestion;
using graphtabtest::TabTest;

// Every field of a record, for whole-record comparisons.
inline auto Fields(const qgraph::LineStyleFields& s) { return std::tie(s.LineStyle, s.LineWidth, s.LineColor); }
inline auto Fields(const qgraph::CircleRecord& r) {
  // The cast selects the line style overload. Passing r itself would pick this same function,
  // whose deduced return type is not yet known at this point.
  return std::tuple_cat(std::tie(r.CX, r.CY, r.R, r.ShowCentre, r.Form, r.R2Text, r.AText, r.BText), Fields(
      static_cast<const qgraph::LineStyleFields&>(r)));
}
inline auto Fields(const qgraph::EllipseRecord& r) {
  return std::tuple_cat(std::tie(r.X0, r.Y0, r.A2, r.B2, r.MajorOnX, r.ShowFoci, r.ShowDirectrices, r.ShowAxes,
                                 r.Form, r.A2Text, r.B2Text, r.X0Text, r.Y0Text, r.FText),
                        Fields(static_cast<const qgraph::LineStyleFields&>(r)));
}
inline auto Fields(const qgraph::HyperbolaRecord& r) {
  return std::tuple_cat(std::tie(r.X0, r.Y0, r.A2, r.B2, r.XFrom, r.XTo, r.TFrom, r.TTo, r.TransverseOnX,
                                 r.ShowFoci, r.ShowDirectrices, r.ShowAxes, r.ShowAsymptotes, r.Form, r.A2Text,
                                 r.B2Text, r.X0Text, r.Y0Text, r.FText),
                        Fields(static_cast<const qgraph::LineStyleFields&>(r)));
}
inline auto Fields(const qgraph::ParabolaRecord& r) {
  return std::tuple_cat(std::tie(r.K, r.X0, r.Y0, r.RangeFrom, r.RangeTo, r.Opening, r.ShowFocus, r.ShowDirectrix,
                                 r.ShowAxis, r.Form, r.KText, r.X0Text, r.Y0Text),
                        Fields(static_cast<const qgraph::LineStyleFields&>(r)));
}

}  // namespace conicstest
