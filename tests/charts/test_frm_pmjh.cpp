// frmPMJH by its controls: the figure type's labels and boxes, one freeform
// per press at the insertion point with the dialog left open, refusals with
// the dialog still usable; and the saved document as our renderer and
// LibreOffice draw it.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>

#include "charts/frm_pmjh.h"
#include "core/shape_names.h"
#include "platform/word/docx.h"
#include "platform/word/render.h"
#include "tests/charts/charts_dialog_fixture.h"
#include "tests/libreoffice.h"
#include "tests/platform/mathlayout/golden.h"

namespace {

using qword::Shape;

class FrmPMJHTest : public chartstest::ChartDialogTest<qcharts::FrmPMJH> {
 protected:
  void Open() {
    form = std::make_unique<qcharts::FrmPMJH>();
    form->show();
  }
  std::string LabelText(const char* name) { return Control<QLabel>(name)->text().toStdString(); }
  // Qt reports a child as visible only when its parents are shown too, so this says something
  // about a control only after Open has shown the dialog.
  bool Shown(const char* name) { return Control<QWidget>(name)->isVisible(); }
  // The position is measured first and then read from the shared value. It is returned by value,
  // so a test keeps the point it took even when a later press measures again.
  qcore::InsertionPoint Insertion() {
    qcore::GetInsertionPointPosition();
    return qcore::InsertPos();
  }
};

TEST_F(FrmPMJHTest, TheFigureTypeSetsLabelsAndBoxes) {
  Open();
  EXPECT_EQ(form->windowTitle().toStdString(), "平面几何作图");
  struct State {
    const char* first;
    const char* second;
    bool height;
  };
  // Label_17 and txtJH_2 appear together for the trapezoid's height, while Label_18 and txtJH_3
  // stay hidden for both figures.
  auto expect = [&](const State& s, const char* when) {
    EXPECT_EQ(LabelText("Label_13"), s.first) << when;
    EXPECT_EQ(LabelText("Label_14"), s.second) << when;
    EXPECT_EQ(Shown("Label_17"), s.height) << when;
    EXPECT_EQ(Shown("txtJH_2"), s.height) << when;
    EXPECT_FALSE(Shown("Label_18")) << when;
    EXPECT_FALSE(Shown("txtJH_3")) << when;
  };
  const State polygon{"边数：", "边长：", false}, trapezoid{"上底：", "下底：", true};
  expect(polygon, "at load");
  EXPECT_TRUE(Checked("optJH_0"));
  Click("optJH_1");
  expect(trapezoid, "trapezoid");
  EXPECT_EQ(LabelText("Label_17"), "高：");
  // A value unlike the one at the start, typed while the box is shown: the last checks find it
  // again after the box was hidden, shown and reset.
  SetText("txtJH_2", "7");
  Click("optJH_0");
  expect(polygon, "back to the polygon");
  Click("optJH_1");
  Click("cmdOK_JH_1");  // 重置
  expect(polygon, "after 重置");
  EXPECT_TRUE(Checked("optJH_0"));
  // The texts stay as they are.
  EXPECT_EQ(Text("txtJH_0"), "5");
  EXPECT_EQ(Text("txtJH_1"), "3");
  EXPECT_EQ(Text("txtJH_2"), "7");
  EXPECT_TRUE(DocShapes().empty());
}

TEST_F(FrmPMJHTest, EachPressAddsOneFreeformAtTheInsertionPoint) {
  Open();
  const qcore::InsertionPoint at = Insertion();
  Click("cmdOK_JH_0");
  ASSERT_EQ(DocShapes().size(), 1u);
  {
    const Shape& s = DocShapes()[0];
    EXPECT_EQ(s.type, qword::msoFreeform);
    EXPECT_EQ(Role(s), "正多边形");
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(s.nodes.size(), 6u);  // the first node again closes the outline
    // With one vertex pointing right, the middle of the nearest side lies 36 degrees from it; 36 +
    // 54 = 90 turns that side straight down, and the pentagon stands on it.
    EXPECT_FLOAT_EQ(s.rotation, 54);
    EXPECT_FALSE(s.behindText);
    EXPECT_NEAR(s.left, at.x, 0.05);
    EXPECT_NEAR(s.top, at.y, 0.05);
    // Side 45: from the rightmost vertex to the opposite side, and two vertices' height.
    const double R = 45 / (2 * std::sin(M_PI / 5));
    // The side box holds 3 and each unit is 15 points, hence 45. R is about 38.28, which makes the
    // frame about 69.25 wide and 72.81 high before the turn.
    EXPECT_NEAR(s.width, R * (1 - std::cos(4 * M_PI / 5)), 0.01);
    EXPECT_NEAR(s.height, 2 * R * std::sin(2 * M_PI / 5), 0.01);
  }
  // The trapezoid from the same boxes: upper base 5, lower base 3, height 5; not turned.
  Click("optJH_1");
  Click("cmdOK_JH_0");
  ASSERT_EQ(DocShapes().size(), 2u);
  const Shape& t = DocShapes()[0];  // each new figure goes to the back
  EXPECT_EQ(Role(t), "等腰梯形");
  EXPECT_TRUE(t.closed);
  EXPECT_FLOAT_EQ(t.rotation, 0);
  // The longer base sets the width: 5 * 15 = 75, where the lower base alone would give 45.
  EXPECT_NEAR(t.width, 75, 0.01);
  EXPECT_NEAR(t.height, 75, 0.01);
  EXPECT_NEAR(t.left, at.x, 0.05);
  EXPECT_NEAR(t.top, at.y, 0.05);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmPMJHTest, RefusedEntriesDrawNothingAndTheDialogStaysUsable) {
  // Each row spoils one entry and leaves the others valid: too few or too many sides, text that is
  // no number, a zero or negative length, an empty height. The height in the polygon rows goes
  // into a hidden box.
  struct Case {
    const char* type;
    const char* first;
    const char* second;
    const char* height;
  } cases[] = {
      {"optJH_0", "2", "3", "5"},     {"optJH_0", "0", "3", "5"},    {"optJH_0", "abc", "3", "5"},
      {"optJH_0", "70000", "3", "5"}, {"optJH_0", "5", "0", "5"},    {"optJH_0", "5", "-2", "5"},
      {"optJH_1", "0", "3", "5"},     {"optJH_1", "5", "-3", "5"},   {"optJH_1", "5", "3", "0"},
      {"optJH_1", "5", "3", ""},
  };
  Open();
  for (const Case& c : cases) {
    Click(c.type);
    SetText("txtJH_0", c.first);
    SetText("txtJH_1", c.second);
    SetText("txtJH_2", c.height);
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK_JH_0");
    EXPECT_EQ(prompter->calls().back().prompt, "您所输入的数据范围有误，请检查后重新输入！")
        << c.type << " " << c.first << " " << c.second << " " << c.height;
    EXPECT_TRUE(DocShapes().empty()) << c.first << " " << c.second << " " << c.height;
  }
  // Inside the loop, back() could still show the message of the case before. The total, ten for
  // ten cases, would fall short if one press had asked nothing.
  EXPECT_EQ(prompter->calls().size(), std::size(cases));
  // The last case left 5, 3 and an empty height with the trapezoid chosen, so filling in the
  // height alone makes the entries valid.
  SetText("txtJH_2", "2");
  Click("cmdOK_JH_0");
  EXPECT_EQ(DocShapes().size(), 1u);
  Click("optJH_0");
  Click("cmdOK_JH_0");
  EXPECT_EQ(DocShapes().size(), 2u);
}

TEST_F(FrmPMJHTest, SavedDocumentHoldsThePolygonAsBothReadersDrawIt) {
  Open();
  Click("cmdOK_JH_0");
  const std::filesystem::path docx = dir / "polygon.docx";
  qword::WriteDocx(app->ActiveDocument().Data(), docx.string());
  const std::unique_ptr<qword::Document> saved = qword::ReadDocx(docx.string());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->shapes.size(), 1u);
  const Shape& s = saved->shapes[0];
  EXPECT_EQ(Role(s), "正多边形");
  EXPECT_EQ(s.type, qword::msoFreeform);
  EXPECT_TRUE(s.closed);
  EXPECT_FLOAT_EQ(s.rotation, 54);
  EXPECT_FALSE(s.behindText);

