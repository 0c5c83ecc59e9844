// The graph dialog's shell driven through its controls: opening, the list
// buttons, the style controls, the points frame and modify mode.
#include <gtest/gtest.h>

#include "platform/ui/picture_box.h"
#include "tests/graph/dialog/graph_dialog_fixture.h"

namespace graphtest {
namespace {

using qgraph::kCaptionCoordSystem;
using qgraph::kCaptionGrid;
using Lines = std::vector<std::string>;

// Pins down the starting state that the other tests build on. The number texts matter to the
// letter: "0.75" is the start text, while a width written back from its number later reads " .75".
TEST_F(GraphDialogTest, OpensWithTheCoordinateSystemOnTheListTab) {
  EXPECT_EQ(form->windowTitle(), "Zentrivo");
  QTabWidget* tabs = Control<QTabWidget>("SSTab1");
  const char* captions[] = {"三角函数", " 直线", "反比例函数", "作图结果", "幂函数", "指数函数",
                            "对数函数", "任意函数", "圆", "椭圆", "双曲线", "抛物线"};
  ASSERT_EQ(tabs->count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(captions[i])) << i;
  EXPECT_EQ(CurrentTab(), 3);
  // The registered tab sits on its page; the others are empty pages.
  EXPECT_NE(tabs->widget(8)->findChild<QWidget*>("testCirclePage"), nullptr);
  EXPECT_EQ(form->Tab(0), nullptr);
  EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
  EXPECT_EQ(Text("cmdChange"), "添加图像");
  EXPECT_EQ(Text("cmbWidth"), "0.75");
  EXPECT_EQ(Text("cmbStyle"), "1");
  EXPECT_EQ(Text("txtLenOfAxis_x"), "10");
  EXPECT_EQ(Text("txtLenOfAxis_y"), "10");
  // A length of 10 on both axes is split evenly around the origin, so the corners lie at ±5.
  EXPECT_EQ(Text("labZS"), "(-5,5)");
  EXPECT_EQ(Text("labZX"), "(-5,-5)");
  EXPECT_EQ(Text("labYS"), "(5,5)");
  EXPECT_EQ(Text("labYX"), "(5,-5)");
  EXPECT_TRUE(Control<QRadioButton>("optXTSZ_1")->isChecked());
  // The grid cannot be aimed at while it is not shown; ticking chkWG turns this button on and
  // selects it.
  EXPECT_FALSE(Control<QRadioButton>("optXTSZ_2")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("chkMultImage")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("chkPointTxt")->isChecked());
  EXPECT_FALSE(Control<QLineEdit>("txtPoint_2")->isEnabled());
  const qgraph::CoordSystemRecord& axes = M().CoordSystemItem;
  EXPECT_EQ(axes.XMin, -5);
  EXPECT_EQ(axes.XMax, 5);
  EXPECT_EQ(axes.YMin, -5);
  EXPECT_EQ(axes.YMax, 5);
  EXPECT_EQ(axes.DrawTicks, 0);
  // The axes record starts with style 0 although the style box shows 1: the controls are aimed at
  // curves and do not describe the axes.
  EXPECT_EQ(axes.LineStyle, 0);
  EXPECT_FLOAT_EQ(axes.LineWidth, 0.75f);
  EXPECT_EQ(axes.LineColor, 0);
  EXPECT_EQ(M().ModifyMode, 0);
}

TEST_F(GraphDialogTest, TabSwitchRunsTheNewTabsResetAndAimsTheStyleAtCurves) {
  Control<QRadioButton>("optXTSZ_0")->setChecked(true);
  Control<QTabWidget>("SSTab1")->setCurrentIndex(8);
  // A single entry also shows that building the form and opening on the list page did not reset
  // the tab.
  EXPECT_EQ(CircleTabLog().calls, Lines{"reset"});
  EXPECT_TRUE(Control<QRadioButton>("optXTSZ_1")->isChecked());
  // A page no tab registered has no reset; the switch still aims the style.
  Control<QRadioButton>("optXTSZ_0")->setChecked(true);
  Control<QTabWidget>("SSTab1")->setCurrentIndex(0);
  EXPECT_TRUE(Control<QRadioButton>("optXTSZ_1")->isChecked());
  EXPECT_EQ(CircleTabLog().calls, Lines{"reset"});
}

TEST_F(GraphDialogTest, ATabsStoreShowsInTheListAndNumbersContinueAfterDeletion) {
  for (double r2 : {1.0, 4.0, 9.0}) CircleTab()->Store(r2);
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "圆(Yuan)  0", "圆(Yuan)  1", "圆(Yuan)  2"}));
  // Row 0 is the coordinate system, so row 2 is circle number 1.
  SelectLine(2);
  Click("cmdResult");
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "圆(Yuan)  0", "圆(Yuan)  2"}));
  // Deleting removes the list line but not the record. Circle 1 still occupies its place among the
  // records, so the next circle gets number 3 and the remaining captions keep their numbers.
  EXPECT_EQ(CircleTab()->Store(16), 3);
  EXPECT_EQ(M().CircleRecords.size(), 4u);
  EXPECT_EQ(qgraph::Captions(M().GraphList), ListLines());
}

