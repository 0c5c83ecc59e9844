// The radical dialog driven by control name on a host document: simplifying
// n-th roots, what 插入Word inserts and when it ends the program, the
// refusals with the dialog left open, 重置, the mode switches and the preset
// radicals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "algebra/frm_radical_expression.h"
#include "algebra/presets.h"
#include "algebra/services.h"
#include "tests/algebra/algebra_dialog_fixture.h"

namespace {

// A radical form is driven like a user would: the tests fill its boxes by control name, click its
// buttons, and read back the result boxes, what is hidden, and the text and fields of the host
// document. A simplified root is shown as a coefficient followed by index, radical sign and
// radicand, and those last three vanish together when the root comes out whole. The count in
// `ends` separates what ends the program (a successful insertion, cancelling, closing) from what
// leaves the dialog open (a refusal, a preset). Messages are captured, so a refusal is checked by
// its exact wording.
class FrmRadicalTest : public algebratest::AlgebraDialogTest<qalgebra::FrmRadicalExpression> {
 protected:
  // isHidden() tells whether a child control was itself hidden, so it also works while the form is
  // not on the screen; isVisible() would then be false for every control.
  bool Hidden(const char* name) { return Get<QWidget>(name)->isHidden(); }
};

TEST_F(FrmRadicalTest, OpensEmptyInSimplifyModeWithTheResultHidden) {
  EXPECT_EQ(form->objectName(), "frmRadicalExpression");
  EXPECT_EQ(form->windowTitle().toStdString(), "根式及化简");
  EXPECT_TRUE(Checked("optConvert"));
  EXPECT_FALSE(Checked("optInsert"));
  for (const char* r : {"txtReal", "txtZS_Convert", "txtKFS_Convert", "imgGH"}) EXPECT_TRUE(Hidden(r)) << r;
  EXPECT_EQ(Get<QAbstractButton>("cmdInsert")->text().toStdString(), "插入Word");
  // The radical signs and the eight presets are drawn.
  for (const char* sign : {"Image1", "Image2", "imgGH"}) EXPECT_FALSE(Get<QLabel>(sign)->pixmap().isNull()) << sign;
  // The size is asserted first because the loop below would pass on an empty list.
  ASSERT_EQ(qalgebra::RadicalPresets().size(), 8u);
  for (const auto& p : qalgebra::RadicalPresets()) EXPECT_FALSE(Get<QLabel>(p.control)->pixmap().isNull()) << p.control;
}

// Perfect n-th powers move out of the root: 72 = 2³·9 gives 2 and 9 for index 3, and 1024 = 2^10
// gives just 2 for index 10, while index 40 takes nothing out. A zero radicand shows the
// coefficient 0, although SimplifyRadical itself raises for it in test_solvers.cpp.
TEST_F(FrmRadicalTest, ComputeSimplifiesTheRoot) {
  struct Case {
    const char *n, *m, *k, *r;  // r empty: only the coefficient shows
  } cases[] = {
      {"2", "12", "2", "3"}, {"3", "72", "2", "9"}, {"2", "2", "1", "2"},   {"2", "13", "1", "13"},
      {"2", "16", "4", ""},  {"1", "12", "12", ""}, {"2", "0", "0", ""},    {"40", "1024", "1", "1024"},
      {"2", "2147483647", "1", "2147483647"},       {"10", "1024", "2", ""},
  };
  // One form serves all rows, so their order matters: 16 after 13 shows that the radical part is
  // hidden again, and 2147483647 after the whole roots that it comes back.
  for (const Case& c : cases) {
    Set("txtZS", c.n);
    Set("txtKFS", c.m);
    Click("cmdOK");
    EXPECT_EQ(Box("txtReal"), c.k) << c.n << " " << c.m;
    EXPECT_FALSE(Hidden("txtReal"));
    // The std::string makes this a comparison of contents; two const char* would be compared by
    // address.
    const bool radical = std::string(c.r) != "";
    EXPECT_EQ(!Hidden("txtKFS_Convert"), radical) << c.n << " " << c.m;
    EXPECT_EQ(!Hidden("imgGH"), radical);
    if (radical) {
      EXPECT_EQ(Box("txtKFS_Convert"), c.r) << c.n << " " << c.m;
      EXPECT_EQ(Box("txtZS_Convert"), c.n);
    }
  }
  EXPECT_EQ(Messages(), 0u);
}

// A valid 2√3 is computed first, so that each refusal has a result it could spoil. Zero is a valid
// radicand but not a valid index, and a box with only a blank counts as empty.
TEST_F(FrmRadicalTest, RefusedInputsSayWhyAndKeepTheResult) {
  Set("txtZS", "2");
  Set("txtKFS", "12");
  Click("cmdOK");
  struct Case {
    const char *n, *m, *message;
  } cases[] = {
      {"2", "2.5", "根指数或被开方数不是整数！"},
      {"1.5", "8", "根指数或被开方数不是整数！"},
      {"2", "3000000000", "您输入的数据范围有误，请确认该整数不在0~2147483647之间！"},
      {"2", "-4", "您输入的数据范围有误，请确认该整数不在0~2147483647之间！"},
      {"0", "12", "根指数必须为不小于1的整数！"},
      {"-2", "12", "根指数必须为不小于1的整数！"},
      {"", "12", "请输入根指数和被开方数！"},
      {"2", " ", "请输入根指数和被开方数！"},
  };
  for (const Case& c : cases) {
    Set("txtZS", c.n);
    Set("txtKFS", c.m);
    EXPECT_EQ(Message([&] { Click("cmdOK"); }).first, c.message) << c.n << " " << c.m;
  }
  // √12 = 2√3 must still stand after all eight refusals.
  EXPECT_EQ(Box("txtReal"), "2");
  EXPECT_EQ(Box("txtKFS_Convert"), "3");
  EXPECT_EQ(ends, 0);
}

TEST_F(FrmRadicalTest, InsertTypesTheCoefficientAndTheRadicalThenEnds) {
  const std::string before = Text();
  Set("txtZS", "2");
  Set("txtKFS", "12");
  Click("cmdInsert");  // simplifies first
  EXPECT_EQ(ends, 1);
  // The coefficient is plain text directly in front of the field, whose opening brace appears in
  // the document text.
  EXPECT_EQ(Text().substr(before.size(), 2), "2{");
  ASSERT_EQ(FieldCount(), 1);
  EXPECT_EQ(Code(1), "EQ \\R(\\S\\DO(2),3)");
  // A whole root: the number alone.
  const int end = Doc().Content().End() - 1;
  // The insertion point goes behind the first radical, just before the end of the document, so
  // that the next result is the last thing in the text.
  Select(end, end);
  Set("txtKFS", "16");
  Click("cmdInsert");
  EXPECT_EQ(ends, 2);
  // √16 = 4 needs no field, so the only one is still that of 2√3.
  EXPECT_EQ(FieldCount(), 1);
  EXPECT_EQ(Text().substr(Text().size() - 1), "4");
}

TEST_F(FrmRadicalTest, RefusedOrEmptyInsertionsInsertNothingAndKeepTheDialogOpen) {
  Set("txtZS", "2");
  Set("txtKFS", "12");
  Click("cmdOK");
  const std::string before = Text();
  Set("txtKFS", "2.5");  // refused: the earlier 2√3 is not typed
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "根指数或被开方数不是整数！");
  Set("txtZS", "0");
  Set("txtKFS", "8");
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "根指数必须为不小于1的整数！");
  // From here the other pair of boxes counts; the 0 and 8 left in the simplify boxes no longer
  // matter.
  Click("optInsert");
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "请输入被开方数！");  // empty boxes
  Set("txtZS_Insert", "3");
  Set("txtKFS_Insert", "(5");
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "您输入的表达式括号不匹配，请检查您的输入");
  // One check after all four attempts is enough, since any text inserted on the way would still be
  // there.
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(ends, 0);
}

