/*
 * Turns typed lists into find and replace pairs, gathers a folder's documents, copies them beside
 * themselves and renames them. SplitList feeds PairLists, whose pairs ApplyPairs runs over a text;
 * RenameFiles uses it on each base name. CollectDocFiles and BackupFile are tied by the backup
 * name format: IsBackupName recognises it, so that a later collection leaves those copies out. The
 * functions share no changing state, and file errors come back in the results.
 */
#include "documents/batch_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/system/system.h"

namespace qdocs {

namespace fs = std::filesystem;

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    // Empty items are kept: "a,,b" gives three items and "a," gives two, so positions in the two
    // lists still correspond.
    out.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

std::optional<Pairs> PairLists(const std::string& finds, const std::string& replacements) {
  const std::vector<std::string> f = SplitList(finds), r = SplitList(replacements);
  // "a,b" with "x" is refused, while "a,b" with an empty text pairs both items with "". A
  // replacement without any find item is refused too.
  if (!r.empty() && r.size() != f.size()) return std::nullopt;
  Pairs out;
  for (size_t i = 0; i < f.size(); ++i) out.emplace_back(f[i], r.empty() ? std::string() : r[i]);
  return out;
}

// Each pair works on the result of the one before: with a→b and then b→c, "ab" becomes "bb" and
// then "cc".
std::string ApplyPairs(std::string text, const Pairs& pairs) {
  for (const auto& [find, replace] : pairs) {
    // An empty item would match at every position without moving the search forward, and the loop
    // would not end.
    if (find.empty()) continue;
    std::string out;
    size_t from = 0;
    // The search resumes behind the match in the old text, so inserted text is not searched again
    // by the same pair; a→aa therefore ends.
    for (size_t at; (at = text.find(find, from)) != std::string::npos; from = at + find.size())
      out.append(text, from, at - from).append(replace);
    text = out.append(text, from, std::string::npos);
  }
  return text;
}

namespace {

// The last four characters (code points) of a text.
std::u32string LastFour(const std::string& text) {
  std::u32string t = qrt::ToUtf32(text);
  return t.size() <= 4 ? t : t.substr(t.size() - 4);
}

void CollectIn(const fs::path& folder, const std::u32string& ending, bool subfolders,
               const std::function<void()>& examined, std::vector<std::string>& out) {
  std::vector<fs::path> files, folders;
  std::error_code ec;
  // An error while reading ends the loop, but the entries gathered until then are still processed.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code kind;
    // The link test must come first, because is_directory and is_regular_file look at the link's
    // target.
    if (e.is_symlink(kind)) {
      // A link to a file is collected; a link to a folder is not followed.
      if (e.is_regular_file(kind)) files.push_back(e.path());
    } else if (e.is_directory(kind)) {
      folders.push_back(e.path());
    } else if (e.is_regular_file(kind)) {
      files.push_back(e.path());
    }
  }
  // The directory iterator gives no fixed order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    const std::u32string n = qrt::ToUtf32(name);
    // The length test guards the unsigned subtraction, which would wrap around for a name shorter
    // than the ending.
    if (n.size() >= ending.size() && n.compare(n.size() - ending.size(), ending.size(), ending) == 0 &&
        !IsBackupName(name))
      out.push_back(f.string());
    // Also runs for files that were not collected, so it counts files looked at rather than files
    // found.
    if (examined) examined();
  }
  if (subfolders)
    for (const fs::path& d : folders) CollectIn(d, ending, subfolders, examined, out);
}

// The extension of a file name, dot included ("" when there is none).
std::string Extension(const std::string& name) {
  // A dot in first place marks a hidden file, not an extension: ".notes" has none, while "a.b.doc"
  // has ".doc".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

}  // namespace

std::vector<std::string> CollectDocFiles(const std::string& folder, const std::string& pattern, bool subfolders,
                                         const std::function<void()>& examined) {
  std::vector<std::string> out;
  if (folder.empty()) return out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  // The pattern "*.doc" is reduced to ".doc", which takes "a.doc" but not "a.docx".
  CollectIn(fs::path(folder), LastFour(pattern), subfolders, examined, out);
  return out;
}

