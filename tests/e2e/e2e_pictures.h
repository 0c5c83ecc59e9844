#pragma once
// The end-to-end tests' look at a saved figure: its box on page 1 of the
// saved file drawn by our renderer and by LibreOffice, each compared with its
// golden picture, and LibreOffice's figure standing where ours does.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/word/model.h"
#include "tests/e2e/e2e_host.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace qtest {

class PictureFixture : public HostFixture {
 protected:
  // The figure's box on page 1 of the saved file, drawn by our renderer and
  // by LibreOffice, compared with the golden pictures; and LibreOffice's
  // figure stands where ours does.
  void BothPicturesMatch(const qword::Shape& g, const std::string& golden, int margin = 24) {
    const std::filesystem::path docx = dir / "out.docx";
    const std::filesystem::path ours = dir / "ours.png";
    ASSERT_EQ(Run({"wordhost", "render", docx.string(), "1", ours.string(), "--dpi", std::to_string(kDpi)}), 0);
    const QImage ourPage(QString::fromStdString(ours.string()));
    ASSERT_FALSE(ourPage.isNull());
    const double px = kDpi / 72.0;
    auto pixels = [&](float points) { return static_cast<int>(static_cast<double>(points) * px); };
    const QRect box(pixels(g.left) - margin, pixels(g.top) - margin, pixels(g.width) + 2 * margin,
                    pixels(g.height) + 2 * margin);
    ASSERT_TRUE(ourPage.rect().contains(box));
    EXPECT_TRUE(golden::MatchesGolden(ourPage.copy(box), golden + "_ours", 0.01));
    if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftoppm")) {
      std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice page ***\n\n");
      GTEST_SKIP() << "soffice or pdftoppm not installed";
    }
    QImage lo;
    ASSERT_TRUE(lotest::LibreOfficePage(dir, docx, kDpi, &lo, 300));
    // Both pages are the same page at the same resolution, to a pixel of rounding.
    ASSERT_LE(std::abs(lo.width() - ourPage.width()), 2);
    ASSERT_LE(std::abs(lo.height() - ourPage.height()), 2);
    // The ink of the figure's box, row by row, stands at the same place in both.
    auto inkRows = [&](const QImage& page) {
      std::vector<int> rows;
      for (int y = box.top(); y <= box.bottom(); ++y) {
        int ink = 0;
        for (int x = box.left(); x <= box.right(); ++x) ink += qGray(page.pixel(x, y)) < 160;
        rows.push_back(ink);
      }
      return rows;
    };
    auto firstInk = [](const std::vector<int>& rows) {
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] > 0) return static_cast<int>(i);
      return -1;
    };
    const std::vector<int> ourRows = inkRows(ourPage), loRows = inkRows(lo);
    ASSERT_GE(firstInk(ourRows), 0);
    EXPECT_NEAR(firstInk(loRows), firstInk(ourRows), 4);
    // Nothing of it lands outside its box in LibreOffice's page.
    int outside = 0;
    for (int y = box.bottom() + 8; y < lo.height(); ++y)
      for (int x = 0; x < lo.width(); ++x) outside += qGray(lo.pixel(x, y)) < 160;
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(golden::MatchesGolden(lo.copy(box), golden + "_libreoffice", 0.05));
  }

  static constexpr int kDpi = 192;
};

}  // namespace qtest
