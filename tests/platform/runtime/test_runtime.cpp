#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <set>

#include "platform/runtime/failure.h"
#include "tests/test_helpers.h"

namespace {

using qtest::ErrorOf;

struct DoubleText {
  double value;
  const char* number;     // Str form
  const char* evaluator;  // CStr form
};

TEST(NumberText, DoubleForms) {
  const DoubleText cases[] = {
      {0, " 0", "0"},
      {-0.0, " 0", "0"},
      {0.75, " .75", "0.75"},
      {-0.5, "-.5", "-0.5"},
      {3, " 3", "3"},
      {-3, "-3", "-3"},
      {-2.25, "-2.25", "-2.25"},
      {1234.5, " 1234.5", "1234.5"},
      {0.1 + 0.2, " .3", "0.3"},
      {1.0 / 3, " .333333333333333", "0.333333333333333"},
      {2.0 / 3, " .666666666666667", "0.666666666666667"},
      {0.0001, " .0001", "0.0001"},
      {0.00001, " 1E-05", "1E-05"},
      {-1.25e-7, "-1.25E-07", "-1.25E-07"},
      {999999999999999, " 999999999999999", "999999999999999"},
      {1e15, " 1E+15", "1E+15"},
      {1.5e16, " 1.5E+16", "1.5E+16"},
      {121645100408832000.0, " 1.21645100408832E+17", "1.21645100408832E+17"},
      {1e100, " 1E+100", "1E+100"},
      {100, " 100", "100"},
      // Rounds up into the next power of ten, which moves it into E notation.
      {999999999999999.9, " 1E+15", "1E+15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(qrt::NumberText(c.value), c.number);
    EXPECT_EQ(qrt::TrimmedNumberText(c.value), std::string(c.number).substr(c.number[0] == ' ' ? 1 : 0));
    EXPECT_EQ(qrt::EvaluatorText(c.value), c.evaluator);
  }
}

TEST(NumberText, FloatFormsKeepSevenDigits) {
  struct Case {
    float value;
    const char* number;
    const char* general;
  };
  const Case cases[] = {
      {0.75f, " .75", "0.75"},
      {0.1f, " .1", "0.1"},
      {1.0f / 3, " .3333333", "0.3333333"},
      {-2.5f, "-2.5", "-2.5"},
      {1234567.0f, " 1234567", "1234567"},
      {12345678.0f, " 1.234568E+07", "1.234568E+07"},
      {1e8f, " 1E+08", "1E+08"},
      {100.0f, " 100", "100"},
      {0.00001f, " 1E-05", "1E-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(qrt::NumberText(c.value), c.number);
    EXPECT_EQ(qrt::FormatGeneral(c.value), c.general);
    EXPECT_EQ(qrt::EvaluatorText(c.value), c.general);
  }
}

TEST(NumberText, WholeNumbersOfAnyIntegerType) {
  EXPECT_EQ(qrt::NumberText(3), " 3");
  EXPECT_EQ(qrt::NumberText(int16_t{-3}), "-3");
  EXPECT_EQ(qrt::TrimmedNumberText(12L), "12");
  EXPECT_EQ(qrt::EvaluatorText(-7), "-7");
}

TEST(NumberText, NotFiniteIsOverflow) {
  EXPECT_EQ(ErrorOf([] { qrt::NumberText(std::numeric_limits<double>::infinity()); }), qrt::kErrOverflow);
  EXPECT_EQ(ErrorOf([] { qrt::EvaluatorText(std::nan("")); }), qrt::kErrOverflow);
}

TEST(Val, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12abc", 12},
      {"1 2", 12},
      {"pi", 0},
      {"", 0},
      {"abc", 0},
      {"&H10", 16},
      {"&h1f", 31},
      {"&O17", 15},
      {"&17", 0},  // only &H and &O read as whole numbers
      {"&H", 0},
      {"&Hxyz", 0},
      {"&O78", 7},
      {"&HFFFF", -1},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {" -.5e1x", -5},
      {"3.14.15", 3.14},
      {"1e3", 1000},
      {"1D2", 100},
      {"2e", 2},
      {"2e+x", 2},
      {"+5", 5},
      {"- 5", -5},
      {"--5", 0},
      {"-", 0},
      {".", 0},
      {"\t7\n8", 78},
      {"12,5", 12},
      {"-3*1", -3},
      {"1e-400", 0},
      {"\xEF\xBC\x95", 0},  // a full-width digit is no digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(qrt::Val(c.text), c.value);
  }
}

TEST(Val, OverflowBeyondRange) {
  EXPECT_EQ(ErrorOf([] { qrt::Val("1e400"); }), qrt::kErrOverflow);
  EXPECT_EQ(ErrorOf([] { qrt::Val("&H123456789"); }), qrt::kErrOverflow);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},         {-0.5, 0},       {-1.5, -2},
                        {-2.5, -2}, {2.4, 2},   {2.6, 3},   {-2.6, -3},       {32767.4, 32767}, {-32768.5, -32768},
                        {0, 0},     {1e-300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(qrt::CInt(c.value), c.expected);
    EXPECT_EQ(qrt::CLng(c.value), c.expected);
    EXPECT_EQ(qrt::RoundHalfEven(c.value), c.expected);
    EXPECT_EQ(qrt::Round(c.value), c.expected);
  }
}

TEST(Rounding, OverflowOutsideTheTargetRange) {
  for (double v : {32767.5, -32768.6, 40000.0, std::nan("")}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(ErrorOf([v] { qrt::CInt(v); }), qrt::kErrOverflow);
  }
  EXPECT_EQ(qrt::CLng(32767.5), 32768);
  EXPECT_EQ(qrt::CLng(2147483646.5), 2147483646);
  EXPECT_EQ(qrt::CLng(-2147483648.0), std::numeric_limits<int32_t>::min());
  for (double v : {2147483647.5, -2147483649.0, 1e300, std::nan("")}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(ErrorOf([v] { qrt::CLng(v); }), qrt::kErrOverflow);
  }
}

TEST(Rounding, RoundToDigitsIntAndFix) {
  EXPECT_DOUBLE_EQ(qrt::Round(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(qrt::Round(0.375, 2), 0.38);
  EXPECT_DOUBLE_EQ(qrt::Round(-1.25, 1), -1.2);
  EXPECT_EQ(ErrorOf([] { qrt::Round(1.0, -1); }), qrt::kErrInvalidCall);
  EXPECT_EQ(qrt::Int(-2.5), -3);
  EXPECT_EQ(qrt::Fix(-2.5), -2);
  EXPECT_EQ(qrt::Int(2.7), 2);
  EXPECT_EQ(qrt::Fix(2.7), 2);
  EXPECT_EQ(qrt::Int(-3), -3);
}

TEST(Conversion, CSngAndCDbl) {
  EXPECT_EQ(qrt::CSng(0.1), 0.1f);
  EXPECT_EQ(ErrorOf([] { qrt::CSng(1e39); }), qrt::kErrOverflow);
  EXPECT_EQ(ErrorOf([] { qrt::CSng(-1e39); }), qrt::kErrOverflow);

  EXPECT_DOUBLE_EQ(qrt::CDbl("0.5"), 0.5);
  EXPECT_DOUBLE_EQ(qrt::CDbl("-2.25"), -2.25);
  EXPECT_DOUBLE_EQ(qrt::CDbl("1E-05"), 1e-5);
  EXPECT_DOUBLE_EQ(qrt::CDbl(" 3 "), 3);
  EXPECT_DOUBLE_EQ(qrt::CDbl(".5"), 0.5);
  EXPECT_DOUBLE_EQ(qrt::CDbl("1E-400"), 0);
  for (const char* bad : {"", "abc", "1.2.3", "12abc", "inf", "nan", "-", "1 2"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([bad] { qrt::CDbl(bad); }), qrt::kErrTypeMismatch);
  }
  EXPECT_EQ(ErrorOf([] { qrt::CDbl("1E+400"); }), qrt::kErrOverflow);
  // What the evaluator is given reads back as the 15-digit value.
  EXPECT_EQ(qrt::CDbl(qrt::EvaluatorText(0.1 + 0.2)) * 10 - 3, 0.0);
}

TEST(Format, Patterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {0.1 + 0.2, "0.00", "0.30"},
      {1.005, "0.00", "1.01"},  // taken at 15 digits, then a half rounds up
      {2.345, "0.00", "2.35"},
      {-2.345, "0.00", "-2.35"},
      {99.995, "0.00", "100.00"},
      {-0.001, "0.00", "0.00"},
      {3, "0.00", "3.00"},
      {1e20, "0.00", "100000000000000000000.00"},
      {1.23456, "#.###", "1.235"},
      {2.0625, "#.###", "2.063"},
      {-0.0004, "#.###", "."},
      {0.0005, "#.###", ".001"},
      {-1.5, "#.###", "-1.5"},
      {0.5, "#.##", ".5"},
      {2, "#.##", "2."},
      {0.001, "#.##", "."},
      {-0.618034, "#.####", "-.618"},
      {2, "#.####", "2."},
      {0.5, "#.####", ".5"},
      {0.4, "0.", "0."},
      {2.5, "0.", "3."},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0, "#", ""},
      {0.5, "", "0.5"},
      {1e-5, "General Number", "1E-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.text);
    EXPECT_EQ(qrt::Format(c.value, c.pattern), c.text);
  }
}

TEST(Format, RoundingThenReadingBack) {
  // "Rounded to three decimals" is the pattern then Val: only the rounding shows.
  auto round3 = [](double v) { return qrt::Val(qrt::Format(v, "#.###")); };
  EXPECT_DOUBLE_EQ(round3(1.23456), 1.235);
  EXPECT_DOUBLE_EQ(round3(2.0625), 2.063);
  EXPECT_EQ(round3(-0.0004), 0.0);
  EXPECT_EQ(round3(0.00049), 0.0);
}

TEST(Format, SingleTakesSevenDigits) {
  // Relative frequencies of the histogram's default data (T = 34, d = 10).
  struct Case {
    float value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {3.0f / 340.0f, "0.000", "0.009"}, {5.0f / 340.0f, "0.000", "0.015"}, {6.0f / 340.0f, "0.000", "0.018"},
      {4.0f / 340.0f, "0.000", "0.012"}, {7.0f / 340.0f, "0.000", "0.021"}, {7.0f / 340.0f, "0.", "0."},
      {0.1f, "0.000000000", "0.100000000"},  // not the float's binary tail
      {1.005f, "0.00", "1.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qrt::FormatSingle(c.value, c.pattern), c.text);
  }
}

TEST(Format, AFloatWidenedToDoubleShowsItsBinaryTail) {
  // 1.005f is 1.00499999523...: as a double it rounds down, as the single
  // it is (seven digits, 1.005) it rounds up. Callers holding a 32-bit
  // value use FormatSingle.
  EXPECT_EQ(qrt::Format(1.005f, "0.00"), "1.00");
  EXPECT_EQ(qrt::FormatSingle(1.005f, "0.00"), "1.01");
}

TEST(Format, UnknownPatternIsRefused) {
  for (const char* bad : {"0,00", "0.0%", "yyyy", "0.0#0"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([bad] { qrt::Format(1.0, bad); }), qrt::kErrInvalidCall);
  }
  EXPECT_EQ(qrt::Format(1.256, "0.0#"), "1.26");
  EXPECT_EQ(qrt::Format(1.2, "0.0#"), "1.2");
}

class DateTime : public ::testing::Test {
 protected:
  void TearDown() override { qrt::SetClock({}); }
  static std::chrono::system_clock::time_point Local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
  }
  void At(std::chrono::system_clock::time_point t) {
    qrt::SetClock([t] { return t; });
  }
};

TEST_F(DateTime, RegionalTextsWithoutPadding) {
  At(Local(2009, 5, 20, 14, 3, 7));
  EXPECT_EQ(qrt::NowText(), "2009-5-20 14:03:07");
  EXPECT_EQ(qrt::DateText(), "2009-5-20");
  EXPECT_EQ(qrt::TimeText(), "14:03:07");
  At(Local(2010, 11, 3, 9, 5, 0));
  EXPECT_EQ(qrt::NowText(), "2010-11-3 9:05:00");
}

TEST_F(DateTime, MidnightHasNoTimePart) {
  At(Local(2009, 5, 20, 0, 0, 0));
  EXPECT_EQ(qrt::NowText(), "2009-5-20");
  EXPECT_EQ(qrt::TimeText(), "0:00:00");
  At(Local(2009, 5, 20, 0, 0, 1));
  EXPECT_EQ(qrt::NowText(), "2009-5-20 0:00:01");
}

TEST_F(DateTime, EmptyClockRestoresTheSystemClock) {
  At(Local(2009, 5, 20, 14, 3, 7));
  qrt::SetClock({});
  auto diff = std::chrono::system_clock::now() - qrt::Now();
  EXPECT_LT(std::chrono::abs(diff), std::chrono::seconds(5));
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  qrt::Randomize(42);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) first.push_back(qrt::Rnd());
  qrt::Randomize(42);
  for (int i = 0; i < 1000; ++i) {
    double r = qrt::Rnd();
    ASSERT_EQ(r, first[static_cast<size_t>(i)]);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  std::set<double> distinct(first.begin(), first.end());
  EXPECT_GT(distinct.size(), 990u);
}

TEST(Random, ClockReseedsInQuickSuccessionDiffer) {
  // Shape names draw right after a re-seed; two names in one tick must not repeat.
  std::set<double> draws;
  for (int i = 0; i < 50; ++i) {
    qrt::Randomize();
    draws.insert(qrt::Rnd());
  }
  EXPECT_EQ(draws.size(), 50u);
}

TEST(Texts, CaseTrimAndReplace) {
  EXPECT_EQ(qrt::LCase("Sin中X"), "sin中x");
  EXPECT_EQ(qrt::UCase("sin中x"), "SIN中X");
  // Names compare with ASCII letters folded only.
  const struct {
    const char *a, *b;
    bool same;
  } names[] = {
      {"HKEY_CURRENT_USER\\Software", "hkey_current_user\\SOFTWARE", true},
      {"blFS", "BLFS", true},
      {"", "", true},
      {"名称A", "名称a", true},
      {"ab", "abc", false},
      {"a_b", "a-b", false},
      {"@", "`", false},  // the neighbours of 'A' and 'a' are not letters
      {"[", "{", false},
      {"\xc3\x89", "\xc3\xa9", false},  // É and é stay apart
  };
  for (const auto& n : names) EXPECT_EQ(qrt::SameIgnoringCase(n.a, n.b), n.same) << n.a << " " << n.b;
  EXPECT_EQ(qrt::Trim("  a b  "), "a b");
  EXPECT_EQ(qrt::Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(qrt::LTrim("  a "), "a ");
  EXPECT_EQ(qrt::RTrim("  a "), "  a");
  EXPECT_EQ(qrt::Trim("   "), "");
  EXPECT_EQ(qrt::Replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(qrt::Replace("abc", "", "x"), "abc");
  EXPECT_EQ(qrt::Replace("Log", "log", "ln"), "Log");
  // The normaliser's chain: log -> ln, g -> sqr, ln -> log keeps log's g.
  EXPECT_EQ(qrt::Replace(qrt::Replace(qrt::Replace("lg100+log2", "log", "ln"), "g", "sqr"), "ln", "log"),
            "lsqr100+log2");
}

}  // namespace
