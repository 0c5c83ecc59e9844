// The formula dialog, driven through its controls as a user would, on the
// offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>

#include "formula/frm_gs.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace {

class FrmGSTest : public formulatest::FormulaDocTest {
 protected:
  void SetUp() override {
    FormulaDocTest::SetUp();
    // The help pictures where the program finds them, below its folder.
    std::filesystem::copy(std::string(QUORBLEX_SOURCE_DIR) + "/resources/img", dir / "prog" / "resources" / "img");
    form = qformula::ShowFrmGS();
    form->EndProgram = [this] { ++ends; };
  }
  void TearDown() override {
    delete form;
    FormulaDocTest::TearDown();
  }

  template <typename T>
  T* Control(const char* name) {
    T* c = form->findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << "no control " << name;
    return c;
  }
  QLabel* Help() { return Control<QLabel>("lbhelp_0"); }
  // Types text into txtGS key by key.
  void Type(const QString& text) {
    QLineEdit* box = Control<QLineEdit>("txtGS");
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
    }
  }
  void PressEnter() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(Control<QLineEdit>("txtGS"), &press);
  }
  void Click(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  // The help entry on show, by its text.
  int ShownEntry() {
    for (int k = 1; k <= 8; ++k)
      if (Help()->text() == QString::fromUtf8(qformula::GsHelpEntries()[static_cast<size_t>(k)].text).replace("\r\n", "\n"))
        return k;
    return 0;
  }

  qformula::FrmGS* form = nullptr;
  int ends = 0;
};

TEST_F(FrmGSTest, OpensWithTheFractionRulesAndItsPicture) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("单击下方蓝色文字可显示对应公式录入规则"));
  EXPECT_EQ(ShownEntry(), 1);
  EXPECT_EQ(Help()->font().pointSize(), 10);
  EXPECT_TRUE(Help()->text().startsWith(QString::fromUtf8("分式录入规则： \n")));
  QLabel* image = Control<QLabel>("Image1");
  ASSERT_FALSE(image->pixmap().isNull());
  const QSize fraction = image->pixmap().size();
  // Each blue word shows its own rules and picture.
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    Click(Control<QLabel>(("lbhelp_" + std::to_string(k)).c_str()));
    EXPECT_EQ(ShownEntry(), k);
    EXPECT_EQ(Help()->font().pointSize(), k == 2 ? 9 : 10);
    EXPECT_FALSE(image->pixmap().isNull());
  }
  Click(Control<QLabel>("lbhelp_1"));
  EXPECT_EQ(image->pixmap().size(), fraction);
}

TEST_F(FrmGSTest, EveryRuleAndPictureIsShownWhole) {
  QLabel* image = Control<QLabel>("Image1");
  QLineEdit* input = Control<QLineEdit>("txtGS");
  // The box may grow to the fonts at hand; its place and width stay, and the
  // input and buttons keep their distances below it.
  EXPECT_EQ(Help()->geometry().topLeft(), QPoint(8, 40));
  EXPECT_EQ(Help()->width(), 160);
  EXPECT_EQ(image->geometry().left(), 176);
  EXPECT_EQ(image->width(), 193);
  EXPECT_EQ(input->y() - (Help()->y() + Help()->height()), 12);
  EXPECT_EQ(Control<QPushButton>("cmdOK")->y() - input->y(), 32);
  EXPECT_LE(Control<QPushButton>("cmdExit")->geometry().bottom(), form->height());
  for (int k = 1; k <= 8; ++k) {
    const qformula::GsHelpEntry& e = qformula::GsHelpEntries()[static_cast<size_t>(k)];
    SCOPED_TRACE(e.picture);
    Click(Control<QLabel>(("lbhelp_" + std::to_string(k)).c_str()));
    // No line of the rules falls below the box.
    EXPECT_LE(Help()->heightForWidth(Help()->width()), Help()->height());
    // The picture fits the box, keeps its shape, and is no smaller than the
    // box requires.
    const QSize file = QImage(QString::fromStdString(qformula::GsPictureFolder() + "/" + e.picture)).size();
    ASSERT_FALSE(file.isEmpty());
    const QSize shown = image->pixmap().size();
    const QSize box = image->contentsRect().size();
    EXPECT_LE(shown.width(), box.width());
    EXPECT_LE(shown.height(), box.height());
    // Same shape, to the rounding of one pixel.
    EXPECT_NEAR(shown.height(), double(file.height()) * shown.width() / file.width(), 1.0);
    if (file.width() <= box.width() && file.height() <= box.height())
      EXPECT_EQ(shown, file);
    else
      EXPECT_TRUE(shown.width() == box.width() || shown.height() == box.height()) << shown.width() << "x" << shown.height();
  }
}

