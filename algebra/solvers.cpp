/*
 * Solves typed equations and inequalities in x by sampling: both sides are evaluated at a few
 * whole numbers and the coefficients follow from the differences. An equation is split at its "=",
 * sampled, tested at further points against the assumed shape, then solved in reduced fractions or
 * radicals and written as text. An inequality has its relation replaced by "=", goes through the
 * linear solver, and takes its direction from the sign of A. Input that does not fit the shape or
 * the 32-bit range leaves as a Refusal.
 */
#include "algebra/solvers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "core/expression.h"
#include "platform/runtime/runtime.h"

namespace qalgebra {

namespace {

// Needed for products of coefficients: with a and c near 2147483647, 4·a·c is about 1.8·10^19,
// twice what int64_t holds.
__extension__ typedef __int128 Wide;

constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

bool Near(double x, double y) {
  // The tolerance is relative for large values and absolute below 1, so Near(a, 0) means |a| <=
  // 1e-9.
  const double scale = std::max({1.0, std::fabs(x), std::fabs(y)});
  return std::fabs(x - y) <= 1e-9 * scale;
}

std::string T(int64_t v) { return std::to_string(v); }

// The sides of a normalised equation at its first "=".
std::pair<std::string, std::string> SplitAtEquals(std::string_view equation) {
  const std::string s = qcore::NormalizeExpression(equation);
  const auto eq = s.find('=');
  if (eq == std::string::npos) throw Refusal(kNoEquals);
  // An empty side would be read as 0.
  if (eq == 0 || eq + 1 == s.size()) throw Refusal(kEmptySide);
  return {s.substr(0, eq), s.substr(eq + 1)};
}

// Euclid's algorithm, with the sign moved to the numerator first: 6/-4 becomes -6/4, then -3/2.
// The range is tested only after reducing, so large products that cancel still pass. den must not
// be 0; 0/den comes out as 0/1.
Fraction Reduced(Wide num, Wide den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  Wide a = num < 0 ? -num : num, b = den;
  while (b != 0) {
    const Wide t = a % b;
    a = b;
    b = t;
  }
  if (a > 1) {
    num /= a;
    den /= a;
  }
  if (num > kMax32 || -num > kMax32 || den > kMax32) throw Refusal(kTooLarge);
  return {static_cast<int64_t>(num), static_cast<int64_t>(den)};
}

// "p/q" for a positive fraction, "-p / q" for a negative one, whole numbers
// alone.
std::string SolutionTextOf(const Fraction& f) {
  if (f.num == 0) return "0";
  const int64_t p = f.num < 0 ? -f.num : f.num;
  if (f.den == 1) return f.num < 0 ? "-" + T(p) : T(p);
  return f.num < 0 ? "-" + T(p) + " / " + T(f.den) : T(p) + "/" + T(f.den);
}

}  // namespace

std::optional<Fraction> ExactFraction(double v) {
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(kMax32)) return std::nullopt;
  const bool negative = v < 0;
  const double x = std::fabs(v);
  // Continued fraction convergents until one is close enough.
  int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
  // The seeds make the first convergent floor(x)/1. For 2.5 that is 2/1 with 0.5 left over; the
  // next term is 2, giving (2·2+1)/(2·1+0) = 5/2, which matches.
  double rest = x;
  for (int i = 0; i < 40; ++i) {
    const double whole = std::floor(rest);
    const int64_t a = static_cast<int64_t>(whole);
    const int64_t h2 = a * h1 + h0, k2 = a * k1 + k0;
    if (k2 > 100000) break;
    h0 = h1;
    h1 = h2;
    k0 = k1;
    k1 = k2;
    // Closer than any fraction of a larger denominator that is not this
    // one could come by chance (1/(5·10^9·√5) for this bound).
    if (std::fabs(static_cast<double>(h1) / static_cast<double>(k1) - x) <= 1e-12 * std::max(1.0, x))
      return Fraction{negative ? -h1 : h1, k1};
    const double frac = rest - whole;
    // No remainder means the expansion has ended; going on would divide by zero.
    if (frac <= 0) break;
    rest = 1 / frac;
  }
  return std::nullopt;
}

double EvalAt(double x, std::string_view expression) { return qcore::EvalAtAlt(x, expression); }

