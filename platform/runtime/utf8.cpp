#include "platform/runtime/utf8.h"

namespace qrt {

// Written in place into room made for the longest outcome (one code point a
// byte): whole stories are read through here. Each well-formed width has
// its own short path; anything else (a broken or overlong sequence, a
// surrogate, a value beyond the code space) keeps its first byte as a raw
// byte and goes on after it.
void AppendUtf32(std::u32string& out, std::string_view s) {
  const std::size_t from = out.size();
  out.resize(from + s.size());
  char32_t* p = out.data() + from;
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  // Bits that differ from a trailing byte's 10xxxxxx; none when it is one.
  const auto off = [](unsigned b) { return (b & 0xC0u) ^ 0x80u; };
  std::size_t i = 0;
  while (i < n) {
    const unsigned b0 = in[i];
    if (b0 < 0x80) {
      *p++ = b0;
      ++i;
      continue;
    }
    if ((b0 & 0xF0u) == 0xE0u && i + 3 <= n) {
      const unsigned b1 = in[i + 1], b2 = in[i + 2];
      const char32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      if ((off(b1) | off(b2)) == 0 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        *p++ = cp;
        i += 3;
        continue;
      }
    } else if (b0 >= 0xC2 && b0 <= 0xDF && i + 2 <= n) {
      const unsigned b1 = in[i + 1];
      if (off(b1) == 0) {
        *p++ = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
        i += 2;
        continue;
      }
    } else if (b0 >= 0xF0 && b0 <= 0xF4 && i + 4 <= n) {
      const unsigned b1 = in[i + 1], b2 = in[i + 2], b3 = in[i + 3];
      const char32_t cp = ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((b2 & 0x3Fu) << 6) | (b3 & 0x3Fu);
      if ((off(b1) | off(b2) | off(b3)) == 0 && cp >= 0x10000 && cp <= 0x10FFFF) {
        *p++ = cp;
        i += 4;
        continue;
      }
    }
    *p++ = kRawByteBase + b0;
    ++i;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::u32string ToUtf32(std::string_view s) {
  std::u32string out;
  AppendUtf32(out, s);
  return out;
}

namespace {

// What a code point is written as: a byte kept from text that was not
// UTF-8 goes back as that byte, anything beyond the code space as U+FFFD.
size_t Utf8Size(char32_t c) {
  if (c < 0x80) return 1;
  if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  if (c <= 0x10FFFF) return 4;
  return 3;
}

[[gnu::always_inline]] inline char* Put(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
    return p;
  }
  if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
    *p++ = static_cast<char>(c - kRawByteBase);
    return p;
  }
  if (c > 0x10FFFF) c = 0xFFFD;  // not a code point at all
  if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

}  // namespace

// Sized first and written in place: whole stories go through here at every
// save.
std::string ToUtf8(std::u32string_view chars) {
  size_t size = 0;
  for (char32_t c : chars) size += Utf8Size(c);
  std::string out(size, '\0');
  EncodeUtf8(out.data(), chars);
  return out;
}

char* EncodeUtf8(char* out, std::u32string_view chars) {
  for (char32_t c : chars) out = Put(out, c);
  return out;
}

std::string ToUtf8(char32_t c) {
  char bytes[4];
  return std::string(bytes, static_cast<size_t>(Put(bytes, c) - bytes));
}

}  // namespace qrt
