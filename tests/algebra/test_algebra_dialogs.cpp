// The equation, inequality and factoring dialogs driven by control name on a
// host document: what 计算 shows, what 插入Word types, what is refused.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "algebra/frm_equation.h"
#include "algebra/frm_factoring.h"
#include "algebra/frm_inequality.h"
#include "platform/ui/scripted_prompter.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace {

class AlgebraDialogTest : public formulatest::FormulaDocTest {
 protected:
  template <typename T>
  T* Get(QWidget* form, const char* name) {
    T* c = form->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Set(QWidget* form, const char* name, const char* text) { Get<QLineEdit>(form, name)->setText(QString::fromUtf8(text)); }
  void Click(QWidget* form, const char* name) { Get<QAbstractButton>(form, name)->click(); }
  std::string LabelText(QWidget* form, const char* name) { return Get<QLabel>(form, name)->text().toStdString(); }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& c : prompter->calls()) out.push_back(c.prompt);
    return out;
  }
  // Counts of the format on the characters of a text in the main story.
  bool Superscript(const std::u32string& ch, int k = 0) { return FormatOf(ch, k).superscript; }
  bool Subscript(const std::u32string& ch, int k = 0) { return FormatOf(ch, k).subscript; }
};

TEST_F(AlgebraDialogTest, EquationControlsAtStart) {
  qalgebra::FrmEquation form;
  EXPECT_EQ(form.objectName(), "frmEquation");
  EXPECT_EQ(form.windowTitle().toStdString(), "解方程");
  auto* tabs = Get<QTabWidget>(&form, "SSTab1");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(1).toStdString(), "一元二次方程");
  EXPECT_EQ(LabelText(&form, "labSolution_L"), "方程的解为：x=");
  EXPECT_FALSE(Get<QAbstractButton>(&form, "optAll_L")->isChecked());
  EXPECT_FALSE(Get<QAbstractButton>(&form, "optKeyOnly_L")->isChecked());
  EXPECT_TRUE(Get<QAbstractButton>(&form, "optKeyOnly_Q")->isChecked());
  EXPECT_EQ(LabelText(&form, "Label1"), "调试中，尚未完成！");
}

TEST_F(AlgebraDialogTest, LinearWorkedSolutionTypedAtTheSelection) {
  qalgebra::FrmEquation form;
  Set(&form, "txtL_Equation", "  3x+2=0 ");
  Click(&form, "optAll_L");
  Click(&form, "cmdInsert_L");
  EXPECT_EQ(LabelText(&form, "labSolution_L"), "方程的解为：x=-2 / 3");
  ASSERT_EQ(FieldCount(), 1);
  EXPECT_EQ(Text().substr(0, Text().find('{')), "3x+2=0\r解：\r移项、合并同类项可得：\r3x=-2\r∴ x= ");
  EXPECT_NE(Code().find("\\F("), std::string::npos);
  // Typed twice: the second answer stands right behind the first.
  Click(&form, "optKeyOnly_L");
  Set(&form, "txtL_Equation", "2x-6=0");
  Click(&form, "cmdInsert_L");
  EXPECT_EQ(Text().substr(Text().rfind('}') + 1), "∴ x=3");
  EXPECT_TRUE(Messages().empty());
}

