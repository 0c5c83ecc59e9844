// Degree and radian conversions as plain values.
#include <gtest/gtest.h>

#include "algebra/degrees.h"

namespace {

using qalgebra::AngleNumberText;
using qalgebra::AngleRefusal;

// The three numbers go to DmsToRadians in this order; the strings are what its result must print
// as in radians, as a multiple of π and as a fraction of π.
struct RadianCase {
  double d, f, s;
  const char* real;
  const char* multiple;
  const char* fraction;
};

TEST(DmsToRadians, ConvertsWholeParts) {
  // The fractions can be checked in seconds, 180° being 648000 of them: 10°60′60″ is 36000 + 3600
  // + 60 = 39660, and 39660/648000 reduces by 60 to 661/10800. A zero angle keeps the full
  // denominator instead of becoming 0/1.
  const RadianCase cases[] = {
      {30, 0, 0, "0.523598775598298", "0.166666666666667", "1/6"},
      {0, 0, 0, "0", "0", "0/648000"},
      {10, 60, 60, "0.192277105928042", "0.0612037037037037", "661/10800"},
      {180, 0, 0, "3.14159265358979", "1", "1/1"},
      // The sign belongs to the whole angle: -30°30′ is -(30°30′), not -29°30′.
      {-30, 30, 0, "-0.53232542185827", "-0.169444444444444", "-61/360"},
      {0, -30, 0, "-0.00872664625997164", "-0.00277777777777778", "-1/360"},
  };
  for (const RadianCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << "° " << c.f << "′ " << c.s << "″");
    const auto r = qalgebra::DmsToRadians(c.d, c.f, c.s);
    // Comparing printed text, which has at most 15 significant digits here, keeps a difference in
    // the last bits of the double from failing a row.
    EXPECT_EQ(AngleNumberText(r.real), c.real);
    EXPECT_EQ(AngleNumberText(r.multipleOfPi), c.multiple);
    EXPECT_EQ(r.fraction, c.fraction);
  }
}

