#pragma once
// Written column calculations ("竖式") as plain values: the typed expression
// read into two positive integers and an operator, and the layout of each
// operator as a grid of one-character cells with the rules and the division
// bracket placed on cell edges. The drawer (vertical_drawer.cpp) puts a
// layout into the document; nothing here touches a document.
//
// Operands are whole numbers from 1 to 2147483647; results are exact (64
// bits), so the product of any two operands is laid out in full.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "algebra/solvers.h"  // Refusal

namespace qalgebra {

// A rule line on the top edge of row `edge` (rows + 1: the bottom edge of the
// last row), from the left edge of `column`, `length` cells long.
struct VerticalRule {
  std::string role;  // "竖式横线", "竖式横线1" or "竖式横线2"
  int edge = 0;
  int column = 0;
  int length = 0;
  bool operator==(const VerticalRule&) const = default;
};

struct VerticalLayout {
  int rows = 0, cols = 0;
  // rows × cols characters, row by row; "" for a cell that shows nothing.
  std::vector<std::string> cells;
  // In the order they are drawn, top to bottom.
  std::vector<VerticalRule> rules;
  // Long division: the bracket stands on the left edge of row 2 in this
  // column (the dividend's first digit).
  std::optional<int> bracketColumn;

  // 1-based row and column.
  const std::string& Cell(int row, int col) const;
};

// The cell size in points and where the grid's first cell stands before the
// finished group is moved to the insertion point.
inline constexpr float kVerticalCellSize = 20;
inline constexpr float kVerticalGridOrigin = 50;

// "x", "X" and "×" become "*", "÷" becomes "/"; nothing else changes.
std::string NormalizeOperators(const std::string& text);
// Whether the text holds "+", "-", "*" or "/".
bool HasArithmeticOperator(const std::string& text);
// The trailing decimal zeros of n (n ≥ 1).
int CountTrailingZeros(int64_t n);

struct Arithmetic {
  char op = '+';  // '+', '-', '*' or '/'
  int64_t a = 0, b = 0;
};

// The messages of the refusals below.
inline constexpr const char* kOneOperationMessage =
    "竖式只能列两个正整数之间的一次加、减、乘或除法运算（如 123+45、120×23、1234÷5），请检查您输入的算式。";
inline constexpr const char* kPositiveIntegerMessage = "目前只支持正整数的运算，请检查您输入的数据。";
inline constexpr const char* kNegativeDifferenceMessage = "被减数小于减数，差是负数，不能列竖式，请检查您输入的算式。";
inline constexpr const char* kQuotientBelowOneMessage = "被除数小于除数，商小于1，不能列竖式，请检查您输入的算式。";

// Reads an expression whose operators are normalised: exactly one operator
// between two whole numbers, blanks, tabs and line breaks anywhere ignored
// ("1 2+3" is 12+3). More than one operator, or none, raises Refusal with
// kOneOperationMessage; an operand that is not a whole number of at least 1
// (empty, signed, decimal, 0) raises Refusal with kPositiveIntegerMessage;
// an operand beyond 2147483647 raises qrt::RuntimeError (overflow).
Arithmetic ParseArithmetic(const std::string& expression);

// The layouts. Subtraction refuses a < b, division a < b (Refusal with the
// messages above); the operands are never exchanged.
VerticalLayout LayoutAddition(int64_t a, int64_t b);
VerticalLayout LayoutSubtraction(int64_t a, int64_t b);
VerticalLayout LayoutMultiplication(int64_t a, int64_t b);
VerticalLayout LayoutDivision(int64_t a, int64_t b);
// The layout of the operator.
VerticalLayout LayoutOf(const Arithmetic& input);

}  // namespace qalgebra
