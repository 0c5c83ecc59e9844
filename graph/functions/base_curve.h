#pragma once
// What the exponential and the logarithm share: the bases they take, and
// what an OK press keeps of the coefficients, the range and the typed texts.
#include <cmath>

namespace qgraph {

// A base the curve can have: positive, finite and not exactly 1.
inline bool IsValidBase(double a) { return a > 0 && a != 1 && std::isfinite(a); }

// Stores a, b, c and the range with the texts they were typed as.
template <class Record, class Input>
void KeepCoefficients(Record& rec, const Input& in, double a, double b, double c, double from, double to) {
  rec.A = a;
  rec.B = b;
  rec.C = c;
  rec.XFrom = from;
  rec.XTo = to;
  rec.AText = in.a;
  rec.BText = in.b;
  rec.CText = in.c;
  rec.XFromText = in.xmin;
  rec.XToText = in.xmax;
}

}  // namespace qgraph
