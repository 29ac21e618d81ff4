// The FreeType renderer held to the font library's own images, byte for byte:
// size, palette and every pixel, over the library's whole reach grouped by
// setting. The sample runs in the fast tier; the full pass (every character
// below U+10000 of each font, every setting) in its own tier.
#include "font_facts.h"
#include "font_tools.h"
#include "glyph_renderer.h"
#include "image_files.h"
#include "needs.h"
#include "processes.h"
#include "shaping.h"
#include "test_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The same five values go to SDL_ttf's font and to the renderer's RenderLook, so both sides draw
// under equal conditions; solid also picks the library call and how many palette entries are
// compared. kQuirks and settingsOf fill it by position, and the first four fields are all ints, so
// reordering them would swap values without a compile error.
struct Setting {
    int size;
    int hinting;
    int style;
    int outline;
    bool solid;
};

// Labels a failure with the full setting, so that one case can be repeated by itself.
std::string describe(const std::string& font, const Setting& s) {
    std::ostringstream out;
    out << font << " " << s.size << " pt, hinting " << s.hinting << ", style " << s.style
        << ", outline " << s.outline << (s.solid ? ", solid" : ", shaded");
    return out.str();
}

// Zero units are skipped, so the terminator doesn't print. {0x41, 0} gives "U+41 " with its
// trailing space, which is why runPass appends "alone" without one.
std::string codesText(const std::vector<Uint16>& units) {
    std::ostringstream out;
    out << std::hex;
    for (const Uint16 u : units)
        if (u != 0) out << "U+" << u << " ";
    return out.str();
}

// The first difference between the library's image and the renderer's, or
// "". Pixels the library wrote past a row's end into the next row (strays)
// are not compared: the renderer keeps to the image there.
std::string firstDifference(SDL_Surface* library, SDL_Surface* ours,
                            const std::vector<StrayPixel>& strays, bool solid) {
    // This has to come before anything is dereferenced. Two null images also get a message here
    // ("library none, renderer none"); the callers in Comparison turn that case into agreement.
    if (library == nullptr || ours == nullptr)
        return std::string("image: library ") + (library ? "drew" : "none") + ", renderer " +
               (ours ? "drew" : "none");
    // Equal sizes are what let the pixel loop below use the library's width and height for both
    // images.
    if (library->w != ours->w || library->h != ours->h)
        return "size: library " + std::to_string(library->w) + "x" + std::to_string(library->h) +
               ", renderer " + std::to_string(ours->w) + "x" + std::to_string(ours->h);
    // A solid image uses two palette entries, background and foreground; a shaded one uses a ramp
    // of 256. Alpha is left out of the comparison.
    const int entries = solid ? 2 : 256;
    for (int i = 0; i < entries; ++i) {
        const SDL_Color a = library->format->palette->colors[i];
        const SDL_Color b = ours->format->palette->colors[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b) return "palette entry " + std::to_string(i);
    }
    // Holds (row, column) places in the library's image that a stray write may have changed, in
    // the same order as the lookup below.
    std::set<std::pair<int, int>> reached;
    for (const StrayPixel& p : strays) {
        // Row-major with the library's pitch: a column past the end lands on a later row.
        long at = static_cast<long>(p.row) * library->pitch + p.column;
        // With a pitch of 20, a stray at row 3, column 22 is offset 82, so row 4, column 2. Column
        // -1 of row 3 is offset 59, so row 2, column 19. A negative offset lies before the first
        // pixel and matches no place in the image, and dividing it would give misleading rows.
        if (at >= 0)
            reached.insert(
                {static_cast<int>(at / library->pitch), static_cast<int>(at % library->pitch)});
    }
    for (int y = 0; y < library->h; ++y) {
        // Each image steps by its own pitch: equal widths don't promise equal row padding.
        const Uint8* a = static_cast<Uint8*>(library->pixels) + y * library->pitch;
        const Uint8* b = static_cast<Uint8*>(ours->pixels) + y * ours->pitch;
        // The bytes are palette indices. They can stand for colours because the palettes were
        // compared first.
        for (int x = 0; x < library->w; ++x)
            if (a[x] != b[x] && reached.count({y, x}) == 0)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): library " +
                       std::to_string(a[x]) + ", renderer " + std::to_string(b[x]);
    }
    return "";
}

