#pragma once
// The document window's side of the channel to tool processes: a tool that
// shows a floating label owns the pointer over the pages. The label is drawn
// inside the page area, hanging above and to the left of the pointer's tip
// (no global pointer position is needed), and a button pressed on the page
// area goes to the tool, as a page and a page point at the view's scroll and
// zoom, instead of moving the insertion point. The tools hear when the
// selection changes, and may bring the window to the front.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/word/model.h"
#include "platform/word/view_channel.h"

namespace qword {

class PageView;
class FloatingLabelOverlay;

class ToolChannel : public QObject {
 public:
  // Serves `server`'s tools on `view`; `window` is what "activate" raises.
  ToolChannel(PageView* view, QWidget* window, std::unique_ptr<ChannelServer> server);
  ~ToolChannel() override;

  ChannelServer& Server() { return *server_; }
  // Whether a tool owns the pointer, and the label it shows.
  bool PointerOwned() const { return owner_ != nullptr; }
  const FloatingLabel& Label() const { return label_; }
  // The label's box in the page area's pixels (hidden: empty).
  QRect LabelBox() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Take(ChannelConnection& tool, const ViewMessage& message);
  void Release();
  void Follow(QPoint viewportPoint);
  void SelectionMaybeChanged();

  PageView* view_;
  QPointer<QWidget> viewport_;
  QWidget* window_;
  std::unique_ptr<ChannelServer> server_;
  ChannelConnection* owner_ = nullptr;
  FloatingLabel label_;
  FloatingLabelOverlay* overlay_ = nullptr;
  bool tracked_ = false;  // the view's own mouse tracking before a tool took the pointer
  std::optional<SelectionState> selection_;
};

}  // namespace qword
