// frmZFT by its controls: its row at load and at close, the kinds' defaults,
// one group per press with a fill per bar, and refusals that leave the
// dialog usable.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <set>

#include "charts/frm_zft.h"
#include "charts/histogram.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

// Drives the histogram dialog through its controls and checks the settings row, the drawn group
// and the refusal messages. Choosing a kind also rewrites other controls, such as the y caption
// and the axis break, so tests click the kind first and change the details afterwards. A press on
// cmdOK_0 draws and leaves the dialog open, while cmdOK_1 and closing the form end it and save the
// row. The helpers read and write the data box and count a group's children by role.
class FrmZFTTest : public chartstest::ChartDialogTest<qcharts::FrmZFT> {
 protected:
  void SetData(const QString& text) { Control<QPlainTextEdit>("txtData")->setPlainText(text); }
  QString Data() { return Control<QPlainTextEdit>("txtData")->toPlainText(); }
  // isHidden tells whether the widget itself was hidden, whatever the state of its parents, so it
  // reflects what the chosen kind did to the control.
  bool Shown(const char* name) { return !Control<QWidget>(name)->isHidden(); }
  // Counts direct children whose whole role equals the text. The comparison yields 0 or 1, which
  // is added to n.
  int Count(const Shape& group, const std::string& role) {
    int n = 0;
    for (const Shape& c : group.children) n += Role(c) == role;
    return n;
  }
};

// The row's order is kind, x length, y length, start, class width, x caption, y caption, three
// tick entries, data, colour box, colour option, decimals, axis break and style: sixteen values.
TEST_F(FrmZFTTest, LoadRestoresWhatTheRowHolds) {
  // A full row: the relative kind, with its saved caption and axis break.
  StoreRow(qcharts::kHistogramSettingsRow,
           "1@@8@@5@@0@@2.5@@分数@@频率@@10@@90@@10@@1:2\n3@@0@@1@@2@@0@@1");
  Open();
  EXPECT_TRUE(Checked("optZFT_1"));
  EXPECT_TRUE(Shown("optData_1"));
  EXPECT_EQ(Text("txtLenX"), "8");
  EXPECT_EQ(Text("txtLenY"), "5");
  EXPECT_EQ(Text("txtChuZhi"), "0");
  EXPECT_EQ(Text("txtZJ"), "2.5");
  EXPECT_EQ(Text("txtTextX"), "分数");
  EXPECT_EQ(Text("txtTextY"), "频率");  // the saved caption over the kind's own
  EXPECT_EQ(Text("txtYkd_0"), "10");
  EXPECT_EQ(Text("txtYkd_1"), "90");
  EXPECT_EQ(Text("txtYkd_2"), "10");
  EXPECT_EQ(Data(), "1:2\n3");
  EXPECT_FALSE(Checked("chkColor"));
  EXPECT_TRUE(Checked("optColor_1"));
  EXPECT_EQ(Text("txtXSWS"), "2");
  EXPECT_FALSE(Checked("chkZX"));  // the saved state over the kind's
  EXPECT_TRUE(Checked("optStyle_1"));
  // Ticks are never remembered.
  EXPECT_FALSE(Checked("chkYKd"));
  EXPECT_FALSE(Enabled("txtYkd_0"));
  form.reset();

  // A partial row: the kind's defaults stand where the row stops.
  StoreRow(qcharts::kHistogramSettingsRow, "0@@7");
  Open();
  EXPECT_TRUE(Checked("optZFT_0"));
  EXPECT_FALSE(Shown("optData_1"));
  EXPECT_EQ(Text("txtLenX"), "7");
  EXPECT_EQ(Text("txtLenY"), "4");
  EXPECT_EQ(Text("txtTextY"), "频数");
  EXPECT_TRUE(Checked("chkZX"));
  EXPECT_EQ(Data(), "3,5,6,4,7,5,4\n");
  EXPECT_TRUE(Checked("optStyle_0"));
  form.reset();

  // An empty row, and one whose indices name no button: the layout's defaults.
  for (const char* data : {"", "9@@6@@4@@20@@10@@样本@@频数@@100@@700@@100@@3@@7@@5@@3@@8@@4"}) {
    // In the second row 9, 5 and 4 match no kind, colour or style option, and 7 and 8 are no check
    // box states. The boxes then stay as the layout has them: chkColor ticked, chkZX clear.
    StoreRow(qcharts::kHistogramSettingsRow, data);
    Open();
    EXPECT_FALSE(Checked("optZFT_0") || Checked("optZFT_1") || Checked("optZFT_2")) << data;
    EXPECT_EQ(Text("txtTextY"), "频数") << data;
    EXPECT_FALSE(Checked("chkZX")) << data;
    EXPECT_TRUE(Checked("chkColor")) << data;
    EXPECT_TRUE(Checked("optColor_0")) << data;
    EXPECT_TRUE(Checked("optStyle_0")) << data;
    form.reset();
  }
}

