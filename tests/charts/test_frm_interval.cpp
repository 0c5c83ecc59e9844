// frmInterval by its controls: its settings row at load and at close, the
// presses of "确定" with what they draw or refuse, the kind pictures and the
// colour swatch, and the dialog driven unseen as the inequality tool does.
#include <gtest/gtest.h>

#include <QGroupBox>

#include "charts/chart_drawer.h"
#include "charts/frm_interval.h"
#include "charts/number_line.h"
#include "charts/services.h"
#include "core/shape_names.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

// Works the number line dialog through its controls and judges it by the roles of the shapes
// drawn, the messages asked, the shared shape name list and the settings row. A stored row must be
// in place before the dialog loads, and a message box or colour answer must be queued before the
// click that asks for it. Each press of cmdOK adds shapes and their names; closing gathers the
// shapes into one group and saves the row. Two tests go below the dialog, to the text format of
// the row and to the drawing of marks.
class FrmIntervalTest : public chartstest::ChartDialogTest<qcharts::FrmInterval> {
 protected:
  std::vector<std::string> Roles() {
    std::vector<std::string> out;
    for (const Shape& s : DocShapes()) out.push_back(Role(s));
    return out;
  }
  // The scan runs on past the first match, so the result is the match nearest the end of the list,
  // or null if there is none. The pointer goes into the document's own list: fetch it again after
  // anything is drawn or erased.
  const Shape* Last(const std::string& role) {
    const Shape* found = nullptr;
    for (const Shape& s : DocShapes())
      if (Role(s) == role) found = &s;
    return found;
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    for (const auto& c : prompter->calls()) out.push_back(c.prompt);
    return out;
  }
};

TEST(SettingsText, ValuesHoldingTheSeparatorKeepTheirPlaces) {
  // The values hold the separator whole, in part and next to a value that starts with @, and also
  // the escape character itself. The pair of empty strings must come back as two values, not as
  // none.
  const std::vector<std::vector<std::string>> cases = {
      {"-5", "5", "5", " 0", "0", "1", "0"},
      {"a@@b", "c", "@", "@@@", "\\", "x\\@y", ""},
      {"", ""},
  };
  for (const auto& values : cases) EXPECT_EQ(qcharts::SplitSettings(qcharts::JoinSettings(values)), values);
  // Rows written before the escape read as they always did.
  EXPECT_EQ(qcharts::SplitSettings("-5@@5@@c:\\x"), (std::vector<std::string>{"-5", "5", "c:\\x"}));
}

// The seven fields are minimum, maximum, length, axis only, the index of the chosen optKD option,
// chkNoX and chkKD. In the second row the fifth field is 1, so optKD_1 is chosen; the first row
// has 1 there too, but axis only overrides it. The fourth field carries a leading space, which
// loading accepts and saving writes.
TEST_F(FrmIntervalTest, LoadAppliesAFullRowOnly) {
  struct Case {
    const char* data;
    const char* xmin;
    const char* xmax;
    const char* length;
    bool axisOnly, autoTicks, noX, fullTicks;
  } cases[] = {
      // Axis only: automatic ticks whatever the row says.
      {"-3@@4@@6@@ 1@@1@@0@@1", "-3", "4", "6", true, true, false, true},
      {"-2@@8@@10@@ 0@@1@@1@@0", "-2", "8", "10", false, false, true, false},
      // A partial or empty row leaves the layout's defaults.
      {"-3@@4@@6", "-5", "5", "5", false, true, true, false},
      {"", "-5", "5", "5", false, true, true, false},
  };
  for (const Case& c : cases) {
    StoreRow(qcharts::kNumberLineSettingsRow, c.data);
    Open();
    EXPECT_EQ(Text("txtXmin"), c.xmin) << c.data;
    EXPECT_EQ(Text("txtXmax"), c.xmax) << c.data;
    EXPECT_EQ(Text("txtLengthOfAxis"), c.length) << c.data;
    EXPECT_EQ(Checked("chkNumberAxisOnly"), c.axisOnly) << c.data;
    EXPECT_EQ(Checked("optKD_0"), c.autoTicks) << c.data;
    EXPECT_EQ(Checked("optKD_1"), !c.autoTicks) << c.data;
    EXPECT_EQ(Checked("chkNoX"), c.noX) << c.data;
    EXPECT_EQ(Checked("chkKD"), c.fullTicks) << c.data;
    EXPECT_EQ(Enabled("Frame1"), !c.axisOnly) << c.data;
    EXPECT_EQ(Enabled("optKD_0"), c.axisOnly) << c.data;
    EXPECT_TRUE(Checked("optColor_0"));
    // The first bracket stands 10 above the axis; the next press goes 5 higher.
    EXPECT_EQ(form->State().NextIntervalHeight(), 10);
    EXPECT_TRUE(prompter->calls().empty());
    form.reset();
  }
}