// The message offers only OK, and the list must be the same after it.
TEST_F(GraphDialogTest, DeleteWithoutSelectionSaysSoAndChangesNothing) {
  prompter->AnswerMsgBox(qui::kOK);
  Control<QListWidget>("List1")->clearSelection();
  Click("cmdResult");
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, "您没有选择任何需要删除的对象");
  EXPECT_EQ(prompter->calls()[0].style, qui::kOKOnly);
  EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
}

TEST_F(GraphDialogTest, DeletingTheAxesLineLeavesNoAxesTickedAndWritesTheStyleBack) {
  SelectLine(0);
  Click("cmdResult");
  EXPECT_TRUE(ListLines().empty());
  EXPECT_FALSE(Control<QCheckBox>("chkNoCoordinate")->isChecked());
  // The leading space and the missing zero show that the text was written back from the number;
  // the start text was "0.75".
  EXPECT_EQ(Text("cmbWidth"), " .75");
  EXPECT_EQ(Text("cmbStyle"), " 1");
}

TEST_F(GraphDialogTest, ClearKeepsTheAxesLineUnlessNoAxesAreWanted) {
  CircleTab()->Store(1);
  Control<QCheckBox>("chkWG")->setChecked(true);
  Click("cmdCls");
  EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
  // Clearing drops the grid's line from the list but leaves its box ticked.
  EXPECT_TRUE(Control<QCheckBox>("chkWG")->isChecked());
  Control<QCheckBox>("chkNoCoordinate")->setChecked(true);
  CircleTab()->Store(1);
  Click("cmdCls");
  EXPECT_TRUE(ListLines().empty());
  // The tabs clear the list through the same operation.
  Control<QCheckBox>("chkNoCoordinate")->setChecked(false);
  CircleTab()->Store(4);
  // Called directly on the form, as a tab does through its services, with the same result as the
  // button.
  form->ClearList();
  EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
}

// Brings the dialog into a state that differs from the start in the list, the axes box and the
// mode, then answers the question both ways. Cancel has to leave the list and the mode alone; OK
// has to restore the start.
TEST_F(GraphDialogTest, ResetAsksAndOnOkReturnsToTheStartKeepingTheNumbering) {
  AddPoint("1", "2");
  Control<QCheckBox>("chkNoCoordinate")->setChecked(true);
  Click("cmdChange");
  const Lines before = ListLines();

  prompter->AnswerMsgBox(qui::kCancel);
  Click("cmdReset");
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt,
            "重置操作将取消当前所有作图操作并返回到初始状态，您确信您要执行重置操作吗？");
  EXPECT_EQ(prompter->calls()[0].style, qui::kOKCancel);
  EXPECT_EQ(ListLines(), before);
  EXPECT_EQ(Text("cmdChange"), "修改图像");

  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdReset");
  EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
  EXPECT_FALSE(Control<QCheckBox>("chkNoCoordinate")->isChecked());
  EXPECT_EQ(Text("cmdChange"), "添加图像");
  EXPECT_EQ(M().ModifyMode, 0);
  // Two presses go to modify mode and back, so the point that follows is added as a new one.
  Click("cmdChange");
  Click("cmdChange");
  AddPoint("3", "4");
  // The list was emptied but the record of point 0 remains, so the new point gets number 1 and
  // there are two records.
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "点(POINT)  1"}));
  EXPECT_EQ(M().PointRecords.size(), 2u);
}

