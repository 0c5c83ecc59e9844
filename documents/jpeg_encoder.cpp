// Block walk, colour conversion, chroma subsampling, transform and
// quantisation. All arithmetic of the transform is in 32-bit floats and the
// library is built without contraction, so the bytes are reproducible.
#include "documents/jpeg_encoder.h"

#include <cmath>
#include <cstring>

#include "documents/jpeg_tables.h"
#include "documents/jpeg_writer.h"

namespace qdocs {

namespace {

// The JPEG frame header stores height and width in 16 bits each.
constexpr int kMaxSide = 65535;

// Addresses pixels with y counted from the top, though the rows are stored bottom first. With
// height 2, stride 12 and 3 bytes per pixel, At(1, 0) is byte (2 - 1 - 0) * 12 + 3 = 15.
// Subsampling leaves height alone, so the shrunken picture sits at the top left.
struct Pixels {
  const uint8_t* rows;
  int32_t height;  // of the bitmap, to find image rows bottom-up
  uint32_t stride;
  int bytesPerPixel;
  const uint8_t* At(int x, int y) const {
    return rows + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * bytesPerPixel;
  }
  uint8_t* At(int x, int y) { return const_cast<uint8_t*>(static_cast<const Pixels*>(this)->At(x, y)); }
};

// Row `which` of the colour matrix applied to one pixel, plus its offset.
float Convert(const JpegTables& t, int which, const uint8_t* bgr) {
  // The matrix columns are R, G, B. Row 0 gives luminance shifted by -128, so white comes out near
  // 127; rows 1 and 2 are already centred on 0.
  const auto base = static_cast<size_t>(which * 3);
  const float r = bgr[2], g = bgr[1], b = bgr[0];
  float v = t.colourMatrix[base] * r;
  v = v + t.colourMatrix[base + 1] * g;
  v = v + t.colourMatrix[base + 2] * b;
  return v + t.colourOffsets[static_cast<size_t>(which)];
}

}  // namespace

// The block is row-major, but steps and output are in zig-zag order: i = 2 reads row 1, column 0,
// that is block[8]. With a step of 10, 27.6 rounds to 28 and gives 2, and -27.6 gives -2.
void QuantiseBlock(EncoderState& s, const float* block) {
  const JpegTables& t = InitJpegTables();
  const auto& steps = s.quantTables[static_cast<size_t>(s.tableIndex)];
  for (size_t i = 0; i < 64; ++i) {
    const ZigzagPosition p = t.zigzagPositions[i];
    const auto rounded = static_cast<int32_t>(std::nearbyint(block[p.row * 8 + p.column]));
    s.coefficients[i] = rounded / steps[i];
  }
}

namespace {

// Positions past the right or bottom edge get 0 after conversion, which is mid grey in luminance
// and no colour in chrominance. At w = 10 the block at x0 = 8 has two real columns and six of
// zeros. After subsampling, w and h must be the reduced size, or stale pixels would be read.
void FillBlock(float* block, const JpegTables& t, const Pixels& px, int which, int x0, int y0, int w, int h) {
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const int x = x0 + c, y = y0 + r;
      block[r * 8 + c] = (x > w - 1 || y > h - 1) ? 0.0F : Convert(t, which, px.At(x, y));
    }
}

// Halves the width in place. Pixel k comes from pixels 2k and 2k + 1, so going left to right
// overwrites nothing still to be read. Width 5 averages columns 0-1 and 2-3, rounding down, and
// moves column 4 to column 2.
void SubsampleHorizontally(Pixels& px, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int k = 0; 2 * k + 1 < width; ++k) {
      const uint8_t* a = px.At(2 * k, y);
      const uint8_t* b = px.At(2 * k + 1, y);
      uint8_t* out = px.At(k, y);
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i]) / 2);
    }
    if (width % 2 == 1) std::memmove(px.At((width - 1) / 2, y), px.At(width - 1, y), 3);
  }
}