TEST_F(FrmIntervalTest, PressesDrawTheAxisOnceAndOneIntervalEach) {
  Open();
  Click("optNLTaNBTb");
  SetText("txtA", "-1");
  SetText("txtB", "2");
  Click("cmdOK");
  EXPECT_EQ(Roles(), (std::vector<std::string>{"数轴", "原点", "原点字母O", "刻度线1", "数字1", "区间曲线", "点a",
                                               "点b", "文本a", "文本b"}));
  const Shape* bracket = Last("区间曲线");
  ASSERT_NE(bracket, nullptr);
  // The span from -1 to 2 is 3 units, so a width of 42 makes a unit 14 wide and puts zero at 166 +
  // 14 = 180. The axis is at height 180 as well, and 180 - 10 gives the top of 170.
  EXPECT_FLOAT_EQ(bracket->left, 166);
  EXPECT_FLOAT_EQ(bracket->top, 170);
  EXPECT_FLOAT_EQ(bracket->width, 42);
  EXPECT_EQ(Last("文本a")->textFrame.story.text, U"-1\r");
  // Once an axis is drawn Frame2 is locked, since later intervals go onto that same axis. A
  // refused press leaves it enabled.
  EXPECT_FALSE(Enabled("Frame2"));
  EXPECT_EQ(form->windowTitle().toStdString(), "在word中绘制当区间成功！");

  Click("optBigThanA");
  SetText("txtA", "sqr(2)");
  Click("cmdOK");
  const std::vector<std::string> roles = Roles();
  EXPECT_EQ(std::count(roles.begin(), roles.end(), "数轴"), 1);
  bracket = Last("区间曲线");
  EXPECT_FLOAT_EQ(bracket->top, 165);  // 15 above the axis
  const Shape* root = Last("文本sqr(2)");
  ASSERT_NE(root, nullptr);
  // The root is written as an EQ field, so the test looks for the field code in the label's text.
  // The shape's role still carries the entry as typed.
  EXPECT_NE(root->textFrame.story.text.find(U"EQ"), std::u32string::npos);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmIntervalTest, RefusalsLeaveTheDocumentAndTheDialogUsable) {
  struct Case {
    const char* name;
    const char* xmin;
    const char* length;
    const char* kind;
    const char* a;
    std::string message;  // a part of the message shown
    const char* xminAfter;
  } cases[] = {
      {"minimum above 0", "0.3", "5", "optBigThanA", "1", qcharts::kMsgNotThreeElements, "0"},
      {"endpoint off the line", "-5", "5", "optBigThanA", "9", qcharts::kMsgOutOfRange, "-5"},
      {"no kind", "-5", "5", nullptr, "1", qcharts::kMsgNoKind, "-5"},
      {"no length", "-5", "0", "optBigThanA", "1", "您所输入的数据范围有误，请检查后重新输入！", "-5"},
      {"length beyond 16 bits", "-5", "2000", "optBigThanA", "1", "您所输入的数据范围有误，请检查后重新输入！", "-5"},
      {"unreadable endpoint", "-5", "5", "optBigThanA", "1+", "cmdOk_Click-->line 3", "-5"},
  };
  for (const Case& c : cases) {
    Open();
    SetText("txtXmin", c.xmin);
    SetText("txtLengthOfAxis", c.length);
    // A null kind leaves no option chosen, which is the refusal that case is after.
    if (c.kind) Click(c.kind);
    SetText("txtA", c.a);
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK");
    ASSERT_EQ(prompter->calls().size(), 1u) << c.name;
    EXPECT_NE(prompter->calls().back().prompt.find(c.message), std::string::npos)
        << c.name << ": " << prompter->calls().back().prompt;
    // Only the minimum above 0 is changed by the dialog itself, from 0.3 to 0; the other entries
    // stay as typed.
    EXPECT_EQ(Text("txtXmin"), c.xminAfter) << c.name;
    EXPECT_TRUE(DocShapes().empty()) << c.name;
    EXPECT_TRUE(Enabled("Frame2")) << c.name;
    // A refused press must leave no names behind either, because closing the dialog works on what
    // was drawn.
    EXPECT_EQ(qcore::ShapeNames().count, 0) << c.name;
    // Put right, the same dialog draws.
    SetText("txtXmin", "-5");
    // The entries of all the cases are put back, whichever one was wrong, and a kind is clicked
    // because one case had none.
    SetText("txtLengthOfAxis", "5");
    Click("optBigThanA");
    SetText("txtA", "1");
    Click("cmdOK");
    EXPECT_FALSE(DocShapes().empty()) << c.name;
    EXPECT_EQ(ends, 0);
    form.reset();
    // The next case needs an empty document and name list, and a new prompter: with the old one,
    // the count of exactly one message would include this case's refusal.
    app->ActiveDocument().Data().shapes.clear();
    qcore::ResetShapeNameList();
    prompter = std::make_shared<qui::ScriptedPrompter>();
    qui::SetPrompter(prompter);
  }
}