TEST_F(FrmZFTTest, KindsAndTicksSetTheirControls) {
  Open();
  struct Case {
    const char* option;
    const char* caption;
    bool axisBreak, secondData;
  } cases[] = {
      {"optZFT_1", "频率/组距", true, true},
      {"optZFT_2", "数量", false, false},
      {"optZFT_0", "频数", true, false},
  };
  // The order 1, 2, 0 makes the caption change at each step and turns the axis break on, off and
  // on again, so a kind that failed to set its controls would show.
  for (const Case& c : cases) {
    Click(c.option);
    EXPECT_EQ(Text("txtTextY"), c.caption) << c.option;
    EXPECT_EQ(Checked("chkZX"), c.axisBreak) << c.option;
    EXPECT_EQ(Shown("optData_1"), c.secondData) << c.option;
  }
  Click("chkYKd");
  for (const char* box : {"txtYkd_0", "txtYkd_1", "txtYkd_2"}) EXPECT_TRUE(Enabled(box)) << box;
  Click("chkYKd");
  for (const char* box : {"txtYkd_0", "txtYkd_1", "txtYkd_2"}) EXPECT_FALSE(Enabled(box)) << box;
  Click("cmdCls");
  EXPECT_EQ(Data(), "");
}

TEST_F(FrmZFTTest, EachPressDrawsOneGroupWithAFillPerBar) {
  Open();
  Click("optZFT_2");
  SetData("4,7,2,5");
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 1u);
  const Shape& g = DocShapes()[0];
  EXPECT_EQ(Role(g), "组合");
  EXPECT_FALSE(g.behindText);
  std::set<uint32_t> fills;
  for (int i = 1; i <= 4; ++i) {
    ASSERT_EQ(Count(g, std::to_string(i) + "条形图"), 1) << i;
    for (const Shape& c : g.children)
      if (Role(c) == std::to_string(i) + "条形图") {
        EXPECT_TRUE(c.fill.visible);
        fills.insert(c.fill.foreColor);
      }
  }
  EXPECT_EQ(fills.size(), 4u);
  // The caption box now reads 数量, but the caption's role keeps the name 频数文字标注 for the bar chart.
  // Code that looks the shape up must use the role, not the typed caption.
  EXPECT_EQ(Count(g, "数量文字标注"), 0);
  EXPECT_EQ(Count(g, "频数文字标注"), 1);
  EXPECT_EQ(form->windowTitle().toStdString(), " 直方图绘制完成！");
  // The second press adds to the document's shapes, which may move them: keep
  // the first group's name, not a reference to it.
  const std::string firstName = g.name;

  // A second press, patterned, as a relative-frequency histogram: its own group.
  Click("optZFT_1");
  Click("optColor_1");
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 2u);
  // Picks whichever shape is not the first group, so the check does not depend on where a new
  // group is inserted.
  const Shape& second = DocShapes()[0].name == firstName ? DocShapes()[1] : DocShapes()[0];
  // Choosing the relative kind ticked chkZX, which is why this group has a break although the bar
  // chart had none.
  EXPECT_EQ(Count(second, "x轴折线部分"), 1);
  EXPECT_EQ(Count(second, "1频率/组距y"), 1);
  for (const Shape& c : second.children)
    if (Role(c) == "1柱状图") {
      EXPECT_GE(c.fill.pattern, 14);
      EXPECT_LE(c.fill.pattern, 47);
    }
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmZFTTest, RefusalsSayWhyAndTheDialogStaysUsable) {
  Open();
  Click("optZFT_0");
  struct Case {
    const char* data;
    bool ticks;
    const char* step;
    const char* message;
  } cases[] = {
      {"", false, "100", "您所输入的数据范围有误，请检查后重新输入！"},
      {"3,-2", false, "100", "您所输入的数据范围有误，请检查后重新输入！"},
      {"3,5", true, "0", "您指定的y轴刻度数据有误，请检查！"},
      {"3,5", true, "0.4", "您指定的y轴刻度数据有误，请检查！"},
  };
  for (const Case& c : cases) {
    SetData(c.data);
    // Click toggles the box, so it is pressed only when its state differs from the case.
    if (Checked("chkYKd") != c.ticks) Click("chkYKd");
    // 0.4 is refused like 0 because the step is rounded to a whole number first.
    SetText("txtYkd_2", c.step);
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK_0");
    EXPECT_TRUE(DocShapes().empty()) << c.data;
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, c.message) << c.data;
    // After a refusal the title still shows the busy text; it changes to the finished text only
    // when a chart is drawn.
    EXPECT_EQ(form->windowTitle().toStdString(), "正在处理，请稍等...");
  }
  SetText("txtZJ", "0");
  SetData("3,5");
  // The last case left the ticks on with a step of 0.4. Turning them off leaves the class width of
  // 0 as the reason for this fifth message.
  Click("chkYKd");
  prompter->AnswerMsgBox(qui::kOK);
  Click("cmdOK_0");
  EXPECT_TRUE(DocShapes().empty());
  EXPECT_EQ(prompter->calls().size(), 5u);
  // Mended entries draw.
  SetText("txtZJ", "10");
  SetData("5\n5\n5");
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(Count(DocShapes()[0], "3柱状图"), 1);
}

