#include "platform/mathlayout/gui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace qmath {

namespace {

// Qt wants a private runtime folder and, without XDG_RUNTIME_DIR, makes one
// itself but says so on standard error, which a command-line host must keep
// for its own messages. Offer the same folder Qt would use.
void ProvideRuntimeDir() {
  if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
  const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0)
    return;  // not ours or not private: let Qt decide and say why
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
}

}  // namespace

bool EnsureGuiApplication() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(app) != nullptr;
  // argc and argv must outlive the application object.
  static int argc = 3;
  static char arg0[] = "quorblex";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  ProvideRuntimeDir();
  // Deliberately never destroyed: the host may still paint after we return.
  new QGuiApplication(argc, argv);
  return true;
}

}  // namespace qmath
