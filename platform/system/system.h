#pragma once
// What the programs ask of the operating system: environment, their own
// folders, the temporary folder, file tests and whole-file reading and writing.
// Failures are thrown as qrt::RuntimeError with the language's file numbers.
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
// Removes the temporaries of saves whose process died before finishing,
// wherever they lie (the host calls it as it starts a step).
void RemoveAbandonedTemporaries();

}  // namespace qsys
