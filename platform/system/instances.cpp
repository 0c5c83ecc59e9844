#include "platform/system/instances.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace qsys {

namespace {

std::string MarkName(pid_t pid) { return std::to_string(pid) + ".running"; }

// The folders this process has marked itself in, with the open mark.
std::map<std::string, int>& Marks() {
  static std::map<std::string, int> marks;
  return marks;
}

}  // namespace

bool MarkRunningInstance(const std::string& folder) {
  if (Marks().count(folder)) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Every process marks itself; the marks of those that ended go now, or the
  // folder would keep one for every process that ever ran.
  OtherInstanceRunning(folder);
  const std::string path = folder + "/" + MarkName(::getpid());
  // Locked under a name of its own before it takes the name the others look
  // at, so that their sweep never finds it unlocked.
  const std::string making = path + ".new";
  const int fd = ::open(making.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Held until the process ends; the kernel drops it then, even on a crash.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), path.c_str()) != 0) {
    ::unlink(making.c_str());
    ::close(fd);
    return false;
  }
  Marks()[folder] = fd;
  return true;
}

bool OtherInstanceRunning(const std::string& folder) {
  const std::string own = MarkName(::getpid());
  std::error_code ec;
  bool running = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == own || name.size() < 9 || name.compare(name.size() - 8, 8, ".running") != 0) continue;
    // Never blocks: whatever else took a mark's name (a pipe) is no mark.
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Nobody holds it: its process has ended. Unless a new process of the
      // same number has put its own mark there meanwhile.
      struct stat held {}, now {};
      if (::fstat(fd, &held) == 0 && ::stat(entry.path().c_str(), &now) == 0 && held.st_ino == now.st_ino &&
          held.st_dev == now.st_dev)
        std::filesystem::remove(entry.path(), ec);
      ::flock(fd, LOCK_UN);
    } else {
      running = true;
    }
    ::close(fd);
  }
  return running;
}

}  // namespace qsys
