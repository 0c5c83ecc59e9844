#include "platform/word/view/view_window.h"

#include <QApplication>
#include <QVBoxLayout>
#include <csignal>
#include <memory>

#include "platform/word/session.h"
#include "platform/word/view/page_view.h"

namespace qword {

ViewWindow::ViewWindow(std::vector<ToolbarButton> buttons, const std::string& program, ToolbarWindow::Launcher launch,
                       QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!buttons.empty()) {
    toolbar_ = new ToolbarWindow(std::move(buttons), launch);
    QWidget* bar = QWidget::createWindowContainer(toolbar_, this);
    bar->setObjectName(QStringLiteral("toolbars"));
    bar->setFixedHeight(toolbar_->height());
    bar->setMinimumWidth(100);
    layout->addWidget(bar);
  }
  view_ = new PageView(this);
  view_->SetProgram(program, launch);
  view_->setObjectName(QStringLiteral("pages"));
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
  static int argc = 1;
  static char name[] = "wordhost";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> own;
  if (QApplication::instance() == nullptr) own = std::make_unique<QApplication>(argc, argv);
  // The programs the buttons start are not waited for; let them go when done.
  std::signal(SIGCHLD, SIG_IGN);
  ViewWindow window(ToolbarButtons(Session::Attach().Snapshot().host, program), program);
  window.show();
  return QApplication::exec();
}

}  // namespace qword
