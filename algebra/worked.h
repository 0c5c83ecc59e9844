#pragma once
// Worked solutions as operation lists: what the typist does at the selection,
// step by step, built from the solvers' results without a document.
#include <string>
#include <string_view>
#include <vector>

#include "algebra/solvers.h"

namespace qword {
class Application;
}

namespace qalgebra {

struct Op {
  enum Kind { kText, kSuperscript, kSubscript, kField, kParagraph, kSymbol };
  Kind kind = kText;
  std::string text;  // kText: the text; kField: the code ("EQ \F(1,2)"); kSymbol: the font
  bool on = false;   // kSuperscript, kSubscript
  int character = 0;  // kSymbol: the character number (negative from 0xF000 on)
  bool operator==(const Op&) const = default;
};
using Ops = std::vector<Op>;

// The code of the EQ fraction of a solution text cut at its "/" ("-2 / 3"
// gives "EQ \F(-2,3)").
std::string FractionFieldCode(std::string_view solutionText);
// The field or text of a root's exact text: "/" gives "EQ \F(...)" with the
// roots as "\r(,", a root alone "EQ 1-\r(,2)", a number itself.
Op RootValue(std::string_view rootText);
// The text typed with every "^" and the character after it as a superscript
// "2", "*" left out.
void AppendSquares(Ops& ops, std::string_view text);

// The linear tab: worked (with the steps) or the answer alone.
Ops LinearOps(std::string_view typed, const LinearResult& r, bool worked);
// The quadratic tab.
Ops QuadraticOps(std::string_view typed, const QuadraticResult& q, bool worked);
// The inequality: worked steps, the answer and, when asked, the solution set.
Ops InequalityOps(const InequalityResult& r, bool worked, bool withSet);

// The number line that shows an inequality's solution: range, the point a
// (its exact text) and the interval kind; none for "<>", "R" and "K".
struct NumberLineRequest {
  enum Kind { kBigThanA, kNoLessThanA, kLessThanA, kNoBigThanA };
  std::string xmin, xmax, a;
  Kind kind = kBigThanA;
};
bool NumberLineFor(const InequalityResult& r, NumberLineRequest& out);

// The factorisation of 2 <= n <= 2147483647, primes ascending.
struct PrimePower {
  int64_t prime = 0;
  int exponent = 0;
};
std::vector<PrimePower> FactorInteger(int64_t n);
// "360= 2^3·3^2·5"; a single prime keeps its exponent 1 ("7= 7^1"); 1 gives "1=1".
std::string FactorisationText(int64_t n, const std::vector<PrimePower>& factors);
Ops FactorisationOps(int64_t n, const std::vector<PrimePower>& factors);

// Types the operations at the selection of the document host, fields through
// the formula engine.
void TypeOps(qword::Application& app, const Ops& ops);
// Types a paragraph break when the selection starts behind text on its line,
// so that what follows begins a line of its own; at the start of the story,
// a paragraph or a line it types nothing.
void StartOwnLine(qword::Application& app);

}  // namespace qalgebra
