#pragma once
// Reading our metafiles back in the tests: the records walked by their sizes,
// libwmf's wmf2svg and wmf2gd as independent readers, and a tolerant
// comparison of two drawings by where their ink lies.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wmftest {

struct Record {
  uint16_t function;
  std::string params;
};

inline int U16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}
inline int S16(const std::string& s, size_t at) { return static_cast<int16_t>(U16(s, at)); }
inline uint32_t U32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(U16(s, at)) | (static_cast<uint32_t>(U16(s, at + 2)) << 16);
}

// The records after the two headers, up to and with the end record. Fails
// the test when a size runs past the file or the end record is not last.
inline std::vector<Record> Records(const std::string& wmf) {
  std::vector<Record> out;
  size_t at = 22 + 18;
  while (at + 6 <= wmf.size()) {
    const size_t words = U32(wmf, at);
    EXPECT_GE(words, 3u);
    if (words < 3 || at + words * 2 > wmf.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the file";
      return out;
    }
    out.push_back({static_cast<uint16_t>(U16(wmf, at + 4)), wmf.substr(at + 6, words * 2 - 6)});
    at += words * 2;
    if (out.back().function == 0) {
      break;
    }
  }
  EXPECT_EQ(at, wmf.size()) << "bytes after the end record";
  EXPECT_FALSE(out.empty());
  if (!out.empty()) {
    EXPECT_EQ(out.back().function, 0) << "no end record";
  }
  return out;
}

inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// libwmf's reading of the file as SVG (its text) and as a PNG of at most
// width × height, aspect kept.
inline ::testing::AssertionResult ReadBack(const std::filesystem::path& wmf, int width, int height, std::string* svg,
                                           QImage* png) {
  const std::string log = wmf.string() + ".log";
  const std::string svgPath = wmf.string() + ".svg", pngPath = wmf.string() + ".png";
  if (std::system(("wmf2svg -o '" + svgPath + "' '" + wmf.string() + "' 2>'" + log + "'").c_str()) != 0)
    return ::testing::AssertionFailure() << "wmf2svg failed";
  std::ifstream in(svgPath);
  svg->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::string gd = "wmf2gd --maxwidth=" + std::to_string(width) + " --maxheight=" + std::to_string(height) +
                         " --maxpect -t png -o '" + pngPath + "' '" + wmf.string() + "' 2>>'" + log + "'";
  if (std::system(gd.c_str()) != 0) return ::testing::AssertionFailure() << "wmf2gd failed";
  if (!png->load(QString::fromStdString(pngPath))) return ::testing::AssertionFailure() << "wmf2gd's PNG does not load";
  return ::testing::AssertionSuccess();
}

inline bool Ink(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 170; }

// Share of the ink of `a` that has ink of `b` within `reach` pixels (both
// pictures scaled to the same size first).
inline double InkFound(const QImage& a, const QImage& bIn, int reach) {
  const QImage b = bIn.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  long ink = 0, found = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (!Ink(a, x, y)) continue;
      ++ink;
      bool hit = false;
      for (int dy = -reach; dy <= reach && !hit; ++dy)
        for (int dx = -reach; dx <= reach && !hit; ++dx) {
          const int u = x + dx, v = y + dy;
          hit = u >= 0 && v >= 0 && u < b.width() && v < b.height() && Ink(b, u, v);
        }
      found += hit;
    }
  return ink == 0 ? 0.0 : static_cast<double>(found) / static_cast<double>(ink);
}

// The picture cut to the box of its ink. libwmf frames a picture by the
// extent of what it draws, not by the file's frame, so drawings are compared
// by their ink boxes.
inline QImage InkBox(const QImage& img) {
  int left = img.width(), top = img.height(), right = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Ink(img, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QImage() : img.copy(left, top, right - left + 1, bottom - top + 1);
}

// Our drawing and libwmf's agree: each cut to its ink, at least `minFound`
// of our ink has libwmf's within `reach` pixels and `minBack` the other way.
// Both cuts are left in `dir` as ours.png and theirs.png for a look.
inline ::testing::AssertionResult InkAgrees(const QImage& ours, const QImage& theirs, const std::filesystem::path& dir,
                                            double minFound, double minBack, int reach = 6) {
  const QImage mine = InkBox(ours), other = InkBox(theirs);
  if (mine.isNull() || other.isNull()) return ::testing::AssertionFailure() << "a picture without ink";
  const QImage otherScaled = other.scaled(mine.size());
  mine.save(QString::fromStdString((dir / "ours.png").string()));
  otherScaled.save(QString::fromStdString((dir / "theirs.png").string()));
  const double found = InkFound(mine, other, reach), back = InkFound(otherScaled, mine, reach);
  if (found < minFound || back < minBack)
    return ::testing::AssertionFailure() << "our ink found " << found << ", theirs found " << back << " (see "
                                         << dir.string() << ")";
  return ::testing::AssertionSuccess();
}

inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace wmftest
