#include "file_watch.h"

#include "font_facts.h"
#include "shutdown.h"
#include "text_encoding.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct Watch {
    int fd = -1;
    std::string name;  // the file's name in its directory
};

Watch& watch() {
    static Watch w;
    return w;
}

}  // namespace

bool watchFontFile(const char* path) {
    Watch& w = watch();
    if (w.fd >= 0) return true;
    const std::string whole = path;
    const size_t slash = whole.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : whole.substr(0, slash);
    w.name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.fd < 0 || inotify_add_watch(
                        w.fd, dir.c_str(),
                        IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM) < 0) {
        report("Warning: Couldn't watch %s: %s\n", oneLine(path).c_str(), std::strerror(errno));
        if (w.fd >= 0) close(w.fd);
        w.fd = -1;
        return false;
    }
    return true;
}

int fontWatchFd() { return watch().fd; }

bool fontFileTouched() {
    Watch& w = watch();
    bool touched = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(w.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0 && w.name == e->name) touched = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return touched;
}

std::string revisionOf(const char* path, long index) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "none";
    FT_Face face = nullptr;
    std::string revision = "none";
    if (FT_New_Face(library, path, index, &face) == 0) {
        const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
        if (head != nullptr) revision = revisionText(head->Font_Revision);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return revision;
}

bool fontFileOpens(const char* path, long index, int size, std::string& why) {
    why.clear();
    struct stat s;
    if (stat(path, &s) != 0) return false;  // removed: waited for
    if (!S_ISREG(s.st_mode)) {
        why = "not a regular file";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        why = "FreeType would not start";
        return false;
    }
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(library, path, index, &face);
    if (error == 0) FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (error != 0) {
        why = formatted("FreeType error %d", error);
        return false;
    }
    TTF_Font* font = TTF_OpenFontIndex(path, size, index);
    if (font == nullptr) {
        why = SDL_GetError();
        return false;
    }
    TTF_CloseFont(font);
    return true;
}