// Counts of a pass: the comparisons made, and those with stray pixels left out.
struct Tally {
    // Counts texts and single glyphs alike, while the two stray counts grow in text() alone.
    long compared = 0;
    long withStrays = 0;
    long straysLeftOut = 0;
};

// Opens one font file at one setting twice, as an SDL_ttf font and as a FaceRenderer, and draws
// the same input through both. TTF_Init must have run before construction, and opened() must be
// checked before text() or glyph() is called.
class Comparison {
  public:
    Comparison(const std::string& path, const Setting& s) : setting_(s) {
        font_ = TTF_OpenFont(path.c_str(), s.size);
        TTF_SetFontStyle(font_, s.style);
        TTF_SetFontOutline(font_, s.outline);
        TTF_SetFontHinting(font_, s.hinting);
        // The look repeats the values just set on the library's font. A setting added to one side
        // and not the other would show up as differences that aren't the renderer's.
        RenderLook look;
        look.pointSize = s.size;
        look.style = s.style;
        look.outline = s.outline;
        look.hinting = s.hinting;
        look.solid = s.solid;
        // The two colours differ in red, green and blue, so mixed-up channels or a reversed ramp
        // show in the palette comparison.
        look.foreground = {200, 120, 30, 0};
        look.background = {10, 40, 250, 0};
        FT_Init_FreeType(&library_);
        FT_Error error = 0;
        // The null test comes first, so opened_ is true only when both the library's font and the
        // renderer opened.
        opened_ = font_ != nullptr && openRenderer(renderer_, library_, nullptr, 0, path.c_str(), 0,
                                                   look, false, error);
    }
    ~Comparison() {
        // The renderer goes before its FreeType library: FT_Done_FreeType destroys the faces that
        // still belong to it, and closing one afterwards would touch freed memory.
        closeRenderer(renderer_);
        FT_Done_FreeType(library_);
        if (font_ != nullptr) TTF_CloseFont(font_);
    }
    bool opened() const { return opened_; }

    // The text (zero-terminated units) through both; "" when they agree.
    std::string text(const std::vector<Uint16>& units, Tally& tally) {
        // Taking the colours from the renderer's own look keeps the two drawings from drifting
        // apart.
        const SDL_Color fg = renderer_.look.foreground, bg = renderer_.look.background;
        // These calls read units until a zero, so the vector must end in one, as unitsOf and
        // runPass arrange.
        SDL_Surface* theirs = setting_.solid
                                  ? TTF_RenderUNICODE_Solid(font_, units.data(), fg)
                                  : TTF_RenderUNICODE_Shaded(font_, units.data(), fg, bg);
        std::vector<char32_t> codes;
        // The renderer gets a counted list, so the terminator is dropped. Each unit becomes one
        // code; surrogate pairs are not joined.
        for (const Uint16 u : units)
            if (u != 0) codes.push_back(u);
        std::string why;
        std::vector<StrayPixel> strays;
        // The strays list is filled on the renderer's side, through the pointer passed here, and
        // then tells firstDifference which of the library's pixels to leave out.
        SDL_Surface* ours =
            renderRun(renderer_, glyphsOfCodes(renderer_, codes), false, why, &strays);
        std::string difference = firstDifference(theirs, ours, strays, setting_.solid);
        // Both sides refusing to draw counts as agreement; one side refusing stays a difference.
        if (theirs == nullptr && ours == nullptr) difference = "";
        ++tally.compared;
        // Adds 1 for a text with strays, however many it has; the next line adds their number.
        tally.withStrays += !strays.empty();
        tally.straysLeftOut += static_cast<long>(strays.size());
        // Either surface may be null here, which SDL_FreeSurface accepts.
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
        return difference;
    }