TEST_F(FrmZFTTest, CloseSavesSixteenValues) {
  Open();
  Click("optZFT_2");
  SetText("txtLenX", "8");
  SetText("txtTextX", "a@@b");
  Click("chkYKd");
  SetText("txtYkd_1", "900");
  SetData("1,2\n3");
  Click("chkColor");
  Click("optColor_1");
  SetText("txtXSWS", "2");
  // This must follow the choice of kind: optZFT_2 clears the axis break, and the click then sets
  // it, giving the 1 before the last value of the row.
  Click("chkZX");
  Click("optStyle_1");
  Click("cmdOK_1");
  EXPECT_EQ(ends, 1);
  // chkColor starts ticked, so its click saves 0. The ticked chkYKd has no place in the row,
  // although its 900 does.
  EXPECT_EQ(RowData(qcharts::kHistogramSettingsRow),
            "2@@8@@4@@20@@10@@a\\@\\@b@@数量@@100@@900@@100@@1,2\n3@@0@@1@@2@@1@@1");
}

TEST_F(FrmZFTTest, NoKindChosenDrawsABarChartAndSavesKindZero) {
  Open();
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(Count(DocShapes()[0], "1条形图"), 1);
  EXPECT_EQ(Count(DocShapes()[0], "x轴折线部分"), 0);
  form->close();
  EXPECT_EQ(ends, 1);
  // Kind 0 is what optZFT_0 saves too, so the next load ticks that option.
  EXPECT_EQ(RowData(qcharts::kHistogramSettingsRow).substr(0, 3), "0@@");
}

}  // namespace
