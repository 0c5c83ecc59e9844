// frmSXT by its controls: its row at load and at close, one group per press
// with a fill per sector, and refusals that leave the dialog usable.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <set>

#include "charts/frm_sxt.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

// Drives the sector chart dialog through its named controls and checks the shapes it adds and the
// settings row it writes. A test stores a row if it needs one, opens the dialog, sets the controls
// and presses a button, then reads the document, the prompts or the row. The row must be stored
// before opening, because loading is what copies it into the controls.
class FrmSXTTest : public chartstest::ChartDialogTest<qcharts::FrmSXT> {
 protected:
  void SetData(const QString& text) { Control<QPlainTextEdit>("txtData")->setPlainText(text); }
  QString Data() { return Control<QPlainTextEdit>("txtData")->toPlainText(); }
};

// Values in the row are joined by @@. The second row stops after the radius, so the data keeps its
// default; in the third, 7 and 9 match no option and fall back to option 0.
TEST_F(FrmSXTTest, LoadRestoresWhatTheRowHolds) {
  struct Case {
    const char* data;
    const char* colourOption;
    const char* radius;
    const char* dataOption;
    QString values;
  } cases[] = {
      {"1@@3@@1@@1:2:3", "optColor_1", "3", "optData_1", "1:2:3"},
      {"0@@2.5", "optColor_0", "2.5", "optData_0", "10：35：25：30\n"},
      {"7@@2@@9@@a\\@\\@b", "optColor_0", "2", "optData_0", "a@@b"},
      {"", "optColor_0", "2", "optData_0", "10：35：25：30\n"},
  };
  for (const Case& c : cases) {
    StoreRow(qcharts::kPieChartSettingsRow, c.data);
    Open();
    EXPECT_TRUE(Checked(c.colourOption)) << c.data;
    EXPECT_EQ(Text("txtR"), c.radius) << c.data;
    EXPECT_TRUE(Checked(c.dataOption)) << c.data;
    EXPECT_EQ(Data(), c.values) << c.data;
    EXPECT_TRUE(Checked("chkColor"));
    form.reset();
  }
}

TEST_F(FrmSXTTest, EachPressDrawsOneGroupOfDifferentlyFilledSectors) {
  Open();
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 1u);
  // This reference is used only until the next press, which adds to the same list.
  const Shape& g = DocShapes()[0];
  EXPECT_EQ(Role(g), "组合");
  EXPECT_FALSE(g.behindText);
  ASSERT_EQ(g.children.size(), 4u);
  std::set<uint32_t> fills;
  const size_t points[] = {37, 97, 73, 85};
  for (size_t i = 0; i < 4; ++i) {
    const Shape& s = g.children[i];
    EXPECT_TRUE(s.closed);
    EXPECT_TRUE(s.fill.visible);
    EXPECT_EQ(s.nodes.size(), points[i]);
    fills.insert(s.fill.foreColor);
  }
  EXPECT_EQ(fills.size(), 4u);
  EXPECT_EQ(Role(g.children[0]), "扇形10");
  EXPECT_EQ(form->windowTitle().toStdString(), " 扇形图绘制完成！");

  // Patterns, and a single value: one sector, not grouped.
  Click("optColor_1");
  SetData("5");
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 2u);
  // The newer drawing stands first, so index 0 is now the single sector.
  const Shape& one = DocShapes()[0];
  EXPECT_EQ(Role(one), "扇形5");
  EXPECT_TRUE(one.children.empty());
  EXPECT_GE(one.fill.pattern, 14);
  EXPECT_LE(one.fill.pattern, 47);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmSXTTest, BadDataIsRefusedAndTheDialogStaysUsable) {
  Open();
  for (const char* data : {"", "10:abc:5", "10:-5", "0:0"}) {
    SetData(data);
    // The answer is queued before the click because the message box opens during it.
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK_0");
    EXPECT_TRUE(DocShapes().empty()) << data;
  }
  ASSERT_EQ(prompter->calls().size(), 4u);
  EXPECT_EQ(prompter->calls().back().prompt, "您所输入的数据范围有误，请检查后重新输入！");
  Click("cmdCls");
  EXPECT_EQ(Data(), "");
  // Comma and line break both separate values, hence three sectors.
  SetData("1,2\n3");
  Click("cmdOK_0");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(DocShapes()[0].children.size(), 3u);
}

TEST_F(FrmSXTTest, CloseSavesFourValues) {
  Open();
  Click("optColor_1");
  SetText("txtR", "3");
  Click("optData_1");
  // The typed @@ must come back escaped, or the row would split into five values.
  SetData("1:2@@3");
  Click("cmdOK_1");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(RowData(qcharts::kPieChartSettingsRow), "1@@3@@1@@1:2\\@\\@3");
}

}  // namespace