TEST_F(FrmIntervalTest, CloseGroupsWhatStillExistsAndSavesTheRow) {
  Open();
  SetText("txtXmax", "4.5");
  Click("optBigThanA");
  SetText("txtA", "2");
  Click("cmdOK");
  Click("optLessThanA");
  SetText("txtA", "-2");
  Click("cmdOK");
  // The user deletes the second bracket before closing.
  auto& shapes = app->ActiveDocument().Data().shapes;
  const size_t before = shapes.size();
  // Searching from the back finds the last bracket. A reverse iterator's base() points one past
  // its element, so for a match at index 7 base() is at 8 and the 1 taken off leads back to 7.
  // Erasing from the data directly leaves the name list as it was, so closing meets a name whose
  // shape is gone.
  shapes.erase(std::find_if(shapes.rbegin(), shapes.rend(), [](const Shape& s) { return Role(s) == "区间曲线"; })
                   .base() - 1);
  Click("cmdCancel");
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(DocShapes().size(), 1u);
  const Shape& group = DocShapes().front();
  EXPECT_EQ(Role(group), "区间");
  EXPECT_EQ(group.children.size(), before - 1);
  EXPECT_FALSE(group.behindText);
  EXPECT_EQ(RowData(qcharts::kNumberLineSettingsRow), "-5@@4.5@@5@@ 0@@0@@1@@0");
}

TEST_F(FrmIntervalTest, CloseWithoutDrawingSavesTheRowOnly) {
  StoreRow(qcharts::kNumberLineSettingsRow, "-2@@8@@10@@ 0@@1@@0@@1");
  Open();
  Control<QCheckBox>("chkNoX")->setChecked(true);
  form->close();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(DocShapes().empty());
  // Only the sixth field changes, from 0 to 1. The fifth keeps its 1 although the tick options are
  // disabled while axis only is off.
  EXPECT_EQ(RowData(qcharts::kNumberLineSettingsRow), "-2@@8@@10@@ 0@@1@@1@@1");
}

TEST_F(FrmIntervalTest, AxisOnlyDrawsListedTicksAndCloses) {
  Open();
  Control<QCheckBox>("chkNumberAxisOnly")->setChecked(true);
  EXPECT_FALSE(Enabled("Frame1"));
  Click("optKD_1");
  EXPECT_TRUE(Enabled("txtNumberList"));
  SetText("txtNumberList", "1/2,-3");
  Click("cmdOK");
  // With axis only, one press draws, groups and ends the dialog; when intervals are drawn it stays
  // open until it is closed.
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(DocShapes().size(), 1u);
  std::vector<std::string> roles;
  for (const Shape& c : DocShapes().front().children) roles.push_back(Role(c));
  EXPECT_EQ(roles, (std::vector<std::string>{"数轴", "原点", "原点字母O", "刻度线1", "数字1", "刻度1/2", "文字1/2",
                                             "刻度-3", "文字-3"}));
  // Child 6 is the label of 1/2, right after its tick at 5.
  EXPECT_FLOAT_EQ(DocShapes().front().children[6].height, 40);
  EXPECT_EQ(RowData(qcharts::kNumberLineSettingsRow), "-5@@5@@5@@ 1@@1@@1@@0");
}

