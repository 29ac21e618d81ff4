#pragma once

// A preview run on the benchmark's X server: its first frame read back from
// the server, its memory and idle wake-ups while it waits, its stamps for real
// clicks, and the phases its shim timestamps.
#include "program.h"

#include <X11/Xlib.h>

#include <map>
#include <string>

// What one run of a preview gives.
struct Run {
    double firstFrame = -1;                // ms from exec until caption and text are on screen
    double pss = -1, dirty = -1;           // kB while waiting
    double perStamp = -1;                  // ms per click until the last stamp shows
    double idleWakeups = -1;               // voluntary context switches a second, idle
    std::map<std::string, double> phases;  // ms from exec, from the phase shim
};

// Starts p, waits for its first frame, measures (its idle wake-ups too, where
// idle), clicks, ends it; phaseLog, where not empty, is the shim's file.
Run runPreview(Display* dpy, const Program& p, int clicks, bool idle, const std::string& phaseLog);

// An X error handler that ignores errors: windows come and go under the benchmark.
int errorsIgnored(Display*, XErrorEvent*);
