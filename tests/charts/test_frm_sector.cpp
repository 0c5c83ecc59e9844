// frmSector by its controls: its row at load and at close, one figure per
// press placed and turned, and the refusals that leave the dialog usable.
#include <gtest/gtest.h>

#include "charts/frm_sector.h"
#include "core/shape_names.h"
#include "tests/charts/charts_dialog_fixture.h"

namespace {

using qword::Shape;

class FrmSectorTest : public chartstest::ChartDialogTest<qcharts::FrmSector> {};

TEST_F(FrmSectorTest, LoadRestoresWhatTheRowHolds) {
  // The row is angle@@radius@@option. Option 1 picks optArc and 3 picks optYX, while 7 or a
  // missing option ends at optSector. A missing angle shows 120, a missing radius 2, and spaces
  // around the angle are kept.
  struct Case {
    const char* data;
    const char* angle;
    const char* radius;
    const char* option;
  } cases[] = {
      {"90@@3@@1", "90", "3", "optArc"},
      {"90@@3@@7", "90", "3", "optSector"},
      {"60", "60", "2", "optSector"},
      {" 45 @@1.5@@3", " 45 ", "1.5", "optYX"},
      {"", "120", "2", "optSector"},
  };
  for (const Case& c : cases) {
    StoreRow(qcharts::kSectorSettingsRow, c.data);
    Open();
    EXPECT_EQ(Text("txtAngle"), c.angle) << c.data;
    EXPECT_EQ(Text("txtRadius"), c.radius) << c.data;
    EXPECT_TRUE(Checked(c.option)) << c.data;
    // The dialog goes before the next row is stored, so each case loads a fresh one.
    form.reset();
  }
}

TEST_F(FrmSectorTest, EachPressDrawsOneFigurePlacedAndTurned) {
  Open();
  qcore::GetInsertionPointPosition();
  const qcore::InsertionPoint at = qcore::InsertPos();
  Click("cmdOK_Sector");
  Click("optYX");
  Click("cmdOK_Sector");
  ASSERT_EQ(DocShapes().size(), 2u);
  // The later figure went to the back, then in front of text: it stands first.
  const Shape& sector = DocShapes()[1];
  EXPECT_EQ(Role(sector), "完整的扇形");
  // The 124 points mentioned below are 3 * 41 + 1, the count for 41 Bézier segments in a row; 124
  // - 2 = 122.
  EXPECT_TRUE(sector.closed);
  // 124 points; the last segment made straight loses its two control points.
  EXPECT_EQ(sector.nodes.size(), 122u);
  EXPECT_FLOAT_EQ(sector.rotation, 210);
  EXPECT_FALSE(sector.behindText);
  EXPECT_NEAR(sector.left, at.x, 0.01);
  EXPECT_NEAR(sector.top, at.y, 0.01);
  const Shape& leaf = DocShapes()[0];
  EXPECT_EQ(Role(leaf), "叶形");
  EXPECT_FALSE(leaf.closed);
  EXPECT_EQ(leaf.nodes.size(), 95u);
  EXPECT_FLOAT_EQ(leaf.rotation, 0);
  EXPECT_NEAR(leaf.left, at.x, 0.01);
  EXPECT_EQ(qcore::ShapeNames().count, 0);
  EXPECT_TRUE(prompter->calls().empty());
  // Drawing leaves the program running; CloseSavesTheEntriesAsTyped checks that closing ends it
  // once.
  EXPECT_EQ(ends, 0);
}

TEST_F(FrmSectorTest, RefusalsDrawNothingAndTheDialogStaysUsable) {
  // A radius that is zero or no number has a message of its own; an angle of 2 or -90 gets the
  // general one.
  struct Case {
    const char* angle;
    const char* radius;
    const char* option;
    const char* message;
  } cases[] = {
      {"120", "0", "optSector", "半径不能为零或负数!"},
      {"120", "abc", "optSegment", "半径不能为零或负数!"},
      {"2", "2", "optArc", "您所输入的数据范围有误，请检查后重新输入！"},
      {"-90", "2", "optSector", "您所输入的数据范围有误，请检查后重新输入！"},
  };
  for (const Case& c : cases) {
    Open();
    SetText("txtAngle", c.angle);
    SetText("txtRadius", c.radius);
    Click(c.option);
    prompter->AnswerMsgBox(qui::kOK);
    Click("cmdOK_Sector");
    // Each case starts with a new prompter, so the count is 1 whatever ran before.
    ASSERT_EQ(prompter->calls().size(), 1u) << c.angle << " " << c.radius;
    EXPECT_EQ(prompter->calls().back().prompt, c.message);
    EXPECT_TRUE(DocShapes().empty());
    // The same dialog, with the case's figure still chosen, must draw once the entries are valid.
    SetText("txtAngle", "60");
    SetText("txtRadius", "1");
    Click("cmdOK_Sector");
    EXPECT_EQ(DocShapes().size(), 1u);
    form.reset();
    // The shape just drawn has to go, or the next case would not find the document empty.
    app->ActiveDocument().Data().shapes.clear();
    prompter = std::make_shared<qui::ScriptedPrompter>();
    qui::SetPrompter(prompter);
  }
  // The leaf does not use the radius: drawn and placed whatever it says.
  Open();
  SetText("txtRadius", "0");
  Click("optYX");
  Click("cmdOK_Sector");
  ASSERT_EQ(DocShapes().size(), 1u);
  EXPECT_EQ(Role(DocShapes()[0]), "叶形");
  EXPECT_FALSE(DocShapes()[0].behindText);
  EXPECT_TRUE(prompter->calls().empty());
}

TEST_F(FrmSectorTest, CloseSavesTheEntriesAsTyped) {
  Open();
  SetText("txtAngle", "45");
  SetText("txtRadius", " 1.5");
  Click("optYX");
  Click("cmdCancel_sin");
  EXPECT_EQ(ends, 1);
  // The leading space is kept, and 3 stands for optYX, in the same form that
  // LoadRestoresWhatTheRowHolds reads back.
  EXPECT_EQ(RowData(qcharts::kSectorSettingsRow), "45@@ 1.5@@3");
}

}  // namespace