// A worked solution typed behind an earlier answer starts a line of its own
// (an answer ends its line without a paragraph break); typed where a line
// starts it adds no empty line.
TEST_F(AlgebraDialogTest, WorkedSolutionBehindAnAnswerStartsItsOwnLine) {
  struct Case {
    char tab;             // 'L' linear, 'Q' quadratic, 'I' the inequality dialog
    const char* before;   // text already in the document, the selection behind it
    const char* first;    // typed and inserted first
    const char* second;   // typed and inserted next
    const char* shown;    // the second's first line as the document shows it
  };
  const Case cases[] = {
      {'L', "", "3x+2=0", "2x-6=0", "2x-6=0"},      // behind an EQ fraction
      {'L', "例1\r", "2x-6=0", "5x=0", "5x=0"},     // behind a plain answer
      {'Q', "", "x^2-x-1=0", "x^2-5x+6=0", "x2-5x+6=0"},
      {'I', "", "3x<=1", "2x>4", "2x>4"},
  };
  for (const Case& c : cases) {
    Doc().Content().SetText(c.before);
    Sel().SetRange(Doc().Content().End() - 1, Doc().Content().End() - 1);
    qalgebra::FrmEquation equation;
    qalgebra::FrmInequality inequality;
    auto insert = [&](const char* text) {
      if (c.tab == 'I') {
        Click(&inequality, "optAll");
        Set(&inequality, "Text1", text);
        Click(&inequality, "cmdInsert");
        return;
      }
      const bool linear = c.tab == 'L';
      Get<QTabWidget>(&equation, "SSTab1")->setCurrentIndex(linear ? 0 : 1);
      Click(&equation, linear ? "optAll_L" : "optAll_Q");
      Set(&equation, linear ? "txtL_Equation" : "txtQ_Equation", text);
      Click(&equation, linear ? "cmdInsert_L" : "cmdInsert_Q");
    };
    insert(c.first);
    const std::string once = Text();
    // Where a line starts: the solution's first line is the line it stands on.
    EXPECT_EQ(once.find("\r解：\r"), once.find('\r', std::string(c.before).size())) << once;
    ASSERT_NE(once.back(), '\r');  // the answer ends its line without a break
    insert(c.second);
    EXPECT_EQ(Text().rfind(once + "\r" + c.shown + "\r解：\r", 0), 0u) << c.second << " | " << Text();
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgebraDialogTest, EquationRefusalsStopTheInsertionAndKeepTheDialog) {
  qalgebra::FrmEquation form;
  bool ended = false;
  form.EndProgram = [&] { ended = true; };
  const std::string before = Text();
  struct Case {
    const char* box;
    const char* insert;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"txtL_Equation", "cmdInsert_L", "2x+1", qalgebra::kNoEquals},
      {"txtL_Equation", "cmdInsert_L", "x^2=1", qalgebra::kNotLinear},
      {"txtQ_Equation", "cmdInsert_Q", "x=1", qalgebra::kNotQuadratic},
      {"txtQ_Equation", "cmdInsert_Q", "x^2+0.5x-0.5=0", qalgebra::kNotWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t asked = prompter->calls().size();
    prompter->AnswerMsgBox(qui::kOK);
    Set(&form, c.box, c.typed);
    Click(&form, c.insert);
    ASSERT_EQ(prompter->calls().size(), asked + 1);
    EXPECT_EQ(prompter->calls().back().prompt, c.message);
    EXPECT_EQ(Text(), before);
  }
  // An expression the evaluator cannot read: its own box, nothing typed.
  prompter->AnswerMsgBox(qui::kOK);
  Set(&form, "txtL_Equation", "x+=2");
  Click(&form, "cmdInsert_L");
  EXPECT_NE(prompter->calls().back().prompt.find("无法计算"), std::string::npos);
  EXPECT_EQ(Text(), before);
  EXPECT_FALSE(ended);
  // After a good equation a rejected one leaves the list as it was.
  Set(&form, "txtQ_Equation", "x^2-5x+6=0");
  Click(&form, "cmdOK_Q");
  prompter->AnswerMsgBox(qui::kOK);
  Set(&form, "txtQ_Equation", "x=1");
  Click(&form, "cmdOK_Q");
  auto* list = Get<QListWidget>(&form, "List_Q");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "x1=2=2");
  EXPECT_EQ(list->item(1)->text().toStdString(), "x2=3=3");
  Click(&form, "cmdCancel_Q");
  EXPECT_TRUE(ended);
  EXPECT_EQ(prompter->remaining(), 0u);
}

TEST_F(AlgebraDialogTest, NoOrEveryNumberInWords) {
  qalgebra::FrmEquation form;
  Set(&form, "txtL_Equation", "x=x+1");
  Click(&form, "optAll_L");
  Click(&form, "cmdInsert_L");
  EXPECT_EQ(LabelText(&form, "labSolution_L"), "方程的解为：原方程无解");
  EXPECT_EQ(Text(), "x=x+1\r解：\r移项、合并同类项可得：\r∴ 原方程无解");
  Set(&form, "txtL_Equation", "2x=x+x");
  Click(&form, "cmdOK_L");
  EXPECT_EQ(LabelText(&form, "labSolution_L"), "方程的解为：任意实数");
}

