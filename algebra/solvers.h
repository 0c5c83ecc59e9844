#pragma once
// The solvers of the equation and inequality tools: a typed equation or
// inequality in x (quick-entry notation) in, its coefficients and exact
// solution texts out. Exact texts use the formula engine's notation ("sqr("
// for roots, "/" for fractions, a leading "-"); "R" stands for every real
// number and "K" for no solution.
//
// Input the solver cannot take (no "=", not linear, not quadratic, not whole
// coefficients, a value beyond 32 bits) raises Refusal with the message for
// the user; an expression the evaluator cannot read raises qrt::RuntimeError.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "algebra/radicals.h"

namespace qalgebra {

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& message) : std::runtime_error(message) {}
};

// A whole number or a reduced fraction, denominator > 0.
struct Fraction {
  int64_t num = 0;
  int64_t den = 1;
  double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
};

// The fraction of small denominator (at most 10^5) that v stands for, when v
// is within 1e-12 (relative) of one: 0.3 -> 3/10, 0.333333333333 -> 1/3.
std::optional<Fraction> ExactFraction(double v);

// The value of the expression (normalised) at x, on the process's script
// engine, the one the graph dialog evaluates with.
double EvalAt(double x, std::string_view expression);

// A coefficient and its exact form when it has one.
struct Coefficient {
  double value = 0;
  std::optional<Fraction> exact;
};

struct LinearResult {
  Coefficient A;  // left - right = A·x + B
  Coefficient B;
  std::string SolutionText;  // "R", "K", "0", "7", "1/3", "-2 / 3"
  std::optional<Fraction> Solution;  // -B/A when A != 0
};
LinearResult SolveLinearEquation(std::string_view equation);

// "<=" -> "≤" and so on; any other text gives "".
std::string RelationSignText(std::string_view relation);
// The relation read the other way round: ">" <-> "<", ">=" <-> "<="; "<>" stays.
std::string ReversedRelation(std::string_view relation);

struct InequalityResult {
  std::string Relation;        // as found: ">=", "<=", "<>", ">" or "<"
  std::string Left, Right;     // the typed sides, trimmed
  LinearResult Linear;         // of left = right
  std::string ResultRelation;  // x (relation) value; empty for "R" and "K"
  std::string SolutionText;    // "R", "K" or the boundary value's text
  std::optional<Fraction> Value;  // the boundary value when bounded
};
// Refuses a text with no relation ("您输入的不是一个不等式,请检查后重新输入！")
// and one with a second relation.
InequalityResult ParseInequality(std::string_view inequality);

struct QuadraticResult {
  // a·x² + b·x + c = 0 with a > 0: a negative leading coefficient is
  // normalised first, so x1 is the smaller root.
  int64_t a = 0, b = 0, c = 0;
  int64_t Discriminant = 0;
  RadicalForm RootOfDiscriminant;  // √D = k·√r, when D > 0
  double X1 = 0, X2 = 0;           // when D >= 0
  std::string X1Text, X2Text;      // when D >= 0
};
QuadraticResult SolveQuadratic(std::string_view equation);

// The plain number text the tools write: up to 15 significant digits, a
// zero before the point, no trailing point ("2", "-0.618", "0.5").
std::string NumberText(double v);
// A root rounded to four decimals for the dialog's list, as NumberText.
std::string RootDecimalText(double v);

// The messages of the refusals, for the dialogs and their tests.
inline constexpr const char* kNoEquals = "您输入的不是一个方程（没有“=”），请检查后重新输入！";
inline constexpr const char* kEmptySide = "等号或不等号的两边都不能为空，请检查后重新输入！";
inline constexpr const char* kNotLinear = "您输入的不是一个一元一次方程！请检查后重新输入。";
inline constexpr const char* kNotQuadratic = "您输入的不是一个二次方程！请检查后重新输入。";
inline constexpr const char* kNotWhole = "目前只支持整数系数，请检查后重新输入。";
inline constexpr const char* kTooLarge = "方程的系数或解超出了可计算的范围（2147483647），请检查后重新输入。";
inline constexpr const char* kNotInequality = "您输入的不是一个不等式,请检查后重新输入！";
inline constexpr const char* kTwoRelations = "只能输入含一个不等号的一元一次不等式（如“1<x<3”请分成两个不等式），请检查后重新输入！";

}  // namespace qalgebra
