#pragma once

// SDL turns SIGINT and SIGTERM into a quit event that only the preview's event
// loop reads; a dump catches them itself so that it can stop between glyphs.

// Records SIGINT and SIGTERM instead of acting on them, unless the caller
// started the program with them ignored.
void catchInterruptions();

// The signal that arrived since catchInterruptions, 0 when none did.
int pendingInterruption();

// Ends the process by the recorded signal with its default action, so that the
// caller sees the interruption; returns only when no signal was recorded.
void endByPendingInterruption();
