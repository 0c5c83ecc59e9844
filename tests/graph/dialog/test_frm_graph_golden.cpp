// The whole dialog with items added through their tabs, as a picture: the
// preview, the list and the controls together, kept as a golden picture.
#include <gtest/gtest.h>

#include "platform/system/system.h"
#include "tests/graph/dialog/conic_dialog_fixture.h"
#include "tests/platform/mathlayout/golden.h"

namespace graphtest {
namespace {

class GraphGoldenTest : public ConicDialogTest {
 protected:
  // Tick marks on, and x² = 2y, upwards.
  void ScaleAndParabola() {
    Control<QCheckBox>("chkDrawScale")->setChecked(true);
    SelectTab(11);
    Control<QRadioButton>("opt2py")->setChecked(true);
    SetText("txt2p", "2");
    Click("cmdOK_PWX");
  }
};

TEST_F(GraphGoldenTest, ParabolaCircleAndPointPreviewed) {
  ScaleAndParabola();
  // A circle of radius 2 about the origin, drawn red.
  SelectTab(8);
  SetText("txtR2", "4");
  PickColor(0x0000FF);
  Click("cmdOK_Y");
  SelectTab(3);
  AddPoint("sqr(2)", "1");
  ASSERT_TRUE(prompter->remaining() == 0);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{qgraph::kCaptionCoordSystem, "抛物线(PWX)  0", "圆(Yuan)  0",
                                                   "点(POINT)  0"}));
  EXPECT_TRUE(golden::MatchesGolden(form->grab().toImage(), "graph_dialog_conics"));
}

TEST_F(GraphGoldenTest, ParabolaSineAndCirclePreviewed) {
  // The formula labels of the sine are typeset by the program's renderer.
  qsys::SetProgramFolder(QUORBLEX_BIN_DIR);
  ScaleAndParabola();
  // y = sin x over one period from 0, five-point start, with its zeros,
  // extrema and symmetry axes marked, green: the record as the sine tab
  // stores it (that tab lives in another folder).
  SelectTab(3);
  PickColor(0x008000);
  constexpr double kPi = 3.14159265358979;
  qgraph::TrigRecord sine = qgraph::StartRecord<qgraph::TrigRecord>(M());
  sine.Kind = 0;
  sine.A = sine.W = 1;
  sine.Intervals = {{0, 2 * kPi}};
  sine.KeyPoints = {{0, 0, "(0)/1", "0"},
                    {kPi / 2, 1, "(@p)/2", "1"},
                    {kPi, 0, "@p", "0"},
                    {3 * kPi / 2, -1, "(3@p)/2", "-1"},
                    {2 * kPi, 0, "2@p", "0"}};
  sine.MarkZeros = sine.MarkExtrema = sine.DrawSymmetryAxes = qgraph::kYes;
  sine.StartMode = 1;
  sine.AText = sine.WText = "1";
  static_cast<qgraph::LineStyleFields&>(sine) = form->CurrentStyle();
  qgraph::StoreItem(M(), sine);
  form->RedrawPreview();
  // A circle of radius 2 about the origin, drawn red.
  SelectTab(8);
  SetText("txtR2", "4");
  PickColor(0x0000FF);
  Click("cmdOK_Y");
  SelectTab(3);
  ASSERT_TRUE(prompter->remaining() == 0);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{qgraph::kCaptionCoordSystem, "抛物线(PWX)  0",
                                                   "三角函数(SJ)  0", "圆(Yuan)  0"}));
  // The π labels of the sine's key points are typeset; 0 never is.
  ASSERT_EQ(M().XFormulaLabels.size(), 4u);
  EXPECT_EQ(M().XFormulaLabels[0].Label, "(@p)/2");
  EXPECT_EQ(M().XFormulaLabels[3].Label, "2@p");
  EXPECT_TRUE(golden::MatchesGolden(form->grab().toImage(), "graph_dialog_parabola_sine_circle"));
  qsys::SetProgramFolder("");
}

}  // namespace
}  // namespace graphtest
