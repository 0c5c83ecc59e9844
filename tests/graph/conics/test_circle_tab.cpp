// The circle tab driven through its controls, in a stand-in dialog.
#include "graph/conics/circle_tab.h"

#include "tests/graph/conics/conics_fixture.h"

namespace conicstest {
namespace {

class CircleTabTest : public TabTest {
 protected:
  // Each test gets a freshly opened tab, so what a test finds before its first click is the tab's
  // own start state.
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::CircleTab>();
  }
  // Element i tells whether picture imgYuan_i is visible, so the expected vectors read in index
  // order.
  std::vector<bool> ImagesShown() {
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) shown.push_back(!Hidden(("imgYuan_" + std::to_string(i)).c_str()));
    return shown;
  }
};

// Starts from the form the tab opens with and then switches twice. Pictures add up from "xyr" to
// "XaYbR" but are exchanged completely for "General", so the last step also proves that earlier
// pictures are hidden again.
TEST_F(CircleTabTest, FormsShowTheirPicturesAndBoxes) {
  EXPECT_TRUE(Control<QRadioButton>("optXYR")->isChecked());
  EXPECT_EQ(qcore::Shared().ModeKey, "xyr");
  EXPECT_EQ(ImagesShown(), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_TRUE(Hidden("txtA"));
  EXPECT_TRUE(Hidden("txtB"));
  Choose("optXaYbR");
  EXPECT_EQ(qcore::Shared().ModeKey, "XaYbR");
  EXPECT_EQ(ImagesShown(), (std::vector<bool>{true, true, true, false, false, false}));
  EXPECT_FALSE(Hidden("txtA"));
  Choose("optGeneral_Y");
  EXPECT_EQ(qcore::Shared().ModeKey, "General");
  EXPECT_FALSE(Control<QRadioButton>("optXaYbR")->isChecked());
  EXPECT_EQ(ImagesShown(), (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_FALSE(Hidden("txtB"));
  EXPECT_FALSE(Hidden("txtR2"));
  EXPECT_FALSE(Hidden("chkCentreOfCircle"));
}

// The boxes give centre (1, -2) and squared radius 1, hence x from 0 to 2 and y from -3 to -1.
// That lies inside the view, so no question is asked. The second press adds a second, equal
// circle, and the captions number the two from 0.
TEST_F(CircleTabTest, OkAddsTheCircleWithItsLineAndStyle) {
  Choose("optXaYbR");
  Type("txtR2", "1");
  Type("txtA", "1");
  Type("txtB", "-2");
  Tick("chkCentreOfCircle");
  Press("cmdOK_Y");
  Press("cmdOK_Y");
  EXPECT_TRUE(prompter->calls().empty());
  ASSERT_EQ(dialog.model.CircleCount, 2);
  const qgraph::CircleRecord& r = dialog.model.CircleRecords[0];
  EXPECT_EQ(r.CX, 1);
  EXPECT_EQ(r.CY, -2);
  EXPECT_EQ(r.R, 1);
  EXPECT_EQ(r.ShowCentre, qgraph::kYes);
  EXPECT_EQ(r.Form, 1);
  EXPECT_EQ(r.BText, "-2");
  EXPECT_TRUE(Fields(static_cast<const qgraph::LineStyleFields&>(r)) == Fields(dialog.style));
  const std::vector<std::string> lines{qgraph::kCaptionCoordSystem, "圆(Yuan)  0", "圆(Yuan)  1"};
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), lines);
  EXPECT_EQ(dialog.redraws, 2);
  EXPECT_EQ(dialog.model.ItemXFrom, 0);
  EXPECT_EQ(dialog.model.ItemYFrom, -3);
}

// In the general form the boxes are the coefficients D, E and F, so r² = (0² + 0²)/4 - 1 = -1 and
// the circle is refused.
TEST_F(CircleTabTest, RadiusMessageStoresNothing) {
  Choose("optGeneral_Y");
  Type("txtR2", "0");
  Type("txtA", "0");
  Type("txtB", "1");
  // The answer is queued before the press, because the message box is raised while the press is
  // being handled.
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_Y");
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(prompter->calls()[0].prompt, "圆的半径不能为负或者零，请检查后重新输入。");
  EXPECT_EQ(prompter->calls()[0].title, qui::kDefaultTitle);
  EXPECT_EQ(dialog.model.CircleCount, 0);
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(CircleTabTest, RangeQuestionAnsweredBothWays) {
  Type("txtR2", "36");  // radius 6 leaves the view
  prompter->AnswerMsgBox(qui::kCancel);
  Press("cmdOK_Y");
  EXPECT_EQ(Prompts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(dialog.model.CircleCount, 0);
  // The one remaining line is the coordinate system, which heads the list before any curve is
  // added.
  EXPECT_EQ(dialog.model.GraphList.size(), 1u);
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_Y");
  EXPECT_EQ(dialog.model.CircleCount, 1);
  // R holds the squared radius, so the stored value is 36 and not 6.
  EXPECT_EQ(dialog.model.CircleRecords[0].R, 36);
}

// With D = 6, E empty and F = 5, r² = 9 - 5 = 4. The circle spans x from -5 to -1 and just fits
// the view, so neither press needs a queued answer.
TEST_F(CircleTabTest, ModifyRoundTripKeepsTheRecordAndUnticksTheCentre) {
  Choose("optGeneral_Y");
  Type("txtR2", "2*3");
  Type("txtB", "5");  // centre (-3, 0), radius 2
  Tick("chkCentreOfCircle");
  Press("cmdOK_Y");
  // This has to be a copy: the next press writes entry 0 again, and a reference would compare the
  // record with itself.
  const qgraph::CircleRecord stored = dialog.model.CircleRecords[0];
  ReopenInModify("yuan", 0);
  EXPECT_TRUE(Control<QRadioButton>("optGeneral_Y")->isChecked());
  EXPECT_EQ(TextOf("txtR2"), "2*3");
  EXPECT_EQ(TextOf("txtA"), "");
  EXPECT_TRUE(Control<QCheckBox>("chkCentreOfCircle")->isChecked());
  Press("cmdOK_Y");
  EXPECT_TRUE(Fields(dialog.model.CircleRecords[0]) == Fields(stored));
  EXPECT_EQ(dialog.model.CircleCount, 1);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
  // One redraw comes from adding the circle and one from storing the modification, even though
  // nothing changed.
  EXPECT_EQ(dialog.redraws, 2);
  // Unticked in modify mode, the centre is no longer drawn.
  Tick("chkCentreOfCircle", false);
  Press("cmdOK_Y");
  EXPECT_EQ(dialog.model.CircleRecords[0].ShowCentre, qgraph::kNo);
}

}  // namespace
}  // namespace conicstest
