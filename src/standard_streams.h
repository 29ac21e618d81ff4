#pragma once

#include <string>

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no library's descriptor (SDL's display connection) lands there. Call
// before anything else.
void guardStandardStreams();

// Prints the report line; when standard output was closed at start or the
// write fails, reports "Couldn't write report line" and ends with status 2.
void printReportLine(int fontHeight, int textHeight);

// Prints a view's report line (a grid's block heading), as printReportLine does.
void printReportText(const std::string& line);

// Flushes the report line so that a caller reading a pipe sees it while the
// window is open; a failed flush ends the run as printReportLine does.
void flushReportLine();

// Prints the text whole (--help, --version, -info's facts); returns the run's status, 2 with
// "Couldn't write to standard output" when it cannot be written.
int printToStandardOutput(const std::string& text);
