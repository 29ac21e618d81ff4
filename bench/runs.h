#pragma once

// Running a side to its end and timing it: a program as a child process, or a
// body in this process (its peak memory in a fork of its own).
#include "child_process.h"
#include "program.h"

#include <string>

double msSince(Clock::time_point t);

// The child process that runs p.
ChildProcess::Options optionsOf(const Program& p);

// One line on standard error saying what the run does now.
void progress(const std::string& what);

// What one whole run of a side gives; negative where it was not measured.
struct WholeRun {
    double ms = -1, kb = -1;
};

// Runs a side to its end in the working directory: a program (time and peak
// memory from one run), or a body in this process (each asked figure a run of
// its own: the peak needs a fork). A program that fails measures nothing.
WholeRun runWhole(const Program& p, bool time, bool peak);
