/*
 * Builds the document window, with an optional toolbar row above the page view, and runs it in an
 * event loop. The toolbar is a native window wrapped in a container widget, whose height an event
 * filter adjusts as the width changes. RunViewWindow sets up the application, the window and then
 * the tools' channel, in that order, because each needs the one before.
 */
#include "platform/word/view/view_window.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <csignal>
#include <cstdio>
#include <memory>

#include "platform/word/session.h"
#include "platform/runtime/failure.h"
#include "platform/word/view/page_view.h"
#include "platform/word/view/tool_channel.h"

namespace qword {

namespace {

// Keeps a toolbar's container as high as the rows its buttons need at the
// container's width.
class FollowRows : public QObject {
 public:
  // The container is the parent, so the filter is deleted along with it.
  FollowRows(ToolbarWindow* toolbar, QWidget* container) : QObject(container), toolbar_(toolbar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* container = static_cast<QWidget*>(watched);
      const int height = toolbar_->HeightForWidth(container->width());
      // Setting the height causes another resize event; the comparison ends that chain once the
      // height fits.
      if (container->height() != height) container->setFixedHeight(height);
    }
    return false;
  }

 private:
  ToolbarWindow* toolbar_;
};

}  // namespace

QWidget* EmbedToolbar(ToolbarWindow* toolbar, QWidget* parent) {
  // The container takes ownership of the toolbar's window.
  QWidget* container = QWidget::createWindowContainer(toolbar, parent);
  container->setObjectName(QStringLiteral("toolbars"));
  container->setFixedHeight(toolbar->height());
  container->setMinimumWidth(100);
  container->installEventFilter(new FollowRows(toolbar, container));
  return container;
}

ViewWindow::ViewWindow(std::vector<ToolbarButton> buttons, const std::string& program, ToolbarWindow::Launcher launch,
                       QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Without buttons toolbar_ stays null.
  if (!buttons.empty()) {
    toolbar_ = new ToolbarWindow(std::move(buttons), launch);
    layout->addWidget(EmbedToolbar(toolbar_, this));
  }
  view_ = new PageView(this);
  view_->SetProgram(program, launch);
  view_->setObjectName(QStringLiteral("pages"));
  // The stretch of 1 gives the pages the height that the toolbar row leaves over.
  layout->addWidget(view_, 1);
  connect(view_, &PageView::DocumentChanged, this, [this] { ShowTitle(); });
  ShowTitle();
  resize(900, 1000);
  view_->setFocus();
}

void ViewWindow::ShowTitle() {
  const Document* d = view_->Shown();
  setWindowTitle(d ? QString::fromStdString(d->name) + QStringLiteral(" - Zentrivo") : QStringLiteral("Zentrivo"));
}

int RunViewWindow(const std::string& program) {
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "wordhost";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> own;
  // A process can hold one application object; one that exists already is used and not deleted
  // here.
  if (QApplication::instance() == nullptr) own = std::make_unique<QApplication>(argc, argv);
  // The programs the buttons start are not waited for; let them go when done.
  std::signal(SIGCHLD, SIG_IGN);
  // Declared before the channel, so that at the end the channel is destroyed first, while the view
  // it filters still exists.
  ViewWindow window(ToolbarButtons(Session::Attach().Snapshot().host, program), program);
  window.show();
  // Tools that need the pointer on the pages reach the window through this.
  std::unique_ptr<ToolChannel> tools;
  // The channel is optional: when it cannot be opened the reason goes to stderr and the window
  // runs without it.
  try {
    tools = std::make_unique<ToolChannel>(window.View(), &window, std::make_unique<ChannelServer>(ViewChannelPath()));
  } catch (const qrt::RuntimeError& e) {
    std::fprintf(stderr, "wordhost view: no channel for the tools: %s\n", e.description().c_str());
  }
  return QApplication::exec();
}

}  // namespace qword
