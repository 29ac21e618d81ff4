/* Test-only: loaded with LD_PRELOAD ahead of SDL and SDL_ttf, never part of
 * the product.
 *   FAULT_FAIL=name[:n][,name[:n]...]  makes the program's own call of name fail,
 *                                      every time or only at its n-th call (1-based)
 *   FAULT_ERRNO=number                 the error number that failed system calls
 *                                      (rename, unlink, close; renameat counts as
 *                                      rename, unlinkat as unlink) set; EIO when unset
 *   FAULT_RAISE=name:n:signal          raises signal during the program's n-th call
 *                                      of name (TTF_Init, TTF_RenderGlyph_Shaded,
 *                                      rename, close, FT_Get_Next_Char,
 *                                      TTF_OpenFontIndexRW, or poll: the
 *                                      preview's own wait without a time limit, just
 *                                      before it sleeps), as
 *                                      if it arrived from outside
 *   FAULT_KEEP_SURFACES=1              turns the program's SDL_FreeSurface into nothing,
 *                                      so that its images leak (for the leak checks)
 *   FAULT_DELAY=SDL_SetVideoMode:ms    delays the program's calls of it by ms (also
 *                                      SDL_Quit), whatever signal arrives meanwhile,
 *                                      as a library waiting for an event that never
 *                                      comes would
 *   FAULT_SHORT_WRITE=n                the program's n-th write of more than one byte
 *                                      to a regular file writes only half of them, as
 *                                      a signal or a nearly full disk may make it
 *   FAULT_TRUNCATE=path                cuts the file at path to nothing just before
 *                                      each of the program's TTF_OpenFontIndexRW, as
 *                                      another program writing it would
 *   FAULT_LOG=path                     appends one line per call that acquires or
 *                                      releases a resource of the run
 *   FAULT_RENAME_LOG=path              appends "<from> <to>" for each rename the
 *                                      program makes
 *   FAULT_X_ERROR=pixmap|window[,...]  before each of the program's SDL_UpdateRects,
 *                                      sends the X server on SDL's connection requests
 *                                      it refuses (BadPixmap, or BadWindow for a window
 *                                      that is not the program's), in the order given,
 *                                      as a broken server would
 * poll fails (FAULT_FAIL=poll) only in the preview's own wait on the display:
 * Xlib's and SDL's waits go on. */
#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

/* Counts the call and tells whether this one is to fail. */
static int shouldFail(const char* name) {
    static struct {
        const char* name;
        int calls;
    } counters[32];
    int calls = 0;
    for (int i = 0; i < 32; ++i) {
        if (counters[i].name == NULL) counters[i].name = name;
        if (strcmp(counters[i].name, name) == 0) {
            calls = ++counters[i].calls;
            break;
        }
    }
    const char* spec = getenv("FAULT_FAIL");
    size_t len = strlen(name);
    for (const char* p = spec; p != NULL && *p != '\0';) {
        const char* end = strchr(p, ',');
        if (end == NULL) end = p + strlen(p);
        if ((size_t)(end - p) >= len && strncmp(p, name, len) == 0) {
            if (p + len == end) return 1;
            if (p[len] == ':' && atoi(p + len + 1) == calls) return 1;
        }
        p = *end == ',' ? end + 1 : end;
    }
    return 0;
}

/* Raises the signal of FAULT_RAISE when this is the named n-th call. */
static void raiseIfAsked(const char* name, int calls) {
    const char* spec = getenv("FAULT_RAISE");
    size_t len = strlen(name);
    if (spec == NULL || strncmp(spec, name, len) != 0 || spec[len] != ':') return;
    char* end = NULL;
    long n = strtol(spec + len + 1, &end, 10);
    if (n == calls && *end == ':') raise(atoi(end + 1));
}