TEST_F(GraphDialogTest, ModeButtonSwitchesBothWaysAndKeepsTheIndex) {
  // An arbitrary index that has to survive both switches: the button changes the mode and its
  // caption, not which item was re-opened last.
  M().ModifyIndex = 4;
  Click("cmdChange");
  EXPECT_EQ(Text("cmdChange"), "修改图像");
  // The model's flags use -1 for yes and 0 for no.
  EXPECT_EQ(M().ModifyMode, -1);
  Click("cmdChange");
  EXPECT_EQ(Text("cmdChange"), "添加图像");
  EXPECT_EQ(M().ModifyMode, 0);
  EXPECT_EQ(M().ModifyIndex, 4);
}

TEST_F(GraphDialogTest, LeavingEndsTheProgram) {
  Click("cmdCancel");
  EXPECT_EQ(ends, 1);
}

// ---- style controls --------------------------------------------------------

TEST_F(GraphDialogTest, AWideLineIsSolidAndADashedLineThin) {
  // Aims the controls at the axes, so that the width chosen next goes into their record.
  Control<QRadioButton>("optXTSZ_0")->setChecked(true);
  Choose("cmbWidth", "2");
  EXPECT_EQ(Text("cmbStyle"), "1");
  // Width and style restrict each other. At width 2 the style goes back to 1 and its box is
  // locked; at width 1 the box opens again.
  EXPECT_FALSE(Control<QComboBox>("cmbStyle")->isEnabled());
  EXPECT_FLOAT_EQ(M().CoordSystemItem.LineWidth, 2.0f);
  EXPECT_EQ(M().CoordSystemItem.LineStyle, 0);  // solid, as the axes started
  auto* line1 = Control<qgraph::SampleLine>("Line1");
  EXPECT_EQ(line1->Width(), 2);

  Choose("cmbWidth", "1");
  EXPECT_TRUE(Control<QComboBox>("cmbStyle")->isEnabled());
  Control<QCheckBox>("chkWG")->setChecked(true);  // aims the style at the grid
  ASSERT_TRUE(Control<QRadioButton>("optXTSZ_2")->isChecked());
  Choose("cmbStyle", "3");
  // The restriction also works the other way: choosing style 3 pulls the width down from 1 to
  // 0.75.
  EXPECT_EQ(Text("cmbWidth"), "0.75");
  EXPECT_EQ(M().GridItem.LineStyle, 3);
  EXPECT_EQ(line1->DashIndex(), 3);
}

TEST_F(GraphDialogTest, CurveTargetChangesNoRecordAndDoesNotRedraw) {
  // Copied by value, so the later comparison is with the state before the controls were touched.
  const qgraph::CoordSystemRecord axes = M().CoordSystemItem;
  const int redraws = form->RedrawCount();
  prompter->AnswerColor(0x0000FF);
  Choose("cmbWidth", "1.5");
  Choose("cmbStyle", "1");
  QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  // The controls are aimed at curves from the start. Their values count only when a tab stores an
  // item, so neither a record nor the preview has to follow them now.
  EXPECT_EQ(form->RedrawCount(), redraws);
  EXPECT_FLOAT_EQ(M().CoordSystemItem.LineWidth, axes.LineWidth);
  EXPECT_EQ(M().CoordSystemItem.LineColor, axes.LineColor);
  // What the tabs store takes the controls as they stand.
  const qgraph::LineStyleFields s = form->CurrentStyle();
  EXPECT_EQ(s.LineColor, 0x0000FF);
  EXPECT_FLOAT_EQ(s.LineWidth, 1.5f);
  EXPECT_EQ(s.LineStyle, 1);
}

TEST_F(GraphDialogTest, ColourPickedForTheAxesRedrawsAndCancelKeepsTheColour) {
  Control<QRadioButton>("optXTSZ_0")->setChecked(true);
  // Two answers for two clicks: a colour first, then an empty one that stands for cancelling.
  prompter->AnswerColor(0x00FF00).AnswerColor(std::nullopt);
  const int redraws = form->RedrawCount();
  QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  EXPECT_EQ(M().CoordSystemItem.LineColor, 0x00FF00);
  EXPECT_EQ(Control<qgraph::SampleLine>("Line1")->Color(), 0x00FF00);
  EXPECT_EQ(prompter->calls()[0].initialColor, 0u);
  QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  // The colour box opens with the target's present colour: 0 at first, then the colour picked by
  // the click before.
  EXPECT_EQ(prompter->calls()[1].initialColor, 0x00FF00u);
  EXPECT_EQ(M().CoordSystemItem.LineColor, 0x00FF00);
  // Both clicks redraw, the cancelled one included, although it changes no colour.
  EXPECT_EQ(form->RedrawCount(), redraws + 2);
}

