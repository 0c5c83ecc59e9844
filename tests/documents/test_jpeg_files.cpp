// Whole JPEG files: the header layout, the quantisation steps by quality,
// libjpeg's djpeg reading what we write, and the refusals and failed writes
// that must leave an existing picture whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "documents/jpeg_encoder.h"
#include "documents/jpeg_tables.h"
#include "jpeg_test_support.h"

namespace fs = std::filesystem;

namespace {

// Takes ints so that values such as 0xFF need no cast at the call, and appends byte by byte so
// that 0x00 is kept; a string built from a plain literal would end at the first zero.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// EXPECT rather than ASSERT, because a fatal assertion needs a void function. After a failed save
// the test is marked failed but goes on with whatever Slurp returns, so callers check the size
// before they use offsets.
std::string Encode(const fs::path& file, const QImage& img, uint32_t options) {
  std::string error;
  EXPECT_TRUE(qdocs::SavePictureAsJpeg(img, file.string(), options, &error)) << error;
  return jpegtest::Slurp(file);
}

TEST(JpegFile, ColourHeaderLayout) {
  const auto dir = jpegtest::ScratchFolder();
  const std::string f = Encode(dir / "a.jpg", jpegtest::TestPicture(300, 0x1A5), 0x332);
  // 609 = 607 header bytes + 2 for the end marker, so a larger file has at least one byte of scan
  // data. The guard must be fatal: substr throws once its start lies past the end.
  ASSERT_GT(f.size(), 609u);
  EXPECT_EQ(f.substr(0, 25), Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01,
                                    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08}));
  // height, width, then the three components: Y sampled 2×2.
  EXPECT_EQ(f.substr(25, 4), Bytes({0x01, 0xA5, 0x01, 0x2C}));
  // Three bytes per component: id, sampling factors, quantisation table. Y uses table 0, both
  // chroma components share table 1.
  EXPECT_EQ(f.substr(29, 10), Bytes({3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
  // The length 0x84 = 132 counts its own 2 bytes and two tables of 1 id byte + 64 steps. The ids
  // therefore sit at 43 and 43 + 65 = 108, and the next segment starts at 173.
  EXPECT_EQ(f.substr(39, 5), Bytes({0xFF, 0xDB, 0x00, 0x84, 0x00}));  // DQT of two tables
  EXPECT_EQ(f.substr(108, 1), Bytes({0x01}));
  const auto& huff = qdocs::HuffmanSegment();
  // 0x1A2 = 418: the 2 length bytes and the 416 bytes that HuffmanSegment() supplies, which puts
  // the scan header at 177 + 416 = 593.
  EXPECT_EQ(f.substr(173, 4), Bytes({0xFF, 0xC4, 0x01, 0xA2}));
  EXPECT_EQ(f.substr(177, 416), std::string(huff.begin(), huff.end()));
  // The selector bytes pair Y with DC and AC table 0 (0x00) and chroma with table 1 (0x11). 0, 63,
  // 0 is the full coefficient range of a baseline scan.
  EXPECT_EQ(f.substr(593, 14), Bytes({0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
  EXPECT_EQ(f.substr(f.size() - 2), Bytes({0xFF, 0xD9}));
}

TEST(JpegFile, GreyscaleHeaderLayout) {
  const auto dir = jpegtest::ScratchFolder();
  // The subsampling bits are ignored for one component.
  const std::string f = Encode(dir / "g.jpg", jpegtest::TestPicture(20, 9), 0x400 | 0x300 | 75);
  ASSERT_GT(f.size(), 534u);
  // One component shortens this segment by 6 bytes against the colour layout, so all later offsets
  // shift. Sampling stays 0x11 although the options carry 0x300.
  EXPECT_EQ(f.substr(20, 13), Bytes({0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x09, 0x00, 0x14, 1, 1, 0x11, 0}));
  EXPECT_EQ(f.substr(33, 5), Bytes({0xFF, 0xDB, 0x00, 0x43, 0x00}));
  EXPECT_EQ(f.substr(102, 4), Bytes({0xFF, 0xC4, 0x01, 0xA2}));  // still all four tables
  // 522 = 102 + 2 + 418. The header ends at 532, and with the 2-byte end marker that gives the 534
  // checked above.
  EXPECT_EQ(f.substr(522, 10), Bytes({0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0}));
}

// DQT steps by quality: ((base − 1)·(100 − q) + 50) div 100 + 1; a direct
// caller's quality above 100 counts as 100.
TEST(JpegFile, QuantisationStepsFollowTheQuality) {
  const auto dir = jpegtest::ScratchFolder();
  const auto& base = qdocs::InitJpegTables().quantBaseTables;
  struct Case {
    // Worked case: the first base step is 10, so quality 50 gives (9·50 + 50) div 100 + 1 = 6 and
    // quality 80 gives (9·20 + 50) div 100 + 1 = 3. 0xC8 is 200, the value above 100.
    uint32_t quality;
    int expectFirstSteps[3];
  } cases[] = {{50, {6, 4, 4}}, {100, {1, 1, 1}}, {0, {10, 6, 7}}, {80, {3, 2, 2}}, {0xC8, {1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    qdocs::Dib dib = qdocs::DibFromImage(jpegtest::TestPicture(8, 8));
    std::string error;
    // EncodeJpeg is called directly because SavePictureAsJpeg refuses a quality above 100, so the
    // clamping could not be reached through it.
    ASSERT_TRUE(qdocs::EncodeJpeg(&dib.header, dib.rows.data(), (dir / "q.jpg").string(), c.quality, &error)) << error;
    const std::string f = jpegtest::Slurp(dir / "q.jpg");
    const int q = static_cast<int>(std::min<uint32_t>(c.quality, 100));
    for (size_t j = 0; j < 2; ++j) {
      EXPECT_EQ(static_cast<uint8_t>(f[43 + 65 * j]), j);
      for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(static_cast<uint8_t>(f[44 + 65 * j + i]), ((base[j][i] - 1) * (100 - q) + 50) / 100 + 1);
    }
    // The loop above takes its base values from the tables under test; these literal steps also
    // catch a change in the tables themselves.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(static_cast<uint8_t>(f[44 + i]), c.expectFirstSteps[i]);
  }
}

// djpeg reads every file without a complaint (a wrong number of blocks or a
// broken code shows as "Corrupt JPEG data"), and the picture it gives back
// is close to ours.
TEST(JpegFile, DjpegDecodesCloseToTheSource) {
  if (!jpegtest::HaveProgram("djpeg")) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
  const auto dir = jpegtest::ScratchFolder();
  struct Case {
    int width, height;
    uint32_t options;
    double minPsnr;
  } cases[] = {
      {160, 120, 0x332, 32},       // the export's 4:2:0 at quality 50
      {37, 23, 0x332, 26},         // odd sizes: padded blocks, odd chroma plane
      {17, 9, 0x100 | 80, 26},     // 4:2:2, luminance store rounded up
      {33, 17, 0x200 | 80, 27},    // 4:4:0, odd height
      {64, 48, 100, 45},           // 4:4:4 with every step 1
      {61, 45, 0x400 | 0x300 | 75, 32},  // greyscale
      {1, 1, 0x332, 10},           // one MCU; the pixel shares its block with mid-grey padding
      {8, 8, 0, 22},               // quality 0: the base tables
  };
  for (const Case& c : cases) {
    // Width and height are streamed before std::hex, which stays in force for what follows, so
    // only the options appear in hexadecimal.
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " options " << std::hex << c.options);
    const QImage src = jpegtest::TestPicture(c.width, c.height);
    const fs::path file = dir / ("p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg");
    Encode(file, src, c.options);
    QImage decoded;
    ASSERT_TRUE(jpegtest::Djpeg(file, &decoded));
    ASSERT_EQ(decoded.size(), src.size());
    const double psnr = jpegtest::Psnr(src, decoded, (c.options & 0x400) != 0);
    EXPECT_GE(psnr, c.minPsnr);
    // Set SHOW_PSNR in the environment to see the measured figures, for instance before changing a
    // minimum in the table.
    if (std::getenv("SHOW_PSNR")) std::printf("%dx%d %x: %.2f dB\n", c.width, c.height, c.options, psnr);
  }
}

// Catches output that depends on the file name, on uninitialised memory or on state left over from
// an earlier call.
TEST(JpegFile, SameInputGivesSameBytes) {
  const auto dir = jpegtest::ScratchFolder();
  const QImage src = jpegtest::TestPicture(90, 70);
  EXPECT_EQ(Encode(dir / "1.jpg", src, 0x332), Encode(dir / "2.jpg", src, 0x332));
}

TEST(JpegFile, RefusalsWriteNothing) {
  const auto dir = jpegtest::ScratchFolder();
  const std::string target = (dir / "r.jpg").string();
  qdocs::Dib ok = qdocs::DibFromImage(jpegtest::TestPicture(8, 8));
  // Each case departs from a valid 8×8, 24-bit header in one respect. 65536 is the first width
  // that no longer fits the 16-bit size field of the frame header.
  struct Case {
    const char* what;
    int width, height, bitCount, planes, compression;
    uint32_t options;
  } cases[] = {
      {"zero width", 0, 8, 24, 1, 0, 0x332},     {"zero height", 8, 0, 24, 1, 0, 0x332},
      {"top-down", 8, -8, 24, 1, 0, 0x332},      {"too wide", 65536, 8, 24, 1, 0, 0x332},
      {"16 bits", 8, 8, 16, 1, 0, 0x332},        {"two planes", 8, 8, 24, 2, 0, 0x332},
      {"compressed", 8, 8, 24, 1, 1, 0x332},     {"undefined option bit", 8, 8, 24, 1, 0, 0x800 | 50},
  };
  for (const Case& c : cases) {
    qdocs::BitmapInfoHeader h = ok.header;
    h.width = c.width;
    h.height = c.height;
    h.bitCount = static_cast<uint16_t>(c.bitCount);
    h.planes = static_cast<uint16_t>(c.planes);
    h.compression = static_cast<uint32_t>(c.compression);
    std::string error;
    // The pixel buffer is still that of the 8×8 picture, so a header that claims more must be
    // refused before any row is read.
    EXPECT_FALSE(qdocs::EncodeJpeg(&h, ok.rows.data(), target, c.options, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_FALSE(qdocs::SavePictureAsJpeg(QImage(), target, 0x332, &error));
  EXPECT_NE(error.find("空"), std::string::npos) << error;
  // 101 is refused here, whereas EncodeJpeg takes the same range of values as 100.
  EXPECT_FALSE(qdocs::SavePictureAsJpeg(jpegtest::TestPicture(4, 4), target, 101, &error));
  EXPECT_FALSE(qdocs::EncodeJpeg(&ok.header, nullptr, target, 0x332, &error));
  EXPECT_FALSE(qdocs::EncodeJpeg(&ok.header, ok.rows.data(), "", 0x332, &error));
  EXPECT_TRUE(fs::is_empty(dir)) << "a refused picture left a file behind";
}

void WriteText(const fs::path& p, const std::string& text) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the caller goes on.
  std::ofstream(p, std::ios::binary) << text;
}

TEST(JpegFile, ReplacesALongerFileExactly) {
  const auto dir = jpegtest::ScratchFolder();
  const QImage src = jpegtest::TestPicture(16, 16);
  const std::string fresh = Encode(dir / "fresh.jpg", src, 0x332);
  // Three times the new length, so a writer that overwrote in place without truncating would leave
  // a tail of x.
  WriteText(dir / "old.jpg", std::string(fresh.size() * 3, 'x'));
  EXPECT_EQ(Encode(dir / "old.jpg", src, 0x332), fresh);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "leftover beside file";
}

TEST(JpegFile, UnwritableTargetsAreRefusedAndLeftAlone) {
  const auto dir = jpegtest::ScratchFolder();
  // The subfolder makes the target a non-empty folder and shows afterwards that its contents were
  // not removed to make way.
  fs::create_directories(dir / "folder.jpg" / "inside");
  std::string error;
  EXPECT_FALSE(qdocs::SavePictureAsJpeg(jpegtest::TestPicture(8, 8), (dir / "folder.jpg").string(), 0x332, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir / "folder.jpg" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  WriteText(dir / "ro.jpg", "old picture");
  // The folder itself stays writable, so renaming a new file over this one would succeed despite
  // its mode. The refusal has to come from looking at the target's own permissions.
  fs::permissions(dir / "ro.jpg", fs::perms::owner_read);
  EXPECT_FALSE(qdocs::SavePictureAsJpeg(jpegtest::TestPicture(8, 8), (dir / "ro.jpg").string(), 0x332, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(jpegtest::Slurp(dir / "ro.jpg"), "old picture");
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) reports failure, keeps the old picture whole and leaves no part file.
TEST(JpegFile, FailedWriteKeepsTheOldPicture) {
  const auto dir = jpegtest::ScratchFolder();
  QImage noise(400, 400, QImage::Format_RGB32);
  // A fixed seed and wrapping unsigned arithmetic give the same noise on each run. Noise at
  // quality 100 compresses badly, so 160000 pixels run well past the 20000-byte limit set below.
  uint32_t seed = 12345;
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      noise.setPixel(x, y, seed >> 8);
    }
  const std::string old(5000, 'o');
  WriteText(dir / "t.jpg", old);
  // The size limit binds a whole process, and a lowered hard limit cannot be raised again without
  // privilege, so only a child takes it on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write return an
    // error, which is the path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20000, 20000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    // An assertion failing in the child would be recorded only in the child's memory, so the
    // result travels as the exit code. _exit also keeps output buffered before the fork from being
    // printed twice.
    const bool ok = qdocs::SavePictureAsJpeg(noise, (dir / "t.jpg").string(), 100, &error);
    ::_exit(ok ? 1 : (error.empty() ? 2 : 0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit; a child that crashed or died from a
  // signal stops the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no reason given";
  EXPECT_EQ(jpegtest::Slurp(dir / "t.jpg"), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "leftover part file";
}

TEST(JpegFile, MissingFolderIsRefused) {
  const auto dir = jpegtest::ScratchFolder();
  std::string error;
  EXPECT_FALSE(qdocs::SavePictureAsJpeg(jpegtest::TestPicture(8, 8), (dir / "no" / "x.jpg").string(), 0x332, &error));
  EXPECT_FALSE(error.empty());
  // The missing parent must not be created on the way to the refusal.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
