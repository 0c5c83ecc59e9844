#include "platform/word/zip_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qword {
namespace {

constexpr uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
constexpr uint32_t kEnd64Sig = 0x06064b50, kLocator64Sig = 0x07064b50;
constexpr size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22, kEnd64Size = 56, kLocator64Size = 20;

uint16_t Get16(std::string_view b, uint64_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t Get32(std::string_view b, uint64_t at) {
  return static_cast<uint32_t>(Get16(b, at)) | static_cast<uint32_t>(Get16(b, at + 2)) << 16;
}
uint64_t Get64(std::string_view b, uint64_t at) {
  return static_cast<uint64_t>(Get32(b, at)) | static_cast<uint64_t>(Get32(b, at + 4)) << 32;
}

[[noreturn]] void Fault(const std::string& why) { throw ZipFault(why); }

// [from, from + n) lies inside the bytes (no overflow on hostile values).
bool Inside(std::string_view b, uint64_t from, uint64_t n) { return from <= b.size() && n <= b.size() - from; }

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Names written without the UTF-8 flag that are not UTF-8 are in the old
// IBM PC code page, as zip tools have always written them.
std::string FromCp437(std::string_view s) {
  static const char16_t kHigh[128] = {
      0xC7,   0xFC,   0xE9,   0xE2,   0xE4,   0xE0,   0xE5,   0xE7,   0xEA,   0xEB,   0xE8,   0xEF,   0xEE,
      0xEC,   0xC4,   0xC5,   0xC9,   0xE6,   0xC6,   0xF4,   0xF6,   0xF2,   0xFB,   0xF9,   0xFF,   0xD6,
      0xDC,   0xA2,   0xA3,   0xA5,   0x20A7, 0x192,  0xE1,   0xED,   0xF3,   0xFA,   0xF1,   0xD1,   0xAA,
      0xBA,   0xBF,   0x2310, 0xAC,   0xBD,   0xBC,   0xA1,   0xAB,   0xBB,   0x2591, 0x2592, 0x2593, 0x2502,
      0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
      0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
      0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
      0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x3B1,  0xDF,   0x393,  0x3C0,  0x3A3,  0x3C3,  0xB5,   0x3C4,
      0x3A6,  0x398,  0x3A9,  0x3B4,  0x221E, 0x3C6,  0x3B5,  0x2229, 0x2261, 0xB1,   0x2265, 0x2264, 0x2320,
      0x2321, 0xF7,   0x2248, 0xB0,   0x2219, 0xB7,   0x221A, 0x207F, 0xB2,   0x25A0, 0xA0};
  std::string out;
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const char32_t cp = c < 0x80 ? c : kHigh[c - 0x80];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

struct Directory {
  uint64_t entries = 0, size = 0, offset = 0;
  uint64_t end = 0;  // where the directory must end: the first end record
};

Directory FindDirectory(std::string_view b) {
  if (b.size() < kEndSize) Fault("no end of central directory");
  // The end record is the last one whose comment reaches exactly to the end.
  const uint64_t lowest = b.size() >= kEndSize + 0xFFFF ? b.size() - kEndSize - 0xFFFF : 0;
  uint64_t at = b.size() - kEndSize;
  for (;; --at) {
    if (Get32(b, at) == kEndSig && at + kEndSize + Get16(b, at + 20) == b.size()) break;
    if (at == lowest) Fault("no end of central directory");
  }
  if (Get16(b, at + 4) != 0 || Get16(b, at + 6) != 0) Fault("split archives are not supported");
  Directory d;
  d.entries = Get16(b, at + 10);
  if (Get16(b, at + 8) != d.entries) Fault("inconsistent entry counts");
  d.size = Get32(b, at + 12);
  d.offset = Get32(b, at + 16);
  d.end = at;
  if (at >= kLocator64Size && Get32(b, at - kLocator64Size) == kLocator64Sig) {
    // The 64-bit form: its record's values stand for the 16/32-bit ones.
    const uint64_t rec = Get64(b, at - kLocator64Size + 8);
    if (!Inside(b, rec, kEnd64Size) || Get32(b, rec) != kEnd64Sig || rec + kEnd64Size > at - kLocator64Size)
      Fault("damaged 64-bit end of central directory");
    if (Get32(b, rec + 16) != 0 || Get32(b, rec + 20) != 0 || Get32(b, at - kLocator64Size + 4) != 0)
      Fault("split archives are not supported");
    d.entries = Get64(b, rec + 32);
    if (Get64(b, rec + 24) != d.entries) Fault("inconsistent entry counts");
    d.size = Get64(b, rec + 40);
    d.offset = Get64(b, rec + 48);
    d.end = rec;
  }
  if (d.offset > d.end || d.size != d.end - d.offset) Fault("central directory out of place");
  return d;
}

// Values the 32-bit fields mark as 0xFFFFFFFF are in the 64-bit extra field,
// in this order.
void ReadZip64Extra(std::string_view extra, ZipEntry& e, uint64_t& local) {
  for (size_t at = 0; at + 4 <= extra.size();) {
    const uint16_t id = Get16(extra, at), n = Get16(extra, at + 2);
    if (at + 4 + n > extra.size()) Fault("damaged extra field");
    if (id == 0x0001) {
      size_t p = at + 4;
      auto take = [&](uint64_t& v) {
        if (v != 0xFFFFFFFFu) return;
        if (p + 8 > at + 4 + n) Fault("damaged 64-bit extra field");
        v = Get64(extra, p);
        p += 8;
      };
      take(e.size);
      take(e.comp_size);
      take(local);
      return;
    }
    at += 4 + n;
  }
  if (e.size == 0xFFFFFFFFu || e.comp_size == 0xFFFFFFFFu || local == 0xFFFFFFFFu) Fault("missing 64-bit extra field");
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::vector<ZipEntry> ReadZipDirectory(std::string_view b, size_t max_entries) {
  const Directory d = FindDirectory(b);
  if (d.entries > max_entries) Fault("too many entries");
  std::vector<ZipEntry> out;
  out.reserve(static_cast<size_t>(d.entries));
  uint64_t at = d.offset;
  for (uint64_t i = 0; i < d.entries; ++i) {
    if (!Inside(b, at, kCentralSize) || at + kCentralSize > d.end || Get32(b, at) != kCentralSig)
      Fault("damaged central directory");
    ZipEntry e;
    e.flags = Get16(b, at + 8);
    e.method = Get16(b, at + 10);
    e.crc = Get32(b, at + 16);
    e.comp_size = Get32(b, at + 20);
    e.size = Get32(b, at + 24);
    const uint16_t nameLen = Get16(b, at + 28), extraLen = Get16(b, at + 30), commentLen = Get16(b, at + 32);
    if (Get16(b, at + 34) != 0) Fault("split archives are not supported");
    uint64_t local = Get32(b, at + 42);
    const uint64_t next = at + kCentralSize + nameLen + extraLen + commentLen;
    if (next > d.end) Fault("damaged central directory");
    const std::string_view rawName = b.substr(at + kCentralSize, nameLen);
    if (e.size == 0xFFFFFFFFu || e.comp_size == 0xFFFFFFFFu || local == 0xFFFFFFFFu)
      ReadZip64Extra(b.substr(at + kCentralSize + nameLen, extraLen), e, local);
    e.name = (e.flags & (1u << 11)) != 0 || IsUtf8(rawName) ? std::string(rawName) : FromCp437(rawName);

    // The local header must agree with the directory on what it describes.
    if (!Inside(b, local, kLocalSize) || Get32(b, local) != kLocalSig) Fault("damaged local header of \"" + e.name + "\"");
    const uint16_t localName = Get16(b, local + 26), localExtra = Get16(b, local + 28);
    if (Get16(b, local + 8) != e.method || !Inside(b, local + kLocalSize, localName) ||
        b.substr(local + kLocalSize, localName) != rawName)
      Fault("local header of \"" + e.name + "\" differs from the directory");
    e.data_offset = local + kLocalSize + localName + localExtra;
    if (!Inside(b, e.data_offset, e.comp_size) || e.data_offset + e.comp_size > d.offset)
      Fault("data of \"" + e.name + "\" runs past its place");
    out.push_back(std::move(e));
    at = next;
  }
  if (at != d.end) Fault("damaged central directory");
  return out;
}

std::string InflateZipEntry(std::string_view bytes, const ZipEntry& e) {
  if ((e.flags & 1u) != 0) Fault("is encrypted");
  const std::string_view in = bytes.substr(e.data_offset, e.comp_size);
  std::string out;
  if (e.method == 0) {
    if (e.comp_size > e.size) Fault("inflates beyond its declared size");
    if (e.comp_size < e.size) Fault("is truncated");
    out.assign(in);
  } else if (e.method == 8) {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
    if (!d) throw std::bad_alloc();
    out.resize(static_cast<size_t>(e.size));
    size_t got = 0;
    switch (libdeflate_deflate_decompress(d.get(), in.data(), in.size(), out.data(), out.size(), &got)) {
      case LIBDEFLATE_SUCCESS:
        if (got != out.size()) Fault("is truncated");
        break;
      case LIBDEFLATE_INSUFFICIENT_SPACE:
        Fault("inflates beyond its declared size");
      default:
        Fault("is damaged (bad compressed data)");
    }
  } else {
    Fault("is packed by a method this reader does not know (" + std::to_string(e.method) + ")");
  }
  if (libdeflate_crc32(0, out.data(), out.size()) != e.crc) Fault("is damaged (CRC error)");
  return out;
}

}  // namespace qword