// The limit of 60 applies to the magnitude, so -61 minutes is refused just as 61 is, while 60
// itself passes in the test above. 1e6 degrees is 3600000000 seconds, more than a signed 32-bit
// integer holds.
TEST(DmsToRadians, RefusesPartsThatAreNotWholeOrTooLarge) {
  const struct {
    double d, f, s;
    const char* message;
  } cases[] = {
      {10, 61, 0, "分数和秒数均应不大于60！请检查您的输入。"},
      {10, 0, 61, "分数和秒数均应不大于60！请检查您的输入。"},
      {10, -61, 0, "分数和秒数均应不大于60！请检查您的输入。"},
      {10.5, 0, 0, "度、分、秒必须为整数！请检查您的输入。"},
      {10, 30.5, 0, "度、分、秒必须为整数！请检查您的输入。"},
      {1e6, 0, 0, "角度过大，无法化为分数！请检查您的输入。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.f << " " << c.s);
    try {
      qalgebra::DmsToRadians(c.d, c.f, c.s);
      // Reached only when the call returns normally; without it a missing refusal would go
      // unnoticed. The failure is not fatal, so the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const AngleRefusal& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The typed decimals are scaled to whole numbers before reducing: 22.5/180 is 225/1800, which is
// 1/8. Zero stays over 180 here, not over 648000 as in the conversion from parts.
TEST(DegreesToRadians, GivesExactFractionsOfPi) {
  const struct {
    const char* typed;
    const char* real;
    const char* fraction;
  } cases[] = {
      {"30", "0.523598775598298", "1/6"},
      {"22.5", "0.392699081698724", "1/8"},
      {"180", "3.14159265358979", "1/1"},
      {" 0 ", "0", "0/180"},
      // From the decimal degrees, not from the 15-digit quotient 0.0416666666666667.
      {"7.5", "0.130899693899575", "1/24"},
      {"45.5", "0.794124809657419", "91/360"},
      {"-0.75", "-0.0130899693899575", "-1/240"},
      {"-30", "-0.523598775598298", "-1/6"},
      {"1.5e2", "2.61799387799149", "5/6"},
      {"1e-1", "0.00174532925199433", "1/1800"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto r = qalgebra::DegreesToRadians(c.typed);
    EXPECT_EQ(AngleNumberText(r.real), c.real);
    EXPECT_EQ(r.fraction, c.fraction);
  }
}

// The whole text must be a number, so a valid start as in "30abc" is not enough. A tiny angle gets
// the same message as a huge one, because 0.0000000001/180 needs the denominator 1800000000000.
TEST(DegreesToRadians, RefusesWhatIsNotANumberOrHasNoFittingFraction) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"", "角度必须为一个数字！请检查您的输入。"},
      {"abc", "角度必须为一个数字！请检查您的输入。"},
      {"30abc", "角度必须为一个数字！请检查您的输入。"},
      {"1.2.3", "角度必须为一个数字！请检查您的输入。"},
      {"3000000000", "角度过大，无法化为分数！请检查您的输入。"},
      {"0.0000000001", "角度过大，无法化为分数！请检查您的输入。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    try {
      qalgebra::DegreesToRadians(c.typed);
      ADD_FAILURE() << "accepted";
    } catch (const AngleRefusal& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(DegreeParts, SplitsIntoDegreesMinutesAndSeconds) {
  const auto one = qalgebra::RadiansToDegrees(1);
  EXPECT_EQ(AngleNumberText(one.decimal), "57.2957795130824");
  EXPECT_EQ(one.degrees, 57);
  EXPECT_EQ(one.minutes, 17);
  // Seconds keep their decimals: 0.29578° is 17.7468′, and 0.7468′ is about 44.806″.
  EXPECT_NEAR(one.seconds, 44.806, 0.001);

  const auto third = qalgebra::PiMultipleToDegrees("1/3");
  EXPECT_EQ(AngleNumberText(third.decimal), "60");
  EXPECT_EQ(AngleNumberText(third.degrees), "60");
  EXPECT_EQ(AngleNumberText(third.minutes), "0");
  EXPECT_EQ(AngleNumberText(third.seconds), "0");

  const struct {
    const char* k;
    double decimal, d, f;
  } cases[] = {{"0.5", 90, 90, 0}, {"2", 360, 360, 0}, {"", 0, 0, 0}, {"-1/6", -30, -30, 0}, {"1/4+1/8", 67.5, 67, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    const auto v = qalgebra::PiMultipleToDegrees(c.k);
    // The decimal value has a tolerance but the parts below do not. If -1/6 of 180 came out just
    // short of -30, simply cutting it would give -29° -59′, and this row would fail.
    EXPECT_NEAR(v.decimal, c.decimal, 1e-9);
    EXPECT_EQ(v.degrees, c.d);
    EXPECT_EQ(v.minutes, c.f);
  }
}

TEST(DegreeParts, NegativeAngleSignsEveryPart) {
  // -30.5° reads back as -30° -30′, not as the floor -31° plus 30′.
  const auto v = qalgebra::DegreeParts(-30.5);
  EXPECT_EQ(v.degrees, -30);
  EXPECT_EQ(v.minutes, -30);
  EXPECT_EQ(AngleNumberText(v.seconds), "0");
  const auto w = qalgebra::DegreeParts(-0.25);
  // The sign now rests on the minutes alone. As numbers -0.0 and 0 are equal, so the printed text
  // is compared to make sure that no "-0" appears.
  EXPECT_EQ(AngleNumberText(w.degrees), "0");
  EXPECT_EQ(w.minutes, -15);
}

// A division by zero or a broken expression has to arrive as AngleRefusal; a returned infinity or
// another exception type fails the check.
TEST(PiMultipleToDegrees, RefusesWhatTheEvaluatorCannotCompute) {
  for (const char* k : {"1/0", "1/(", "x/"}) {
    SCOPED_TRACE(k);
    EXPECT_THROW(qalgebra::PiMultipleToDegrees(k), AngleRefusal);
  }
}

}  // namespace