    // One glyph through TTF_RenderGlyph_* and the renderer's glyph alone.
    std::string glyph(Uint16 code, Tally& tally) {
        const SDL_Color fg = renderer_.look.foreground, bg = renderer_.look.background;
        SDL_Surface* theirs = setting_.solid ? TTF_RenderGlyph_Solid(font_, code, fg)
                                             : TTF_RenderGlyph_Shaded(font_, code, fg, bg);
        std::string why;
        SDL_Surface* ours = renderGlyphAlone(renderer_, glyphIndexOf(renderer_, code), why);
        // No strays are passed, so every pixel must match, and the tally's stray counts stay as
        // they were.
        std::string difference = firstDifference(theirs, ours, {}, setting_.solid);
        if (theirs == nullptr && ours == nullptr) difference = "";
        ++tally.compared;
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
        return difference;
    }

  private:
    Setting setting_;
    TTF_Font* font_ = nullptr;
    FT_Library library_ = nullptr;
    FaceRenderer renderer_;
    bool opened_ = false;
};

// Lists the font's characters with a FreeType library of its own, released before returning.
// Failure to start FreeType or to open the file gives an empty list, which runPass reports as a
// failed assertion.
std::vector<char32_t> charactersOf(const std::string& path) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<char32_t> codes;
    if (FT_Init_FreeType(&library) != 0) return codes;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        selectLibraryMap(face);
        codes = libraryCharacters(face);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return codes;
}

// These run at every setting after the single characters: kerning, overlap and the pen's movement
// between glyphs can't show in a character drawn alone.
const std::vector<std::string> kWords = {
    "AVAST", "Tyrant", "WAVE", "fluffy",      "office", "Yo-yo",      "LT",
    "P.",    "Wa",     "To",   "quick brown", "jumped", "\"quoted\"", "Hello, World!",
    "f(x)",  "ij",     "Ævum", "Łódź",        "Ωmega",  "Привет"};

// Decodes UTF-8 into zero-terminated 16-bit units. The input must be well formed and stay below
// U+10000, since a code is narrowed to one unit and continuation bytes are not checked.
std::vector<Uint16> unitsOf(const std::string& utf8) {
    std::vector<Uint16> units;
    for (size_t i = 0; i < utf8.size();) {
        // Without the cast, a platform with signed char would see lead bytes as negative, and the
        // comparisons with 0xC0 and above would fail.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t code = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. For "Ł", bytes C5 81, 0xC5 & 0x1F is 5, and (5 << 6) | 1 is 0x141.
        if (extra > 0) code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        units.push_back(static_cast<Uint16>(code));
        i += 1 + extra;
    }
    // The terminator that the TTF_RenderUNICODE_* calls need; codesOf strips it again for the
    // renderer.
    units.push_back(0);
    return units;
}

struct Pass {
    std::string font;  // a test font's name
    std::vector<Setting> settings;
    // Must be at least 1, or the loop in runPass would never advance. A stride of 37 takes the
    // characters at indices 0, 37, 74 and so on.
    size_t stride;  // every stride-th character alone
};

// Every setting of sizes x hintings x styles x outlines x {shaded, solid}.
std::vector<Setting> settingsOf(std::vector<int> sizes, std::vector<int> hintings,
                                std::vector<int> styles, std::vector<int> outlines) {
    // Size varies slowest and solid fastest, with shaded first. Two sizes with one hinting, style
    // and outline give 2 x 2 = 4 settings.
    std::vector<Setting> all;
    for (int size : sizes)
        for (int hinting : hintings)
            for (int style : styles)
                for (int outline : outlines)
                    for (bool solid : {false, true})
                        all.push_back({size, hinting, style, outline, solid});
    return all;
}

