#include "sample_text.h"

#include "font.h"
#include "font_facts.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_layout.h"
#include "unicode_coverage.h"

const char* sampleTextFor(const PreviewOptions& options) {
    return options.textArg != nullptr ? options.textArg : kDefaultSampleText;
}

SDL_Surface* renderLine(TTF_Font* font, const PreviewOptions& o, TextEncoding encoding,
                        const char* text, const Uint16* units) {
    switch (encoding) {
        case TextEncoding::Latin1:
            return o.solid ? TTF_RenderText_Solid(font, text, o.foreground)
                           : TTF_RenderText_Shaded(font, text, o.foreground, o.background);
        case TextEncoding::Utf8:
            return o.solid ? TTF_RenderUTF8_Solid(font, text, o.foreground)
                           : TTF_RenderUTF8_Shaded(font, text, o.foreground, o.background);
        case TextEncoding::Unicode:
            return o.solid ? TTF_RenderUNICODE_Solid(font, units, o.foreground)
                           : TTF_RenderUNICODE_Shaded(font, units, o.foreground, o.background);
    }
    return nullptr;
}

namespace {

// The 16-bit units the library reads the text as, zero-terminated.
std::vector<Uint16> textUnits(const PreviewOptions& o, const char* text,
                              const UnicodeBuffer& converted) {
    switch (o.encoding) {
        case TextEncoding::Latin1: return latin1Units(text);
        case TextEncoding::Utf8: return utf8Units(text);
        case TextEncoding::Unicode: break;
    }
    std::vector<Uint16> units;
    for (const Uint16 unit : converted) {
        units.push_back(unit);
        if (unit == 0) break;
    }
    return units;
}

// The text as the library will read it: UTF-8 checked, or converted for the
// 16-bit renderer (into unicode); ends the run with status 1 when it cannot be.
std::vector<Uint16> readText(const PreviewOptions& options, const char* text,
                             UnicodeBuffer& unicode) {
    // The UTF-8 renderer does not validate: it reads past a cut sequence and
    // swallows the characters after a malformed one.
    if (options.encoding == TextEncoding::Utf8 && !isValidUtf8(text))
        fail(kStatusRejected, "Couldn't read text as UTF-8\n");
    if (options.encoding == TextEncoding::Unicode) {
        std::string why;
        const std::optional<UnicodeBuffer> converted = convertToUnicode(text, why);
        if (!converted) fail(kStatusRejected, "%s", why.c_str());
        unicode = *converted;
    }
    return textUnits(options, text, unicode);
}

}  // namespace

std::vector<Uint16> sampleTextUnits(const PreviewOptions& options) {
    UnicodeBuffer unicode{};
    return readText(options, sampleTextFor(options), unicode);
}

namespace {

// Why the library would fail to draw units, judged before any render; empty
// when it would not.
std::string refusalBeforeRender(TTF_Font* font, const PreviewOptions& options,
                                const std::vector<Uint16>& units) {
    if (!unitsStayInImage(font, units.data())) return "a glyph would be drawn outside the image";
    if (!outlinedTextDraws(units.data(), options)) return kGlyphNotRendered;
    return "";
}

int sizeText(TTF_Font* font, const PreviewOptions& o, const char* text, const UnicodeBuffer& units,
             int& w, int& h) {
    switch (o.encoding) {
        case TextEncoding::Latin1: return TTF_SizeText(font, text, &w, &h);
        case TextEncoding::Utf8: return TTF_SizeUTF8(font, text, &w, &h);
        case TextEncoding::Unicode: return TTF_SizeUNICODE(font, units.data(), &w, &h);
    }
    return -1;
}

}  // namespace

Rendered renderTextImage(TTF_Font* font, const PreviewOptions& options) {
    const char* text = sampleTextFor(options);
    UnicodeBuffer unicode{};
    const std::vector<Uint16> units = readText(options, text, unicode);
    Rendered r;
    r.why = refusalBeforeRender(font, options, units);
    if (!r.why.empty()) return r;
    r.image = renderLine(font, options, options.encoding, text, unicode.data());
    if (r.image == nullptr) {
        r.why = SDL_GetError();
    } else if (anyGlyphHasInk(font, units.data()) && imageIsBlank(r.image)) {
        SDL_FreeSurface(r.image);
        r.image = nullptr;
        r.why = "the font library drew an empty image";
    }
    return r;
}

