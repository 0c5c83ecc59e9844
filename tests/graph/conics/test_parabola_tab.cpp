// The parabola tab driven through its controls, in a stand-in dialog: the
// start texts and proposed ranges while typing, and its store.
#include "graph/conics/parabola_tab.h"

#include <cmath>

#include "tests/graph/conics/conics_fixture.h"

namespace conicstest {
namespace {

using Range_t = std::pair<std::string, std::string>;

// Opens the parabola tab with its reset already run. The form buttons decide what the shared
// parameter boxes mean, so the tests choose a form first, then type its parameters, and type range
// ends last, because a parameter change can propose a range over them.
class ParabolaTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::ParabolaTab>();
  }
  Range_t Range() { return {TextOf("txtXmin_PWX"), TextOf("txtXmax_PWX")}; }
};

TEST_F(ParabolaTabTest, ResetShowsTheFirstFormWithItsStartRange) {
  EXPECT_TRUE(Control<QRadioButton>("opt2px")->isChecked());
  EXPECT_EQ(qcore::Shared().ModeKey, "2px");
  // A proposed zero has no leading space, unlike a proposed positive number, so the two ends are
  // written differently here.
  EXPECT_EQ(Range(), Range_t("0", " 5"));
  EXPECT_TRUE(Hidden("txtX0_PWX"));
  EXPECT_TRUE(Hidden("chkAxis_PWX"));
  EXPECT_FALSE(Hidden("imgPWX_0"));
  EXPECT_TRUE(Hidden("imgPWX_1"));
}

TEST_F(ParabolaTabTest, FormsAndTypingProposeRanges) {
  Type("txt2p", "10");
  // y² = 10x meets y = 5 at x = 2.5, rounded towards the vertex to 2. The next form opens to the
  // other side and gives the mirrored -2 to 0.
  EXPECT_EQ(Range(), Range_t("0", " 2"));
  Choose("opt_2px");
  EXPECT_EQ(Range(), Range_t("-2", "0"));
  Type("txt2p", "1");
  Choose("opt2py");
  // x² = y meets y = 5 at about ±2.24, hence ±2.
  EXPECT_EQ(Range(), Range_t("-2", " 2"));
  // The vertex proposes only once both of its boxes hold text.
  Choose("opt2py0");
  // With the vertex boxes still empty, the form starts from the full -5 to 5, and typing X0 alone
  // leaves that standing.
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
  EXPECT_FALSE(Hidden("txtX0_PWX"));
  EXPECT_FALSE(Hidden("imgPWX_2"));
  Type("txtX0_PWX", "1");
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
  Type("txtY0_PWX", "0");
  // (x-1)² = y meets y = 5 at 1 ± √5, about -1.24 and 3.24, which round inwards to -1 and 3.
  EXPECT_EQ(Range(), Range_t("-1", " 3"));
  Choose("optAx2_PWX");  // a = 1, b = 1, c = 0
  // y = x² + x reaches 5 at about -2.79 and 1.79. The left one rounds to -2, and its mirror image
  // about -1/2 is 2·(-0.5) + 2 = 1.
  EXPECT_EQ(Range(), Range_t("-2", " 1"));  // from the nearer left edge, mirrored about -1/2
  EXPECT_TRUE(Hidden("imgPWX_0"));
  EXPECT_FALSE(Hidden("imgPWX_5"));
  // pi reads as no number: nothing proposed, the texts stay.
  Type("txtXmin_PWX", "-4");
  Type("txt2p", "pi");
  EXPECT_EQ(TextOf("txtXmin_PWX"), "-4");
  EXPECT_TRUE(prompter->calls().empty());
}

// Whether a ticked axis box survives depends on the form chosen next: "opt2py" only hides it and
// keeps the tick, while "opt2px" takes the tick away.
TEST_F(ParabolaTabTest, AxisBoxIsKeptOrClearedByTheForm) {
  Choose("opt2px0");
  Tick("chkAxis_PWX");
  Choose("opt2py");
  EXPECT_TRUE(Hidden("chkAxis_PWX"));
  EXPECT_TRUE(Control<QCheckBox>("chkAxis_PWX")->isChecked());
  Choose("opt2px");
  EXPECT_FALSE(Control<QCheckBox>("chkAxis_PWX")->isChecked());
}

