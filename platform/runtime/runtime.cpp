#include "platform/runtime/runtime.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <random>

#include "platform/runtime/failure.h"

namespace qrt {

namespace {

// A finite non-zero number as decimal digits: value = 0.<digits> * 10^point,
// i.e. `point` digits stand before the decimal point (negative or zero means
// that many zeros follow the point first). Zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
  bool zero() const { return digits.empty(); }
};

// Every conversion below goes through std::to_chars: it never looks at the
// C locale, which QApplication sets from the environment on start.
Decimal ToDecimal(double value, int significant, bool isFloat) {
  if (!std::isfinite(value)) Raise(kErrOverflow);
  Decimal d;
  if (value == 0.0) return d;
  d.negative = value < 0;
  char buf[64];
  std::to_chars_result r;
  if (isFloat)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(std::fabs(value)), std::chars_format::scientific,
                      significant - 1);
  else
    r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits.push_back(s[i]);
  int exponent = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `decimals` digits after the point, a half rounding away from zero.
void RoundAt(Decimal& d, int decimals) {
  if (d.zero()) return;
  long keep = static_cast<long>(d.point) + decimals;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (keep >= static_cast<long>(d.digits.size())) return;
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The digits before the point ("" when there are none) and after it.
std::string IntegerDigits(const Decimal& d) {
  if (d.zero() || d.point <= 0) return {};
  std::string out = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(d.point)));
  out.append(static_cast<size_t>(d.point) - out.size(), '0');
  return out;
}

std::string FractionDigits(const Decimal& d) {
  if (d.zero() || d.point >= static_cast<int>(d.digits.size())) return {};
  if (d.point >= 0) return d.digits.substr(static_cast<size_t>(d.point));
  return std::string(static_cast<size_t>(-d.point), '0') + d.digits;
}

// The general form: plain digits, or E notation below 1E-4 and from
// 10^significant on. `zeroBeforePoint` distinguishes CStr (0.5) from Str (.5).
std::string GeneralText(double value, int significant, bool isFloat, bool zeroBeforePoint) {
  Decimal d = ToDecimal(value, significant, isFloat);
  if (d.zero()) return "0";
  std::string out = d.negative ? "-" : "";
  int exponent = d.point - 1;
  if (exponent < -4 || exponent >= significant) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    std::string e = std::to_string(std::abs(exponent));
    if (e.size() < 2) e.insert(0, "0");
    return out + e;
  }
  std::string whole = IntegerDigits(d);
  std::string fraction = FractionDigits(d);
  if (whole.empty() && zeroBeforePoint) whole = "0";
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

std::string WithSignPosition(std::string text) { return text[0] == '-' ? text : " " + text; }

struct Pattern {
  int minWhole = 0;       // '0's before the point
  bool point = false;
  int requiredDecimals = 0;
  int optionalDecimals = 0;
};

// The patterns are built from '0' and '#' with at most one point: "0.00",
// "#.###", "0.", "0", "#". Anything else is refused rather than guessed at.
Pattern ParsePattern(std::string_view pattern) {
  Pattern p;
  size_t i = 0;
  for (; i < pattern.size() && pattern[i] != '.'; ++i) {
    if (pattern[i] == '0')
      p.minWhole = 1;
    else if (pattern[i] != '#')
      Raise(kErrInvalidCall);
  }
  if (i < pattern.size()) {
    p.point = true;
    for (++i; i < pattern.size(); ++i) {
      if (pattern[i] == '0' && p.optionalDecimals == 0)
        ++p.requiredDecimals;
      else if (pattern[i] == '#')
        ++p.optionalDecimals;
      else
        Raise(kErrInvalidCall);
    }
  }
  return p;
}

std::string FormatDecimal(double value, std::string_view pattern, int significant, bool isFloat) {
  if (pattern.empty() || pattern == "General Number") return GeneralText(value, significant, isFloat, true);
  Pattern p = ParsePattern(pattern);
  Decimal d = ToDecimal(value, significant, isFloat);
  RoundAt(d, p.requiredDecimals + p.optionalDecimals);
  std::string whole = IntegerDigits(d);
  std::string fraction = FractionDigits(d);
  if (whole.empty() && p.minWhole > 0) whole = "0";
  if (static_cast<int>(fraction.size()) < p.requiredDecimals)
    fraction.append(static_cast<size_t>(p.requiredDecimals) - fraction.size(), '0');
  // A value that rounds to zero shows no minus sign.
  std::string out = d.negative && !d.zero() ? "-" : "";
  out += whole;
  if (p.point) out += "." + fraction;
  return out;
}

std::mutex& StateMutex() {
  static std::mutex m;
  return m;
}

Clock& ClockSlot() {
  static Clock clock;
  return clock;
}

