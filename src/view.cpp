/*
 * Opens the fonts of a view, renders its labels and caption, and composes the finished frame for a
 * window or an image file. The open font and the held images are recorded in runResources(), so
 * the functions share them without passing ownership around. Only one font fits there:
 * closeViewFont must run before another is opened, or the pointer to the first is overwritten.
 * showView comes last and alters the images it is given, converting them to the frame's palette
 * before drawing them.
 */
#include "view.h"

#include "display.h"
#include "event_loop.h"
#include "font.h"
#include "preview_image.h"
#include "screen.h"
#include "shutdown.h"
#include "text_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

// Null is not recorded but is still returned, so a render call can be wrapped directly and its
// failure tested afterwards.
SDL_Surface* heldImage(SDL_Surface* image) {
    if (image != nullptr) runResources().viewImages.push_back(image);
    return image;
}

TTF_Font* openViewFont(const PreviewOptions& options, int size) {
    TTF_Font* font = openFontFace(options.fontPath, size, options.faceIndex);
    // Returns before runResources().font is touched, so a failed open does not replace the
    // recorded pointer.
    if (font == nullptr) return nullptr;
    applyFontOptions(font, options);
    runResources().font = font;
    return font;
}

TTF_Font* openLabelFont(const PreviewOptions& options) {
    PreviewOptions plain = options;
    plain.style = 0;
    plain.outline = 0;
    return openViewFont(plain, kLabelPointSize);
}

void closeViewFont() {
    if (runResources().font == nullptr) return;  // none opened
    TTF_CloseFont(runResources().font);
    // Cleared so that a second call does nothing instead of closing the same font twice.
    runResources().font = nullptr;
}

// The image is not held here: the caller must pass it to heldImage or free it.
SDL_Surface* renderLabel(TTF_Font* small, const PreviewOptions& options, const std::string& words) {
    return options.solid ? TTF_RenderUTF8_Solid(small, words.c_str(), options.foreground)
                         : TTF_RenderUTF8_Shaded(small, words.c_str(), options.foreground,
                                                 options.background);
}

namespace {

// Shortens whole by one character per round until it measures no more than width. "abcdef" is
// tried whole, then as "ab…def", then "ab…ef", the tail keeping the extra character when the split
// is uneven. If nothing fits, or measuring keeps failing, the result is the ellipsis alone,
// returned unmeasured; an empty text comes back empty.
std::string fittedCaption(TTF_Font* small, const std::string& whole, int width) {
    std::vector<std::string> characters;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(whole.c_str()); *p != 0;) {
        char32_t code = 0;
        // An ill-formed byte has length 0 and is taken as one character, otherwise the loop would
        // never advance. Splitting by whole sequences keeps the shortening from cutting inside
        // one.
        const int length = std::max(1, decodeUtf8(p, code));
        characters.emplace_back(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
        p += length;
    }
    std::string caption = whole;
    for (size_t keep = characters.size(); keep > 0; --keep) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(small, caption.c_str(), &w, &h) == 0 && w <= width) return caption;
        // keep characters in all: the first half of them, the ellipsis, the rest from the end.
        const size_t head = (keep - 1) / 2, tail = keep - 1 - head;
        caption.clear();
        for (size_t i = 0; i < head; ++i) caption += characters[i];
        caption += "\xe2\x80\xa6";
        for (size_t i = characters.size() - tail; i < characters.size(); ++i)
            caption += characters[i];
    }
    return caption;
}

// The conversion to UTF-8 must come before oneLine, which would turn bytes of another encoding
// into '?'. A path without a slash is used whole.
std::string fileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return oneLine(utf8FromCharset(slash != nullptr ? slash + 1 : path, "").c_str());
}

}  // namespace

SDL_Surface* renderViewCaption(TTF_Font* small, const PreviewOptions& options,
                               const std::string& names, int width) {
    if (small == nullptr) return nullptr;
    const std::string caption =
        fittedCaption(small, names + ", " + fileName(options.fontPath), width - 8);
    return heldImage(renderLabel(small, options, caption));
}

ImageSize sizeOf(const SDL_Surface* image) {
    return image != nullptr ? ImageSize{image->w, image->h} : ImageSize{};
}
namespace {

// The frame's palette entry of each entry of an image's palette, as SDL's own
// blit maps them (read off one blit of all 256), so that the images can be
// drawn with the frame's palette: SDL then builds no nearest-colour map for
// each of thousands of them, which took most of a large grid's time.
class FramePalette {
  public:
    // The adopted images match the target's entries only if the target carries this same palette.
    explicit FramePalette(const PreviewOptions& options)
        : palette_(buildGradientPalette(options.foreground, options.background)) {}

    // image's pixels in the frame's entries, and the frame's palette; an
    // image with a colour key (a solid one) keeps its own.
    void adopt(SDL_Surface* image) {
        const SDL_Palette* own = image->format->palette;
        // A colour key is itself a palette entry, so renumbering the pixels under it would make
        // the wrong ones transparent.
        if (image->format->BitsPerPixel != 8 || own == nullptr || (image->flags & SDL_SRCCOLORKEY))
            return;
        // Only the last palette is remembered: a run of images with equal palettes shares one
        // mapping, while alternating palettes rebuild it each time.
        const bool same = mapped_ && own->ncolors == mappedCount_ &&
                          std::memcmp(own->colors, mappedColors_.data(),
                                      static_cast<size_t>(own->ncolors) * sizeof(SDL_Color)) == 0;
        // Without a mapping the image stays as it was, and SDL matches its colours when it is
        // blitted.
        if (!same && !mapFrom(own)) return;
        for (int y = 0; y < image->h; ++y) {
            Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
            // Pixels and palette have to change together: from here the values are frame entries,
            // which the image's old palette would show in other colours.
            for (int x = 0; x < image->w; ++x) row[x] = entries_[row[x]];
        }
        SDL_SetColors(image, palette_.data(), 0, 256);
    }

