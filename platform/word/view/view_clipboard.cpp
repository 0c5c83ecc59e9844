/*
 * Maps a key event to a clipboard action and runs that action on the application's selection,
 * turning a runtime error into its description.
 */
#include "platform/word/view/view_clipboard.h"

#include <QKeyEvent>

#include "platform/runtime/failure.h"
#include "platform/word/word.h"

namespace qword {

ClipboardKey ClipboardKeyOf(const QKeyEvent& event) {
  // The mask drops other modifiers, such as the keypad's, so Insert there works too. The
  // comparisons below are exact: Ctrl+Shift+C gives None.
  const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int key = event.key();
  if (mods == Qt::ControlModifier) {
    if (key == Qt::Key_C || key == Qt::Key_Insert) return ClipboardKey::Copy;
    if (key == Qt::Key_X) return ClipboardKey::Cut;
    if (key == Qt::Key_V) return ClipboardKey::Paste;
  }
  if (mods == Qt::ShiftModifier) {
    if (key == Qt::Key_Insert) return ClipboardKey::Paste;
    if (key == Qt::Key_Delete) return ClipboardKey::Cut;
  }
  return ClipboardKey::None;
}

std::string RunClipboardKey(Application& app, ClipboardKey key) {
  try {
    qword::Selection s = app.Selection();
    switch (key) {
      case ClipboardKey::Copy:
        s.Copy();
        break;
      case ClipboardKey::Cut:
        s.Cut();
        // Reached only when the cut went through; a cut that throws leaves the saved flag as it
        // was.
        app.ActiveDocument().SetSaved(false);
        break;
      case ClipboardKey::Paste:
        s.Paste();
        app.ActiveDocument().SetSaved(false);
        break;
      case ClipboardKey::None:
        break;
    }
  } catch (const qrt::RuntimeError& e) {
    return e.description();
  }
  return "";
}

}  // namespace qword