/* Sleeps for the milliseconds of FAULT_DELAY when it names name. */
static void delayIfAsked(const char* name) {
    const char* spec = getenv("FAULT_DELAY");
    size_t len = strlen(name);
    if (spec == NULL || strncmp(spec, name, len) != 0 || spec[len] != ':') return;
    struct timespec left = {atoi(spec + len + 1) / 1000, (atoi(spec + len + 1) % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

/* Calls that SDL and SDL_ttf make of each other are not the program's. */
static int calledByLibrary(void* returnAddress) {
    Dl_info info;
    return dladdr(returnAddress, &info) != 0 && info.dli_fname != NULL &&
           (strstr(info.dli_fname, "libSDL") != NULL ||
            strstr(info.dli_fname, "libfreetype") != NULL);
}

/* Appends "first\n", or "first second\n", to the file the variable names. */
static void appendToLog(const char* variable, const char* first, const char* second) {
    const char* path = getenv(variable);
    if (path == NULL) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    ssize_t (*realWrite)(int, const void*, size_t) =
        (ssize_t(*)(int, const void*, size_t))next("write"); /* never a short one */
    ssize_t ignored = realWrite(fd, first, strlen(first));
    if (second != NULL) {
        ignored = realWrite(fd, " ", 1);
        ignored = realWrite(fd, second, strlen(second));
    }
    ignored = realWrite(fd, "\n", 1);
    (void)ignored;
    ((int (*)(int))next("close"))(fd); /* the real close: never one failed on purpose */
}

/* Logs a call that the program made itself. */
#define logCall(name) logCallFrom(name, __builtin_return_address(0))
static void logCallFrom(const char* name, void* returnAddress) {
    if (!calledByLibrary(returnAddress)) appendToLog("FAULT_LOG", name, NULL);
}

/* Only the program's own calls are counted and failed. */
#define FAIL_WITH(name, value)                                               \
    if (!calledByLibrary(__builtin_return_address(0)) && shouldFail(name)) { \
        SDL_SetError("injected %s", name);                                   \
        return value;                                                        \
    }

int SDL_Init(Uint32 flags) {
    logCall("SDL_Init");
    FAIL_WITH("SDL_Init", -1);
    return ((int (*)(Uint32))next("SDL_Init"))(flags);
}

void SDL_Quit(void) {
    logCall("SDL_Quit");
    delayIfAsked("SDL_Quit");
    ((void (*)(void))next("SDL_Quit"))();
}

/* The font library's calls of the ones below end in tail calls (TTF_OpenFont
 * of TTF_OpenFontIndex, that of TTF_OpenFontIndexRW, TTF_Quit of
 * FT_Done_FreeType), which then look like calls of the program's own: inside
 * the font library's entry points nothing is counted. */
static int insideFontLibrary = 0;

int TTF_Init(void) {
    static int calls = 0;
    raiseIfAsked("TTF_Init", ++calls);
    logCall("TTF_Init");
    FAIL_WITH("TTF_Init", -1);
    insideFontLibrary = 1;
    int result = ((int (*)(void))next("TTF_Init"))();
    insideFontLibrary = 0;
    return result;
}

void TTF_Quit(void) {
    logCall("TTF_Quit");
    insideFontLibrary = 1;
    ((void (*)(void))next("TTF_Quit"))();
    insideFontLibrary = 0;
}

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    logCall("TTF_OpenFont");
    FAIL_WITH("TTF_OpenFont", NULL);
    insideFontLibrary = 1;
    TTF_Font* font = ((TTF_Font * (*)(const char*, int)) next("TTF_OpenFont"))(file, ptsize);
    insideFontLibrary = 0;
    return font;
}

TTF_Font* TTF_OpenFontIndex(const char* file, int ptsize, long index) {
    if (insideFontLibrary)
        return ((TTF_Font * (*)(const char*, int, long)) next("TTF_OpenFontIndex"))(file, ptsize,
                                                                                    index);
    logCall("TTF_OpenFontIndex");
    FAIL_WITH("TTF_OpenFontIndex", NULL);
    insideFontLibrary = 1;
    TTF_Font* font =
        ((TTF_Font * (*)(const char*, int, long)) next("TTF_OpenFontIndex"))(file, ptsize, index);
    insideFontLibrary = 0;
    return font;
}

TTF_Font* TTF_OpenFontIndexRW(SDL_RWops* source, int freesource, int ptsize, long index) {
    if (insideFontLibrary)
        return ((TTF_Font * (*)(SDL_RWops*, int, int, long)) next("TTF_OpenFontIndexRW"))(
            source, freesource, ptsize, index);
    logCall("TTF_OpenFontIndexRW");
    FAIL_WITH("TTF_OpenFontIndexRW", NULL);
    static int opens = 0;
    if (!calledByLibrary(__builtin_return_address(0))) raiseIfAsked("TTF_OpenFontIndexRW", ++opens);
    const char* cut = getenv("FAULT_TRUNCATE");
    if (cut != NULL && !calledByLibrary(__builtin_return_address(0))) {
        int ignored = truncate(cut, 0);
        (void)ignored;
    }
    return ((TTF_Font * (*)(SDL_RWops*, int, int, long)) next("TTF_OpenFontIndexRW"))(
        source, freesource, ptsize, index);
}

/* The run's own FreeType: its library and face are run resources too. */
FT_Error FT_Init_FreeType(FT_Library* library) {
    if (!insideFontLibrary) logCall("FT_Init_FreeType");
    if (!insideFontLibrary && !calledByLibrary(__builtin_return_address(0)) &&
        shouldFail("FT_Init_FreeType"))
        return 1;
    return ((FT_Error(*)(FT_Library*))next("FT_Init_FreeType"))(library);
}

FT_Error FT_Done_FreeType(FT_Library library) {
    if (!insideFontLibrary) logCall("FT_Done_FreeType");
    return ((FT_Error(*)(FT_Library))next("FT_Done_FreeType"))(library);
}

FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte* base, FT_Long size, FT_Long index,
                            FT_Face* face) {
    if (!insideFontLibrary) logCall("FT_New_Memory_Face");
    if (!insideFontLibrary && !calledByLibrary(__builtin_return_address(0)) &&
        shouldFail("FT_New_Memory_Face"))
        return 2;
    return ((FT_Error(*)(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face*))next(
        "FT_New_Memory_Face"))(library, base, size, index, face);
}

FT_Error FT_Done_Face(FT_Face face) {
    if (!insideFontLibrary) logCall("FT_Done_Face");
    return ((FT_Error(*)(FT_Face))next("FT_Done_Face"))(face);
}

/* The walk of a character map, where a signal can arrive during -info. */
FT_ULong FT_Get_Next_Char(FT_Face face, FT_ULong code, FT_UInt* glyph) {
    static int calls = 0;
    if (!calledByLibrary(__builtin_return_address(0))) raiseIfAsked("FT_Get_Next_Char", ++calls);
    return ((FT_ULong(*)(FT_Face, FT_ULong, FT_UInt*))next("FT_Get_Next_Char"))(face, code, glyph);
}

void TTF_CloseFont(TTF_Font* font) {
    logCall("TTF_CloseFont");
    insideFontLibrary = 1;
    ((void (*)(TTF_Font*))next("TTF_CloseFont"))(font);
    insideFontLibrary = 0;
}

void SDL_FreeSurface(SDL_Surface* surface) {
    logCall("SDL_FreeSurface");
    if (getenv("FAULT_KEEP_SURFACES") != NULL && !calledByLibrary(__builtin_return_address(0)))
        return;
    ((void (*)(SDL_Surface*))next("SDL_FreeSurface"))(surface);
}

SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    if (!calledByLibrary(__builtin_return_address(0))) delayIfAsked("SDL_SetVideoMode");
    FAIL_WITH("SDL_SetVideoMode", NULL);
    return ((SDL_Surface * (*)(int, int, int, Uint32)) next("SDL_SetVideoMode"))(w, h, bpp, flags);
}

