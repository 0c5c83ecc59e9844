// JFIF framing, Huffman coding and the bit writer.
#include "documents/jpeg_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "documents/jpeg_tables.h"

namespace qdocs {

namespace {

// The beside file must be created in the target's own folder. "a.jpg" gives ".", "/a.jpg" gives
// "/" and "out/a.jpg" gives "out".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

std::string Reason(int err) { return std::strerror(err); }

void PutByte(EncoderState& s, int byte) { std::putc(byte, s.file); }

void PutWord(EncoderState& s, int value) {
  PutByte(s, (value >> 8) & 0xFF);
  PutByte(s, value & 0xFF);
}

// Size category and magnitude bits of a coefficient or difference.
int SizeCategory(int32_t v) {
  // Counts the shifts until the magnitude is gone: -5 becomes 5 (binary 101) and yields 3, 255
  // yields 8, and 0 yields 0, a category with no magnitude bits.
  uint32_t a = static_cast<uint32_t>(v < 0 ? -v : v);
  int s = 0;
  while (a != 0) {
    ++s;
    a >>= 1;
  }
  return s;
}

// A negative value is sent as the complement of its magnitude in s bits. For -5 with s = 3, 5 ^ 7
// is 2, written 010; the leading 0 tells the decoder the sign, since a positive value of the same
// category starts with 1.
uint32_t MagnitudeBits(int32_t v, int s) {
  if (v > 0) return static_cast<uint32_t>(v);
  return static_cast<uint32_t>(-v) ^ InitBitTables().lowMasks[static_cast<size_t>(s)];
}

// Greyscale has no subsampling; a direct caller's quality is capped at 100.
void PrepareOptions(EncoderState& s) {
  if ((s.options & kGreyscale) != 0) s.options &= ~(kSubsampleHorizontal | kSubsampleVertical);
  if ((s.options & 0xFF) > 100) s.options = (s.options & ~0xFFU) | 100;
}

bool WriteSegments(EncoderState& s) {
  const JpegTables& t = InitJpegTables();
  const int quality = static_cast<int>(s.options & 0xFF);

  // SOI, APP0
  static constexpr uint8_t kApp0[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00,
                                      0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
  for (uint8_t b : kApp0) PutByte(s, b);

  // SOF0
  s.componentCount = (s.options & kGreyscale) != 0 ? 1 : 3;
  const int n = s.componentCount;
  PutByte(s, 0xFF);
  PutByte(s, 0xC0);
  // Segment lengths count their own two bytes but not the marker, so this is 17 for three
  // components and 11 for one.
  PutWord(s, 8 + 3 * n);
  PutByte(s, 8);
  PutWord(s, s.height);
  PutWord(s, s.width);
  PutByte(s, n);
  for (int c = 1; c <= n; ++c) {
    int sampling = 0x11;
    // The high nibble is the horizontal factor and the low one the vertical. With both flags set,
    // luminance gets 0x22 against 0x11 for the chrominance components, which are thereby stored at
    // half size each way.
    if (c == 1 && n == 3)
      sampling = ((s.options & kSubsampleHorizontal) != 0 ? 0x20 : 0x10) |
                 ((s.options & kSubsampleVertical) != 0 ? 0x02 : 0x01);
    PutByte(s, c);
    PutByte(s, sampling);
    PutByte(s, c == 1 ? 0 : 1);
    // The first block of each component is coded as a difference from zero, so predictors left by
    // an earlier picture must be cleared.
    s.dcPredictor[static_cast<size_t>(c)] = 0;
  }

  // DQT
  s.tableCount = n == 1 ? 1 : 2;
  PutByte(s, 0xFF);
  PutByte(s, 0xDB);
  PutWord(s, 65 * s.tableCount + 2);
  for (size_t j = 0; j < static_cast<size_t>(s.tableCount); ++j) {
    PutByte(s, static_cast<int>(j));
    for (size_t i = 0; i < 64; ++i) {
      // Quality 0 keeps the base value and 100 gives 1. A base of 16 at quality 50 gives (15 * 50
      // + 50) / 100 + 1 = 9. The trailing + 1 keeps a divisor from becoming zero.
      s.quantTables[j][i] = ((t.quantBaseTables[j][i] - 1) * (100 - quality) + 50) / 100 + 1;
      PutByte(s, s.quantTables[j][i]);
    }
  }

  // DHT: all four tables, also for one component.
  PutByte(s, 0xFF);
  PutByte(s, 0xC4);
  PutWord(s, 418);
  for (uint8_t b : HuffmanSegment()) PutByte(s, b);

  // SOS
  PutByte(s, 0xFF);
  PutByte(s, 0xDA);
  PutWord(s, 6 + 2 * n);
  PutByte(s, n);
  for (int c = 1; c <= n; ++c) {
    PutByte(s, c);
    // The two nibbles name the DC and AC tables; they must agree with the tableIndex that
    // EncodeBlock picks for the component.
    PutByte(s, c == 1 ? 0x00 : 0x11);
  }
  PutByte(s, 0);
  PutByte(s, 63);
  PutByte(s, 0);
  s.bitBuffer = 0;
  s.bitCount = 0;
  // The stream's error flag is sticky, so one test here covers the bytes put above. Bytes still
  // buffered can fail later, which FinishJpeg catches.
  return std::ferror(s.file) == 0;
}

}  // namespace

bool CanCreateFile(const std::string& fileName, std::string* error) {
  if (fileName.empty() || fileName.back() == '/') {
    SetError(error, "文件名为空");
    return false;
  }
  struct stat st {};
  if (::stat(fileName.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      SetError(error, fileName + ": " + Reason(EISDIR));
      return false;
    }
    // A rename needs rights on the folder only and would replace a read-only file, so the file's
    // own permission is tested here.
    if (::access(fileName.c_str(), W_OK) != 0) {
      SetError(error, fileName + ": " + Reason(errno));
      return false;
    }
  }
  const std::string folder = FolderOf(fileName);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    SetError(error, folder + ": " + Reason(errno));
    return false;
  }
  return true;
}

bool WriteJfifHeaders(EncoderState& state, std::FILE* stream) {
  PrepareOptions(state);
  if ((state.options & kReservedOption) != 0 || stream == nullptr) return false;
  state.file = stream;
  // An empty partPath marks the stream as the caller's: FinishJpeg then flushes it without closing
  // it, and AbandonJpeg merely forgets it.
  state.targetPath.clear();
  state.partPath.clear();
  return WriteSegments(state);
}

bool WriteJfifHeaders(EncoderState& state, const std::string& fileName) {
  PrepareOptions(state);
  if ((state.options & kReservedOption) != 0) {
    state.error = "不支持的选项";
    return false;
  }
  if (!CanCreateFile(fileName, &state.error)) return false;
  // Being in the same folder keeps the later rename within one file system. "out/a.jpg" becomes
  // "out/.a.jpg.XXXXXX", and mkstemp overwrites the X's in place.
  std::string part = FolderOf(fileName) + "/." + BaseOf(fileName) + ".XXXXXX";
  const int fd = ::mkstemp(part.data());
  if (fd < 0) {
    state.error = fileName + ": " + Reason(errno);
    return false;
  }
  // A new picture gets the usual mode; a replaced one keeps its own.
  struct stat st {};
  mode_t mode = 0;
  if (::stat(fileName.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644, where mkstemp alone would leave 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    state.error = fileName + ": " + Reason(errno);
    ::close(fd);
    ::unlink(part.c_str());
    return false;
  }
  state.file = f;
  state.targetPath = fileName;
  state.partPath = part;
  if (!WriteSegments(state)) {
    state.error = fileName + ": " + Reason(EIO);
    AbandonJpeg(state);
    return false;
  }
  return true;
}

// Between calls fewer than 8 bits wait in bitBuffer. The multiplication shifts them left to make
// room, so `bits` must have nothing set above `count`. With 3 bits waiting and 7 added, one byte
// goes out and 2 bits remain.
void EmitBits(EncoderState& s, uint32_t bits, int32_t count) {
  const BitTables& b = InitBitTables();
  s.bitBuffer = s.bitBuffer * b.powersOfTwo[static_cast<size_t>(count)] | bits;
  s.bitCount += count;
  while (s.bitCount >= 8) {
    s.bitCount -= 8;
    const uint32_t byte = s.bitBuffer / b.powersOfTwo[static_cast<size_t>(s.bitCount)];
    s.bitBuffer &= b.lowMasks[static_cast<size_t>(s.bitCount)];
    PutByte(s, static_cast<int>(byte));
    // A decoder would take 0xFF in the coded data for the start of a marker, so a zero byte
    // follows it.
    if (byte == 0xFF) PutByte(s, 0x00);
  }
}

void EncodeDc(EncoderState& s, int32_t difference) {
  const JpegTables& t = InitJpegTables();
  const int size = SizeCategory(difference);
  const auto ti = static_cast<size_t>(s.tableIndex);
  EmitBits(s, t.dcCodes[ti][static_cast<size_t>(size)], t.dcLengths[ti][static_cast<size_t>(size)]);
  if (size > 0) EmitBits(s, MagnitudeBits(difference, size), size);
}

void EncodeAc(EncoderState& s, int32_t run, int32_t value) {
  const JpegTables& t = InitJpegTables();
  const int size = SizeCategory(value);
  // A run of 2 before the value 5 gives 2 * 16 + 3 = 35. The run must be at most 15 to stay in its
  // four bits.
  const auto symbol = static_cast<size_t>(run * 16 + size);
  const auto ti = static_cast<size_t>(s.tableIndex);
  EmitBits(s, t.acCodes[ti][symbol], t.acLengths[ti][symbol]);
  if (size > 0) EmitBits(s, MagnitudeBits(value, size), size);
}

// Expects quantised coefficients in zig-zag order with the DC value first. Blocks must come in
// file order, because each DC value is coded against the previous one of the same component.
void EncodeBlock(EncoderState& s) {
  s.tableIndex = s.component == 1 ? 0 : 1;
  const auto c = static_cast<size_t>(s.component);
  const int32_t difference = s.coefficients[0] - s.dcPredictor[c];
  s.dcPredictor[c] = s.coefficients[0];
  EncodeDc(s, difference);
  int32_t run = 0;
  for (size_t k = 1; k < 64; ++k) {
    if (s.coefficients[k] == 0) {
      ++run;
      continue;
    }
    // The pair (15, 0) stands for sixteen zeros: a run of 35 takes two of them and leaves 3. They
    // are written only once a non-zero value follows, so trailing zeros cost just the end-of-block
    // code below.
    while (run > 15) {
      EncodeAc(s, 15, 0);
      run -= 16;
    }
    EncodeAc(s, run, s.coefficients[k]);
    run = 0;
  }
  if (run > 0) EncodeAc(s, 0, 0);
}

void AbandonJpeg(EncoderState& s) {
  if (s.file != nullptr && !s.partPath.empty()) std::fclose(s.file);
  if (!s.partPath.empty()) ::unlink(s.partPath.c_str());
  s.file = nullptr;
  s.partPath.clear();
}

bool FinishJpeg(EncoderState& s) {
  if (s.file == nullptr) return false;
  if (s.bitCount > 0) {
    const int32_t pad = 8 - s.bitCount;
    EmitBits(s, InitBitTables().lowMasks[static_cast<size_t>(pad)], pad);
  }
  PutByte(s, 0xFF);
  PutByte(s, 0xD9);
  if (s.partPath.empty()) return std::fflush(s.file) == 0 && std::ferror(s.file) == 0;

  bool ok = std::ferror(s.file) == 0;
  int err = ok ? 0 : EIO;
  if (ok && std::fflush(s.file) != 0) ok = false, err = errno;
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (ok && ::fsync(::fileno(s.file)) != 0) ok = false, err = errno;
  // The close runs even after a failure, to release the file, but `ok` guards err so that the
  // first error is the one reported.
  if (std::fclose(s.file) != 0 && ok) ok = false, err = errno;
  s.file = nullptr;
  if (ok && ::rename(s.partPath.c_str(), s.targetPath.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    s.error = s.targetPath + ": " + Reason(err);
    ::unlink(s.partPath.c_str());
  }
  // With the path cleared, a later AbandonJpeg has nothing to close or remove.
  s.partPath.clear();
  return ok;
}

}  // namespace qdocs