TEST_F(GraphDialogTest, StyleTextsOutsideTheirRangeNeverBreakTheDialog) {
  // Out-of-range entries are stored as typed (whole, within 16 bits); the
  // drawers draw them solid and at the minimum width.
  Control<QRadioButton>("optXTSZ_0")->setChecked(true);
  Choose("cmbStyle", "99999999");
  // 99999999 does not fit into 16 bits and ends at the largest value, 32767. The -7 fits and is
  // kept as it is.
  EXPECT_EQ(M().CoordSystemItem.LineStyle, 32767);
  Choose("cmbStyle", "-7");
  EXPECT_EQ(M().CoordSystemItem.LineStyle, -7);
  Choose("cmbWidth", "abc");
  // A width text without a number gives a width of 1.
  EXPECT_FLOAT_EQ(M().CoordSystemItem.LineWidth, 1.0f);
  EXPECT_EQ(Control<qgraph::SampleLine>("Line1")->Width(), 1);
}

// ---- range question ---------------------------------------------------------

TEST_F(GraphDialogTest, RangeQuestionOnlyForAnItemLeavingTheView) {
  // The first case lies exactly on the view's edges and is not asked about. Each of the others
  // crosses one edge, so the four comparisons are tried separately.
  struct Case {
    double x0, x1, y0, y1;
    bool asks;
  };
  const Case cases[] = {
      {-5, 5, -5, 5, false}, {-5.01, 0, 0, 0, true}, {0, 5.01, 0, 0, true}, {0, 0, -5.5, 0, true}, {0, 0, 0, 6, true},
  };
  for (const Case& c : cases) {
    // Both answers are tried for each case; where no question is due, nothing is queued and the
    // count of calls must stay the same.
    for (qui::Answer answer : {qui::kOK, qui::kCancel}) {
      SCOPED_TRACE(c.x0);
      M().ItemXFrom = c.x0;
      M().ItemXTo = c.x1;
      M().ItemYFrom = c.y0;
      M().ItemYTo = c.y1;
      const size_t asked = prompter->calls().size();
      if (c.asks) prompter->AnswerMsgBox(answer);
      const bool declined = form->ConfirmRangeOverflow();
      // True means the user declined, so a caller has to stop on true. It is false both after OK
      // and when there was nothing to ask.
      EXPECT_EQ(declined, c.asks && answer == qui::kCancel);
      ASSERT_EQ(prompter->calls().size(), asked + (c.asks ? 1 : 0));
      if (c.asks) {
        EXPECT_EQ(prompter->calls().back().prompt,
                  "您所要绘制的函数图像将有部分超出当前坐标范围，您还要继续作图吗？");
      }
    }
  }
}

// ---- points -----------------------------------------------------------------

TEST_F(GraphDialogTest, PointsAreTypedAsExpressions) {
  AddPoint("sqr(2)", "1");
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "点(POINT)  0"}));
  ASSERT_EQ(M().PointCount, 1);
  const qgraph::PointRecord& p = M().PointRecords[0];
  // √2 is 1.41421..., and the record keeps two decimals. The typed text is stored next to the
  // number so that a re-opened point shows the expression again.
  EXPECT_DOUBLE_EQ(p.X, 1.41);
  EXPECT_DOUBLE_EQ(p.Y, 1);
  EXPECT_EQ(p.XText, "sqr(2)");
  EXPECT_EQ(p.YText, "1");
  EXPECT_EQ(p.ShowDot, -1);
  EXPECT_EQ(p.TickX, -1);
  EXPECT_EQ(p.TickY, -1);
  EXPECT_EQ(p.DropToYAxis, -1);
  EXPECT_EQ(p.DropToXAxis, -1);
  EXPECT_EQ(p.Label, "");  // the letter box shows nothing until "标字母" is ticked
  EXPECT_FLOAT_EQ(p.LineWidth, 0.75f);
  EXPECT_EQ(p.LineStyle, 1);

  AddPoint("2pi", "-1/3");
  // "2pi" is read as a product, 6.283..., and -1/3 is -0.333...; both are kept to two decimals.
  EXPECT_DOUBLE_EQ(M().PointRecords[1].X, 6.28);
  EXPECT_DOUBLE_EQ(M().PointRecords[1].Y, -0.33);
}