  private:
    // Blits one row in which pixel i has value i, then reads back what SDL made of it. If pixel 5
    // arrives as 9, entries_[5] is 9, and adopt turns each 5 into a 9.
    bool mapFrom(const SDL_Palette* from) {
        if (from->ncolors > 256) return false;
        mappedCount_ = from->ncolors;
        std::copy(from->colors, from->colors + from->ncolors, mappedColors_.begin());
        SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 8, 0, 0, 0, 0);
        SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 8, 0, 0, 0, 0);
        bool read = all != nullptr && frame != nullptr;
        if (read) {
            SDL_SetColors(all, from->colors, 0, from->ncolors);
            SDL_SetColors(frame, palette_.data(), 0, 256);
            for (int i = 0; i < 256; ++i)
                static_cast<Uint8*>(all->pixels)[i] = static_cast<Uint8>(i);
            read = SDL_BlitSurface(all, nullptr, frame, nullptr) == 0;
            for (int i = 0; read && i < 256; ++i)
                entries_[i] = static_cast<Uint8*>(frame->pixels)[i];
        }
        SDL_FreeSurface(all);
        SDL_FreeSurface(frame);
        // After a failure mappedColors_ already holds the new palette but entries_ does not match
        // it; false here keeps adopt from using the pair and makes it try again.
        mapped_ = read;
        return read;
    }

    GradientPalette palette_;
    std::array<SDL_Color, 256> mappedColors_{};  // the palette entries_ maps from
    int mappedCount_ = 0;
    std::array<Uint8, 256> entries_{};
    bool mapped_ = false;
};

}  // namespace

int showView(const PreviewOptions& options, const char* view, int width, int height,
             const std::vector<PlacedFill>& fills, const std::vector<PlacedImage>& images) {
    // Checked before any surface is made, and before positions and sizes are narrowed to 16 bits
    // below.
    if (!frameFits(width, height))
        fail(kStatusFailed, "Couldn't compose %s: %dx%d is larger than %dx%d\n", view, width,
             height, kMaxFrameSide, kMaxFrameSide);
    SDL_Surface* target = nullptr;
    if (options.outputPath != nullptr) {
        target = createImageFrame(options, width, height);
    } else {
        // The window no larger than the screen; -o writes what it cuts.
        const SDL_VideoInfo* screen = SDL_GetVideoInfo();
        int w = width, h = height;
        // Without a known screen size the full frame is requested. Each side is limited by itself:
        // 3000x900 on a 1920x1080 screen becomes 1920x900.
        if (screen != nullptr && screen->current_w > 0 && screen->current_h > 0) {
            w = std::min(w, screen->current_w);
            h = std::min(h, screen->current_h);
        }
        if (w != width || h != height)
            report("The window shows %dx%d of %dx%d; -o writes the whole\n", w, h, width, height);
        watchDisplayConnection();
        SDL_WM_SetCaption(
            windowTitle(options.fontPath, options.pointSize, options.faceIndex).c_str(),
            "fontglance");
        target = SDL_SetVideoMode(w, h, 8, SDL_SWSURFACE);
        if (target == nullptr) {
            // Copied at once, because SDL keeps the message in a buffer that a later SDL call may
            // overwrite.
            const std::string why = SDL_GetError();
            fail(kStatusFailed, "Couldn't set %dx%dx8 video mode: %s\n", w, h, why.c_str());
        }
    }
    // Later drawing covers earlier: background, then fills, then images.
    paintBackground(options, target);
    for (const PlacedFill& fill : fills) {
        // A copy, since SDL_FillRect may clip the rectangle it is given in place.
        SDL_Rect area = fill.area;
        SDL_FillRect(target, &area, fill.entry);
    }
    FramePalette frame(options);
    for (const PlacedImage& placed : images) {
        // Rewrites the caller's image, even though the list is const, and dereferences it, so
        // placed.image must not be null.
        frame.adopt(placed.image);
        SDL_Rect where = {static_cast<Sint16>(placed.at.x), static_cast<Sint16>(placed.at.y),
                          static_cast<Uint16>(placed.image->w),
                          static_cast<Uint16>(placed.image->h)};
        // Parts beyond the target's edge are clipped without an error, which is how a window
        // smaller than the frame cuts it.
        if (SDL_BlitSurface(placed.image, nullptr, target, &where) < 0) {
            reportLibraryError("Couldn't blit text to display: %s\n");
            shutdownAndExit(kStatusFailed);
        }
    }
    if (options.outputPath == nullptr) {
        // All zeros stand for the whole surface.
        SDL_UpdateRect(target, 0, 0, 0, 0);
        runEventLoop(target, nullptr);
    }
    return writeImageFrame(target, options);
}