// The same for rows, from the top; width is what SubsampleHorizontally left, if it ran.
void SubsampleVertically(Pixels& px, int width, int height) {
  for (int k = 0; 2 * k + 1 < height; ++k)
    for (int x = 0; x < width; ++x) {
      const uint8_t* a = px.At(x, 2 * k);
      const uint8_t* b = px.At(x, 2 * k + 1);
      uint8_t* out = px.At(x, k);
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i]) / 2);
    }
  if (height % 2 == 1)
    for (int x = 0; x < width; ++x) std::memmove(px.At(x, (height - 1) / 2), px.At(x, height - 1), 3);
}

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool EncodeJpeg(const BitmapInfoHeader* header, uint8_t* rows, const std::string& fileName, uint32_t options,
                std::string* error) {
  if (header == nullptr || rows == nullptr || fileName.empty()) return Fail(error, "没有图片或文件名");
  const JpegTables& t = InitJpegTables();
  InitBitTables();
  const BitmapInfoHeader& h = *header;
  // A negative height, which marks a top-down bitmap, is refused because Pixels::At assumes
  // bottom-up rows.
  if (h.width < 0 || h.width > kMaxSide || h.height < 0 || h.height > kMaxSide ||
      (h.bitCount != 24 && h.bitCount != 32) || h.planes != 1 || h.compression != 0)
    return Fail(error, "不支持的位图格式");
  // A picture with no lines is no JPEG any decoder accepts.
  if (h.width == 0 || h.height == 0) return Fail(error, "图片是空的（宽度或高度为0），不能保存为JPEG文件");

  Pixels px{rows, h.height, DibStride(h.width, h.bitCount), h.bitCount / 8};
  EncoderState s;
  s.width = h.width;
  s.height = h.height;
  s.options = options;
  s.component = 1;
  s.tableIndex = 0;
  if (!WriteJfifHeaders(s, fileName)) return Fail(error, s.error);

  const int width = h.width, height = h.height;
  const bool grey = (s.options & kGreyscale) != 0;
  float block[64];
  if (grey) {
    for (int y0 = 0; y0 <= height - 1; y0 += 8)
      for (int x0 = 0; x0 <= width - 1; x0 += 8) {
        FillBlock(block, t, px, 0, x0, y0, width, height);
        ForwardDct(block);
        QuantiseBlock(s, block);
        EncodeBlock(s);
      }
  } else {
    const int hs = (s.options & kSubsampleHorizontal) != 0 ? 2 : 1;
    const int vs = (s.options & kSubsampleVertical) != 0 ? 2 : 1;
    int bx = (width + 7) / 8, by = (height + 7) / 8;
    // Subsampling groups the luminance blocks in twos, so an odd count is rounded up. Width 17
    // needs 3 blocks and gets 4; the extra ones keep the zeros the vector starts with.
    if (hs == 2 && bx % 2 == 1) ++bx;
    if (vs == 2 && by % 2 == 1) ++by;
    std::vector<std::array<int32_t, 64>> luminance(static_cast<size_t>(bx) * static_cast<size_t>(by));
    // Luminance is finished and stored first, because subsampling then overwrites the
    // full-resolution pixels it needs.
    for (int y0 = 0; y0 <= height - 1; y0 += 8)
      for (int x0 = 0; x0 <= width - 1; x0 += 8) {
        FillBlock(block, t, px, 0, x0, y0, width, height);
        ForwardDct(block);
        QuantiseBlock(s, block);
        luminance[static_cast<size_t>((y0 / 8) * bx + x0 / 8)] = s.coefficients;
      }
    int workWidth = width, workHeight = height;
    if (hs == 2) {
      SubsampleHorizontally(px, width, height);
      workWidth = (width + 1) / 2;
    }
    if (vs == 2) {
      SubsampleVertically(px, workWidth, height);
      workHeight = (height + 1) / 2;
    }
    float cb[64], cr[64];
    for (int y0 = 0; y0 <= workHeight - 1; y0 += 8)
      for (int x0 = 0; x0 <= workWidth - 1; x0 += 8) {
        FillBlock(cb, t, px, 1, x0, y0, workWidth, workHeight);
        FillBlock(cr, t, px, 2, x0, y0, workWidth, workHeight);
        // Each unit holds its luminance blocks row by row, then one block of each chrominance
        // component. With both factors 2, the unit at x0 = 8, y0 = 0 takes columns 2 and 3 of row
        // 0, then of row 1.
        for (int k = 0; k < hs * vs; ++k) {
          const int row = (y0 / 8) * vs + k / hs, column = (x0 / 8) * hs + k % hs;
          s.coefficients = luminance[static_cast<size_t>(row * bx + column)];
          s.component = 1;
          s.tableIndex = 0;
          EncodeBlock(s);
        }
        for (int c = 2; c <= 3; ++c) {
          float* b = c == 2 ? cb : cr;
          s.component = c;
          s.tableIndex = 1;
          ForwardDct(b);
          QuantiseBlock(s, b);
          EncodeBlock(s);
        }
      }
  }
  if (!FinishJpeg(s)) return Fail(error, s.error);
  return true;
}

Dib DibFromImage(const QImage& image) {
  Dib dib;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  dib.header.width = rgb.width();
  dib.header.height = rgb.height();
  const uint32_t stride = DibStride(rgb.width(), 24);
  dib.header.sizeImage = stride * static_cast<uint32_t>(rgb.height());
  dib.rows.assign(dib.header.sizeImage, 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    // The top line goes to the last row. Bytes left over by the stride, 3 of 12 at width 3, keep
    // the 0 from assign.
    uint8_t* dst = dib.rows.data() + static_cast<size_t>(rgb.height() - 1 - y) * stride;
    for (int x = 0; x < rgb.width(); ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return dib;
}

bool SavePictureAsJpeg(const QImage& picture, const std::string& fileName, uint32_t options, std::string* error) {
  if (picture.isNull()) return Fail(error, "图片是空的（宽度或高度为0），不能保存为JPEG文件");
  if ((options & 0xFF) > 100) return Fail(error, "JPEG质量应在0到100之间");
  // EncodeJpeg overwrites the rows, so it works on this copy and the caller's picture stays as it
  // was.
  Dib dib = DibFromImage(picture);
  return EncodeJpeg(&dib.header, dib.rows.data(), fileName, options, error);
}

}  // namespace qdocs
