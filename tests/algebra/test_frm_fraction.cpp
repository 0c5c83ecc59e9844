// The fraction dialog driven by control name on a host document: 计算 in
// each mode, the refusals with the dialog left open, what 插入 types (the
// last result, a fraction as typed, the numerator on top in either entry
// order), 重置 keeping the last result, and the preset fractions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "algebra/frm_fraction.h"
#include "algebra/presets.h"
#include "algebra/services.h"
#include "core/preferences.h"
#include "tests/algebra/algebra_dialog_fixture.h"

namespace {

using FrmFractionTest = algebratest::AlgebraDialogTest<qalgebra::FrmFraction>;

// These two texts are shared by several tests, and the first one also decides which window title
// is expected with a refusal.
constexpr const char* kRange = "您所输入的数据范围有误，请检查后重新输入！";
constexpr const char* kZero = "分母不能为0，请检查后重新输入！";

TEST_F(FrmFractionTest, OpensEmptyInTheNumeratorAndDenominatorMode) {
  EXPECT_EQ(form->objectName(), "frmFraction");
  EXPECT_EQ(form->windowTitle().toStdString(), "分数化简");
  EXPECT_TRUE(Checked("optFZFM"));
  for (const char* o : {"optExp", "optXiaoShu", "optInsert"}) EXPECT_FALSE(Checked(o)) << o;
  for (const char* b : {"txtFZ", "txtFM", "txtExp", "txtXiaoShu", "txtFZ_Insert", "txtFM_Insert"}) EXPECT_EQ(Box(b), "");
  EXPECT_EQ(Get<QAbstractButton>("cmdInsert")->text().toStdString(), "插入Wrod");
  EXPECT_EQ(Get<QAbstractButton>("cmdOK")->text().toStdString(), "计算");
  EXPECT_EQ(Get<QAbstractButton>("cmdReset")->text().toStdString(), "重置");
  EXPECT_EQ(Get<QAbstractButton>("cmdCancel")->text().toStdString(), "退出");
  // Every preset shows a picture drawn from the template's entry.
  ASSERT_EQ(qalgebra::FractionPresets().size(), 49u);
  // Get looks the control up as a QLabel, so this also ties each name in the preset table to a
  // real label in the dialog; a name without one stops the test before its picture is read.
  for (const auto& p : qalgebra::FractionPresets()) {
    QLabel* picture = Get<QLabel>(p.control);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull()) << p.control;
  }
}

// Each row names the boxes to fill, the option to choose and the pair of result boxes belonging to
// that mode. The dialog is not reset between rows, so old text stays in the other modes' boxes and
// must not affect the result. A blank numerator counts as 0 and keeps its denominator.
TEST_F(FrmFractionTest, ComputeShowsTheFractionOfEachMode) {
  struct Case {
    const char* option;
    std::vector<std::pair<const char*, const char*>> typed;
    const char *top, *bottom, *shownTop, *shownBottom;
  } cases[] = {
      {"optFZFM", {{"txtFZ", "6"}, {"txtFM", "8"}}, "txtFZ_result_FZFM", "txtFM_result_FZFM", "3", "4"},
      {"optFZFM", {{"txtFZ", "4"}, {"txtFM", "-6"}}, "txtFZ_result_FZFM", "txtFM_result_FZFM", "2", "-3"},
      {"optFZFM", {{"txtFZ", "  "}, {"txtFM", "5"}}, "txtFZ_result_FZFM", "txtFM_result_FZFM", "0", "5"},
      {"optExp", {{"txtExp", " 3 / 4 "}}, "txtFZ_result_Exp", "txtFM_result_Exp", "3", "4"},
      {"optExp", {{"txtExp", "6/8/2"}}, "txtFZ_result_Exp", "txtFM_result_Exp", "3", "4"},
      {"optXiaoShu", {{"txtXiaoShu", "0.1(3)"}}, "txtFZ_result_XiaoShu", "txtFM_result_XiaoShu", "2", "15"},
      {"optXiaoShu", {{"txtXiaoShu", "1.(36)"}}, "txtFZ_result_XiaoShu", "txtFM_result_XiaoShu", "15", "11"},
      {"optXiaoShu", {{"txtXiaoShu", "-0.75"}}, "txtFZ_result_XiaoShu", "txtFM_result_XiaoShu", "-3", "4"},
  };
  for (const Case& c : cases) {
    for (const auto& [box, text] : c.typed) Set(box, text);
    Click(c.option);
    Click("cmdOK");
    EXPECT_EQ(Box(c.top), c.shownTop) << c.option << " " << c.typed[0].second;
    EXPECT_EQ(Box(c.bottom), c.shownBottom) << c.option << " " << c.typed[0].second;
  }
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(ends, 0);
}