TEST_F(GraphDialogTest, PointLetterAndDotOnly) {
  Control<QCheckBox>("chkPointTxt")->setChecked(true);
  // Ticking the box fills in "P" and opens the field; unticking it at the end empties and locks
  // the field again.
  EXPECT_EQ(Text("txtPoint_2"), "P");
  EXPECT_TRUE(Control<QLineEdit>("txtPoint_2")->isEnabled());
  SetText("txtPoint_2", " A ");
  Control<QCheckBox>("chkPointOnly")->setChecked(true);
  AddPoint("7", "7");  // outside the view: no question
  ASSERT_EQ(M().PointCount, 1);
  const qgraph::PointRecord& p = M().PointRecords[0];
  // The blanks typed around the letter are dropped.
  EXPECT_EQ(p.Label, "A");
  EXPECT_EQ(p.ShowDot, -1);
  // "Dot only" switches off both ticks and both drop lines while the dot itself stays on.
  EXPECT_EQ(p.TickX, 0);
  EXPECT_EQ(p.TickY, 0);
  EXPECT_EQ(p.DropToYAxis, 0);
  EXPECT_EQ(p.DropToXAxis, 0);
  EXPECT_TRUE(prompter->calls().empty());
  Control<QCheckBox>("chkPointTxt")->setChecked(false);
  EXPECT_EQ(Text("txtPoint_2"), "");
  EXPECT_FALSE(Control<QLineEdit>("txtPoint_2")->isEnabled());
}

// A missing coordinate and one that cannot be evaluated get different messages. For the second
// kind the box's title carries the evaluator's own error text, such as "Division by zero".
TEST_F(GraphDialogTest, PointInputErrorsAddNothing) {
  struct Case {
    const char* x;
    const char* y;
    const char* message;
    const char* title;  // nullptr: the default title
  };
  const Case cases[] = {
      {"", "1", "您还没有输入点P的坐标值！", nullptr},
      {"1", "", "您还没有输入点P的坐标值！", nullptr},
      {"1/0", "1", "您输入的点的坐标表达式可能有误，请检查！", "Division by zero"},
      {"1", "2+*", "您输入的点的坐标表达式可能有误，请检查！", "Syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x + std::string("|") + c.y);
    prompter->AnswerMsgBox(qui::kOK);
    AddPoint(c.x, c.y);
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, c.message);
    EXPECT_EQ(prompter->calls().back().title, c.title ? c.title : qui::kDefaultTitle);
    EXPECT_EQ(M().PointCount, 0);
    EXPECT_EQ(ListLines(), Lines{kCaptionCoordSystem});
    // The inputs stay as typed.
    EXPECT_EQ(Text("txtPoint_0"), c.x);
  }
  // The failed evaluation leaves nothing behind for the next one.
  AddPoint("1", "2");
  EXPECT_EQ(M().PointCount, 1);
}

// ---- modify mode ---------------------------------------------------------------

TEST_F(GraphDialogTest, DoubleClickInAddModeChangesNothing) {
  CircleTab()->Store(1);
  // 7 is a marker: in add mode the double click must not touch the index, leave the list page or
  // call the tab.
  M().ModifyIndex = 7;
  DoubleClickLine(1);
  EXPECT_EQ(CurrentTab(), 3);
  EXPECT_EQ(M().ModifyIndex, 7);
  EXPECT_TRUE(CircleTabLog().calls.empty());
}

