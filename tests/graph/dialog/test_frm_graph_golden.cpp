// The whole dialog with items added through their tabs, as a picture: the
// preview, the list and the controls together, kept as a golden picture.
#include <gtest/gtest.h>

#include "graph/conics/services.h"
#include "tests/graph/dialog/graph_dialog_fixture.h"
#include "tests/platform/mathlayout/golden.h"

namespace graphtest {
namespace {

class GraphGoldenTest : public GraphDialogTest {
 protected:
  void SetUp() override {
    GraphDialogTest::SetUp();
    // The real item tabs in place of the test tab.
    form.reset();
    qgraph::RegisterConicTabs();
    form = std::make_unique<qgraph::FrmGraph>();
    form->EndProgram = [this] { ++ends; };
    form->show();
  }
  void SelectTab(int index) { Control<QTabWidget>("SSTab1")->setCurrentIndex(index); }
};

TEST_F(GraphGoldenTest, ParabolaCircleAndPointPreviewed) {
  Control<QCheckBox>("chkDrawScale")->setChecked(true);
  // x² = 2y, upwards.
  SelectTab(11);
  Control<QRadioButton>("opt2py")->setChecked(true);
  SetText("txt2p", "2");
  Click("cmdOK_PWX");
  // A circle of radius 2 about the origin, drawn red.
  SelectTab(8);
  SetText("txtR2", "4");
  prompter->AnswerColor(0x0000FF);
  QTest::mouseClick(Control<QLabel>("labColor"), Qt::LeftButton);
  Click("cmdOK_Y");
  SelectTab(3);
  AddPoint("sqr(2)", "1");
  ASSERT_TRUE(prompter->remaining() == 0);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{qgraph::kCaptionCoordSystem, "抛物线(PWX)  0", "圆(Yuan)  0",
                                                   "点(POINT)  0"}));
  EXPECT_TRUE(golden::MatchesGolden(form->grab().toImage(), "graph_dialog_conics"));
}

}  // namespace
}  // namespace graphtest