int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    FAIL_WITH("SDL_UpperBlit", -1);
    return ((int (*)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*))next("SDL_UpperBlit"))(
        src, srcrect, dst, dstrect);
}

int SDL_WaitEvent(SDL_Event* event) {
    FAIL_WITH("SDL_WaitEvent", 0);
    return ((int (*)(SDL_Event*))next("SDL_WaitEvent"))(event);
}

int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key) {
    FAIL_WITH("SDL_SetColorKey", -1);
    return ((int (*)(SDL_Surface*, Uint32, Uint32))next("SDL_SetColorKey"))(surface, flag, key);
}

int SDL_LockSurface(SDL_Surface* surface) {
    FAIL_WITH("SDL_LockSurface", -1);
    return ((int (*)(SDL_Surface*))next("SDL_LockSurface"))(surface);
}

int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
    FAIL_WITH("SDL_SaveBMP_RW", -1);
    return ((int (*)(SDL_Surface*, SDL_RWops*, int))next("SDL_SaveBMP_RW"))(surface, dst, freedst);
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface) {
    FAIL_WITH("SDL_DisplayFormat", NULL);
    return ((SDL_Surface * (*)(SDL_Surface*)) next("SDL_DisplayFormat"))(surface);
}

SDL_Surface* TTF_RenderText_Solid(TTF_Font* font, const char* text, SDL_Color fg) {
    FAIL_WITH("TTF_RenderText_Solid", NULL);
    return ((SDL_Surface * (*)(TTF_Font*, const char*, SDL_Color)) next("TTF_RenderText_Solid"))(
        font, text, fg);
}

