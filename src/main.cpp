#include "compare.h"
#include "display.h"
#include "file_watch.h"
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
#include "text_encoding.h"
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

// One run of the kind asked for, to its status (kStatusReload where a
// watched window's font changed).
int runOnce(PreviewOptions run) {
    // A sheet is of many fonts, each its own text.
    if (run.autoText && run.kind != RunKind::Sheet) chooseAutoText(run);
    switch (run.kind) {
        case RunKind::Sheet: return runSheet(run);
        case RunKind::Waterfall: return runWaterfall(run);
        case RunKind::Grid: return runGrid(run);
        case RunKind::Compare: return runCompare(run);
        case RunKind::Info: readFontFile(run.fontPath); break;
        case RunKind::Dump:
        case RunKind::Preview:
            if (checksStrokes(run)) readFontFile(run.fontPath);
            break;
    }
    TTF_Font* font = openConfiguredFont(run);
    if (checksStrokes(run)) refuseUndrawableOutline(font, run);
    switch (run.kind) {
        case RunKind::Dump: return dumpGlyphs(font, run);
        case RunKind::Info: return printFontInfo(font, run);
        default: return drawFrame(previewFrame(font, run), run);
    }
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
    PreviewOptions resolved = *options;
    resolveFontPattern(resolved);
    startLibraries(drawsInWindow(resolved));
    std::string revision;
    if (resolved.watch) {
        watchFontFile(resolved.fontPath);
        revision = revisionOf(resolved.fontPath, resolved.faceIndex);
    }
    // With -watch, each change of the font file is a run of its own on the same window.
    for (;;) {
        const int status = runOnce(resolved);
        if (status != kStatusReload) shutdownAndExit(status);
        releaseFontResources();
        const std::string now = revisionOf(resolved.fontPath, resolved.faceIndex);
        report("reloaded %s (revision %s -> %s)\n", oneLine(resolved.fontPath).c_str(),
               revision.c_str(), now.c_str());
        revision = now;
    }
}
