/*
 * Encodes an SDL surface as PNG or BMP into a MemoryFile. encodeImage picks the encoder by the
 * format's value. The PNG path drives libpng row by row, its output arriving through a write
 * callback and its errors through a longjmp; the BMP path hands SDL's own writer a stream whose
 * callbacks act on the MemoryFile. Both encoders first reset the file's size, position and
 * outOfMemory flag, and both return false with a text in reason when they fail.
 */
#include "image_encoders.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// Sits on encodePng's stack and reaches the callback as libpng's error pointer, so it must outlive
// every libpng call that can fail.
struct PngFailure {
    std::jmp_buf jump;
    std::string reason;
};

// libpng requires that an error handler not return. The message is copied before the jump because
// it may lie in a stack frame that the jump discards.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->reason = message;
    std::longjmp(failure->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}  // nothing the user could act on

void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
    // png_error leaves through onPngError, so a failed write ends the encoding and this text
    // becomes encodePng's reason.
    if (!static_cast<MemoryFile*>(png_get_io_ptr(png))->write(data, length))
        png_error(png, std::strerror(ENOMEM));
}

void onPngFlush(png_structp) {}

}  // namespace

// The 8-bit image as an indexed PNG (its palette as PLTE) into file; on
// failure reason has libpng's text. No object with a destructor lives between
// the setjmp and libpng's longjmp back to it.
bool encodePng(SDL_Surface* image, MemoryFile& file, std::string& reason) {
    file.size = file.position = 0;
    file.outOfMemory = false;
    PngFailure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A null info stands for either creation failing; png_destroy_write_struct accepts a png that
    // is itself null.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        reason = std::strerror(ENOMEM);
        return false;
    }
    // Returns 0 when first called and 1 when onPngError jumps back. png and info are not changed
    // between the two, so their values still hold here for the release.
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
    // PLTE takes at most 256 colours, as many as an 8-bit index can name. The surface must have a
    // palette.
    const int count = palette->ncolors < 256 ? palette->ncolors : 256;
    for (int i = 0; i < count; ++i)
        entries[i] = {palette->colors[i].r, palette->colors[i].g, palette->colors[i].b};
    png_set_PLTE(png, info, entries.data(), count);
    png_write_info(png, info);
    // Rows are stepped by pitch, not width, since SDL may pad them.
    for (int y = 0; y < image->h; ++y)
        png_write_row(png, static_cast<png_bytep>(image->pixels) + y * image->pitch);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace {

MemoryFile& fileOf(SDL_RWops* stream) {
    return *static_cast<MemoryFile*>(stream->hidden.unknown.data1);
}

// RW_SEEK_SET leaves base at 0. The sum is made in long long and must fit the int returned: in a
// file of 100 bytes, offset -10 from the end gives 90, and -101 fails with the position unchanged.
int SDLCALL memorySeek(SDL_RWops* stream, int offset, int whence) {
    MemoryFile& f = fileOf(stream);
    long long base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<long long>(f.position);
    if (whence == RW_SEEK_END) base = static_cast<long long>(f.size);
    const long long target = base + offset;
    if (target < 0 || target > 0x7fffffff) {
        SDL_SetError("Error seeking in datastream");
        return -1;
    }
    f.position = static_cast<size_t>(target);
    return static_cast<int>(target);
}

int SDLCALL memoryRead(SDL_RWops*, void*, int, int) { return 0; }  // the writer never reads

// Returns items, not bytes, as SDL_RWops expects: all of count, or -1.
int SDLCALL memoryWrite(SDL_RWops* stream, const void* data, int size, int count) {
    MemoryFile& f = fileOf(stream);
    if (size <= 0 || count <= 0) return 0;
    if (!f.write(data, static_cast<size_t>(size) * static_cast<size_t>(count))) {
        f.outOfMemory = true;
        SDL_SetError("Out of memory");
        return -1;
    }
    return count;
}

int SDLCALL memoryClose(SDL_RWops*) { return 0; }  // freed by its owner

}  // namespace

bool encodeBmp(SDL_Surface* image, MemoryFile& file, std::string& reason) {
    file.size = file.position = 0;
    file.outOfMemory = false;
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    stream->seek = memorySeek;
    stream->read = memoryRead;
    stream->write = memoryWrite;
    stream->close = memoryClose;
    stream->hidden.unknown.data1 = &file;
    // The 0 keeps SDL from closing the stream, so it is freed here; the MemoryFile stays the
    // caller's.
    const int result = SDL_SaveBMP_RW(image, stream, 0);
    SDL_FreeRW(stream);
    // Looked at before result, so that a failed write is reported as lack of memory whatever SDL
    // returned.
    if (file.outOfMemory) {
        reason = std::strerror(ENOMEM);
        return false;
    }
    if (result != 0) {
        reason = SDL_GetError();
        return false;
    }
    return true;
}

namespace {

using Encoder = bool (*)(SDL_Surface*, MemoryFile&, std::string&);

// In kImageFormats' order.
constexpr Encoder kEncoders[] = {encodePng, encodeBmp};
// Checks the count only; the order has to be kept by hand, since encodeImage indexes by the enum's
// value (Bmp is 1, hence encodeBmp).
static_assert(sizeof kEncoders / sizeof kEncoders[0] == kImageFormatCount,
              "one encoder for each image format");

}  // namespace

bool encodeImage(SDL_Surface* image, ImageFormat format, MemoryFile& file, std::string& reason) {
    return kEncoders[static_cast<size_t>(format)](image, file, reason);
}
