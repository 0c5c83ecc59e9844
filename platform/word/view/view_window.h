#pragma once
// The window of `wordhost view`: the attached templates' toolbars above the
// page view of the host's active document.
#include <QWidget>
#include <string>
#include <vector>

#include "platform/word/toolbar_window.h"

namespace qword {

class PageView;

class ViewWindow : public QWidget {
 public:
  // buttons: the toolbars' buttons (none: no toolbar row); program: the
  // main program the hot keys start; launch starts a button's or a hot
  // key's command line (default: a new process, not waited for).
  ViewWindow(std::vector<ToolbarButton> buttons, const std::string& program, ToolbarWindow::Launcher launch = {},
             QWidget* parent = nullptr);
  PageView* View() const { return view_; }
  ToolbarWindow* Toolbar() const { return toolbar_; }

 private:
  void ShowTitle();
  PageView* view_ = nullptr;
  ToolbarWindow* toolbar_ = nullptr;
};

// The toolbar inside a widget (the document window, a document frame): a
// container whose height follows the rows the buttons need at its width.
QWidget* EmbedToolbar(ToolbarWindow* toolbar, QWidget* parent);

// Shows the window on the running host until it is closed; program is the
// main program the buttons start. Returns the exit code.
int RunViewWindow(const std::string& program);

}  // namespace qword