// Each row expects a different mode from the one before it, and the first differs from the mode at
// start, so a box that failed to switch could not pass by luck.
TEST_F(FrmFractionTest, EnteringABoxSelectsItsMode) {
  const std::pair<const char*, const char*> cases[] = {{"txtExp", "optExp"},      {"txtFZ_Insert", "optInsert"},
                                                       {"txtXiaoShu", "optXiaoShu"}, {"txtFM", "optFZFM"},
                                                       {"txtFM_Insert", "optInsert"}, {"txtFZ", "optFZFM"}};
  for (const auto& [box, option] : cases) {
    Enter(box);
    for (const char* o : {"optFZFM", "optExp", "optXiaoShu", "optInsert"})
      EXPECT_EQ(Checked(o), std::string(o) == option) << box << " " << o;
  }
}

// The 3/4 computed first has to remain in its result boxes through all the refusals, including
// those in the same mode. 计算 also checks the boxes for direct insertion, as the last row shows
// with a zero denominator.
TEST_F(FrmFractionTest, RefusedInputsSayWhyAndKeepTheDialogAndItsBoxes) {
  Set("txtFZ", "6");
  Set("txtFM", "8");
  Click("cmdOK");
  struct Case {
    const char* option;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* message;
  } cases[] = {
      {"optFZFM", {{"txtFZ", "2.5"}, {"txtFM", "4"}}, kRange},
      {"optFZFM", {{"txtFZ", "5"}, {"txtFM", "0"}}, kZero},
      {"optFZFM", {{"txtFZ", "3000000000"}, {"txtFM", "7"}}, kRange},
      {"optExp", {{"txtExp", "1.5/3"}}, kRange},
      {"optExp", {{"txtExp", "1/0"}}, kZero},
      {"optExp", {{"txtExp", "12"}}, "表达式必须为“整数/整数”的形式，请检查后重新输入！"},
      {"optXiaoShu", {{"txtXiaoShu", "0.1(3"}}, "循环节须写在小数点之后的一对括号中，如 0.1(3)，请检查后重新输入！"},
      {"optInsert", {{"txtFZ_Insert", "1"}, {"txtFM_Insert", "0"}}, kZero},
  };
  for (const Case& c : cases) {
    for (const auto& [box, text] : c.typed) Set(box, text);
    Click(c.option);
    // The click runs inside Message, which returns the text and the title of the box it raised.
    const auto [prompt, title] = Message([&] { Click("cmdOK"); });
    EXPECT_EQ(prompt, c.message) << c.typed[0].second;
    // One side is made a std::string so that the characters are compared and not two pointers. The
    // range message comes under a title of its own; the other refusals share one.
    EXPECT_EQ(title, std::string(c.message) == kRange ? "Quorblex" : " 数据输入有误，请检查后重新输入");
  }
  // The first result still shows; nothing was typed; the dialog is open.
  EXPECT_EQ(Box("txtFZ_result_FZFM"), "3");
  EXPECT_EQ(Box("txtFM_result_FZFM"), "4");
  EXPECT_EQ(FieldCount(), 0);
  EXPECT_EQ(ends, 0);
}

// The result to insert is remembered apart from the boxes and the chosen mode. Typing 0.5 without
// computing it does not replace 3/4, and clearing the boxes with 重置 does not discard it, so both
// insertions give the same field.
TEST_F(FrmFractionTest, InsertTypesTheLastResultWhateverTheModeAndAfterReset) {
  Set("txtFZ", "6");
  Set("txtFM", "8");
  Click("cmdOK");
  Click("optXiaoShu");  // another mode, no 计算 there: the last result stays
  Set("txtXiaoShu", "0.5");
  Click("cmdInsert");
  Click("cmdReset");
  EXPECT_EQ(Box("txtFZ"), "");
  EXPECT_EQ(Box("txtXiaoShu"), "");
  EXPECT_TRUE(Checked("optFZFM"));
  Click("cmdInsert");
  ASSERT_EQ(FieldCount(), 2);
  EXPECT_EQ(Code(1), "EQ \\F(3,4)");
  EXPECT_EQ(Code(2), "EQ \\F(3,4)");
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(ends, 0);  // the dialog stays for further insertions
}

// With blFS set, the formula text is read denominator first, and -3 over 4 has to be written the
// other way round to come out right. The field must still have the numerator on top, and without
// the brackets that protect the minus sign in the text.
TEST_F(FrmFractionTest, TheNumeratorStaysOnTopWhenFractionsAreEnteredDenominatorFirst) {
  qcore::Prefs().blFS = true;
  Set("txtXiaoShu", "-0.75");
  Click("optXiaoShu");
  Click("cmdOK");
  Click("cmdInsert");
  Set("txtFZ_Insert", "x+1");
  Set("txtFM_Insert", "2");
  Click("optInsert");
  Click("cmdInsert");
  // The preference is global, so it is put back before the ASSERT below, which could leave the
  // test early. The next insertion repeats the last fraction in the normal order and must give the
  // same field.
  qcore::Prefs().blFS = false;
  Click("cmdInsert");
  ASSERT_EQ(FieldCount(), 3);
  EXPECT_EQ(Code(1), "EQ \\F(－3,4)");
  EXPECT_EQ(Code(2), "EQ \\F(x＋1,2)");
  EXPECT_EQ(Code(3), "EQ \\F(x＋1,2)");
}

