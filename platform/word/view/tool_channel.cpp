/*
 * Lends the mouse over the pages to a tool in another process. Messages from each connection
 * arrive in Take; a label message makes its sender the owner, and while there is an owner the
 * event filter on the viewport turns button presses into click messages for it and keeps the label
 * at the pointer. Release ends this, on the owner's stop message or when its connection goes.
 * Whether or not there is an owner, a change of the document is checked for a changed selection,
 * which is broadcast to the connected tools.
 */
#include "platform/word/view/tool_channel.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "platform/word/view/page_view.h"

namespace qword {

namespace {

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ColorOf(uint32_t rgb, int alpha = 255) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF),
                alpha);
}

// The pointer's tip lies this far inside the label's right and bottom edges,
// so that the label hangs just above and to the left of it: 50 twips.
constexpr double kTipInchesInside = 50.0 / 1440.0;

}  // namespace

// The floating label: a box of the tool's colours, partly transparent, with
// its text cut at the box's edge; it never takes the pointer's events.
class FloatingLabelOverlay : public QWidget {
 public:
  explicit FloatingLabelOverlay(QWidget* parent) : QWidget(parent) {
    // The label covers the pointer's tip, so without this it would get the moves and presses meant
    // for the viewport, and the event filter there would miss them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("floatingLabel"));
    hide();
  }
  // Takes over the label's content and size but does not make it visible; Follow places it and
  // shows it.
  void Show(const FloatingLabel& label, double pixelsPerInch) {
    label_ = label;
    // Width and height are in points: at 96 pixels per inch a width of 72 becomes 96 pixels. A
    // size of zero still gives a box of one pixel.
    const double scale = pixelsPerInch / 72.0;
    font_ = QFont(QString::fromStdString(label.font));
    // Qt accepts only point sizes above zero; otherwise the font keeps its default size.
    if (label.size > 0) font_.setPointSizeF(label.size);
    resize(std::max(1, static_cast<int>(std::lround(label.width * scale))),
           std::max(1, static_cast<int>(std::lround(label.height * scale))));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ColorOf(label_.background, label_.opacity));
    p.setFont(font_);
    p.setPen(ColorOf(label_.color, label_.opacity));
    p.setClipRect(rect());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(label_.text));
  }

 private:
  FloatingLabel label_;
  QFont font_;
};

ToolChannel::ToolChannel(PageView* view, QWidget* window, std::unique_ptr<ChannelServer> server)
    : view_(view), viewport_(view->viewport()), window_(window), server_(std::move(server)) {
  overlay_ = new FloatingLabelOverlay(view_->viewport());
  view_->viewport()->installEventFilter(this);
  server_->onConnection = [this](ChannelConnection& tool) {
    ChannelConnection* t = &tool;
    tool.onMessage = [this, t](const ViewMessage& m) { Take(*t, m); };
  };
  // The server destroys the connection once this callback returns, so owner_ must be cleared here
  // or it would dangle.
  server_->onDisconnection = [this](ChannelConnection& tool) {
    if (owner_ == &tool) Release();
  };
  connect(view_, &PageView::DocumentChanged, this, [this] { SelectionMaybeChanged(); });
  // Starting from the present selection keeps the first document change from being broadcast when
  // the selection is still the same.
  if (view_->Shown()) selection_ = view_->Shown()->selection;
}

ToolChannel::~ToolChannel() {
  // The viewport may be destroyed before this object; the guarded pointer is null then.
  if (viewport_) viewport_->removeEventFilter(this);
  server_.reset();
}

QRect ToolChannel::LabelBox() const { return overlay_->isVisible() ? overlay_->geometry() : QRect(); }

void ToolChannel::Take(ChannelConnection& tool, const ViewMessage& m) {
  switch (m.kind) {
    case ViewMessage::Kind::Label: {
      // The view's own tracking is saved only when nobody owns the pointer. A second label would
      // otherwise save the value set here, and Release would leave tracking on.
      if (owner_ == nullptr) {
        tracked_ = view_->viewport()->hasMouseTracking();
        view_->viewport()->setMouseTracking(true);
      }
      // The latest label wins: another tool's label takes the pointer over, and a stop from the
      // former owner is then ignored.
      owner_ = &tool;
      label_ = m.label;
      overlay_->Show(label_, view_->logicalDpiY());
      // With the pointer already over the pages the label is placed at once; otherwise the next
      // mouse move does it.
      if (view_->viewport()->underMouse()) Follow(view_->viewport()->mapFromGlobal(QCursor::pos()));
      break;
    }
    case ViewMessage::Kind::Stop:
      if (owner_ == &tool) Release();
      break;
    case ViewMessage::Kind::Activate:
      window_->show();
      window_->raise();
      window_->activateWindow();
      break;
    default:
      break;  // what a window says is not for the window to hear
  }
}

void ToolChannel::Release() {
  owner_ = nullptr;
  overlay_->hide();
  view_->viewport()->setMouseTracking(tracked_);
}

// At 96 pixels per inch the inset is 3.33, rounded to 3 pixels: a label of 100 by 20 with the
// pointer at (200, 150) gets its top left corner at (103, 133).
void ToolChannel::Follow(QPoint p) {
  const double inside = kTipInchesInside * view_->logicalDpiY();
  const int dx = static_cast<int>(std::lround(inside)), dy = dx;
  overlay_->move(p.x() - overlay_->width() + dx, p.y() - overlay_->height() + dy);
  overlay_->show();
  overlay_->raise();
}

void ToolChannel::SelectionMaybeChanged() {
  const Document* d = view_->Shown();
  std::optional<SelectionState> now;
  if (d != nullptr) now = d->selection;
  // The signal also comes for changes that leave the selection alone. Going from a document to
  // none counts as a change.
  if (now == selection_) return;
  selection_ = now;
  server_->Broadcast(ViewMessage::Of(ViewMessage::Kind::Selection));
}

bool ToolChannel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_->viewport() || owner_ == nullptr) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove:
      Follow(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The second press of a double click is a click of its own.
      auto* e = static_cast<QMouseEvent*>(event);
      ViewMessage m = ViewMessage::Of(ViewMessage::Kind::Click);
      if (e->button() == Qt::LeftButton) m.click.button = PointerButton::Left;
      else if (e->button() == Qt::RightButton) m.click.button = PointerButton::Right;
      else if (e->button() == Qt::MiddleButton) m.click.button = PointerButton::Middle;
      else return true;
      Follow(e->position().toPoint());
      // When the view finds no page point here the click is still sent, with page and point left
      // at their defaults.
      if (const std::optional<PagePoint> at = view_->PagePointAt(e->position().toPoint())) {
        m.click.page = at->page;
        m.click.x = static_cast<double>(at->at.x);
        m.click.y = static_cast<double>(at->at.y);
      }
      owner_->Send(m);
      return true;
    }
    // The view never saw the press these belong to, so they are kept from it too.
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
      return true;
    case QEvent::Leave:
      // Only the label goes: the tool still owns the pointer, and the next move shows the label
      // again.
      overlay_->hide();
      return false;
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace qword