std::mt19937_64& Generator() {
  static std::mt19937_64 generator(
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

double ReadRadix(std::string_view digits, int radix) {
  if (digits.empty()) return 0;
  uint64_t v = 0;
  for (char c : digits) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c | 0x20) - 'a' + 10;
    v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    if (v > 0xFFFFFFFFull) Raise(kErrOverflow);
  }
  // A value that fits 16 bits is read as a 16-bit integer, else as 32 bits,
  // so "&HFFFF" is -1 as the language reads it.
  if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

// ---- number text ---------------------------------------------------------

std::string NumberText(double value) { return WithSignPosition(GeneralText(value, 15, false, false)); }
std::string NumberText(float value) { return WithSignPosition(GeneralText(value, 7, true, false)); }
std::string TrimmedNumberText(double value) { return GeneralText(value, 15, false, false); }
std::string TrimmedNumberText(float value) { return GeneralText(value, 7, true, false); }
std::string EvaluatorText(double value) { return GeneralText(value, 15, false, true); }
std::string EvaluatorText(float value) { return GeneralText(value, 7, true, true); }

// ---- numeric value of a text ---------------------------------------------

double Val(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsBlank(c)) clean.push_back(c);

  if (clean.size() >= 2 && clean[0] == '&') {
    char kind = static_cast<char>(clean[1] | 0x20);
    if (kind != 'h' && kind != 'o') return 0;
    int radix = kind == 'h' ? 16 : 8;
    size_t i = 2;
    size_t start = i;
    while (i < clean.size()) {
      char c = clean[i];
      bool ok = radix == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '7');
      if (!ok) break;
      ++i;
    }
    return ReadRadix(std::string_view(clean).substr(start, i - start), radix);
  }

  std::string number;
  size_t i = 0;
  if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) {
    if (clean[i] == '-') number.push_back('-');
    ++i;
  }
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < clean.size(); ++i) {
    char c = clean[i];
    if (c >= '0' && c <= '9') {
      number.push_back(c);
      anyDigit = true;
    } else if (c == '.' && !seenPoint) {
      number.push_back(c);
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  bool negativeExponent = false;
  if (i < clean.size() && (clean[i] == 'e' || clean[i] == 'E' || clean[i] == 'd' || clean[i] == 'D')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < clean.size() && (clean[j] == '+' || clean[j] == '-')) {
      negativeExponent = clean[j] == '-';
      exponent.push_back(clean[j]);
      ++j;
    }
    size_t digitsStart = j;
    while (j < clean.size() && clean[j] >= '0' && clean[j] <= '9') exponent.push_back(clean[j++]);
    if (j > digitsStart) number += exponent;
  }
  double v = 0;
  auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (negativeExponent) return 0;
    Raise(kErrOverflow);
  }
  return v;
}

// ---- rounding and conversion ---------------------------------------------

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double f = std::floor(value);
  double diff = value - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int16_t CInt(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(kErrOverflow);
  return static_cast<int16_t>(r);
}

int32_t CLng(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(kErrOverflow);
  return static_cast<int32_t>(r);
}

double Round(double value, int digits) {
  if (digits < 0) Raise(kErrInvalidCall);
  if (digits == 0) return RoundHalfEven(value);
  double scale = std::pow(10.0, digits);
  double scaled = value * scale;
  if (!std::isfinite(scaled)) return value;
  return RoundHalfEven(scaled) / scale;
}

double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

float CSng(double value) {
  if (std::isnan(value)) Raise(kErrOverflow);
  float f = static_cast<float>(value);
  if (std::isinf(f)) Raise(kErrOverflow);
  return f;
}

double CDbl(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // from_chars would take "inf" and "nan"; a number starts with a digit or a point.
  if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.'))
    Raise(kErrTypeMismatch);
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::invalid_argument || r.ptr != t.data() + t.size()) Raise(kErrTypeMismatch);
  if (r.ec == std::errc::result_out_of_range) {
    if (t.find("e-") != std::string_view::npos || t.find("E-") != std::string_view::npos) return 0;
    Raise(kErrOverflow);
  }
  return negative ? -v : v;
}

// ---- format patterns -------------------------------------------------------

std::string Format(double value, std::string_view pattern) { return FormatDecimal(value, pattern, 15, false); }
std::string FormatSingle(float value, std::string_view pattern) { return FormatDecimal(value, pattern, 7, true); }
std::string FormatGeneral(float value) { return GeneralText(value, 7, true, true); }

// ---- date and time ---------------------------------------------------------

void SetClock(Clock clock) {
  std::lock_guard<std::mutex> lock(StateMutex());
  ClockSlot() = std::move(clock);
}

std::chrono::system_clock::time_point Now() {
  Clock clock;
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    clock = ClockSlot();
  }
  return clock ? clock() : std::chrono::system_clock::now();
}

namespace {

std::tm LocalTime(std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string DatePart(const std::tm& tm) {
  return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" + std::to_string(tm.tm_mday);
}

std::string TimePart(const std::tm& tm) { return std::to_string(tm.tm_hour) + ":" + Two(tm.tm_min) + ":" + Two(tm.tm_sec); }

}  // namespace

std::string DateTimeText(std::chrono::system_clock::time_point t) {
  std::tm tm = LocalTime(t);
  // A date-time at exactly midnight is written as its date alone.
  if (tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0) return DatePart(tm);
  return DatePart(tm) + " " + TimePart(tm);
}

std::string NowText() { return DateTimeText(Now()); }
std::string DateText() { return DatePart(LocalTime(Now())); }
std::string TimeText() { return TimePart(LocalTime(Now())); }

// ---- random source ---------------------------------------------------------

double Rnd() {
  std::lock_guard<std::mutex> lock(StateMutex());
  // The top 53 bits scaled down: never 1.0, which generate_canonical can give.
  return static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}

void Randomize() {
  // Mixed with a counter so that two re-seeds within one clock tick still
  // give different sequences (shape names are drawn right after a re-seed).
  static uint64_t counter = 0;
  std::lock_guard<std::mutex> lock(StateMutex());
  uint64_t seed = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  seed ^= (++counter) * 0x9E3779B97F4A7C15ull;
  Generator().seed(seed);
}

void Randomize(uint64_t seed) {
  std::lock_guard<std::mutex> lock(StateMutex());
  Generator().seed(seed);
}

// ---- texts -----------------------------------------------------------------

namespace {
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LTrim(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return std::string(text.substr(i));
}

std::string RTrim(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string Replace(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(find, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(with);
    pos = hit + find.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace qrt
