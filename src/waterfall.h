#pragma once

// -waterfall: the text at each size of a ladder, a line each with its size at
// the left, smallest first, under a caption naming the face and the file.
#include "options.h"

// Measures the lines one font at a time (each size's opened, used and closed
// before the next), prints the report line of each size, lays out the frame
// with its labels and caption in the views' lettering, and draws it, each
// line's font opened again only while its text is rendered: with -o, or in a
// window that scrolls over a frame larger than the screen. A size that cannot be opened
// or drawn ends the ladder there, said on standard error; the first one fails
// the run as a preview would. Returns the run's status, or ends the run.
int runWaterfall(const PreviewOptions& options);
