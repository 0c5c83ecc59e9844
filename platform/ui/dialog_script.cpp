/*
 * Acts on live Qt widgets from a queue of script lines, one action for each time the event loop
 * runs dry. Start() connects Idle() to the dispatcher's aboutToBlock signal; Idle() queues
 * RunNext() through a zero timer, and RunNext() finds the control, takes the line off the queue
 * and hands it to PerformDialogAction(). The queue and the flags scheduled_, waiting_ and failed_
 * are shared by these steps, so their order of update matters, above all when an action opens a
 * nested event loop. The helpers report an impossible action by throwing DialogScriptError, which
 * RunNext() turns into Fail(). Lines without an action stay at the front until Take() removes
 * them.
 */
#include "platform/ui/dialog_script.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Falls back from object name to title to class name, so the result is not empty; WaitingWindow()
// relies on that to let "" mean that no window is open. The quotes mark a title, which cannot be
// used as WINDOW in a script.
std::string WindowName(QWidget* window) {
  if (!window->objectName().isEmpty()) return window->objectName().toStdString();
  if (!window->windowTitle().isEmpty()) return "\"" + window->windowTitle().toStdString() + "\"";
  return window->metaObject()->className();
}

// The windows a user can act on now: the modal dialog alone while one is
// open, else every visible top-level window.
std::vector<QWidget*> ReachableWindows() {
  // A modal widget that is hidden does not count, and the search then goes on to the ordinary
  // windows.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return {modal};
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    // A minimised window's controls are out of the hands' reach.
    if (w->isVisible() && w->isWindow() && !w->isMinimized()) out.push_back(w);
  return out;
}

// "lbhelp(1)" names the member of a control array, "lbhelp_1".
QString ObjectName(std::string name) {
  // For "lbhelp(1)" the size is 9 and the bracket is at 6, so the index part is 9 - 6 - 2 = 1
  // character long and the result is "lbhelp_1". Names without this form pass through unchanged.
  if (name.size() > 3 && name.back() == ')') {
    const size_t open = name.find('(');
    if (open != std::string::npos && open > 0)
      name = name.substr(0, open) + "_" + name.substr(open + 1, name.size() - open - 2);
  }
  return Q(name);
}

std::string KindOf(QWidget* w) { return w->metaObject()->className(); }

// An item of a list or a combo: its text, or #N for the index N.
std::optional<int> IndexNumber(const std::string& item) {
  // No value means that the caller should take the item as text, which is also how a lone "#" or
  // "#2a" ends up.
  if (item.size() < 2 || item[0] != '#') return std::nullopt;
  int n = 0;
  for (size_t i = 1; i < item.size(); ++i) {
    // The limit is tested before the multiplication, so the largest result is 100000000 * 10 + 9 =
    // 1000000009, which still fits an int. A longer number is taken as text.
    if (item[i] < '0' || item[i] > '9' || n > 100000000) return std::nullopt;
    n = n * 10 + (item[i] - '0');
  }
  return n;
}