// The cube root of 8 is whole, yet it is inserted as a radical: this mode simplifies nothing. Only
// the blanks around the index are dropped.
TEST_F(FrmRadicalTest, DirectInsertionTypesTheRadicalAsWrittenAndComputeDoesNothing) {
  Click("optInsert");
  Set("txtZS_Insert", " 3 ");
  Set("txtKFS_Insert", "8");
  Click("cmdOK");  // nothing to simplify in this mode
  EXPECT_TRUE(Hidden("txtReal"));
  Click("cmdInsert");
  ASSERT_EQ(FieldCount(), 1);
  EXPECT_EQ(Code(1), "EQ \\R(\\S\\DO(3),8)");
  EXPECT_EQ(ends, 1);
}

// Entering a box of either group selects that group's mode, so the options and the box being typed
// in cannot disagree. The two options exclude each other.
TEST_F(FrmRadicalTest, ModesFollowTheOptionsAndTheBoxesEntered) {
  Enter("txtKFS_Insert");
  EXPECT_TRUE(Checked("optInsert"));
  EXPECT_FALSE(Checked("optConvert"));
  Enter("txtKFS");
  EXPECT_TRUE(Checked("optConvert"));
  EXPECT_FALSE(Checked("optInsert"));
  Enter("txtZS_Insert");
  EXPECT_TRUE(Checked("optInsert"));
  Click("optConvert");
  EXPECT_FALSE(Checked("optInsert"));
  // The typed index shows in the result at once.
  Set("txtZS", "3");
  EXPECT_EQ(Box("txtZS_Convert"), "3");
}

