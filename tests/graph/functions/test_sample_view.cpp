#include <gtest/gtest.h>

#include "graph/functions/sample_view.h"

namespace {

struct Pair {
  double x1, y1, x2, y2;
  bool out;
};

TEST(SampleView, EitherPointBeyondAnEdgeIsOutAndTheBorderIsIn) {
  const qgraph::ViewRange v{-5, 5, -5, 5};
  const Pair cases[] = {
      {0, 0, 1, 1, false},          // both inside
      {0, 0, 6, 0, true},           // only the second beyond the right edge
      {-5.1, 0, 0, 0, true},        // the first beyond the left edge
      {5, 5, -5, -5, false},        // corners lie on the border: inside
      {0, 5, 0.01, 5.000001, true}, // just above the top
      {0, -5.000001, 0, 0, true},   // just below the bottom
  };
  for (const Pair& c : cases)
    EXPECT_EQ(qgraph::IsOutOfRange(v, c.x1, c.y1, c.x2, c.y2), c.out)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

}  // namespace
