// The trigonometric tab driven through its controls in a stand-in dialog:
// how its options keep one another consistent, what OK stores, the list
// clearing, the range question both ways, and the modify round trip.
#include "graph/functions/trig_tab.h"

#include "graph/functions/services.h"
#include "tests/graph/dialog/tab_fixture.h"
#include "tests/graph/functions/trig_fixture.h"

namespace trigtest {
namespace {

using graphtabtest::kQuestion;
using graphtabtest::TabTest;
using qgraph::kPi15;
using qgraph::TrigRecord;
using qgraph::XInterval;

const std::string kLine0 = "三角函数(SJ)  0";

class TrigTabTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    Open<qgraph::TrigTab>();
  }
  bool Checked(const char* name) { return Control<QAbstractButton>(name)->isChecked(); }
  bool Enabled(const char* name) { return Control<QWidget>(name)->isEnabled(); }
  std::pair<std::string, std::string> Range() { return {TextOf("txtXmin_SJ"), TextOf("txtXmax_SJ")}; }
  using Range_t = std::pair<std::string, std::string>;
  // OK with the range question answered when the item leaves the view;
  // true when the question was asked.
  bool PressOK(qui::Answer answer = qui::kOK) {
    const size_t before = prompter->calls().size();
    prompter->AnswerMsgBox(answer);
    Press("cmdOK_sin");
    if (prompter->remaining() != 0) {  // nothing asked: drop the unused answer
      EXPECT_EQ(prompter->calls().size(), before);
      prompter = std::make_shared<qui::ScriptedPrompter>();
      qui::SetPrompter(prompter);
      return false;
    }
    EXPECT_EQ(prompter->calls().back().prompt, kQuestion);
    return true;
  }
  const TrigRecord& Item(size_t n) { return dialog.model.TrigRecords.at(n); }
};

TEST_F(TrigTabTest, ResetChoosesFivePointPeriodsOfTheSine) {
  EXPECT_TRUE(Checked("optType_SJ_0"));
  EXPECT_TRUE(Checked("optFW_0"));
  EXPECT_TRUE(Checked("optFS_2"));
  EXPECT_EQ(TextOf("txtXmin_SJ"), "1");
  EXPECT_FALSE(Enabled("txtXmin_SJ"));
  for (const char* shown : {"optFS_0", "optFS_1", "optFS_2", "Label_28", "Image3_0", "chkDCZ"})
    EXPECT_FALSE(Hidden(shown)) << shown;
  for (const char* hidden : {"Label_29", "txtXmax_SJ", "Image_sj_fw", "Image3_1", "Image3_2"})
    EXPECT_TRUE(Hidden(hidden)) << hidden;
  // Reset writes the coefficients and radians, and leaves kind and range alone.
  Choose("optType_SJ_6");
  Type("txtA_sin", "3");
  Type("txtF_sin", "pi");
  Tick("chkHD_SJ", false);
  Press("cmdCancel_sin");
  EXPECT_EQ(TextOf("txtA_sin"), "1");
  EXPECT_EQ(TextOf("txtW_sin"), "1");
  EXPECT_EQ(TextOf("txtF_sin"), "0");
  EXPECT_EQ(TextOf("txtK_sin"), "0");
  EXPECT_TRUE(Checked("chkHD_SJ"));
  EXPECT_TRUE(Checked("optType_SJ_6"));
  EXPECT_TRUE(Checked("optFW_0"));
}