LinearResult SolveLinearEquation(std::string_view equation) {
  const auto [left, right] = SplitAtEquals(equation);
  auto f = [&](double x) { return EvalAt(x, left) - EvalAt(x, right); };
  // With f(x) = A·x + B, f(0) is B and f(1) is A + B. For 2x+3=7 they are -4 and -2, so A = 2, B =
  // -4 and x = 2.
  const double f0 = f(0), f1 = f(1);
  LinearResult r;
  r.A.value = f1 - f0;
  r.B.value = f0;
  // A line is fixed by two values; two more show whether the text is one.
  if (!Near(f(-1), r.B.value - r.A.value) || !Near(f(2), 2 * r.A.value + r.B.value)) throw Refusal(kNotLinear);
  r.A.exact = ExactFraction(r.A.value);
  r.B.exact = ExactFraction(r.B.value);
  // Taking the value back from the fraction clears rounding noise: a leftover of 5.5e-17 becomes
  // 0/1, so the comparisons with 0 below can be exact.
  if (r.A.exact) r.A.value = r.A.exact->Value();
  if (r.B.exact) r.B.value = r.B.exact->Value();
  // Without x only B = 0 is left: true for every x or for none.
  if (r.A.value == 0) {
    r.SolutionText = r.B.value == 0 ? "R" : "K";
    return r;
  }
  if (r.B.value == 0) {
    r.Solution = Fraction{0, 1};
    r.SolutionText = "0";
    return r;
  }
  if (r.A.exact && r.B.exact) {
    // -B/A = (-bn·ad) / (bd·an), exactly.
    r.Solution = Reduced(-static_cast<Wide>(r.B.exact->num) * r.A.exact->den,
                         static_cast<Wide>(r.B.exact->den) * r.A.exact->num);
  } else {
    // A coefficient with no small fraction (a root, pi): the value to three
    // decimals.
    const double x = qrt::Round(-r.B.value / r.A.value, 3);
    // Tested before llround, on the value in thousandths, so |x| may reach 2147483.647 here. A
    // root of 1.414 becomes 1414/1000 and reduces to 707/500.
    if (std::fabs(x) * 1000 > static_cast<double>(kMax32)) throw Refusal(kTooLarge);
    r.Solution = Reduced(static_cast<Wide>(std::llround(x * 1000)), 1000);
  }
  r.SolutionText = SolutionTextOf(*r.Solution);
  return r;
}

std::string RelationSignText(std::string_view relation) {
  if (relation == ">") return ">";
  if (relation == "<") return "<";
  if (relation == ">=") return "≥";
  if (relation == "<=") return "≤";
  if (relation == "<>") return "≠";
  return "";
}

std::string ReversedRelation(std::string_view relation) {
  if (relation == ">") return "<";
  if (relation == "<") return ">";
  if (relation == ">=") return "<=";
  if (relation == "<=") return ">=";
  return std::string(relation);
}

InequalityResult ParseInequality(std::string_view text) {
  InequalityResult r;
  std::size_t at = std::string_view::npos;
  // The two-character relations come first: a search for ">" would also hit "x>=3" and leave "=3"
  // as the right side, which the check below refuses.
  for (const char* rel : {">=", "<=", "<>", ">", "<"}) {
    at = text.find(rel);
    if (at != std::string_view::npos) {
      r.Relation = rel;
      break;
    }
  }
  if (r.Relation.empty()) throw Refusal(kNotInequality);
  const std::string before(text.substr(0, at)), after(text.substr(at + r.Relation.size()));
  // "1<x<3" would reach the evaluator as a comparison and be "solved".
  if ((before + after).find_first_of("<>=") != std::string::npos) throw Refusal(kTwoRelations);
  r.Left = qrt::Trim(before);
  r.Right = qrt::Trim(after);
  const std::string t = qcore::NormalizeExpression(text);
  // The relation is searched again because a position in the typed text need not hold in the
  // normalised one. Left and Right keep the typed form.
  const auto tat = t.find(r.Relation);
  if (tat == std::string::npos) throw Refusal(kNotInequality);
  r.Linear = SolveLinearEquation(t.substr(0, tat) + "=" + t.substr(tat + r.Relation.size()));
  const double A = r.Linear.A.value, B = r.Linear.B.value;
  if (A == 0) {
    // B (relation) 0.
    bool holds = false;
    // For x+1>x, A is 0 and B is 1; 1 > 0 holds, so the answer is "R".
    if (r.Relation == ">") holds = B > 0;
    if (r.Relation == ">=") holds = B >= 0;
    if (r.Relation == "<") holds = B < 0;
    if (r.Relation == "<=") holds = B <= 0;
    if (r.Relation == "<>") holds = B != 0;
    r.SolutionText = holds ? "R" : "K";
    return r;
  }
  r.SolutionText = r.Linear.SolutionText;
  r.Value = r.Linear.Solution;
  // Dividing by a negative A turns the relation round: -2x>6 gives A = -2, B = -6 and the result x
  // < -3.
  r.ResultRelation = A > 0 ? r.Relation : ReversedRelation(r.Relation);
  return r;
}

