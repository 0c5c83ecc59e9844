/*
 * Runs a chart dialog inside a test and lets the test work it through its widgets, found by object
 * name. SetUp provides the Qt application and the attached host. A test then stores a settings row
 * if it needs one, calls Open, and clicks or types. Results are read from the document's shapes,
 * from the saved row and from the count of program ends. The row helpers open and close the
 * database themselves.
 */
#pragma once
// A chart dialog on the offscreen platform, attached to an in-memory host,
// with scripted answers and its end of the program counted.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "charts/settings_row.h"
#include "core/database.h"
#include "tests/core/core_fixture.h"

namespace chartstest {

template <class Form>
class ChartDialogTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    // Qt allows one application object per process, so the first test creates it and later ones
    // reuse it. It keeps referring to argc and argv, which is why these are static.
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "charts_dialog_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    CoreTest::SetUp();
    app = &Attached();
  }
  void TearDown() override {
    // The form is destroyed first, while what CoreTest set up still exists.
    form.reset();
    CoreTest::TearDown();
  }
  // Stores a row as the dialog last wrote it (before the dialog loads).
  static void StoreRow(int id, const std::string& data) {
    qcore::OpenDatabase();
    // An update changes an existing row only; an id that is not in the table stores nothing.
    qcore::DbConnection().Execute("update record set data=? where id=?", {qdb::Variant(data), qdb::Variant(id)});
    qcore::CloseDatabase();
  }
  static std::string RowData(int id) {
    qcore::OpenDatabase();
    qdb::Recordset rs;
    rs.Open("select data from record where id=?", qcore::DbConnection(), std::vector<qdb::Variant>{qdb::Variant(id)});
    const std::string data = rs.Fields("data").Value().AsText();
    rs.Close();
    qcore::CloseDatabase();
    return data;
  }
  void Open() {
    form = std::make_unique<Form>();
    // Set before show, so that ending the program adds to the count and the test process goes on.
    form->EndProgram = [this] { ++ends; };
    form->show();
  }

  template <typename T>
  T* Control(const char* name) {
    T* c = form->template findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << "no control " << name;
    return c;
  }
  // The base class is searched for, so push buttons, radio buttons and check boxes can all be
  // clicked by name.
  void Click(const char* name) { QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton); }
  void ClickLabel(const char* name) { QTest::mouseClick(Control<QLabel>(name), Qt::LeftButton); }
  void SetText(const char* name, const QString& text) { Control<QLineEdit>(name)->setText(text); }
  QString Text(const char* name) { return Control<QLineEdit>(name)->text(); }
  bool Checked(const char* name) { return Control<QAbstractButton>(name)->isChecked(); }
  bool Enabled(const char* name) { return Control<QWidget>(name)->isEnabled(); }

  const std::vector<qword::Shape>& DocShapes() { return app->ActiveDocument().Data().shapes; }
  // The role word of a shape name, before "：".
  static std::string Role(const qword::Shape& s) { return s.name.substr(0, s.name.find("：")); }

  qword::Application* app = nullptr;
  std::unique_ptr<Form> form;
  // Open does not reset this, so it adds up over all forms opened in one test.
  int ends = 0;
};

}  // namespace chartstest
