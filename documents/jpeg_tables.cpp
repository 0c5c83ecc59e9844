// The writer's tables, built on first use from their hexadecimal text.
#include "documents/jpeg_tables.h"

#include <cstring>
#include <string_view>

namespace qdocs {

namespace {

// DQT payload: per table its id byte, then 64 steps in zig-zag order.
// Luminance is T.81 K.1 × 5/8, chrominance K.2 × 15/16, rounded down.
constexpr std::string_view kQuantText =
    "000A06070807060A0808080B0A0A0B0F19100F0D0D0F1E15171219241F262523"
    "1F2322282D3930282A362B2223324432363B3D4041402630464B463E4B393F40"
    "3D010F10101613162C18182C5C3D343D5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C"
    "5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C5C"
    "5C5C";

// DHT payload: DC 0, AC 0, DC 1, AC 1, each a class/id byte, 16 counts and
// the symbols (T.81 K.3, K.5, K.4, K.6).
constexpr std::string_view kHuffmanText =
    "0000010501010101010100000000000000000102030405060708090A0B100002"
    "010303020403050504040000017D010203000411051221314106135161072271"
    "14328191A1082342B1C11552D1F02433627282090A161718191A25262728292A"
    "3435363738393A434445464748494A535455565758595A636465666768696A73"
    "7475767778797A838485868788898A92939495969798999AA2A3A4A5A6A7A8A9"
    "AAB2B3B4B5B6B7B8B9BAC2C3C4C5C6C7C8C9CAD2D3D4D5D6D7D8D9DAE1E2E3E4"
    "E5E6E7E8E9EAF1F2F3F4F5F6F7F8F9FA01000301010101010101010100000000"
    "00000102030405060708090A0B11000201020404030407050404000102770001"
    "02031104052131061241510761711322328108144291A1B1C109233352F01562"
    "72D10A162434E125F11718191A262728292A35363738393A434445464748494A"
    "535455565758595A636465666768696A737475767778797A8283848586878889"
    "8A92939495969798999AA2A3A4A5A6A7A8A9AAB2B3B4B5B6B7B8B9BAC2C3C4C5"
    "C6C7C8C9CAD2D3D4D5D6D7D8D9DAE2E3E4E5E6E7E8E9EAF2F3F4F5F6F7F8F9FA";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

template <size_t N>
std::array<uint8_t, N> FromHex(std::string_view text) {
  static_assert(N > 0);
  std::array<uint8_t, N> bytes{};
  for (size_t i = 0; i < N; ++i)
    bytes[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
  return bytes;
}

// Codes of one Huffman table as T.81 Annex C generates them: by increasing
// length, in the order of the symbols, doubling after each length.
template <size_t S>
size_t BuildCodes(const uint8_t* table, std::array<uint32_t, S>& codes, std::array<int32_t, S>& lengths) {
  const uint8_t* counts = table;
  const uint8_t* symbols = table + 16;
  uint32_t code = 0;
  size_t k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int n = 0; n < counts[length - 1]; ++n, ++k) {
      codes[symbols[k]] = code++;
      lengths[symbols[k]] = length;
    }
    code <<= 1;
  }
  return 16 + k;
}

JpegTables BuildJpegTables() {
  JpegTables t;
  // Zig-zag walk of T.81 Figure A.6: up-right on even diagonals, down-left on odd.
  int i = 0;
  for (int d = 0; d < 15; ++d) {
    for (int k = 0; k <= d; ++k) {
      const int a = (d % 2 == 0) ? d - k : k;  // row
      const int row = a;
      const int column = d - a;
      if (row < 8 && column < 8) t.zigzagPositions[static_cast<size_t>(i++)] = {column, row};
    }
  }
  const auto& quant = QuantBaseSegment();
  for (size_t j = 0; j < 2; ++j)
    for (size_t k = 0; k < 64; ++k) t.quantBaseTables[j][k] = quant[j * 65 + 1 + k];

  const auto& huff = HuffmanSegment();
  size_t pos = 0;
  while (pos < huff.size()) {
    const int cls = HighNibble(huff[pos]);
    const size_t id = static_cast<size_t>(LowNibble(huff[pos]));
    ++pos;
    if (cls == 0)
      pos += BuildCodes(&huff[pos], t.dcCodes[id], t.dcLengths[id]);
    else
      pos += BuildCodes(&huff[pos], t.acCodes[id], t.acLengths[id]);
  }

  // The derived coefficients are 32-bit quotients, as the matrix is used.
  const float f299 = 0.299F, f587 = 0.587F, f114 = 0.114F, f1772 = 1.772F, f1402 = 1.402F;
  t.colourMatrix = {0.299F,        0.587F,        0.114F,  //
                    -f299 / f1772, -f587 / f1772, 0.5F,    //
                    0.5F,          -f587 / f1402, -f114 / f1402};
  t.colourOffsets = {-128.0F, 0.0F, 0.0F};
  return t;
}

BitTables BuildBitTables() {
  BitTables b;
  for (size_t i = 0; i < 32; ++i) b.powersOfTwo[i] = uint32_t{1} << i;
  for (size_t i = 0; i < 32; ++i) b.lowMasks[i] = (uint32_t{1} << i) - 1;
  b.lowMasks[32] = 0xFFFFFFFFU;
  return b;
}

}  // namespace

