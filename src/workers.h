#pragma once

// Worker threads for a grid's cells, each with a font of its own: the font
// library shares one FreeType library between its fonts, whose faces must be
// made and freed one at a time, and a font may be used by one thread at a
// time. So every font is opened and closed on the run's own thread, before
// the workers start and after they end, and no font is shared.
#include "options.h"

#include <SDL_ttf.h>

#include <functional>
#include <vector>

// The threads a grid of that many cells renders on: -jobs, else the cores the
// process may use, but no more than a thread for each kCellsPerWorker cells
// (a font each costs more than a few hundred cells take); one where the run
// looks at its strokes (a FreeType face of the run's, which one thread may
// use at a time).
constexpr int kCellsPerWorker = 1024;
int workerCount(const PreviewOptions& options, long cells);

// The fonts of count workers (the face at size with the run's settings), held
// by the run; fewer where one cannot be opened, none for a count of 1 (the
// run's own thread then does the work with the run's font).
std::vector<TTF_Font*> openWorkerFonts(const PreviewOptions& options, int size, int count);

// Runs job(worker, font) on a thread for each font and waits for them all;
// with no fonts, job(0, own) on this thread.
void runOnWorkers(const std::vector<TTF_Font*>& fonts, TTF_Font* own,
                  const std::function<void(int worker, TTF_Font* font)>& job);