SDL_Surface* TTF_RenderText_Shaded(TTF_Font* font, const char* text, SDL_Color fg, SDL_Color bg) {
    FAIL_WITH("TTF_RenderText_Shaded", NULL);
    return ((SDL_Surface * (*)(TTF_Font*, const char*, SDL_Color, SDL_Color))
                next("TTF_RenderText_Shaded"))(font, text, fg, bg);
}

SDL_Surface* TTF_RenderUTF8_Shaded(TTF_Font* font, const char* text, SDL_Color fg, SDL_Color bg) {
    FAIL_WITH("TTF_RenderUTF8_Shaded", NULL);
    return ((SDL_Surface * (*)(TTF_Font*, const char*, SDL_Color, SDL_Color))
                next("TTF_RenderUTF8_Shaded"))(font, text, fg, bg);
}

SDL_Surface* TTF_RenderUNICODE_Shaded(TTF_Font* font, const Uint16* text, SDL_Color fg,
                                      SDL_Color bg) {
    FAIL_WITH("TTF_RenderUNICODE_Shaded", NULL);
    return ((SDL_Surface * (*)(TTF_Font*, const Uint16*, SDL_Color, SDL_Color))
                next("TTF_RenderUNICODE_Shaded"))(font, text, fg, bg);
}

iconv_t iconv_open(const char* to, const char* from) {
    if (!calledByLibrary(__builtin_return_address(0)) && shouldFail("iconv_open")) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    return ((iconv_t(*)(const char*, const char*))next("iconv_open"))(to, from);
}

SDL_Surface* TTF_RenderGlyph_Shaded(TTF_Font* font, Uint16 ch, SDL_Color fg, SDL_Color bg) {
    static int calls = 0;
    raiseIfAsked("TTF_RenderGlyph_Shaded", ++calls);
    FAIL_WITH("TTF_RenderGlyph_Shaded", NULL);
    return ((SDL_Surface * (*)(TTF_Font*, Uint16, SDL_Color, SDL_Color))
                next("TTF_RenderGlyph_Shaded"))(font, ch, fg, bg);
}

/* System calls of the glyph dump: they fail with FAULT_ERRNO. */
static int failedCallFrom(const char* name, void* returnAddress) {
    if (calledByLibrary(returnAddress) || !shouldFail(name)) return 0;
    const char* number = getenv("FAULT_ERRNO");
    errno = number != NULL ? atoi(number) : EIO;
    return 1;
}
#define failedCall(name) failedCallFrom(name, __builtin_return_address(0))

/* rename and renameat count, fail and log as one call, as unlink and unlinkat do. */
static int renameCalls = 0;

