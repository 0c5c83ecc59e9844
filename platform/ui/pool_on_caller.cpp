#include "platform/ui/pool_on_caller.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <utility>

namespace qui {

namespace {

std::atomic<bool> switchedOn{false};
std::atomic<long> ranOnGuiThread{0};

using StartFunction = void (*)(QThreadPool*, std::function<void()>, int);

// Qt's own QThreadPool::start(std::function<void()>, int), the definition
// after this program's in the lookup order.
StartFunction QtStart() {
  static const StartFunction start =
      reinterpret_cast<StartFunction>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
  return start;
}

bool OnGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

void RunGlobalPoolWorkOnGuiThread(bool on) { switchedOn = on; }

long GlobalPoolWorkRunOnGuiThread() { return ranOnGuiThread; }

}  // namespace qui

// This program's definition comes first in the dynamic lookup, so Qt's
// libraries reach it for their fork-and-wait work (see the header).
void QThreadPool::start(std::function<void()> functionToRun, int priority) {
  if (qui::switchedOn && this == QThreadPool::globalInstance() && qui::OnGuiThread()) {
    ++qui::ranOnGuiThread;
    functionToRun();
    return;
  }
  const qui::StartFunction qtStart = qui::QtStart();
  if (qtStart == nullptr) {  // never expected: Qt always defines it
    functionToRun();
    return;
  }
  qtStart(this, std::move(functionToRun), priority);
}
