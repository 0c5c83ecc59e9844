#pragma once
// What the programs ask of the operating system: environment, their own
// folders, the temporary folder, file tests and whole-file reading and writing.
// Failures are thrown as qrt::RuntimeError with the language's file numbers.
#include <functional>
#include <string>
#include <string_view>

namespace qsys {

// ---- environment -----------------------------------------------------------
// The value of an environment variable; "" when it is not set.
std::string Environ(const std::string& name);

// ---- folders ---------------------------------------------------------------
// Folders are given without a trailing "/".
// The folder of the running executable (/proc/self/exe); it holds resources/.
std::string ProgramFolder();
// Points ProgramFolder() elsewhere (tests whose executables do not sit beside
// resources/); "" returns to the executable's folder.
void SetProgramFolder(std::string folder);
// ProgramFolder() + "/resources".
std::string ResourcesFolder();
// Where config.mdb lives: $QUORBLEX_DATA, else $XDG_DATA_HOME/quorblex, else
// ~/.local/share/quorblex. Not created here.
std::string DataFolder();
// The document host's session folder: $QUORBLEX_WORD_HOME, else
// $XDG_STATE_HOME/quorblex/word, else ~/.local/state/quorblex/word.
std::string WordHomeFolder();
// Creates the folder and its missing parents (mode 0700 for new ones).
// Throws 76 (path not found) or 70 (permission denied) when it cannot.
void CreateFolders(const std::string& folder);

// The user's own temporary folder, ending in "/": quorblex-<uid> under $TMPDIR
// (or /tmp), created with mode 0700 when missing. "" when it cannot be made
// safely (for example the name is taken by another user or by a link).
std::string GetTempFolder();

// True when path names an existing file (not a folder). "*" and "?" in the
// last component match any run of characters and any one character; the
// result is then true when at least one file in that folder matches.
bool FileExists(const std::string& path);

// ---- whole files -------------------------------------------------------------
// The bytes of a file. Throws 53 (missing), 70 (not readable) or 75.
std::string ReadFileBytes(const std::string& path);
// Replaces the file's content as one step: the bytes go to a new file beside
// it, are flushed to disk, and the new file is renamed over the old one, so a
// reader sees either the old or the new content, never a mixture or a
// truncated file. An existing file keeps its permission bits. Throws 76 when
// the folder is missing, 70 when it may not be written, 75 otherwise.
// The temporary is ".NAME.~qb<pid>-<n>" beside the target; a save removes
// the temporaries of its target that a process which no longer runs left.
void WriteFileAtomic(const std::string& path, std::string_view bytes);
// The same, with `before_rename` run once the new bytes are on disk and
// before they replace the old: the place to flush the files that the new
// content names (see UnflushedFile), so that all reach the disk together.
void WriteFileAtomic(const std::string& path, std::string_view bytes, const std::function<void()>& before_rename);
// A file under a name nothing refers to yet (a new generation of a copy),
// written but not yet flushed: the file that will name it flushes it, with
// its folder's entry, before that file is renamed into place, and the
// flushes of several files then cost about one. Its writing out starts at
// once. Throws as WriteFileAtomic; the caller removes the file when the step
// it belongs to fails.
class UnflushedFile {
 public:
  UnflushedFile(const std::string& path, std::string_view bytes);
  ~UnflushedFile();
  UnflushedFile(const UnflushedFile&) = delete;
  UnflushedFile& operator=(const UnflushedFile&) = delete;
  void Flush();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};
// Removes the temporaries of saves whose process died before finishing,
// wherever they lie (the host calls it as it starts a step).
void RemoveAbandonedTemporaries();

}  // namespace qsys
