/*
 * Works out label texts, their scripts and the reasons for refusal. A label is a start value moved
 * on by an offset d: number kinds add d to the typed number, letter kinds step d places through
 * the GBK codes. PlanPointLabels checks the count and each letter of the series first, then builds
 * the texts with PointLabelText. MouseLabelRefusal reuses that plan except for kind 2, and
 * MouseLabelFormat sees only the finished text.
 */
#include "charts/point_labels.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdint>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"

namespace qcharts {

namespace {

struct SizeName {
  const char* name;
  float points;
};
constexpr SizeName kSizeNames[] = {
    {"大特号", 63}, {"特号", 54}, {"初号", 42},    {"小初", 36}, {"大一号", 31.5f}, {"一号", 28},   {"小一", 24},
    {"二号", 21},   {"小二", 18}, {"三号", 16},    {"小三", 15}, {"四号", 14},      {"小四", 12},   {"五号", 10.5f},
    {"小五", 9},    {"六号", 8},  {"小六", 6.875f}, {"七号", 5.25f}, {"八号", 4.5f},
};

// Goes through UTF-32, so a Chinese character counts as one character and not as its UTF-8 bytes.
std::string FirstChar(const std::string& text) {
  const std::u32string chars = qrt::ToUtf32(text);
  return chars.empty() ? std::string() : qrt::ToUtf8(chars[0]);
}

// The code of one character in GBK: a byte, or lead·256 + trail.
std::optional<int> GbkCode(const std::string& ch) {
  const std::u32string chars = qrt::ToUtf32(ch);
  if (chars.size() != 1) return std::nullopt;
  if (chars[0] < 0x80) return static_cast<int>(chars[0]);
  QStringEncoder gbk("GBK");
  // Without a GBK converter in Qt, only ASCII characters get a code.
  if (!gbk.isValid()) return std::nullopt;
  const QByteArray bytes = gbk(QString::fromStdString(ch));
  if (gbk.hasError()) return std::nullopt;
  if (bytes.size() == 1) return static_cast<uint8_t>(bytes[0]);
  // For example 啊 is the bytes B0 A1, so 176 * 256 + 161 = 45217.
  if (bytes.size() == 2) return static_cast<uint8_t>(bytes[0]) * 256 + static_cast<uint8_t>(bytes[1]);
  return std::nullopt;  // four-byte GB18030 forms are outside the code page
}

std::optional<std::string> GbkChar(int code) {
  if (code >= 0x20 && code <= 0x7E) return std::string(1, static_cast<char>(code));
  const int lead = code >> 8, trail = code & 0xFF;
  // Stepping does not carry into the next lead byte: B0FE plus 1 is B0FF, whose trail is out of
  // range, so the series ends there. Codes from 7F up to the first valid lead are refused here as
  // well.
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return std::nullopt;
  QStringDecoder gbk("GBK");
  if (!gbk.isValid()) return std::nullopt;
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  const QString s = gbk(QByteArrayView(bytes, 2));
  if (gbk.hasError() || s.size() != 1 || s[0] == QChar::ReplacementCharacter) return std::nullopt;
  return s.toStdString();
}

// The letter c + d of a series whose first letter is `first`; "?" stands in
// where the series leaves the code page (PlanPointLabels refuses it first).
std::string Successor(const std::string& first, int d) { return CodePageSuccessor(first, d).value_or("?"); }

// How many characters a counted script lowers or raises: the second, and
// the third as well from 10 on.
int ScriptCount(double value) { return value > 9 ? 2 : 1; }

struct Pattern {
  std::string prefix, counted, suffix;
};
std::optional<Pattern> SplitPattern(const std::string& text) {
  const std::string t = qrt::Trim(text);
  const size_t open = t.find('['), close = t.find(']');
  // A pair with nothing between has close = open + 1 and is refused, as is a "]" before the first
  // "[".
  if (open == std::string::npos || close == std::string::npos || close < open + 2) return std::nullopt;
  // Only the first character in the brackets counts: "P[AB]x" gives "P", "A" and "x", and the B is
  // dropped.
  return Pattern{t.substr(0, open), FirstChar(t.substr(open + 1)), t.substr(close + 1)};
}

}  // namespace

float FontSizeToPoints(const std::string& sizeText) {
  double v = 0;
  try {
    v = qrt::Val(sizeText);
  } catch (const qrt::RuntimeError&) {
    return 0;
  }
  if (v != 0) return static_cast<float>(v);
  // Names are compared with the text as typed, so a name with a blank around it is not found.
  for (const SizeName& n : kSizeNames)
    if (sizeText == n.name) return n.points;
  return 0;
}

bool FontSizeAccepted(float points) { return points >= 1 && points <= 1638; }

std::optional<std::string> CodePageSuccessor(const std::string& first, int d) {
  const std::optional<int> code = GbkCode(first);
  if (!code) return std::nullopt;
  return GbkChar(*code + d);
}

PointLabel PointLabelText(int kind, const PointLabelInputs& in, int d) {
  PointLabel label;
  switch (kind) {
    // A kind outside 0 to 5 is treated as kind 0.
    default:
    case 0: {
      // The number moves and the name stays. A start of 8 at d = 2 gives 10, so ScriptCount marks
      // two characters; at d = 1 it gives 9 and marks one.
      const double n = qrt::Val(in[1]) + d;
      label.text = qrt::Trim(in[0]) + qrt::TrimmedNumberText(n);
      label.script = ScriptKind::Subscript;
      label.first = 2;
      label.count = ScriptCount(n);
      break;
    }
    case 1:
      // Here the letter moves and the index stays: "A" with index 1 becomes "B1" at d = 1.
      label.text = Successor(FirstChar(in[2]), d) + qrt::Trim(in[3]);
      label.script = ScriptKind::Subscript;
      label.first = 2;
      label.count = ScriptCount(qrt::Val(in[3]));
      break;
    case 2:
      label.text = Successor(FirstChar(qrt::Trim(in[4])), d);
      break;
    case 3:
      label.text = qrt::NumberText(qrt::Val(in[5]) + d);
      break;
    case 4:
      label.text = Successor(FirstChar(in[6]), d) + qrt::Trim(in[7]);
      label.script = ScriptKind::Superscript;
      label.first = 2;
      label.count = ScriptCount(qrt::Val(in[7]));
      break;
    case 5: {
      const std::optional<Pattern> p = SplitPattern(in[8]);
      if (p) label.text = p->prefix + Successor(p->counted, d) + p->suffix;
      break;
    }
  }
  return label;
}

PointLabelPlan PlanPointLabels(int kind, const PointLabelInputs& in, const std::string& countText) {
  PointLabelPlan plan;
  int count = 0;
  try {
    // Half to even means 2.5 gives 2 labels and 0.5 gives none; a count too large for CInt throws
    // and is refused.
    count = qrt::CInt(qrt::Val(countText));
  } catch (const qrt::RuntimeError&) {
    plan.refusal = kCountOutOfRange;
    return plan;
  }
  if (count < 1) return plan;
  // The counted letter and where its series ends must both lie in the code page.
  std::string first;
  // Must pick the same character as PointLabelText, including the trim that only kind 2 has, or
  // the check below would test another series. Kinds 0 and 3 count numbers and leave it empty.
  switch (kind) {
    case 1: first = FirstChar(in[2]); break;
    case 2: first = FirstChar(qrt::Trim(in[4])); break;
    case 4: first = FirstChar(in[6]); break;
    case 5: {
      const std::optional<Pattern> p = SplitPattern(in[8]);
      if (!p) {
        plan.refusal = kNoVariablePart;
        return plan;
      }
      first = p->counted;
      break;
    }
    default: break;
  }
  if (kind == 1 || kind == 2 || kind == 4 || kind == 5) {
    if (first.empty()) {
      plan.refusal = kNoStartLetter;
      return plan;
    }
    // Checks each offset, not just the last, because the code page has gaps: from a trail byte of
    // 7E, d = 1 lands on the invalid 7F while d = 2 is in range again. At d = 0 it also catches a
    // start character GBK cannot encode.
    for (int d = 0; d < count; ++d)
      if (!CodePageSuccessor(first, d)) {
        plan.refusal = kSeriesLeavesCodePage;
        return plan;
      }
  }
  try {
    for (int d = count - 1; d >= 0; --d) plan.labels.push_back(PointLabelText(kind, in, d));
  } catch (const qrt::RuntimeError&) {
    // A start number beyond what a number holds.
    plan.labels.clear();
    plan.refusal = "您所输入的数据范围有误，请检查后重新输入！";
  }
  return plan;
}

std::string MouseLabelText(int kind, const PointLabelInputs& in, int d) {
  // With " A" typed, the series starts at the blank, code 32, so d = 1 gives "!".
  if (kind == 2) return Successor(FirstChar(in[4]), d);
  return PointLabelText(kind, in, d).text;
}

MouseLabel MouseLabelFormat(int kind, const std::string& text) {
  MouseLabel m;
  m.label.text = text;
  switch (kind) {
    case 3:
      m.upright = true;
      break;
    case 5:
      m.upright = true;
      m.noWordWrap = true;
      break;
    case 1:
    case 4:
      m.label.script = kind == 4 ? ScriptKind::Superscript : ScriptKind::Subscript;
      m.label.first = 2;
      m.label.count = 1;
      break;
    case 2:
      break;
    default:  // 0, and no kind set
      m.label.script = ScriptKind::Subscript;
      m.label.first = 2;
      // Judged by length, as no number is at hand: "A1" lowers one character, "A10" two.
      m.label.count = qrt::ToUtf32(text).size() >= 3 ? 2 : 1;
      break;
  }
  return m;
}

std::string MouseLabelRefusal(int kind, const PointLabelInputs& in, int d) {
  // The count passed on below is d + 1, so 32766 is the last offset that still fits 16 bits.
  if (d < 0 || d >= 32767) return kCountOutOfRange;
  if (kind == 2) {
    const std::string first = FirstChar(in[4]);
    if (first.empty()) return kNoStartLetter;
    return CodePageSuccessor(first, d) ? std::string() : std::string(kSeriesLeavesCodePage);
  }
  // Plans the whole series from 0 to d just for its refusal, so an invalid letter before d refuses
  // this label too.
  return PlanPointLabels(kind, in, std::to_string(d + 1)).refusal;
}

}  // namespace qcharts
