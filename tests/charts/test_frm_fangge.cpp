// frmFangGe by its controls: its row at load and at close, one group named
// 方格 per press, a single cell ungrouped under that name, and the refusals.
#include <gtest/gtest.h>

#include "charts/frm_fangge.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

// Sets the dialog's text boxes and options by control name, presses its buttons, then reads the
// document's shapes, the stored settings row or the recorded messages. Open loads the row, so a
// test that needs a given row stores it first. Command1 draws and leaves the dialog open for
// another press; Command2 or close() ends it and writes the row back.
class FrmFangGeTest : public chartstest::ChartDialogTest<qcharts::FrmFangGe> {};

// Fields are split at @@ in the order kind, rows, columns, width, and a missing one takes its
// default: "9@@4" gives 4 rows, then 3 columns and width 1.
TEST_F(FrmFangGeTest, LoadRestoresWhatTheRowHolds) {
  struct Case {
    const char* data;
    int kind;
    const char* rows;
    const char* columns;
    const char* width;
  } cases[] = {
      {"2@@4@@5@@0.5", 2, "4", "5", "0.5"},
      {"9@@4", -1, "4", "3", "1"},  // a kind that names no option: none chosen
      {"", -1, "3", "3", "1"},
  };
  for (const Case& c : cases) {
    StoreRow(qcharts::kGridSettingsRow, c.data);
    Open();
    EXPECT_EQ(form->Kind(), c.kind) << c.data;
    EXPECT_EQ(Text("Text1_0"), c.rows) << c.data;
    EXPECT_EQ(Text("Text1_1"), c.columns) << c.data;
    EXPECT_EQ(Text("Text1_2"), c.width) << c.data;
    form.reset();
  }
}

// The counts fit the default 3 by 3 grid: 3*3 = 9, 4+4 = 8, 2*3*4 = 24 and 4*4 = 16.
TEST_F(FrmFangGeTest, EachKindIsOneGroupNamedGrid) {
  struct Case {
    const char* option;
    size_t shapes;
  } cases[] = {{"Option1_0", 9}, {"Option1_1", 8}, {"Option1_2", 24}, {"Option1_3", 16}};
  Open();
  for (const Case& c : cases) {
    Click(c.option);
    Click("Command1");
  }
  ASSERT_EQ(DocShapes().size(), 4u);
  // Each group went to the back: the last drawn stands first.
  for (size_t i = 0; i < 4; ++i) {
    const Shape& g = DocShapes()[3 - i];
    EXPECT_EQ(Role(g), "方格");
    EXPECT_EQ(g.children.size(), cases[i].shapes) << cases[i].option;
    EXPECT_FALSE(g.behindText);
  }
  EXPECT_EQ(Role(DocShapes()[0].children[0]), "点(1,1)");
  EXPECT_EQ(form->windowTitle().toStdString(), "方格绘制已经完成，如果不需要再绘制方格，请点退出按钮关闭");
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmFangGeTest, ASingleCellTakesTheGridsName) {
  Open();
  Click("Option1_0");
  SetText("Text1_0", "1");
  SetText("Text1_1", "1");
  Click("Command1");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(Role(DocShapes()[0]), "方格");
  EXPECT_EQ(DocShapes()[0].type, qword::msoAutoShape);
}

// Rows are checked before columns: with both 0, the message is the one about rows. Text that is no
// number, such as abc, is refused like a zero.
TEST_F(FrmFangGeTest, RefusalsDrawNothing) {
  struct Case {
    const char* rows;
    const char* columns;
    const char* width;
    const char* message;
  } cases[] = {
      {"0", "0", "1", "行数不能为零或负数，请检查您的数据！"},
      {"3", "abc", "1", "列数不能为零或负数，请检查您的数据！"},
      {"3", "3", "0", "您所输入的数据范围有误，请检查后重新输入！"},
      {"3", "3000", "1", "您所输入的数据范围有误，请检查后重新输入！"},
  };
  Open();
  for (const Case& c : cases) {
    SetText("Text1_0", c.rows);
    SetText("Text1_1", c.columns);
    SetText("Text1_2", c.width);
    prompter->AnswerMsgBox(qui::kOK);
    Click("Command1");
    EXPECT_EQ(prompter->calls().back().prompt, c.message);
    EXPECT_TRUE(DocShapes().empty());
  }
  // Rows still hold 3 from the last case. No option is clicked in this test, and the press still
  // draws one shape.
  SetText("Text1_1", "3");
  SetText("Text1_2", "1");
  Click("Command1");
  EXPECT_EQ(DocShapes().size(), 1u);
}

TEST_F(FrmFangGeTest, CloseSavesTrimmedEntries) {
  Open();
  Click("Option1_3");
  SetText("Text1_0", " 4 ");
  SetText("Text1_2", "0.5 ");
  Click("Command2");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(RowData(qcharts::kGridSettingsRow), "3@@4@@3@@0.5");
  // No kind chosen is written as the first kind.
  Open();
  // Emptied after the earlier close filled it, so the reopened dialog starts with no kind chosen.
  StoreRow(qcharts::kGridSettingsRow, "");
  form.reset();
  Open();
  form->close();
  EXPECT_EQ(RowData(qcharts::kGridSettingsRow), "0@@3@@3@@1");
}

}  // namespace