int rename(const char* from, const char* to) {
    if (!calledByLibrary(__builtin_return_address(0))) appendToLog("FAULT_RENAME_LOG", from, to);
    raiseIfAsked("rename", ++renameCalls);
    if (failedCall("rename")) return -1;
    return ((int (*)(const char*, const char*))next("rename"))(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (!calledByLibrary(__builtin_return_address(0))) appendToLog("FAULT_RENAME_LOG", from, to);
    raiseIfAsked("rename", ++renameCalls);
    if (failedCall("rename")) return -1;
    return ((int (*)(int, const char*, int, const char*))next("renameat"))(fromDir, from, toDir,
                                                                           to);
}

int unlink(const char* path) {
    if (failedCall("unlink")) return -1;
    return ((int (*)(const char*))next("unlink"))(path);
}

int unlinkat(int dir, const char* path, int flags) {
    if (failedCall("unlink")) return -1;
    return ((int (*)(int, const char*, int))next("unlinkat"))(dir, path, flags);
}

ssize_t write(int fd, const void* data, size_t length) {
    static int calls = 0;
    const char* shortOne = getenv("FAULT_SHORT_WRITE");
    struct stat st;
    if (shortOne != NULL && length > 1 && !calledByLibrary(__builtin_return_address(0)) &&
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ++calls == atoi(shortOne))
        length /= 2;
    return ((ssize_t(*)(int, const void*, size_t))next("write"))(fd, data, length);
}

int close(int fd) {
    static int calls = 0;
    if (!calledByLibrary(__builtin_return_address(0))) raiseIfAsked("close", ++calls);
    if (failedCall("close")) {
        ((int (*)(int))next("close"))(fd); /* closed all the same, as the system does */
        return -1;
    }
    return ((int (*)(int))next("close"))(fd);
}

/* The preview's own wait on the display: its socket and the signals' pipe.
 * Told by its shape, not its caller: a sanitizer's interceptor stands between
 * the program and poll, as it does for Xlib's waits. Its window watch comes third,
 * the font file's watch (-watch) fourth. */
static int isPreviewWait(const struct pollfd* fds, nfds_t n) {
    struct stat display, wake;
    return (n == 3 || n == 4) && fstat(fds[0].fd, &display) == 0 && S_ISSOCK(display.st_mode) &&
           fstat(fds[1].fd, &wake) == 0 && S_ISFIFO(wake.st_mode);
}

/* glibc declares poll's descriptors write-only, so reading them here looks
 * like a read of uninitialised memory to the compiler. */
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
int poll(struct pollfd* fds, nfds_t n, int timeout) {
    static int sleeps = 0; /* the waits without a time limit */
    if (isPreviewWait(fds, n) && timeout < 0) raiseIfAsked("poll", ++sleeps);
    if (isPreviewWait(fds, n) && shouldFail("poll")) {
        const char* number = getenv("FAULT_ERRNO");
        errno = number != NULL ? atoi(number) : EIO;
        return -1;
    }
    return ((int (*)(struct pollfd*, nfds_t, int))next("poll"))(fds, n, timeout);
}

void SDL_UpdateRects(SDL_Surface* screen, int n, SDL_Rect* rects) {
    const char* refused = getenv("FAULT_X_ERROR");
    if (!calledByLibrary(__builtin_return_address(0)) && refused != NULL) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        /* Nothing has this id: the server answers with an error, one per
         * word and in their order. */
        if (SDL_GetWMInfo(&info) > 0) {
            for (const char* p = refused; *p != '\0';) {
                if (strncmp(p, "window", 6) == 0)
                    XMapWindow(info.info.x11.display, 0x1fffffff);
                else
                    XFreePixmap(info.info.x11.display, 0x1fffffff);
                p += strcspn(p, ",");
                if (*p == ',') ++p;
            }
        }
    }
    ((void (*)(SDL_Surface*, int, SDL_Rect*))next("SDL_UpdateRects"))(screen, n, rects);
}
