// The view controls of the graph dialog: scroll bars, axis lengths, up/down,
// zoom, and the tick, axes and grid check boxes.
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "tests/graph/dialog/graph_dialog_fixture.h"

namespace graphtest {
namespace {

using qgraph::kCaptionCoordSystem;
using qgraph::kCaptionGrid;
using Lines = std::vector<std::string>;

class GraphViewTest : public GraphDialogTest {
 protected:
  void ExpectView(double xMin, double xMax, double yMin, int yMax) {
    EXPECT_DOUBLE_EQ(M().ViewXMin, xMin);
    EXPECT_DOUBLE_EQ(M().ViewXMax, xMax);
    EXPECT_DOUBLE_EQ(M().ViewYMin, yMin);
    EXPECT_EQ(M().ViewYMax, yMax);
  }
  QSpinBox* Ud(int i) { return Control<QSpinBox>(i == 0 ? "udLenOfAxis_0" : "udLenOfAxis_1"); }
};

TEST_F(GraphViewTest, AxisLengthsBecomeEvenAndGrowAboutTheCentre) {
  struct Case {
    const char* box;
    const char* typed;
    int udBefore;  // the up/down value before the entry
    const char* shown;
    double xMin, xMax, yMin;
    int yMax;
  };
  const Case cases[] = {
      {"txtLenOfAxis_x", "13", 10, " 14", -7, 7, -5, 5},
      {"txtLenOfAxis_y", "7", 10, " 6", -5, 5, -3, 3},
      {"txtLenOfAxis_y", "8", 10, "8", -5, 5, -4, 4},
      {"txtLenOfAxis_y", "9", 10, " 8", -5, 5, -4, 4},
      {"txtLenOfAxis_y", "9", 8, " 10", -5, 5, -5, 5},
      {"txtLenOfAxis_x", "998", 10, "998", -499, 499, -5, 5},
      {"txtLenOfAxis_x", "10", 10, "10", -5, 5, -5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    QSpinBox* ud = Ud(std::string(c.box) == "txtLenOfAxis_y" ? 0 : 1);
    {
      const QSignalBlocker block(ud);
      ud->setValue(c.udBefore);
    }
    const int redraws = form->RedrawCount();
    EnterText(c.box, c.typed);
    EXPECT_EQ(Text(c.box), QString::fromUtf8(c.shown));
    EXPECT_EQ(ud->value(), static_cast<int>(qrt::Val(c.shown)));
    ExpectView(c.xMin, c.xMax, c.yMin, c.yMax);
    EXPECT_EQ(form->RedrawCount(), redraws + 1);
    // Back to the start for the next case.
    EnterText(c.box, "10");
    ExpectView(-5, 5, -5, 5);
  }
  EXPECT_EQ(Text("labZS"), "(-5,5)");
}

TEST_F(GraphViewTest, LengthsThatMakeNoViewRestoreThePreviousText) {
  EnterText("txtLenOfAxis_x", "12");
  ASSERT_EQ(Text("txtLenOfAxis_x"), "12");
  // 0 (or no number) would empty the view, a negative length invert it, a
  // huge one overflow it; a fractional one is not a whole even length.
  for (const char* typed : {"0", "1", "abc", "-4", "-3", "1000", "1E+30", "7.5", "12.4"}) {
    SCOPED_TRACE(typed);
    EnterText("txtLenOfAxis_x", typed);
    EXPECT_EQ(Text("txtLenOfAxis_x"), "12");
    EXPECT_EQ(Ud(1)->value(), 12);
    ExpectView(-6, 6, -5, 5);
  }
  // Leaving the box applies it as Enter does.
  SetText("txtLenOfAxis_y", "4");
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(Control<QLineEdit>("txtLenOfAxis_y"), &leave);
  EXPECT_EQ(M().ViewYMax, 2);
}

TEST_F(GraphViewTest, ScrollBarsMoveTheAxesInsideTheView) {
  QScrollBar* x = Control<QScrollBar>("HScrollx");
  x->setValue(3);
  ExpectView(-8, 2, -5, 5);
  EXPECT_EQ(x->minimum(), -8);
  EXPECT_EQ(x->maximum(), 2);
  EXPECT_EQ(x->value(), 0);
  EXPECT_EQ(Text("labZS"), "(-8,5)");
  EXPECT_EQ(Text("labYS"), "(2,5)");
  EXPECT_EQ(M().CoordSystemItem.XMin, -8);
  EXPECT_EQ(M().CoordSystemItem.XMax, 2);

  QScrollBar* y = Control<QScrollBar>("HScrolly");
  y->setValue(-5);  // the origin to the view's upper edge
  ExpectView(-8, 2, 0, 10);
  EXPECT_EQ(y->minimum(), 0);
  EXPECT_EQ(y->maximum(), 10);
  EXPECT_EQ(Text("labZX"), "(-8,0)");
  EXPECT_EQ(M().CoordSystemItem.YMax, 10);
}

TEST_F(GraphViewTest, ZoomChangesBothLengthsByTwoAndStopsAtTwo) {
  int redraws = form->RedrawCount();
  Click("Command1_0");
  EXPECT_EQ(Text("txtLenOfAxis_x"), " 8");
  EXPECT_EQ(Text("txtLenOfAxis_y"), " 8");
  ExpectView(-4, 4, -4, 4);
  // One click changes both axes and draws the preview once.
  EXPECT_EQ(form->RedrawCount(), redraws + 1);
  for (int i = 0; i < 5; ++i) Click("Command1_0");
  ExpectView(-1, 1, -1, 1);
  EXPECT_EQ(Ud(0)->value(), 2);
  EXPECT_EQ(Ud(1)->value(), 2);
  // At the lower limit nothing changes and nothing is drawn.
  redraws = form->RedrawCount();
  Click("Command1_0");
  EXPECT_EQ(form->RedrawCount(), redraws);
  Click("Command1_1");
  EXPECT_EQ(form->RedrawCount(), redraws + 1);
  ExpectView(-2, 2, -2, 2);
  EXPECT_EQ(Text("labYX"), "(2,-2)");
}

TEST_F(GraphViewTest, UpDownClicksGrowAndShrinkOneAxis) {
  Ud(1)->stepUp();
  EXPECT_EQ(Text("txtLenOfAxis_x"), " 12");
  ExpectView(-6, 6, -5, 5);
  Ud(0)->stepDown();
  EXPECT_EQ(Text("txtLenOfAxis_y"), " 8");
  ExpectView(-6, 6, -4, 4);
  // A control at 2 goes to 0 and leaves the axis; the next up click grows it.
  for (int i = 0; i < 3; ++i) Ud(0)->stepDown();
  ASSERT_EQ(Ud(0)->value(), 2);
  EXPECT_EQ(M().ViewYMax, 1);
  const int redraws = form->RedrawCount();
  Ud(0)->stepDown();
  EXPECT_EQ(Ud(0)->value(), 0);
  EXPECT_EQ(M().ViewYMax, 1);
  EXPECT_EQ(Text("txtLenOfAxis_y"), " 2");
  EXPECT_EQ(form->RedrawCount(), redraws + 1);
  Ud(0)->stepUp();
  EXPECT_EQ(M().ViewYMax, 2);
  EXPECT_DOUBLE_EQ(M().ViewYMin, -2);
}

TEST_F(GraphViewTest, TickMarksFollowTheirBox) {
  Control<QCheckBox>("chkDrawScale")->setChecked(true);
  EXPECT_EQ(M().CoordSystemItem.DrawTicks, -1);
  Control<QCheckBox>("chkDrawScale")->setChecked(false);
  EXPECT_EQ(M().CoordSystemItem.DrawTicks, 0);
}

TEST_F(GraphViewTest, NoAxesRemovesTheAxesLineAndBringsItBackLast) {
  CircleTab()->Store(1);
  Control<QCheckBox>("chkDrawScale")->setChecked(true);
  Control<QCheckBox>("chkNoCoordinate")->setChecked(true);
  EXPECT_EQ(ListLines(), Lines{"圆(Yuan)  0"});
  EXPECT_FALSE(Control<QCheckBox>("chkDrawScale")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("chkDrawScale")->isEnabled());
  EXPECT_EQ(M().CoordSystemItem.DrawTicks, 0);
  Control<QCheckBox>("chkNoCoordinate")->setChecked(false);
  EXPECT_EQ(ListLines(), (Lines{"圆(Yuan)  0", kCaptionCoordSystem}));
  EXPECT_TRUE(Control<QCheckBox>("chkDrawScale")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("chkDrawScale")->isChecked());
  // With an empty list the box changes nothing else.
  Click("cmdCls");
  SelectLine(0);
  Click("cmdResult");
  ASSERT_TRUE(ListLines().empty());
  const int redraws = form->RedrawCount();
  Control<QCheckBox>("chkNoCoordinate")->setChecked(true);
  EXPECT_EQ(form->RedrawCount(), redraws);
  EXPECT_TRUE(Control<QCheckBox>("chkDrawScale")->isEnabled());
}

TEST_F(GraphViewTest, ResetWhileNoAxesIsTickedGivesOneAxesLine) {
  Control<QCheckBox>("chkNoCoordinate")->setChecked(true);
  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdReset");
  EXPECT_FALSE(Control<QCheckBox>("chkNoCoordinate")->isChecked());
  EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
}

TEST_F(GraphViewTest, GridTakesTheStyleControlsAndGivesThemBack) {
  Choose("cmbStyle", "3");
  Control<QCheckBox>("chkWG")->setChecked(true);
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, kCaptionGrid}));
  EXPECT_EQ(M().GridItem.LineStyle, 3);
  EXPECT_FLOAT_EQ(M().GridItem.LineWidth, 0.75f);
  EXPECT_TRUE(Control<QRadioButton>("optXTSZ_2")->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>("optXTSZ_2")->isChecked());
  // Changing the style now changes the grid.
  Choose("cmbStyle", "2");
  EXPECT_EQ(M().GridItem.LineStyle, 2);

