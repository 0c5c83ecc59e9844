#pragma once
// The pie chart as values: one sector curve per value of the data text, with
// its fill, or the reason the data is refused.
#include <functional>
#include <string>
#include <vector>

#include "charts/figure.h"

namespace qcharts {

// The data text split into its pieces: full-width signs made narrow, ":" ","
// and line breaks all separating values. An empty piece left by a trailing
// (or doubled) separator is dropped.
std::vector<std::string> SplitChartData(const std::string& text);

enum class PieFill { None, RandomColor, RandomPattern };

struct PieSector {
  double from = 0, to = 0;  // radians (single precision)
  int samples = 0;          // m
};

struct PieResult {
  bool refused = false;
  std::vector<PieSector> sectors;
  std::vector<Mark> marks;  // one curve per value, role "扇形" + its piece
};

// The random source the fills draw from: Randomize() then Rnd().
struct PieRandom {
  std::function<void()> reseed;
  std::function<double()> next;
  static PieRandom Runtime();
};

// Gives a bar or sector its random fill: a colour drawn after a reseed, or
// a black pattern from 14 to 47 that differs from the neighbour's (the last
// pattern given, kept in lastPattern). PieFill::None leaves the mark as it is.
void ApplyRandomFill(Mark& mark, PieFill fill, const PieRandom& random, int& lastPattern);

// Refused: no value, a piece that is not a number, a negative value, or a
// total of 0. originX/Y is where the centre stands before the chart is moved.
PieResult ComputePie(const std::string& dataText, const std::string& radiusText, PieFill fill,
                     const PieRandom& random, double originX = 180, double originY = 180);

}  // namespace qcharts
