#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end a run through the orderly release
// and then by the signal itself, so that a caller (a shell loop over fonts)
// sees the interruption. A dump stops between glyphs, leaving no hidden
// temporary file behind; a preview stops waiting for events.

// Records those signals instead of acting on them, unless the caller started
// the program with them ignored, and ignores SIGXFSZ so that a file-size limit
// is a write failure like any other. Call before SDL starts: both SDL runtimes
// then leave the handlers alone, and a signal that arrives while SDL starts is
// recorded, never lost.
void catchInterruptions();

// The signal that arrived since catchInterruptions, 0 when none did.
int pendingInterruption();

// From now on those signals (where caught) end the process at once by
// themselves: for the release at a run's end, where a library may wait for
// what will never come, and nothing is left to finish. One already recorded
// stays so.
void endAtOnceOnInterruption();

// From now on a signal also puts a quit request into SDL's event queue, so
// that a blocked event wait returns. Call right before checking for one that
// has already arrived (endPreviewIfInterrupted) and the event loop's first wait.
void wakeEventLoopOnInterruption();

// The read end of a pipe that receives a byte at each signal, for a wait in
// poll() (-1 when it could not be made); drainInterruptionWake empties it.
int interruptionWakeFd();
void drainInterruptionWake();

// Ends the process by the recorded signal with its default action, so that the
// caller sees the interruption; returns only when no signal was recorded.
void endByPendingInterruption();