TEST_F(AlgebraDialogTest, QuadraticListAndWorkedSolution) {
  qalgebra::FrmEquation form;
  Get<QTabWidget>(&form, "SSTab1")->setCurrentIndex(1);
  Set(&form, "txtQ_Equation", "x^2-x-1=0");
  Click(&form, "cmdOK_Q");
  auto* list = Get<QListWidget>(&form, "List_Q");
  ASSERT_EQ(list->count(), 2);
  // No bare point before the decimals: once "=-.618".
  EXPECT_EQ(list->item(0)->text().toStdString(), "x1=1-sqr(5)/2=-0.618");
  EXPECT_EQ(list->item(1)->text().toStdString(), "x2=1+sqr(5)/2=1.618");
  Click(&form, "optAll_Q");
  Click(&form, "cmdInsert_Q");
  ASSERT_EQ(FieldCount(), 2);
  const std::string t = Text();
  EXPECT_EQ(t.substr(0, t.find('{')), "x2-x-1=0\r解：\rx2-x-1=0\r由求根公式可得：\r x1= ");
  EXPECT_TRUE(Superscript(U"2", 0));   // x^2 of the equation
  EXPECT_FALSE(Superscript(U"-", 0));
  EXPECT_TRUE(Subscript(U"1", 2));     // x1 (the first two are the equations')
  EXPECT_FALSE(Subscript(U"1", 1));
  EXPECT_NE(Code(1).find("\\r(,5)"), std::string::npos);
  EXPECT_NE(Code(2).find("\\r(,5)"), std::string::npos);
  // No real roots, answer only: said once, in its own paragraph.
  Click(&form, "optKeyOnly_Q");
  Set(&form, "txtQ_Equation", "x^2+1=0");
  Click(&form, "cmdInsert_Q");
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdString(), "方程无实根");
  EXPECT_EQ(Text().substr(Text().rfind('}') + 1), "\r方程无实根");
}

TEST_F(AlgebraDialogTest, FactoringShowsInsertsAndRefuses) {
  qalgebra::FrmFactoring form;
  EXPECT_EQ(form.windowTitle().toStdString(), "分解质因数");
  // Before any factorisation: nothing typed, and said so.
  prompter->AnswerMsgBox(qui::kOK);
  Click(&form, "cmdInsert");
  ASSERT_EQ(prompter->calls().size(), 1u);
  EXPECT_EQ(Text(), "");
  Set(&form, "Text1", "360");
  Click(&form, "Command1");
  EXPECT_EQ(LabelText(&form, "Label1"), "运算结果：360= 2^3·3^2·5");
  Click(&form, "cmdInsert");
  EXPECT_EQ(Text(), "360= 23·32·5");
  EXPECT_TRUE(Superscript(U"3", 1));
  EXPECT_FALSE(Superscript(U"3", 2));
  EXPECT_TRUE(Superscript(U"2", 1));
  EXPECT_FALSE(Superscript(U"5", 0));

  struct Case {
    const char* typed;
    const char* message;
  };
  const Case refused[] = {
      {"", "请输入您想要分解的整数！"},
      {"2147483648", "您输入的数据过大，请确认该整数不大于 2147483647 "},
      {"0", "您输入的数据过小，请确认该整数大于 0 "},
      {"-5", "您输入的数据过小，请确认该整数大于 0 "},
      {"   ", "您输入的数据过小，请确认该整数大于 0 "},
      {"3.5", "您输入的不是整数！请检查后重新输入！"},
      {"99999999999999999999999", "您输入的数据过大，请确认该整数不大于 2147483647 "},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.typed);
    prompter->AnswerMsgBox(qui::kOK).AnswerMsgBox(qui::kOK);
    Set(&form, "Text1", c.typed);
    Click(&form, "Command1");
    EXPECT_EQ(prompter->calls().back().prompt, c.message);
    EXPECT_EQ(LabelText(&form, "Label1"), "运算结果：360= 2^3·3^2·5");
    // The refused number is not the one held: 插入Word types nothing.
    const std::size_t asked = prompter->calls().size();
    Click(&form, "cmdInsert");
    EXPECT_EQ(prompter->calls().size(), asked + 1);
    EXPECT_EQ(Text(), "360= 23·32·5");
  }
  Set(&form, "Text1", "12abc");
  Click(&form, "Command1");
  EXPECT_EQ(LabelText(&form, "Label1"), "运算结果：12= 2^2·3");
  Set(&form, "Text1", "1");
  Click(&form, "Command1");
  EXPECT_EQ(LabelText(&form, "Label1"), "运算结果：1=1");
}

