/*
 * Holds the fonts a view draws with and turns words into labels, captions and frame steps. The
 * fonts live in runResources(), so openLettering has to run before labels are drawn or measured,
 * and closeLettering after the last of them. Drawing and measuring both choose their font through
 * letteringFor, which keeps a measured size in step with the font that draws the words. A frame
 * begins in viewFrame, gains its steps from the view, and is completed and drawn by showView.
 */
#include "view.h"

#include "font.h"
#include "interface_font.h"
#include "sample_text.h"
#include "shutdown.h"
#include "text_encoding.h"
#include "text_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The face at size with options' settings, held in slot; null with the
// library's text (or the size's), nothing held.
TTF_Font* openHeldFont(const PreviewOptions& options, int size, TTF_Font*& slot) {
    // Refused before the file is opened; the text goes into SDL's error slot, where callers also
    // find the library's own messages.
    if (!pointSizeLoads(size)) {
        SDL_SetError("point size must be %d to %d", kMinPointSize, kMaxPointSize);
        return nullptr;
    }
    TTF_Font* font = openFontFace(options.fontPath, size, options.faceIndex, options.instance);
    if (font == nullptr) return nullptr;
    applyFontOptions(font, options);
    // Overwrites the slot without closing what it held, so an earlier font has to be closed first.
    slot = font;
    return font;
}

}  // namespace

TTF_Font* openViewFont(const PreviewOptions& options, int size) {
    return openHeldFont(options, size, runResources().font);
}

void closeViewFont() {
    if (runResources().font == nullptr) return;  // none opened
    TTF_CloseFont(runResources().font);
    // Cleared so that a second call finds nothing to close.
    runResources().font = nullptr;
}

void openLettering(const PreviewOptions& options) {
    const InterfaceFont* desktop = interfaceFont();
    if (desktop != nullptr)
        runResources().labelFont =
            TTF_OpenFontIndex(desktop->file.c_str(), kLabelPointSize, desktop->index);
    // Works on a copy, so the run's own style and outline stay as they are for the text itself.
    PreviewOptions plain = options;
    plain.style = 0;
    plain.outline = 0;
    openHeldFont(plain, kLabelPointSize, runResources().faceLabelFont);
}

void closeLettering() {
    // Goes through the addresses of the slots, so that the null is written to the run's resources
    // and not to a copy.
    for (TTF_Font** font : {&runResources().labelFont, &runResources().faceLabelFont}) {
        if (*font != nullptr) TTF_CloseFont(*font);
        *font = nullptr;
    }
}

namespace {

std::vector<char32_t> codesOf(const std::string& words) {
    // Words that do not decode give an empty list, not an error.
    return utf8CodePoints(words.c_str()).value_or(std::vector<char32_t>{});
}

// The interface font where it has every character of words, else the face.
TTF_Font* letteringFor(const std::vector<char32_t>& codes) {
    TTF_Font* desktop = runResources().labelFont;
    return desktop != nullptr && interfaceFontHas(codes) ? desktop : runResources().faceLabelFont;
}

}  // namespace

SDL_Surface* renderLabel(const PreviewOptions& options, const std::string& words) {
    const std::vector<char32_t> codes = codesOf(words);
    TTF_Font* small = letteringFor(codes);
    if (small == nullptr) return nullptr;
    // Damaged metrics would make the library write outside the label's image,
    // as they would the text's.
    std::vector<Uint16> units;
    // Each code must fit one 16-bit unit, so one above U+FFFF is replaced: U+1D538 becomes U+FFFD,
    // the replacement character.
    for (const char32_t code : codes)
        units.push_back(code <= 0xFFFF ? static_cast<Uint16>(code) : 0xFFFD);
    // The zero marks the end, since the array is handed on without a length.
    units.push_back(0);
    if (!unitsStayInImage(small, units.data())) {
        // Lasts for the whole run: the first refused label is reported, and later ones return null
        // silently.
        static bool said = false;
        if (!said)
            report(
                "Warning: Couldn't draw a label in this face: a glyph would be drawn outside "
                "the image; such labels are left out\n");
        said = true;
        return nullptr;
    }
    return renderLine(small, options, TextEncoding::Unicode, nullptr, units.data());
}

ImageSize measureLabel(const std::string& words) {
    TTF_Font* small = letteringFor(codesOf(words));
    ImageSize size;
    if (small == nullptr || TTF_SizeUTF8(small, words.c_str(), &size.width, &size.height) != 0 ||
        size.width <= 0 || size.height <= 0)
        return {};
    return size;
}

int captionLineHeight() {
    // Goes by which font is open, not by the words, so it may differ from the font letteringFor
    // picks for a given caption.
    TTF_Font* small = runResources().labelFont != nullptr ? runResources().labelFont
                                                          : runResources().faceLabelFont;
    return small != nullptr ? std::max(0, TTF_FontHeight(small)) : 0;
}

ImageSize captionSize(const std::string& caption) {
    const ImageSize measured = measureLabel(caption);
    // A caption that cannot be measured still gets a line's height, with width 0, so the layout
    // keeps its room.
    return measured.height > 0 ? measured : ImageSize{0, captionLineHeight()};
}

namespace {

std::string fittedCaption(TTF_Font* small, const std::string& whole, int width) {
    std::vector<std::string> characters;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(whole.c_str()); *p != 0;) {
        char32_t code = 0;
        // Steps at least one byte, so the loop ends even where decoding reports no length.
        // Splitting by character keeps a multi-byte one from being cut in half.
        const int length = std::max(1, decodeUtf8(p, code));
        characters.emplace_back(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
        p += length;
    }
    std::string caption = whole;
    // Each round measures the caption and, if it is too wide, rebuilds it from whole with one
    // character fewer. ABCDEFG first becomes ABC…EFG, as long as before but with the ellipsis for
    // D, then AB…EFG, then AB…FG. The last resort is the ellipsis alone, which is returned
    // unmeasured.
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
    // A path without a slash is taken whole as the file name.
    const char* slash = std::strrchr(path, '/');
    return oneLine(utf8FromCharset(slash != nullptr ? slash + 1 : path, "").c_str());
}

}  // namespace

std::string viewCaption(const PreviewOptions& options, const std::string& names, int width) {
    const std::string whole = names + ", " + fileName(options.fontPath);
    // Measured in the font that letters it, shortened or not.
    TTF_Font* small = letteringFor(codesOf(whole + "\xe2\x80\xa6"));
    return small != nullptr ? fittedCaption(small, whole, width - 8) : whole;
}

DrawStep labelStep(const PreviewOptions& options, std::string words, Place at, int cellWidth) {
    DrawStep step = renderedImageStep(
        [&options, words = std::move(words)] {
            return Rendered{renderLabel(options, words), ""};
        },
        at);
    if (cellWidth > 0) {
        step.placing = Placing::CentredInCell;
        step.cellWidth = cellWidth;
    }
    return step;
}

ImageSize sizeOf(const SDL_Surface* image) {
    return image != nullptr ? ImageSize{image->w, image->h} : ImageSize{};
}

Frame viewFrame(const char* name, int width, int height) {
    Frame frame;
    frame.name = name;
    frame.width = width;
    frame.height = height;
    frame.view = true;
    // These come first so that whatever the view adds is drawn over the background.
    frame.steps = {modeStep(), paletteStep(), backgroundStep()};
    return frame;
}

int showView(Frame frame, const PreviewOptions& options) {
    // Added last, so the window is updated after the view's own steps; frame is a copy, and the
    // caller's stays unchanged.
    frame.steps.push_back(updateStep());
    return drawFrame(frame, options);
}