ImageSize measureTextImage(TTF_Font* font, const PreviewOptions& options, std::string& why) {
    const char* text = sampleTextFor(options);
    UnicodeBuffer unicode{};
    const std::vector<Uint16> units = readText(options, text, unicode);
    why = refusalBeforeRender(font, options, units);
    if (!why.empty()) return {};
    int w = 0, h = 0;
    if (sizeText(font, options, text, unicode, w, h) != 0) {
        why = SDL_GetError();
        return {};
    }
    // The renderers refuse an empty line in these words.
    if (w <= 0 || h <= 0) why = "Text has zero width";
    // And SDL an image wider or taller than it takes, in its own words: asked
    // of a row and of a column, which cost as many bytes.
    for (const ImageSize probe : {ImageSize{w, 1}, ImageSize{1, h}}) {
        if (!why.empty()) break;
        SDL_Surface* image =
            SDL_CreateRGBSurface(SDL_SWSURFACE, probe.width, probe.height, 8, 0, 0, 0, 0);
        if (image == nullptr) why = SDL_GetError();
        SDL_FreeSurface(image);
    }
    return why.empty() ? ImageSize{w, h} : ImageSize{};
}

void refuseUndrawableOutline(TTF_Font* font, const PreviewOptions& options) {
    openStrokeCheck(options);
    const std::vector<Uint16> units = sampleTextUnits(options);
    // A text drawn outside its image is refused first, as at the render.
    if (unitsStayInImage(font, units.data()) && !outlinedTextDraws(units.data(), options))
        fail(kStatusFailed, "Couldn't render text: %s\n", kGlyphNotRendered);
}

// The text's characters as a preview reads them, but as code points of every
// plane: a surrogate pair is one character, and -utf8 takes four-byte
// sequences, which a preview refuses.
std::vector<char32_t> sampleTextCharacters(const PreviewOptions& options) {
    std::vector<Uint16> units;
    if (options.encoding == TextEncoding::Utf8) {
        const std::optional<std::vector<char32_t>> codes = utf8CodePoints(sampleTextFor(options));
        if (!codes) fail(kStatusRejected, "Couldn't read text as UTF-8\n");
        units = utf16Units(*codes);
    } else {
        units = sampleTextUnits(options);
    }
    return codePointsOfUnits(drawnCharacters(units.data()));
}

std::vector<char32_t> faceOwnText(FT_Face face, const std::vector<char32_t>& provided) {
    return autoText(provided,
                    [face](char32_t code) { return glyphHoldsInkInAnyPlane(face, code); });
}

void chooseAutoText(PreviewOptions& options) {
    readFontFile(options.fontPath);
    bool started = false;
    // Without FreeType's map the text stays: the font's own failure comes next.
    if (openFreeTypeFace(options, started) != 0) return;
    FT_Face face = runResources().face;
    // A view draws every plane; a preview what the library draws.
    const bool everyPlane = isView(options.kind);
    const std::vector<char32_t> provided =
        everyPlane ? everyCharacter(face) : libraryCharacters(face);
    const std::vector<char32_t> text = sampleTextCharacters(options);
    if (missingCharacters(text, provided).empty()) return;
    const std::vector<char32_t> own = faceOwnText(face, provided);
    if (own.empty()) {
        if (!everyPlane && !charactersAboveBmp(face).empty())
            report(
                "-autotext: the face has no character below U+10000, which the font library "
                "draws; the text is kept\n");
        return;
    }
    // UTF-8: of characters up to U+FFFF the 16-bit renderer draws it as it
    // is; a view draws those above with the renderer.
    static std::string chosen;
    chosen.clear();
    for (const char32_t code : own) chosen += utf8Of(code);
    options.textArg = chosen.c_str();
    options.encoding = TextEncoding::Utf8;
    options.textChosen = true;
}
