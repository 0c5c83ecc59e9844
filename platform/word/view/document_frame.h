#pragma once
// The document frame: a widget that holds a document of its own in the host
// session, as a dialog embeds a word processor's document. The document is
// opened beside the user's (the user's stays the active one, so their
// window keeps showing it) and is shown by a page view, with the user's
// hands on it: clicks, selection, typing, moving, resizing and deleting
// shapes, typing into a shape's text, drawing lines and arrows. Every change
// is one host step, so the tool that embeds the frame reads it through its
// own connection, and the frame shows what the tool's steps did.
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/word/toolbar_window.h"
#include "platform/word/view/page_view.h"

class QVBoxLayout;

namespace qword {

class DocumentFrame : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentFrame(QWidget* parent = nullptr);
  // The document the frame opened goes with it (unsaved changes dropped),
  // as a frame's document closes with its dialog.
  ~DocumentFrame() override;

  // Opens the file (a .docx, or a template opened as a document) into the
  // host session as a document of its own that does not become the active
  // one, and shows it. The document the frame opened before is closed; one
  // that was open already before the frame showed it stays open. Returns
  // the document's full name. Fails with the runtime's error (number and
  // description) as the object model does; the frame then shows what it
  // showed before.
  std::string Open(const std::string& path, bool readOnly = false);
  // Saves to the document's own file; SaveAs to another, which becomes its
  // own. A read-only document is not saved (error 70).
  void Save();
  void SaveAs(const std::string& path);
  // Closes the document (it leaves the session, unsaved changes dropped).
  void Close();
  // The full name of the document shown; "" when none.
  std::string FullName() const;

  // Read-only: no typing, moving, resizing, drawing or deleting; selecting
  // and copying still work.
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);

  // Print: the pages one under the other with the room between them; web:
  // one continuous column, the pages' top and bottom margins and the gaps
  // between them left out.
  using Layout = PageView::Layout;
  void SetLayout(Layout layout);
  Layout CurrentLayout() const;

  void NextPage();
  void PreviousPage();
  // Selects the bookmark and brings it into view; false when there is none.
  bool GoToBookmark(const std::string& name);
  // The selection (text with its formatting and fields, or shapes) to the
  // session's clipboard; fails with the object model's error when nothing is
  // selected.
  void Copy();

  // The toolbars of the shown document's template above the pages, in the
  // frame only: just the named ones (an empty list: none). What the user's
  // document window shows never changes.
  void ShowOnlyToolbars(const std::vector<std::string>& names);
  // A toolbar button whose macro is registered runs the action in this
  // process instead of starting the main program with the macro's word.
  void RegisterAction(const std::string& macro, std::function<void()> action);
  // The main program the other buttons start, and how a command line is
  // started (default: the program beside this one, a new process).
  void SetProgram(const std::string& program, ToolbarWindow::Launcher launch = {});
  // The toolbars' row as it shows now (null when none is shown).
  ToolbarWindow* Toolbar() const { return toolbar_; }

  // The next drag in the pages draws a line (Arrow: with an arrowhead at
  // its end), inside the drawing canvas the drag starts on, else on the
  // page; then the tool ends.
  using DrawTool = PageView::DrawTool;
  void StartDrawing(DrawTool tool);

  PageView* View();

 private:
  void BuildToolbars();
  void CloseOpened();

  QVBoxLayout* layout_ = nullptr;
  PageView* view_ = nullptr;
  QWidget* bar_ = nullptr;
  ToolbarWindow* toolbar_ = nullptr;
  std::vector<std::string> shownBars_;
  std::string opened_;  // the document this frame opened, to be closed with it
  std::map<std::string, std::function<void()>> actions_;
  std::string program_;
  ToolbarWindow::Launcher launch_;
};

}  // namespace qword