// Compares one font over all of a pass's settings. A failed ASSERT returns from this function
// alone, so the first difference ends this font's pass and the calling test goes on to its next
// font.
void runPass(const Pass& pass) {
    SKIP_IF_MISSING(missingFonts({pass.font}));
    ASSERT_EQ(TTF_Init(), 0);
    const std::string path = fontFile(pass.font);
    const std::vector<char32_t> codes = charactersOf(path);
    ASSERT_FALSE(codes.empty());
    Tally tally;
    for (const Setting& s : pass.settings) {
        // A fresh pair per setting, so nothing one setting leaves in a font or renderer carries
        // over to the next.
        Comparison c(path, s);
        ASSERT_TRUE(c.opened()) << describe(pass.font, s);
        for (size_t i = 0; i < codes.size(); i += pass.stride) {
            const Uint16 code = static_cast<Uint16>(codes[i]);
            // U+0000 ends the text before it begins: nothing to draw (and the
            // library leaks on the empty text's refusal).
            if (code == 0) continue;
            const std::vector<Uint16> alone = {code, 0};
            // A character goes through the text path and then the glyph path, because the library
            // draws the two differently: in a text, for example, a glyph can be cut to its metric
            // width.
            const std::string text = c.text(alone, tally);
            ASSERT_EQ(text, "") << describe(pass.font, s) << ", " << codesText(alone) << "alone";
            const std::string glyph = c.glyph(code, tally);
            ASSERT_EQ(glyph, "") << describe(pass.font, s) << ", glyph " << codesText(alone);
        }
        // The stride doesn't apply here: all twenty words are drawn at each setting.
        for (const std::string& word : kWords) {
            const std::vector<Uint16> units = unitsOf(word);
            const std::string text = c.text(units, tally);
            ASSERT_EQ(text, "") << describe(pass.font, s) << ", \"" << word << "\"";
        }
    }
    // Reached only when nothing differed, since any difference has already returned, hence
    // "equal". The counts cover all settings of the pass.
    std::printf("%s: %ld comparisons equal, %ld of them with %ld pixels past a row left out\n",
                pass.font.c_str(), tally.compared, tally.withStrays, tally.straysLeftOut);
}

// Plain, each style by itself, and bold with italic as the one combination.
const std::vector<int> kAllStyles = {0,
                                     TTF_STYLE_BOLD,
                                     TTF_STYLE_ITALIC,
                                     TTF_STYLE_BOLD | TTF_STYLE_ITALIC,
                                     TTF_STYLE_UNDERLINE,
                                     TTF_STYLE_STRIKETHROUGH};

// The library's ways the renderer follows, each in a case where following it
// shows: the case fails when the renderer does otherwise.
struct Quirk {
    const char* what;
    const char* font;
    Setting setting;
    const char* text;  // UTF-8
    bool alone;        // the first character through TTF_RenderGlyph_*
    bool strays;       // the library writes past a row's end here
};