TEST_F(FrmGSTest, TypedCharactersSwitchTheRules) {
  struct Case {
    const char* ch;
    int entry;  // 0: the help stays as it was
  };
  const Case cases[] = {{"/", 1}, {"s", 2}, {"g", 2}, {"^", 3}, {"_", 4}, {"h", 5}, {"x", 5}, {"A", 6}, {"P", 6},
                        {"C", 6}, {"f", 7}, {"b", 8}, {"a", 0}, {"p", 0}, {"c", 0}, {"1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    form->lbhelp_Click(4);
    Type(c.ch);
    EXPECT_EQ(ShownEntry(), c.entry == 0 ? 4 : c.entry);
  }
  // Every character was typed into the box as usual.
  EXPECT_EQ(Control<QLineEdit>("txtGS")->text(), "/sg^_hxAPCfbapc1");
}

TEST_F(FrmGSTest, EnterInsertsTheRadicalAndEndsTheProgram) {
  Add("x=");
  Select(2, 3);  // one character, which the formula replaces
  Type("g");
  EXPECT_EQ(ShownEntry(), 2);
  EXPECT_EQ(Help()->font().pointSize(), 9);
  Type("2");
  PressEnter();
  EXPECT_EQ(Text(), "x={EQ \\R(,2)}");
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmGSTest, FullWidthTextInsertsTheSameFieldAsItsNarrowForm) {
  Select(0, 0);
  Type(QString::fromUtf8("ａ／ｂ"));
  Control<QPushButton>("cmdOK")->click();
  EXPECT_EQ(Text(), "{EQ \\F(a,b)}");
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmGSTest, EmptyBoxDoesNothingAndExitEndsWithoutInserting) {
  Control<QPushButton>("cmdOK")->click();
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(FieldCount(), 0);

  Type("a/b");
  Control<QPushButton>("cmdExit")->click();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(FieldCount(), 0);
}

TEST_F(FrmGSTest, BracketMismatchKeepsTheDialogOpenForCorrection) {
  Type("(a/b");
  prompter->AnswerMsgBox(qui::kOK);
  Control<QPushButton>("cmdOK")->click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Quorblex|您输入的表达式括号不匹配，请检查您的输入"});
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Control<QLineEdit>("txtGS")->text(), "(a/b");
  EXPECT_EQ(FieldCount(), 0);

  Type(")");
  PressEnter();
  EXPECT_EQ(Text(), "{EQ (\\F(a,b))}");
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmGSTest, WithMathTypeTheFormulaGoesToItsTexToggle) {
  qcore::Prefs().blMathType = true;
  std::string toggled;
  app->RegisterMacro("MTCommand_TeXToggle", [&] { toggled = app->Selection().Text(); });
  Select(0, 0);
  Type("x^2");
  PressEnter();
  EXPECT_EQ(FieldCount(), 0);
  ASSERT_FALSE(toggled.empty());
  EXPECT_EQ(toggled, Text());
  EXPECT_EQ(toggled.front(), '$');
  EXPECT_EQ(toggled.back(), '$');
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmGSTest, WithoutMathTypeTheHostsTexToggleMakesTheEquation) {
  qcore::Prefs().blMathType = true;
  Select(0, 0);
  Type("x^2");
  PressEnter();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(FieldCount(), 0);
  const qword::Story& main = app->ActiveDocument().Data().main;
  ASSERT_EQ(main.inlines.size(), 1u);
  EXPECT_NE(main.inlines[0].raw.find("<m:sSup>"), std::string::npos) << main.inlines[0].raw;
  EXPECT_EQ(Text(), "\x01");
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmGSTest, LatexWithoutAnEquationFormStaysAsTypedAndIsReported) {
  qcore::Prefs().blMathType = true;
  Select(0, 0);
  Type("\\int x");
  prompter->AnswerMsgBox(qui::kOK);
  PressEnter();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("$\\int x$ (\\int has no equation form)"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("frmGS.cmdOK_Click-->line 0"), std::string::npos);
  EXPECT_EQ(Text(), "$\\int x$");
  EXPECT_EQ(ends, 1);
}

TEST_F(FrmGSTest, ClosingTheWindowEndsTheProgram) {
  form->close();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(FieldCount(), 0);
}

}  // namespace
