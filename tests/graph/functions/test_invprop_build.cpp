// The arithmetic of the inverse-proportion tab without widgets: where the
// branches enter the view, and the record of an OK press.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "graph/functions/invprop_build.h"

namespace qgraph {
namespace {

const ViewRange kView;  // -5..5 on both axes
const TabMessage kRangeError{TabMessage::kInputError, ""};

TEST(InvPropNearX, FirstRunningSumInsideTheView) {
  struct Case {
    double k;
    ViewRange view;
    double nearX;
  };
  const Case cases[] = {
      {1, kView, 0.20000000000000004},  // 0.19000000000000003 gives 5.26 > 5
      {-1, kView, 0.20000000000000004},
      {0, kView, 0.01},
      {0.05, kView, 0.01},  // 0.05/0.01 is 5 exactly: on the border counts as inside
      {2.5, kView, 0.5000000000000002},
      // A left edge above 0.01: the sums below it are passed over.
      {1, {0.5, 5, -5, 5}, 0.5000000000000002},
      // The right branch never meets the view: the left one decides.
      {30, {-5, 5, -60, 5}, 0.5000000000000002},
      {1, {-10, -1, -5, 5}, 1.0000000000000007},
      // Neither branch does: the view's larger |x|, nothing drawn inside it.
      {30, kView, 5},
      {0, {-5, 5, 1, 5}, 5},
      {1, {-8, -2, 1, 5}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "k=" << c.k << " view " << c.view.XMin << ".." << c.view.XMax << " x "
                                    << c.view.YMin << ".." << c.view.YMax);
    EXPECT_EQ(InvPropNearX(c.k, c.view), c.nearX);
  }
}

TEST(InvPropNearX, EndsOnAHugeView) {
  const auto start = std::chrono::steady_clock::now();
  // Not in view up to |x| = 1000 on either side.
  EXPECT_EQ(InvPropNearX(1e12, {-1e6, 1e6, -1e6, 1e6}), 1e6);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(BuildInvProp, StoresTheCoefficientRangeAndNearX) {
  const auto b = BuildInvProp({"1", "-5", "5"}, {}, kView);
  ASSERT_TRUE(b.record);
  EXPECT_FALSE(b.message);
  const InvPropRecord& r = *b.record;
  EXPECT_EQ(r.K, 1);
  EXPECT_EQ(r.NearX, 0.20000000000000004);
  EXPECT_EQ(r.XFrom, -5);
  EXPECT_EQ(r.XTo, 5);
  EXPECT_EQ(r.KText, "1");
  EXPECT_EQ(r.XFromText, "-5");
  EXPECT_EQ(r.XToText, "5");

  // Expressions are evaluated; an empty k is 0 and stored like any other
  // value; a range beyond the view asks nothing (the extent is the view).
  const auto wide = BuildInvProp({"2*3", "-sqr(100)", "12"}, {}, kView);
  ASSERT_TRUE(wide.record);
  EXPECT_EQ(wide.record->K, 6);
  EXPECT_EQ(wide.record->NearX, 1.2000000000000008);
  EXPECT_EQ(wide.record->XFrom, -10);
  EXPECT_EQ(wide.record->XTo, 12);
  EXPECT_EQ(wide.extent.XFrom, kView.XMin);
  EXPECT_EQ(wide.extent.XTo, kView.XMax);
  EXPECT_EQ(wide.extent.YFrom, kView.YMin);
  EXPECT_EQ(wide.extent.YTo, kView.YMax);
  const auto zero = BuildInvProp({"", "-1", "1"}, {}, kView);
  ASSERT_TRUE(zero.record);
  EXPECT_EQ(zero.record->K, 0);
  EXPECT_EQ(zero.record->NearX, 0.01);
}

TEST(BuildInvProp, RefusesARangeThatIsNoRange) {
  const InvPropInput cases[] = {{"1", "5", "-5"}, {"1", "2", "2"}, {"1", "a$", "5"}, {"1", "-5", "1/0"}};
  for (const auto& in : cases) {
    SCOPED_TRACE(in.from + " .. " + in.to);
    const auto b = BuildInvProp(in, {}, kView);
    EXPECT_FALSE(b.record);
    EXPECT_EQ(b.message, std::optional<TabMessage>(kRangeError));
  }
}

}  // namespace
}  // namespace qgraph
