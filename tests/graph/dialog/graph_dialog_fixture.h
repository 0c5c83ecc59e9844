/*
 * Builds the real dialog anew for each test, with a logging circle tab registered beforehand, and
 * offers helpers that click, type and read controls found by object name. Their events run the
 * form's own handlers, which change the model that M() returns. The form creates the tab itself,
 * so the tab writes to one shared log that SetUp empties, and tests reach the tab through the
 * form. Answers to message and colour boxes have to be queued before the action that opens the
 * box, because that action does not return until the box is answered.
 */
#pragma once
// frmGraph on the offscreen platform, attached to an in-memory host, with
// scripted answers, its end of the program watched, and a small circle tab
// registered at index 8 that records what the dialog asks of it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "graph/dialog/frm_graph.h"
#include "graph/dialog/graph_tab.h"
#include "tests/core/core_fixture.h"

namespace graphtest {

// What the registered test tab saw.
struct TabLog {
  std::vector<std::string> calls;  // "reset", "reopen 3"
};
// The function's static gives a single log for the whole test program, which outlives the tabs
// writing to it.
inline TabLog& CircleTabLog() {
  static TabLog log;
  return log;
}

// A circle tab reduced to what the shell needs of a tab: its page, its
// reset, its re-open, and a store through the model's rule.
class TestCircleTab : public qgraph::GraphTab {
 public:
  TestCircleTab(qgraph::GraphDialogServices& services, QWidget* parent) : services_(services), page_(new QWidget(parent)) {
    page_->setObjectName("testCirclePage");
  }
  QWidget* Page() override { return page_; }
  void Reset() override { CircleTabLog().calls.push_back("reset"); }
  void Reopen(int16_t n) override { CircleTabLog().calls.push_back("reopen " + std::to_string(n)); }
  // The tab's add/modify button with a circle of squared radius r2.
  int16_t Store(double r2) {
    qgraph::CircleRecord rec = qgraph::StartRecord<qgraph::CircleRecord>(services_.Model());
    rec.R = r2;
    // The cast limits the assignment to the style part of the record; the circle's own fields stay
    // as set above.
    static_cast<qgraph::LineStyleFields&>(rec) = services_.CurrentStyle();
    // The model's rule decides between adding a record and rewriting the re-opened one, and gives
    // back the number of the item written.
    const int16_t n = qgraph::StoreItem(services_.Model(), rec);
    services_.RedrawPreview();
    return n;
  }

 private:
  qgraph::GraphDialogServices& services_;
  QWidget* page_;
};

class GraphDialogTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    if (QApplication::instance() == nullptr) {
      // QApplication keeps referring to argc and argv for as long as it lives, so they are static.
      // The application is created once and shared by the tests that follow.
      static int argc = 1;
      static char name[] = "graph_dialog_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    CoreTest::SetUp();
    app = &Attached();
    CircleTabLog() = {};
    // Registered before the form is made, so that the form finds the tab when it fills its pages.
    qgraph::RegisterGraphTab({8, "圆", &qgraph::KindTraits<qgraph::CircleRecord>::Kind, [](qgraph::GraphDialogServices& s, QWidget* parent) {
                                return std::make_unique<TestCircleTab>(s, parent);
                              }});
    form = std::make_unique<qgraph::FrmGraph>();
    // Leaving the dialog is counted here instead of ending the test program.
    form->EndProgram = [this] { ++ends; };
    form->show();
  }
  void TearDown() override {
    // The form goes first, while everything CoreTest set up for it still exists.
    form.reset();
    CoreTest::TearDown();
  }

  template <typename T>
  T* Control(const char* name) {
    // A missing control is recorded as a failure, which does not end the test; the caller still
    // receives null.
    T* c = form->findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << "no control " << name;
    return c;
  }
  qgraph::GraphModel& M() { return form->Model(); }
  // Null when place 8 holds no tab or a tab of another type, as when the real conic tabs are
  // registered.
  TestCircleTab* CircleTab() { return dynamic_cast<TestCircleTab*>(form->Tab(8)); }

  void Click(const char* name) { QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton); }
  // Sends key events as a user would. The old text is selected first so that the new one replaces
  // it, and an empty text needs the Delete key because there would be no character to type.
  void SetText(const char* name, const QString& text) {
    QLineEdit* box = Control<QLineEdit>(name);
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
      QTest::keyClick(box, Qt::Key_Delete);
    else
      QTest::keyClicks(box, text);
  }
  // Types a length and presses Enter, as the user applies it.
  void EnterText(const char* name, const QString& text) {
    SetText(name, text);
    QTest::keyClick(Control<QLineEdit>(name), Qt::Key_Return);
  }
  void Choose(const char* combo, const QString& text) { Control<QComboBox>(combo)->setCurrentText(text); }
  // The first control type with a match wins, so one helper reads edits, combo boxes, labels and
  // button captions alike.
  QString Text(const char* name) {
    if (auto* e = form->findChild<QLineEdit*>(name)) return e->text();
    if (auto* c = form->findChild<QComboBox*>(name)) return c->currentText();
    if (auto* l = form->findChild<QLabel*>(name)) return l->text();
    if (auto* b = form->findChild<QAbstractButton*>(name)) return b->text();
    ADD_FAILURE() << "no text control " << name;
    return {};
  }
  std::vector<std::string> ListLines() {
    std::vector<std::string> out;
    QListWidget* list = Control<QListWidget>("List1");
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  // The rectangle is in the coordinates of the list's viewport, which is why the clicks go to the
  // viewport and not to the list widget.
  QRect ItemRect(int row) {
    QListWidget* list = Control<QListWidget>("List1");
    return list->visualItemRect(list->item(row));
  }
  void SelectLine(int row) { QTest::mouseClick(Control<QListWidget>("List1")->viewport(), Qt::LeftButton, {}, ItemRect(row).center()); }
  void DoubleClickLine(int row) {
    QListWidget* list = Control<QListWidget>("List1");
    const QPoint at = ItemRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  // Replaces both coordinates but leaves the letter box and the ticks alone, so a test sets those
  // beforehand.
  void AddPoint(const QString& x, const QString& y) {
    SetText("txtPoint_0", x);
    SetText("txtPoint_1", y);
    Click("cmdDrawPoint");
  }
  int CurrentTab() { return Control<QTabWidget>("SSTab1")->currentIndex(); }

  qword::Application* app = nullptr;
  std::unique_ptr<qgraph::FrmGraph> form;
  int ends = 0;
};

}  // namespace graphtest
