#include "shutdown.h"

#include "interruption.h"

#include <cstdio>
#include <cstdlib>

RunResources& runResources() {
    static RunResources resources;
    return resources;
}

void reportLibraryError(const char* format) { std::fprintf(stderr, format, SDL_GetError()); }

void shutdownAndExit(int status) {
    RunResources& r = runResources();
    if (r.stamp != nullptr) SDL_FreeSurface(r.stamp);
    if (r.font != nullptr) TTF_CloseFont(r.font);
    if (r.ttfStarted) TTF_Quit();
    if (r.sdlStarted) SDL_Quit();
    r = RunResources{};
    endByPendingInterruption();
    std::exit(status);  // flushes standard output, so a piped report line is not lost
}
