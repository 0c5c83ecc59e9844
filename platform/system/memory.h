#pragma once
// How a short-lived program's heap is set up. A command reads a whole
// document, builds its model and writes it back within a fraction of a
// second, touching tens of megabytes for the first time; on a virtual
// machine every first touch of a 4 KiB page is a costly fault, and glibc's
// defaults give large blocks back to the system at once, so the next one
// faults all over again.
namespace qsys {

// Called first thing in main: large blocks come from the heap and stay with
// the process, the heap grows in large steps, and that reserve is backed by
// transparent huge pages where the system allows them (it only asks;
// nothing changes where they are off).
void TuneHeapForShortRun();

}  // namespace qsys