// Some texts are written as UTF-8 bytes: "\xc2\xaf" is U+AF and "\xcd\x88" is U+348. An entry with
// alone set must leave strays false, since glyph() doesn't count strays and the test checks that
// flag in both directions.
const std::vector<Quirk> kQuirks = {
    {"an underline above a glyph's image starts at its row 0",
     "sans",
     {18, TTF_HINTING_NORMAL, TTF_STYLE_UNDERLINE, 0, false},
     "_",
     true,
     false},
    {"a strikethrough below a glyph's image is not drawn",
     "sans",
     {18, TTF_HINTING_NORMAL, TTF_STYLE_STRIKETHROUGH, 0, false},
     "\xc2\xaf",
     true,
     false},
    {"overlapping glyph images are combined by bitwise OR",
     "sans",
     {72, TTF_HINTING_NORMAL, TTF_STYLE_ITALIC, 0, false},
     "AVAST",
     false,
     false},
    {"a text's height reaches its lowest glyph and the outline",
     "sans",
     {18, TTF_HINTING_NORMAL, 0, 2, false},
     "gjy",
     false,
     false},
    {"a glyph in a text is cut to its metric width",
     "bytecode",
     {18, TTF_HINTING_NONE, TTF_STYLE_BOLD, 0, true},
     "\xcd\x88",
     false,
     false},
    {"bold smears rightward with a saturating add",
     "sans",
     {72, TTF_HINTING_NORMAL, TTF_STYLE_BOLD, 0, false},
     "W",
     false,
     false},
    {"bold moves the pen on by its overhang",
     "sans",
     {36, TTF_HINTING_NORMAL, TTF_STYLE_BOLD, 0, false},
     "AVAST",
     false,
     false},
    {"italics adds ceil(0.207 x height) columns",
     "sans",
     {36, TTF_HINTING_NORMAL, TTF_STYLE_ITALIC, 0, false},
     "l",
     true,
     false},
    {"an underline reaches below the text's rows with an outline",
     "sans",
     {8, TTF_HINTING_NORMAL, TTF_STYLE_UNDERLINE, 2, false},
     " ",
     false,
     false},
    {"an outlined glyph stands uncut at the unstroked place",
     "sans",
     {36, TTF_HINTING_NORMAL, 0, 2, false},
     "/",
     false,
     true},
    {"a bold face is not emboldened again",
     "serif bold",
     {18, TTF_HINTING_NORMAL, TTF_STYLE_BOLD, 0, false},
     "AVAST",
     false,
     false},
    {"a bitmap face has no bold overhang",
     "pcf",
     {8, TTF_HINTING_NORMAL, TTF_STYLE_BOLD, 0, false},
     "AV",
     false,
     false},
    {"a bitmap glyph's lines stand from its box's top",
     "pcf",
     {8, TTF_HINTING_NORMAL, TTF_STYLE_UNDERLINE, 0, false},
     "A",
     true,
     false},
    {"mono hinting renders anti-aliased",
     "sans",
     {18, TTF_HINTING_MONO, 0, 0, false},
     "Qa",
     false,
     false},
};

TEST(RendererSample, TheLibrarysWays) {
    ASSERT_EQ(TTF_Init(), 0);
    for (const Quirk& q : kQuirks) {
        SCOPED_TRACE(q.what);
        if (!missingFonts({q.font}).empty()) {
            SKIP_IF_MISSING(missingFonts({q.font}));
        }
        Comparison c(fontFile(q.font), q.setting);
        ASSERT_TRUE(c.opened());
        // A new tally for each case, so the stray check below speaks of this case alone.
        Tally tally;
        const std::vector<Uint16> units = unitsOf(q.text);
        // With alone set, units[0] is drawn and the rest of the text is ignored.
        const std::string difference = q.alone ? c.glyph(units[0], tally) : c.text(units, tally);
        EXPECT_EQ(difference, "") << describe(q.font, q.setting) << ", " << codesText(units);
        // Fails in both directions: when expected strays are missing, and when strays turn up in a
        // case that says there are none.
        EXPECT_EQ(tally.withStrays > 0, q.strays);
    }
}

// Four settings a font, 12 and 36 pt both shaded and solid, with every 37th character, which keeps
// the sample quick.
TEST(RendererSample, PlainTextAndGlyphsOfEachKindOfFont) {
    for (const char* font : {"sans", "bytecode", "otf", "collection", "pcf", "type 1"})
        runPass({font, settingsOf({12, 36}, {TTF_HINTING_NORMAL}, {0}, {0}), 37});
}

}  // namespace

