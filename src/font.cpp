#include "font.h"

#include "font_facts.h"
#include "shutdown.h"
#include "text_encoding.h"
#include "text_layout.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void endIfInterrupted(const PreviewOptions& options) {
    if (options.kind == RunKind::Dump)
        endDumpIfInterrupted();
    else
        endPreviewIfInterrupted();
}

}  // namespace

TTF_Font* openFontFace(const char* path, int size, long index, int instance) {
    if (index > kMaxFaceIndex || instance < 0 || instance > 0x7FFF) return nullptr;
    index |= static_cast<long>(instance) << 16;
    const RunResources& r = runResources();
    // The mapping is the run's font file's: another file is read as it is.
    if (r.fontData != nullptr && r.fontDataPath == path) {
        SDL_RWops* source = SDL_RWFromConstMem(r.fontData, static_cast<int>(r.fontDataSize));
        return source != nullptr ? TTF_OpenFontIndexRW(source, 1, size, index) : nullptr;
    }
    if (index == 0) return TTF_OpenFont(path, size);
    return TTF_OpenFontIndex(path, size, index);
}

namespace {

// The mapped file's bytes and what to say when a read of them finds the file
// cut short since (another program truncating it): the system then raises
// SIGBUS on the read, wherever in the libraries it comes.
const unsigned char* mappedFirst = nullptr;
const unsigned char* mappedEnd = nullptr;
std::string cutShortMessage;

extern "C" void fileCutShort(int signal, siginfo_t* info, void*) {
    const auto* at = static_cast<const unsigned char*>(info->si_addr);
    if (at < mappedFirst || at >= mappedEnd) {
        // Not the file's: as if nobody had caught it.
        std::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    ssize_t ignored = write(2, cutShortMessage.data(), cutShortMessage.size());
    (void)ignored;
    _exit(kStatusFailed);  // the libraries' state is past releasing
}

void guardMappedFile(const char* path, const unsigned char* data, size_t size) {
    cutShortMessage = oneLine(("Couldn't read " + std::string(path) +
                               ": the file was cut short while it was read")
                                  .c_str()) +
                      "\n";
    mappedFirst = data;
    mappedEnd = data + size;
    struct sigaction action = {};
    action.sa_sigaction = fileCutShort;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

void readFontFile(const char* path) {
    if (runResources().fontData != nullptr) return;  // read once
    // Only a regular file, opened without waiting: a FIFO or a device is left
    // to the library's own reading, and so are its failures and their words.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kMaxFontFileInMemory) {
        close(fd);
        return;
    }
    // Mapped, not copied: the libraries touch only the tables they read, and
    // a large collection's pages are the system's cache, not the run's memory.
    const size_t size = static_cast<size_t>(st.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data == MAP_FAILED) return;  // the library reads it instead
    guardMappedFile(path, static_cast<unsigned char*>(data), size);
    runResources().fontData = static_cast<unsigned char*>(data);
    runResources().fontDataSize = size;
    runResources().fontDataPath = path;
}

namespace {

// The named instances of the face at index, as FreeType counts them.
long namedInstancesIn(const char* path, long index) {
    long count = 0;
    withOwnFace(path, index, [&count](FT_Face face) { count = face->style_flags >> 16; });
    return count;
}

// How many faces the file holds, as its first face says; 0 when even that one
// cannot be opened (its error then stands for the file's).
long facesIn(const char* path, int size) {
    TTF_Font* first = openFontFace(path, size, 0);
    if (first == nullptr) return 0;
    const long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    return faces;
}

}  // namespace

void requireLoadablePointSize(const PreviewOptions& options) {
    if (!pointSizeLoads(options.pointSize)) {
        fail(kStatusFailed, "Couldn't load %d pt font from %s: point size must be %d to %d\n",
             options.pointSize, options.fontPath, kMinPointSize, kMaxPointSize);
    }
}

TTF_Font* openConfiguredFont(const PreviewOptions& options) {
    TTF_Font* font = openFontAsConfigured(options);
    runResources().font = font;
    return font;
}

TTF_Font* openFontAsConfigured(const PreviewOptions& options) {
    const int size = options.pointSize;
    requireLoadablePointSize(options);
    endIfInterrupted(options);
    TTF_Font* font = openFontFace(options.fontPath, size, options.faceIndex, options.instance);
    // A signal ends an open that waits (a FIFO nobody writes) or makes it fail.
    endIfInterrupted(options);
    std::string error = font == nullptr ? SDL_GetError() : "";
    if (font == nullptr && (options.faceIndex > 0 || options.instance > 0)) {
        const std::string number =
            options.faceNumber != nullptr
                ? options.faceNumber
                : std::to_string(options.faceIndex | static_cast<long>(options.instance) << 16);
        const long faces = facesIn(options.fontPath, size);
        if (faces > 0 && options.faceIndex >= faces) {
            fail(kStatusFailed,
                 "Couldn't load %d pt font from %s: no face %s (the file holds %ld)\n", size,
                 options.fontPath, number.c_str(), faces);
        }
        const long named = faces > 0 ? namedInstancesIn(options.fontPath, options.faceIndex) : 0;
        if (faces > 0 && options.instance > named) {
            fail(kStatusFailed,
                 "Couldn't load %d pt font from %s: no face %s (face %ld has %ld named "
                 "instances)\n",
                 size, options.fontPath, number.c_str(), options.faceIndex, named);
        }
        if (faces == 0) error = SDL_GetError();  // the file, not only the face, is unusable
    }
    if (font == nullptr) {
        fail(kStatusFailed, "Couldn't load %d pt font from %s: %s\n", size, options.fontPath,
             error.c_str());
    }
    applyFontOptions(font, options);
    return font;
}

void applyFontOptions(TTF_Font* font, const PreviewOptions& options) {
    TTF_SetFontStyle(font, options.style);
    TTF_SetFontOutline(font, options.outline);
    TTF_SetFontKerning(font, options.kerning);
    TTF_SetFontHinting(font, options.hinting);
}

std::string faceName(TTF_Font* font) {
    return oneLine(TTF_FontFaceFamilyName(font)) + " " + oneLine(TTF_FontFaceStyleName(font));
}

FT_Error openFreeTypeFace(const PreviewOptions& options, bool& started) {
    RunResources& r = runResources();
    if (r.face != nullptr) {  // opened once
        started = true;
        return 0;
    }
    const FT_Error error = FT_Init_FreeType(&r.freetype);
    started = error == 0;
    if (!started) {
        r.freetype = nullptr;
        return error;
    }
    const FT_Error opened =
        r.fontData != nullptr
            ? FT_New_Memory_Face(r.freetype, r.fontData, static_cast<FT_Long>(r.fontDataSize),
                                 options.faceIndex, &r.face)
            : FT_New_Face(r.freetype, options.fontPath, options.faceIndex, &r.face);
    if (opened != 0) r.face = nullptr;
    return opened;
}

FT_Face requireFreeTypeFace(const PreviewOptions& options) {
    bool started = false;
    const FT_Error error = openFreeTypeFace(options, started);
    if (!started) fail(kStatusFailed, "Couldn't read the font's facts: FreeType would not start\n");
    if (error != 0) {
        fail(kStatusFailed, "Couldn't read the font's facts from %s: FreeType error %d\n",
             options.fontPath, error);
    }
    return runResources().face;
}

bool checksStrokes(const PreviewOptions& options) {
    return options.outline > 0 && !options.solid && options.kind != RunKind::Dump &&
           options.kind != RunKind::Info;
}

void openStrokeCheck(const PreviewOptions& options) {
    bool started = false;
    if (openFreeTypeFace(options, started) == 0) selectLibraryMap(runResources().face);
}

bool outlinedTextDraws(const Uint16* units, const PreviewOptions& options) {
    const RunResources& r = runResources();
    if (r.face == nullptr || !checksStrokes(options)) return true;
    std::vector<Uint16> characters = drawnCharacters(units);
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    const StrokeLook look = {options.pointSize, options.outline, options.hinting,
                             (options.style & TTF_STYLE_ITALIC) != 0};
    for (const Uint16 ch : characters)
        if (!strokedGlyphDraws(r.freetype, r.face, ch, look)) return false;
    return true;
}
