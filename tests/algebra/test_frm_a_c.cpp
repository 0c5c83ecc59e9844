// The permutation and combination dialog driven by control name on a host
// document: what 计算 shows, what 插入 types, and what is refused with the
// dialog left open and the document untouched.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "algebra/frm_a_c.h"
#include "algebra/services.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace {

// Holds one dialog over the base fixture's host document. The helpers reach controls by object
// name, and the dialog's request to end is counted instead of carried out, so a test can go on
// using the form afterwards.
class FrmA_CTest : public formulatest::FormulaDocTest {
 protected:
  void SetUp() override {
    FormulaDocTest::SetUp();
    form = std::make_unique<qalgebra::FrmA_C>();
    form->EndProgram = [this] { ++ends; };
  }
  template <typename T>
  T* Get(const char* name) {
    T* c = form->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Enter(const char* m, const char* n) {
    Get<QLineEdit>("txtM")->setText(QString::fromUtf8(m));
    Get<QLineEdit>("txtN")->setText(QString::fromUtf8(n));
  }
  // Going through QAbstractButton lets one helper press push buttons and option buttons alike. Qt
  // ignores click() on a disabled button, so a disabled control shows up as a missing effect.
  void Click(const char* name) { Get<QAbstractButton>(name)->click(); }
  std::string Label(const char* name) { return Get<QLabel>(name)->text().toStdString(); }
  // The message boxes shown so far: each must be the data-error box.
  std::vector<std::string> Messages() {
    // Reads the calls from seen onwards without advancing it, so asking twice returns the same
    // messages until Forget moves the mark.
    std::vector<std::string> out;
    const auto& calls = prompter->calls();
    for (std::size_t i = seen; i < calls.size(); ++i) {
      const auto& c = calls[i];
      EXPECT_EQ(c.title, "数据错误");
      // The style may carry further bits, such as the choice of buttons, so only the critical bits
      // are compared.
      EXPECT_EQ(c.style & qui::kCritical, qui::kCritical);
      out.push_back(c.prompt);
    }
    return out;
  }

  // The field's code character by character: "." in the letter's size, "s" 3
  // points smaller, "?" in any other size.
  std::string CodeSizes(int field) {
    // The letter typed just before the field.
    const int start = FieldAt(field).All().Start();
    // This size is the yardstick for the whole code. It is read from the character before the
    // field, so the helper needs a field with text in front of it.
    const float size = Doc().Range(start - 1, start).Font().Size();
    const qword::Range code = FieldAt(field).Code();
    std::string sizes;
    // Characters are counted from 1, so the last one is CharactersCount() itself.
    for (int i = 1; i <= code.CharactersCount(); ++i) {
      const float s = code.Characters(i).Font().Size();
      sizes += s == size ? '.' : s == size - 3 ? 's' : '?';
    }
    return sizes;
  }

  // Messages before this count are left out.
  void Forget() { seen = prompter->calls().size(); }

  std::unique_ptr<qalgebra::FrmA_C> form;
  int ends = 0;
  // Index into the prompter's calls of the first one that Messages still reports.
  std::size_t seen = 0;
};

// The checked Check1 matters to the insertion tests: unless a test clears it, 插入 also computes the
// value and types it.
TEST_F(FrmA_CTest, ControlsAtStart) {
  EXPECT_EQ(form->objectName(), "frmA_C");
  EXPECT_EQ(form->windowTitle().toStdString(), "排列、组合");
  EXPECT_EQ(Label("Label1"), "A");
  EXPECT_EQ(Label("lbResult"), "运算结果：");
  EXPECT_TRUE(Get<QAbstractButton>("optA_0")->isChecked());
  EXPECT_FALSE(Get<QAbstractButton>("optA_1")->isChecked());
  EXPECT_TRUE(Get<QAbstractButton>("Check1")->isChecked());
  EXPECT_EQ(Get<QLineEdit>("txtM")->text(), "");
  EXPECT_EQ(Get<QAbstractButton>("cmdOK")->text().toStdString(), "计算");
  EXPECT_EQ(Get<QAbstractButton>("cmdInsert")->text().toStdString(), "插入");
  EXPECT_EQ(Get<QAbstractButton>("cmdCancel")->text().toStdString(), "退出");
}

// txtM is the number chosen and txtN the number available: 2 of 5 gives 5·4 = 20 arrangements, or
// 20/2 = 10 combinations. Values are shown with 15 significant digits, so 19! = 121645100408832000
// appears with an exponent. 170! is the largest factorial that a double can hold.
TEST_F(FrmA_CTest, ComputeShowsTheValueOfEitherKind) {
  struct Case {
    const char *m, *n, *option, *letter, *shown;
  } cases[] = {
      {"2", "5", "optA_0", "A", "20"},
      {"2", "5", "optA_1", "C", "10"},
      {"5", "5", "optA_0", "A", "120"},
      {"5", "5", "optA_1", "C", "1"},
      {"19", "19", "optA_0", "A", "1.21645100408832E+17"},
      {" 2.4 ", "4.5x", "optA_1", "C", "6"},  // leading numbers, rounded half to even: C(4, 2)
      {"170", "170", "optA_0", "A", "7.25741561530799E+306"},
  };
  for (const Case& c : cases) {
    Enter(c.m, c.n);
    Click(c.option);
    Click("cmdOK");
    EXPECT_EQ(Label("Label1"), c.letter) << c.m << " " << c.n;
    EXPECT_EQ(Label("lbResult"), c.shown) << c.m << " " << c.n;
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ends, 0);
}

// The value 20 computed first must survive each refusal. The upper limit on n is tested just past
// its edge with 171, and with 1e400, which is too large for a double yet still has to produce the
// same message.
TEST_F(FrmA_CTest, ComputeRefusesAndKeepsTheLastValue) {
  Enter("2", "5");
  Click("cmdOK");
  struct Case {
    const char *m, *n, *message;
  } cases[] = {
      {"6", "5", "数据输入有误，请检查！"},
      {"0", "5", "数据输入有误，请检查！"},
      {"", "5", "数据输入有误，请检查！"},
      {"2", "abc", "数据输入有误，请检查！"},
      {"2", "171", "n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！"},
      {"2", "40000", "n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！"},
      {"2", "1e400", "n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！"},
  };
  for (const Case& c : cases) {
    Forget();
    // The answer is queued before the click because the box is raised while the click is being
    // handled.
    prompter->AnswerMsgBox(qui::kOK);
    Enter(c.m, c.n);
    Click("cmdOK");
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.m << " " << c.n;
    EXPECT_EQ(Label("lbResult"), "20");
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(FrmA_CTest, InsertTypesTheLetterTheIndexFieldAndTheValue) {
  const std::string before = Text();
  Enter(" 2 ", "5");
  Click("cmdInsert");
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(FieldCount(), 1);
  EXPECT_EQ(Code(), "eq \\o(\\s\\up 5(2),\\s\\do 3(5))");
  const std::string after = Text().substr(before.size());
  EXPECT_EQ(after.substr(0, 2), "A{");
  // The field's text ends at the last brace, so what follows it is exactly what was typed after
  // the field.
  EXPECT_EQ(after.substr(after.rfind('}') + 1), "=20");
  EXPECT_EQ(Label("lbResult"), "20");

  // The indices 3 points smaller than the letter, the code and the value.
  //                     eq \o(\s\up 5(2),\s\do 3(5))
  EXPECT_EQ(CodeSizes(1), "..............s..........s..");
  EXPECT_EQ(FormatOf(U"=20").size, FormatOf(U"A").size);
}

// With Check1 cleared nothing is computed, so letters and an upper index of 0 are accepted, though
// both are refused when the value is wanted. Plus and minus signs are turned into their full-width
// forms, and each character of an index is made smaller, hence "sss" for "m+1".
TEST_F(FrmA_CTest, InsertWithoutTheValueTypesTheIndicesAsWritten) {
  struct Case {
    const char *m, *n, *option, *code, *letter, *sizes;
  } cases[] = {
      {"k", "n", "optA_0", "eq \\o(\\s\\up 5(k),\\s\\do 3(n))", "A", "..............s..........s.."},
      {"m+1", "n-1", "optA_0", "eq \\o(\\s\\up 5(m＋1),\\s\\do 3(n－1))", "A",
       "..............sss..........sss.."},
      {"0", "5", "optA_1", "eq \\o(\\s\\up 5(0),\\s\\do 3(5))", "C", "..............s..........s.."},
  };
  for (const Case& c : cases) {
    // The rows type into the same document one after another, so the text and the field count are
    // taken afresh on each pass to isolate what this row added.
    const std::string before = Text();
    const int fields = FieldCount();
    Enter(c.m, c.n);
    Click(c.option);
    Get<QAbstractButton>("Check1")->setChecked(false);
    Click("cmdInsert");
    ASSERT_EQ(FieldCount(), fields + 1);
    EXPECT_EQ(Code(fields + 1), c.code);
    EXPECT_EQ(CodeSizes(fields + 1), c.sizes) << c.m;
    const std::string after = Text().substr(before.size());
    EXPECT_EQ(after.substr(0, 2), std::string(c.letter) + "{");
    EXPECT_EQ(after.back(), '}') << after;  // no "=" follows
  }
  EXPECT_TRUE(Messages().empty());
  // Each successful insertion asks to end the program once; the form survives all three only
  // because the fixture merely counts the requests.
  EXPECT_EQ(ends, 3);
}

// A refused input types nothing at all, in particular no value that an
// earlier 计算 left in the dialog, and the dialog stays open.
TEST_F(FrmA_CTest, RefusedInsertTypesNothingAndKeepsTheDialogOpen) {
  // Leaves a valid 20 in the dialog, the stale value that a refused insertion could wrongly type.
  Enter("2", "5");
  Click("cmdOK");
  ASSERT_EQ(Label("lbResult"), "20");
  const std::string before = Text();
  struct Case {
    const char *m, *n, *message;
  } cases[] = {
      {"6", "5", "数据输入有误，请检查！"},     // n < m
      {"", "5", "数据输入有误，请检查！"},      // empty upper index
      {"2", "  ", "数据输入有误，请检查！"},    // blank lower index
      {"0", "5", "数据输入有误，请检查！"},     // passes the check, refused by the value
      {"k", "n", "数据输入有误，请检查！"},     // letters read as 0
      {"2", "200", "n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！"},
  };
  // Check1 is still set, which is why the letters "k" and "n" are refused here although the test
  // above inserts them.
  for (const Case& c : cases) {
    Forget();
    prompter->AnswerMsgBox(qui::kOK);
    Enter(c.m, c.n);
    Click("cmdInsert");
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.m << " " << c.n;
    EXPECT_EQ(Text(), before) << c.m << " " << c.n;
  }
  EXPECT_EQ(FieldCount(), 0);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(Label("lbResult"), "20");
}

// The exit button and closing the window each ask to end, and the second request is counted
// because the replaced handler left the form alive after the first.
TEST_F(FrmA_CTest, CancelAndClosingEndTheProgramWithoutTyping) {
  const std::string before = Text();
  Enter("2", "5");
  Click("cmdCancel");
  EXPECT_EQ(ends, 1);
  form->close();
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(Text(), before);
}

TEST_F(FrmA_CTest, TheFormulaBuilderOpensTheDialogOnceRegistered) {
  qalgebra::RegisterAlgebraCommands();
  ASSERT_TRUE(qformula::Dialogs().showPermutation);
  qformula::Dialogs().showPermutation();
  qalgebra::FrmA_C* shown = nullptr;
  // The command returns no pointer, so the new dialog is looked for among the top-level widgets.
  // The fixture's own form has the same object name and has to be excluded.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmA_C" && w != form.get() && w->isVisible()) shown = static_cast<qalgebra::FrmA_C*>(w);
  ASSERT_NE(shown, nullptr);
  // The handler is emptied before the delete so that removing this dialog cannot set off its
  // normal end of program.
  shown->EndProgram = [] {};
  delete shown;
}

}  // namespace
