#pragma once
// Shared by the JPEG tests: a scratch folder per test, whole-file reads, a
// picture with gradients and edges, and libjpeg's djpeg as the reader.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace jpegtest {

inline std::filesystem::path ScratchFolder() {
  const char* base = std::getenv("QUORBLEX_TEST_TMP");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir =
      std::filesystem::path(base != nullptr ? base : "/tmp") / "documents" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Smooth colour gradients that differ top to bottom and left to right, a
// dark disc and a thin bar: flips, swapped channels and misplaced blocks all
// show in the error.
inline QImage TestPicture(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int r = 40 + 180 * x / std::max(1, width - 1);
      const int g = 220 - 160 * y / std::max(1, height - 1);
      const int b = 90 + static_cast<int>(60 * std::sin(x * 0.05 + y * 0.03));
      img.setPixel(x, y, qRgb(r, g, b));
    }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 40, 110));
  p.drawEllipse(QRectF(width * 0.55, height * 0.2, width * 0.3, height * 0.4));
  p.setBrush(QColor(240, 230, 200));
  p.drawRect(QRectF(width * 0.1, height * 0.7, width * 0.5, std::max(2.0, height * 0.06)));
  return img;
}

// Decodes `jpeg` with djpeg into `out`; failure text holds djpeg's complaints
// (a warning about corrupt data counts as failure).
inline ::testing::AssertionResult Djpeg(const std::filesystem::path& jpeg, QImage* out) {
  const std::filesystem::path pnm = jpeg.string() + ".pnm";
  const std::filesystem::path log = jpeg.string() + ".log";
  const std::string cmd = "djpeg -pnm -outfile '" + pnm.string() + "' '" + jpeg.string() + "' 2>'" + log.string() + "'";
  const int status = std::system(cmd.c_str());
  const std::string messages = Slurp(log);
  if (status != 0 || !messages.empty())
    return ::testing::AssertionFailure() << "djpeg ended with " << status << ": " << messages;
  if (!out->load(QString::fromStdString(pnm.string())))
    return ::testing::AssertionFailure() << "djpeg's output does not load";
  return ::testing::AssertionSuccess();
}

// Peak signal-to-noise ratio in dB over the RGB channels (or grey levels).
inline double Psnr(const QImage& a, const QImage& b, bool grey) {
  double sum = 0;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (grey) {
        const double d = qGray(p) - qGray(q);
        sum += d * d;
        ++n;
      } else {
        for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
          sum += static_cast<double>(d) * d;
          ++n;
        }
      }
    }
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(n)));
}

}  // namespace jpegtest