  constexpr int kDpi = 192;
  const double px = kDpi / 72.0;
  const int margin = 24;
  // Turned about its frame's centre, a tenth of the radius from the circumcentre, the pentagon stays within 1.1 radii of it.
  const double reach = 1.1 * 45 / (2 * std::sin(M_PI / 5)) + 1;
  const double cx = s.left + s.width / 2, cy = s.top + s.height / 2;
  // Points become pixels at 192 / 72, about 2.67 each. With reach about 43.1 points, the square is
  // 229 + 2 * 24 = 277 pixels wide.
  const QRect box(static_cast<int>((cx - reach) * px) - margin, static_cast<int>((cy - reach) * px) - margin,
                  static_cast<int>(2 * reach * px) + 2 * margin, static_cast<int>(2 * reach * px) + 2 * margin);
  const QImage ours = qword::RenderPage(*saved, 1, kDpi);
  // QImage::copy fills whatever lies outside the image with blank pixels, so a box running off the
  // page has to be caught here.
  ASSERT_TRUE(ours.rect().contains(box));
  EXPECT_TRUE(golden::MatchesGolden(ours.copy(box), "charts_polygon_ours", 0.01));
  if (!lotest::HaveProgram("soffice") || !lotest::HaveProgram("pdftoppm")) {
    std::fprintf(stderr, "\n*** LibreOffice (soffice) or pdftoppm is missing: SKIPPING the LibreOffice page ***\n\n");
    GTEST_SKIP() << "soffice or pdftoppm not installed";
  }
  QImage lo;
  ASSERT_TRUE(lotest::LibreOfficePage(dir, docx, kDpi, &lo, 300));
  ASSERT_LE(std::abs(lo.width() - ours.width()), 2);
  ASSERT_LE(std::abs(lo.height() - ours.height()), 2);
  // LibreOffice's page has the pentagon inside the same box and nothing else.
  auto inkIn = [](const QImage& page, const QRect& r) {
    int ink = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. The clamping keeps
    // pixel() within the page.
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), page.height() - 1); ++y)
      for (int x = std::max(r.left(), 0); x <= std::min(r.right(), page.width() - 1); ++x)
        ink += qGray(page.pixel(x, y)) < 160;
    return ink;
  };
  // Needed beside the next check, which a blank page would pass with 0 on both sides.
  EXPECT_GT(inkIn(lo, box), 0);
  EXPECT_EQ(inkIn(lo, lo.rect()), inkIn(lo, box));
  EXPECT_TRUE(golden::MatchesGolden(lo.copy(box), "charts_polygon_libreoffice", 0.05));
}

}  // namespace
