#pragma once
// Texts are UTF-8 in our code, but the procedures count characters (positions,
// Mid, Len, Word's character arithmetic), so they work on code points. One
// conversion for all: bytes that are not UTF-8 become code points in a private
// range and come back unchanged, so no input text is ever altered or lost.
#include <string>
#include <string_view>

namespace qrt {

// Code points kRawByteBase + 0x80 … + 0xFF stand for single bytes that were not
// UTF-8 (in the Supplementary Private Use Area B, which no font draws).
inline constexpr char32_t kRawByteBase = 0x10FF00;

std::u32string ToUtf32(std::string_view text);
// The same, appended to out.
void AppendUtf32(std::u32string& out, std::string_view text);
std::string ToUtf8(std::u32string_view text);
// The same, written at out, which has room for four bytes a character;
// returns the end of what was written.
char* EncodeUtf8(char* out, std::u32string_view text);
std::string ToUtf8(char32_t c);

}  // namespace qrt
