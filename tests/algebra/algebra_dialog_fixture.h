#pragma once
// A dialog of the algebra tools on a host document, driven by control name,
// with the product template attached so its preset entries can be inserted.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/word_connection.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/word/docx.h"
#include "tests/formula/formula_cmd_fixture.h"

namespace algebratest {

template <typename Form>
class AlgebraDialogTest : public formulatest::FormulaDocTest {
 protected:
  void SetUp() override {
    FormulaDocTest::SetUp();
    // The template the build made, where the program looks for it.
    auto templ = qword::ReadDocx(std::string(QUORBLEX_BIN_DIR) + "/Zentrivo.dot");
    ASSERT_TRUE(templ);
    app->AddTemplate(qcore::TemplatePath(), *templ);
    Doc().SetAttachedTemplate(qcore::TemplatePath());
    form = std::make_unique<Form>();
    form->EndProgram = [this] { ++ends; };
  }

  template <typename T>
  T* Get(const char* name) {
    T* c = form->template findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Set(const char* box, const char* text) { Get<QLineEdit>(box)->setText(QString::fromUtf8(text)); }
  std::string Box(const char* box) { return Get<QLineEdit>(box)->text().toStdString(); }
  void Click(const char* name) { Get<QAbstractButton>(name)->click(); }
  bool Checked(const char* name) { return Get<QAbstractButton>(name)->isChecked(); }
  void DoubleClick(const char* name) { QTest::mouseDClick(Get<QWidget>(name), Qt::LeftButton); }
  // Gives a box the keyboard focus as a click into it does.
  void Enter(const char* box) {
    form->show();
    form->activateWindow();
    QWidget* w = Get<QWidget>(box);
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }

  // Expects one message box (answered OK) while f runs; returns its prompt
  // and title.
  std::pair<std::string, std::string> Message(const std::function<void()>& f) {
    const std::size_t before = prompter->calls().size();
    prompter->AnswerMsgBox(qui::kOK);
    f();
    const auto& calls = prompter->calls();
    EXPECT_EQ(calls.size(), before + 1);
    if (calls.size() != before + 1) return {};
    return {calls.back().prompt, calls.back().title};
  }
  std::size_t Messages() { return prompter->calls().size(); }

  std::unique_ptr<Form> form;
  int ends = 0;
};

}  // namespace algebratest