// Presses and releases the left button at a point of the widget; twice, with
// the double-click between, for a double click. The widget may go away in
// a handler (a button that closes its window), so each event checks first.
void SendClick(QWidget* target, QPoint at, bool twice) {
  QPointer<QWidget> w(target);
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    if (!w) return;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  // A release reports the buttons still held after it, hence none, while a press includes the
  // button that went down.
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  if (!twice) return;
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// Delivers both events synchronously. The handlers of the press have run when it returns and may
// have deleted the widget (Escape or Enter closing a dialog), so the pointer is tested again
// before the release.
void SendKey(QWidget* target, int key, const QString& text) {
  QPointer<QWidget> w(target);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  if (!w) return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

// The window is activated first because a widget gets the keyboard only in the active window. With
// the mouse as the reason a line edit does not select its whole text, as it would on Tab, so typed
// characters do not replace what is there.
void Focus(QWidget* w) {
  w->window()->activateWindow();
  w->setFocus(Qt::MouseFocusReason);
}

// Looks only at the rows directly under the view's root, in column 0. Text must match exactly, and
// the first of several equal items wins; #N reaches the others. With 3 rows "#2" is the last and
// "#3" throws.
QModelIndex ItemOf(QAbstractItemView* view, const std::string& item, const std::string& name) {
  QAbstractItemModel* model = view->model();
  if (!model) throw DialogScriptError(name + " has no items");
  const QModelIndex root = view->rootIndex();
  const int rows = model->rowCount(root);
  if (const std::optional<int> n = IndexNumber(item)) {
    if (*n >= rows) throw DialogScriptError(name + " has no item #" + std::to_string(*n) + " (it has " +
                                            std::to_string(rows) + ")");
    return model->index(*n, 0, root);
  }
  for (int r = 0; r < rows; ++r) {
    const QModelIndex index = model->index(r, 0, root);
    if (index.data(Qt::DisplayRole).toString() == Q(item)) return index;
  }
  throw DialogScriptError(name + " has no item \"" + item + "\"");
}

void ClickItem(QAbstractItemView* view, const std::string& item, const std::string& name, bool twice) {
  const QModelIndex index = ItemOf(view, item, name);
  if (!(index.flags() & Qt::ItemIsEnabled)) throw DialogScriptError("item \"" + item + "\" of " + name + " is disabled");
  // Scrolling comes before the rectangle is read, since visualRect() is relative to the viewport
  // and changes with the scroll position.
  view->scrollTo(index);
  const QRect rect = view->visualRect(index);
  if (rect.isEmpty()) throw DialogScriptError("item \"" + item + "\" of " + name + " is not shown");
  // Item views take their mouse events on the viewport, and the rectangle is in its coordinates.
  SendClick(view->viewport(), rect.center(), twice);
}

// Resolves the item without touching the combo, so an unknown item throws before anything has
// changed.
int ComboIndex(QComboBox* combo, const std::string& item, const std::string& name) {
  if (const std::optional<int> n = IndexNumber(item)) {
    if (*n >= combo->count())
      throw DialogScriptError(name + " has no item #" + std::to_string(*n) + " (it has " +
                              std::to_string(combo->count()) + ")");
    return *n;
  }
  const int index = combo->findText(Q(item), Qt::MatchExactly);
  if (index < 0) throw DialogScriptError(name + " has no item \"" + item + "\"");
  return index;
}

// "&&" stands for a real ampersand and is parked as \x01 while the single ones are removed: "&Save
// && Close" becomes "Save & Close".
QString WithoutMnemonic(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return caption;
}

// Accepts a tab widget or a bare tab bar and works on the bar in both cases. An index out of range
// and an unknown caption both leave index at -1 and share one error.
void ChooseTab(QWidget* control, const std::string& item, const std::string& name) {
  QTabBar* bar = qobject_cast<QTabBar*>(control);
  if (auto* tabs = qobject_cast<QTabWidget*>(control)) bar = tabs->tabBar();
  if (!bar) throw DialogScriptError(name + " is a " + KindOf(control) + ", not a tab widget");
  int index = -1;
  if (const std::optional<int> n = IndexNumber(item)) {
    index = *n < bar->count() ? *n : -1;
  } else {
    for (int i = 0; i < bar->count() && index < 0; ++i)
      if (WithoutMnemonic(bar->tabText(i)) == Q(item)) index = i;
  }
  if (index < 0) throw DialogScriptError(name + " has no tab \"" + item + "\"");
  if (!bar->isTabEnabled(index)) throw DialogScriptError("tab \"" + item + "\" of " + name + " is disabled");
  // A click on the tab, as the user's; a tab bar scrolled out of sight is
  // still selected through the bar.
  SendClick(bar, bar->tabRect(index).center(), false);
  if (bar->currentIndex() != index) bar->setCurrentIndex(index);
}

// Spin boxes and editable combos are reduced to the line edit inside them, so that one path serves
// all three; the multi-line editors follow separately. The checks for read-only come before the
// old text is touched.
void SetText(QWidget* control, const std::string& text, const std::string& name) {
  QLineEdit* line = qobject_cast<QLineEdit*>(control);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) line = spin->findChild<QLineEdit*>();
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (!combo->isEditable()) throw DialogScriptError(name + " takes no typed text: choose an item");
    line = combo->lineEdit();
  }
  Focus(control);
  if (line) {
    if (line->isReadOnly()) throw DialogScriptError(name + " is read-only");
    // Replacing the selection counts as the user's edit (textEdited too),
    // and goes through the box's length limit and validator like typing.
    line->selectAll();
    // insert() deletes the selection first, so an empty text removes the old content.
    line->insert(Q(text));
    return;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    if (plain->isReadOnly()) throw DialogScriptError(name + " is read-only");
    plain->selectAll();
    plain->insertPlainText(Q(text));
    return;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(control)) {
    if (rich->isReadOnly()) throw DialogScriptError(name + " is read-only");
    rich->selectAll();
    rich->insertPlainText(Q(text));
    return;
  }
  throw DialogScriptError(name + " is a " + KindOf(control) + ", which takes no text");
}

