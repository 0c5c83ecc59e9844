#pragma once
// The tables of the baseline JPEG writer: zig-zag order, the base
// quantisation tables, the typical Huffman tables and the codes built from
// them, the colour matrix, and the bit masks of the bit writer. They are built
// once per process; the Init functions may be called any number of times.
#include <array>
#include <cstdint>

namespace qdocs {

struct ZigzagPosition {
  int column;
  int row;
};

struct JpegTables {
  std::array<ZigzagPosition, 64> zigzagPositions{};
  // Zig-zag order, [0] luminance, [1] chrominance.
  std::array<std::array<int32_t, 64>, 2> quantBaseTables{};
  // Huffman codes by table id: DC by size category, AC by run/size symbol.
  std::array<std::array<uint32_t, 12>, 2> dcCodes{};
  std::array<std::array<int32_t, 12>, 2> dcLengths{};
  std::array<std::array<uint32_t, 256>, 2> acCodes{};
  std::array<std::array<int32_t, 256>, 2> acLengths{};
  // Row-major 3×3: Y, Cb, Cr from R, G, B; offsets level-shift Y.
  std::array<float, 9> colourMatrix{};
  std::array<float, 3> colourOffsets{};
};

struct BitTables {
  std::array<uint32_t, 32> powersOfTwo{};
  std::array<uint32_t, 33> lowMasks{};
};

const BitTables& InitBitTables();
const JpegTables& InitJpegTables();

// The payloads of the DQT (both base tables) and DHT (all four Huffman
// tables) segments, as the writer copies them into the file.
const std::array<uint8_t, 130>& QuantBaseSegment();
const std::array<uint8_t, 416>& HuffmanSegment();

// The 2-D forward DCT of a row-major 8×8 block, in place, every intermediate
// a 32-bit float. False only when no block is given.
bool ForwardDct(float* block);

// Big-endian order of a 16-bit length or size.
inline uint16_t SwapBytes(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
inline int LowNibble(uint8_t b) { return b & 0x0F; }
inline int HighNibble(uint8_t b) { return b >> 4; }

}  // namespace qdocs
