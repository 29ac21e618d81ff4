#include "preview_image.h"

#include "file_output.h"
#include "sample_text.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>

namespace {

struct PngFailure {
    std::jmp_buf jump;
    std::string reason;
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->reason = message;
    std::longjmp(failure->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}  // nothing the user could act on

void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
    if (!static_cast<MemoryFile*>(png_get_io_ptr(png))->write(data, length))
        png_error(png, std::strerror(ENOMEM));
}

void onPngFlush(png_structp) {}

// The 8-bit image as an indexed PNG (its palette as PLTE) into file; on
// failure reason has libpng's text. No object with a destructor lives between
// the setjmp and libpng's longjmp back to it.
bool encodePng(SDL_Surface* image, MemoryFile& file, std::string& reason) {
    PngFailure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        reason = std::strerror(ENOMEM);
        return false;
    }
    if (setjmp(failure.jump) != 0) {
        png_destroy_write_struct(&png, &info);
        reason = failure.reason;
        return false;
    }
    png_set_write_fn(png, &file, onPngWrite, onPngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->w), static_cast<png_uint_32>(image->h),
                 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Rows of an indexed image gain nothing from filters; this level writes a
    // 640x480 frame several times faster than the default, barely larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    const SDL_Palette* palette = image->format->palette;
    std::array<png_color, 256> entries{};
    const int count = palette->ncolors < 256 ? palette->ncolors : 256;
    for (int i = 0; i < count; ++i)
        entries[i] = {palette->colors[i].r, palette->colors[i].g, palette->colors[i].b};
    png_set_PLTE(png, info, entries.data(), count);
    png_write_info(png, info);
    for (int y = 0; y < image->h; ++y)
        png_write_row(png, static_cast<png_bytep>(image->pixels) + y * image->pitch);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodeFrame(SDL_Surface* frame, ImageFormat format, MemoryFile& file, std::string& reason) {
    return format == ImageFormat::Png ? encodePng(frame, file, reason)
                                      : encodeBmp(frame, file, reason);
}

}  // namespace

int writePreviewImage(TTF_Font* font, const PreviewOptions& options) {
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 8, 0, 0, 0, 0);
    if (frame == nullptr) {
        reportNotWritten(options.outputPath, SDL_GetError());
        shutdownAndExit(kStatusFailed);
    }
    runResources().frame = frame;
    paintBackground(options, frame);
    drawCaption(font, options, frame);
    SDL_Surface* text = renderReportedText(font, options);
    drawCentred(text, frame);
    // Said before the file is written, so that a lost report line leaves no file.
    flushReportLine();
    MemoryFile file;
    std::string reason;
    const bool encoded = encodeFrame(frame, options.outputFormat, file, reason);
    return writeEncodedFile(options.outputPath, encoded, reason, file, creationMode(), true)
               ? kStatusOk
               : kStatusFailed;
}
