// The JPEG writer against libjpeg's cjpeg on the same pictures, with the
// same quantisation tables (given to cjpeg with -qtables), the same 4:2:0
// sampling, a float DCT and the typical Huffman tables, SIMD off
// (JSIMD_FORCENONE). Prints time and size of both and their ratios; the best
// of five runs counts. cjpeg's time includes its start and reading the PPM,
// measured apart on a 1×1 picture and subtracted.
//   bash scripts/bench.sh bench_jpeg [scratch folder]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "documents/jpeg_encoder.h"
#include "documents/jpeg_tables.h"

namespace fs = std::filesystem;

namespace {

QImage Picture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(40 + 180 * x / w, 220 - 160 * y / h, 90 + static_cast<int>(60 * std::sin(x * 0.05 + y * 0.03))));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 40; ++i) {
    p.setPen(QPen(QColor::fromHsv((i * 37) % 360, 200, 120), 1 + i % 4));
    p.drawLine(QPointF(w * ((i * 13) % 40) / 40.0, 0), QPointF(w * ((i * 7) % 40) / 40.0, h));
    p.drawText(QPointF(w * ((i * 11) % 40) / 40.0, h * ((i * 17) % 40) / 40.0), "y = x² − 3x + 2");
  }
  return img;
}

double Seconds(const std::function<void()>& f) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);  // the pictures carry text
  const fs::path dir = argc > 1 ? fs::path(argv[1])
                                : fs::path(std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME")
                                                                         : std::string(std::getenv("HOME")) + "/.cache") /
                                      "quorblex" / "bench_jpeg";
  fs::create_directories(dir);
  const uint32_t options = 0x332;  // the picture export's word: quality 50, 4:2:0

  // Our steps at this quality, in natural order, as cjpeg reads them.
  const auto& t = qdocs::InitJpegTables();
  {
    std::ofstream q(dir / "tables.txt");
    for (size_t j = 0; j < 2; ++j) {
      int natural[64];
      for (size_t i = 0; i < 64; ++i)
        natural[t.zigzagPositions[i].row * 8 + t.zigzagPositions[i].column] =
            ((t.quantBaseTables[j][i] - 1) * (100 - 50) + 50) / 100 + 1;
      for (int i = 0; i < 64; ++i) q << natural[i] << ((i % 8 == 7) ? "\n" : " ");
      q << "\n";
    }
  }
  const std::string cjpeg = "JSIMD_FORCENONE=1 cjpeg -baseline -dct float -sample 2x2 -qtables '" +
                            (dir / "tables.txt").string() + "' -outfile ";
  Picture(1, 1).save(QString::fromStdString((dir / "one.ppm").string()));
  const double startup = Seconds([&] { Run(cjpeg + "'" + (dir / "one.jpg").string() + "' '" + (dir / "one.ppm").string() + "'"); });

  std::printf("%-11s %10s %10s %7s %10s %10s %7s\n", "picture", "ours ms", "cjpeg ms", "time×", "ours B", "cjpeg B",
              "size×");
  for (auto [w, h] : {std::pair{800, 600}, std::pair{1600, 1200}, std::pair{3200, 2400}}) {
    const QImage img = Picture(w, h);
    const fs::path ppm = dir / "in.ppm", ours = dir / "ours.jpg", theirs = dir / "cjpeg.jpg";
    img.save(QString::fromStdString(ppm.string()));
    const qdocs::Dib dib = qdocs::DibFromImage(img);
    const double ourTime = Seconds([&] {
      qdocs::Dib copy = dib;  // the encoder subsamples in place
      std::string error;
      if (!qdocs::EncodeJpeg(&copy.header, copy.rows.data(), ours.string(), options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
      }
    });
    const double copyTime = Seconds([&] { qdocs::Dib copy = dib; });
    const double theirTime =
        Seconds([&] { Run(cjpeg + "'" + theirs.string() + "' '" + ppm.string() + "'"); }) - startup;
    const double mine = (ourTime - copyTime) * 1000, other = theirTime * 1000;
    const auto ourSize = fs::file_size(ours), theirSize = fs::file_size(theirs);
    std::printf("%5dx%-5d %10.1f %10.1f %7.2f %10ju %10ju %7.3f\n", w, h, mine, other, mine / other,
                static_cast<uintmax_t>(ourSize), static_cast<uintmax_t>(theirSize),
                static_cast<double>(ourSize) / static_cast<double>(theirSize));
  }
  std::printf("cjpeg start-up subtracted: %.1f ms\n", startup * 1000);
  return 0;
}
