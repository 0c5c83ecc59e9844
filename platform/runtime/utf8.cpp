#include "platform/runtime/utf8.h"

namespace qrt {

// Written in place into room made for the longest outcome (one code point a
// byte), plain ASCII a stretch at a time: whole stories are read through here.
void AppendUtf32(std::u32string& out, std::string_view s) {
  const std::size_t from = out.size();
  out.resize(from + s.size());
  char32_t* p = out.data() + from;
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b0 = in[i];
    if (b0 < 0x80) {
      *p++ = b0;
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07u;
    }
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char b = in[i + static_cast<std::size_t>(k)];
      if ((b & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond the code space are not UTF-8.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      *p++ = kRawByteBase + b0;
      ++i;
      continue;
    }
    *p++ = cp;
    i += static_cast<std::size_t>(len);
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
