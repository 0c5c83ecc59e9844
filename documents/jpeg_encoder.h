#pragma once
// The baseline JPEG encoder over a device-independent bitmap: bottom row
// first, rows padded to 4 bytes, pixels B, G, R (a fourth byte ignored).
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/jpeg_writer.h"

namespace qdocs {

struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom-up
  uint16_t planes = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;  // BI_RGB
  uint32_t sizeImage = 0;
};

// Bytes of one padded row.
inline uint32_t DibStride(int32_t width, int bitCount) {
  return static_cast<uint32_t>(((bitCount * width + 31) & ~31) / 8);
}

struct Dib {
  BitmapInfoHeader header;
  std::vector<uint8_t> rows;
};

// The picture as a bottom-up 24-bit bitmap.
Dib DibFromImage(const QImage& image);

// A transformed row-major block into `state.coefficients` (zig-zag order)
// with the steps of `state.tableIndex`: each value rounded half to even, then
// divided with the quotient truncated toward zero.
void QuantiseBlock(EncoderState& state, const float* block);

// Encodes the bitmap into `fileName` with the options word (quality in the
// low byte; see jpeg_writer.h for the bits). Overwrites `rows` (subsampling
// works in place). On failure returns false, leaves an existing file of that
// name as it was, and says why in `error`.
bool EncodeJpeg(const BitmapInfoHeader* header, uint8_t* rows, const std::string& fileName, uint32_t options,
                std::string* error = nullptr);

// The entry from a picture: refuses a null picture and a quality above 100.
bool SavePictureAsJpeg(const QImage& picture, const std::string& fileName, uint32_t options,
                       std::string* error = nullptr);

}  // namespace qdocs
