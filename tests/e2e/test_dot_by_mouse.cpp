// Point labels placed by mouse, as a user places them: `quorblex dot` driven
// by the dialog script up to "鼠标定位标注", then real pointer events
// (xdotool) on `wordhost view` under a virtual X server: two left clicks on
// page 1, page down, one on page 2, and a right click that ends the mode and
// closes the dialog, which saves its row. The saved file holds the three
// labels where they were clicked, each on its page, and both our renderer
// and LibreOffice draw them there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "charts/frm_dot2.h"
#include "platform/db/db.h"
#include "platform/runtime/utf8.h"
#include "platform/word/layout.h"
#include "platform/word/session.h"
#include "platform/word/viewport.h"
#include "tests/e2e/view_under_x.h"
#include "tests/libreoffice.h"

namespace {

using qtest::OnPath;
using qtest::WaitFor;

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "e2e_test_dot_by_mouse";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

class DotByMouse : public qtest::ViewUnderX {
 protected:
  // Moves the pointer over a page point where the window shows it now and
  // clicks `button` there; false when the point is not in the window's view.
  bool ClickAt(int page, double x, double y, const std::string& button) {
    const qword::ViewGeometry g = qword::Session::Attach().Snapshot().view;
    const QPointF at = qword::DocumentToScreen(Shown(), g, {page, {static_cast<float>(x), static_cast<float>(y)}});
    const int px = static_cast<int>(std::lround(at.x())), py = static_cast<int>(std::lround(at.y()));
    if (px < g.screenLeft || py < g.screenTop || px >= g.screenLeft + g.width || py >= g.screenTop + g.height)
      return false;
    return X({"mousemove", std::to_string(px), std::to_string(py)}) == 0 && X({"click", button}) == 0;
  }
  static size_t ShapeCount() { return Shown().shapes.size(); }
};

// How much ink a page picture holds inside a box of points.
int InkIn(const QImage& page, double left, double top, double width, double height, double dpi) {
  const double s = dpi / 72.0;
  int ink = 0;
  for (int y = static_cast<int>(top * s); y < static_cast<int>((top + height) * s); ++y)
    for (int x = static_cast<int>(left * s); x < static_cast<int>((left + width) * s); ++x)
      if (page.rect().contains(x, y) && qGray(page.pixel(x, y)) < 128) ++ink;
  return ink;
}

TEST_F(DotByMouse, ThreeClicksPlaceThreeLabelsWhereClickedAndARightClickEndsWithRow4Saved) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps.sh test)";
  App();
  ASSERT_TRUE(StartServer());
  ASSERT_EQ(Run({"wordhost", "new"}), 0);
  std::string text;
  for (int i = 1; i <= 70; ++i) text += "Line " + std::to_string(i) + " of the worksheet\\n";
  ASSERT_EQ(Run({"wordhost", "type", text}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "range", "0", "0"}), 0);
  ASSERT_GE(qword::SharedLayout(Shown())->pages, 2);
  ASSERT_TRUE(StartView()) << "the window never showed";

  Answers("set cmbSize 小四\ntick optType(0)\nset txtDotInfo(0) P\nset txtDotInfo(1) 1\nuntick Check1\n"
          "click cmdAutoAdd\n");
  const int tool = qsys::StartProcess({Bin("quorblex"), "dot"});
  auto toolEnded = [&](int* status) { return ::waitpid(tool, status, WNOHANG) == tool; };
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const std::string& p : Prompts())
          if (p.find("click cmdAutoAdd") != std::string::npos) return true;
        return false;
      },
      30000))
      << "the dialog never reached its mouse mode";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the window shows the label

  struct Target {
    int page;
    double x, y;
    const char* text;
  };
  // Right of the text, so that only a label can put ink there.
  const std::vector<Target> targets = {{1, 420, 200, "P1"}, {1, 320, 420, "P2"}, {2, 400, 160, "P3"}};
  for (size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    if (t.page == 2) {
      // The rest is on page 2: scroll down to it, as a user pages down.
      const int before = qword::Session::Attach().Snapshot().view.scrollY;
      ASSERT_EQ(X({"key", "--delay", "150", "Next", "Next"}), 0);
      ASSERT_TRUE(WaitFor([&] { return qword::Session::Attach().Snapshot().view.scrollY > before; }, 5000));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(ClickAt(t.page, t.x, t.y, "1")) << t.text << " is not in view";
    ASSERT_TRUE(WaitFor([&] { return ShapeCount() == i + 1; }, 10000)) << t.text << " was not placed";
  }
  // A click outside the pages places nothing.
  const qword::ViewGeometry g = qword::Session::Attach().Snapshot().view;
  ASSERT_EQ(X({"mousemove", std::to_string(g.screenLeft + 4), std::to_string(g.screenTop + g.height / 2)}), 0);
  ASSERT_EQ(X({"click", "1"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ShapeCount(), 3u);
  EXPECT_EQ(Shown().selection.start, 0) << "the clicks did not move the insertion point";

  ASSERT_EQ(X({"click", "3"}), 0);
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return toolEnded(&status); }, 20000)) << "the right click did not end the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  {
    qdb::Connection db;
    db.Open((dir / "data" / "config.mdb").string());
    qdb::Recordset rs;
    rs.Open("select data from record where id=4", db);
    EXPECT_EQ(rs.Fields("data").Value().AsText(), "小四@@0@@例1.[1]图") << "the dialog's row";
  }

  std::unique_ptr<qword::Document> saved = Saved();
  ASSERT_EQ(saved->shapes.size(), 3u);
  const QSizeF box = qcharts::FloatingLabelBox("P1", 12);
  for (size_t i = 0; i < targets.size(); ++i) {
    const qword::Shape& s = saved->shapes[i];
    const Target& t = targets[i];
    SCOPED_TRACE(t.text);
    std::u32string label = s.textFrame.story.text;
    while (!label.empty() && label.back() == U'\r') label.pop_back();
    EXPECT_EQ(qrt::ToUtf8(label), t.text);
    EXPECT_EQ(qword::PageOfShape(*saved, s), t.page);
    // The label's top left corner is the floating box's size above and to
    // the left of where the pointer clicked.
    EXPECT_NEAR(static_cast<double>(s.left), t.x - box.width(), 1.0);
    EXPECT_NEAR(static_cast<double>(s.top), t.y - box.height(), 1.0);
  }

  // Both renderers draw each label where it stands.
  const double dpi = 150;
  const std::filesystem::path docx = dir / "out.docx";
  for (int page : {1, 2}) {
    const std::filesystem::path ours = dir / ("ours-" + std::to_string(page) + ".png");
    ASSERT_EQ(Run({"wordhost", "render", docx.string(), std::to_string(page), ours.string(), "--dpi", "150"}), 0);
    const QImage img(QString::fromStdString(ours.string()));
    ASSERT_FALSE(img.isNull());
    for (const qword::Shape& s : saved->shapes) {
      if (qword::PageOfShape(*saved, s) != page) continue;
      EXPECT_GT(InkIn(img, s.left, s.top, 20, 20, dpi), 10) << "ours, page " << page << " at " << s.left << "," << s.top;
    }
  }
  if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftoppm")) GTEST_SKIP() << "no LibreOffice";
  ASSERT_EQ(lotest::ToPdf(dir, docx), 0) << lotest::Slurp(dir / "soffice.log");
  for (int page : {1, 2}) {
    const std::string png = (dir / ("lo-" + std::to_string(page))).string();
    ASSERT_EQ(std::system(("pdftoppm -r 150 -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
                           " -singlefile '" + (dir / "out.pdf").string() + "' '" + png + "'")
                              .c_str()),
              0);
    const QImage img(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(img.isNull());
    for (const qword::Shape& s : saved->shapes) {
      if (qword::PageOfShape(*saved, s) != page) continue;
      EXPECT_GT(InkIn(img, s.left, s.top, 20, 20, dpi), 10) << "LibreOffice, page " << page << " at " << s.left << ","
                                                            << s.top;
    }
  }
}

}  // namespace
