// The flow chart with its arrows, as a user draws them: `quorblex kt` under
// a virtual X server, the dialog script pressing the four box buttons, then
// real pointer events (xdotool): 箭头 in the frame's bar and a drag in the
// canvas, twice. The user then opens the 模板 tab with the pointer (the
// script waits for it), and the script goes back, presses "插入Word" and
// closes. The user's document gets the canvas with the four boxes and both
// arrows where they were dragged; our renderer and LibreOffice draw them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/utf8.h"
#include "platform/word/session.h"
#include "platform/word/viewport.h"
#include "tests/e2e/view_under_x.h"
#include "tests/libreoffice.h"

namespace {

using qtest::OnPath;
using qtest::WaitFor;

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "e2e_test_kt_by_mouse";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

std::string TextOf(const qword::Shape& s) {
  std::string text = qrt::ToUtf8(s.textFrame.story.text);
  while (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// A line's two ends, as it was drawn (the flips say which corner it starts at).
struct Ends {
  double x1, y1, x2, y2;
};
Ends EndsOf(const qword::Shape& s) {
  const double l = static_cast<double>(s.left), t = static_cast<double>(s.top);
  const double r = l + static_cast<double>(s.width), b = t + static_cast<double>(s.height);
  return {s.flipH ? r : l, s.flipV ? b : t, s.flipH ? l : r, s.flipV ? t : b};
}

// How much ink a page picture holds in a square of points around a point.
int InkAround(const QImage& page, double x, double y, double half, double dpi) {
  const double s = dpi / 72.0;
  int ink = 0;
  for (int py = static_cast<int>((y - half) * s); py < static_cast<int>((y + half) * s); ++py)
    for (int px = static_cast<int>((x - half) * s); px < static_cast<int>((x + half) * s); ++px)
      if (page.rect().contains(px, py) && qGray(page.pixel(px, py)) < 128) ++ink;
  return ink;
}

class FlowChartByMouse : public qtest::ViewUnderX {
 protected:
  void TearDown() override {
    if (tool_ > 0 && ::waitpid(tool_, nullptr, WNOHANG) == 0) {
      ::kill(tool_, SIGTERM);
      ::waitpid(tool_, nullptr, 0);
    }
    ViewUnderX::TearDown();
  }

  // The screen position of the window of that name (xwininfo: xdotool
  // counts a child window's offset twice).
  bool WindowAt(const std::string& name, int* x, int* y) {
    const std::string out = (dir / "geometry.txt").string();
    const std::string cmd = "env DISPLAY=" + display_ + " xwininfo -name '" + name + "' > '" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return false;
    char line[256];
    bool gotX = false, gotY = false;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, " Absolute upper-left X: %d", x) == 1) gotX = true;
      if (std::sscanf(line, " Absolute upper-left Y: %d", y) == 1) gotY = true;
    }
    std::fclose(f);
    return gotX && gotY;
  }

  bool Logged(const std::string& line) const {
    for (const std::string& p : Prompts())
      if (p == line) return true;
    return false;
  }

  // The frame's document in the session: the one holding the chart's canvas
  // that is not the user's.
  static const qword::Document* FrameDocument(const qword::HostData& host) {
    for (size_t i = 0; i < host.documents.size(); ++i) {
      if (static_cast<int>(i) == host.active) continue;
      for (const qword::Shape& s : host.documents[i].shapes)
        if (s.name == "程序框图画布") return &host.documents[i];
    }
    return nullptr;
  }

  int tool_ = -1;
};

