#pragma once

// -grid: a block's characters (or those of every block the face provides a
// character in) laid out as Unicode's code charts, each drawn alone by the
// font library, with the codes it cannot show shaded.
#include "options.h"

#include <SDL.h>

// The shades of the cells without a character, entries of the frame's palette
// between the foreground (0) and the background (4): a code Unicode does not
// assign, one the face lacks, one the library cannot draw alone.
constexpr Uint8 kUnassignedShade = 3;
constexpr Uint8 kMissingShade = 2;
constexpr Uint8 kUndrawableShade = 1;

// The legend under each block's heading, in its order: each shade's words.
struct ShadeLegend {
    Uint8 shade;
    const char* words;
};
constexpr ShadeLegend kShadeLegend[] = {{kMissingShade, "lacking"},
                                        {kUnassignedShade, "unassigned"},
                                        {kUndrawableShade, "cannot be drawn alone"}};

// Measures every cell at the point size (the run's font opened as a preview
// opens it, and one for each worker), prints each block's heading
// ("Cyrillic: 256 of 256", as -info counts) as the report, lays the chart
// out with its legend, heads and codes in the views' lettering, and draws it
// with -o or in a window, the cells rendered on the workers in code order.
// Returns the run's status, or ends the run.
int runGrid(const PreviewOptions& options);
