/*
 * Runs the placing of labels by mouse over a channel to the document window. Show connects,
 * prepares the first label of the series and sends it to float at the pointer; each left click
 * that comes back is turned into a spot, drawn in the active document, and answered with the next
 * label. view_ is the mode's state: it is set while the mode runs and null otherwise. Settings
 * come through the dialog's callbacks, so kind, size and colour are those set at the moment of
 * use.
 */
#include "charts/frm_dot2.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "charts/dialog_support.h"
#include "charts/point_label_drawer.h"
#include "core/error_report.h"
#include "core/forms.h"
#include "core/session_host.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"
#include "platform/word/viewport.h"
#include "platform/word/word.h"

namespace qcharts {

namespace {

// The floating label's look: a pale cyan box, the text drawn as disabled
// text, partly transparent so the page shows through.
constexpr uint32_t kLabelBackground = 192 + 255 * 256 + 255 * 65536;
constexpr int kLabelOpacity = 150;
// Used both to measure the box and in the message to the window, so that the box fits the text.
constexpr const char* kLabelFont = "宋体";

// Packs red into the low byte and blue into the third, so red 16, green 32, blue 48 becomes
// 0x302010.
uint32_t DisabledTextColor() {
  const QColor c = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
  return static_cast<uint32_t>(c.red()) + 256u * static_cast<uint32_t>(c.green()) + 65536u * static_cast<uint32_t>(c.blue());
}

}  // namespace

// Measures in pixels, rounds up, then converts to points: at 96 dots per inch a text 40.2 pixels
// wide takes 41, which is 30.75 points. A size of 0 or less keeps the font's own default size.
QSizeF FloatingLabelBox(const std::string& text, float size) {
  QFont font(QString::fromUtf8(kLabelFont));
  if (size > 0) font.setPointSizeF(static_cast<double>(size));
  const QFontMetricsF metrics(font);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  const double w = std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)));
  const double h = std::ceil(metrics.height());
  return QSizeF(w * 72.0 / dpi, h * 72.0 / dpi);
}

// A page below 1 means the click was off the pages. With a box 30.75 by 15, a click at (200, 150)
// gives left 169 and top 135.
std::optional<LabelSpot> LabelSpotOf(const qword::PointerClick& click, QSizeF box) {
  if (click.page < 1) return std::nullopt;
  return LabelSpot{click.page, static_cast<int>(qrt::CLng(click.x - box.width())),
                   static_cast<int>(qrt::CLng(click.y - box.height()))};
}

FrmDot2::FrmDot2(PointLabelDialog dialog) : dialog_(std::move(dialog)) {}

FrmDot2::~FrmDot2() { Unload(); }

// The counter starts at 1 while the series is indexed from 0, so the first label asks for index 0.
std::string FrmDot2::NextLabelText() const {
  return MouseLabelText(dialog_.kind(), dialog_.inputs(), LabelCounter_ - 1);
}

void FrmDot2::Show(const std::string& channelPath) {
  Unload();
  // The window answers from its event loop, which may be waiting for the
  // host this step holds: the step ends first.
  qcore::EndSessionStep();
  // Held in a local until the connection succeeds, so a failure leaves view_ null and the mode not
  // shown.
  std::unique_ptr<qword::ChannelConnection> view;
  try {
    view = qword::ConnectToView(channelPath);
  } catch (...) {
    // The caller entered inside a session step and must be inside one again when the exception
    // reaches it.
    qcore::BeginSessionStep();
    throw;
  }
  qcore::BeginSessionStep();
  // The order matters: the caption depends on the counter, and the box on the caption.
  LabelCounter_ = 1;
  caption_ = NextLabelText();
  box_ = FloatingLabelBox(caption_, FontSizeToPoints(dialog_.sizeText()));
  view_ = std::move(view);
  view_->onMessage = [this](const qword::ViewMessage& m) {
    if (m.kind == qword::ViewMessage::Kind::Click) Form_MouseButton(m.click);
  };
  view_->onClosed = [this] {
    // The document window went: nothing more can be placed.
    Unload();
    if (dialog_.ended) dialog_.ended(false);
  };
  view_->Listen();
  SendLabel();
}

void FrmDot2::SendLabel() {
  if (!view_) return;
  qword::ViewMessage m = qword::ViewMessage::Of(qword::ViewMessage::Kind::Label);
  m.label.text = caption_;
  m.label.font = kLabelFont;
  m.label.size = static_cast<double>(FontSizeToPoints(dialog_.sizeText()));
  m.label.color = DisabledTextColor();
  m.label.background = kLabelBackground;
  m.label.opacity = kLabelOpacity;
  m.label.width = box_.width();
  m.label.height = box_.height();
  view_->Send(m);
}

// Does nothing when the mode is not running, so Show and the destructor can call it
// unconditionally. It does not call ended; that is left to the callers that need it.
void FrmDot2::Unload() {
  if (!view_) return;
  view_->onMessage = nullptr;
  view_->onClosed = nullptr;
  view_->Send(qword::ViewMessage::Of(qword::ViewMessage::Kind::Stop));
  // Let go from the event loop: this may run inside the connection's own
  // handler.
  std::shared_ptr<qword::ChannelConnection> gone(std::move(view_));
  // The empty lambda holds the last reference, so the connection is destroyed when the timer lets
  // go of it. view_ is already null by then.
  QTimer::singleShot(0, [gone] {});
}

void FrmDot2::DrawPoint(int x, int y, const std::string& text, int page) {
  const MouseLabel label = MouseLabelFormat(dialog_.kind(), text);
  const float size = FontSizeToPoints(dialog_.sizeText());
  qword::Application& app = qcore::WordApp();
  const qword::Document& doc = app.ActiveDocument().Data();
  // Finds a text position near the clicked point; the empty range made from it is passed along
  // with the coordinates as the label's anchor.
  const int anchor = qword::AnchorNear(doc, {page, {static_cast<float>(x), static_cast<float>(y)}});
  if (anchor < 0) return;  // a page the text no longer reaches
  const qword::Range at = app.ActiveDocument().Range(anchor, anchor);
  DrawMouseLabel(label, size, dialog_.color(), x, y, &at);
}

void FrmDot2::Form_MouseButton(const qword::PointerClick& click) {
  switch (click.button) {
    case qword::PointerButton::Left: {
      const std::optional<LabelSpot> spot = LabelSpotOf(click, box_);
      if (!spot) return;  // off the pages: nothing to label
      // Asked again at each click, because the dialog's inputs may have changed since the last
      // label.
      const std::string refusal = MouseLabelRefusal(dialog_.kind(), dialog_.inputs(), LabelCounter_ - 1);
      if (!refusal.empty()) {
        qui::CurrentPrompter().MsgBox(refusal, qui::kOKOnly, qcore::kAppTitle);
        return;
      }
      try {
        DrawPoint(spot->left, spot->top, caption_, spot->page);
      } catch (const std::exception& e) {
        ReportFailure(e, "Form_MouseButton", 2);
        return;
      }
      // Reached only if drawing did not throw; after a failure the same label stays at the pointer
      // for another try.
      ++LabelCounter_;
      caption_ = NextLabelText();
      SendLabel();
      return;
    }
    case qword::PointerButton::Right:
      Unload();
      if (dialog_.ended) dialog_.ended(true);
      return;
    case qword::PointerButton::Middle:
      return;
  }
}

}  // namespace qcharts