struct NamedKey {
  const char* name;
  int key;
  const char* text;
};
// The "key" verb compares these names exactly, case included. The text is what the key event
// carries; it is empty for keys that are sent without a character.
constexpr NamedKey kKeys[] = {
    {"Enter", Qt::Key_Return, "\r"}, {"Tab", Qt::Key_Tab, "\t"},   {"Escape", Qt::Key_Escape, "\x1b"},
    {"Backspace", Qt::Key_Backspace, "\b"}, {"Delete", Qt::Key_Delete, ""}, {"Space", Qt::Key_Space, " "},
    {"Up", Qt::Key_Up, ""},          {"Down", Qt::Key_Down, ""},   {"Left", Qt::Key_Left, ""},
    {"Right", Qt::Key_Right, ""},    {"Home", Qt::Key_Home, ""},   {"End", Qt::Key_End, ""},
    {"PageUp", Qt::Key_PageUp, ""},  {"PageDown", Qt::Key_PageDown, ""},
};

// Adds to what the control holds, unlike SetText(), and lets its key handlers see each character.
// It goes by UTF-16 units, so a character outside the basic plane arrives as two key events.
void TypeText(QWidget* control, const std::string& text) {
  QPointer<QWidget> w(control);
  Focus(control);
  for (const QChar ch : Q(text)) {
    if (!w) return;
    const char16_t u = ch.unicode();
    // Printable ASCII keys carry their upper-case character as the key code.
    const int key = (u >= 0x20 && u < 0x7F) ? QChar(u).toUpper().unicode() : int(Qt::Key_unknown);
    // For "a" (0x61) the key code is 0x41, Qt::Key_A, while the text stays "a"; the case is
    // carried by the text, as no Shift modifier is sent.
    SendKey(w, key, QString(ch));
  }
}

}  // namespace

// Keep this list in step with the branches of PerformDialogAction(); "wait" is the exception,
// handled in RunNext().
bool IsDialogVerb(const std::string& verb) {
  static const char* const kVerbs[] = {"set",      "type", "key", "tick",  "untick", "choose",
                                       "click",    "dblclick", "tab", "close", "wait"};
  for (const char* v : kVerbs)
    if (verb == v) return true;
  return false;
}

QWidget* FindControl(const std::string& fullName) {
  std::string window, name = fullName;
  // The split is at the first dot: "W.lb(1)" looks for lb_1 in the window W. Without a dot all
  // reachable windows are searched.
  if (const size_t dot = fullName.find('.'); dot != std::string::npos) {
    window = fullName.substr(0, dot);
    name = fullName.substr(dot + 1);
  }
  const QString objectName = ObjectName(name);
  std::vector<QWidget*> found;
  for (QWidget* top : ReachableWindows()) {
    if (!window.empty() && top->objectName() != Q(window)) continue;
    if (top->objectName() == objectName) found.push_back(top);
    // findChildren() also descends into dialogs owned by this window. Those are top-level windows
    // of their own, so without the window() test their controls could be found twice and be called
    // ambiguous.
    for (QWidget* child : top->findChildren<QWidget*>(objectName))
      if (child->isVisible() && child->window() == top) found.push_back(child);
  }
  if (found.size() > 1)
    throw DialogScriptError("more than one control is named " + fullName + ": name it as WINDOW.NAME");
  return found.empty() ? nullptr : found.front();
}

