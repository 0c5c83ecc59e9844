#pragma once
// Golden-picture comparison for the rendering tests. A picture matches its
// golden PNG (tests/data/golden/<name>.png) when the sizes agree within two
// pixels and few pixels differ clearly; anti-aliasing noise is tolerated.
// QUORBLEX_UPDATE_GOLDEN=1 rewrites the goldens instead of comparing. A failed
// comparison leaves the actual picture and a diff picture in the test
// scratch folder and names them in the message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace golden {

inline QString GoldenPath(const std::string& name) {
  return QString::fromUtf8(QUORBLEX_TEST_DATA) + "/golden/" + QString::fromStdString(name) + ".png";
}

inline QString FailureDir() {
  const char* tmp = std::getenv("QUORBLEX_TEST_TMP");
  QString dir = tmp && *tmp ? QString::fromUtf8(tmp) : QDir::tempPath();
  dir += "/golden-failures";
  QDir().mkpath(dir);
  return dir;
}

// Fraction of pixels (over the larger picture) whose grey level differs by
// more than 96, and the diff picture (red where they differ).
inline double Difference(const QImage& a, const QImage& b, QImage* diff) {
  const int w = std::max(a.width(), b.width()), h = std::max(a.height(), b.height());
  *diff = QImage(w, h, QImage::Format_RGB32);
  diff->fill(Qt::white);
  long bad = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int ga = (x < a.width() && y < a.height()) ? qGray(a.pixel(x, y)) : 255;
      const int gb = (x < b.width() && y < b.height()) ? qGray(b.pixel(x, y)) : 255;
      const int d = std::abs(ga - gb);
      if (d > 96) {
        ++bad;
        diff->setPixel(x, y, qRgb(255, 0, 0));
      } else {
        const int g = 255 - (255 - std::min(ga, gb)) / 3;
        diff->setPixel(x, y, qRgb(g, g, g));
      }
    }
  }
  return w > 0 && h > 0 ? static_cast<double>(bad) / (static_cast<double>(w) * h) : 0;
}

// Compares `actual` with the golden picture `name`; `tolerance` is the
// largest fraction of clearly different pixels accepted.
inline ::testing::AssertionResult MatchesGolden(const QImage& actual, const std::string& name,
                                                double tolerance = 0.01) {
  if (actual.isNull()) return ::testing::AssertionFailure() << name << ": nothing was rendered";
  const QString path = GoldenPath(name);
  const char* update = std::getenv("QUORBLEX_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    QDir().mkpath(QString::fromUtf8(QUORBLEX_TEST_DATA) + "/golden");
    if (!actual.save(path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    return ::testing::AssertionSuccess();
  }
  QImage expected(path);
  if (expected.isNull())
    return ::testing::AssertionFailure() << "no golden picture " << path.toStdString()
                                         << " (run with QUORBLEX_UPDATE_GOLDEN=1 to make it)";
  const QImage a = actual.convertToFormat(QImage::Format_RGB32);
  const QImage e = expected.convertToFormat(QImage::Format_RGB32);
  QImage diff;
  const double fraction = Difference(a, e, &diff);
  const bool sizeOk = std::abs(a.width() - e.width()) <= 2 && std::abs(a.height() - e.height()) <= 2;
  if (sizeOk && fraction <= tolerance) return ::testing::AssertionSuccess();
  const QString dir = FailureDir();
  const QString actualPath = dir + "/" + QString::fromStdString(name) + "-actual.png";
  const QString diffPath = dir + "/" + QString::fromStdString(name) + "-diff.png";
  QDir().mkpath(QFileInfo(actualPath).path());  // a golden in a subfolder
  a.save(actualPath);
  diff.save(diffPath);
  return ::testing::AssertionFailure()
         << name << ": " << a.width() << "x" << a.height() << " against golden " << e.width() << "x" << e.height()
         << ", " << fraction * 100 << "% of pixels differ (tolerance " << tolerance * 100 << "%); actual "
         << actualPath.toStdString() << ", diff " << diffPath.toStdString();
}

}  // namespace golden
