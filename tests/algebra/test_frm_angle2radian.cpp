// The degree and radian dialog, driven by control name on the offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "algebra/frm_angle2radian.h"
#include "platform/ui/scripted_prompter.h"

namespace {

// Opens the dialog through its own show function with a scripted prompter in place, and counts
// requests to end the program. Controls belonging to one conversion share the number at the end of
// their names.
class FrmAngle2RadianTest : public testing::Test {
 protected:
  // Widgets need a QApplication, and only one may exist, so an instance from another suite is
  // reused. Qt keeps references to argc and argv, so both are static and outlive this function.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  void SetUp() override {
    prompter = std::make_shared<qui::ScriptedPrompter>();
    // Installed before the dialog opens, so that any message box it raises goes to the script
    // instead of waiting for a user.
    qui::SetPrompter(prompter);
    form = qalgebra::ShowFrmAngle2Radian();
    form->EndProgram = [this] { ++ends; };
  }
  void TearDown() override {
    // The form was returned as a raw pointer and is freed here, while the scripted prompter is
    // still installed.
    delete form;
    qui::SetPrompter(nullptr);
  }
  template <typename T = QLineEdit>
  T* C(const char* name) {
    T* c = form->findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << "no control " << name;
    return c;
  }
  QString Text(const char* name) { return C(name)->text(); }
  void Set(const char* name, const char* text) { C(name)->setText(QString::fromUtf8(text)); }
  void Enter(const char* name) {
    // Sending the event directly runs the focus handling at once and does not depend on the window
    // being active, which matters on an offscreen platform.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(C(name), &in);
  }
  void Ok() { C<QPushButton>("cmdOK")->click(); }
  // Lists the four options in the order of their numbers, so position 0 stands for conversion 1
  // and position 3 for conversion 4.
  std::vector<bool> Options() {
    std::vector<bool> v;
    for (const char* n : {"optJD_1", "optJD_2", "optHD_3", "optHD_4"}) v.push_back(C<QRadioButton>(n)->isChecked());
    return v;
  }

  std::shared_ptr<qui::ScriptedPrompter> prompter;
  qalgebra::FrmAngle2Radian* form = nullptr;
  int ends = 0;
};

// With no option selected, OK still runs conversion 4. Its input box is untouched and counts as
// zero, so the four result boxes show 0 while those of conversion 1 stay empty.
TEST_F(FrmAngle2RadianTest, OpensEmptyAndOkRunsTheLastConversion) {
  EXPECT_EQ(form->windowTitle(), "角度、弧度互化");
  EXPECT_EQ(Options(), std::vector<bool>(4, false));
  EXPECT_FALSE(C<QPushButton>("cmdReset")->isEnabled());
  EXPECT_FALSE(C<QPushButton>("cmdInsert")->isEnabled());
  EXPECT_TRUE(C<QPushButton>("cmdOK")->isEnabled());
  Ok();
  for (const char* box : {"txtJD_4", "txtD_4", "txtF_4", "txtM_4"}) EXPECT_EQ(Text(box), "0") << box;
  EXPECT_TRUE(Text("txtHD_Real1").isEmpty());
  EXPECT_TRUE(prompter->calls().empty());
}

// The options must exclude one another across both name groups: choosing one of the optHD pair has
// to clear the optJD pair, and the reverse.
TEST_F(FrmAngle2RadianTest, EnteringABoxOrClickingAnOptionSelectsOnlyItsConversion) {
  Enter("txtF_1");
  EXPECT_EQ(Options(), (std::vector<bool>{true, false, false, false}));
  Enter("txtHD_Real3");
  EXPECT_EQ(Options(), (std::vector<bool>{false, false, true, false}));
  C<QRadioButton>("optJD_2")->click();
  EXPECT_EQ(Options(), (std::vector<bool>{false, true, false, false}));
  Enter("txtHD_RealPi4");
  EXPECT_EQ(Options(), (std::vector<bool>{false, false, false, true}));
}