TEST_F(TrigTabTest, KindOptionsLayOutTheRangeControls) {
  // Tangent: symmetric, no five-point, a count that can be typed.
  Choose("optType_SJ_2");
  EXPECT_TRUE(Checked("optFS_0"));
  EXPECT_TRUE(Hidden("optFS_2"));
  EXPECT_TRUE(Enabled("txtXmin_SJ"));
  EXPECT_TRUE(Hidden("chkDCZ"));
  EXPECT_FALSE(Checked("chkZZ"));
  EXPECT_TRUE(Hidden("Image3_0"));
  EXPECT_FALSE(Hidden("Image3_2"));
  // Symmetric already chosen: the typed count stays.
  Type("txtXmin_SJ", "3");
  Choose("optType_SJ_3");
  EXPECT_EQ(TextOf("txtXmin_SJ"), "3");
  // Sine again: five-point shown and chosen, the count fixed at 1.
  Choose("optType_SJ_0");
  EXPECT_TRUE(Checked("optFS_2"));
  EXPECT_FALSE(Hidden("optFS_2"));
  EXPECT_EQ(TextOf("txtXmin_SJ"), "1");
  EXPECT_FALSE(Enabled("txtXmin_SJ"));
  EXPECT_TRUE(Checked("chkDCZ") && Checked("chkZZ") && Checked("chkND"));
  // Arctangent: range mode over the view, the sign position kept.
  Choose("optType_SJ_6");
  EXPECT_FALSE(Enabled("optFW_0"));
  EXPECT_TRUE(Checked("optFW_1"));
  EXPECT_EQ(Range(), Range_t("-5", " 5"));
  EXPECT_FALSE(Hidden("Image_sj_fw"));
  EXPECT_TRUE(Hidden("optFS_0"));
  // Arcsine: -1 to 1, and the boxes keep the ends inside.
  Choose("optType_SJ_4");
  EXPECT_EQ(Range(), Range_t("-1", "1"));
  const std::pair<const char*, Range_t> typed[] = {
      {"2", {"-1", "1"}}, {"-1", {"-1", "1"}}, {".5", {"-1", ".5"}}, {"abc", {"-1", "abc"}}};
  for (const auto& [end, want] : typed) {
    Type("txtXmax_SJ", end);
    EXPECT_EQ(Range(), want) << end;
  }
  Type("txtXmin_SJ", "1");
  EXPECT_EQ(TextOf("txtXmin_SJ"), "-1");
  Type("txtXmin_SJ", "0.25");
  EXPECT_EQ(TextOf("txtXmin_SJ"), "0.25");
  // Not for the arctangent.
  Choose("optType_SJ_6");
  Type("txtXmax_SJ", "9");
  EXPECT_EQ(TextOf("txtXmax_SJ"), "9");
}

TEST_F(TrigTabTest, RangeAndStartOptions) {
  Tick("chkHD_SJ", false);
  Choose("optFW_1");
  EXPECT_EQ(Range(), Range_t("0", "360"));
  EXPECT_TRUE(Hidden("optFS_0") && Hidden("optFS_1") && Hidden("optFS_2") && Hidden("Label_28"));
  EXPECT_FALSE(Hidden("txtXmax_SJ"));
  EXPECT_TRUE(Enabled("txtXmin_SJ"));
  Tick("chkHD_SJ");
  EXPECT_EQ(Range(), Range_t("0", "360"));  // until range mode is chosen again
  Choose("optFW_0");
  Choose("optFW_1");
  EXPECT_EQ(Range(), Range_t("0", "2*PI"));
  // Given start: its box shows "0"; symmetric hides it and keeps the text.
  Choose("optFW_0");
  Choose("optFS_1");
  EXPECT_FALSE(Hidden("Label_29"));
  EXPECT_FALSE(Hidden("txtXmax_SJ"));
  EXPECT_EQ(Range(), Range_t("1", "0"));
  EXPECT_TRUE(Enabled("txtXmin_SJ"));
  Type("txtXmax_SJ", "pi/2");
  Choose("optFS_0");
  EXPECT_TRUE(Hidden("txtXmax_SJ"));
  EXPECT_EQ(TextOf("txtXmax_SJ"), "pi/2");
  EXPECT_TRUE(Enabled("txtXmin_SJ"));
}

TEST_F(TrigTabTest, OkStoresTheDefaultSineAfterTheRangeQuestion) {
  dialog.model.GraphList.push_back({&qgraph::KindTraits<qgraph::CircleRecord>::Kind, 0});
  dialog.multImage = false;
  // 0..2π leaves the view: Cancel stores nothing and clears nothing.
  EXPECT_TRUE(PressOK(qui::kCancel));
  EXPECT_EQ(Prompts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(dialog.model.TrigCount, 0);
  EXPECT_EQ(dialog.clears, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
  // OK: cleared first, then stored alone with its line.
  EXPECT_TRUE(PressOK(qui::kOK));
  EXPECT_EQ(dialog.clears, 1);
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{qgraph::kCaptionCoordSystem, kLine0}));
  ASSERT_EQ(dialog.model.TrigCount, 1);
  const TrigRecord& r = Item(0);
  EXPECT_EQ(r.Intervals, (std::vector<XInterval>{{0, 6.28318530717958, 0, 0}}));
  ASSERT_EQ(r.KeyPoints.size(), 5u);
  EXPECT_EQ(r.KeyPoints[3].XLabel, "(3@p)/2");
  EXPECT_EQ(r.KeyPoints[3].Y, -1);
  EXPECT_EQ(std::tie(r.DrawSymmetryAxes, r.MarkExtrema, r.MarkZeros),
            std::make_tuple(int16_t{-1}, int16_t{-1}, int16_t{-1}));
  EXPECT_EQ(std::tie(r.RangeMode, r.StartMode), std::make_tuple(int16_t{0}, int16_t{1}));
  EXPECT_EQ(std::tie(r.LineStyle, r.LineWidth, r.LineColor), std::make_tuple(int16_t{2}, 1.5f, 0x0000FF));
  EXPECT_EQ(dialog.model.ItemXTo, 6.28318530717958);
  EXPECT_EQ(dialog.redraws, 1);
  // Several images: the list is kept and the next number follows.
  dialog.multImage = true;
  Choose("optFS_0");
  Type("txtW_sin", "2");
  EXPECT_FALSE(PressOK());  // -π/2..π/2 is inside the view
  EXPECT_EQ(dialog.clears, 1);
  EXPECT_EQ(qgraph::Caption(dialog.model.GraphList.back()), "三角函数(SJ)  1");
  EXPECT_EQ(Item(1).KeyPoints[0].XLabel, "-(@p)/2");
}

