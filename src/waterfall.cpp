#include "waterfall.h"

#include "composition.h"
#include "display.h"
#include "event_loop.h"
#include "file_output.h"
#include "font.h"
#include "font_facts.h"
#include "image_encoders.h"
#include "interruption.h"
#include "sample_text.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The labels' and the caption's size, small and the same for every line.
constexpr int kLabelPointSize = 10;

// One line of the waterfall, its images held by the run until it ends.
struct Line {
    SDL_Surface* label = nullptr;  // null when it could not be drawn
    SDL_Surface* text = nullptr;
};

SDL_Surface* held(SDL_Surface* image) {
    if (image != nullptr) runResources().viewImages.push_back(image);
    return image;
}

TTF_Font* openSized(const PreviewOptions& options, int size) {
    TTF_Font* font = openFontFace(options.fontPath, size, options.faceIndex);
    if (font == nullptr) return nullptr;
    TTF_SetFontStyle(font, options.style);
    TTF_SetFontOutline(font, options.outline);
    TTF_SetFontKerning(font, options.kerning);
    TTF_SetFontHinting(font, options.hinting);
    return font;
}

void closeHeldFont() {
    TTF_CloseFont(runResources().font);
    runResources().font = nullptr;
}

// words in the label font, as the caption is drawn; null when it cannot be.
SDL_Surface* renderSmall(TTF_Font* small, const PreviewOptions& options, const std::string& words) {
    return options.solid ? TTF_RenderUTF8_Solid(small, words.c_str(), options.foreground)
                         : TTF_RenderUTF8_Shaded(small, words.c_str(), options.foreground,
                                                 options.background);
}

// The face's names and the file's, shortened in the middle with an ellipsis
// until the label font's width of it fits width; never cut at the edge.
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

int runWaterfall(const PreviewOptions& options) {
    // FreeType tells a face without outlines: its lines are its strikes,
    // labelled with their pixel heights.
    readFontFile(options.fontPath);
    bool started = false;
    const bool outlines =
        openFreeTypeFace(options, started) != 0 || FT_IS_SCALABLE(runResources().face);
    if (runResources().face != nullptr) selectLibraryMap(runResources().face);
    // The library reads a bitmap face's point size as the index of a strike
    // (the last for any beyond): each strike but the first, which no point
    // size reaches, is a line; a face of one strike draws it at any size.
    std::vector<int> sizes =
        outlines ? waterfallSizes(options.pointSize) : std::vector<int>{options.pointSize};
    const int strikes = outlines || runResources().face == nullptr
                            ? 0
                            : static_cast<int>(runResources().face->num_fixed_sizes);
    if (strikes > 1) {
        sizes.clear();
        for (int strike = 1; strike < strikes; ++strike) sizes.push_back(strike);
    }
    std::vector<Line> lines;
    std::string names;
    for (const int size : sizes) {
        // A signal between two sizes ends the run by it, without the rest of
        // the ladder (an image then is not written, as -o says).
        if (pendingInterruption() != 0 && options.outputPath != nullptr)
            reportNotWritten(options.outputPath, std::strerror(EINTR));
        endPreviewIfInterrupted();
        PreviewOptions sized = options;
        sized.pointSize = size;
        const bool first = lines.empty();
        // The first size fails as a preview at it would; a later one ends the ladder.
        TTF_Font* font = first ? openConfiguredFont(sized) : openSized(sized, size);
        std::string why;
        SDL_Surface* text = nullptr;
        if (font == nullptr) {
            why = SDL_GetError();
        } else {
            runResources().font = font;
            if (first)
                names = oneLine(TTF_FontFaceFamilyName(font)) + " " +
                        oneLine(TTF_FontFaceStyleName(font));
            text = held(renderTextImage(font, sized, why));
        }
        if (text == nullptr && first)
            fail(kStatusFailed, "Couldn't render text: %s\n", why.c_str());
        if (text == nullptr) {
            if (font != nullptr) closeHeldFont();
            report("Couldn't render text at %d pt: %s; the waterfall ends at %d pt\n", size,
                   why.c_str(), sizes[lines.size() - 1]);
            break;
        }
        printReportLine(TTF_FontHeight(font), text->h);
        const std::string label =
            outlines ? std::to_string(size) + " pt" : std::to_string(TTF_FontHeight(font)) + " px";
        closeHeldFont();
        Line line;
        line.text = text;
        TTF_Font* small = openSized(options, kLabelPointSize);
        if (small != nullptr) {
            runResources().font = small;
            line.label = held(renderSmall(small, options, label));
            closeHeldFont();
        }
        lines.push_back(line);
    }
    // The frame's size from the lines, then the caption fitted to it.
    std::vector<WaterfallLine> sized;
    for (const Line& l : lines)
        sized.push_back({{l.label != nullptr ? l.label->w : 0, l.label != nullptr ? l.label->h : 0},
                         {l.text->w, l.text->h}});
    TTF_Font* small = openSized(options, kLabelPointSize);
    SDL_Surface* caption = nullptr;
    ImageSize captionSize = {0, small != nullptr ? TTF_FontHeight(small) : 0};
    if (small != nullptr) {
        runResources().font = small;
        const WaterfallLayout bare = layoutWaterfall(captionSize, sized);
        caption = held(renderSmall(
            small, options,
            fittedCaption(small, names + ", " + fileName(options.fontPath), bare.width - 8)));
        closeHeldFont();
        if (caption != nullptr) captionSize = {caption->w, caption->h};
    }
    const WaterfallLayout layout = layoutWaterfall(captionSize, sized);
    if (!frameFits(layout.width, layout.height))
        fail(kStatusFailed, "Couldn't compose waterfall: %dx%d is larger than %dx%d\n",
             layout.width, layout.height, kMaxFrameSide, kMaxFrameSide);

    SDL_Surface* target = nullptr;
    if (options.outputPath != nullptr) {
        target = SDL_CreateRGBSurface(SDL_SWSURFACE, layout.width, layout.height, 8, 0, 0, 0, 0);
        if (target == nullptr) {
            reportNotWritten(options.outputPath, SDL_GetError());
            shutdownAndExit(kStatusFailed);
        }
        runResources().frame = target;
    } else {
        // The window no larger than the screen; -o writes what it cuts.
        const SDL_VideoInfo* screen = SDL_GetVideoInfo();
        int w = layout.width, h = layout.height;
        if (screen != nullptr && screen->current_w > 0 && screen->current_h > 0) {
            w = std::min(w, screen->current_w);
            h = std::min(h, screen->current_h);
        }
        if (w != layout.width || h != layout.height)
            report("The window shows %dx%d of %dx%d; -o writes the whole\n", w, h, layout.width,
                   layout.height);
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
    const auto blit = [target](SDL_Surface* image, Place at) {
        SDL_Rect where = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y),
                          static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
        if (SDL_BlitSurface(image, nullptr, target, &where) < 0) {
            reportLibraryError("Couldn't blit text to display: %s\n");
            shutdownAndExit(kStatusFailed);
        }
    };
    if (caption != nullptr) blit(caption, layout.caption);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].label != nullptr) blit(lines[i].label, layout.labels[i]);
        blit(lines[i].text, layout.texts[i]);
    }
    if (options.outputPath == nullptr) {
        SDL_UpdateRect(target, 0, 0, 0, 0);
        runEventLoop(target, nullptr);
    }
    flushReportLine();
    MemoryFile file;
    std::string reason;
    const bool encoded = encodeImage(target, options.outputFormat, file, reason);
    return writeEncodedFile(options.outputPath, encoded, reason, file, creationMode(), true)
               ? kStatusOk
               : kStatusFailed;
}