TEST_F(GraphDialogTest, DoubleClickReopensTheItemInItsTabWithItsStyle) {
  // Thirteen circles, the last one drawn red, 2 wide.
  for (int i = 0; i < 12; ++i) CircleTab()->Store(1);
  prompter->AnswerColor(0x0000FF);
  QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  Choose("cmbWidth", "2");
  CircleTab()->Store(4);
  // The controls move on before the re-open.
  prompter->AnswerColor(0);
  QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  Choose("cmbWidth", "0.75");
  Click("cmdChange");

  // Row 0 is the coordinate system, so row 13 is circle number 12. With two digits in the number,
  // it has to reach the tab whole.
  DoubleClickLine(13);
  EXPECT_EQ(CurrentTab(), 8);
  // The page switch runs the reset first and the re-open fills the tab afterwards; in the other
  // order the reset would wipe what was just filled in.
  EXPECT_EQ(CircleTabLog().calls, (Lines{"reset", "reopen 12"}));
  EXPECT_EQ(M().ModifyIndex, 12);
  EXPECT_EQ(M().ModifyKind, &qgraph::KindTraits<qgraph::CircleRecord>::Kind);
  // The width is written back from its number, hence the leading space. At width 2 the style is
  // locked at 1, as when the width is chosen by hand.
  EXPECT_EQ(Text("cmbWidth"), " 2");
  EXPECT_EQ(Text("cmbStyle"), "1");
  EXPECT_FALSE(Control<QComboBox>("cmbStyle")->isEnabled());
  EXPECT_EQ(form->CurrentStyle().LineColor, 0x0000FF);
  EXPECT_EQ(Control<qgraph::SampleLine>("Line1")->Width(), 2);
  // Pressing the tab's button rewrites item 12 and adds no line.
  const Lines before = ListLines();
  // Mode, kind and index all point at circle 12, so the store rewrites that record and returns its
  // number instead of adding a fourteenth.
  EXPECT_EQ(CircleTab()->Store(25), 12);
  EXPECT_EQ(ListLines(), before);
  EXPECT_EQ(M().CircleRecords[12].R, 25);
  EXPECT_FLOAT_EQ(M().CircleRecords[12].LineWidth, 2.0f);
  EXPECT_EQ(M().CircleRecords[12].LineColor, 0x0000FF);
}

TEST_F(GraphDialogTest, ReopenedDashedItemKeepsItsOwnWidth) {
  Choose("cmbStyle", "3");
  // The width is chosen after the style because choosing style 3 sets it to 0.75. Re-opening must
  // bring back 0.25 and not apply that 0.75 again.
  Choose("cmbWidth", "0.25");
  CircleTab()->Store(1);
  Choose("cmbStyle", "1");
  Choose("cmbWidth", "1");
  Click("cmdChange");
  DoubleClickLine(1);
  EXPECT_EQ(Text("cmbStyle"), " 3");
  EXPECT_EQ(Text("cmbWidth"), " .25");
  // The sample line is drawn at least 1 wide, although the item's own width is 0.25.
  EXPECT_EQ(Control<qgraph::SampleLine>("Line1")->Width(), 1);
  EXPECT_EQ(Control<qgraph::SampleLine>("Line1")->DashIndex(), 3);
  // Stored again unchanged, the item is what it was.
  CircleTab()->Store(1);
  EXPECT_EQ(M().CircleRecords[0].LineStyle, 3);
  EXPECT_FLOAT_EQ(M().CircleRecords[0].LineWidth, 0.25f);
}

TEST_F(GraphDialogTest, AxesAndGridLinesOnlySetTheIndex) {
  // Ticked before the circles are stored, so the grid's line is row 1, right after the axes.
  Control<QCheckBox>("chkWG")->setChecked(true);
  CircleTab()->Store(1);
  CircleTab()->Store(1);
  Click("cmdChange");
  for (int row : {0, 1}) {
    // 9 is a marker that has to turn into 0. These lines have no tab of their own, so the list
    // page stays open.
    M().ModifyIndex = 9;
    DoubleClickLine(row);
    EXPECT_EQ(M().ModifyIndex, 0);
    EXPECT_EQ(CurrentTab(), 3);
  }
  EXPECT_TRUE(CircleTabLog().calls.empty());
  // Then a circle press adds: the re-opened line was not a circle.
  EXPECT_EQ(CircleTab()->Store(9), 2);
}