TEST_F(TrigTabTest, RefusalsClearNothingAndStoreNothing) {
  dialog.multImage = false;
  dialog.model.GraphList.push_back({&qgraph::KindTraits<qgraph::CircleRecord>::Kind, 0});
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;
    int kind;
    const char *prompt, *title;
  };
  const Case cases[] = {
      {"W = 0", {{"txtW_sin", "0"}}, 0, qgraph::kMsgRange, qui::kDefaultTitle},
      {"W rejected", {{"txtW_sin", "2*"}}, 2, qgraph::kMsgRange, qui::kDefaultTitle},
      {"start rejected", {{"txtXmin_SJ", "pi+"}}, 6, qgraph::kMsgRange, qui::kDefaultTitle},
      {"reversed", {{"txtXmin_SJ", "2"}, {"txtXmax_SJ", "-2"}}, 7, qgraph::kMsgRange, qui::kDefaultTitle},
      // "0-2" reads 0 in the box (kept) but evaluates to -2.
      {"arcsin below -1", {{"txtXmin_SJ", "0-2"}}, 4, qgraph::kMsgArcRange, qui::kDefaultTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(("optType_SJ_" + std::to_string(c.kind)).c_str());
    for (const auto& [box, text] : c.typed) Type(box, text);
    prompter->AnswerMsgBox(qui::kOK);
    Press("cmdOK_sin");
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, c.prompt);
    EXPECT_EQ(prompter->calls().back().title, c.title);
    Press("cmdCancel_sin");
  }
  EXPECT_EQ(dialog.model.TrigCount, 0);
  EXPECT_EQ(dialog.clears, 0);
  EXPECT_EQ(dialog.model.GraphList.size(), 2u);
  EXPECT_EQ(dialog.redraws, 0);
}

TEST_F(TrigTabTest, TangentArcsAndDegreesThroughTheTab) {
  // y = tan x over one period, in the view: no question.
  Choose("optType_SJ_2");
  EXPECT_FALSE(PressOK());
  EXPECT_EQ(Item(0).Intervals, (std::vector<XInterval>{{-1.37, 1.37, -1, -1}}));
  // Arcsine -1..1 in degree mode: x is not converted, no question.
  Choose("optType_SJ_4");
  Tick("chkHD_SJ", false);
  EXPECT_FALSE(PressOK());
  EXPECT_EQ(Item(1).Intervals, (std::vector<XInterval>{{-1, 1, 0, 0}}));
  EXPECT_EQ(Item(1).Radians, 0);
  // Arccotangent above a short view: the question, on its own extent.
  dialog.model.ViewYMax = 2;
  Choose("optType_SJ_7");
  EXPECT_TRUE(PressOK(qui::kCancel));
  EXPECT_NEAR(dialog.model.ItemYTo, kPi15 / 2 + std::atan(5.0), 1e-12);
  EXPECT_EQ(dialog.model.TrigCount, 2);
}

