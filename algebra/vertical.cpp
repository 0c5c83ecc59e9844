#include "algebra/vertical.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"

namespace qalgebra {

namespace {

constexpr int64_t kMaxOperand = std::numeric_limits<int32_t>::max();

std::u32string Digits(int64_t n) { return qrt::ToUtf32(std::to_string(n)); }
int Length(const std::u32string& s) { return static_cast<int>(s.size()); }

int64_t Pow10(int k) {
  int64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

VerticalLayout Grid(int rows, int cols) {
  VerticalLayout l;
  l.rows = rows;
  l.cols = cols;
  l.cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  return l;
}

void Put(VerticalLayout& l, int row, int col, char32_t c) {
  l.cells[static_cast<size_t>(row - 1) * static_cast<size_t>(l.cols) + static_cast<size_t>(col - 1)] =
      qrt::ToUtf8(std::u32string(1, c));
}

// The row's text right-aligned on the last column; a blank leaves its cell
// empty.
void PutRight(VerticalLayout& l, int row, const std::u32string& text) {
  const int offset = l.cols - Length(text);
  for (int j = 1; j <= Length(text); ++j)
    if (text[static_cast<size_t>(j - 1)] != U' ') Put(l, row, j + offset, text[static_cast<size_t>(j - 1)]);
}

std::u32string Blanks(int n) { return std::u32string(static_cast<size_t>(std::max(n, 0)), U' '); }

// Addition and subtraction: the operands one above the other, the sign in
// front of the lower one, the rule, the result.
VerticalLayout ThreeRows(int64_t upper, int64_t lower, int64_t result, int cols, char32_t sign) {
  VerticalLayout l = Grid(3, cols);
  Put(l, 2, 1, sign);
  PutRight(l, 1, Digits(upper));
  PutRight(l, 2, Digits(lower));
  PutRight(l, 3, Digits(result));
  l.rules.push_back({"竖式横线", 3, 1, cols});
  return l;
}

// A piece of the expression as an operand: digits only, at least 1.
int64_t Operand(const std::u32string& piece) {
  if (piece.empty()) throw Refusal(kPositiveIntegerMessage);
  int64_t value = 0;
  for (char32_t c : piece) {
    if (c < U'0' || c > U'9') throw Refusal(kPositiveIntegerMessage);
    value = value * 10 + (c - U'0');
    if (value > kMaxOperand) qrt::Raise(qrt::kErrOverflow);
  }
  if (value < 1) throw Refusal(kPositiveIntegerMessage);
  return value;
}

}  // namespace

const std::string& VerticalLayout::Cell(int row, int col) const {
  return cells.at(static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + static_cast<size_t>(col - 1));
}

std::string NormalizeOperators(const std::string& text) {
  std::string s = qrt::Replace(text, "x", "*");
  s = qrt::Replace(s, "X", "*");
  s = qrt::Replace(s, "×", "*");
  return qrt::Replace(s, "÷", "/");
}

bool HasArithmeticOperator(const std::string& text) { return text.find_first_of("+-*/") != std::string::npos; }

int CountTrailingZeros(int64_t n) {
  int k = 0;
  while (n != 0 && n % 10 == 0) {
    n /= 10;
    ++k;
  }
  return k;
}

Arithmetic ParseArithmetic(const std::string& expression) {
  std::u32string text;
  // Blanks inside numbers are ignored; a selected paragraph brings its mark.
  for (char32_t c : qrt::ToUtf32(expression))
    if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\v' && c != U'\u3000') text.push_back(c);
  const size_t at = text.find_first_of(U"+-*/");
  if (at == std::u32string::npos || text.find_first_of(U"+-*/", at + 1) != std::u32string::npos)
    throw Refusal(kOneOperationMessage);
  Arithmetic r;
  r.op = static_cast<char>(text[at]);
  r.a = Operand(text.substr(0, at));
  r.b = Operand(text.substr(at + 1));
  return r;
}

VerticalLayout LayoutAddition(int64_t a, int64_t b) {
  const int64_t sum = a + b;
  const int n = Length(Digits(sum));
  const int cols = n + (Length(Digits(std::max(a, b))) == n ? 1 : 0);
  return ThreeRows(a, b, sum, cols, U'＋');
}

VerticalLayout LayoutSubtraction(int64_t a, int64_t b) {
  if (a < b) throw Refusal(kNegativeDifferenceMessage);
  return ThreeRows(a, b, a - b, Length(Digits(a)) + 1, U'－');
}

VerticalLayout LayoutMultiplication(int64_t a, int64_t b) {
  const int64_t product = a * b;  // two 32-bit factors fit in 64 bits
  const std::u32string sa = Digits(a), sb = Digits(b), sp = Digits(product);
  const int za = CountTrailingZeros(a), zb = CountTrailingZeros(b);
  const int k = Length(sb) - zb;
  // Significant digits of both factors aligned on the right, their trailing
  // zeros beyond; partial products only for a multiplier of several digits.
  std::vector<std::u32string> texts = {sa + Blanks(zb), sb + Blanks(za)};
  if (k > 1) {
    const int64_t significant = a / Pow10(za);
    for (int i = 1; i <= k; ++i) {
      const int64_t digit = sb[static_cast<size_t>(Length(sb) - zb - i)] - U'0';
      texts.push_back(Digits(significant * digit) + Blanks(i - 1 + za + zb));
    }
  }
  texts.push_back(sp);
  const int longer = std::max(Length(texts[0]), Length(texts[1]));
  const int cols = Length(sp) + (longer == Length(sp) ? 1 : 0);
  VerticalLayout l = Grid(static_cast<int>(texts.size()), cols);
  Put(l, 2, 1, U'×');
  for (int row = 1; row <= l.rows; ++row) PutRight(l, row, texts[static_cast<size_t>(row - 1)]);
  l.rules.push_back({"竖式横线1", 3, 1, cols});
  if (k > 1) l.rules.push_back({"竖式横线2", l.rows, 1, cols});
  return l;
}

VerticalLayout LayoutDivision(int64_t a, int64_t b) {
  if (a < b) throw Refusal(kQuotientBelowOneMessage);
  const std::u32string sa = Digits(a), sb = Digits(b);
  const int64_t q = a / b, r = a % b;
  const std::u32string sq = Digits(q);
  const int n = Length(sq);
  const int width = Length(sa) + Length(sb);
  // The working rows: quotient, divisor and dividend, then per quotient digit
  // the product taken off and the next partial dividend, then the remainder.
  std::vector<std::u32string> rows = {sq, sb + sa};
  rows.resize(static_cast<size_t>(2 * n + 2));
  int64_t taken = 0;
  for (int i = 1; i <= n; ++i) {
    const int64_t digit = sq[static_cast<size_t>(i - 1)] - U'0';
    rows[static_cast<size_t>(2 * i)] = Digits(b * digit) + Blanks(n - i);
    taken += b * digit * Pow10(n - i);
    if (i < n) {
      const int64_t unit = Pow10(n - i - 1);
      rows[static_cast<size_t>(2 * i + 1)] = Digits((a - a % unit - taken) / unit) + Blanks(n - i - 1);
    }
  }
  rows[static_cast<size_t>(2 * n + 1)] = Digits(r);
  // A quotient digit 0 is no step of its own: its product and the partial
  // dividend that led to it are left out.
  if (n >= 2)
    for (int i = 1; i <= n; ++i)
      if (sq[static_cast<size_t>(i - 1)] == U'0') {
        rows[static_cast<size_t>(2 * i)].clear();
        rows[static_cast<size_t>(2 * i - 1)].clear();
      }
  std::vector<std::u32string> shown;
  for (const std::u32string& row : rows)
    if (!row.empty()) shown.push_back(row);
  VerticalLayout l = Grid(static_cast<int>(shown.size()), width);
  for (int row = 1; row <= l.rows; ++row) PutRight(l, row, shown[static_cast<size_t>(row - 1)]);
  l.bracketColumn = Length(sb) + 1;
  l.rules.push_back({"竖式横线1", 2, Length(sb) + 1, Length(sa)});
  for (int row = 3; row < l.rows; row += 2) {
    const int length = Length(shown[static_cast<size_t>(row - 1)]);
    l.rules.push_back({"竖式横线", row + 1, width - length + 1, length});
  }
  return l;
}

VerticalLayout LayoutOf(const Arithmetic& input) {
  switch (input.op) {
    case '+': return LayoutAddition(input.a, input.b);
    case '-': return LayoutSubtraction(input.a, input.b);
    case '*': return LayoutMultiplication(input.a, input.b);
    default: return LayoutDivision(input.a, input.b);
  }
}

}  // namespace qalgebra
