#include "glyph_dump.h"

#include "interruption.h"
#include "shutdown.h"
#include "text_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string glyphFileName(int code) { return "glyph-" + std::to_string(code) + ".bmp"; }

namespace {

// A growable in-memory stream for SDL's BMP writer: the writer seeks back to
// patch its header, and SDL's file streams lose the system's error text.
struct MemoryFile {
    Uint8* bytes = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t position = 0;
    bool outOfMemory = false;
};

MemoryFile& fileOf(SDL_RWops* stream) {
    return *static_cast<MemoryFile*>(stream->hidden.unknown.data1);
}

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

int SDLCALL memoryWrite(SDL_RWops* stream, const void* data, int size, int count) {
    MemoryFile& f = fileOf(stream);
    if (size <= 0 || count <= 0) return 0;
    const size_t length = static_cast<size_t>(size) * static_cast<size_t>(count);
    const size_t end = f.position + length;
    if (end > f.capacity) {
        size_t capacity = f.capacity == 0 ? 4096 : f.capacity;
        while (capacity < end) capacity *= 2;
        void* grown = std::realloc(f.bytes, capacity);
        if (grown == nullptr) {
            f.outOfMemory = true;
            SDL_SetError("Out of memory");
            return -1;
        }
        f.bytes = static_cast<Uint8*>(grown);
        f.capacity = capacity;
    }
    if (f.position > f.size) std::memset(f.bytes + f.size, 0, f.position - f.size);
    std::memcpy(f.bytes + f.position, data, length);
    f.position = end;
    if (end > f.size) f.size = end;
    return count;
}

int SDLCALL memoryClose(SDL_RWops*) { return 0; }  // freed by its owner

// The image as SDL's BMP writer encodes it, into file's buffer (kept from
// glyph to glyph); on failure reason says why.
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
    const int result = SDL_SaveBMP_RW(image, stream, 0);
    SDL_FreeRW(stream);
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

bool writeAll(int fd, const Uint8* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Writes bytes to a new hidden file beside name and renames it over name:
// a link of that name is replaced, never followed, and a failed write leaves
// the old file as it was. Returns 0 or the system's error number; when the
// temporary file cannot be removed after a failure, notRemoved gets its name
// and the reason.
int replaceFile(const std::string& name, const Uint8* bytes, size_t length, mode_t mode,
                std::string& notRemoved) {
    std::string temporary = "." + name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // exclusive: never an existing name
    if (fd < 0) return errno;
    // mkostemp creates 0600; the file gets what creating it by name would give.
    // A file system without modes refuses this, and the file is whole anyway.
    (void)fchmod(fd, mode);
    int error = writeAll(fd, bytes, length) ? 0 : errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), name.c_str()) != 0) error = errno;
    if (error != 0 && unlink(temporary.c_str()) != 0)
        notRemoved = temporary + ": " + std::strerror(errno);
    return error;
}

// The mode a file created with 0666 gets under the current umask.
mode_t creationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

int dumpGlyphs(TTF_Font* font, const PreviewOptions& options) {
    int status = kStatusOk;
    const mode_t mode = creationMode();
    MemoryFile file;
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        if (pendingInterruption() != 0) break;
        // A missing character comes back as the font's replacement glyph, so
        // no image means the render itself failed.
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code),
                                                    options.foreground, options.background);
        // The library keeps every glyph it renders until the font is closed
        // (gigabytes for a large size); setting the hinting, even to what it
        // is, empties that cache. Only one glyph is needed at a time.
        TTF_SetFontHinting(font, TTF_GetFontHinting(font));
        // A signal can make the library's reads fail: the interruption is the news.
        if (image == nullptr && pendingInterruption() != 0) break;
        if (image == nullptr) {
            report("Couldn't render glyph %d: %s\n", code, SDL_GetError());
            status = kStatusFailed;
            continue;
        }
        // Some bitmap fonts come out as nothing at the size the library asks for.
        if ((image->w == 0 || image->h == 0) && glyphHasInk(font, static_cast<Uint16>(code))) {
            SDL_FreeSurface(image);
            report("Couldn't render glyph %d: the font library drew an empty image\n", code);
            status = kStatusFailed;
            continue;
        }
        const std::string name = glyphFileName(code);
        std::string reason, notRemoved;
        bool written = encodeBmp(image, file, reason);
        SDL_FreeSurface(image);
        if (written) {
            if (const int error = replaceFile(name, file.bytes, file.size, mode, notRemoved)) {
                reason = std::strerror(error);
                written = false;
            }
        }
        if (!written) {
            report("Couldn't write %s: %s\n", name.c_str(), reason.c_str());
            status = kStatusFailed;
        }
        if (!notRemoved.empty()) report("Couldn't remove %s\n", notRemoved.c_str());
    }
    std::free(file.bytes);
    endDumpIfInterrupted();
    return status;
}