bool IsBackupName(const std::string& fileName) {
  static const std::regex re(R"(^(.+)_bak([1-9][0-9]{0,2})(\.[^./]+)$)");
  std::smatch m;
  if (!std::regex_match(fileName, m, re)) return false;
  const std::string original = m[1].str(), ext = m[3].str();
  // The part before "_bak" must itself end in the same extension: "a.doc_bak12.doc" is a backup,
  // "a_bak12.doc" is an ordinary document.
  return original.size() > ext.size() && original.compare(original.size() - ext.size(), ext.size(), ext) == 0;
}

std::optional<std::string> BackupFile(const std::string& path, std::string* why) {
  std::string bytes;
  try {
    // The whole file is read before a target is created, so an unreadable source leaves no empty
    // copy behind.
    bytes = qsys::ReadFileBytes(path);
  } catch (const qrt::RuntimeError& e) {
    if (why) *why = e.description();
    return std::nullopt;
  }
  const std::string ext = Extension(fs::path(path).filename().string());
  std::random_device seed;
  std::mt19937 gen(seed());
  const int first = std::uniform_int_distribution<int>(1, 999)(gen);
  for (int step = 0; step < 999; ++step) {
    // Walks the numbers 1 to 999 once each, wrapping at the top: from 998 the order is 998, 999,
    // 1, 2 and so on.
    const int k = (first - 1 + step) % 999 + 1;
    const std::string target = path + "_bak" + std::to_string(k) + ext;
    // O_EXCL: an older backup of that number is never written over.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (why) *why = target + ": " + std::strerror(errno);
      return std::nullopt;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
      // write may take fewer bytes than asked for, so the loop goes on from what was done; an
      // interrupted call is repeated.
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    // Saved now, because close and unlink may overwrite errno before the message is built.
    const int err = ok ? 0 : errno;
    // close can report a write error that came late, so its failure also discards the copy; the
    // message then uses EIO.
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
      ::unlink(target.c_str());
      if (why) *why = target + ": " + std::strerror(err ? err : EIO);
      return std::nullopt;
    }
    return target;
  }
  if (why) *why = path + ": every backup name (1 to 999) is taken";
  return std::nullopt;
}

RenameReport RenameFiles(const std::vector<std::string>& files, const std::string& folder, const Pairs& pairs,
                         const std::function<void(int)>& progress) {
  RenameReport report;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Exactly one closing slash makes the prefix test stop at a folder boundary: with "/d/" as base,
  // "/d2/a.doc" is outside.
  base += '/';
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    const fs::path p(path);
    const std::string name = p.filename().string(), ext = Extension(name);
    const std::string stem = name.substr(0, name.size() - ext.size());
    // Only the stem is changed, so pairs cannot touch the extension: with 1→2, "exam1.doc" becomes
    // "exam2.doc".
    const std::string result = ApplyPairs(stem, pairs);
    // The trimmed copy serves only to detect a name of nothing but spaces; the new name keeps its
    // own spaces.
    std::string trimmed = result;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    if (path.compare(0, base.size(), base) != 0) {
      report.failed.emplace_back(path, "不在所选文件夹中");
    } else if (trimmed.empty() || result == "." || result == ".." || result.find('/') != std::string::npos ||
               result.find('\0') != std::string::npos) {
      report.failed.emplace_back(path, "新文件名无效：" + result + ext);
    } else {
      const std::string target = (p.parent_path() / (result + ext)).string();
      if (result == stem || qsys::FileExists(target)) {
        report.unchanged.push_back(path);
      } else if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        report.renamed.emplace_back(path, target);
      } else if (errno == EEXIST) {
        report.unchanged.push_back(path);
      } else {
        report.failed.emplace_back(path, std::strerror(errno));
      }
    }
    // Runs for failed and unchanged files as well, so the index reaches files.size() at the end.
    if (progress) progress(static_cast<int>(i + 1));
  }
  return report;
}

}  // namespace qdocs