// A factorisation typed right behind a digit (the end of an earlier one)
// would run into it and read as another number: it starts a line of its own.
// Behind other text, or where a line starts, it stays where it is typed.
TEST_F(AlgebraDialogTest, FactorisationBehindANumberStartsItsOwnLine) {
  struct Case {
    const char* before;  // text already in the document, the selection behind it
    const char* shown;   // the document after 12 and then 97 were inserted
  };
  const Case cases[] = {
      {"", "12= 22·3\r97= 971"},
      {"例：", "例：12= 22·3\r97= 971"},
      {"例1", "例1\r12= 22·3\r97= 971"},
      {"a\r", "a\r12= 22·3\r97= 971"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Doc().Content().SetText(c.before);
    Sel().SetRange(Doc().Content().End() - 1, Doc().Content().End() - 1);
    qalgebra::FrmFactoring form;
    for (const char* n : {"12", "97"}) {
      Set(&form, "Text1", n);
      Click(&form, "Command1");
      Click(&form, "cmdInsert");
    }
    EXPECT_EQ(Text(), c.shown);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgebraDialogTest, InequalityInsertAndNumberLine) {
  qalgebra::FrmInequality form;
  std::vector<qalgebra::NumberLineRequest> drawn;
  form.DrawNumberLine = [&](const qalgebra::NumberLineRequest& r) { drawn.push_back(r); };
  bool ended = false;
  form.EndProgram = [&] { ended = true; };
  EXPECT_EQ(Get<QLineEdit>(&form, "Text1")->text().toStdString(), "3x+1>2x-1");
  EXPECT_TRUE(Get<QAbstractButton>(&form, "optKeyOnly")->isChecked());
  Click(&form, "optAll");
  Click(&form, "chkSet");
  Click(&form, "cmdInsert");
  EXPECT_EQ(LabelText(&form, "Label1"), "不等式的解为：x>-2");
  EXPECT_EQ(Text(), "3x+1>2x-1\r解：\r移项、合并同类项可得：\rx>-2\r x>-2\r∴ 原不等式的解集为：\r x∈ (-2，+∞)");
  EXPECT_TRUE(drawn.empty());

  // A second relation and no relation: refused, nothing typed, still open.
  const std::string before = Text();
  for (const char* typed : {"1<x<3", "x=3"}) {
    prompter->AnswerMsgBox(qui::kOK);
    Set(&form, "Text1", typed);
    Click(&form, "cmdInsert");
    EXPECT_EQ(Text(), before) << typed;
  }
  EXPECT_EQ(prompter->calls().size(), 2u);
  EXPECT_EQ(prompter->calls()[0].prompt, qalgebra::kTwoRelations);
  EXPECT_EQ(prompter->calls()[1].prompt, qalgebra::kNotInequality);

  // "≠": typed, no number line, the dialog stays.
  Click(&form, "optKeyOnly");
  Get<QAbstractButton>(&form, "chkSet")->setChecked(false);
  Click(&form, "chkNumberAxis");
  Set(&form, "Text1", "x<>2");
  Click(&form, "cmdInsert");
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(Text().substr(before.size()), " x≠2");
  // A bounded solution goes to the number line.
  Set(&form, "Text1", "-3x>=1");
  Click(&form, "cmdInsert");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].xmin, "-2");
  EXPECT_EQ(drawn[0].xmax, "1");
  EXPECT_EQ(drawn[0].a, "-1/3");
  EXPECT_EQ(drawn[0].kind, qalgebra::NumberLineRequest::kNoBigThanA);
  EXPECT_EQ(LabelText(&form, "Label1"), "不等式的解为：x≤-1 / 3");
  EXPECT_FALSE(ended);
  Click(&form, "cmdCancel");
  EXPECT_TRUE(ended);
}

}  // namespace
