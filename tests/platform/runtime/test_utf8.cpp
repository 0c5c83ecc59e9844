#include "platform/runtime/utf8.h"

#include <gtest/gtest.h>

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
