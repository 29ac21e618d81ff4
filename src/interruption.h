#pragma once

// A dump stops between glyphs when SIGINT, SIGTERM, SIGHUP or SIGQUIT arrives,
// so that no hidden temporary file is left behind and the caller still sees
// the signal. A preview leaves them to SDL, which makes SIGINT and SIGTERM a
// quit request.

// Records those signals instead of acting on them, unless the caller started
// the program with them ignored, and ignores SIGXFSZ so that a file-size limit
// is a write failure like any other. Call before SDL starts: a signal that
// arrives while it starts is then recorded, never lost.
void catchInterruptions();

// The signal that arrived since catchInterruptions, 0 when none did.
int pendingInterruption();

// When a signal has arrived: reports that the dump was interrupted and ends the
// run through shutdownAndExit, and so by the signal.
void endDumpIfInterrupted();

// Ends the process by the recorded signal with its default action, so that the
// caller sees the interruption; returns only when no signal was recorded.
void endByPendingInterruption();
