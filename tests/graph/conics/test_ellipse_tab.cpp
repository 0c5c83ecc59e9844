// The ellipse tab driven through its controls, in a stand-in dialog.
#include "graph/conics/ellipse_tab.h"

#include "tests/graph/conics/conics_fixture.h"

namespace conicstest {
namespace {

class EllipseTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::EllipseTab>();
  }
  // Lists the indices of the visible imgTY_ pictures in ascending order. With nine pictures each
  // index is one digit, so "0123" can only mean pictures 0 to 3.
  std::string ImagesShown() {
    std::string shown;
    for (int i = 0; i < 9; ++i)
      if (!Hidden(("imgTY_" + std::to_string(i)).c_str())) shown += std::to_string(i);
    return shown;
  }
};

TEST_F(EllipseTabTest, FormsShowTheirPicturesBoxesAndAxisBox) {
  struct Case {
    const char *button, *key, *images;
    bool centre, f, axis;
  };
  // Bx comes last because the tab opens with it: returning to it after the general form shows that
  // the extra boxes and pictures are hidden again. The expected pictures also overlap between
  // forms, so each string is compared whole.
  const Case cases[] = {
      {"optBy_TY", "By", "01", false, false, false},        {"optPYx_TY", "PYx", "0123", true, false, true},
      {"optPYy_TY", "PYy", "0123", true, false, true},      {"optGeneral_TY", "General", "45678", true, true, true},
      {"optBx_TY", "Bx", "01", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Choose(c.button);
    EXPECT_EQ(qcore::Shared().ModeKey, c.key);
    EXPECT_EQ(ImagesShown(), c.images);
    EXPECT_EQ(!Hidden("txtX0_TY"), c.centre);
    EXPECT_EQ(!Hidden("txtY0_TY"), c.centre);
    EXPECT_EQ(!Hidden("txtF_TY"), c.f);
    EXPECT_EQ(!Hidden("chkAxis_TY"), c.axis);
    EXPECT_FALSE(Hidden("chkFocus_TY"));
  }
  // Hiding the axis box keeps its tick.
  Choose("optPYx_TY");
  Tick("chkAxis_TY");
  Choose("optBx_TY");
  EXPECT_TRUE(Control<QCheckBox>("chkAxis_TY")->isChecked());
}

// The boxes spell x² + 4y² - 2x + 8y + 1 = 0, which is (x - 1)² + 4(y + 1)² = 4: centre (1, -1),
// a² = 4 and b² = 1. In this form the boxes named for the centre hold the coefficients of x and y.
TEST_F(EllipseTabTest, OkStoresTheGeneralEllipse) {
  Choose("optGeneral_TY");
  Type("txtA2_TY", "1");
  Type("txtB2_TY", "4");
  Type("txtX0_TY", "-2");
  Type("txtY0_TY", "8");
  Type("txtF_TY", "1");
  Tick("chkFocus_TY");
  Tick("chkAxis_TY");
  Press("cmdOK_TY");
  EXPECT_TRUE(prompter->calls().empty());
  ASSERT_EQ(dialog.model.EllipseCount, 1);
  const qgraph::EllipseRecord& r = dialog.model.EllipseRecords[0];
  EXPECT_EQ(r.X0, 1);
  EXPECT_EQ(r.Y0, -1);
  EXPECT_EQ(r.A2, 4);
  EXPECT_EQ(r.B2, 1);
  EXPECT_EQ(r.MajorOnX, qgraph::kYes);
  EXPECT_EQ(r.ShowFoci, qgraph::kYes);
  EXPECT_EQ(r.ShowDirectrices, qgraph::kNo);
  EXPECT_EQ(r.ShowAxes, qgraph::kYes);
  EXPECT_EQ(r.Form, 4);
  // The text stays the typed coefficient -2, while X0 holds the centre derived from it, 1.
  EXPECT_EQ(r.X0Text, "-2");
  EXPECT_EQ(r.LineColor, dialog.style.LineColor);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "椭圆(TY)  0");
  EXPECT_EQ(dialog.redraws, 1);
}

