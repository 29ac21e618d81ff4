#include "sample_text.h"

#include "shutdown.h"
#include "standard_streams.h"
#include "text_layout.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* sampleTextFor(const PreviewOptions& options) {
    return options.textArg != nullptr ? options.textArg : kDefaultSampleText;
}

bool isValidUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned lead = *p++;
        if (lead < 0x80) continue;
        int more = 0;
        unsigned low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else {
            // A continuation byte, C0 or C1 as lead, or F0 and above: the font
            // library draws 16-bit characters and would draw one above U+FFFF
            // as its low 16 bits.
            return false;
        }
        for (int k = 0; k < more; ++k, ++p) {
            if (*p < low || *p > high) return false;  // also stops at the terminator
            low = 0x80;
            high = 0xBF;
        }
    }
    return true;
}

SDL_Rect centredRect(int screenW, int screenH, int imageW, int imageH) {
    return {static_cast<Sint16>((screenW - imageW) / 2),
            static_cast<Sint16>((screenH - imageH) / 2), static_cast<Uint16>(imageW),
            static_cast<Uint16>(imageH)};
}

UnicodeBuffer convertToUnicode(const char* text) {
    iconv_t converter = iconv_open("UTF-16", "char");
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-16", "");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        fail(kStatusRejected, "Couldn't open iconv: %s\n", std::strerror(errno));
    }
    UnicodeBuffer units{};
    // iconv's interface takes char** but does not write through the input.
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text) + 1;  // the terminator gives the zero unit
    char* out = reinterpret_cast<char*>(units.data());
    size_t outLeft = sizeof units;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        fail(kStatusRejected, "Couldn't use iconv: %s\n", std::strerror(errno));
    }
    iconv_close(converter);
    return units;
}

namespace {

SDL_Surface* renderText(TTF_Font* font, const PreviewOptions& o, const char* text,
                        const UnicodeBuffer& units) {
    switch (o.encoding) {
        case TextEncoding::Latin1:
            return o.solid ? TTF_RenderText_Solid(font, text, o.foreground)
                           : TTF_RenderText_Shaded(font, text, o.foreground, o.background);
        case TextEncoding::Utf8:
            return o.solid ? TTF_RenderUTF8_Solid(font, text, o.foreground)
                           : TTF_RenderUTF8_Shaded(font, text, o.foreground, o.background);
        case TextEncoding::Unicode:
            return o.solid
                       ? TTF_RenderUNICODE_Solid(font, units.data(), o.foreground)
                       : TTF_RenderUNICODE_Shaded(font, units.data(), o.foreground, o.background);
    }
    return nullptr;
}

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

}  // namespace

SDL_Surface* renderSampleText(TTF_Font* font, const PreviewOptions& options, SDL_Surface* screen) {
    const char* text = sampleTextFor(options);
    // The UTF-8 renderer does not validate: it reads past a cut sequence and
    // swallows the characters after a malformed one.
    if (options.encoding == TextEncoding::Utf8 && !isValidUtf8(text)) {
        fail(kStatusRejected, "Couldn't read text as UTF-8\n");
    }
    UnicodeBuffer unicode{};
    if (options.encoding == TextEncoding::Unicode) unicode = convertToUnicode(text);
    const std::vector<Uint16> units = textUnits(options, text, unicode);
    if (!unitsStayInImage(font, units.data()))
        fail(kStatusFailed, "Couldn't render text: a glyph would be drawn outside the image\n");
    SDL_Surface* image = renderText(font, options, text, unicode);
    if (image == nullptr) {
        reportLibraryError("Couldn't render text: %s\n");
        shutdownAndExit(kStatusFailed);
    }
    runResources().stamp = image;
    // A font the library cannot size (some bitmap formats) comes out blank.
    if (anyGlyphHasInk(font, units.data()) && imageIsBlank(image))
        fail(kStatusFailed, "Couldn't render text: the font library drew an empty image\n");
    SDL_Rect where = centredRect(screen->w, screen->h, image->w, image->h);
    printReportLine(TTF_FontHeight(font), image->h);
    if (SDL_BlitSurface(image, nullptr, screen, &where) < 0) {
        reportLibraryError("Couldn't blit text to display: %s\n");
        shutdownAndExit(kStatusFailed);
    }
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    // Set before the conversion so that the converted stamp carries the key;
    // the centred copy above was drawn opaque, box included.
    if (SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0) < 0)
        reportLibraryError("Warning: Couldn't set text colorkey: %s\n");
    SDL_Surface* converted = SDL_DisplayFormat(image);
    if (converted != nullptr) {
        SDL_FreeSurface(image);
        runResources().stamp = converted;
    }
    return runResources().stamp;
}
