// The stroke check held to the font library itself: over sizes, outline widths,
// glyphs, faces and the looks that change a stroke (italics, hinting), it says
// a glyph cannot be drawn exactly where the library's own render of it fails.
#include "fixtures.h"
#include "font_facts.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace {

struct Look {
    std::string font;  // a test font's name
    bool italic = false;
    int hinting = TTF_HINTING_NORMAL;
};

TEST(Outline, StrokeCheckIsTheLibrarysOwnVerdict) {
    const std::vector<Look> looks = {{"sans"},
                                     {"sans", true},
                                     {"sans", false, TTF_HINTING_LIGHT},
                                     {"sans", false, TTF_HINTING_MONO},
                                     {"sans", false, TTF_HINTING_NONE},
                                     {"otf"},
                                     {"variable"}};
    std::vector<std::string> names;
    for (const Look& l : looks) names.push_back(l.font);
    SKIP_IF_MISSING(missingFonts(names));
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    int drawn = 0, refused = 0;
    for (const Look& look : looks) {
        const std::string path = fontFile(look.font);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
        selectLibraryMap(face);
        for (const int size : {1, 18, 72, 200}) {
            InProcessFont font(path.c_str(), size);
            ASSERT_NE(font.get(), nullptr) << path;
            TTF_SetFontStyle(font.get(), look.italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
            for (const int outline : {1, 300, 600, 650, 1000}) {
                TTF_SetFontOutline(font.get(), outline);
                for (const char ch : std::string("xA@")) {
                    SCOPED_TRACE(path + " " + std::to_string(size) + " pt, outline " +
                                 std::to_string(outline) + ", '" + ch + "'" +
                                 (look.italic ? ", italic" : "") + ", hinting " +
                                 std::to_string(look.hinting));
                    // Setting the hinting also empties the library's glyph cache.
                    TTF_SetFontHinting(font.get(), look.hinting);
                    SDL_Surface* image = TTF_RenderGlyph_Shaded(font.get(), Uint16(ch),
                                                                {0, 0, 0, 0}, {255, 255, 255, 0});
                    const bool libraryDraws = image != nullptr;
                    SDL_FreeSurface(image);
                    const StrokeLook stroke = {size, outline, look.hinting, look.italic};
                    EXPECT_EQ(strokedGlyphDraws(library, face, char32_t(ch), stroke), libraryDraws);
                    (libraryDraws ? drawn : refused) += 1;
                }
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    // Both verdicts are among the cases.
    EXPECT_GT(drawn, 100);
    EXPECT_GT(refused, 50);
}

}  // namespace