TEST_F(ParabolaTabTest, OkStoresAndAsksAboutTheView) {
  Choose("optAx2_PWX");
  Type("txt2p", "1");
  Type("txtX0_PWX", "-2");
  Type("txtY0_PWX", "1");
  // Typed after the three coefficients, so these ends replace the proposal the coefficients made.
  Type("txtXmin_PWX", "-1");
  Type("txtXmax_PWX", "3");
  Tick("chkFocus_PWX");
  Press("cmdOK_PWX");
  EXPECT_TRUE(prompter->calls().empty());
  ASSERT_EQ(dialog.model.ParabolaCount, 1);
  const qgraph::ParabolaRecord& r = dialog.model.ParabolaRecords[0];
  // x² - 2x + 1 is (x-1)², so the record holds factor 1 and vertex (1, 0) rather than the typed
  // coefficients. Over -1 to 3 its height runs from 0 at the vertex to 4 at both ends, which stays
  // inside the view, so no question comes up.
  EXPECT_EQ(r.K, 1);
  EXPECT_EQ(r.X0, 1);
  EXPECT_EQ(r.Y0, 0);
  EXPECT_EQ(r.Opening, "y");
  EXPECT_EQ(r.Form, 8);
  EXPECT_EQ(r.ShowFocus, qgraph::kYes);
  EXPECT_EQ(dialog.model.ItemYFrom, 0);
  EXPECT_EQ(dialog.model.ItemYTo, 4);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "抛物线(PWX)  0");
  EXPECT_EQ(dialog.clears, 0);
  // 2p = 10 over 0..5 rises to √50: the question, answered both ways.
  Choose("opt2px");
  Type("txt2p", "10");
  Type("txtXmax_PWX", "5");
  // The answers are used in order: the first press is declined and stores nothing, the second,
  // with the same inputs, is accepted and stores the second record.
  prompter->AnswerMsgBox(qui::kCancel).AnswerMsgBox(qui::kOK);
  Press("cmdOK_PWX");
  EXPECT_EQ(dialog.model.ParabolaCount, 1);
  Press("cmdOK_PWX");
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kQuestion, kQuestion}));
  EXPECT_EQ(dialog.model.ParabolaCount, 2);
  EXPECT_NEAR(dialog.model.ItemYTo, std::sqrt(50.0), 1e-12);
}

TEST_F(ParabolaTabTest, RefusedRangesAndParameters) {
  struct Case {
    const char *button, *p2, *from, *to;
    // Whether the refusal is announced. The first case is turned down without a message box; the
    // others, zero or negative parameters included, get the range message.
    bool message;
  };
  const Case cases[] = {
      {"opt2px", "2", "-1", "5", false},  // left of the vertex: no word
      {"opt_2px", "2", "-5", "1", true},
      {"opt2py", "0", "-5", "5", true},
      {"opt_2py", "-1", "-5", "5", true},
      {"optAx2_PWX", "0", "-5", "5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.p2);
    Choose(c.button);
    Type("txtX0_PWX", "0");
    Type("txtY0_PWX", "0");
    // The parameter goes in before the ends, since typing it may propose a range that would
    // replace them.
    Type("txt2p", c.p2);
    Type("txtXmin_PWX", c.from);
    Type("txtXmax_PWX", c.to);
    // The prompter keeps its calls across the cases, so each case compares against the count it
    // started with.
    const size_t before = prompter->calls().size();
    if (c.message) prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_PWX");
    ASSERT_EQ(prompter->calls().size(), before + (c.message ? 1 : 0));
    if (c.message) {
      EXPECT_EQ(prompter->calls().back().prompt, qgraph::kMsgRange);
    }
  }
  EXPECT_EQ(dialog.model.ParabolaCount, 0);
  // No redraw means that no refused press got as far as the preview.
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(ParabolaTabTest, ModifyRoundTripKeepsTheStoredRange) {
  Choose("opt2px0");
  Type("txt2p", "2");
  Type("txtX0_PWX", "1");
  Type("txtY0_PWX", "0.5");
  // (y-0.5)² = 2(x-1) reaches y = 5 only at x = 11.125, so the right end stops at 5. The left end
  // is the vertex, x = 1.
  EXPECT_EQ(Range(), Range_t(" 1", " 5"));
  Type("txtXmax_PWX", "3.25");  // typed over the proposal
  Tick("chkAxis_PWX");
  Tick("chkDirectrix_PWX");
  Press("cmdOK_PWX");
  ASSERT_EQ(dialog.model.ParabolaCount, 1);
  const qgraph::ParabolaRecord stored = dialog.model.ParabolaRecords[0];

  ReopenInModify("pwx", 0);
  EXPECT_TRUE(Control<QRadioButton>("opt2px0")->isChecked());
  // The end typed as "3.25" returns with a leading space: the range is written back from its
  // number. The vertex text "0.5" checked next returns exactly as typed.
  EXPECT_EQ(Range(), Range_t(" 1", " 3.25"));
  EXPECT_EQ(TextOf("txtY0_PWX"), "0.5");
  EXPECT_TRUE(Control<QCheckBox>("chkAxis_PWX")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("chkFocus_PWX")->isChecked());
  Press("cmdOK_PWX");
  EXPECT_TRUE(Fields(dialog.model.ParabolaRecords[0]) == Fields(stored));
  EXPECT_EQ(dialog.model.ParabolaCount, 1);
  // The coordinate system and the one parabola: the modifying store added no line.
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
  // Unticked, the directrix is no longer drawn.
  Tick("chkDirectrix_PWX", false);
  Press("cmdOK_PWX");
  EXPECT_EQ(dialog.model.ParabolaRecords[0].ShowDirectrix, qgraph::kNo);
  EXPECT_EQ(dialog.model.ParabolaRecords[0].ShowAxis, qgraph::kYes);
}

}  // namespace
}  // namespace conicstest
