// frmXDT by its controls: row 6 at load and at every close, one group named
// 区间 per diagram after which the dialog is gone, and the entries that draw
// nothing with the dialog still open.
#include <gtest/gtest.h>

#include "charts/frm_xdt.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

class FrmXDTTest : public chartstest::ChartDialogTest<qcharts::FrmXDT> {};

TEST_F(FrmXDTTest, LoadRestoresWhatTheRowHolds) {
  struct Case {
    const char* data;
    const char* mode;
    const char* count;
    const char* ratio;
    const char* length;
    const char* height;
  } cases[] = {
      {"1@@5@@3:2@@10@@4", "optDF", "5", "3:2", "10", "4"},
      {"0@@4@@1:1", "optBL", "4", "1:1", "8", "2"},
      {"1", "optDF", "3", "2:1:1", "8", "2"},
      {"x@@2", "optBL", "2", "2:1:1", "8", "2"},  // a first value that reads as 0
      {"1@@7@@a\\@\\@b", "optDF", "7", "a@@b", "8", "2"},
      // Nothing remembered: the layout's texts, and the ratio mode.
      {"", "optBL", "3", "2:1:1", "8", "2"},
  };
  for (const Case& c : cases) {
    StoreRow(qcharts::kSegmentDiagramSettingsRow, c.data);
    Open();
    EXPECT_TRUE(Checked(c.mode)) << c.data;
    EXPECT_EQ(Text("txtDF"), c.count) << c.data;
    EXPECT_EQ(Text("txtBL"), c.ratio) << c.data;
    EXPECT_EQ(Text("txtLen_0"), c.length) << c.data;
    EXPECT_EQ(Text("txtLen_1"), c.height) << c.data;
    EXPECT_EQ(form->windowTitle().toStdString(), "线段图");
    form.reset();
  }
}

TEST_F(FrmXDTTest, ConfirmDrawsOneGroupThenClosesAndSaves) {
  struct Case {
    const char* mode;
    size_t lines;
    const char* row;
  } cases[] = {
      {"optDF", 7, "1@@3@@2:1:1@@8@@2"},
      {"optBL", 7, "0@@3@@2:1:1@@8@@2"},
  };
  for (const Case& c : cases) {
    StoreRow(qcharts::kSegmentDiagramSettingsRow, "");
    Open();
    const size_t before = DocShapes().size();
    Click(c.mode);
    Click("cmdOK");
    ASSERT_EQ(DocShapes().size(), before + 1) << c.mode;
    // The new group went to the back: it stands first.
    const Shape& g = DocShapes()[0];
    EXPECT_EQ(g.type, qword::msoGroup);
    EXPECT_EQ(Role(g), "区间");
    EXPECT_EQ(g.name.substr(0, std::string("区间：").size()), "区间：");
    EXPECT_FALSE(g.behindText);
    ASSERT_EQ(g.children.size(), c.lines) << c.mode;
    EXPECT_EQ(Role(g.children[0]), "线段竖线1");
    // 8 cm wide, the 6-point ticks above the segment.
    EXPECT_NEAR(g.width, 227.2, 0.01);
    EXPECT_NEAR(g.height, 6, 0.01);
    EXPECT_EQ(ends, 1) << c.mode;
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(RowData(qcharts::kSegmentDiagramSettingsRow), c.row);
    EXPECT_TRUE(prompter->calls().empty());
    form.reset();
    ends = 0;
  }
}

TEST_F(FrmXDTTest, EntriesThatDrawNothingKeepTheDialogOpen) {
  struct Case {
    const char* mode;
    const char* count;
    const char* ratio;
    bool message;
  } cases[] = {
      {"optDF", "0", "2:1:1", true},   {"optDF", "-1", "2:1:1", true}, {"optDF", "abc", "2:1:1", true},
      {"optBL", "3", "0:0", true},     {"optBL", "3", "5", false},      {"optBL", "3", "", false},
  };
  Open();
  size_t messages = 0;
  for (const Case& c : cases) {
    Click(c.mode);
    SetText("txtDF", c.count);
    SetText("txtBL", c.ratio);
    if (c.message) prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK");
    if (c.message) ++messages;
    ASSERT_EQ(prompter->calls().size(), messages) << c.count << " " << c.ratio;
    if (c.message) {
      EXPECT_EQ(prompter->calls().back().prompt, "您所输入的数据范围有误，请检查后重新输入！");
    }
    EXPECT_TRUE(DocShapes().empty()) << c.count << " " << c.ratio;
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(form->isVisible());
  }
  // Corrected, the same dialog draws: 5 followed by ":" is two parts.
  SetText("txtBL", "5:");
  Click("cmdOK");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(DocShapes()[0].children.size(), 5u);
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmXDTTest, ExitSavesTheEntriesWithoutDrawing) {
  Open();
  Click("optDF");
  SetText("txtDF", "4");
  SetText("txtBL", "３：２");
  SetText("txtLen_0", "6");
  SetText("txtLen_1", "3");
  Click("cmdExit");
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(DocShapes().empty());
  EXPECT_EQ(RowData(qcharts::kSegmentDiagramSettingsRow), "1@@4@@３：２@@6@@3");
  // The close box takes the same path.
  form.reset();
  Open();
  Click("optBL");
  form->close();
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(RowData(qcharts::kSegmentDiagramSettingsRow), "0@@4@@３：２@@6@@3");
}

}  // namespace
