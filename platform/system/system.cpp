#include "platform/system/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/system/fault_injection.h"

namespace qsys {

namespace {

std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string HomeFolder() {
  std::string home = Environ("HOME");
  if (!home.empty()) return WithoutTrailingSlash(home);
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

// An XDG base folder from its variable, or the default under the home folder.
// Relative values are invalid by the XDG rules and are ignored.
std::string XdgFolder(const char* variable, const char* defaultUnderHome) {
  std::string value = Environ(variable);
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(value);
  return HomeFolder() + "/" + defaultUnderHome;
}

[[noreturn]] void RaiseForErrno(int err, int fallback) {
  switch (err) {
    case ENOENT: qrt::Raise(qrt::kErrFileNotFound);
    case ENOTDIR: qrt::Raise(qrt::kErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: qrt::Raise(qrt::kErrPermissionDenied);
    case ENOSPC: qrt::Raise(61);
    default: qrt::Raise(fallback);
  }
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Decodes the length of the UTF-8 sequence that starts with byte c, so that
// "?" matches one character rather than one byte of a Chinese name.
size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// "*" any run (also empty), "?" exactly one character, everything else itself.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += Utf8Length(static_cast<unsigned char>(name[n]));
      if (n > name.size()) n = name.size();
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starN += Utf8Length(static_cast<unsigned char>(name[starN]));
      n = starN;
      if (n > name.size()) return false;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string Environ(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return ".";
  std::string exe(buffer.data(), static_cast<size_t>(n));
  return FolderOf(exe);
}

void SetProgramFolder(std::string folder) { ProgramFolderOverride() = WithoutTrailingSlash(std::move(folder)); }

std::string ResourcesFolder() { return ProgramFolder() + "/resources"; }

std::string DataFolder() {
  std::string own = Environ("QUORBLEX_DATA");
  if (!own.empty()) return WithoutTrailingSlash(own);
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/quorblex";
}

std::string WordHomeFolder() {
  std::string own = Environ("QUORBLEX_WORD_HOME");
  if (!own.empty()) return WithoutTrailingSlash(own);
  return XdgFolder("XDG_STATE_HOME", ".local/state") + "/quorblex/word";
}

void CreateFolders(const std::string& folder) {
  if (folder.empty()) qrt::Raise(qrt::kErrPathNotFound);
  std::string path;
  size_t pos = 0;
  while (pos <= folder.size()) {
    size_t next = folder.find('/', pos);
    if (next == std::string::npos) next = folder.size();
    path = folder.substr(0, next);
    pos = next + 1;
    if (path.empty()) continue;  // the root of an absolute path
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      int err = errno;
      if (err == EACCES || err == EPERM || err == EROFS) qrt::Raise(qrt::kErrPermissionDenied);
      qrt::Raise(qrt::kErrPathNotFound);
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) qrt::Raise(qrt::kErrPathNotFound);
}

std::string GetTempFolder() {
  std::string base = Environ("TMPDIR");
  if (base.empty() || base.front() != '/') base = "/tmp";
  base = WithoutTrailingSlash(base);
  const uid_t uid = ::getuid();
  std::string folder = (base == "/" ? std::string() : base) + "/quorblex-" + std::to_string(uid);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  // The name is predictable in a shared folder, so only a real folder of our
  // own is accepted: never a link someone planted, never another user's.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return "";
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid) return "";
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return "";
  return folder + "/";
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  auto slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.find_first_of("*?") == std::string::npos) return IsRegularFile(path);

  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return false;
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (WildcardMatch(last, name) && IsRegularFile(prefix + std::string(name))) return true;
  }
  return false;
}

std::string ReadFileBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseForErrno(errno, 75);
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseForErrno(errno, 75);
  if (S_ISDIR(st.st_mode)) qrt::Raise(75);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseForErrno(errno, 57);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

namespace {

// A temporary beside a target "out.docx" is ".out.docx.~qb<pid>-<n>": hidden,
// and telling which process wrote it, so that a later save of the same file
// and the next start of the host remove what a killed process left.
const char* kTempMark = ".~qb";

std::string TempPrefix(const std::string& base) { return "." + base + kTempMark; }

bool ProcessGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The writer of a temporary named by TempPrefix, 0 when the name is not one.
long TempWriter(const std::string& base) {
  const auto mark = base.rfind(kTempMark);
  if (base.empty() || base[0] != '.' || mark == std::string::npos) return 0;
  return std::strtol(base.c_str() + mark + std::strlen(kTempMark), nullptr, 10);
}

// Temporaries of this target that a process which no longer runs left.
void RemoveLeftTemporaries(const std::string& folder, const std::string& base) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return;
  const std::string prefix = TempPrefix(base);
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) == 0 && ProcessGone(TempWriter(name))) ::unlink((folder + "/" + name).c_str());
  }
}

// The list of temporaries being written, in the host's folder: the next
// start removes those whose writer died, wherever they lie.
std::string PendingFolder() { return WordHomeFolder() + "/pending"; }

