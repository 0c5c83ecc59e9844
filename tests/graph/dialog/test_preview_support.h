/*
 * Groundwork for tests that draw through a preview and then read back what was drawn. Each test
 * gets its own model and picture box, while the application object and the preferences are shared
 * by the whole process. A test draws into the box, then filters the recorded calls by kind or pen
 * style, or groups line segments into connected runs.
 */
#pragma once
// A preview under test: the starting view (-5..5 both ways) on a 200-pixel
// square picture box (20 pixels a unit) that records every drawing call.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <vector>

#include "core/preferences.h"
#include "graph/dialog/preview.h"
#include "graph/model/model.h"
#include "platform/ui/picture_box.h"

namespace preview_test {

using Call = qui::PictureBox::DrawCall;

// Red is the low byte, so 0x0000FF is red and 0xFF0000 blue.
inline constexpr qgraph::Rgb kRed = 0x0000FF;
inline constexpr qgraph::Rgb kBlue = 0xFF0000;
inline constexpr qgraph::Rgb kGreen = 0x00FF00;
inline constexpr double kPi = 3.14159265358979;

class PreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "graph_dialog_test_preview";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    // Preferences are global; without this, one test's settings would leak into the next.
    qcore::Prefs() = qcore::Preferences{};
    pic.resize(200, 200);
    qgraph::UpdateViewLabels(m, pic);
    pic.Cls();
    pic.SetRecording(true);
  }

  std::vector<Call> Calls(Call::Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : pic.Calls())
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  std::vector<Call> Lines() const { return Calls(Call::kLine); }
  std::vector<Call> LinesInStyle(int style) const {
    std::vector<Call> out;
    for (const Call& c : Lines())
      if (c.drawStyle == style) out.push_back(c);
    return out;
  }
  // Runs of segments each starting where the one before ended.
  static std::vector<std::vector<Call>> Chains(const std::vector<Call>& lines) {
    std::vector<std::vector<Call>> out;
    for (const Call& c : lines) {
      if (!out.empty()) {
        const Call& prev = out.back().back();
        // Exact comparison: (0,0)-(1,1), (1,1)-(2,0), (3,0)-(4,0) gives runs of two and one.
        if (prev.args[2] == c.args[0] && prev.args[3] == c.args[1]) {
          out.back().push_back(c);
          continue;
        }
      }
      out.push_back({c});
    }
    return out;
  }
  // Direction counts: a segment drawn from its other end does not match.
  static bool Segment(const Call& c, double x1, double y1, double x2, double y2, double tol = 1e-6) {
    return std::fabs(c.args[0] - x1) < tol && std::fabs(c.args[1] - y1) < tol && std::fabs(c.args[2] - x2) < tol &&
           std::fabs(c.args[3] - y2) < tol;
  }

  qgraph::GraphModel m;
  qui::PictureBox pic;
};

}  // namespace preview_test
