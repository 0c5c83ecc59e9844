#pragma once
// Which processes of a program run at the moment: each marks itself with a
// file of its own in a shared folder and holds a lock on it for its life, so
// a process that ended, however it ended, never counts as running.
#include <string>

namespace qsys {

// Marks this process in folder (made when missing) until it ends. A second
// call with the same folder does nothing. Returns false when the mark could
// not be made; the process then does not count for the others.
bool MarkRunningInstance(const std::string& folder);

// Whether a process other than this one has marked itself in folder and
// still runs. The marks of processes that ended are removed on the way.
bool OtherInstanceRunning(const std::string& folder);

}  // namespace qsys
