// The written column layouts as values: every cell of the worked cases, the
// rules and the bracket on their cell edges, and the expressions refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algebra/vertical.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"

namespace {

using qalgebra::VerticalLayout;
using qalgebra::VerticalRule;

// The grid row by row, one character per cell, a blank for an empty cell.
std::vector<std::string> Rows(const VerticalLayout& l) {
  std::vector<std::string> out;
  // Rows and columns of a layout count from 1.
  for (int r = 1; r <= l.rows; ++r) {
    std::string row;
    for (int c = 1; c <= l.cols; ++c) {
      const std::string& cell = l.Cell(r, c);
      // A cell holds at most one character. It is counted in UTF-32, since the signs ＋, － and ×
      // take several bytes in UTF-8.
      EXPECT_LE(qrt::ToUtf32(cell).size(), 1u) << r << "," << c;
      row += cell.empty() ? " " : cell;
    }
    out.push_back(row);
  }
  return out;
}

// A rule is given as name, row, first column and number of cells; it lies on the top edge of its
// row. {"竖式横线", 6, 3, 3} thus runs above row 6 over columns 3 to 5. The bracket is the column
// whose left edge it follows, and is empty unless the layout is a division.
struct Case {
  const char* expression;
  std::vector<std::string> rows;
  std::vector<VerticalRule> rules;
  std::optional<int> bracket;
};

// Trailing zeros of the factors are left out of the partial products and added to the last row:
// 120*23 writes 36 and 24, then 276 followed by 0. A zero inside the lower factor gets one "0" as
// its row, as in 123*102. If only one digit is left to multiply by, as in 120*30, the product
// follows directly and there is no second rule.
TEST(VerticalLayouts, WorkedCasesCellByCell) {
  // In 1234/5 the first step takes 12, writes 10 and keeps 2; with the 3 brought down it is 23 -
  // 20 = 3, then 34 - 30 = 4, the remainder in the last row. A step that gives 0 in the quotient
  // writes no rows: in 618/3 the 1 is too small, so 18 follows at once. Where only zeros are left,
  // as in 100/5, the last row follows the only subtraction.
  const Case cases[] = {
      {"123+45", {" 123", "＋ 45", " 168"}, {{"竖式横线", 3, 1, 4}}, {}},
      {"45+123", {"  45", "＋123", " 168"}, {{"竖式横线", 3, 1, 4}}, {}},
      {"99+1", {" 99", "＋ 1", "100"}, {{"竖式横线", 3, 1, 3}}, {}},
      {"5+5", {" 5", "＋5", "10"}, {{"竖式横线", 3, 1, 2}}, {}},
      {"100-1", {" 100", "－  1", "  99"}, {{"竖式横线", 3, 1, 4}}, {}},
      {"7-7", {" 7", "－7", " 0"}, {{"竖式横线", 3, 1, 2}}, {}},
      {"1000-999", {" 1000", "－ 999", "    1"}, {{"竖式横线", 3, 1, 5}}, {}},
      {"120*23", {" 120", "×23 ", " 36 ", "24  ", "2760"}, {{"竖式横线1", 3, 1, 4}, {"竖式横线2", 5, 1, 4}}, {}},
      {"120*30", {" 120 ", "× 30 ", " 3600"}, {{"竖式横线1", 3, 1, 5}}, {}},
      {"123*102",
       {"  123", "× 102", "  246", "   0 ", "123  ", "12546"},
       {{"竖式横线1", 3, 1, 5}, {"竖式横线2", 6, 1, 5}},
       {}},
      {"12*34", {" 12", "×34", " 48", "36 ", "408"}, {{"竖式横线1", 3, 1, 3}, {"竖式横线2", 5, 1, 3}}, {}},
      {"7*8", {" 7", "×8", "56"}, {{"竖式横线1", 3, 1, 2}}, {}},
      {"10*10", {" 10 ", "×10 ", " 100"}, {{"竖式横线1", 3, 1, 4}}, {}},
      {"1234/5",
       {"  246", "51234", " 10  ", "  23 ", "  20 ", "   34", "   30", "    4"},
       {{"竖式横线1", 2, 2, 4}, {"竖式横线", 4, 2, 4}, {"竖式横线", 6, 3, 3}, {"竖式横线", 8, 4, 2}},
       2},
      {"618/3",
       {" 206", "3618", " 6  ", "  18", "  18", "   0"},
       {{"竖式横线1", 2, 2, 3}, {"竖式横线", 4, 2, 3}, {"竖式横线", 6, 3, 2}},
       2},
      {"100/5", {"  20", "5100", " 10 ", "   0"}, {{"竖式横线1", 2, 2, 3}, {"竖式横线", 4, 2, 3}}, 2},
      {"907/9", {" 100", "9907", " 9  ", "   7"}, {{"竖式横线1", 2, 2, 3}, {"竖式横线", 4, 2, 3}}, 2},
      {"6018/3",
       {" 2006", "36018", " 6   ", "   18", "   18", "    0"},
       {{"竖式横线1", 2, 2, 4}, {"竖式横线", 4, 2, 4}, {"竖式横线", 6, 4, 2}},
       2},
      {"144/12", {"   12", "12144", "  12 ", "   24", "   24", "    0"},
       {{"竖式横线1", 2, 3, 3}, {"竖式横线", 4, 3, 3}, {"竖式横线", 6, 4, 2}},
       3},
  };
  for (const Case& c : cases) {
    const VerticalLayout l = qalgebra::LayoutOf(qalgebra::ParseArithmetic(c.expression));
    // The width is checked along with the text, because Rows pads every row to the full number of
    // columns.
    EXPECT_EQ(Rows(l), c.rows) << c.expression;
    EXPECT_EQ(l.rules, c.rules) << c.expression;
    EXPECT_EQ(l.bracketColumn, c.bracket) << c.expression;
  }
}

// Operands at the 32-bit limit also show that the grid grows with the digits and is not of a fixed
// size.
TEST(VerticalLayouts, LargestOperandsAreLaidOutInFull) {
  // The product of two 32-bit operands needs 64 bits; every digit is shown.
  const VerticalLayout m = qalgebra::LayoutMultiplication(123456789, 987654321);
  EXPECT_EQ(m.rows, 12);  // two factors, nine partial products, the product
  EXPECT_EQ(Rows(m).back(), "121932631112635269");
  EXPECT_EQ(Rows(m)[2], "         123456789");   // 123456789 × 1
  EXPECT_EQ(Rows(m)[10], "1111111101        ");  // 123456789 × 9, eight places left
  const VerticalLayout sum = qalgebra::LayoutAddition(2147483647, 1);
  EXPECT_EQ(Rows(sum)[2], " 2147483648");  // as long as the upper operand: a column more
  const VerticalLayout d = qalgebra::LayoutDivision(2147483647, 1);
  // Quotient and dividend take two rows, and each of the ten dividend digits adds two more: the
  // product and what is left after it.
  EXPECT_EQ(d.rows, 22);
  // One column for the divisor 1 and ten for the dividend.
  EXPECT_EQ(d.cols, 11);
  const VerticalLayout same = qalgebra::LayoutDivision(2147483647, 2147483647);
  EXPECT_EQ(Rows(same), (std::vector<std::string>{"                   1", "21474836472147483647",
                                                   "          2147483647", "                   0"}));
  // The divisor fills columns 1 to 10, so the dividend and its bracket begin at 11.
  EXPECT_EQ(same.bracketColumn, 11);
}

// White space is removed even between digits, so "1 2+3" reads as 12 and 3, and leading zeros are
// dropped. 2147483647 is the largest operand accepted.
TEST(VerticalExpressions, ReadAsExactlyOneOperationOfTwoWholeNumbers) {
  struct Read {
    const char* typed;
    char op;
    int64_t a, b;
  } reads[] = {
      {"12+34", '+', 12, 34},   {"1 2+3", '+', 12, 3},    {" 10 -\t2\r", '-', 10, 2},
      {"12*3", '*', 12, 3},     {"12/3", '/', 12, 3},     {"007+3", '+', 7, 3},
      {"2147483647*1", '*', 2147483647, 1},
  };
  for (const Read& r : reads) {
    const qalgebra::Arithmetic got = qalgebra::ParseArithmetic(r.typed);
    EXPECT_EQ(got.op, r.op) << r.typed;
    EXPECT_EQ(got.a, r.a) << r.typed;
    EXPECT_EQ(got.b, r.b) << r.typed;
  }
  // The typed signs of multiplication and division.
  for (const char* typed : {"12×3", "12x3", "12X3"})
    EXPECT_EQ(qalgebra::NormalizeOperators(typed), "12*3") << typed;
  EXPECT_EQ(qalgebra::NormalizeOperators("12÷3"), "12/3");
  EXPECT_FALSE(qalgebra::HasArithmeticOperator("123"));
  EXPECT_TRUE(qalgebra::HasArithmeticOperator("1/3"));

  // The operators are counted before the operands are looked at: "-5+3" has two and "12" has none,
  // so both get the message about one operation, while "+" has exactly one and fails on its
  // missing numbers. Zero is refused as an operand, as are decimals and letters.
  struct Refused {
    const char* typed;
    const char* message;
  } refused[] = {
      {"3-2+1", qalgebra::kOneOperationMessage},  // never drawn as 3+1
      {"10-2*3", qalgebra::kOneOperationMessage},
      {"1+2+3", qalgebra::kOneOperationMessage},
      {"-5+3", qalgebra::kOneOperationMessage},
      {"12", qalgebra::kOneOperationMessage},
      {"+", qalgebra::kPositiveIntegerMessage},
      {"+5", qalgebra::kPositiveIntegerMessage},
      {"0+5", qalgebra::kPositiveIntegerMessage},
      {"0.4*2", qalgebra::kPositiveIntegerMessage},
      {"2.5+1", qalgebra::kPositiveIntegerMessage},
      {"12a+3", qalgebra::kPositiveIntegerMessage},
  };
  for (const Refused& r : refused) {
    try {
      qalgebra::ParseArithmetic(r.typed);
      ADD_FAILURE() << r.typed << " was read";
    } catch (const qalgebra::Refusal& e) {
      EXPECT_STREQ(e.what(), r.message) << r.typed;
    }
  }
  // An operand beyond 32 bits is an overflow, whatever its length.
  for (const char* typed : {"2147483648+1", "1+99999999999999999999999"}) {
    // Overflow is a RuntimeError and not a Refusal, so callers have to catch both. 2147483648 is
    // one above the limit; the operand of 23 digits would not even fit 64 bits and must end in the
    // same error.
    try {
      qalgebra::ParseArithmetic(typed);
      ADD_FAILURE() << typed << " was read";
    } catch (const qrt::RuntimeError& e) {
      EXPECT_EQ(e.number(), qrt::kErrOverflow) << typed;
    }
  }
}

// Both expressions consist of two proper whole numbers; it is their order that makes them
// impossible to lay out. Exchanging the operands would draw a different calculation from the one
// typed.
TEST(VerticalLayouts, NegativeDifferenceAndQuotientBelowOneAreRefusedNotSwapped) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {{"5-8", qalgebra::kNegativeDifferenceMessage}, {"3/12", qalgebra::kQuotientBelowOneMessage}};
  for (const auto& c : cases) {
    try {
      qalgebra::LayoutOf(qalgebra::ParseArithmetic(c.typed));
      ADD_FAILURE() << c.typed << " was laid out";
    } catch (const qalgebra::Refusal& e) {
      EXPECT_STREQ(e.what(), c.message) << c.typed;
    }
  }
}

// Only the zeros at the end count: 105 has none, 7000 has three.
TEST(VerticalLayouts, TrailingZeros) {
  const struct {
    int64_t n;
    int zeros;
  } cases[] = {{1, 0}, {10, 1}, {105, 0}, {120, 1}, {7000, 3}, {1000000000, 9}};
  for (const auto& c : cases) EXPECT_EQ(qalgebra::CountTrailingZeros(c.n), c.zeros) << c.n;
}

}  // namespace