TEST_F(FlowChartByMouse, TwoArrowsDraggedInTheFrameArriveInTheCanvasWithTheFourBoxes) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps.sh test)";
  App();
  ASSERT_TRUE(StartServer());
  ASSERT_EQ(Run({"quorblex", "test"}), 0);
  ASSERT_EQ(Run({"wordhost", "type", "第1行\\n第2行\\n第3行\\n"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "第2行"}), 0);
  const int caret = Shown().selection.start;
  ASSERT_GT(caret, 0);
  ASSERT_EQ(Run({"wordhost", "select", "range", std::to_string(caret), std::to_string(caret)}), 0);

  // The script waits at "wait tabTemplate" until the user's pointer opens
  // that tab, which is how the drawing hands control back to it.
  Answers("click cmdKT_0\nclick cmdKT_1\nclick cmdKT_2\nclick cmdKT_3\nwait tabTemplate 120\ntab SSTab1 #0\n"
          "click cmdInser2Word\nclose frmKT\n");
  tool_ = qsys::StartProcess({"env", "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", Bin("quorblex"), "kt"});
  ASSERT_TRUE(WaitFor([&] { return Logged("dialog|frmKT|click cmdKT_3"); }, 60000)) << "the boxes were not pressed";
  int barX = 0, barY = 0;
  ASSERT_TRUE(WaitFor([&] { return WindowAt("Zentrivo", &barX, &barY); }, 10000)) << "the frame's bar never showed";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the frame shows the boxes

  const qword::HostData host = qword::Session::Attach().Snapshot();
  const qword::Document* framed = FrameDocument(host);
  ASSERT_NE(framed, nullptr);
  const qword::Shape* frameCanvas = nullptr;
  for (const qword::Shape& s : framed->shapes)
    if (s.name == "程序框图画布") frameCanvas = &s;
  ASSERT_NE(frameCanvas, nullptr);
  ASSERT_EQ(frameCanvas->children.size(), 4u) << "the frame's canvas";

  // The view starts below the bar (28 pixels) inside a one-pixel border.
  // It is narrower than the page, so the page stands at the gap from its
  // left edge (any area narrower than the page arranges it so), unscrolled.
  const int border = 1;
  const qword::PageFrame pages = qword::ArrangePages(*framed, framed->window.zoom, 96, 100);
  auto screenOf = [&](double x, double y) {
    const QPointF c = qword::ContentPointOf(pages, {1, {static_cast<float>(x), static_cast<float>(y)}});
    return std::pair<int, int>{barX + border + static_cast<int>(std::lround(c.x())),
                               barY + 28 + border + static_cast<int>(std::lround(c.y()))};
  };
  // The bar's buttons: 直线, then 箭头, each its caption's width and padding.
  const QFontMetrics metrics{QFont()};
  const int lineButton = metrics.horizontalAdvance(QStringLiteral("直线")) + 12;
  const int arrowAt = barX + lineButton + (metrics.horizontalAdvance(QStringLiteral("箭头")) + 12) / 2;

  // In page points, inside the canvas and clear of the boxes at its corner.
  double cx = 0, cy = 0;
  const std::vector<Ends> offsets = {{60, 80, 60, 150}, {30, 200, 120, 250}};
  std::vector<Ends> drags(offsets.size());
  for (size_t i = 0; i < drags.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(X({"mousemove", std::to_string(arrowAt), std::to_string(barY + 14)}), 0);
    ASSERT_EQ(X({"mousedown", "1"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(X({"mouseup", "1"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
      const qword::HostData now = qword::Session::Attach().Snapshot();
      const qword::Document* shown = FrameDocument(now);
      ASSERT_NE(shown, nullptr);
      for (const qword::Shape& s : shown->shapes)
        if (s.name == "程序框图画布") cx = static_cast<double>(s.left), cy = static_cast<double>(s.top);
    }
    drags[i] = {cx + offsets[i].x1, cy + offsets[i].y1, cx + offsets[i].x2, cy + offsets[i].y2};
    const auto [x1, y1] = screenOf(drags[i].x1, drags[i].y1);
    const auto [x2, y2] = screenOf(drags[i].x2, drags[i].y2);
    ASSERT_EQ(X({"mousemove", std::to_string(x1), std::to_string(y1)}), 0);
    ASSERT_EQ(X({"mousedown", "1"}), 0);
    for (int step = 1; step <= 5; ++step)
      ASSERT_EQ(X({"mousemove", std::to_string(x1 + (x2 - x1) * step / 5), std::to_string(y1 + (y2 - y1) * step / 5)}),
                0);
    ASSERT_EQ(X({"mouseup", "1"}), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
          const qword::HostData h = qword::Session::Attach().Snapshot();
          const qword::Document* d = FrameDocument(h);
          if (!d) return false;
          for (const qword::Shape& s : d->shapes)
            if (s.name == "程序框图画布") return s.children.size() == 5 + i;
          return false;
        },
        10000))
        << "the drag drew no line in the canvas";
  }

  // The 模板 tab is the tab bar's second, right of 设计, above the frame:
  // tried where it should be first, then beside. Each try waits long enough
  // that a late answer cannot meet a second click on the tab.
  const int tabY = barY - 12;
  const std::string opened = "dialog|frmKT|wait tabTemplate 120";
  for (int dx : {65, 90, 40, 115}) {
    if (Logged(opened)) break;
    ASSERT_EQ(X({"mousemove", std::to_string(barX - 64 + dx), std::to_string(tabY)}), 0);
    ASSERT_EQ(X({"click", "1"}), 0);
    WaitFor([&] { return Logged(opened); }, 8000);
  }
  ASSERT_TRUE(Logged(opened)) << "the 模板 tab was not opened";
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return ::waitpid(tool_, &status, WNOHANG) == tool_; }, 60000)) << "the dialog never ended";
  tool_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Logged("dialog|frmKT|close frmKT"));

  std::unique_ptr<qword::Document> saved = Saved();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->shapes.size(), 1u);
  const qword::Shape& canvas = saved->shapes[0];
  EXPECT_EQ(canvas.type, qword::msoCanvas);
  EXPECT_EQ(canvas.anchor, caret);
  ASSERT_EQ(canvas.children.size(), 6u);
  struct Box {
    int type;
    const char* role;
    const char* text;
  };
  const std::vector<Box> boxes = {{qword::msoShapeRoundedRectangle, "起止框", "开始"},
                                  {qword::msoShapeParallelogram, "输入、输出框", ""},
                                  {qword::msoShapeRectangle, "处理框", ""},
                                  {qword::msoShapeDiamond, "判断框", ""}};
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(boxes[i].role);
    const qword::Shape& box = canvas.children[i];
    EXPECT_EQ(box.autoShapeType, boxes[i].type);
    EXPECT_EQ(box.name.substr(0, box.name.find("：")), boxes[i].role);
    EXPECT_EQ(TextOf(box), boxes[i].text);
  }
  const QRectF inside(canvas.left, canvas.top, canvas.width, canvas.height);
  for (size_t i = 0; i < drags.size(); ++i) {
    SCOPED_TRACE("arrow " + std::to_string(i));
    const qword::Shape& line = canvas.children[4 + i];
    EXPECT_EQ(line.type, qword::msoLine);
    EXPECT_EQ(line.line.endArrowheadStyle, qword::msoArrowheadTriangle);
    EXPECT_EQ(line.line.beginArrowheadStyle, qword::msoArrowheadNone);
    const Ends e = EndsOf(line);
    EXPECT_TRUE(inside.contains(e.x1, e.y1) && inside.contains(e.x2, e.y2));
    // Where it was dragged, relative to the canvas (a pixel is 0.75 point).
    EXPECT_NEAR(e.x1 - static_cast<double>(canvas.left), drags[i].x1 - cx, 3);
    EXPECT_NEAR(e.y1 - static_cast<double>(canvas.top), drags[i].y1 - cy, 3);
    EXPECT_NEAR(e.x2 - static_cast<double>(canvas.left), drags[i].x2 - cx, 3);
    EXPECT_NEAR(e.y2 - static_cast<double>(canvas.top), drags[i].y2 - cy, 3);
  }

  // Both renderers draw each arrow: ink at its middle.
  const double dpi = 150;
  const std::filesystem::path docx = dir / "out.docx";
  const std::filesystem::path ours = dir / "ours.png";
  ASSERT_EQ(Run({"wordhost", "render", docx.string(), "1", ours.string(), "--dpi", "150"}), 0);
  std::vector<QImage> pictures = {QImage(QString::fromStdString(ours.string()))};
  if (lotest::HaveProgram("soffice") && lotest::HaveProgram("pdftoppm")) {
    ASSERT_EQ(lotest::ToPdf(dir, docx), 0) << lotest::Slurp(dir / "soffice.log");
    const std::string png = (dir / "lo").string();
    ASSERT_EQ(std::system(("pdftoppm -r 150 -png -f 1 -l 1 -singlefile '" + (dir / "out.pdf").string() + "' '" + png +
                           "'")
                              .c_str()),
              0);
    pictures.emplace_back(QString::fromStdString(png + ".png"));
  }
  for (size_t p = 0; p < pictures.size(); ++p) {
    ASSERT_FALSE(pictures[p].isNull()) << p;
    for (size_t i = 4; i < 6; ++i) {
      const Ends e = EndsOf(canvas.children[i]);
      EXPECT_GT(InkAround(pictures[p], (e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2, 2, dpi), 3)
          << (p == 0 ? "ours" : "LibreOffice") << ", arrow " << i - 4;
    }
  }
}

}  // namespace
