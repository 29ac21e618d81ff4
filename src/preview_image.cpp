/*
 * Builds an -o image in memory and writes it to the output path. The frame is made first and held
 * by the run, then painted, and encoded into a memory buffer before the file is written.
 */
#include "preview_image.h"

#include "file_output.h"
#include "image_encoders.h"
#include "sample_text.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"

#include <string>

SDL_Surface* createImageFrame(const PreviewOptions& options, int width, int height) {
    // Depth 8 with zero masks gives a palettized surface in system memory, which needs no video
    // mode.
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (frame == nullptr) {
        reportNotWritten(options.outputPath, SDL_GetError());
        shutdownAndExit(kStatusFailed);
    }
    runResources().frame = frame;
    return frame;
}

int writeImageFrame(SDL_Surface* frame, const PreviewOptions& options) {
    // Said before the file is written, so that a lost report line leaves no file.
    flushReportLine();
    MemoryFile file;
    std::string reason;
    // A failed encoding does not return early: the flag and reason go to writeEncodedFile, whose
    // result alone decides the status.
    const bool encoded = encodeImage(frame, options.outputFormat, file, reason);
    return writeEncodedFile(options.outputPath, encoded, reason, file, creationMode(), true, true)
               ? kStatusOk
               : kStatusFailed;
}

int writePreviewImage(TTF_Font* font, const PreviewOptions& options) {
    SDL_Surface* frame = createImageFrame(options, 640, 480);
    // Painted back to front, so the sample text lies over the caption where they overlap.
    paintBackground(options, frame);
    drawCaption(font, options, frame);
    SDL_Surface* text = renderReportedText(font, options);
    drawCentred(text, frame);
    return writeImageFrame(frame, options);
}