namespace {

// Each kind of font the library opens; a bold face, which the library does not embolden again.
const std::vector<const char*> kFontKinds = {"sans", "bytecode", "otf",       "collection",
                                             "pcf",  "type 1",   "serif bold"};
const std::vector<int> kSizes = {8, 12, 18, 36, 72};
const std::vector<int> kHintings = {TTF_HINTING_NORMAL, TTF_HINTING_LIGHT, TTF_HINTING_MONO,
                                    TTF_HINTING_NONE};

// Stride 1 over 5 sizes x 4 hintings x 2 modes: 40 settings, with each character drawn twice at
// each, as a text and as a glyph.
TEST(RendererFull, EveryCharacterAtEverySizeAndHinting) {
    for (const char* font : kFontKinds) runPass({font, settingsOf(kSizes, kHintings, {0}, {0}), 1});
}

// 3 sizes x 2 hintings x 6 styles x 2 modes make 72 settings a font, so the stride rises to 5.
TEST(RendererFull, Styles) {
    for (const char* font : kFontKinds)
        runPass({font,
                 settingsOf({8, 18, 72}, {TTF_HINTING_NORMAL, TTF_HINTING_NONE}, kAllStyles, {0}),
                 5});
}

// Crosses outline widths 1 and 2 with styles, where the two effects meet: 3 x 4 x 2 x 2 = 48
// settings a font. Outline 0 is left to the other tests.
TEST(RendererFull, Outlines) {
    for (const char* font : kFontKinds)
        runPass({font,
                 settingsOf({8, 18, 36}, {TTF_HINTING_NORMAL},
                            {0, TTF_STYLE_BOLD, TTF_STYLE_ITALIC, TTF_STYLE_UNDERLINE}, {1, 2}),
                 13});
}

}  // namespace

