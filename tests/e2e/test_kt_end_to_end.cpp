// The flow-chart tool as a user meets it: `quorblex kt` on a document whose
// insertion point stands far down the page, driven by the dialog script: the
// four boxes pressed, "插入Word", the dialog closed. The user's document gets
// the canvas at the insertion point with its items and their texts; the
// template's document does not stay open and the user's window shows no bar
// of the template. The saved page is drawn by our renderer and LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "tests/e2e/e2e_pictures.h"

namespace {

std::string TextOf(const qword::Shape& s) {
  std::string text = qword::ToUtf8(s.textFrame.story.text);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

class FlowChartEndToEnd : public qtest::PictureFixture {
 protected:
  static constexpr int kLimit = 120;
};

TEST_F(FlowChartEndToEnd, BoxesBuiltInTheDialogArriveAtTheInsertionPoint) {
  ASSERT_EQ(Run({"quorblex", "test"}), 0);
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "第" + std::to_string(i) + "行\\n";
  ASSERT_EQ(Run({"wordhost", "type", lines}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "第7行"}), 0);
  qword::Document before = qword::Session::Attach().Snapshot().Active();
  const int caret = before.selection.start;
  ASSERT_GT(caret, 0);
  ASSERT_EQ(Run({"wordhost", "select", "range", std::to_string(caret), std::to_string(caret)}), 0);
  const std::vector<qword::CommandBar> barsBefore = qword::Session::Attach().Snapshot().host.commandBars;

  Answers("click cmdKT_0\nclick cmdKT_2\nclick cmdKT_3\nclick cmdKT_0\nclick cmdInser2Word\nclose frmKT\n");
  std::string errors;
  ASSERT_EQ(RunWithin({"quorblex", "kt"}, kLimit, &errors), 0) << errors;
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"dialog|frmKT|click cmdKT_0", "dialog|frmKT|click cmdKT_2",
                                                 "dialog|frmKT|click cmdKT_3", "dialog|frmKT|click cmdKT_0",
                                                 "dialog|frmKT|click cmdInser2Word", "dialog|frmKT|close frmKT"}));

  const qword::HostData host = qword::Session::Attach().Snapshot();
  // Only the user's document is left open, and the user's window got no bar.
  ASSERT_EQ(host.documents.size(), 1u);
  EXPECT_EQ(host.host.commandBars, barsBefore);

  auto saved = Saved();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->shapes.size(), 1u);
  const qword::Shape& canvas = saved->shapes[0];
  EXPECT_EQ(canvas.type, qword::msoCanvas);
  EXPECT_EQ(canvas.name, "程序框图画布");
  EXPECT_EQ(canvas.anchor, caret);
  // At the insertion point: the line of "第7行", not the document's start.
  EXPECT_GT(canvas.top, 72 + 5 * 12);
  EXPECT_NEAR(canvas.left, 90, 1);
  EXPECT_NEAR(canvas.width, 300, 0.1);
  EXPECT_NEAR(canvas.height, 500, 0.1);
  ASSERT_EQ(canvas.children.size(), 4u);
  const std::vector<int> types = {qword::msoShapeRoundedRectangle, qword::msoShapeRectangle, qword::msoShapeDiamond,
                                  qword::msoShapeRoundedRectangle};
  const std::vector<std::string> texts = {"开始", "", "", "结束"};
  const std::vector<std::string> roles = {"起止框", "处理框", "判断框", "起止框"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const qword::Shape& box = canvas.children[i];
    EXPECT_EQ(box.autoShapeType, types[i]);
    EXPECT_EQ(TextOf(box), texts[i]);
    EXPECT_EQ(box.name.substr(0, box.name.find("：")), roles[i]);
    EXPECT_NEAR(box.left, canvas.left, 0.1);
    EXPECT_NEAR(box.top, canvas.top, 0.1);
    EXPECT_FALSE(box.fill.visible);
  }
  // The boxes lie on each other at the canvas's corner until the user drags
  // them; the canvas covers the lines after the insertion point.
  BothPicturesMatch(canvas, "charts_kt_boxes");
}

}  // namespace
