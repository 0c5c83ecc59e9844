#include "fontinstaller/font_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/failure.h"
#include "platform/system/process.h"
#include "platform/system/system.h"
#include "platform/ui/prompter.h"

namespace qfonts {

namespace {

constexpr const char* kDoneMessage = "字体安装完成,您可能需要重新启动系统以使您的改动生效";

std::string Why(int err) { return std::strerror(err); }

// Copies source to target through a file beside the target; "" when done,
// else the reason. An existing target is left alone by the caller.
std::string CopyFont(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return source + ": " + Why(errno);
  std::string part = target + ".XXXXXX";
  const int out = ::mkstemp(part.data());
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return target + ": " + Why(err);
  }
  std::string failure;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) {
      failure = source + ": " + Why(errno);
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        failure = target + ": " + Why(errno);
        break;
      }
      done += w;
    }
    if (!failure.empty()) break;
  }
  ::close(in);
  if (failure.empty() && ::fchmod(out, 0644) != 0) failure = target + ": " + Why(errno);
  if (failure.empty() && ::fsync(out) != 0) failure = target + ": " + Why(errno);
  if (::close(out) != 0 && failure.empty()) failure = target + ": " + Why(errno);
  // link() refuses an existing name, so a font that appeared meanwhile is
  // not replaced either.
  if (failure.empty() && ::link(part.c_str(), target.c_str()) != 0) failure = target + ": " + Why(errno);
  ::unlink(part.c_str());
  return failure;
}

}  // namespace

std::string UserFontFolder() {
  std::string data = qsys::Environ("XDG_DATA_HOME");
  if (data.empty() || data[0] != '/') data = qsys::Environ("HOME") + "/.local/share";
  return data + "/fonts";
}

std::vector<FontResult> InstallFonts(const std::string& sourceFolder, const std::string& targetFolder) {
  std::vector<FontResult> results;
  std::string folderFailure;
  try {
    qsys::CreateFolders(targetFolder);
  } catch (const qrt::RuntimeError& e) {
    folderFailure = targetFolder + ": " + e.what();
  }
  for (const char* file : kFontFiles) {
    FontResult r;
    r.file = file;
    const std::string target = targetFolder + "/" + file;
    struct stat st {};
    if (!folderFailure.empty()) {
      r.reason = folderFailure;
    } else if (::lstat(target.c_str(), &st) == 0) {
      r.outcome = FontOutcome::AlreadyPresent;
    } else {
      r.reason = CopyFont(sourceFolder + "/" + file, target);
      if (r.reason.empty()) r.outcome = FontOutcome::Installed;
      // Raced by another installer: what is there now stays.
      if (!r.reason.empty() && ::lstat(target.c_str(), &st) == 0) r = {file, FontOutcome::AlreadyPresent, ""};
    }
    results.push_back(r);
  }
  return results;
}

std::string InstallReport(const std::vector<FontResult>& results) {
  std::string text;
  bool allInPlace = true;
  for (const FontResult& r : results) {
    text += r.file + ": ";
    switch (r.outcome) {
      case FontOutcome::Installed: text += "已安装"; break;
      case FontOutcome::AlreadyPresent: text += "已存在，未替换"; break;
      case FontOutcome::Failed:
        text += "安装失败（" + r.reason + "）";
        allInPlace = false;
        break;
    }
    text += "\r\n";
  }
  text += allInPlace ? kDoneMessage : "部分字体没有安装，请检查上面列出的原因";
  return text;
}

int InstallFontsMain() {
  const std::string target = UserFontFolder();
  std::vector<FontResult> results = InstallFonts(qsys::ProgramFolder(), target);
  bool anyNew = false, allInPlace = true;
  for (const FontResult& r : results) {
    anyNew = anyNew || r.outcome == FontOutcome::Installed;
    allInPlace = allInPlace && r.outcome != FontOutcome::Failed;
  }
  // fontconfig takes new files in at its next scan; refreshing the cache
  // makes them visible to programs started from now on.
  if (anyNew) {
    try {
      qsys::WaitProcess(qsys::StartProcess({"fc-cache", target}));
    } catch (const qrt::RuntimeError&) {
      // Without fc-cache the fonts are still found at fontconfig's next scan.
    }
  }
  qui::CurrentPrompter().MsgBox(InstallReport(results), qui::kOKOnly);
  return allInPlace ? 0 : 1;
}

}  // namespace qfonts
