// The JPEG writer's tables, header layout and block coding, checked against
// the figures of T.81 and against what libjpeg writes and reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "documents/jpeg_encoder.h"
#include "documents/jpeg_tables.h"
#include "documents/jpeg_writer.h"
#include "jpeg_test_support.h"

namespace {

using qdocs::EncoderState;

// T.81 Tables K.1 and K.2 in natural (row-major) order.
constexpr int kK1[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                         14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                         18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                         49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kK2[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                         24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                         99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                         99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

TEST(JpegTables, ZigzagAndBaseTablesFollowT81) {
  const auto& t = qdocs::InitJpegTables();
  // The first and last natural indices of Figure A.6's sequence.
  const int head[16] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5};
  const int tail[6] = {60, 61, 54, 47, 55, 62};
  std::vector<bool> seen(64, false);
  for (size_t i = 0; i < 64; ++i) {
    const int natural = t.zigzagPositions[i].row * 8 + t.zigzagPositions[i].column;
    ASSERT_FALSE(seen[static_cast<size_t>(natural)]) << i;
    seen[static_cast<size_t>(natural)] = true;
    if (i < 16) {
      EXPECT_EQ(natural, head[i]) << i;
    }
    if (i >= 57 && i < 63) {
      EXPECT_EQ(natural, tail[i - 57]) << i;
    }
    EXPECT_EQ(t.quantBaseTables[0][i], kK1[natural] * 5 / 8) << i;
    EXPECT_EQ(t.quantBaseTables[1][i], kK2[natural] * 15 / 16) << i;
  }
  EXPECT_EQ(t.zigzagPositions[63].row * 8 + t.zigzagPositions[63].column, 63);
}

// Codes as printed in T.81 Tables K.3 to K.6.
TEST(JpegTables, HuffmanCodesMatchTheTypicalTables) {
  const auto& t = qdocs::InitJpegTables();
  struct Case {
    bool ac;
    size_t table;
    size_t symbol;
    uint32_t code;
    int length;
  } cases[] = {
      {false, 0, 0, 0b00, 2},          {false, 0, 1, 0b010, 3},           {false, 0, 5, 0b110, 3},
      {false, 0, 11, 0b111111110, 9},  {false, 1, 0, 0b00, 2},            {false, 1, 3, 0b110, 3},
      {false, 1, 11, 0b11111111110, 11}, {true, 0, 0x00, 0b1010, 4},      {true, 0, 0x01, 0b00, 2},
      {true, 0, 0x11, 0b1100, 4},      {true, 0, 0xF0, 0b11111111001, 11}, {true, 0, 0xFA, 0xFFFE, 16},
      {true, 1, 0x00, 0b00, 2},        {true, 1, 0x02, 0b100, 3},         {true, 1, 0xF0, 0b1111111010, 10},
      {true, 1, 0xFA, 0xFFFE, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ac ? "AC " : "DC ") << c.table << " symbol " << c.symbol);
    if (c.ac) {
      EXPECT_EQ(t.acCodes[c.table][c.symbol], c.code);
      EXPECT_EQ(t.acLengths[c.table][c.symbol], c.length);
    } else {
      EXPECT_EQ(t.dcCodes[c.table][c.symbol], c.code);
      EXPECT_EQ(t.dcLengths[c.table][c.symbol], c.length);
    }
  }
}

// libjpeg writes the same typical tables when it is not asked to optimise:
// its four DHT payloads, in component order, must be ours byte for byte.
TEST(JpegTables, HuffmanSegmentEqualsWhatCjpegWrites) {
  if (!jpegtest::HaveProgram("cjpeg")) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
  const auto dir = jpegtest::ScratchFolder();
  ASSERT_TRUE(jpegtest::TestPicture(16, 16).save(QString::fromStdString((dir / "in.ppm").string())));
  ASSERT_EQ(std::system(("cjpeg -baseline -sample 2x2 -outfile '" + (dir / "c.jpg").string() + "' '" +
                         (dir / "in.ppm").string() + "'")
                            .c_str()),
            0);
  const std::string jpg = jpegtest::Slurp(dir / "c.jpg");
  std::string payloads;
  for (size_t i = 2; i + 4 <= jpg.size();) {
    const auto marker = static_cast<uint8_t>(jpg[i + 1]);
    const size_t length = static_cast<uint8_t>(jpg[i + 2]) * 256u + static_cast<uint8_t>(jpg[i + 3]);
    if (marker == 0xC4) payloads += jpg.substr(i + 4, length - 2);
    if (marker == 0xDA) break;
    i += 2 + length;
  }
  const auto& ours = qdocs::HuffmanSegment();
  EXPECT_EQ(payloads, std::string(ours.begin(), ours.end()));
}

TEST(JpegTables, ForwardDctMatchesTheDefinition) {
  EXPECT_FALSE(qdocs::ForwardDct(nullptr));
  float block[64];
  double reference[64];
  for (int i = 0; i < 64; ++i) block[i] = static_cast<float>(((i * 37) % 255) - 128) * 0.75F;
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          sum += static_cast<double>(block[y * 8 + x]) * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
      const double cu = u == 0 ? M_SQRT1_2 : 1.0, cv = v == 0 ? M_SQRT1_2 : 1.0;
      reference[v * 8 + u] = 0.25 * cu * cv * sum;
    }
  ASSERT_TRUE(qdocs::ForwardDct(block));
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(static_cast<double>(block[i]), reference[i], 2e-3) << i;
}

