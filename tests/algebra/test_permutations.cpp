// Permutation and combination counts and their text.
#include <gtest/gtest.h>

#include "algebra/permutations.h"

namespace {

using qalgebra::CountText;

// Counts are compared as the text a user reads, after both functions have rounded their arguments:
// 5 and 2 give 5·4 = 20 arrangements and 20/2 = 10 selections. Input that cannot be counted raises
// CountRefusal, whose message is checked as well.
TEST(Permutations, CountsAndTexts) {
  const struct {
    double n, m;
    const char* a;
    const char* c;
  } cases[] = {
      {5, 2, "20", "10"},
      {5, 5, "120", "1"},
      {5, 1, "5", "5"},
      {19, 19, "1.21645100408832E+17", "1"},
      {52, 5, "311875200", "2598960"},
      {170, 1, "170", "170"},
      {5.4, 2.5, "20", "10"},  // rounded half to even: 5 and 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " m=" << c.m);
    EXPECT_EQ(CountText(qalgebra::Permutations(c.n, c.m)), c.a);
    EXPECT_EQ(CountText(qalgebra::Combinations(c.n, c.m)), c.c);
  }
}

// Both numbers must be at least 1 and m at most n; -5 and -7 keep the order but fail on the sign.
// From 171 on, n! no longer fits a double.
TEST(Permutations, RefusesWrongAndUncomputableInput) {
  const struct {
    double n, m;
    const char* message;
  } cases[] = {
      {5, 6, "数据输入有误，请检查！"},
      {0, 0, "数据输入有误，请检查！"},
      {5, 0, "数据输入有误，请检查！"},
      {0, 2, "数据输入有误，请检查！"},
      {-5, -7, "数据输入有误，请检查！"},
      {171, 2, "n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！"},
      {40000, 3, "n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " m=" << c.m);
    // Both functions must refuse alike, with the same message.
    for (auto f : {&qalgebra::Permutations, &qalgebra::Combinations}) {
      try {
        f(c.n, c.m);
        ADD_FAILURE() << "accepted";
      } catch (const qalgebra::CountRefusal& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

}  // namespace