TEST_F(FrmIntervalTest, KindPicturesAndColourSwatch) {
  Open();
  SetText("txtB", "7");
  ClickLabel("imgInterval_5");
  EXPECT_TRUE(Checked("optNLTaLTb"));
  EXPECT_TRUE(Enabled("txtB"));
  ClickLabel("imgInterval_1");
  EXPECT_TRUE(Checked("optNoLessThanA"));
  // Clicking the chosen option again, even twice in a row, keeps it.
  Click("optNoLessThanA");
  Click("optNoLessThanA");
  EXPECT_TRUE(Checked("optNoLessThanA"));
  // The options for one and for two endpoints must exclude each other. Going back to one endpoint
  // disables txtB but keeps its text.
  EXPECT_FALSE(Checked("optNLTaLTb"));
  EXPECT_FALSE(Enabled("txtB"));
  EXPECT_EQ(Text("txtB"), "7");

  // The swatch answers only with "指定"; a cancelled picker keeps its colour.
  ClickLabel("labIntervalColor");
  EXPECT_TRUE(prompter->calls().empty());
  // The colour is chosen after the kind, because choosing a kind puts optColor_0 back.
  Click("optColor_1");
  EXPECT_FALSE(Checked("optColor_0"));
  // Answers are used in order: the first click gets red, the second is cancelled, so the bracket
  // must come out red.
  prompter->AnswerColor(qcharts::RGB(255, 0, 0)).AnswerColor(std::nullopt);
  ClickLabel("labIntervalColor");
  ClickLabel("labIntervalColor");
  SetText("txtA", "1.5");
  Click("cmdOK");
  EXPECT_EQ(Last("区间曲线")->line.foreColor, qcharts::RGB(255, 0, 0));
  // Choosing a kind again goes back to random colours.
  Click("optBigThanA");
  EXPECT_TRUE(Checked("optColor_0"));
}

TEST_F(FrmIntervalTest, DrawnByTheInequalityToolWithoutBeingShown) {
  StoreRow(qcharts::kNumberLineSettingsRow, "-5@@5@@8@@ 0@@0@@1@@1");
  qcharts::IntervalDialog& dialog = qcharts::frmInterval();
  EXPECT_FALSE(qcharts::IntervalForm().isVisible());
  // The dialog has already loaded the row, so these entries replace its -5 and 5 while the length
  // 8 and the full ticks stay in force.
  dialog.SetTxtXmin("-4");
  dialog.SetTxtXmax("6");
  dialog.SetTxtA("3/2");
  dialog.SetOption(qcharts::IntervalDialog::OneEndpointKind::optNoBigThanA);
  dialog.cmdOK_Click();
  EXPECT_TRUE(prompter->calls().empty());
  EXPECT_TRUE(Ends([&] { dialog.cmdCancel_Click(); }));
  ASSERT_EQ(DocShapes().size(), 1u);
  const Shape& group = DocShapes().front();
  EXPECT_EQ(Role(group), "区间");
  std::vector<std::string> roles;
  for (const Shape& c : group.children) roles.push_back(Role(c));
  // Full ticks from the row: every whole value labelled, the bracket at 10.
  EXPECT_EQ(std::count(roles.begin(), roles.end(), "数轴"), 1);
  // rfind at position 0 tests for a prefix, which the unit tick 刻度线1 shares. The 11 whole values
  // from -4 to 6 less 0 and 1 make 9, and the unit tick makes 10.
  EXPECT_EQ(std::count_if(roles.begin(), roles.end(), [](const std::string& r) { return r.rfind("刻度", 0) == 0; }),
            10);  // -4..6 but 0 and 1, and the unit tick
  EXPECT_EQ(roles.back(), "文本3/2");
  EXPECT_EQ(RowData(qcharts::kNumberLineSettingsRow), "-4@@6@@8@@ 0@@0@@1@@1");
}

TEST_F(FrmIntervalTest, DrawingThatFailsPartWayLeavesNothing) {
  qcharts::Mark line;
  line.role = "数轴";
  line.points = {{0, 0}, {10, 0}};
  qcharts::Mark broken = line;
  broken.role = "刻度";
  broken.points = {{0, 0}};  // a line needs both ends
  // Two good marks come before the broken one, so shapes or names left over from them would show
  // in the counts.
  EXPECT_THROW(qcharts::DrawChartMarks({line, line, broken}), std::exception);
  EXPECT_TRUE(DocShapes().empty());
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  qcharts::DrawChartMarks({line});
  // One shape and one name, not three: the failed call has no effect on the next.
  EXPECT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(qcore::ShapeNames().count, 1);
}

}  // namespace
