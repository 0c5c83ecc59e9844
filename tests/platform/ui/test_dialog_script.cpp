// The dialog script on the offscreen platform: a small window of every kind
// of control, acted on by script lines through the event loop; what the
// controls' own signals report is what a handler of the program would see.
#include "platform/ui/dialog_script.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

namespace {

// "verb target argument" as the answers file gives it.
qui::ScriptLine Line(int number, const std::string& text) {
  qui::DialogAction a;
  a.line = number;
  a.text = text;
  // The first two blanks split the line, and all after the second belongs to the argument. "set
  // txtA  a b " gives the verb "set", the target "txtA" and the argument " a b ", with its outer
  // blanks kept.
  const size_t verbEnd = text.find(' ');
  a.verb = text.substr(0, verbEnd);
  // A line of one word has no blank, so the target starts at the end of the text and comes out
  // empty. Adding 1 to npos would wrap to 0 and take the verb as the target again.
  const size_t targetStart = verbEnd == std::string::npos ? text.size() : verbEnd + 1;
  // With no second blank, find gives npos. The minimum turns that into the text's length, so "set
  // txtA" ends its target there and the argument is left unset.
  const size_t targetEnd = std::min(text.find(' ', targetStart), text.size());
  a.target = text.substr(targetStart, targetEnd - targetStart);
  if (targetEnd < text.size()) a.argument = text.substr(targetEnd + 1);
  return {number, text, a};
}

std::deque<qui::ScriptLine> Lines(const std::vector<std::string>& texts) {
  std::deque<qui::ScriptLine> out;
  int n = 0;
  // Numbers start at 1, which is the number the failure messages quote.
  for (const std::string& t : texts) out.push_back(Line(++n, t));
  return out;
}

// Every control kind the script knows, each reporting its user signals.
class Fixture : public QDialog {
 public:
  // Entries stand in the order the signals came. The tests compare the whole list, so an extra,
  // missing or reordered signal shows up.
  std::vector<std::string> log;
  // The controls are children of the dialog, which deletes them. The option buttons share this
  // parent, so Qt treats them as one exclusive group.
  QLineEdit* txtA = new QLineEdit(this);
  QPlainTextEdit* txtMemo = new QPlainTextEdit(this);
  QSpinBox* spnN = new QSpinBox(this);
  QCheckBox* chkB = new QCheckBox("B", this);
  QRadioButton* optA = new QRadioButton("A", this);
  QRadioButton* optB = new QRadioButton("B", this);
  QComboBox* cmbStyle = new QComboBox(this);
  QListWidget* List1 = new QListWidget(this);
  QTabWidget* SSTab1 = new QTabWidget(this);
  QLabel* lbhelp_1 = new QLabel("分式", this);
  QPushButton* cmdOK = new QPushButton("确定", this);
  QPushButton* cmdOff = new QPushButton("off", this);
  QPushButton* cmdModal = new QPushButton("modal", this);