// Runs all four conversions in one dialog without a reset, so that each shows that it reads its
// own boxes and leaves the others' results standing.
TEST_F(FrmAngle2RadianTest, EachConversionFillsItsOwnBoxes) {
  Enter("txtD_1");
  Set("txtD_1", "30");
  Ok();
  EXPECT_EQ(Text("txtHD_Real1"), "0.523598775598298");
  EXPECT_EQ(Text("txtHD_RealPi1"), "0.166666666666667");
  EXPECT_EQ(Text("txtHD_Fraction1"), "1/6");

  Enter("txtJD_2");
  Set("txtJD_2", "7.5");
  Ok();
  EXPECT_EQ(Text("txtHD_Fraction2"), "1/24");

  Enter("txtHD_Real3");
  Set("txtHD_Real3", "1");
  Ok();
  EXPECT_EQ(Text("txtJD_3"), "57.2957795130824");
  EXPECT_EQ(Text("txtD_3"), "57");
  EXPECT_EQ(Text("txtF_3"), "17");
  // Only the leading digits are compared, since the seconds are not a round number.
  EXPECT_TRUE(Text("txtM_3").startsWith("44.806")) << Text("txtM_3").toStdString();

  Enter("txtHD_RealPi4");
  Set("txtHD_RealPi4", "-1/6");
  Ok();
  EXPECT_EQ(Text("txtJD_4"), "-30");
  EXPECT_EQ(Text("txtD_4"), "-30");
  EXPECT_EQ(Text("txtF_4"), "0");
  // The first conversion's results still stand.
  EXPECT_EQ(Text("txtHD_Fraction1"), "1/6");
  EXPECT_TRUE(prompter->calls().empty());
}

// The first, accepted conversion fills the result boxes: 11 degrees and 1 minute are 661 minutes,
// over the 10800 in 180°. Each later refusal is then checked against these values.
TEST_F(FrmAngle2RadianTest, RefusedInputSaysWhyAndKeepsEarlierResults) {
  Enter("txtD_1");
  Set("txtD_1", "10");
  Set("txtF_1", "60");
  Set("txtM_1", "60");
  Ok();
  ASSERT_EQ(Text("txtHD_Fraction1"), "661/10800");

  const struct {
    const char* box;
    const char* text;
    const char* message;
  } refusals[] = {
      {"txtF_1", "61", "分数和秒数均应不大于60！请检查您的输入。"},
      {"txtF_1", "30.5", "度、分、秒必须为整数！请检查您的输入。"},
      {"txtD_1", "99999999999999999999999", "角度过大，无法化为分数！请检查您的输入。"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.text);
    // Degrees and minutes go back to accepted values first, so only the box named by the row is at
    // fault. The seconds stay at 60 throughout.
    Set("txtD_1", "10");
    Set("txtF_1", "60");
    Set(r.box, r.text);
    prompter->AnswerMsgBox(qui::kOK);
    Ok();
    // Fatal on purpose, because back() on an empty list is undefined.
    ASSERT_FALSE(prompter->calls().empty());
    EXPECT_EQ(prompter->calls().back().prompt, r.message);
    EXPECT_EQ(Text("txtHD_Fraction1"), "661/10800");
    EXPECT_EQ(Text("txtHD_Real1"), "0.192277105928042");
  }

  Enter("txtHD_RealPi4");
  Set("txtHD_RealPi4", "1/0");
  prompter->AnswerMsgBox(qui::kOK);
  Ok();
  // Three refusals from the loop and this one make four, so each raised exactly one box.
  EXPECT_EQ(prompter->calls().size(), 4u);
  EXPECT_TRUE(Text("txtJD_4").isEmpty());
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(form->isVisible());
}

// The two ways out are independent: the form remains after the first request, so closing it
// produces a second.
TEST_F(FrmAngle2RadianTest, ExitAndClosingEndTheProgram) {
  C<QPushButton>("cmdCancel")->click();
  EXPECT_EQ(ends, 1);
  form->close();
  EXPECT_EQ(ends, 2);
}

}  // namespace
