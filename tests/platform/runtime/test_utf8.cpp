#include "platform/runtime/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Utf8, CountsCharactersNotBytes) {
  struct Case {
    std::string text;
    std::u32string chars;
  } cases[] = {
      {"", U""},
      {"a/b", U"a/b"},
      {"\xE5\xAE\x8B\xE4\xBD\x93", U"\u5B8B\u4F53"},  // 宋体
      {"\xE2\x8C\x92" "AB", U"\u2312AB"},              // the arc sign
      {"x\xF0\x9D\x91\xA5", U"x\U0001D465"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qrt::ToUtf32(c.text), c.chars) << c.text;
    EXPECT_EQ(qrt::ToUtf8(c.chars), c.text) << c.text;
  }
}

TEST(Utf8, BytesThatAreNotUtf8ComeBackUnchanged) {
  const std::string inputs[] = {
      std::string("\xC0\xAF", 2),          // overlong "/"
      std::string("\xED\xA0\x80", 3),      // a surrogate
      std::string("ab\xE5\xAE", 4),        // cut in the middle of a character
      std::string("\xFF\xFE" "x", 3),
      std::string("\xF4\x90\x80\x80", 4),  // beyond the code space
  };
  for (const auto& in : inputs) {
    std::u32string chars = qrt::ToUtf32(in);
    for (char32_t c : chars) EXPECT_TRUE(c < 0x80 || c >= qrt::kRawByteBase) << in;
    EXPECT_EQ(qrt::ToUtf8(chars), in);
  }
}

// Appending decodes in place after what the text holds: the outcome is the
// text and the decoded characters, whatever capacity the text had, with
// mixed widths and broken sequences anywhere in the input.
TEST(Utf8, AppendingGivesTheTextFollowedByTheDecodedCharacters) {
  const std::string inputs[] = {
      "",
      "plain",
      "\xE5\xAE\x8B\xE4\xBD\x93 x\xF0\x9D\x91\xA5",
      std::string("ab\xE5\xAE", 4),
      std::string("\xC0\xAF\xED\xA0\x80" "z\xFF", 7),
  };
  for (const std::u32string& before : {std::u32string(), std::u32string(U"\u5B8B\r"), std::u32string(40, U'q')}) {
    for (const auto& in : inputs) {
      std::u32string text = before;
      if (before.size() > 10) text.reserve(1000);
      qrt::AppendUtf32(text, in);
      EXPECT_EQ(text, before + qrt::ToUtf32(in)) << in;
      EXPECT_EQ(qrt::ToUtf8(text.substr(before.size())), in);
    }
  }
}

// Decoding as first written, one byte pattern at a time: a well-formed
// sequence gives its code point, anything else keeps its first byte as a
// raw byte and goes on after it.
std::u32string DecodeOneByOne(const std::string& s) {
  std::u32string out;
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b0 = in[i];
    if (b0 < 0x80) {
      out += b0;
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1Fu;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0Fu;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07u;
    bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char b = in[i + static_cast<size_t>(k)];
      if ((b & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out += qrt::kRawByteBase + b0;
      ++i;
      continue;
    }
    out += cp;
    i += static_cast<size_t>(len);
  }
  return out;
}

// Stories are decoded through a path of its own for each width. It must
// give what decoding one pattern at a time gives: every width's first and
// last code point, each kind of broken sequence, sequences cut at the end
// of the text, after 0 to 20 bytes of ASCII and before others, and random
// byte soup.
TEST(Utf8, AppendingAgreesWithDecodingOnePatternAtATime) {
  const std::string pieces[] = {
      "a", std::string(1, '\0'), "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xE1\x80\x80", "\xED\x9F\xBF",
      "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xE8\xA7\xA3",
      // broken: lone trailing bytes, overlong forms, surrogates, beyond the
      // code space, leads that begin nothing, cut or interrupted sequences
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC2", "\xE8\xA7", "\xF0\x9D\x91", "\xC2" "a", "\xE8\xA7" "a",
      "\xE8" "a\xA7", "\xF0\x9D\x91" "\xE8\xA7\xA3"};
  const std::string ascii = "x + 3 = 12, so x = 9 and y";
  for (const std::string& piece : pieces)
    for (size_t lead = 0; lead <= 20; ++lead)
      for (const std::string& tail : {std::string(), std::string("z"), std::string("\xE6\x96\xB9")}) {
        const std::string in = ascii.substr(0, lead) + piece + tail;
        std::u32string text = U"\u5B8B";
        qrt::AppendUtf32(text, in);
        EXPECT_EQ(text, U"\u5B8B" + DecodeOneByOne(in)) << testing::PrintToString(in);
      }
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    std::string in;
    const size_t size = rng() % 24;
    for (size_t k = 0; k < size; ++k) {
      // Mostly the bytes that matter: ASCII, leads and trailing bytes.
      const unsigned r = rng() % 8;
      const unsigned char b = r < 2 ? static_cast<unsigned char>(rng() % 0x80)
                              : r < 5 ? static_cast<unsigned char>(0x80 + rng() % 0x40)
                                      : static_cast<unsigned char>(0xC0 + rng() % 0x40);
      in += static_cast<char>(b);
    }
    EXPECT_EQ(qrt::ToUtf32(in), DecodeOneByOne(in)) << testing::PrintToString(in);
  }
}

TEST(Utf8, NonCharactersBecomeTheReplacementCharacter) {
  EXPECT_EQ(qrt::ToUtf8(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
  EXPECT_EQ(qrt::ToUtf8(U'\u00B1'), "\xC2\xB1");
  // Within a text, every width side by side, the last code point below the
  // kept bytes, a kept byte and a value beyond the code space.
  const std::u32string mixed{U'a', 0x110000, U'\u00B1', U'\u5B8B', 0x10FEFF, qrt::kRawByteBase + 0xFE, U'b'};
  EXPECT_EQ(qrt::ToUtf8(mixed), "a\xEF\xBF\xBD\xC2\xB1\xE5\xAE\x8B\xF4\x8F\xBB\xBF\xFE" "b");
}

// Writing in place gives what converting gives, for every width, kept
// bytes, values beyond the code space and an empty text.
TEST(Utf8, EncodingInPlaceGivesWhatConvertingGives) {
  const std::u32string inputs[] = {
      U"",
      U"abc",
      U"\u00B1\u07FF\u0800\u5B8B\uFFFD\U00010000\U0010FFFF",
      {0x110000, qrt::kRawByteBase + 0x80, qrt::kRawByteBase + 0xFF, 0x10FEFF, 0xD800, 0},
  };
  for (const auto& in : inputs) {
    std::string out(in.size() * 4 + 3, '#');
    char* end = qrt::EncodeUtf8(out.data() + 3, in);
    EXPECT_EQ(out.substr(0, 3), "###");
    EXPECT_EQ(std::string(out.data() + 3, end), qrt::ToUtf8(in));
  }
}

}  // namespace
