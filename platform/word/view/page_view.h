#pragma once
// The page view: the active document of the host session, its pages drawn
// by the page renderer one under the other (print layout), with zoom,
// scrolling and page up/down, and the user's hands on it. A click sets the
// insertion point at the nearest character or selects the shape under it
// (Ctrl or Shift adds to the shape selection), a drag selects text or moves
// the selected shapes, Shift with the arrow keys extends the selection,
// typing inserts at the insertion point, Delete and Backspace delete. Every
// change is one step of the host session, so the next command of any
// process reads it; when another process changes the session, the view
// reloads and keeps its scroll position. Where the view shows the pages
// (screen position, size, scroll) is kept in the session, so that screen
// points and document positions map alike in every process.
//
// The view can also show another open document of the session, by its full
// name (the document frame does so): then its steps act on that document,
// the active one stays active, and where the view shows the pages is its
// own, not the user's window's.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QImage>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/model.h"
#include "platform/word/session.h"
#include "platform/word/viewport.h"

namespace qword {

class Application;
class Doc;
class ShapeItem;

class PageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Attaches to the running host (fails with 429 when none runs) and shows
  // its active document.
  explicit PageView(QWidget* parent = nullptr);
  ~PageView() override;

  // The document shown (null when the host has no document open).
  const Document* Shown() const { return doc_.get(); }
  int64_t Generation() const { return generation_; }
  int Zoom() const;
  // Sets the zoom (10 to 500 percent) as one host step, keeping the page
  // point at the top of the view where it was.
  void SetZoom(int percent);
  void PageDown();
  void PageUp();
  QPoint ScrollPosition() const;
  void ScrollTo(QPoint content);
  // The page point under a point of the viewport; nothing off the pages.
  std::optional<PagePoint> PagePointAt(QPoint viewportPoint) const;
  // The viewport point of a page point.
  QPoint ViewportPointOf(const PagePoint& point) const;
  // The geometry as it is now (what the session is told).
  ViewGeometry Geometry() const;
  // Looks whether another process changed the session and shows what it
  // did; true when it reloaded. The view also does this by itself.
  bool ReloadIfChanged();
  // The hot keys bound to the templates' macros start the main program
  // with the macro's command word, as the toolbar buttons do; launch starts
  // a command line (default: a new process, not waited for).
  void SetProgram(const std::string& program, std::function<void(const std::vector<std::string>&)> launch = {});
  // The last failure of a step (empty when it went through).
  const std::string& LastError() const { return lastError_; }

  // Shows the open document of that full name ("": the active one, as the
  // view starts); nothing while no such document is open.
  void ShowDocument(const std::string& fullName);
  // Shows no document until ShowDocument names one.
  void ShowNoDocument();
  const std::string& ShownName() const { return target_; }
  // Print: the pages one under the other with room around each; web: one
  // continuous column, without the room between pages or their top and
  // bottom margins.
  enum class Layout { Print, Web };
  void SetLayout(Layout layout);
  Layout CurrentLayout() const { return layout_; }
  // Whether the view is the user's document window, whose geometry the
  // session keeps (the default), or a view of its own.
  void SetSharesGeometry(bool shares) { sharesGeometry_ = shares; }
  // Read-only: clicks and keys still select, nothing changes the document.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }
  // The page at the top of the view, and going to one (its top edge to the
  // top of the view).
  int CurrentPage() const;
  void GoToPage(int page);
  // Selects the bookmark's text and brings it into view; false when the
  // document has no such bookmark.
  bool GoToBookmark(const std::string& name);
  // The selection to the session's clipboard; false (LastError says why)
  // when nothing is selected.
  bool Copy();
  // The next drag in the pages draws a line, with an arrowhead at its end
  // for Arrow, inside the drawing canvas the drag starts on, else on the
  // page; then the tool ends.
  enum class DrawTool { None, Line, Arrow };
  void StartDrawing(DrawTool tool) { drawing_ = tool; }
  DrawTool Drawing() const { return drawing_; }
  // The selected shape's grips for resizing, in viewport pixels: top left,
  // top, top right, right, bottom right, bottom, bottom left, left.
  std::vector<QRect> Handles() const;

 signals:
  void Reloaded();
  void DocumentChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // One host step on the object model; then the view shows its outcome.
  // False when the step failed (the failure is kept in LastError).
  bool Step(const std::function<void(Application&)>& action);
  // The document the view shows, in a step's object model.
  Doc Target(Application& app) const;
  void Load();
  void UpdateScrollBars();
  PageFrame Frame() const;
  const QImage& PageImage(int page);
  // Drawn pages far from those in view are let go.
  void KeepPages(int first, int last);
  void GeometryChanged();
  void StoreGeometry();
  // Types text (a paragraph mark: a new paragraph) at the selection as one
  // host step, AutoCorrect first.
  void Type(const std::string& text);
  void MoveCaret(QKeyEvent* event);
  // At an insertion point beside a field (before it: 1, after it: -1),
  // selects the field; false when there is none there.
  bool SelectFieldBeside(int direction);
  bool RunHotKey(QKeyEvent* event);
  int LineNeighbour(int position, int direction) const;
  void SelectText(int anchor, int active);
  void PaintSelection(QPainter& painter, const PageFrame& frame, const QRect& visible);
  // Shapes: canvas items under a point, grips, typing into a shape's text,
  // drawing lines (page_view_shapes.cpp). ItemNamed finds a shape of the
  // shown document at any depth (a canvas's or a group's item too).
  ShapeItem ItemNamed(Application& app, const std::string& name) const;
  std::string ShapeNameAt(const PagePoint& at) const;
  int HandleAt(QPoint viewportPoint) const;
  QRectF ResizedBox(const QRectF& box) const;
  void FinishResize();
  bool HoldsText(const std::string& shape) const;
  void EnterText(Application& app, const std::string& shape) const;
  void FinishDrawing(QPoint releasedAt);
  // False when there is nothing of the kind to draw.
  bool PaintShapeTools(QPainter& painter, const PageFrame& frame, const QRect& visible);

  struct StateStamp;
  std::optional<Session> session_;
  std::unique_ptr<StateStamp> stamp_;  // the state file as last loaded
  std::shared_ptr<const Document> doc_;
  std::string shownFile_;  // the working copy doc_ came from
  int64_t generation_ = -1;
  std::map<int, QImage> pages_;  // drawn pages of the shown document at the shown zoom, near the view
  QFileSystemWatcher watcher_;
  QTimer poll_;
  QTimer geometryTimer_;
  ViewGeometry stored_;
  std::string lastError_;
  HostState host_;  // the application state as last loaded: key bindings
  std::string program_;
  std::function<void(const std::vector<std::string>&)> launch_;
  std::string target_;  // the full name of the document shown; "" the active one
  bool named_ = false;  // target_ names the document (none when empty)
  Layout layout_ = Layout::Print;
  bool sharesGeometry_ = true;
  bool readOnly_ = false;
  DrawTool drawing_ = DrawTool::None;

  // What the left button is doing.
  enum class Drag { None, Text, Shapes, Resize, Draw } drag_ = Drag::None;
  int dragAnchor_ = 0;
  int dragActive_ = 0;
  QPoint pressAt_;
  QPointF moved_;  // points the selected shapes are dragged by
  int handle_ = -1;         // the grip being dragged
  std::string resizing_;    // the shape it belongs to
  PagePoint drawFrom_;      // where a drawn line starts
};

}  // namespace qword