  Fixture() {
    setObjectName("frmTest");
    auto* layout = new QVBoxLayout(this);
    const std::pair<QWidget*, const char*> named[] = {
        {txtA, "txtA"},         {txtMemo, "txtMemo"}, {spnN, "spnN"},         {chkB, "chkB"},
        {optA, "optA"},         {optB, "optB"},       {cmbStyle, "cmbStyle"}, {List1, "List1"},
        {SSTab1, "SSTab1"},     {lbhelp_1, "lbhelp_1"}, {cmdOK, "cmdOK"},     {cmdOff, "cmdOff"},
        {cmdModal, "cmdModal"}};
    for (auto [w, name] : named) {
      // Script lines find a control by this object name. An indexed target such as lbhelp(1)
      // reaches the control named lbhelp_1.
      w->setObjectName(name);
      layout->addWidget(w);
    }
    // The starting state is set before any signal is connected. Otherwise adding the first tab
    // would already log a change of SSTab1.
    optA->setChecked(true);
    cmbStyle->addItems({"实线", "虚线", "点线"});
    List1->addItems({"a", "b", "c"});
    SSTab1->addTab(new QLabel("1"), "&One");
    SSTab1->addTab(new QLabel("2"), "Two");
    // Made without a parent because addTab hands it to the tab widget. It stays hidden until the
    // tab Three is chosen, which lets a test ask for a control that exists but cannot be reached.
    auto* onThree = new QLineEdit;
    onThree->setObjectName("txtOnThree");
    SSTab1->addTab(onThree, "Three");
    cmdOff->setEnabled(false);
    // A QLabel has no clicked signal, so its mouse events are watched through the dialog's event
    // filter.
    lbhelp_1->installEventFilter(this);
    // textEdited is sent for the user's edits and not for setText, so an entry here shows that the
    // script acted as a user does. The same holds for clicked on the check box and activated on
    // the combo box.
    connect(txtA, &QLineEdit::textEdited, this, [this](const QString& t) { Log("txtA edited " + t); });
    // textChanged comes with each change of the text, so a single entry for a whole text means it
    // went in at one stroke.
    connect(txtMemo, &QPlainTextEdit::textChanged, this, [this] { Log("txtMemo " + txtMemo->toPlainText()); });
    connect(spnN, &QSpinBox::valueChanged, this, [this](int v) { Log("spnN " + QString::number(v)); });
    connect(chkB, &QCheckBox::clicked, this, [this](bool on) { Log(QString("chkB clicked %1").arg(on)); });
    connect(optB, &QRadioButton::toggled, this, [this](bool on) { Log(QString("optB %1").arg(on)); });
    connect(cmbStyle, &QComboBox::activated, this, [this](int i) { Log(QString("cmbStyle activated %1").arg(i)); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { Log("List1 clicked " + i->text()); });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { Log("List1 dblclicked " + i->text()); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { Log(QString("SSTab1 %1").arg(i)); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Log("cmdOK"); });
    // OpenModal runs inside this click, so the click's handler does not return until the inner
    // dialog has closed.
    connect(cmdModal, &QPushButton::clicked, this, [this] { OpenModal(); });
    resize(300, 700);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == lbhelp_1 && e->type() == QEvent::MouseButtonRelease) Log("lbhelp_1 released");
    // The event is only observed, so the label still gets it.
    return false;
  }
  void closeEvent(QCloseEvent* e) override {
    Log("closed");
    QDialog::closeEvent(e);
  }

 private:
  void Log(const QString& s) { log.push_back(s.toStdString()); }
  // A modal dialog with its own cmdOK: the outer one cannot be reached meanwhile.
  void OpenModal() {
    QDialog inner(this);
    inner.setObjectName("frmInner");
    auto* layout = new QVBoxLayout(&inner);
    auto* text = new QLineEdit(&inner);
    text->setObjectName("txtInner");
    auto* ok = new QPushButton("OK", &inner);
    ok->setObjectName("cmdOK");
    layout->addWidget(text);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &inner, &QDialog::accept);
    // exec runs an event loop of its own until the dialog ends. The OK button accepts and gives 1,
    // while closing the window rejects and gives 0.
    const int result = inner.exec();
    Log(QString("modal %1 %2").arg(result).arg(text->text()));
  }
};

class DialogScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv for as long as it lives, so they must outlast
    // this function.
    static int argc = 1;
    static char name[] = "ui_test_dialog_script";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    form = std::make_unique<Fixture>();
    form->show();
  }
  void TearDown() override {
    // Windows a test left open are hidden first, so none is still showing when the next test's
    // script looks for its window.
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    form.reset();
  }

  // Runs the event loop until the script is done or has failed; at most 10 s.
  void Run(const std::vector<std::string>& lines, int graceMs = 100) {
    qui::DialogScript script(Lines(lines));
    script.graceMs = graceMs;
    script.onFail = [this](const std::string& m) {
      failure = m;
      // A modal dialog left open would keep its loop, and this test, waiting.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    };
    // Records which window took each line, as in "frmTest|click cmdOK". That tells two controls of
    // the same name apart.
    script.onAction = [this](const std::string& window, const qui::DialogAction& a) {
      actions.push_back(window + "|" + a.text);
    };
    script.Start();
    QTimer tick;  // wakes the loop so the clock below is read
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    // An open modal dialog runs its loop inside processEvents, so these conditions are read again
    // only after it has closed. The loop ends as soon as no line remains, before an open window
    // could be reported as waiting.
    while (!script.Failed() && script.Remaining() > 0 && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_LT(clock.elapsed(), 10000) << "the script stalled";
  }
  // Runs until the script fails (the window waits after the last line).
  void RunToFailure(const std::vector<std::string>& lines) {
    // Unlike Run, this does not stop when the lines are used up. It keeps the script alive until
    // it reports the window still open.
    qui::DialogScript script(Lines(lines));
    script.graceMs = 100;
    script.onFail = [this](const std::string& m) { failure = m; };
    script.Start();
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(20);
    while (!script.Failed() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(script.Failed());
  }

  std::unique_ptr<Fixture> form;
  // The last failure message. Neither run helper clears it, so a test that runs twice must clear
  // it in between.
  std::string failure;
  std::vector<std::string> actions;
};

TEST_F(DialogScriptTest, EachVerbActsThroughTheControlsOwnSignals) {
  Run({"set txtA x=1/2",          "set txtMemo 两行",    "set spnN 42",       "tick chkB",
       "tick chkB",               "untick chkB",         "tick optB",         "choose cmbStyle 点线",
       "choose cmbStyle #1",      "click List1 b",       "dblclick List1 #2", "choose List1 a",
       "tab SSTab1 Three",        "set txtOnThree 3",    "tab SSTab1 One",    "click lbhelp(1)",
       "click cmdOK",             "type txtA ab"});
  EXPECT_EQ(failure, "");
  // Items given as #N count from 0: "choose cmbStyle #1" picks the second style and "dblclick
  // List1 #2" picks "c". A double click reports a plain click first, and "type" makes one edit for
  // each character.
  const std::vector<std::string> want = {
      "txtA edited x=1/2", "txtMemo 两行",   "spnN 42",          "chkB clicked 1",
      // The second tick finds it ticked and leaves it.
      "chkB clicked 0",    "optB 1",         "cmbStyle activated 2", "cmbStyle activated 1",
      "List1 clicked b",   "List1 clicked c", "List1 dblclicked c", "List1 clicked a",
      "SSTab1 2",          "SSTab1 0",       "lbhelp_1 released", "cmdOK",
      "txtA edited x=1/2a", "txtA edited x=1/2ab"};
  EXPECT_EQ(form->log, want);
  EXPECT_EQ(form->txtA->text().toStdString(), "x=1/2ab");
  EXPECT_FALSE(form->chkB->isChecked());
  EXPECT_TRUE(form->optB->isChecked());
  EXPECT_FALSE(form->optA->isChecked());
  EXPECT_EQ(form->cmbStyle->currentIndex(), 1);
  EXPECT_EQ(form->List1->currentRow(), 0);
  EXPECT_EQ(form->SSTab1->currentIndex(), 0);
  EXPECT_EQ(actions.front(), "frmTest|set txtA x=1/2");
  // Every line counts as an action, even the second tick, which changes nothing. The log also has
  // 18 entries, but by chance: that tick and txtOnThree log nothing, while the double click and
  // "type txtA ab" log two each.
  EXPECT_EQ(actions.size(), 18u);
}

TEST_F(DialogScriptTest, TextKeepsItsBlanksAndAnEmptySetClearsTheBox) {
  Run({"set txtA  a b ", "set txtOnThree"});  // the second is on a hidden tab
  EXPECT_EQ(form->txtA->text().toStdString(), " a b ");
  EXPECT_NE(failure.find("no control named txtOnThree"), std::string::npos) << failure;
  failure.clear();
  // Without an argument the box is emptied, so the " a b " of the first run must be gone.
  Run({"set txtA"});
  EXPECT_EQ(form->txtA->text().toStdString(), "");
  EXPECT_EQ(failure, "");
}

TEST_F(DialogScriptTest, KeysReachTheWindowAsTyped) {
  // Escape in a text box goes on to the dialog, which closes.
  Run({"type txtA 1+", "key txtA Backspace", "key txtA Escape"});
  EXPECT_EQ(failure, "");
  EXPECT_EQ(form->txtA->text().toStdString(), "1");
  EXPECT_FALSE(form->isVisible());
}

TEST_F(DialogScriptTest, ALineThatCannotBeDoneFailsWithItsReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // Each reason is matched as a part of the message, so only the first case spells out the line
  // number and the quoted line. "#3" is out of range for three items because the last one is #2.
  const Case cases[] = {
      {"click cmdMissing", "line 1 \"click cmdMissing\": no control named cmdMissing can be reached in the window frmTest"},
      {"click cmdOff", "cmdOff is disabled"},
      {"untick optA", "optA is an option of a group: tick another option instead"},
      {"tick txtA", "txtA is a QLineEdit, which cannot be ticked"},
      {"set chkB 1", "chkB is a QCheckBox, which takes no text"},
      {"choose cmbStyle 双线", "cmbStyle has no item \"双线\""},
      {"choose cmbStyle #3", "cmbStyle has no item #3 (it has 3)"},
      {"click List1 #7", "List1 has no item #7 (it has 3)"},
      {"click cmdOK b", "cmdOK is a QPushButton, which has no items"},
      {"tab SSTab1 Four", "SSTab1 has no tab \"Four\""},
      {"key txtA F13", "no key is named \"F13\""},
      {"close cmdOK", "cmdOK is a control, not a window"},
      {"wait frmNever 0", "frmNever did not show within 0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    failure.clear();
    // The second line would log "cmdOK" if the script went on after the failure. All cases share
    // one form, so the count of 0 below covers the earlier cases too.
    Run({c.line, "click cmdOK"});
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    // The script stops at the failing line.
    EXPECT_EQ(std::count(form->log.begin(), form->log.end(), "cmdOK"), 0);
  }
}

TEST_F(DialogScriptTest, AnOpenWindowWithNoLineLeftFailsTheRun) {
  RunToFailure({"set txtA 1"});
  EXPECT_EQ(failure, "the script ran out while the window frmTest waits for the user");
  EXPECT_EQ(form->txtA->text().toStdString(), "1");

  failure.clear();
  // A line without an action is an answer for a message box. Lines() always fills in an action, so
  // this script is built by hand.
  std::deque<qui::ScriptLine> answer = {{1, "OK", std::nullopt}};
  qui::DialogScript script(answer);
  script.graceMs = 50;
  script.onFail = [this](const std::string& m) { failure = m; };
  script.Start();
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(20);
  while (!script.Failed() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(failure, "line 1 \"OK\" answers a message box, but none asks: the window frmTest waits for the user");
}

TEST_F(DialogScriptTest, WithNoWindowOpenTheScriptDoesNotFail) {
  // With the form hidden, no window is left waiting for the user, and running out of lines is then
  // no failure.
  form->hide();
  qui::DialogScript script(std::deque<qui::ScriptLine>{});
  script.graceMs = 20;
  script.onFail = [this](const std::string& m) { failure = m; };
  script.Start();
  // 300 ms is many times the grace of 20 ms, so a wrong failure would have time to appear.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(script.Failed()) << failure;
}

TEST_F(DialogScriptTest, AModalDialogTakesTheLinesWhileItIsOpen) {
  // cmdOK is the inner dialog's while it is open; the outer one only after.
  Run({"click cmdModal", "set txtInner 内", "click cmdOK", "click cmdOK"});
  EXPECT_EQ(failure, "");
  EXPECT_EQ(form->log, (std::vector<std::string>{"modal 1 内", "cmdOK"}));
  EXPECT_EQ(actions, (std::vector<std::string>{"frmTest|click cmdModal", "frmInner|set txtInner 内",
                                               "frmInner|click cmdOK", "frmTest|click cmdOK"}));
  // The outer window's own controls are out of reach under the modal one.
  failure.clear();
  Run({"click cmdModal", "set txtA x"});
  EXPECT_NE(failure.find("no control named txtA can be reached in the window frmInner"), std::string::npos)
      << failure;
  // The failure handler in Run closed the inner dialog, hence the result 0 and the empty text.
  EXPECT_EQ(form->log.back(), "modal 0 ");
}

TEST_F(DialogScriptTest, WindowsAreTellApartByTheirNameAndWaitedFor) {
  Fixture second;
  // The constructor named it frmTest like the first form. It needs its own name, since its
  // controls have the same names as the first form's.
  second.setObjectName("frmSecond");
  // Shown a little later, as a dialog a handler opens through a timer.
  QTimer::singleShot(150, &second, [&] { second.show(); });
  Run({"wait frmSecond 5", "click frmSecond.cmdOK", "close frmSecond", "click cmdOK"});
  EXPECT_EQ(failure, "");
  EXPECT_EQ(second.log, (std::vector<std::string>{"cmdOK", "closed"}));
  EXPECT_FALSE(second.isVisible());
  // Once the second window is gone, cmdOK is the first one's alone.
  EXPECT_EQ(form->log, std::vector<std::string>{"cmdOK"});

  // Both forms now show a cmdOK, so the bare name is ambiguous and the script refuses to choose.
  second.show();
  Run({"click cmdOK"});
  EXPECT_EQ(failure, "line 1 \"click cmdOK\": more than one control is named cmdOK: name it as WINDOW.NAME");
  // Still just "cmdOK" and "closed" from the first run: the refused line clicked nothing here.
  EXPECT_EQ(second.log.size(), 2u);
}

}  // namespace
