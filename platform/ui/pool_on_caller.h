#pragma once
// Where Qt's own fork-and-wait work runs in a one-command process.
//
// Qt's raster engine and its image conversions cut a large fill or
// conversion into slices, hand the slices to the global thread pool and
// wait for them. A dialog paints hundreds of such fills (every frame line
// taller than about a hundred pixels is one); each hand-off wakes another
// thread and waits for it to wake this one back, which on a virtual or busy
// machine costs far more than the slice. With the switch on, work given to
// the global pool from the GUI thread runs at once on that thread, slice
// after slice: the same pixels, no hand-offs. Work from any other thread, or
// for any other pool, goes to its pool as before.
namespace qui {

// Turns the switch on (or off again). The program's main turns it on:
// nothing of ours starts work on the global pool and then waits for the GUI
// thread, which running on the caller would deadlock.
void RunGlobalPoolWorkOnGuiThread(bool on = true);

// How many pieces of work ran on the GUI thread because of the switch.
long GlobalPoolWorkRunOnGuiThread();

}  // namespace qui
