// The command "shushi" on a host document: where it takes the expression
// from, what it draws (one named group of cells, rules and bracket at the
// insertion point), what it refuses, and that a failure leaves no shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/vertical_drawer.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "tests/algebra/vertical_cells.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace {

using verticaltest::RoleOf;
// ShuShi takes an expression from the selected text, a selected text box or an input box, and the
// drawing is read back both through the document's shape objects and from the shape data beneath
// them. The children of a group come in a fixed order, which the indexes in these tests rely on:
// the cells row by row, then the bracket of a division, then the rules. Answers to prompts are
// queued before the command runs and used up in that order. The names given to shapes are kept in
// a list that outlives a single call.
std::string Role(const std::string& name) { return RoleOf(name); }

class ShuShiTest : public formulatest::FormulaDocTest {
 protected:
  // The name list is shared by all tests of the program, so it is emptied before each one; names
  // left over from an earlier test would otherwise change the counts.
  void SetUp() override {
    FormulaDocTest::SetUp();
    qalgebra::VerticalNames().Reset();
  }
  qword::Shapes Shapes() { return Doc().Shapes(); }
  // The document's shapes of a type, oldest first (sending a group to the
  // back reorders the collection).
  std::vector<qword::ShapeItem> OfType(int type) {
    std::vector<qword::ShapeItem> out;
    for (int i = 1; i <= Shapes().Count(); ++i)
      if (Shapes().Item(i).Type() == type) out.push_back(Shapes().Item(i));
    // Ids grow with creation, so sorting by them restores the order of drawing.
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.Id() < y.Id(); });
    return out;
  }
  // The shape data of a document shape.
  const qword::Shape& DataOf(const qword::ShapeItem& s) {
    // The name is the link between a shape object and its data, which works only while names are
    // unique in the document. The reference points into the document's own list, so it should not
    // be kept while shapes are added or deleted.
    for (const qword::Shape& d : Doc().Data().shapes)
      if (d.name == s.Name()) return d;
    throw std::runtime_error("no data for " + s.Name());
  }
  std::vector<std::string> CellRows(const qword::ShapeItem& group, int cols) {
    return verticaltest::CellRows(DataOf(group), cols);
  }
  static std::vector<std::string> Roles(const qword::ShapeItem& group) {
    std::vector<std::string> roles;
    const qword::Shapes items = group.GroupItems();
    // GroupItems counts from 1, whereas `children` in the shape data counts from 0.
    for (int i = 1; i <= items.Count(); ++i) roles.push_back(Role(items.Item(i).Name()));
    return roles;
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    // Title and prompt are joined into one string, so a single comparison covers both.
    for (const auto& c : prompter->calls()) out.push_back(c.title + "|" + c.prompt);
    return out;
  }
};

TEST_F(ShuShiTest, SelectedTextIsDrawnAsOneNamedGroupAtTheInsertionPoint) {
  const qword::Range typed = Add("算式 123+45 完");
  // Two characters and a blank come before the expression, which is six characters long: offsets 3
  // to 9.
  Select(typed.Start() + 3, typed.Start() + 9);
  qalgebra::ShuShi();

  EXPECT_TRUE(prompter->calls().empty());
  EXPECT_EQ(Text(), "算式 123+45 完");  // the selected text stays
  ASSERT_EQ(Shapes().Count(), 1);
  qword::ShapeItem group = Shapes().Item(1);
  EXPECT_EQ(group.Type(), qword::msoGroup);
  EXPECT_EQ(Role(group.Name()), "竖式");
  // The suffix is nine bytes long, which is where the 9 comes from.
  EXPECT_EQ(group.Name().substr(group.Name().size() - 9), "_quorblex");
  // The limit of 32 is in characters; the Chinese part of the name would count three times in
  // bytes.
  EXPECT_LE(qrt::ToUtf32(group.Name()).size(), 32u);
  // The finished group is left selected.
  EXPECT_EQ(app->Selection().ShapeRange().Ids(), std::vector<int>{group.Id()});
  EXPECT_FLOAT_EQ(group.Left(), static_cast<float>(qcore::InsertPos().x));
  EXPECT_FLOAT_EQ(group.Top(), qcore::InsertPos().y);
  EXPECT_TRUE(app->ScreenUpdating());

  EXPECT_EQ(CellRows(group, 4), (std::vector<std::string>{" 123", "＋ 45", " 168"}));
  std::vector<std::string> roles = Roles(group);
  // Three rows of four cells and one rule. Empty cells are drawn too, otherwise the indexes below
  // would not hold.
  ASSERT_EQ(roles.size(), 13u);
  EXPECT_EQ(roles.front(), "ss_(1,1)");
  EXPECT_EQ(roles[11], "ss_(3,4)");
  EXPECT_EQ(roles.back(), "竖式横线");

  // Cells: 20 points square, invisible, their text in 12 points; the rule on
  // the top edge of row 3, as wide as the grid.
  const qword::Shape& data = Doc().Data().shapes.at(0);
  const qword::Shape& first = data.children[0];
  const qword::Shape& below = data.children[8];  // row 3, column 1
  EXPECT_FLOAT_EQ(first.width, 20);
  EXPECT_FLOAT_EQ(first.height, 20);
  EXPECT_FALSE(first.fill.visible);
  EXPECT_FALSE(first.line.visible);
  // Two rows of 20 points lie between row 1 and row 3.
  EXPECT_FLOAT_EQ(below.top - first.top, 40);
  // Item 2 is the cell (1,2) with the digit 1; the cell (1,1) is empty.
  EXPECT_FLOAT_EQ(group.GroupItems().Item(2).TextFrame().TextRange().Font().Size(), 12);
  const qword::Shape& rule = data.children[12];
  EXPECT_FLOAT_EQ(rule.left, below.left);
  EXPECT_FLOAT_EQ(rule.top, below.top);
  // Four columns of 20 points.
  EXPECT_FLOAT_EQ(rule.width, 80);
  EXPECT_FLOAT_EQ(rule.height, 0);
  // The layout's names stay out of the shared list.
  EXPECT_EQ(qcore::ShapeNames().count, 0);
}