  CircleTab()->Store(1);
  Control<QCheckBox>("chkWG")->setChecked(false);
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "圆(Yuan)  0"}));
  EXPECT_EQ(Text("cmbStyle"), " 2");
  // Written back after the width, the dashed style sets the width again.
  EXPECT_EQ(Text("cmbWidth"), "0.75");
  EXPECT_FALSE(Control<QRadioButton>("optXTSZ_2")->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>("optXTSZ_1")->isChecked());
}

TEST_F(GraphViewTest, ResetBringsTheViewControlsBackToTheirStart) {
  Control<QScrollBar>("HScrollx")->setValue(2);
  Ud(0)->stepUp();
  EnterText("txtLenOfAxis_x", "20");
  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdReset");
  ExpectView(-5, 5, -5, 5);
  EXPECT_EQ(Text("txtLenOfAxis_x"), "10");
  EXPECT_EQ(Ud(0)->value(), 10);
  EXPECT_EQ(Ud(1)->value(), 10);
  EXPECT_EQ(Control<QScrollBar>("HScrollx")->minimum(), -5);
  EXPECT_EQ(Control<QScrollBar>("HScrollx")->maximum(), 5);
  // The controls go on from the starting view.
  Ud(1)->stepDown();
  ExpectView(-4, 4, -5, 5);
}

}  // namespace
}  // namespace graphtest
