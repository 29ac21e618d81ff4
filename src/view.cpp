#include "view.h"

#include "display.h"
#include "event_loop.h"
#include "file_output.h"
#include "font.h"
#include "interruption.h"
#include "preview_image.h"
#include "screen.h"
#include "shutdown.h"
#include "text_encoding.h"
#include "text_layout.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

SDL_Surface* heldImage(SDL_Surface* image) {
    if (image != nullptr) runResources().viewImages.push_back(image);
    return image;
}

namespace {

// The face at size with options' settings, held in slot; null with the
// library's text (or the size's), nothing held.
TTF_Font* openHeldFont(const PreviewOptions& options, int size, TTF_Font*& slot) {
    if (!pointSizeLoads(size)) {
        SDL_SetError("point size must be %d to %d", kMinPointSize, kMaxPointSize);
        return nullptr;
    }
    TTF_Font* font = openFontFace(options.fontPath, size, options.faceIndex);
    if (font == nullptr) return nullptr;
    applyFontOptions(font, options);
    slot = font;
    return font;
}

}  // namespace

TTF_Font* openViewFont(const PreviewOptions& options, int size) {
    return openHeldFont(options, size, runResources().font);
}

TTF_Font* openLabelFont(const PreviewOptions& options) {
    PreviewOptions plain = options;
    plain.style = 0;
    plain.outline = 0;
    return openHeldFont(plain, kLabelPointSize, runResources().labelFont);
}

void closeViewFont() {
    if (runResources().font == nullptr) return;  // none opened
    TTF_CloseFont(runResources().font);
    runResources().font = nullptr;
}

void closeLabelFont() {
    if (runResources().labelFont == nullptr) return;
    TTF_CloseFont(runResources().labelFont);
    runResources().labelFont = nullptr;
}

SDL_Surface* renderLabel(TTF_Font* small, const PreviewOptions& options, const std::string& words) {
    // The face under test letters the labels: damaged metrics would make the
    // library write outside the label's image, as they would the text's.
    std::vector<Uint16> units;
    const std::optional<std::vector<char32_t>> codes = utf8CodePoints(words.c_str());
    for (const char32_t code : codes.value_or(std::vector<char32_t>{}))
        units.push_back(code <= 0xFFFF ? static_cast<Uint16>(code) : 0xFFFD);
    units.push_back(0);
    if (!unitsStayInImage(small, units.data())) {
        static bool said = false;
        if (!said)
            report(
                "Warning: Couldn't draw a label in this face: a glyph would be drawn outside "
                "the image; such labels are left out\n");
        said = true;
        return nullptr;
    }
    return options.solid ? TTF_RenderUNICODE_Solid(small, units.data(), options.foreground)
                         : TTF_RenderUNICODE_Shaded(small, units.data(), options.foreground,
                                                    options.background);
}

int captionLineHeight(TTF_Font* small) {
    return small != nullptr ? std::max(0, TTF_FontHeight(small)) : 0;
}

namespace {

std::string fittedCaption(TTF_Font* small, const std::string& whole, int width) {
    std::vector<std::string> characters;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(whole.c_str()); *p != 0;) {
        char32_t code = 0;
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
    explicit FramePalette(const PreviewOptions& options)
        : palette_(buildGradientPalette(options.foreground, options.background)) {}

    // image's pixels in the frame's entries, and the frame's palette; an
    // image with a colour key (a solid one) keeps its own.
    void adopt(SDL_Surface* image) {
        const SDL_Palette* own = image->format->palette;
        if (image->format->BitsPerPixel != 8 || own == nullptr || (image->flags & SDL_SRCCOLORKEY))
            return;
        const bool same = mapped_ && own->ncolors == mappedCount_ &&
                          std::memcmp(own->colors, mappedColors_.data(),
                                      static_cast<size_t>(own->ncolors) * sizeof(SDL_Color)) == 0;
        if (!same && !mapFrom(own)) return;
        for (int y = 0; y < image->h; ++y) {
            Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
            for (int x = 0; x < image->w; ++x) row[x] = entries_[row[x]];
        }
        SDL_SetColors(image, palette_.data(), 0, 256);
    }

  private:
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

void refuseOversizedFrame(const char* view, int width, int height) {
    if (!frameFits(width, height))
        fail(kStatusFailed, "Couldn't compose %s: %dx%d is larger than %dx%d\n", view, width,
             height, kMaxFrameSide, kMaxFrameSide);
}

namespace {

void blitPlaced(SDL_Surface* image, Place at, SDL_Surface* target) {
    SDL_Rect where = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y),
                      static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
    if (SDL_BlitSurface(image, nullptr, target, &where) < 0) {
        reportLibraryError("Couldn't blit text to display: %s\n");
        shutdownAndExit(kStatusFailed);
    }
}

void fillPlaced(const PlacedFill& fill, SDL_Surface* target) {
    SDL_Rect area = fill.area;
    SDL_FillRect(target, &area, fill.entry);
}

}  // namespace

int showView(const PreviewOptions& options, const char* view, int width, int height,
             const std::vector<PlacedFill>& fills, const std::vector<PlacedImage>& images,
             const std::vector<RenderedImage>& rendered) {
    refuseOversizedFrame(view, width, height);
    SDL_Surface* target = nullptr;
    if (options.outputPath != nullptr) {
        target = createImageFrame(options, width, height);
    } else {
        // The window no larger than the screen; -o writes what it cuts.
        const SDL_VideoInfo* screen = SDL_GetVideoInfo();
        int w = width, h = height;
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
            const std::string why = SDL_GetError();
            fail(kStatusFailed, "Couldn't set %dx%dx8 video mode: %s\n", w, h, why.c_str());
        }
    }
    paintBackground(options, target);
    for (const PlacedFill& fill : fills) fillPlaced(fill, target);
    FramePalette frame(options);
    for (const PlacedImage& placed : images) {
        frame.adopt(placed.image);
        blitPlaced(placed.image, placed.at, target);
    }
    for (const RenderedImage& r : rendered) {
        // A signal between two images ends the run by it (an image then is
        // not written, as -o says).
        if (pendingInterruption() != 0 && options.outputPath != nullptr)
            reportNotWritten(options.outputPath, std::strerror(EINTR));
        endPreviewIfInterrupted();
        // Beyond a window smaller than the frame nothing of it would show.
        if (r.at.x >= target->w || r.at.y >= target->h) continue;
        SDL_Surface* image = r.render();
        if (image == nullptr) {
            if (r.otherwise.area.w > 0 && r.otherwise.area.h > 0) fillPlaced(r.otherwise, target);
            continue;
        }
        // Held while drawn, so that a failed blit's end frees it too.
        heldImage(image);
        frame.adopt(image);
        const Place at = {r.centreIn > 0 ? r.at.x + (r.centreIn - image->w) / 2 : r.at.x, r.at.y};
        blitPlaced(image, at, target);
        runResources().viewImages.pop_back();
        SDL_FreeSurface(image);
    }
    if (options.outputPath == nullptr) {
        SDL_UpdateRect(target, 0, 0, 0, 0);
        runEventLoop(target, nullptr);
    }
    return writeImageFrame(target, options);
}