TEST_F(ShuShiTest, SelectedTextBoxGivesTheExpressionAndStays) {
  qword::ShapeItem box = Shapes().AddTextbox(qword::msoTextOrientationHorizontal, 100, 100, 80, 20);
  box.TextFrame().TextRange().SetText("618÷3");
  // Here the shape itself is selected and not its text, which is the second way to supply an
  // expression.
  box.Select();
  qalgebra::ShuShi();

  ASSERT_EQ(Shapes().Count(), 2);
  ASSERT_EQ(OfType(qword::msoTextBox).size(), 1u);
  ASSERT_EQ(OfType(qword::msoGroup).size(), 1u);
  qword::ShapeItem group = OfType(qword::msoGroup)[0];
  EXPECT_EQ(Role(group.Name()), "竖式");
  EXPECT_EQ(CellRows(group, 4), (std::vector<std::string>{" 206", "3618", " 6  ", "  18", "  18", "   0"}));
  const std::vector<std::string> roles = Roles(group);
  // The first 24 children are the cells, six rows of four; the bracket follows at index 24, then
  // the three rules.
  EXPECT_EQ(std::vector<std::string>(roles.begin() + 24, roles.end()),
            (std::vector<std::string>{"除法竖式括号", "竖式横线1", "竖式横线", "竖式横线"}));
  // The bracket: the height of row 2 along the dividend's left edge, bulging
  // a sixth of a cell into it.
  const qword::Shape& data = DataOf(group);
  // Index 5 is (2 - 1)·4 + 1, as the children count from 0.
  const qword::Shape& dividend = data.children[5];  // row 2, column 2
  const qword::Shape& bracket = data.children[24];
  EXPECT_NEAR(bracket.left, dividend.left, 0.01);
  EXPECT_NEAR(bracket.top, dividend.top, 0.01);
  EXPECT_NEAR(bracket.height, 20, 0.01);
  // 20/6 is about 3.33 points. The tolerance is wider than for the other edges, since the width
  // comes from a curve.
  EXPECT_NEAR(bracket.width, 20.0 / 6, 0.05);
}

TEST_F(ShuShiTest, NothingSelectedAsksUntilAnOperatorOrCancel) {
  // Cancel: nothing drawn, nothing said.
  prompter->AnswerInput(std::nullopt);
  qalgebra::ShuShi();
  EXPECT_EQ(Prompts(), std::vector<std::string>{"竖式工具|请输入正确的四则运算表达式："});
  EXPECT_EQ(Shapes().Count(), 0);

  // An answer without an operator brings the box back.
  prompter->AnswerInput("123").AnswerInput("120x23");
  qalgebra::ShuShi();
  // The calls add up over the whole test: one from the cancelled run and two from this one.
  EXPECT_EQ(prompter->calls().size(), 3u);
  ASSERT_EQ(Shapes().Count(), 1);
  // The typed letter x is taken as the multiplication sign.
  EXPECT_EQ(CellRows(Shapes().Item(1), 4), (std::vector<std::string>{" 120", "×23 ", " 36 ", "24  ", "2760"}));
}

