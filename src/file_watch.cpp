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

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each directory watched, for the name the file has in it.
struct Target {
    int wd;
    std::string name;
};

struct Watch {
    int fd = -1;
    std::string path;
    std::vector<Target> targets;
    bool lost = false;  // a watched directory went away: looked for again
};

Watch& watch() {
    static Watch w;
    return w;
}

constexpr uint32_t kDirectoryEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE |
                                      IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;

// Watches the directory of file for its name (once: inotify gives a
// directory one descriptor however often it is asked).
bool watchName(Watch& w, const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const int wd = inotify_add_watch(w.fd, dir.c_str(), kDirectoryEvents);
    if (wd < 0) return false;
    for (const Target& t : w.targets)
        if (t.wd == wd && t.name == name) return true;
    w.targets.push_back({wd, name});
    return true;
}

// The path's directory, and where the path is a link, the directory of the
// file it leads to: a build writes the file, not the link. False where the
// path's own directory is not there; whole false where a link leads nowhere
// yet (its directory is looked for again, as one that went away).
bool arm(Watch& w, bool& whole) {
    whole = false;
    if (!watchName(w, w.path)) return false;
    struct stat link;
    whole = lstat(w.path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode);
    if (char* real = realpath(w.path.c_str(), nullptr)) {
        whole = watchName(w, real);
        std::free(real);
    }
    return true;
}

}  // namespace

bool watchFontFile(const char* path) {
    Watch& w = watch();
    if (w.fd >= 0) return true;
    w.path = path;
    w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    bool whole = false;
    if (w.fd < 0 || !arm(w, whole)) {
        report("Warning: Couldn't watch %s: %s\n", oneLine(path).c_str(), std::strerror(errno));
        if (w.fd >= 0) close(w.fd);
        w.fd = -1;
        return false;
    }
    w.lost = !whole;
    return true;
}

int fontWatchFd() { return watch().fd; }

bool fontWatchLost() { return watch().fd >= 0 && watch().lost; }

bool fontFileTouched() {
    Watch& w = watch();
    bool touched = false;
    // A directory removed, or renamed away, is watched again once its name is back.
    bool whole = false;
    if (w.lost && arm(w, whole) && whole) {
        w.lost = false;
        touched = true;
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(w.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) touched = true;
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                if (e->mask & IN_MOVE_SELF) inotify_rm_watch(w.fd, e->wd);
                const int wd = e->wd;
                w.targets.erase(std::remove_if(w.targets.begin(), w.targets.end(),
                                               [wd](const Target& t) { return t.wd == wd; }),
                                w.targets.end());
                w.lost = touched = true;
                continue;
            }
            for (const Target& t : w.targets)
                if (e->wd == t.wd && e->len > 0 && t.name == e->name) touched = true;
        }
    }
    // A link may lead elsewhere now, or nowhere yet.
    if (touched && !w.lost) w.lost = !arm(w, whole) || !whole;
    return touched;
}

std::string revisionOf(const char* path, long index) {
    std::string revision = "none";
    withOwnFace(path, index, [&revision](FT_Face face) {
        const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
        if (head != nullptr) revision = revisionText(head->Font_Revision);
    });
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
    const int error = withOwnFace(path, index, [](FT_Face) {});
    if (error != 0) {
        why = error < 0 ? "FreeType would not start" : formatted("FreeType error %d", error);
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