// Beyond the library: shaped lines held to hb-view's drawing of them, and a
// variable instance held to the library's drawing of fontTools' instance file.
namespace {

struct InkBox {
    // The edges are inclusive, so ink from column 3 to 7 is 5 wide, and the defaults give a width
    // and height of 0.
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when none
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

template <typename IsInk>
InkBox inkBoxOf(int width, int height, IsInk isInk) {
    // Starts inside out, so the first ink pixel sets all four edges. Without ink the box stays
    // that way: for a 10 x 5 image, the width is -10 and the height -5, not 0.
    InkBox box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isInk(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// unitsOf without its terminator, in the form the renderer takes; the limit below U+10000 holds
// here too.
std::vector<char32_t> codesOf(const std::string& utf8) {
    std::vector<char32_t> codes;
    for (const Uint16 u : unitsOf(utf8))
        if (u != 0) codes.push_back(u);
    return codes;
}

// A renderer of the font at size, unhinted, with its own FreeType.
struct OwnRenderer {
    FT_Library library = nullptr;
    FaceRenderer renderer;
    bool opened = false;
    // The caller chooses the hinting. Coordinates are 16.16 fixed-point axis values, and an empty
    // list names no instance.
    OwnRenderer(const std::string& path, int size, int hinting,
                std::vector<FT_Fixed> coordinates = {}) {
        FT_Init_FreeType(&library);
        RenderLook look;
        look.pointSize = size;
        look.hinting = hinting;
        look.foreground = {0, 0, 0, 0};
        look.background = {255, 255, 255, 0};
        look.coordinates = std::move(coordinates);
        FT_Error error = 0;
        opened = openRenderer(renderer, library, nullptr, 0, path.c_str(), 0, look, false, error);
    }
    ~OwnRenderer() {
        // As in Comparison, the renderer must close while its FreeType library still exists.
        closeRenderer(renderer);
        FT_Done_FreeType(library);
    }
};

// Each line's ink box stands within a pixel of hb-view's, both unhinted with
// FreeType's font functions: Devanagari's conjuncts and reordered vowel
// signs, Arabic joined right to left, Thai's marks, Latin's ligatures and kerning.
TEST(RendererShaping, LinesStandWhereHbViewDrawsThem) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/hb-view", "libharfbuzz-bin"),
                    missingFonts({"devanagari", "arabic", "thai", "sans"}));
    struct Line {
        const char* font;
        const char* text;
    };
    const std::vector<Line> lines = {
        {"devanagari",
         "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80 "
         "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xa4\xe0\xa5\x8d\xe0\xa4\xb0"
         "\xe0\xa4\xbf\xe0\xa4\xaf"},
        {"arabic",
         "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8"
         "\xa7\xd9\x84\xd9\x85"},
        {"thai",
         "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5\xe0\xb8"
         "\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a"},
        {"sans", "office affluent AVAWAY"},
    };
    TempDir dir;
    for (const Line& line : lines) {
        for (const int size : {18, 36}) {
            SCOPED_TRACE(std::string(line.font) + " at " + std::to_string(size) + " px");
            const std::string drawn = dir / "hb.png";
            // The UTF-8 locale makes hb-view read the text argument as UTF-8 whatever locale the
            // tests run in. Each run overwrites the same PNG.
            const RunResult r =
                runCommand({"/usr/bin/env", "LC_ALL=C.UTF-8", "/usr/bin/hb-view", "--font-funcs=ft",
                            "--font-size=" + std::to_string(size), "--margin=0", "-O", "png", "-o",
                            drawn, fontFile(line.font), line.text});
            ASSERT_EQ(r.status, 0) << r.err;
            const DecodedImage theirs = readPng(drawn);
            ASSERT_TRUE(theirs.error.empty()) << theirs.error;
            // Anything not pure white is ink, so faint anti-aliased edges count, as they do in the
            // renderer's box below.
            const InkBox hb = inkBoxOf(theirs.width, theirs.height, [&](int x, int y) {
                return theirs.pixels[static_cast<size_t>(y) * theirs.width + x] != 0xFFFFFF;
            });
            OwnRenderer own(fontFile(line.font), size, TTF_HINTING_NONE);
            ASSERT_TRUE(own.opened);
            std::string why;
            SDL_Surface* ours = renderRun(
                own.renderer, shapedGlyphs(own.renderer, codesOf(line.text), nullptr), true, why);
            ASSERT_NE(ours, nullptr) << why;
            // In a shaded image, palette index 0 is the background, so any other index is ink.
            const InkBox box = inkBoxOf(ours->w, ours->h, [&](int x, int y) {
                return static_cast<Uint8*>(ours->pixels)[y * ours->pitch + x] != 0;
            });
            SDL_FreeSurface(ours);
            // Sizes are compared, not positions, as the two images may place the ink differently
            // within their bounds. A width of 120 from hb-view accepts 119 to 121.
            EXPECT_NEAR(box.width(), hb.width(), 1);
            EXPECT_NEAR(box.height(), hb.height(), 1);
        }
    }
}

// wght 700 of Inter as the renderer draws it at the instance's coordinates,
// against fontTools' instance file (no overlap flags, which FreeType does
// not read) as the library draws it: hinted at 12 and 18 pt byte for byte,
// at 8, 36 and 72 pt within one grey level (the instancer rounds the deltas
// to font units, which hinting absorbs: measured, none apart at all).
// Unhinted those 1/64-pixel differences stay, and may move a glyph's image
// by a pixel: the same sizes, and at most 5% of the pixels more than one
// grey level apart (measured 2.2% at 18 pt, 2.1% at 36).
TEST(RendererInstances, AnInstanceIsTheInstancersFileAsTheLibraryDrawsIt) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"variable"}));
    ASSERT_EQ(TTF_Init(), 0);
    TempDir dir;
    const std::string instance = dir / "bold.ttf";
    // Both axes are pinned, so the output is a static font that SDL_ttf can open without knowing
    // about variations. The values must match the coordinates given to OwnRenderer below.
    const RunResult made =
        runCommand({"/usr/bin/python3", "-m", "fontTools.varLib.instancer", fontFile("variable"),
                    "wght=700", "slnt=0", "--no-overlap-flag", "-o", instance});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string words = "Hamburgefonstiv AVAST 0123";
    struct Setting {
        int size;
        int hinting;
        // Bytes differ by at most 255, so that value can't fail and leaves the decision to share.
        // A tolerance of 0 or 1 goes with a share of 0, which then holds by itself.
        int tolerance;  // grey levels, or 255 where the share holds instead
        double share;   // of the pixels more than one level apart
    };
    for (const Setting& s : std::vector<Setting>{{12, TTF_HINTING_NORMAL, 0, 0},
                                                 {18, TTF_HINTING_NORMAL, 0, 0},
                                                 {8, TTF_HINTING_NORMAL, 1, 0},
                                                 {36, TTF_HINTING_NORMAL, 1, 0},
                                                 {72, TTF_HINTING_NORMAL, 1, 0},
                                                 {18, TTF_HINTING_NONE, 255, 0.05},
                                                 {36, TTF_HINTING_NONE, 255, 0.05}}) {
        SCOPED_TRACE(std::to_string(s.size) + " pt, hinting " + std::to_string(s.hinting));
        TTF_Font* font = TTF_OpenFont(instance.c_str(), s.size);
        ASSERT_NE(font, nullptr);
        TTF_SetFontHinting(font, s.hinting);
        // 700 << 16 is 700 in 16.16 fixed point, 45875200; the second value is the slant of 0.
        OwnRenderer own(fontFile("variable"), s.size, s.hinting, {700 << 16, 0});
        ASSERT_TRUE(own.opened);
        // The whole line tests spacing and kerning, then its 24 non-space characters are drawn
        // singly, repeats included. Splitting by char works because the line is ASCII.
        std::vector<std::string> texts = {words};
        for (const char c : words)
            if (c != ' ') texts.emplace_back(1, c);
        // These gather over all the texts of a setting, so the limits below apply to the sum and
        // not to each text.
        int worst = 0;
        long differing = 0, pixels = 0;
        for (const std::string& text : texts) {
            SDL_Surface* theirs =
                TTF_RenderUTF8_Shaded(font, text.c_str(), {0, 0, 0, 0}, {255, 255, 255, 0});
            std::string why;
            SDL_Surface* ours =
                renderRun(own.renderer, glyphsOfCodes(own.renderer, codesOf(text)), false, why);
            ASSERT_NE(theirs, nullptr);
            ASSERT_NE(ours, nullptr) << why;
            // The pixel loops use one image's bounds to read both, so a size mismatch has to stop
            // here.
            ASSERT_EQ(ours->w, theirs->w) << text;
            ASSERT_EQ(ours->h, theirs->h) << text;
            for (int y = 0; y < ours->h; ++y)
                for (int x = 0; x < ours->w; ++x) {
                    // The bytes are promoted to int before subtracting, so the difference may be
                    // negative and std::abs sees its true size. These are palette indices, which
                    // run from background to foreground.
                    const int apart =
                        std::abs(static_cast<Uint8*>(ours->pixels)[y * ours->pitch + x] -
                                 static_cast<Uint8*>(theirs->pixels)[y * theirs->pitch + x]);
                    worst = std::max(worst, apart);
                    // A gap of exactly 1 raises worst but isn't counted here.
                    differing += apart > 1;
                    ++pixels;
                }
            SDL_FreeSurface(theirs);
            SDL_FreeSurface(ours);
        }
        EXPECT_LE(worst, s.tolerance);
        // With a share of 0.05, 100000 pixels allow 5000 that are more than one level apart; with
        // a share of 0 none may be.
        EXPECT_LE(static_cast<double>(differing), s.share * static_cast<double>(pixels));
        std::printf(
            "%d pt, hinting %d: at most %d grey levels apart, %ld of %ld pixels more than 1\n",
            s.size, s.hinting, worst, differing, pixels);
        TTF_CloseFont(font);
    }
}

}  // namespace