TEST_F(ShuShiTest, RefusedExpressionsAreSaidAndDrawNothing) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"5-8", qalgebra::kNegativeDifferenceMessage},
      {"3÷12", qalgebra::kQuotientBelowOneMessage},
      {"3-2+1", qalgebra::kOneOperationMessage},
      {"0.4*2", qalgebra::kPositiveIntegerMessage},
  };
  for (const auto& c : cases) {
    // The first answer is for the input box, the second closes the message that follows the
    // refusal.
    prompter->AnswerInput(c.typed).AnswerMsgBox(qui::kOK);
    qalgebra::ShuShi();
    EXPECT_EQ(prompter->calls().back().prompt, c.message) << c.typed;
    // The document is shared by all the cases, so a count of 0 also covers those before.
    EXPECT_EQ(Shapes().Count(), 0) << c.typed;
    // The command must switch the screen back on when it refuses, too; otherwise the application
    // would stay frozen.
    EXPECT_TRUE(app->ScreenUpdating()) << c.typed;
  }
}

// An overflow is not a refusal with a message of its own: it goes to the general error report,
// which gives the error number, here 6, in its title and the procedure with its line in the text.
TEST_F(ShuShiTest, OperandBeyondThirtyTwoBitsIsReportedWithItsLine) {
  prompter->AnswerInput("2147483648+1").AnswerMsgBox(qui::kOK);
  qalgebra::ShuShi();
  const qui::PromptCall& report = prompter->calls().back();
  EXPECT_NE(report.title.find("错误号:"), std::string::npos);
  EXPECT_NE(report.title.find('6'), std::string::npos);
  EXPECT_NE(report.prompt.find("ShuShi-->line"), std::string::npos);
  EXPECT_EQ(Shapes().Count(), 0);
  EXPECT_TRUE(app->ScreenUpdating());
}

TEST_F(ShuShiTest, SecondLayoutWritesOnlyIntoItsOwnCells) {
  // Both answers are queued at once; each run takes one.
  prompter->AnswerInput("99+1").AnswerInput("100-1");
  qalgebra::ShuShi();
  qalgebra::ShuShi();
  const std::vector<qword::ShapeItem> groups = OfType(qword::msoGroup);
  ASSERT_EQ(groups.size(), 2u);
  // The cells of both layouts have the same roles, such as ss_(1,1). If a name were looked up
  // across the whole document, the second run could write into the first group; the first one must
  // therefore still read 99 + 1 = 100.
  EXPECT_EQ(CellRows(groups[0], 3), (std::vector<std::string>{" 99", "＋ 1", "100"}));
  EXPECT_EQ(CellRows(groups[1], 4), (std::vector<std::string>{" 100", "－  1", "  99"}));
  EXPECT_NE(groups[0].Name(), groups[1].Name());
}

TEST_F(ShuShiTest, AFailureWhileDrawingLeavesNoShapeBehind) {
  const qalgebra::VerticalLayout layout = qalgebra::LayoutMultiplication(123, 102);
  int written = 0;
  const qalgebra::CellWriter failing = [&](qword::ShapeItem& cell, const std::string& text) {
    // The fifth write fails, when there is already at least one cell on the page to be removed.
    if (++written == 5) qrt::Raise(qrt::kErrInvalidCall, "refused");
    qalgebra::WriteCellText(cell, text);
  };
  EXPECT_THROW(qalgebra::DrawVerticalLayout(layout, qcore::InsertPos(), qalgebra::VerticalNames(), failing),
               qrt::RuntimeError);
  EXPECT_EQ(Shapes().Count(), 0);
  // The names have to be given back along with the shapes, not only the shapes deleted.
  EXPECT_EQ(qalgebra::VerticalNames().count, 0);
  // The same layout drawn afterwards is whole.
  qalgebra::DrawVerticalLayout(layout, qcore::InsertPos(), qalgebra::VerticalNames());
  ASSERT_EQ(Shapes().Count(), 1);
  // Six rows of five cells and two rules, 32 children: the failed attempt has left no gap.
  EXPECT_EQ(Roles(Shapes().Item(1)).size(), 6u * 5u + 2u);
}

}  // namespace
