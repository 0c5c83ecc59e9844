/*
 * Collects the buttons of the command bars that templates put in the host, and shows them in a
 * raster window that wraps them into rows. Each button's width is measured once at construction.
 * Painting, hit testing and the height calculation all derive their rectangles from those widths
 * and the current window width, so what is drawn and what is clicked agree. A click runs the
 * button's own action, or else hands its command line to the launcher, or to a new process when no
 * launcher was given.
 */
#include "platform/word/toolbar_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <csignal>
#include <map>
#include <memory>

#include "platform/runtime/failure.h"
#include "platform/system/process.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"

namespace qword {

namespace {

constexpr int kPad = 6;
constexpr int kHeight = 28;

}  // namespace

std::vector<ToolbarButton> ToolbarButtons(const HostState& host, const std::string& program) {
  std::map<std::string, std::map<std::string, std::string>> macrosOf;  // template -> macro -> word
  std::vector<ToolbarButton> buttons;
  for (const CommandBar& bar : host.commandBars) {
    if (bar.context.empty() || !bar.visible) continue;
    // The map entry is made before the template is read, so a template that fails to read leaves
    // an empty entry and is not tried again for its next bar.
    if (macrosOf.count(bar.context) == 0) {
      auto& macros = macrosOf[bar.context];
      try {
        for (const TemplateMacro& m : CustomizationsOf(*ReadDocx(bar.context)).macros) macros[m.name] = m.word;
      } catch (const qrt::RuntimeError&) {
        // A template that cannot be read runs no macro; its buttons still show.
      }
    }
    const auto& macros = macrosOf[bar.context];
    for (const CommandBarControl& control : bar.controls) {
      if (!control.visible) continue;
      ToolbarButton b;
      b.caption = control.caption;
      // The lookup is exact, case included. Without a match the command stays empty, which greys
      // the caption and makes a click do nothing.
      if (auto it = macros.find(control.action); it != macros.end()) b.command = {program, it->second};
      buttons.push_back(b);
    }
  }
  return buttons;
}

ToolbarWindow::ToolbarWindow(std::vector<ToolbarButton> buttons, Launcher launch)
    : buttons_(std::move(buttons)), launch_(std::move(launch)) {
  setTitle(QStringLiteral("Zentrivo"));
  const QFontMetrics metrics{QFont()};
  int width = 0;
  for (const auto& b : buttons_) {
    // widths_ runs parallel to buttons_: index i means the same button in both.
    widths_.push_back(metrics.horizontalAdvance(QString::fromStdString(b.caption)) + 2 * kPad);
    width += widths_.back();
  }
  width = std::max(width, 100);
  // Buttons past the screen's edge could not be clicked: they wrap instead.
  if (const QScreen* s = screen()) width = std::min(width, std::max(100, s->availableGeometry().width()));
  resize(width, HeightForWidth(width));
}

std::vector<QRect> ToolbarWindow::Arrange(int width) const {
  std::vector<QRect> out;
  int x = 0, y = 0;
  for (const int w : widths_) {
    // With widths 60, 50 and 70 in a window of 120, the first two end at 110 and the third would
    // reach 180, so it starts a row at y = 28. The x > 0 test keeps a button wider than the window
    // from leaving an empty row above it.
    if (x > 0 && x + w > width) {
      x = 0;
      y += kHeight;
    }
    out.emplace_back(x, y, w, kHeight);
    x += w;
  }
  return out;
}

int ToolbarWindow::HeightForWidth(int width) const {
  const std::vector<QRect> places = Arrange(width);
  // The last button is in the lowest row. An empty toolbar still takes one row.
  return places.empty() ? kHeight : places.back().top() + kHeight;
}

QRect ToolbarWindow::ButtonRect(int index) const { return Arrange(width()).at(static_cast<size_t>(index)); }

int ToolbarWindow::ButtonAt(QPoint p) const {
  const std::vector<QRect> places = Arrange(width());
  for (int i = 0; i < static_cast<int>(places.size()); ++i)
    if (places[static_cast<size_t>(i)].contains(p)) return i;
  return -1;
}

void ToolbarWindow::resizeEvent(QResizeEvent* event) {
  QRasterWindow::resizeEvent(event);
  // A window of its own grows or shrinks to its rows; inside another
  // window the container does that (EmbedToolbar).
  if (parent() == nullptr) {
    const int height = HeightForWidth(width());
    // The height depends on the width alone, so the resize event this causes finds the heights
    // equal and the recursion ends.
    if (height != this->height()) resize(width(), height);
  }
  update();
}

void ToolbarWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void ToolbarWindow::Render(QImage& into) const {
  QPainter painter(&into);
  Paint(painter);
}

void ToolbarWindow::Paint(QPainter& painter) const {
  painter.fillRect(QRect(QPoint(0, 0), size()), QColor(240, 240, 240));
  const std::vector<QRect> places = Arrange(width());
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    // Drawn one pixel in, to keep neighbouring outlines apart; ButtonAt tests the full rectangle.
    const QRect r = places[static_cast<size_t>(i)].adjusted(1, 1, -1, -1);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(r);
    const ToolbarButton& b = buttons_[static_cast<size_t>(i)];
    painter.setPen(b.command.empty() && !b.run ? Qt::gray : Qt::black);
    painter.drawText(r, Qt::AlignCenter, QString::fromStdString(buttons_[static_cast<size_t>(i)].caption));
  }
}

void ToolbarWindow::mouseReleaseEvent(QMouseEvent* event) {
  const int index = ButtonAt(event->position().toPoint());
  if (index < 0) return;
  const ToolbarButton& b = buttons_[static_cast<size_t>(index)];
  // An action takes precedence over a command. It may replace the toolbar, so nothing here touches
  // the button after it returns.
  if (b.run) {
    b.run();
    return;
  }
  if (b.command.empty()) return;
  if (launch_) {
    launch_(b.command);
    return;
  }
  try {
    qsys::StartProcess(b.command);
  } catch (const qrt::RuntimeError&) {
    // A program that cannot be started leaves the toolbar as it was.
  }
}

int RunToolbarWindow(const std::vector<ToolbarButton>& buttons, std::function<void(const std::vector<std::string>&)> launch) {
  // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "wordhost";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> own;
  // Declared before the window, so an application made here is destroyed after it.
  if (QGuiApplication::instance() == nullptr) own = std::make_unique<QGuiApplication>(argc, argv);
  // The programs the buttons start are not waited for; let them go when done.
  std::signal(SIGCHLD, SIG_IGN);
  ToolbarWindow window(buttons, std::move(launch));
  window.show();
  return QGuiApplication::exec();
}

}  // namespace qword
