#pragma once
// The batch editor's work on files: the lists the user types, the collection
// of a folder's documents, their backups and their renaming. Plain functions
// over paths; what went wrong comes back in the reports, for the dialog to
// tell.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qdocs {

// A list typed into the dialog, split at every ASCII comma; items are not
// trimmed. An empty text is an empty list.
std::vector<std::string> SplitList(const std::string& text);

using Pairs = std::vector<std::pair<std::string, std::string>>;
// Find item i with replacement item i; an empty replacement list pairs every
// find item with the empty text. nullopt when both lists are given and their
// counts differ.
std::optional<Pairs> PairLists(const std::string& finds, const std::string& replacements);
// Every occurrence of each find item, pair after pair (exact, case-sensitive).
std::string ApplyPairs(std::string text, const Pairs& pairs);

// The documents of a folder whose names end in the last four characters of
// the pattern (case-sensitive), the folder's own first, then each subfolder's
// when asked, in name order. Links to folders are not followed (a link can
// lead back up the tree), and the backups a run made are left out. `examined`
// runs after each file looked at. A folder that cannot be read yields nothing.
std::vector<std::string> CollectDocFiles(const std::string& folder, const std::string& pattern, bool subfolders,
                                         const std::function<void()>& examined = {});

// Whether a file name is one BackupFile made: the document's own name, "_bak",
// a number from 1 to 999 and the document's extension.
bool IsBackupName(const std::string& fileName);

// A copy of the file beside it, named as IsBackupName says with a number
// drawn at random; a number whose name is taken is never written over, the
// next free one is used. The backup's path, or nullopt with *why set when no
// copy could be made.
std::optional<std::string> BackupFile(const std::string& path, std::string* why);

struct RenameReport {
  std::vector<std::pair<std::string, std::string>> renamed;  // old path, new path
  std::vector<std::string> unchanged;                        // name unchanged, or the new name is taken
  std::vector<std::pair<std::string, std::string>> failed;   // path, why
};

// Renames each file by applying the pairs to its base name (the name without
// its folder and extension), in its own folder, the extension kept. A file
// outside `folder`, a result that would be empty or name another folder
// ("/", ".", "..") and a rename the file system refuses are failures; a
// result equal to the old name or naming an existing file leaves the file as
// it is. `progress` runs after each file with its 1-based index.
RenameReport RenameFiles(const std::vector<std::string>& files, const std::string& folder, const Pairs& pairs,
                         const std::function<void(int)>& progress = {});

}  // namespace qdocs
