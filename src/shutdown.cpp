/*
 * Writes the run's messages to standard error as plain text, keeps the record of what the run
 * holds, and gives those holdings back. A fatal path prints its message first, while the libraries
 * are still up, then goes through shutdownAndExit, which does not return. releaseFontResources
 * works on the same record but lets the process go on, so it clears the pointers and lists it
 * frees, and a later shutdownAndExit does not free them again.
 */
#include "shutdown.h"

#include <sys/mman.h>

#include "interruption.h"
#include "text_encoding.h"

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

// Built at the first call and shared by every caller after it. The language makes that
// construction thread-safe, but nothing here locks the fields.
RunResources& runResources() {
    static RunResources resources;
    return resources;
}

namespace {

// Whatever a message holds (a path, the library's text that repeats it, a
// name read from a font) reaches the terminal as one line of plain text.
void reportList(const char* format, va_list args) {
    std::string text = formattedList(format, args);
    // oneLine would turn the closing line end into '?', so it is taken off first and put back
    // after. Line ends inside stay replaced: "a\nb\n" is written as "a?b" and one line end.
    const bool lineEnd = !text.empty() && text.back() == '\n';
    if (lineEnd) text.pop_back();
    const std::string line = oneLine(text.c_str()) + (lineEnd ? "\n" : "");
    std::fputs(line.c_str(), stderr);
}

}  // namespace

void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportList(format, args);
    va_end(args);
}

namespace {

void reportLibraryList(const char* format, va_list args) {
    const std::string library = SDL_GetError();  // before anything else can set it
    const std::string what = formattedList(format, args);
    // The caller's format should not end in a line end: it would stand before the colon and be
    // shown as '?'.
    report("%s: %s\n", what.c_str(), library.c_str());
}

}  // namespace

void reportLibraryError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportLibraryList(format, args);
    va_end(args);
}

// The message is written before the shutdown, whose library calls could replace the text
// SDL_GetError gives.
void failLibrary(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportLibraryList(format, args);
    va_end(args);
    shutdownAndExit(status);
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

void releaseFontResources() {
    RunResources& r = runResources();
    // The workers render with the fonts closed below, so they end first. The pointer is then
    // cleared, so that shutdownAndExit does not stop them a second time.
    if (r.stopWorkers != nullptr) r.stopWorkers();
    r.stopWorkers = nullptr;
    if (r.frame != nullptr) SDL_FreeSurface(r.frame);
    if (r.stamp != nullptr) SDL_FreeSurface(r.stamp);
    for (SDL_Surface* image : r.viewImages) SDL_FreeSurface(image);
    r.frame = r.stamp = nullptr;
    r.viewImages.clear();
    for (TTF_Font* font : {r.font, r.compareFont, r.labelFont, r.faceLabelFont})
        if (font != nullptr) TTF_CloseFont(font);
    for (TTF_Font* font : r.workerFonts) TTF_CloseFont(font);
    r.font = r.compareFont = r.labelFont = r.faceLabelFont = nullptr;
    r.workerFonts.clear();
    closeRenderer(r.viewRenderer);
    for (FaceRenderer& side : r.compareRenderers) closeRenderer(side);
    // The face goes before its library: FT_Done_FreeType also destroys the faces still open, and a
    // later FT_Done_Face would work on freed memory.
    if (r.face != nullptr) FT_Done_Face(r.face);
    if (r.freetype != nullptr) FT_Done_FreeType(r.freetype);
    r.face = nullptr;
    r.freetype = nullptr;
    // Unmapped last, since a FreeType face opened from memory reads those bytes until it is
    // closed.
    if (r.fontData != nullptr) munmap(r.fontData, r.fontDataSize);
    r.fontData = nullptr;
    r.fontDataSize = 0;
    r.fontDataPath.clear();
}

void shutdownAndExit(int status) {
    endAtOnceOnInterruption();
    RunResources& r = runResources();
    // Before anything they use is released.
    if (r.stopWorkers != nullptr) r.stopWorkers();
    // The look-up on its own thread must be over before the pattern and configurations below are
    // destroyed.
    if (r.awaitInterfaceFont != nullptr) r.awaitInterfaceFont();
    if (r.frame != nullptr) SDL_FreeSurface(r.frame);
    if (r.stamp != nullptr) SDL_FreeSurface(r.stamp);
    for (SDL_Surface* image : r.viewImages) SDL_FreeSurface(image);
    if (r.font != nullptr) TTF_CloseFont(r.font);
    if (r.compareFont != nullptr) TTF_CloseFont(r.compareFont);
    for (TTF_Font* font : r.workerFonts) TTF_CloseFont(font);
    if (r.labelFont != nullptr) TTF_CloseFont(r.labelFont);
    if (r.faceLabelFont != nullptr) TTF_CloseFont(r.faceLabelFont);
    if (r.interfaceMatch != nullptr) FcPatternDestroy(r.interfaceMatch);
    if (r.fontconfigForName != nullptr) FcConfigDestroy(r.fontconfigForName);
    if (r.fontconfig != nullptr) FcConfigDestroy(r.fontconfig);
    // FcFini tears down the whole library, so it follows the pattern and configurations.
    // fontconfigUsed covers a run that started fontconfig but holds no configuration of its own.
    if (r.fontconfig != nullptr || r.fontconfigUsed) FcFini();
    closeRenderer(r.viewRenderer);
    for (FaceRenderer& side : r.compareRenderers) closeRenderer(side);
    if (r.face != nullptr) FT_Done_Face(r.face);
    if (r.freetype != nullptr) FT_Done_FreeType(r.freetype);
    if (r.sheetFreetype != nullptr) FT_Done_FreeType(r.sheetFreetype);
    if (r.fontData != nullptr) munmap(r.fontData, r.fontDataSize);  // after every reader of it
    // The font library stops after its fonts are closed, because TTF_CloseFont needs the FreeType
    // library that TTF_Quit ends.
    if (r.ttfStarted) TTF_Quit();
    if (r.windowWatch != nullptr) XCloseDisplay(r.windowWatch);
    // sdl12-compat's SDL 2 waits in its video shutdown for an event of the
    // window another client destroyed, which never comes; the process's end
    // releases what that shutdown would.
    if (r.sdlStarted && !r.videoWaitsOnDeadWindow) SDL_Quit();
    // Leaves no freed pointer in the record while std::exit runs exit handlers and static
    // destructors.
    r = RunResources{};
    endByPendingInterruption();
    std::exit(status);  // flushes standard output, so a piped report line is not lost
}
