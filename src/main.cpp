#include "compare.h"
#include "display.h"
#include "font.h"
#include "font_info.h"
#include "font_names.h"
#include "frame.h"
#include "glyph_dump.h"
#include "grid.h"
#include "interruption.h"
#include "options.h"
#include "preview.h"
#include "sample_text.h"
#include "sheet.h"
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
    if (TTF_Init() < 0) failLibrary(kStatusFailed, "Couldn't initialize TTF");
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
    PreviewOptions run = *options;
    resolveFontPattern(run);
    startLibraries(drawsInWindow(run));
    // A sheet is of many fonts, each its own text.
    if (run.autoText && run.kind != RunKind::Sheet) chooseAutoText(run);
    switch (run.kind) {
        case RunKind::Sheet: shutdownAndExit(runSheet(run));
        case RunKind::Waterfall: shutdownAndExit(runWaterfall(run));
        case RunKind::Grid: shutdownAndExit(runGrid(run));
        case RunKind::Compare: shutdownAndExit(runCompare(run));
        case RunKind::Info: readFontFile(run.fontPath); break;
        case RunKind::Dump:
        case RunKind::Preview:
            if (checksStrokes(run)) readFontFile(run.fontPath);
            break;
    }
    TTF_Font* font = openConfiguredFont(run);
    if (checksStrokes(run)) refuseUndrawableOutline(font, run);
    switch (run.kind) {
        case RunKind::Dump: shutdownAndExit(dumpGlyphs(font, run));
        case RunKind::Info: shutdownAndExit(printFontInfo(font, run));
        default: shutdownAndExit(drawFrame(previewFrame(font, run), run));
    }
}
