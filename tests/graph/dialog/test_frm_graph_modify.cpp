// Modify mode through the whole dialog with the real conic tabs: each kind
// stored through its tab with its own style, re-opened by a double click on
// its list line, and stored again unchanged; and a press on another kind's
// tab after a re-open, which adds instead of overwriting.
#include <gtest/gtest.h>

#include <functional>

#include "tests/graph/conics/conics_fixture.h"
#include "tests/graph/dialog/conic_dialog_fixture.h"

namespace graphtest {
namespace {

using Lines = std::vector<std::string>;
using conicstest::Fields;

class ConicModifyTest : public ConicDialogTest {
 protected:
  void Tick(const char* name) { Control<QAbstractButton>(name)->setChecked(true); }
  bool Ticked(const char* name) { return Control<QAbstractButton>(name)->isChecked(); }

  // Four conics, each through its tab with its own form, inputs and style.
  void AddOneOfEachConic() {
    // x² = 2(y + 1) moved right by 1, over the range -1..3, with its axis; blue, 1.5.
    SelectTab(11);
    Tick("opt2py0");
    SetText("txt2p", "2");
    SetText("txtX0_PWX", "1");
    SetText("txtY0_PWX", "-1");
    SetText("txtXmin_PWX", "-1");
    SetText("txtXmax_PWX", "3");
    Tick("chkAxis_PWX");
    PickColor(0xFF0000);
    Choose("cmbWidth", "1.5");
    Click("cmdOK_PWX");
    // (x-1)² + (y+1)² = 4 with its centre, dash-dot.
    SelectTab(8);
    Tick("optXaYbR");
    SetText("txtR2", "4");
    SetText("txtA", "1");
    SetText("txtB", "-1");
    Tick("chkCentreOfCircle");
    PickColor(0x0000FF);
    Choose("cmbStyle", "3");
    Click("cmdOK_Y");
    // (x-0.5)²/9 + y²/4 = 1 with its foci, 2 wide.
    SelectTab(9);
    Tick("optPYx_TY");
    SetText("txtA2_TY", "9");
    SetText("txtB2_TY", "4");
    SetText("txtX0_TY", "0.5");
    SetText("txtY0_TY", "0");
    Tick("chkFocus_TY");
    PickColor(0x008000);
    Choose("cmbWidth", "2");
    Click("cmdOK_TY");
    // y² - x²/3 = 1 over -3..3 with its asymptotes, dotted.
    SelectTab(10);
    Tick("optBy_SQX");
    SetText("txtA2_SQX", "1");
    SetText("txtB2_SQX", "3");
    SetText("txtXmin_SQX", "-3");
    SetText("txtXmax_SQX", "3");
    Tick("chkJJX_SQX");
    PickColor(0x808080);
    Choose("cmbStyle", "2");
    Click("cmdOK_SQX");
    SelectTab(3);
  }
};

TEST_F(ConicModifyTest, EachKindReopensInItsTabAndStoresBackUnchanged) {

  AddOneOfEachConic();
  const Lines list = {qgraph::kCaptionCoordSystem, "抛物线(PWX)  0", "圆(Yuan)  0", "椭圆(TY)  0", "双曲线(SQX)  0"};
  ASSERT_EQ(ListLines(), list);
  const qgraph::ParabolaRecord parabola = M().ParabolaRecords[0];
  const qgraph::CircleRecord circle = M().CircleRecords[0];
  const qgraph::EllipseRecord ellipse = M().EllipseRecords[0];
  const qgraph::HyperbolaRecord hyperbola = M().HyperbolaRecords[0];
  ASSERT_EQ(parabola.Form, 6);
  ASSERT_DOUBLE_EQ(parabola.RangeFrom, -1);
  ASSERT_EQ(circle.LineStyle, 3);
  ASSERT_FLOAT_EQ(ellipse.LineWidth, 2.0f);
  ASSERT_EQ(hyperbola.LineColor, 0x808080);

  // The controls move on: black, solid, the default width.
  PickColor(0);
  Choose("cmbStyle", "1");
  Choose("cmbWidth", "0.75");
  Click("cmdChange");
  ASSERT_EQ(M().ModifyMode, -1);

  struct Case {
    int row, tab;
    const char* ok;
    qgraph::Rgb color;
    const char* width;  // as the width box shows it
    const char* style;
    std::function<void()> checkInputs;
    std::function<bool()> unchanged;
  };
  const Case cases[] = {
      {1, 11, "cmdOK_PWX", 0xFF0000, " 1.5", "1",
       [&] {
         EXPECT_TRUE(Ticked("opt2py0"));
         EXPECT_EQ(Text("txt2p"), "2");
         EXPECT_EQ(Text("txtX0_PWX"), "1");
         EXPECT_EQ(Text("txtY0_PWX"), "-1");
         // The stored range, not the one the inputs propose.
         EXPECT_EQ(Text("txtXmin_PWX"), "-1");
         EXPECT_EQ(Text("txtXmax_PWX"), " 3");
         EXPECT_TRUE(Ticked("chkAxis_PWX"));
         EXPECT_FALSE(Ticked("chkFocus_PWX"));
       },
       [&] { return Fields(M().ParabolaRecords[0]) == Fields(parabola); }},
      {2, 8, "cmdOK_Y", 0x0000FF, " .75", " 3",
       [&] {
         EXPECT_TRUE(Ticked("optXaYbR"));
         EXPECT_EQ(Text("txtR2"), "4");
         EXPECT_EQ(Text("txtA"), "1");
         EXPECT_EQ(Text("txtB"), "-1");
         EXPECT_TRUE(Ticked("chkCentreOfCircle"));
       },
       [&] { return Fields(M().CircleRecords[0]) == Fields(circle); }},
      {3, 9, "cmdOK_TY", 0x008000, " 2", "1",
       [&] {
         EXPECT_TRUE(Ticked("optPYx_TY"));
         EXPECT_EQ(Text("txtA2_TY"), "9");
         EXPECT_EQ(Text("txtB2_TY"), "4");
         EXPECT_EQ(Text("txtX0_TY"), "0.5");
         EXPECT_EQ(Text("txtY0_TY"), "0");
         EXPECT_TRUE(Ticked("chkFocus_TY"));
         EXPECT_FALSE(Ticked("chkDirectrix_TY"));
       },
       [&] { return Fields(M().EllipseRecords[0]) == Fields(ellipse); }},
      {4, 10, "cmdOK_SQX", 0x808080, " .75", " 2",
       [&] {
         EXPECT_TRUE(Ticked("optBy_SQX"));
         EXPECT_EQ(Text("txtA2_SQX"), "1");
         EXPECT_EQ(Text("txtB2_SQX"), "3");
         EXPECT_EQ(Text("txtXmin_SQX"), "-3");
         EXPECT_EQ(Text("txtXmax_SQX"), " 3");
         EXPECT_TRUE(Ticked("chkJJX_SQX"));
       },
       [&] { return Fields(M().HyperbolaRecords[0]) == Fields(hyperbola); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(list[static_cast<size_t>(c.row)]);
    SelectTab(3);
    M().ModifyIndex = 7;
    DoubleClickLine(c.row);
    EXPECT_EQ(CurrentTab(), c.tab);
    EXPECT_EQ(M().ModifyIndex, 0);
    EXPECT_TRUE(Control<QRadioButton>("optXTSZ_1")->isChecked());
    EXPECT_EQ(form->CurrentStyle().LineColor, c.color);
    EXPECT_EQ(Control<qgraph::SampleLine>("Line1")->Color(), c.color);
    EXPECT_EQ(Text("cmbWidth"), QString::fromUtf8(c.width));
    EXPECT_EQ(Text("cmbStyle"), QString::fromUtf8(c.style));
    c.checkInputs();
    // The double click itself changed nothing but the controls.
    EXPECT_TRUE(c.unchanged());
    const int redraws = form->RedrawCount();
    Click(c.ok);
    EXPECT_TRUE(c.unchanged()) << "stored again unchanged, the item is what it was";
    EXPECT_EQ(ListLines(), list);
    EXPECT_GT(form->RedrawCount(), redraws);
  }
  EXPECT_EQ(M().ParabolaCount + M().CircleCount + M().EllipseCount + M().HyperbolaCount, 4);
}

TEST_F(ConicModifyTest, AnotherKindsPressAfterAReopenAdds) {

  AddOneOfEachConic();
  const qgraph::CircleRecord circle = M().CircleRecords[0];
  Click("cmdChange");
  DoubleClickLine(2);  // the circle
  ASSERT_EQ(CurrentTab(), 8);
  // The user goes on to the ellipse tab instead.
  SelectTab(9);
  SetText("txtA2_TY", "4");
  SetText("txtB2_TY", "1");
  Click("cmdOK_TY");
  EXPECT_EQ(ListLines().back(), "椭圆(TY)  1");
  EXPECT_EQ(M().EllipseCount, 2);
  EXPECT_DOUBLE_EQ(M().EllipseRecords[1].A2, 4);
  EXPECT_DOUBLE_EQ(M().EllipseRecords[0].A2, 9);
  EXPECT_TRUE(Fields(M().CircleRecords[0]) == Fields(circle));
  // Back on the circle's own tab the press still overwrites the circle.
  SelectTab(8);
  Tick("optXYR");
  SetText("txtR2", "9");
  Click("cmdOK_Y");
  EXPECT_EQ(M().CircleCount, 1);
  EXPECT_DOUBLE_EQ(M().CircleRecords[0].R, 9);
  EXPECT_EQ(ListLines().size(), 6u);
}

}  // namespace
}  // namespace graphtest