TEST_F(EllipseTabTest, MessagesStoreNothing) {
  struct Case {
    const char *button, *a2, *b2;
    const char *prompt, *title;
  };
  const Case cases[] = {
      {"optBx_TY", "4", "4", "椭圆中a要大于b，请检查你的数据！", qui::kDefaultTitle},
      {"optBx_TY", "-1", "-4", "椭圆中a,b均为正数且a>b", kInputErrorTitle},
      {"optPYx_TY", "4", "-1", "椭圆中,a,b应均为正数。", qui::kDefaultTitle},
  };
  // The calls pile up over the cases, so each round looks at the last one, and the check that
  // there is one must come before back(). The counts after the loop cover all the refusals
  // together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    Choose(c.button);
    Type("txtA2_TY", c.a2);
    Type("txtB2_TY", c.b2);
    prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_TY");
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, c.prompt);
    EXPECT_EQ(prompter->calls().back().title, c.title);
  }
  EXPECT_EQ(dialog.model.EllipseCount, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 1u);
}

// No form is chosen, so this uses the opening form, Bx. With c = 4 the directrices lie at ±6.25,
// outside the view's ±5, and the same numbers that passed unasked now raise the question.
TEST_F(EllipseTabTest, DirectricesWidenTheExtentIntoTheRangeQuestion) {
  Type("txtA2_TY", "25");
  Type("txtB2_TY", "9");
  Press("cmdOK_TY");  // ±5 by ±3: inside the view, no question
  EXPECT_TRUE(prompter->calls().empty());
  Tick("chkDirectrix_TY");
  prompter->AnswerMsgBox(qui::kCancel);
  Press("cmdOK_TY");
  EXPECT_EQ(Prompts(), std::vector<std::string>{kQuestion});
  // The extent is already in the model when the question is asked, so it stays there even after
  // Cancel; the count of 1 is the ellipse from the first press.
  EXPECT_EQ(dialog.model.ItemXTo, 6.25);
  EXPECT_EQ(dialog.model.EllipseCount, 1);
  prompter->AnswerMsgBox(qui::kOK);
  Press("cmdOK_TY");
  EXPECT_EQ(dialog.model.EllipseCount, 2);
  EXPECT_EQ(dialog.model.EllipseRecords[1].ShowDirectrices, qgraph::kYes);
}

TEST_F(EllipseTabTest, ModifyRoundTripAndClearedFlags) {
  Choose("optPYx_TY");
  Type("txtA2_TY", "4");
  Type("txtB2_TY", "1");
  Type("txtX0_TY", "1");
  Type("txtY0_TY", "-1");
  Tick("chkFocus_TY");
  Tick("chkAxis_TY");
  Press("cmdOK_TY");
  // Taken by value, since storing the modification writes to the same entry.
  const qgraph::EllipseRecord stored = dialog.model.EllipseRecords[0];
  ReopenInModify("ty", 0);
  EXPECT_TRUE(Control<QRadioButton>("optPYx_TY")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("chkAxis_TY")->isChecked());
  // A flag that was not set must come back unticked, just as the set ones come back ticked.
  EXPECT_FALSE(Control<QCheckBox>("chkDirectrix_TY")->isChecked());
  EXPECT_EQ(TextOf("txtY0_TY"), "-1");
  Press("cmdOK_TY");
  EXPECT_TRUE(Fields(dialog.model.EllipseRecords[0]) == Fields(stored));
  EXPECT_EQ(dialog.model.EllipseCount, 1);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
  // Changed to a standard form with the focus unticked: both flags go.
  Choose("optBx_TY");
  // The axis box is deliberately left ticked: ShowFoci goes because its box is cleared, ShowAxes
  // because Bx offers no axes.
  Tick("chkFocus_TY", false);
  Press("cmdOK_TY");
  EXPECT_EQ(dialog.model.EllipseRecords[0].Form, 0);
  EXPECT_EQ(dialog.model.EllipseRecords[0].ShowFoci, qgraph::kNo);
  EXPECT_EQ(dialog.model.EllipseRecords[0].ShowAxes, qgraph::kNo);
  // Both changes were written over entry 0; modify mode adds no further ellipse.
  EXPECT_EQ(dialog.model.EllipseCount, 1);
}

}  // namespace
}  // namespace conicstest
