// `quorblex shushi` as a new user meets it on a fresh host: the expression
// taken from selected text, from a selected text box and from its input box;
// the saved .docx holds each layout as one named group of cells and rules,
// drawn by our renderer and by LibreOffice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/word/docx.h"
#include "platform/word/session.h"
#include "platform/word/story.h"
#include "platform/word/word.h"
#include "tests/algebra/vertical_cells.h"
#include "tests/e2e/e2e_pictures.h"

namespace {

using verticaltest::CellRows;
std::string RoleOf(const qword::Shape& s) { return verticaltest::RoleOf(s.name); }

class ShuShiEndToEnd : public qtest::PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    ASSERT_EQ(Run({"quorblex", "test"}), 0);  // starts the host on the template
  }
  void ShuShi(const std::string& script) {
    Answers(script);
    std::string errors;
    ASSERT_EQ(RunWithin({"quorblex", "shushi"}, 120, &errors), 0) << errors;
  }
  // The saved document's groups named as layouts.
  static std::vector<const qword::Shape*> Layouts(const qword::Document& doc) {
    std::vector<const qword::Shape*> out;
    for (const qword::Shape& s : doc.shapes)
      if (s.type == qword::msoGroup && RoleOf(s) == "竖式") out.push_back(&s);
    return out;
  }
  static int Count(const qword::Shape& g, const std::string& role) {
    int n = 0;
    for (const qword::Shape& c : g.children) n += RoleOf(c) == role;
    return n;
  }
};

TEST_F(ShuShiEndToEnd, SelectedTextIsLaidOutAtTheInsertionPoint) {
  ASSERT_EQ(Run({"wordhost", "type", "列竖式计算：123+45"}), 0);
  ASSERT_EQ(Run({"wordhost", "select", "text", "123+45"}), 0);
  // Where the selection stands on the page: the layout's top-left goes there.
  qword::Application here;
  qword::Doc typed = here.OpenDocumentData(qword::Session::Attach().Snapshot().Active());
  const int at = static_cast<int>(typed.Data().main.text.find(U"123+45"));
  typed.Range(at, at + 6).Select();
  const double x = here.Selection().Information(qword::wdHorizontalPositionRelativeToPage);
  const double y = here.Selection().Information(qword::wdVerticalPositionRelativeToPage);
  ShuShi("");
  EXPECT_TRUE(Prompts().empty());
  auto doc = Saved();
  ASSERT_TRUE(doc);
  EXPECT_EQ(qword::ToUtf8(doc->main.text), "列竖式计算：123+45\r");
  const auto layouts = Layouts(*doc);
  ASSERT_EQ(layouts.size(), 1u);
  const qword::Shape& g = *layouts[0];
  EXPECT_FALSE(g.behindText);
  EXPECT_EQ(CellRows(g, 4), (std::vector<std::string>{" 123", "＋ 45", " 168"}));
  EXPECT_EQ(Count(g, "竖式横线"), 1);
  EXPECT_EQ(g.children.size(), 13u);
  EXPECT_NEAR(g.left, x, 0.05);
  EXPECT_NEAR(g.top, y, 0.05);
}

TEST_F(ShuShiEndToEnd, SelectedTextBoxGivesTheDivision) {
  qword::Session::Attach().TransactWord([](qword::Application& app) {
    qword::ShapeItem box =
        app.ActiveDocument().Shapes().AddTextbox(qword::msoTextOrientationHorizontal, 400, 60, 90, 24);
    box.TextFrame().TextRange().SetText("1234÷5");
    box.Select();
  });
  ShuShi("");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 2u);  // the text box stays beside the layout
  const auto layouts = Layouts(*doc);
  ASSERT_EQ(layouts.size(), 1u);
  const qword::Shape& g = *layouts[0];
  EXPECT_EQ(CellRows(g, 5), (std::vector<std::string>{"  246", "51234", " 10  ", "  23 ", "  20 ", "   34",
                                                        "   30", "    4"}));
  EXPECT_EQ(Count(g, "除法竖式括号"), 1);
  EXPECT_EQ(Count(g, "竖式横线1"), 1);
  EXPECT_EQ(Count(g, "竖式横线"), 3);
  BothPicturesMatch(g, "shushi_division");
}

TEST_F(ShuShiEndToEnd, InputBoxRefusesThenDrawsTheMultiplication) {
  ShuShi("input:5-8\nOK\n");
  std::vector<std::string> prompts = Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "input|竖式工具|请输入正确的四则运算表达式：");
  EXPECT_NE(prompts[1].find("被减数小于减数"), std::string::npos) << prompts[1];
  auto refused = Saved();
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->shapes.empty());

  ShuShi("input:123 × 102\n");
  auto doc = Saved();
  ASSERT_TRUE(doc);
  const auto layouts = Layouts(*doc);
  ASSERT_EQ(layouts.size(), 1u);
  const qword::Shape& g = *layouts[0];
  EXPECT_EQ(CellRows(g, 5), (std::vector<std::string>{"  123", "× 102", "  246", "   0 ", "123  ", "12546"}));
  EXPECT_EQ(Count(g, "竖式横线1"), 1);
  EXPECT_EQ(Count(g, "竖式横线2"), 1);
  BothPicturesMatch(g, "shushi_multiplication");
}

}  // namespace
