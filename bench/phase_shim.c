/* Benchmark-only, loaded with LD_PRELOAD: writes a monotonic timestamp to the
 * file PHASE_LOG at each phase of a preview's start, so that the time to the
 * first frame splits into the libraries' part and the program's.
 *   loaded        every library mapped and relocated (this constructor)
 *   sdl-init      SDL_Init returned (SDL's video start: display, input method)
 *   font          TTF_OpenFont returned
 *   mode          SDL_SetVideoMode returned (window created, mapped)
 *   renders       the second text render returned (caption and text)
 *   shown         the whole-screen update after them returned (text pushed)
 *   waiting       the first SDL_WaitEvent or SDL_PollEvent began */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void mark(const char* phase) {
    const char* path = getenv("PHASE_LOG");
    if (path == NULL) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[96];
    int n = snprintf(line, sizeof line, "%s %lld\n", phase,
                     (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    if (write(fd, line, (size_t)n) < 0) { /* a lost mark only loses a figure */
    }
    close(fd);
}

__attribute__((constructor)) static void loaded(void) { mark("loaded"); }

int SDL_Init(Uint32 flags) {
    int r = ((int (*)(Uint32))dlsym(RTLD_NEXT, "SDL_Init"))(flags);
    mark("sdl-init");
    return r;
}

TTF_Font* TTF_OpenFont(const char* file, int size) {
    TTF_Font* f = ((TTF_Font * (*)(const char*, int)) dlsym(RTLD_NEXT, "TTF_OpenFont"))(file, size);
    mark("font");
    return f;
}

SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    SDL_Surface* s = ((SDL_Surface * (*)(int, int, int, Uint32))
                          dlsym(RTLD_NEXT, "SDL_SetVideoMode"))(w, h, bpp, flags);
    mark("mode");
    return s;
}

static int rendered = 0; /* the caption and the text */

SDL_Surface* TTF_RenderText_Shaded(TTF_Font* font, const char* text, SDL_Color fg, SDL_Color bg) {
    static int calls = 0;
    SDL_Surface* s = ((SDL_Surface * (*)(TTF_Font*, const char*, SDL_Color, SDL_Color))
                          dlsym(RTLD_NEXT, "TTF_RenderText_Shaded"))(font, text, fg, bg);
    if (++calls == 2) {
        mark("renders");
        rendered = 1;
    }
    return s;
}

/* SDL calls it itself too (its 8-bit emulation redraws on a palette change):
 * the update that shows the text is the first after the text's render. */
void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    ((void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32))dlsym(RTLD_NEXT, "SDL_UpdateRect"))(
        screen, x, y, w, h);
    if (rendered == 1) {
        mark("shown");
        rendered = 2;
    }
}

/* The first look for an event: fontglance waits on the display itself and
 * polls SDL, the bare calls wait in SDL. */
static void markWaiting(void) {
    static int waited = 0;
    if (!waited) mark("waiting");
    waited = 1;
}

int SDL_WaitEvent(SDL_Event* event) {
    markWaiting();
    return ((int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_WaitEvent"))(event);
}

int SDL_PollEvent(SDL_Event* event) {
    markWaiting();
    return ((int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent"))(event);
}