// Needs a control that is not null. Handlers run inside this call, and one that opens a modal
// dialog with its own event loop keeps the call from returning until that dialog closes.
void PerformDialogAction(const DialogAction& a, QWidget* control) {
  const std::string& name = a.target;
  // Comes before the test for disabled controls, so that a disabled window can still be closed.
  if (a.verb == "close") {
    if (!control->isWindow()) throw DialogScriptError(name + " is a control, not a window");
    control->close();
    return;
  }
  if (!control->isEnabled()) throw DialogScriptError(name + " is disabled");
  auto* button = qobject_cast<QAbstractButton*>(control);
  auto* view = qobject_cast<QAbstractItemView*>(control);
  if (a.verb == "set") {
    SetText(control, a.argument, name);
  } else if (a.verb == "type") {
    TypeText(control, a.argument);
  } else if (a.verb == "key") {
    for (const NamedKey& k : kKeys)
      if (a.argument == k.name) {
        Focus(control);
        SendKey(control, k.key, QString::fromLatin1(k.text));
        return;
      }
    throw DialogScriptError("no key is named \"" + a.argument + "\"");
  } else if (a.verb == "tick" || a.verb == "untick") {
    if (!button || !button->isCheckable())
      throw DialogScriptError(name + " is a " + KindOf(control) + ", which cannot be ticked");
    const bool want = a.verb == "tick";
    // A control already in the wanted state is left alone: a click would flip it the wrong way.
    if (button->isChecked() == want) return;
    // Clicking the checked button of an exclusive group leaves it checked, so the request is
    // refused instead of having no effect.
    if (!want && button->autoExclusive())
      throw DialogScriptError(name + " is an option of a group: tick another option instead");
    button->click();
  } else if (a.verb == "choose") {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      const int index = ComboIndex(combo, a.argument, name);
      // What the combo's list does when the user picks an item.
      combo->setCurrentIndex(index);
      // setCurrentIndex() does not emit these two signals, so they are sent by hand, even when the
      // chosen item was already the current one.
      emit combo->activated(index);
      emit combo->textActivated(combo->itemText(index));
    } else if (view) {
      ClickItem(view, a.argument, name, false);
    } else if (qobject_cast<QTabWidget*>(control) || qobject_cast<QTabBar*>(control)) {
      ChooseTab(control, a.argument, name);
    } else {
      throw DialogScriptError(name + " is a " + KindOf(control) + ", which has no items");
    }
  } else if (a.verb == "tab") {
    ChooseTab(control, a.argument, name);
  } else if (a.verb == "click" || a.verb == "dblclick") {
    const bool twice = a.verb == "dblclick";
    if (!a.argument.empty()) {
      if (!view) throw DialogScriptError(name + " is a " + KindOf(control) + ", which has no items");
      ClickItem(view, a.argument, name, twice);
    } else if (button && !twice) {
      button->click();
    } else {
      // Reached for a double click on a button too, as click() has no double form. A list without
      // an ITEM is hit in the middle of its viewport, on whatever item lies there.
      SendClick(view ? view->viewport() : control, (view ? view->viewport() : control)->rect().center(), twice);
    }
  } else {
    throw DialogScriptError("\"" + a.verb + "\" is no dialog action");
  }
}

std::string WaitingWindow() {
  const std::vector<QWidget*> windows = ReachableWindows();
  return windows.empty() ? std::string() : WindowName(windows.front());
}

// ---- DialogScript ------------------------------------------------------------

DialogScript::DialogScript(std::deque<ScriptLine> lines, QObject* parent)
    : QObject(parent), lines_(std::move(lines)) {
  onFail = [](const std::string& message) {
    std::fprintf(stderr, "dialog script: %s\n", message.c_str());
    // _Exit() skips the normal cleanup at exit, including the flushing of streams, so all open
    // output streams are flushed here first.
    std::fflush(nullptr);
    std::_Exit(1);
  };
}

// Call it once the application object exists. If the thread has no event dispatcher, nothing is
// connected and no action will run.
void DialogScript::Start() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
  if (!dispatcher) return;
  grace_ = new QTimer(this);
  grace_->setSingleShot(true);
  connect(grace_, &QTimer::timeout, this, &DialogScript::GraceOver);
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &DialogScript::Idle);
}