TEST_F(GraphDialogTest, PointReopensInThePointsFrame) {
  Control<QCheckBox>("chkPointTxt")->setChecked(true);
  SetText("txtPoint_2", "Q");
  Choose("cmbWidth", "1.5");
  AddPoint("sqr(3)", "pi/2");
  Control<QCheckBox>("chkPointTxt")->setChecked(false);
  Control<QCheckBox>("chkPointOnly")->setChecked(true);
  Choose("cmbWidth", "0.75");
  AddPoint("1", "1");
  // Emptied so that the texts checked after the re-open can only come from the record.
  SetText("txtPoint_0", "");
  SetText("txtPoint_1", "");
  Click("cmdChange");

  DoubleClickLine(1);
  EXPECT_EQ(CurrentTab(), 3);
  EXPECT_EQ(M().ModifyKind, &qgraph::KindTraits<qgraph::PointRecord>::Kind);
  EXPECT_EQ(M().ModifyIndex, 0);
  EXPECT_EQ(Text("txtPoint_0"), "sqr(3)");
  EXPECT_EQ(Text("txtPoint_1"), "pi/2");
  EXPECT_TRUE(Control<QCheckBox>("chkPointTxt")->isChecked());
  EXPECT_EQ(Text("txtPoint_2"), "Q");
  EXPECT_FALSE(Control<QCheckBox>("chkPointOnly")->isChecked());
  // The controls had moved on to 0.75 for the second point; re-opening brings back the first
  // point's own width.
  EXPECT_EQ(Text("cmbWidth"), " 1.5");
  // Pressed again, the point is rewritten in place.
  SetText("txtPoint_1", "2");
  // Only y was retyped. The letter and the width checked below come from the controls that the
  // re-open filled.
  Click("cmdDrawPoint");
  EXPECT_EQ(M().PointCount, 2);
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "点(POINT)  0", "点(POINT)  1"}));
  EXPECT_DOUBLE_EQ(M().PointRecords[0].Y, 2);
  EXPECT_EQ(M().PointRecords[0].Label, "Q");
  EXPECT_FLOAT_EQ(M().PointRecords[0].LineWidth, 1.5f);

  // Row 2 is the point stored without a letter and as a dot only, so the re-open also has to take
  // away a tick and set the other one.
  DoubleClickLine(2);
  EXPECT_FALSE(Control<QCheckBox>("chkPointTxt")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("chkPointOnly")->isChecked());
}

// Modify mode alone does not redirect a store. As no point was re-opened, both presses append.
TEST_F(GraphDialogTest, InModifyModeANewPointIsAppendedUntilAPointIsReopened) {
  Click("cmdChange");
  AddPoint("1", "1");
  AddPoint("2", "2");
  EXPECT_EQ(M().PointCount, 2);
  EXPECT_EQ(ListLines(), (Lines{kCaptionCoordSystem, "点(POINT)  0", "点(POINT)  1"}));
}

}  // namespace
}  // namespace graphtest

namespace graphtest {
namespace {

// The dialog's preview is the real one: its scale follows the view and every
// change redraws the list, ticks included.
TEST_F(GraphDialogTest, ThePreviewFollowsTheModel) {
  qui::PictureBox* pic = form->Picture();
  EXPECT_DOUBLE_EQ(pic->ScaleLeft(), -5);
  EXPECT_DOUBLE_EQ(pic->ScaleTop(), 5);
  EnterText("txtLenOfAxis_x", "20");
  EXPECT_DOUBLE_EQ(pic->ScaleLeft(), -10);
  // A length of 20 puts x at -10 to 10. The y length is still 10, but the picture keeps one scale
  // for both directions, so its top moves to 10 as well.
  EXPECT_DOUBLE_EQ(pic->ScaleTop(), 10);  // the square widened to hold the view

  AddPoint("1", "2");
  // Reads the owners from the model at each call, x ticks first, so the same helper serves before
  // and after the deletion.
  auto owners = [&] {
    std::vector<std::string> out;
    for (const auto& t : M().XTickList) out.push_back(t.Owner);
    for (const auto& t : M().YTickList) out.push_back(t.Owner);
    return out;
  };
  // A tick's owner names the kind, the axis and the item's number; here both ticks belong to point
  // 0.
  EXPECT_EQ(owners(), (Lines{"point_x0", "point_y0"}));
  // The saved image keeps its pixels when the preview is redrawn, so it can be compared with the
  // picture after the deletion.
  const QImage drawn = pic->Image();
  // Deleting the point leaves no tick behind for a later insertion.
  SelectLine(1);
  Click("cmdResult");
  // Deleting the line has to take the ticks and their labels along, and the last check makes sure
  // that the picture changed too.
  EXPECT_TRUE(owners().empty());
  EXPECT_TRUE(M().XPlainLabels.empty());
  EXPECT_NE(pic->Image(), drawn);
}

}  // namespace
}  // namespace graphtest