TEST_F(TrigTabTest, ModifyRoundTripsLeaveEveryRecordUnchanged) {
  using Fill = std::vector<std::pair<const char*, const char*>>;
  struct Item_t {
    const char* name;
    std::vector<const char*> clicks;  // options, in order
    Fill typed;
    std::vector<const char*> untick;
  };
  const Item_t items[] = {
      {"sine symmetric, phase and markers", {"optFS_0"}, {{"txtF_sin", "pi/3"}, {"txtXmin_SJ", "2"}}, {"chkZZ"}},
      {"cosine given start", {"optType_SJ_1", "optFS_1"}, {{"txtXmax_SJ", "-1"}, {"txtA_sin", "2"}}, {}},
      {"cosine range", {"optType_SJ_1", "optFW_1"}, {{"txtXmin_SJ", "-2"}, {"txtXmax_SJ", "3"}}, {"chkDCZ"}},
      {"sine range after given start", {"optFS_1", "optFW_1"}, {{"txtXmax_SJ", "4"}}, {}},
      {"tangent given start", {"optType_SJ_2", "optFS_1"}, {{"txtW_sin", "2"}, {"txtXmin_SJ", "2"}}, {}},
      {"cotangent range", {"optType_SJ_3", "optFW_1"}, {{"txtA_sin", "2"}, {"txtXmin_SJ", "-4"}}, {}},
      {"arcsine", {"optType_SJ_4"}, {{"txtXmin_SJ", "-0.5"}}, {}},
      {"arctangent, degrees", {"optType_SJ_6", "chkHD_SJ"}, {{"txtXmin_SJ", "-3"}}, {}},
  };
  for (const Item_t& it : items) {
    Press("cmdCancel_sin");
    Choose("optType_SJ_0");
    for (const char* c : it.clicks) Control<QAbstractButton>(c)->click();
    for (const auto& [box, text] : it.typed) Type(box, text);
    for (const char* box : it.untick) Tick(box, false);
    PressOK();
  }
  const int16_t n = dialog.model.TrigCount;
  ASSERT_EQ(n, static_cast<int16_t>(std::size(items)));
  EXPECT_EQ(Item(1).StartMode, 2);  // given start
  EXPECT_EQ(Item(3).StartMode, 2);  // kept while hidden in range mode
  EXPECT_EQ(Item(7).Radians, 0);
  const std::vector<TrigRecord> stored = dialog.model.TrigRecords;
  const std::vector<std::string> list = qgraph::Captions(dialog.model.GraphList);
  for (int16_t i = 0; i < n; ++i) {
    SCOPED_TRACE(items[i].name);
    ReopenInModify("sj", i);
    PressOK();
    EXPECT_TRUE(Fields(Item(static_cast<size_t>(i))) == Fields(stored[static_cast<size_t>(i)]));
    EXPECT_EQ(dialog.model.TrigCount, n);
    EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), list);
  }
  // The re-opened controls show the stored choices.
  ReopenInModify("sj", 1);
  EXPECT_TRUE(Checked("optType_SJ_1") && Checked("optFW_0") && Checked("optFS_1"));
  EXPECT_FALSE(Hidden("txtXmax_SJ"));
  EXPECT_EQ(Range(), Range_t("1", "-1"));
  ReopenInModify("sj", 3);
  EXPECT_TRUE(Checked("optFW_1") && Checked("optFS_1"));
  EXPECT_TRUE(Hidden("optFS_1"));  // range mode shows no start option
  ReopenInModify("sj", 0);
  EXPECT_FALSE(Checked("chkZZ"));
  EXPECT_TRUE(Checked("optFS_0"));
  EXPECT_EQ(TextOf("txtF_sin"), "pi/3");
}

TEST_F(TrigTabTest, ModifyKeepsTheLineAndDropsStaleKeyPoints) {
  dialog.model.GraphList.push_back({&qgraph::KindTraits<qgraph::CircleRecord>::Kind, 0});
  PressOK();  // the default sine with five key points
  ASSERT_EQ(Item(0).KeyPoints.size(), 5u);
  dialog.multImage = false;
  ReopenInModify("sj", 0);
  Choose("optFW_1");
  Type("txtXmax_SJ", "3");
  EXPECT_FALSE(PressOK());
  EXPECT_TRUE(Item(0).KeyPoints.empty());
  EXPECT_EQ(Item(0).Intervals, (std::vector<XInterval>{{0, 3, 0, 0}}));
  EXPECT_EQ(dialog.model.TrigCount, 1);
  // Cleared for the single image, yet the modified item keeps its line.
  EXPECT_EQ(qgraph::Captions(dialog.model.GraphList), (std::vector<std::string>{qgraph::kCaptionCoordSystem, kLine0}));
}

TEST_F(TrigTabTest, RegisteredAsTabZero) {
  qgraph::RegisterFunctionTabs();
  const auto* it = graphtabtest::RegisteredAt(0);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->caption, "三角函数");
  ASSERT_NE(it->kind, nullptr);
  EXPECT_STREQ(it->kind->code, "sj");
  auto made = it->make(dialog, nullptr);
  EXPECT_NE(made->Page()->findChild<QPushButton*>("cmdOK_sin"), nullptr);
}

}  // namespace
}  // namespace trigtest