QuadraticResult SolveQuadratic(std::string_view equation) {
  const auto [left, right] = SplitAtEquals(equation);
  auto f = [&](double x) { return EvalAt(x, left) - EvalAt(x, right); };
  // f(1) - f(-1) is 2b, and f(1) less b and c leaves a. The fourth sample, f(2), exposes other
  // shapes: x³+x² yields a = b = 1 and c = 0, which predicts 6, but f(2) is 12.
  const double c = f(0), fp = f(1), fm = f(-1);
  const double b = (fp - fm) / 2, a = fp - b - c;
  if (Near(a, 0) || !Near(f(2), 4 * a + 2 * b + c)) throw Refusal(kNotQuadratic);
  for (double v : {a, b, c}) {
    if (std::fabs(v) > static_cast<double>(kMax32)) throw Refusal(kTooLarge);
    if (!Near(v, std::round(v))) throw Refusal(kNotWhole);
  }
  QuadraticResult q;
  q.a = std::llround(a);
  q.b = std::llround(b);
  q.c = std::llround(c);
  // Changing all three signs keeps the roots, and a positive 2a guarantees that subtracting the
  // root gives the smaller one, X1.
  if (q.a < 0) {
    q.a = -q.a;
    q.b = -q.b;
    q.c = -q.c;
  }
  const Wide D = static_cast<Wide>(q.b) * q.b - static_cast<Wide>(4) * q.a * q.c;
  // SimplifyRadical takes a 32-bit radicand. The lower bound on the next line only keeps a
  // negative D within int64_t.
  if (D > kMax32) throw Refusal(kTooLarge);
  if (D < -static_cast<Wide>(std::numeric_limits<int64_t>::max())) throw Refusal(kTooLarge);
  q.Discriminant = static_cast<int64_t>(D);
  // No real roots: X1 and X2 stay 0 and their texts empty, so callers have to look at Discriminant
  // first.
  if (q.Discriminant < 0) return q;
  const int64_t twoA = 2 * q.a;
  auto fractionText = [](const Fraction& v) {
    const int64_t p = v.num < 0 ? -v.num : v.num;
    const std::string body = v.den == 1 ? T(p) : T(p) + "/" + T(v.den);
    return v.num < 0 ? "-" + body : body;
  };
  if (q.Discriminant == 0) {
    q.X1 = q.X2 = -static_cast<double>(q.b) / static_cast<double>(twoA);
    q.X1Text = q.X2Text = fractionText(Reduced(-q.b, twoA));
    return q;
  }
  q.RootOfDiscriminant = SimplifyRadical(2, static_cast<int32_t>(q.Discriminant));
  const int64_t k = q.RootOfDiscriminant.coefficient, r = q.RootOfDiscriminant.radicand;
  const double root = static_cast<double>(k) * std::sqrt(static_cast<double>(r));
  q.X1 = (-static_cast<double>(q.b) - root) / static_cast<double>(twoA);
  q.X2 = (-static_cast<double>(q.b) + root) / static_cast<double>(twoA);
  auto rootText = [&](int sign) -> std::string {
    // r = 1 means D is a perfect square and the roots are rational: x²-5x+6 has D = 1 and gives
    // (5-1)/2 = 2 and (5+1)/2 = 3.
    if (r == 1) return fractionText(Reduced(-q.b + sign * k, twoA));
    const std::string s = sign < 0 ? "-" : (q.b != 0 ? "+" : "");
    // Divides out what b, k and 2a share. For x²-2x-1, D = 8 gives k = 2 and r = 2, so g = 2 and
    // the smaller root reads "1-sqr(2)". With b = 0 the gcd starts from k alone.
    const int64_t g = std::gcd(std::gcd(q.b < 0 ? -q.b : q.b, k), twoA);
    const std::string P = q.b != 0 ? T(-q.b / g) : "";
    const std::string K = k == g ? "" : T(k / g);
    const std::string body = P + s + K + "sqr(" + T(r) + ")";
    return twoA == g ? body : body + "/" + T(twoA / g);
  };
  q.X1Text = rootText(-1);
  q.X2Text = rootText(+1);
  return q;
}

// Negative zero equals 0 and is replaced by plain 0; SolveQuadratic produces one for x²=0, where
// -b/(2a) is -0.0.
std::string NumberText(double v) { return qrt::EvaluatorText(v == 0 ? 0.0 : v); }

std::string RootDecimalText(double v) { return NumberText(qrt::Round(v, 4)); }

}  // namespace qalgebra
