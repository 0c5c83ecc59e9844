#include "graph/functions/pi_labels.h"

#include <cctype>
#include <cmath>
#include <numeric>

#include "graph/model/curves.h"
#include "platform/runtime/runtime.h"

namespace qgraph {
namespace {

// Numbers a label writes stay below this, so their text is exact.
constexpr int64_t kLimit = 1'000'000'000'000'000;  // 1e15
// Digits a typed number may have: mantissa and power of ten fit 64 bits.
constexpr int kMaxDigits = 18;

bool Mul(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }
bool Add(int64_t a, int64_t b, int64_t& out) { return !__builtin_add_overflow(a, b, &out); }

// num/den reduced with a positive denominator; nullopt beyond the limit.
std::optional<PiFraction> Make(int64_t num, int64_t den, bool pi) {
  if (den == 0) return std::nullopt;
  if (den < 0) num = -num, den = -den;
  const int64_t g = std::gcd(num, den);
  if (g > 1) num /= g, den /= g;
  if (num >= kLimit || num <= -kLimit || den >= kLimit) return std::nullopt;
  return PiFraction{num, den, pi};
}

// A run of '+' and '-' at pos: true when it holds an odd number of minus signs.
bool ReadSigns(std::string_view s, size_t& pos) {
  bool negative = false;
  for (; pos < s.size() && (s[pos] == '+' || s[pos] == '-'); ++pos)
    if (s[pos] == '-') negative = !negative;
  return negative;
}

// Digits with at most one point ("12", "0.3", ".5", "2.") as num/den, den a
// power of ten.
bool ReadDecimal(std::string_view s, size_t& pos, int64_t& num, int64_t& den) {
  num = 0, den = 1;
  const size_t start = pos;
  int digits = 0;
  bool point = false, any = false;
  for (; pos < s.size(); ++pos) {
    const char c = s[pos];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    any = true;
    if (++digits > kMaxDigits) return false;
    num = num * 10 + (c - '0');
    if (point) den *= 10;
  }
  if (!any) pos = start;  // a lone point is no number
  return any;
}

bool StartsWithPi(std::string_view s, size_t pos) {
  return pos + 1 < s.size() && (s[pos] == 'p' || s[pos] == 'P') && (s[pos + 1] == 'i' || s[pos + 1] == 'I');
}

}  // namespace

double PiFraction::Value() const {
  const double v = static_cast<double>(Num) / static_cast<double>(Den);
  return Pi ? v * kPi15 : v;
}

std::optional<PiFraction> ReadPiFraction(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  size_t pos = 0;
  const bool negative = ReadSigns(s, pos);
  int64_t num = 0, den = 1;
  const bool number = ReadDecimal(s, pos, num, den);
  bool pi = false;
  if (pos < s.size() && s[pos] == '*') {
    if (!number) return std::nullopt;
    ++pos;
    if (!StartsWithPi(s, pos)) return std::nullopt;
  }
  if (StartsWithPi(s, pos)) {
    pi = true;
    pos += 2;
    if (!number) num = 1, den = 1;
  }
  if (pos < s.size()) {
    if (s[pos] != '/') return std::nullopt;
    ++pos;
    const bool denNegative = ReadSigns(s, pos);
    int64_t dnum = 0, dden = 1;
    if (!ReadDecimal(s, pos, dnum, dden) || pos != s.size() || dnum == 0) return std::nullopt;
    // (num/den) / (dnum/dden)
    if (!Mul(num, dden, num) || !Mul(den, dnum, den)) return std::nullopt;
    if (denNegative) num = -num;
  }
  if (negative) num = -num;
  return Make(num, den, pi);
}

std::optional<std::string> AngleToPiText(std::string_view a, std::string_view b, std::string_view c) {
  const auto fa = ReadPiFraction(a), fb = ReadPiFraction(b), fc = ReadPiFraction(c);
  if (!fa || !fb || !fc || fc->Pi || fc->Num == 0) return std::nullopt;
  // A multiple of π plus a plain number is no multiple of π.
  if (fa->Pi != fb->Pi && ((!fa->Pi && fa->Num != 0) || (!fb->Pi && fb->Num != 0))) return std::nullopt;
  const bool pi = fa->Pi || fb->Pi;
  // (a + b) / c = (na·db + nb·da)·dc / (da·db·nc)
  int64_t p = 0, q = 0, sum = 0, num = 0, den = 0;
  if (!Mul(fa->Num, fb->Den, p) || !Mul(fb->Num, fa->Den, q) || !Add(p, q, sum)) return std::nullopt;
  if (!Mul(fa->Den, fb->Den, den)) return std::nullopt;
  const auto s = Make(sum, den, pi);  // reduce before the last products
  if (!s) return std::nullopt;
  if (!Mul(s->Num, fc->Den, num) || !Mul(s->Den, fc->Num, den)) return std::nullopt;
  const auto r = Make(num, den, pi);
  if (!r) return std::nullopt;
  return PiFractionText(*r);
}

std::string PiFractionText(const PiFraction& f) {
  if (f.Num == 0) return "(0)/1";
  const std::string n = qrt::TrimmedNumberText(static_cast<double>(f.Num));
  const std::string d = qrt::TrimmedNumberText(static_cast<double>(f.Den));
  if (!f.Pi) return "(" + n + ")/" + d;
  if (f.Den == 1) {
    if (f.Num == 1) return "@p";
    if (f.Num == -1) return "-@p";
    return n + "@p";
  }
  if (f.Num == 1) return "(@p)/" + d;
  if (f.Num == -1) return "-(@p)/" + d;
  return "(" + n + "@p)/" + d;
}

std::string NumericLabel(double x) {
  if (!(std::abs(x) < 1e15)) return qrt::TrimmedNumberText(x);
  return qrt::TrimmedNumberText(qrt::Val(qrt::Format(x, "#.##")));
}

}  // namespace qgraph