TEST(JpegQuantisation, RoundsHalfToEvenThenTruncates) {
  EncoderState s;
  s.tableIndex = 0;
  s.quantTables[0].fill(8);
  s.quantTables[0][0] = 1;
  const auto& t = qdocs::InitJpegTables();
  struct Case {
    float value;
    int expected;
  } cases[] = {{12.5F, 1}, {-12.5F, -1}, {13.5F, 1}, {15.9F, 2}, {-7.6F, -1}, {7.4F, 0}, {3.5F, 0}};
  for (const Case& c : cases) {
    float block[64] = {};
    // Zig-zag index 5 is (row 0, column 2).
    block[t.zigzagPositions[5].row * 8 + t.zigzagPositions[5].column] = c.value;
    block[0] = 2.5F;  // step 1: rounds to 2
    qdocs::QuantiseBlock(s, block);
    EXPECT_EQ(s.coefficients[5], c.expected) << c.value;
    EXPECT_EQ(s.coefficients[0], 2);
  }
}

// The scan bytes of coded blocks, written into memory after the headers.
std::vector<uint8_t> ScanOf(uint32_t options, const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& blocks) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  EncoderState s;
  s.width = 8;
  s.height = 8;
  s.options = options;
  EXPECT_TRUE(qdocs::WriteJfifHeaders(s, f));
  std::fflush(f);
  const size_t header = size;
  for (const auto& [component, values] : blocks) {
    s.coefficients.fill(0);
    for (auto [index, v] : values) s.coefficients[static_cast<size_t>(index)] = v;
    s.component = component;
    qdocs::EncodeBlock(s);
  }
  EXPECT_TRUE(qdocs::FinishJpeg(s));
  std::fclose(f);
  std::vector<uint8_t> scan(reinterpret_cast<uint8_t*>(data) + header, reinterpret_cast<uint8_t*>(data) + size);
  std::free(data);
  return scan;
}

TEST(JpegBlockCoding, BitsOfTypicalBlocks) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> blocks;
    std::vector<uint8_t> scan;
  } cases[] = {
      // DC size 0 "00", end of block "1010", padded with 1-bits.
      {"zero luminance block", {{1, {}}}, {0x2B, 0xFF, 0xD9}},
      // chrominance: DC "00", end of block "00".
      {"zero chrominance block", {{2, {}}}, {0x0F, 0xFF, 0xD9}},
      // DC 5: "100" "101", EOB; the second block repeats it: "00", EOB.
      {"repeated DC", {{1, {{0, 5}}}, {1, {{0, 5}}}}, {0x96, 0x8A, 0xFF, 0xD9}},
      // 17 zeros then 1: ZRL "11111111001", run 1 size 1 "1100", "1", EOB.
      {"zero run past 16", {{1, {{18, 1}}}}, {0x3F, 0xCE, 0x6B, 0xFF, 0xD9}},
      // DC −3: size 2 "011", magnitude "00", EOB "1010", then 1-bits.
      {"negative difference", {{1, {{0, -3}}}}, {0x65, 0x7F, 0xFF, 0xD9}},
      // DC 2047: "111111110" + eleven 1s: the 0xFF byte is stuffed.
      {"stuffed byte", {{1, {{0, 2047}}}}, {0xFF, 0x00, 0x7F, 0xFA, 0xFF, 0xD9}},
      // A last coefficient that is not 0 gets no end-of-block code:
      // DC "00", 3 ZRL, run 14 size 1 (0xE1, "1111111111101011"), "1".
      {"last coefficient set", {{1, {{63, 1}}}},
       {0x3F, 0xCF, 0xF9, 0xFF, 0x00, 0x3F, 0xFD, 0x7F, 0xFF, 0xD9}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanOf(0x332, c.blocks), c.scan) << c.what;
}

}  // namespace