const std::array<uint8_t, 130>& QuantBaseSegment() {
  static const auto bytes = FromHex<130>(kQuantText);
  return bytes;
}

const std::array<uint8_t, 416>& HuffmanSegment() {
  static const auto bytes = FromHex<416>(kHuffmanText);
  return bytes;
}

const BitTables& InitBitTables() {
  static const BitTables tables = BuildBitTables();
  return tables;
}

const JpegTables& InitJpegTables() {
  static const JpegTables tables = BuildJpegTables();
  return tables;
}

namespace {

constexpr float c1 = 0.98078528F, c2 = 0.923879533F, c3 = 0.831469612F, c4 = 0.707106781F,
                c5 = 0.555570233F, c6 = 0.382683432F, c7 = 0.195090322F;

// One 8-point transform over x[0], x[step], …, with the scaling ½·C(u).
void Dct8(float* x, int step) {
  float* p[8];
  for (int k = 0; k < 8; ++k) p[k] = x + k * step;
  const float s07 = *p[0] + *p[7], d07 = *p[0] - *p[7];
  const float s16 = *p[1] + *p[6], d16 = *p[1] - *p[6];
  const float s25 = *p[2] + *p[5], d25 = *p[2] - *p[5];
  const float s34 = *p[3] + *p[4], d34 = *p[3] - *p[4];

  const float e0 = s07 + s34, e3 = s07 - s34, e1 = s16 + s25, e2 = s16 - s25;
  *p[0] = (e0 + e1) * c4 / 2.0F;
  *p[4] = (e0 - e1) * c4 / 2.0F;
  *p[2] = (e3 * c2 + e2 * c6) / 2.0F;
  *p[6] = (e3 * c6 - e2 * c2) / 2.0F;

  const float t = (d16 - d25) * c4, w = (d16 + d25) * c4;
  const float o0 = d34 + t, o1 = d34 - t, o2 = d07 + w, o3 = d07 - w;
  *p[1] = (o2 * c1 + o0 * c7) / 2.0F;
  *p[5] = (o3 * c5 + o1 * c3) / 2.0F;
  *p[3] = (o3 * c3 - o1 * c5) / 2.0F;
  *p[7] = (o2 * c7 - o0 * c1) / 2.0F;
}

}  // namespace

bool ForwardDct(float* block) {
  if (block == nullptr) return false;
  for (int r = 0; r < 8; ++r) Dct8(block + r * 8, 1);
  for (int c = 0; c < 8; ++c) Dct8(block + c, 8);
  return true;
}

}  // namespace qdocs