bool WriteNote(const std::string& note, const std::string& text) {
  int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Only inside a host folder that exists: a save never makes one.
  if (fd < 0 && errno == ENOENT && ::mkdir(PendingFolder().c_str(), 0700) == 0)
    fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) ::unlink(note.c_str());
  return ok;
}

}  // namespace

void RemoveAbandonedTemporaries() {
  const std::string folder = PendingFolder();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !ProcessGone(std::strtol(name.c_str(), nullptr, 10))) continue;
    const std::string note = folder + "/" + name;
    std::string temp;
    try {
      temp = ReadFileBytes(note);
    } catch (const qrt::RuntimeError&) {
    }
    // Only a name of ours is removed, whatever the note says.
    const auto slash = temp.rfind('/');
    if (slash != std::string::npos && TempWriter(temp.substr(slash + 1)) > 0) ::unlink(temp.c_str());
    ::unlink(note.c_str());
  }
}

namespace {

void WriteAll(int fd, std::string_view bytes) {
  // In pieces, so that a failure can meet any part of a large file.
  constexpr size_t kPiece = size_t{16} << 20;
  size_t written = 0;
  while (written < bytes.size()) {
    const size_t piece = std::min(kPiece, bytes.size() - written);
    ssize_t n = FailHere(FaultStep::kWrite) ? (errno = ENOSPC, -1) : ::write(fd, bytes.data() + written, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseForErrno(errno, 57);
    }
    written += static_cast<size_t>(n);
  }
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) { WriteFileAtomic(path, bytes, {}); }

void WriteFileAtomic(const std::string& path, std::string_view bytes, const std::function<void()>& before_rename) {
  const std::string folder = FolderOf(path);
  struct stat folderStat {};
  if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) qrt::Raise(qrt::kErrPathNotFound);

  struct stat old {};
  const bool hadFile = ::stat(path.c_str(), &old) == 0;
  if (hadFile && S_ISDIR(old.st_mode)) qrt::Raise(75);

  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  RemoveLeftTemporaries(folder, base);
  FailAllocHere();

  // The host's own files are swept by the host; others are noted first.
  const std::string home = WordHomeFolder();
  const bool noted = !(path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/');
  static int sequence = 0;
  std::string temp, note;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++sequence);
    temp = (folder == "/" ? "" : folder) + "/" + TempPrefix(base) + tag;
    if (noted) {
      if (!note.empty()) ::unlink(note.c_str());
      note = PendingFolder() + "/" + tag;
      // A save goes on without its note when the host's folder cannot take it.
      if (!WriteNote(note, temp)) note.clear();
    }
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
      const int err = errno;
      if (!note.empty()) ::unlink(note.c_str());
      RaiseForErrno(err, 75);
    }
  }
  if (fd < 0) {
    if (!note.empty()) ::unlink(note.c_str());
    qrt::Raise(75);
  }
  bool done = false;
  struct Cleanup {
    const std::string& temp;
    const std::string& note;
    bool& done;
    ~Cleanup() {
      if (!done) ::unlink(temp.c_str());
      if (!note.empty()) ::unlink(note.c_str());
    }
  } cleanup{temp, note, done};
  {
    FdCloser closer{fd};
    // The temporary is made 0600; an existing file keeps its bits, a new
    // one gets what the user's umask allows.
    mode_t mode;
    if (hadFile) {
      mode = old.st_mode & 07777;
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) RaiseForErrno(errno, 75);
    WriteAll(fd, bytes);
    if (FailHere(FaultStep::kSync) ? (errno = EIO, true) : ::fsync(fd) != 0) RaiseForErrno(errno, 57);
  }
  if (before_rename) before_rename();
  if (FailHere(FaultStep::kRename) ? (errno = EIO, true) : ::rename(temp.c_str(), path.c_str()) != 0)
    RaiseForErrno(errno, 75);
  done = true;
  // The rename itself must reach the disk too.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

UnflushedFile::UnflushedFile(const std::string& path, std::string_view bytes) : path_(path) {
  struct stat folderStat {};
  if (::stat(FolderOf(path).c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) qrt::Raise(qrt::kErrPathNotFound);
  FailAllocHere();
  mode_t mask = ::umask(0);
  ::umask(mask);
  // The name is new to everyone; what a killed step may have left under it
  // is nobody's.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666 & ~mask);
  if (fd_ < 0) RaiseForErrno(errno, 75);
  WriteAll(fd_, bytes);
  // Start the writing out now, so that the flush that follows (this file's,
  // or another's that commits the file system's journal) finds it done.
  ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

UnflushedFile::~UnflushedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void UnflushedFile::Flush() {
  if (FailHere(FaultStep::kSync) ? (errno = EIO, true) : ::fsync(fd_) != 0) RaiseForErrno(errno, 57);
  int dirFd = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) RaiseForErrno(errno, 57);
  const bool synced = ::fsync(dirFd) == 0;
  const int err = errno;
  ::close(dirFd);
  if (!synced) RaiseForErrno(err, 57);
}

}  // namespace qsys
