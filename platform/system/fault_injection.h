#pragma once
// Failure injection for the tests of all-or-nothing saves. Every step of a
// save or a load that can fail on a real system (taking a large buffer, a
// write, a flush to disk, a rename) asks FailHere first; the Nth step the
// process asks about fails as the system would fail it. Set in-process with
// SetFailAt, or for a whole program run by QUORBLEX_FAIL_AT=N (the step
// fails) or QUORBLEX_FAIL_AT=N:kill (the process is killed there, as by
// kill -9). Off by default: FailHere then only counts.
#include <cstdint>

namespace qsys {

enum class FaultStep { kAlloc, kWrite, kSync, kRename };

// True when this step is to fail; the caller fails it as the system call
// would (an allocation throws std::bad_alloc: see FailAllocHere). In kill
// mode the process dies here instead.
bool FailHere(FaultStep step);
// Throws std::bad_alloc when this allocation step is to fail.
void FailAllocHere();

// Makes the nth step from now fail (0: none) and starts counting afresh.
void SetFailAt(int64_t n, bool kill = false);
// Steps counted since the last SetFailAt (or the start of the process).
int64_t FaultStepsSeen();

}  // namespace qsys
