#pragma once
// Scripted hands for the program's dialogs: a script line names a control by
// its object name and acts on it as a user would (types into it, ticks it,
// chooses an item, clicks it, closes its window). The actions run when the
// program waits for the user, that is whenever the GUI thread's event loop is
// about to block, one action per wait, so every handler an action triggers
// has run before the next line. A scripted run never waits for a person: when
// the script has no action left while a window is still open, the run fails.
#include <QObject>
#include <QElapsedTimer>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class QTimer;
class QWidget;

namespace qui {

// One action line: "VERB TARGET ARGUMENT", the argument being the rest of the
// line after the one blank that follows the target.
//   set NAME TEXT        replaces the text of a text box, spin box or editable combo
//   type NAME TEXT       types the characters into the control, key by key
//   key NAME KEY         presses one key: Enter, Tab, Escape, Backspace, Delete,
//                        Space, Up, Down, Left, Right, Home, End, PageUp, PageDown
//   tick NAME / untick NAME   sets a check box or option button by clicking it
//   choose NAME ITEM     chooses a combo or list item, a tab of a tab widget
//   click NAME [ITEM]    clicks a control, or an item of a list
//   dblclick NAME [ITEM] double-clicks a control, or an item of a list
//   tab NAME ITEM        selects a tab of a tab widget
//   close NAME           closes a window as its title-bar button does
//   wait NAME [SECONDS]  waits until the control shows (10 s by default)
// ITEM is the item's text (a tab's caption without its "&"), or #N for the
// item at index N counted from 0. NAME is the control's object name, or
// WINDOW.NAME to say in which window; NAME(I) stands for the control array
// member named NAME_I.
struct DialogAction {
  int line = 0;      // line number in the script, for messages
  std::string text;  // the line as written
  std::string verb;
  std::string target;
  std::string argument;
};

// True for the verbs listed above.
bool IsDialogVerb(const std::string& verb);

// An action that cannot be done as written: no such control, a control of
// another kind, a disabled control, no such item.
struct DialogScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The visible, reachable control with that name (see NAME above); while a
// modal dialog is open only its own controls are reachable. Null when none;
// throws DialogScriptError when the name is ambiguous.
QWidget* FindControl(const std::string& name);

// Performs one action (any verb but wait) on the control at once.
void PerformDialogAction(const DialogAction& action, QWidget* control);

// A line of a script: a box answer (no action) or a dialog action.
struct ScriptLine {
  int number = 0;
  std::string text;
  std::optional<DialogAction> action;
};

class DialogScript : public QObject {
 public:
  explicit DialogScript(std::deque<ScriptLine> lines, QObject* parent = nullptr);

  // From now on the actions run whenever the GUI thread's event loop waits.
  void Start();

  // The next line, or null when the script has run out.
  const ScriptLine* Peek() const { return lines_.empty() ? nullptr : &lines_.front(); }
  ScriptLine Take();
  size_t Remaining() const { return lines_.size(); }

  // Called when the script cannot go on (the message says where and why). By
  // default it writes the message to standard error and ends the process
  // with status 1; it must not return into a handler that expects an answer.
  std::function<void(const std::string& message)> onFail;
  // Called before each action with the object name of the window acted on.
  std::function<void(const std::string& window, const DialogAction& action)> onAction;
  // How long an open window may go on without the script before the run fails;
  // timers the program itself started get that long to fire.
  int graceMs = 500;

  // Fails the script: the default onFail ends the process.
  void Fail(const std::string& message);
  bool Failed() const { return failed_; }

 private:
  void Idle();
  void RunNext();
  void GraceOver();

  std::deque<ScriptLine> lines_;
  QTimer* grace_ = nullptr;
  bool scheduled_ = false;
  bool failed_ = false;
  bool waiting_ = false;  // a wait line is polling
  QElapsedTimer waitClock_;
};

// Where a window is open, the object name of the first visible top-level
// window (the modal one when there is one); "" when none is open.
std::string WaitingWindow();

}  // namespace qui
