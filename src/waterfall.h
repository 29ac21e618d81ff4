#pragma once

// -waterfall: the text at each size of a ladder, a line each with its size at
// the left, smallest first, under a caption naming the face and the file.
#include "options.h"

// Renders the lines one font at a time (each size's font, and the labels',
// opened, used and closed before the next), prints the report line of each
// size, composes the frame and writes it with -o, or shows it in a window no
// larger than the screen until a key or a close. A size that cannot be opened
// or drawn ends the ladder there, said on standard error; the first one fails
// the run as a preview would. Returns the run's status, or ends the run.
int runWaterfall(const PreviewOptions& options);
