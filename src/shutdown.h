#pragma once

#include "glyph_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <string>
#include <vector>

// Exit statuses of a run.
constexpr int kStatusOk = 0;
constexpr int kStatusRejected = 1;  // command line or text conversion rejected
// Not a status a run ends with: the window's font file changed (-watch), to be drawn anew.
constexpr int kStatusReload = -1;
constexpr int kStatusFailed = 2;  // the run failed: a library would not start, open, render
                                  // or draw, the display was lost, or output was lost

// Everything the run acquires, in acquisition order; released in reverse.
struct RunResources {
    bool sdlStarted = false;
    bool ttfStarted = false;
    unsigned char* fontData = nullptr;  // the font file, read once (-info, outlines)
    size_t fontDataSize = 0;
    std::string fontDataPath;       // the file mapped, as the run names it
    FT_Library freetype = nullptr;  // FreeType and its face: -info, and the stroke check
    FT_Face face = nullptr;
    FaceRenderer viewRenderer;           // a view's text or cells beyond the font library's reach
    FaceRenderer compareRenderers[2];    // -compare's a and b, character by character
    TTF_Font* compareFont = nullptr;     // -compare's b
    FT_Library sheetFreetype = nullptr;  // -sheet's look at each file's faces
    TTF_Font* font = nullptr;
    std::vector<TTF_Font*> workerFonts;      // a grid's worker threads' own
    void (*stopWorkers)() = nullptr;         // ends the workers that render ahead of the drawing
    void (*awaitInterfaceFont)() = nullptr;  // waits for fontconfig's look-up on its thread
    TTF_Font* labelFont = nullptr;           // a view's lettering in the interface font
    TTF_Font* faceLabelFont =
        nullptr;  // and in the face, where the interface font lacks a character
    struct _FcConfig* fontconfig = nullptr;         // fontconfig's configuration, and its match
    struct _FcPattern* interfaceMatch = nullptr;    // for the interface font
    struct _FcConfig* fontconfigForName = nullptr;  // -font's look-up, while it looks
    bool fontconfigUsed = false;                    // fontconfig started, to be ended
    SDL_Surface* stamp = nullptr;                   // the screen is SDL's and is never freed here
    SDL_Surface* frame = nullptr;                   // -o's image of the first frame
    std::vector<SDL_Surface*> viewImages;           // an image of a frame while it is drawn
    struct _XDisplay* windowWatch = nullptr;        // the preview's own X connection, if any
    bool videoWaitsOnDeadWindow = false;  // SDL 2's video shutdown would wait for the lost window
};

// The one record of what the run holds; each phase registers what it acquires.
RunResources& runResources();

// The one way to say something on standard error: one message, printf-style,
// each call's literal checked by -Wformat.
__attribute__((format(printf, 1, 2))) void report(const char* format, ...);

// A failed library call: what failed, as report says it, then ": " and the
// library's own text (SDL_GetError, also the font library's) ending the line.
__attribute__((format(printf, 1, 2))) void reportLibraryError(const char* format, ...);

// Frees -o's frame, the stamp and a view's images, closes the fonts, FreeType's face and library
// and unmaps the font file, stops the font library, closes the window watch, stops SDL, in that
// order and only what is held; then ends the process with status, or by the signal that interrupted
// the run.
[[noreturn]] void shutdownAndExit(int status);

// Releases what a run holds of its font (fonts, faces, renderers, the mapped
// file, the stamp and -o's frame), keeping SDL, its window and the font
// library, so that the run can begin again with the file read anew.
void releaseFontResources();

// The one way to end a run with a message: report, then shutdownAndExit(status).
[[noreturn]] __attribute__((format(printf, 2, 3))) void fail(int status, const char* format, ...);

// reportLibraryError, then shutdownAndExit(status).
[[noreturn]] __attribute__((format(printf, 2, 3))) void failLibrary(int status, const char* format,
                                                                    ...);

// When a signal has arrived: a dump says it was interrupted; either run then
// ends through shutdownAndExit, and so by the signal.
void endDumpIfInterrupted();
void endPreviewIfInterrupted();
