// The π-fraction labels of the key points: exact labels from the typed
// texts, and where the texts name no exact multiple of π, none (the caller
// writes the number).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "graph/functions/pi_labels.h"
#include "graph/model/curves.h"

namespace {

using qgraph::AngleToPiText;
using qgraph::PiFraction;
using qgraph::ReadPiFraction;

struct LabelCase {
  const char *a, *b, *c;
  std::optional<std::string> label;
};

TEST(PiLabels, ExactLabelsOfTheKeyPointAngles) {
  const LabelCase cases[] = {
      {"0", "-0", "1", "(0)/1"},
      {"1*pi/2", "-0", "1", "(@p)/2"},
      {"2*pi/2", "-0", "1", "@p"},
      {"4*pi/2", "-0", "1", "2@p"},
      {"-2*pi/2", "-0", "1", "-@p"},
      {"3*pi/2", "-0", "1", "(3@p)/2"},
      {"-3*pi/2", "-0", "1", "(-3@p)/2"},
      {"1*pi/2", "-0", "2", "(@p)/4"},
      {"1*pi/2", "-0", "1/2", "@p"},
      {"0", "-pi/3", "1", "-(@p)/3"},
      {"1*pi/2", "-pi/3", "1", "(@p)/6"},
      {"-3*pi/2", "-pi/3", "2", "(-11@p)/12"},
      {"0", "--pi/6", "1", "(@p)/6"},  // a phase typed as "-pi/6"
      {"0", "-", "1", "(0)/1"},        // an empty phase
      {"2*pi/2", "-0", "-1", "-@p"},   // a negative frequency
      // π of the tab's help text ("2*PI") and implicit products are read.
      {"0", "-PI/3", "1", "-(@p)/3"},
      {"0", "-Pi/3", "1", "-(@p)/3"},
      {"0", "-2pi/3", "1", "(-2@p)/3"},
      {"1*pi/2", "-2 * PI / 3", "1", "-(@p)/6"},
      // A decimal frequency is an exact fraction: π/2 ÷ 0.3 = 5π/3.
      {"1*pi/2", "-0", "0.3", "(5@p)/3"},
      {"1*pi/2", "-0", ".3", "(5@p)/3"},
      {"2*pi/2", "-0", "2.5", "(2@p)/5"},
      {"1*pi/2", "-0", "1.5/2", "(2@p)/3"},
      // Denominators beyond 16 bits before reduction still give the label.
      {"1*pi/200", "-pi/200", "1", "(0)/1"},
      {"1*pi/200", "-1*pi/300", "1", "(@p)/600"},
      // Zero, with or without π, is written plainly.
      {"1*pi/2", "-pi/2", "1", "(0)/1"},
      // Without π anywhere the value is a plain fraction.
      {"0", "-1/3", "1", "(-1)/3"},
      {"0", "-2", "4", "(-1)/2"},
      // No exact label: π plus a non-zero plain phase, π in the frequency,
      // a frequency of zero, a text that is an expression.
      {"1*pi/2", "-1/3", "1", std::nullopt},
      {"0", "-1", "pi", std::nullopt},
      {"1*pi/2", "-0", "0", std::nullopt},
      {"1*pi/2", "-sqr(2)", "1", std::nullopt},
      {"1*pi/2", "-pi/3+1", "1", std::nullopt},
      {"1*pi/2", "-0", "2*pi", std::nullopt},
      {"1*pi/2", "-0", "1e3", std::nullopt},
      {"1*pi/2", "-1/pi", "1", std::nullopt},
      {"1*pi/2", "-pi/0", "1", std::nullopt},
      {"1*pi/2", "-0", "1234567890123456789", std::nullopt},  // beyond 18 digits
      {"1*pi/2", "-0", "0.0000000000000003", std::nullopt},   // 1e15 and more
  };
  for (const LabelCase& t : cases)
    EXPECT_EQ(AngleToPiText(t.a, t.b, t.c), t.label) << t.a << " | " << t.b << " | " << t.c;
}

TEST(PiLabels, ReadsTypedMultiplesOfPi) {
  struct Case {
    const char* text;
    std::optional<PiFraction> f;
  };
  const Case cases[] = {
      {"pi", PiFraction{1, 1, true}},
      {"-PI", PiFraction{-1, 1, true}},
      {"2pi/3", PiFraction{2, 3, true}},
      {"2*Pi/-3", PiFraction{-2, 3, true}},
      {"+-pi/6", PiFraction{-1, 6, true}},
      {".5pi", PiFraction{1, 2, true}},
      {"0.75", PiFraction{3, 4, false}},
      {"6/4", PiFraction{3, 2, false}},
      {" 1 / 2 ", PiFraction{1, 2, false}},
      {"", PiFraction{0, 1, false}},
      {"-", PiFraction{0, 1, false}},
      {"*pi", std::nullopt},
      {"2*", std::nullopt},
      {"2pi3", std::nullopt},
      {"pi*2", std::nullopt},
      {"1/0", std::nullopt},
      {".", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPiFraction(c.text), c.f) << c.text;
  EXPECT_DOUBLE_EQ(ReadPiFraction("2pi/3")->Value(), 2 * qgraph::kPi15 / 3);
  EXPECT_DOUBLE_EQ(ReadPiFraction("-1.25")->Value(), -1.25);
}

TEST(PiLabels, FractionTextsAndNumericLabels) {
  EXPECT_EQ(qgraph::PiFractionText({-1, 2, true}), "-(@p)/2");
  EXPECT_EQ(qgraph::PiFractionText({0, 1, true}), "(0)/1");
  EXPECT_EQ(qgraph::PiFractionText({-3, 1, true}), "-3@p");
  EXPECT_EQ(qgraph::PiFractionText({5, 1, false}), "(5)/1");
  EXPECT_EQ(qgraph::NumericLabel(1.0471975511966), "1.05");
  EXPECT_EQ(qgraph::NumericLabel(-0.5235987755983), "-.52");
  EXPECT_EQ(qgraph::NumericLabel(-0.001), "0");
  EXPECT_EQ(qgraph::NumericLabel(2), "2");
  EXPECT_EQ(qgraph::NumericLabel(1e20), "1E+20");
}

}  // namespace