// The queue must not be empty; test with Peek() first.
ScriptLine DialogScript::Take() {
  ScriptLine line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

void DialogScript::Fail(const std::string& message) {
  // Set before onFail runs, so that with a replacement that returns, the later calls of Idle(),
  // RunNext() and GraceOver() do nothing.
  failed_ = true;
  if (grace_) grace_->stop();
  onFail(message);
}

void DialogScript::Idle() {
  // The signal can come many times before the zero timer fires; scheduled_ keeps that to one
  // pending RunNext().
  if (failed_ || scheduled_) return;
  if (!lines_.empty() && lines_.front().action) {
    scheduled_ = true;
    if (grace_) grace_->stop();
    // Not from inside the dispatcher: the action's handlers run as any event's.
    QTimer::singleShot(0, this, &DialogScript::RunNext);
    return;
  }
  // Reached when the script is empty or a box answer is next. A running timer is not restarted,
  // since each wake-up of the loop would otherwise push the deadline back and the failure might
  // not come.
  if (grace_ && !grace_->isActive() && !WaitingWindow().empty()) grace_->start(graceMs);
}

// Checks everything again, because the queue and the windows may have changed since the timer
// started. If no window is open any more, a later Idle() can arm it anew.
void DialogScript::GraceOver() {
  if (failed_ || scheduled_) return;
  if (!lines_.empty() && lines_.front().action) {
    Idle();
    return;
  }
  const std::string window = WaitingWindow();
  if (window.empty()) return;
  if (lines_.empty())
    Fail("the script ran out while the window " + window + " waits for the user");
  else
    Fail("line " + std::to_string(lines_.front().number) + " \"" + lines_.front().text +
         "\" answers a message box, but none asks: the window " + window + " waits for the user");
}

void DialogScript::RunNext() {
  // Cleared before the action runs: a dialog opened by it has its own event loop inside this call,
  // and Idle() must be able to schedule the next line from there.
  scheduled_ = false;
  if (failed_ || lines_.empty() || !lines_.front().action) return;
  // A copy, because pop_front() below destroys the line while the action is still in use.
  const DialogAction a = *lines_.front().action;
  const std::string where = "line " + std::to_string(a.line) + " \"" + a.text + "\": ";
  try {
    QWidget* control = FindControl(a.target);
    if (a.verb == "wait") {
      if (control) {
        waiting_ = false;
        lines_.pop_front();
        if (onAction) onAction(WindowName(control->window()), a);
        return;
      }
      // The "#" is added to reuse the digit check: "30" gives 30, while "1.5" and "-1" give no
      // value and fail.
      const std::optional<int> seconds =
          a.argument.empty() ? std::optional<int>(10) : IndexNumber("#" + a.argument);
      if (!seconds) throw DialogScriptError("\"" + a.argument + "\" is no number of seconds");
      // The clock starts at the first unsuccessful look, and later polls measure from that same
      // moment.
      if (!waiting_) {
        waiting_ = true;
        waitClock_.start();
      }
      if (waitClock_.elapsed() > *seconds * 1000LL) {
        waiting_ = false;
        throw DialogScriptError(a.target + " did not show within " + std::to_string(*seconds) + " s");
      }
      // The line stays at the front and is tried again after 50 ms. While scheduled_ is set,
      // Idle() neither queues a second run nor starts the grace timer, so a long wait is not taken
      // for a stalled script.
      scheduled_ = true;
      QTimer::singleShot(50, this, &DialogScript::RunNext);
      return;
    }
    if (!control) {
      const std::string window = WaitingWindow();
      throw DialogScriptError("no control named " + a.target + " can be reached" +
                              (window.empty() ? std::string(": no window is open") : " in the window " + window));
    }
    // The line goes before the action runs; a nested event loop would otherwise find it still at
    // the front and perform it again. onAction is also called first, as the control may be gone
    // afterwards.
    lines_.pop_front();
    if (onAction) onAction(WindowName(control->window()), a);
    PerformDialogAction(a, control);
  } catch (const DialogScriptError& e) {
    Fail(where + e.what());
  }
}

}  // namespace qui