// A mode change or a reset keeps the remembered result, but a refused 计算 discards it, so the
// earlier 3/4 can no longer be inserted. The next success replaces it: 6/9 gives 2/3.
TEST_F(FrmFractionTest, InsertRefusesBeforeAnyComputeAndAfterARefusedOne) {
  const std::string before = Text();
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "请先点击“计算”得出结果，再插入！");
  Set("txtFZ", "6");
  Set("txtFM", "8");
  Click("cmdOK");
  Set("txtFM", "0");
  EXPECT_EQ(Message([&] { Click("cmdOK"); }).first, kZero);
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "请先点击“计算”得出结果，再插入！");
  EXPECT_EQ(Text(), before);
  // A good 计算 makes 插入 work again.
  Set("txtFM", "9");
  Click("cmdOK");
  Click("cmdInsert");
  ASSERT_EQ(FieldCount(), 1);
  EXPECT_EQ(Code(1), "EQ \\F(2,3)");
  EXPECT_EQ(ends, 0);
}

// In this mode 插入 reads its two boxes directly, so no 计算 comes first and 6/8 is not reduced.
// Letters and signs are allowed, with plus and minus turned into full-width forms.
TEST_F(FrmFractionTest, DirectInsertionTypesTheBoxesUnreduced) {
  struct Case {
    const char *top, *bottom, *code;
  } cases[] = {{"6", "8", "EQ \\F(6,8)"}, {"", "", "EQ \\F(,)"}, {"a+b", "x-1", "EQ \\F(a＋b,x－1)"}};
  int fields = 0;
  for (const Case& c : cases) {
    Set("txtFZ_Insert", c.top);
    Set("txtFM_Insert", c.bottom);
    Click("optInsert");
    Click("cmdInsert");
    // The expected count is raised inside the assertion, which evaluates its arguments once, so
    // each row must add exactly one field.
    ASSERT_EQ(FieldCount(), ++fields) << c.top;
    EXPECT_EQ(Code(fields), c.code);
  }
  // Unbalanced brackets: the formula engine says so and types nothing.
  Set("txtFZ_Insert", "(a");
  EXPECT_EQ(Message([&] { Click("cmdInsert"); }).first, "您输入的表达式括号不匹配，请检查您的输入");
  EXPECT_EQ(FieldCount(), fields);
  EXPECT_EQ(ends, 0);
}

// A double click inserts at once, without 计算 or 插入. Using the same preset twice shows that the
// second field lands after the first and neither replaces nor enters it.
TEST_F(FrmFractionTest, DoubleClickedPresetsInsertTheirTemplateEntries) {
  const std::string before = Text();
  DoubleClick("Image47");
  DoubleClick("Image47");
  DoubleClick("Image49");
  DoubleClick("Image20");
  const std::string after = Text().substr(before.size());
  // 3/5 twice, one after the other; √5/5; 3π/2 with π the p of the Symbol font.
  EXPECT_EQ(after, "{EQ \\F(3,5)}{EQ \\F(3,5)}{EQ \\F(\\R(,5),5)}{EQ \\F(3p,2)}");
  EXPECT_EQ(FormatOf(U"3p").fontName, "Times New Roman");
  // The two overlapping search texts tell the digit from the letter after it: the 3 is in the text
  // font, and the p that stands for π is in Symbol.
  EXPECT_EQ(FormatOf(U"p,2").fontName, "Symbol");
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(ends, 0);
}

TEST_F(FrmFractionTest, APresetTheTemplateLacksIsSaidAndNothingInserted) {
  // The template is changed while the dialog is already open, so the entry has to be looked up in
  // the document's current template at the moment of the double click. The message names the
  // missing entry, not the control.
  Doc().SetAttachedTemplate("/somewhere/Normal.dot");
  const std::string before = Text();
  EXPECT_EQ(Message([&] { DoubleClick("Image2"); }).first, "文档所用的模板中没有“1_2”这一项，无法插入。");
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(ends, 0);
}

// As no insertion in this dialog ends the program, these two ways out are the ones that do: one
// request from the button and another from closing the window.
TEST_F(FrmFractionTest, CancelAndClosingEndTheProgram) {
  Click("cmdCancel");
  EXPECT_EQ(ends, 1);
  form->close();
  EXPECT_EQ(ends, 2);
}

// Registering the commands fills in the formula builder's hook, and calling that hook must open a
// dialog of its own, separate from the fixture's.
TEST_F(FrmFractionTest, TheFormulaBuilderOpensTheDialogOnceRegistered) {
  qalgebra::RegisterAlgebraCommands();
  ASSERT_TRUE(qformula::Dialogs().showFraction);
  qformula::Dialogs().showFraction();
  QWidget* opened = nullptr;
  // Both dialogs have the same object name, so the new one is recognised by being visible and not
  // being the fixture's form.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmFraction" && w != form.get() && w->isVisible()) opened = w;
  ASSERT_NE(opened, nullptr);
  // Emptied first, so that deleting the extra dialog cannot trigger its own end of program.
  static_cast<qalgebra::FrmFraction*>(opened)->EndProgram = [] {};
  delete opened;
}

}  // namespace
