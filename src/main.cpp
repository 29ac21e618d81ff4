#include "display.h"
#include "event_loop.h"
#include "font.h"
#include "font_info.h"
#include "glyph_dump.h"
#include "grid.h"
#include "interruption.h"
#include "options.h"
#include "preview_image.h"
#include "sample_text.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "waterfall.h"

#include <malloc.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Memory a run frees is used again rather than given back and faulted in anew:
// a collection's faces, opened one after another for -info, each take and
// free hundreds of kilobytes (3,400 page faults for Noto Sans CJK's ten faces,
// 1,700 kept this way; 11.2 ms to 8.9 ms). A run is short; its peak is kept.
void reuseFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

// SDL, then the font library; both before the font file is touched. Only a
// window needs SDL's video.
void startLibraries(bool window) {
    startSdl(window);
    runResources().sdlStarted = true;
    if (TTF_Init() < 0) {
        reportLibraryError("Couldn't initialize TTF: %s\n");
        shutdownAndExit(kStatusFailed);
    }
    runResources().ttfStarted = true;
}

}  // namespace

int main(int argc, char** argv) {
    reuseFreedMemory();
    guardStandardStreams();
    // Character type only, so that -unicode converts from the user's encoding.
    std::setlocale(LC_CTYPE, "");
    switch (helpOrVersionFor(argc, argv)) {
        case HelpOrVersion::Help: return printToStandardOutput(helpText(argv[0]));
        case HelpOrVersion::Version: return printToStandardOutput(versionText());
        case HelpOrVersion::Neither: break;
    }
    std::string rejection;
    const std::optional<PreviewOptions> options = parseOptions(argc, argv, &rejection);
    if (!options) {
        report("%s", rejection.c_str());
        report("%s", usageLine(argv[0]).c_str());
        return kStatusRejected;
    }
    catchInterruptions();
    const bool window = !options->dump && !options->info && options->outputPath == nullptr;
    startLibraries(window);
    PreviewOptions run = *options;
    if (run.autoText) chooseAutoText(run);
    if (run.waterfall) shutdownAndExit(runWaterfall(run));
    if (run.gridBlock != nullptr) shutdownAndExit(runGrid(run));
    if (run.info || checksStrokes(run)) readFontFile(run.fontPath);
    TTF_Font* font = openConfiguredFont(run);
    if (checksStrokes(run)) refuseUndrawableOutline(font, run);
    if (run.dump) shutdownAndExit(dumpGlyphs(font, run));
    if (run.info) shutdownAndExit(printFontInfo(font, run));
    if (run.outputPath != nullptr) shutdownAndExit(writePreviewImage(font, run));
    watchDisplayConnection();
    SDL_Surface* screen = openPreviewScreen(font, run);
    SDL_Surface* stamp = renderSampleText(font, run, screen);
    runEventLoop(screen, stamp);
}
