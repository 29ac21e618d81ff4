#include "shutdown.h"

#include "interruption.h"

#include <X11/Xlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

RunResources& runResources() {
    static RunResources resources;
    return resources;
}

namespace {

void reportList(const char* format, va_list args) { std::vfprintf(stderr, format, args); }

}  // namespace

void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportList(format, args);
    va_end(args);
}

void fail(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportList(format, args);
    va_end(args);
    shutdownAndExit(status);
}

void endDumpIfInterrupted() {
    if (pendingInterruption() != 0)
        fail(kStatusFailed, "Couldn't finish glyph dump: interrupted\n");
}

void endPreviewIfInterrupted() {
    if (pendingInterruption() != 0) shutdownAndExit(kStatusOk);
}

void shutdownAndExit(int status) {
    RunResources& r = runResources();
    if (r.frame != nullptr) SDL_FreeSurface(r.frame);
    if (r.stamp != nullptr) SDL_FreeSurface(r.stamp);
    if (r.font != nullptr) TTF_CloseFont(r.font);
    if (r.ttfStarted) TTF_Quit();
    if (r.windowWatch != nullptr) XCloseDisplay(r.windowWatch);
    if (r.sdlStarted) SDL_Quit();
    r = RunResources{};
    endByPendingInterruption();
    std::exit(status);  // flushes standard output, so a piped report line is not lost
}