TEST_F(FrmRadicalTest, ResetEmptiesTheBoxesHidesTheResultAndSelectsSimplify) {
  Set("txtZS", "2");
  Set("txtKFS", "12");
  Click("cmdOK");
  Set("txtZS_Insert", "3");
  // The other mode is chosen before the reset; otherwise the final check of optConvert would pass
  // without any change.
  Click("optInsert");
  Click("cmdReset");
  for (const char* b : {"txtZS", "txtKFS", "txtZS_Insert", "txtKFS_Insert", "txtReal", "txtZS_Convert", "txtKFS_Convert"})
    EXPECT_EQ(Box(b), "") << b;
  for (const char* r : {"txtReal", "txtZS_Convert", "txtKFS_Convert", "imgGH"}) EXPECT_TRUE(Hidden(r)) << r;
  EXPECT_TRUE(Checked("optConvert"));
  EXPECT_FALSE(Checked("optInsert"));
}

TEST_F(FrmRadicalTest, DoubleClickedPresetsInsertTheirEntriesAndTheDialogStays) {
  const std::string before = Text();
  DoubleClick("Image9");
  DoubleClick("Image9");
  DoubleClick("Image4");
  // The index before the comma stays empty for a square root. The fields stand in the order of the
  // double clicks, so each insertion leaves the insertion point behind its field.
  EXPECT_EQ(Text().substr(before.size()), "{EQ \\R(,10)}{EQ \\R(,10)}{EQ \\R(,2)}");
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(FrmRadicalTest, CancelAndClosingEndTheProgram) {
  Click("cmdCancel");
  EXPECT_EQ(ends, 1);
  // Cancelling leaves the form object alive here, and closing it afterwards counts as a second
  // end.
  form->close();
  EXPECT_EQ(ends, 2);
}

TEST_F(FrmRadicalTest, TheFormulaBuilderOpensTheDialogOnceRegistered) {
  qalgebra::RegisterAlgebraCommands();
  // The callback must be set before it can be called, hence ASSERT and not EXPECT.
  ASSERT_TRUE(qformula::Dialogs().showRadical);
  qformula::Dialogs().showRadical();
  QWidget* opened = nullptr;
  // The fixture's own form has the same object name, so it is excluded by address.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmRadicalExpression" && w != form.get() && w->isVisible()) opened = w;
  ASSERT_NE(opened, nullptr);
  // The callback is replaced by an empty one before the deletion, so that nothing run by it can
  // end the test program.
  static_cast<qalgebra::FrmRadicalExpression*>(opened)->EndProgram = [] {};
  delete opened;
}

}  // namespace
