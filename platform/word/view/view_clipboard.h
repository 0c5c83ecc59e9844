#pragma once
// The clipboard keys of the page view: Ctrl+C and Ctrl+Insert copy, Ctrl+X
// and Shift+Delete cut, Ctrl+V and Shift+Insert paste, each on the shown
// document's selection (text or shapes) through the host's own clipboard, so
// that what is copied in one document pastes whole into another.
#include <string>

class QKeyEvent;

namespace qword {

class Application;

enum class ClipboardKey { None, Copy, Cut, Paste };

ClipboardKey ClipboardKeyOf(const QKeyEvent& event);

// Runs the key's action on the active document's selection, inside a host
// step. A failure is returned, not thrown, so that the step still stores what
// the failure left: a failed copy leaves the clipboard empty. "" on success.
std::string RunClipboardKey(Application& app, ClipboardKey key);

}  // namespace qword
