#include "test_fonts.h"

#include "fixtures.h"

#include <gtest/gtest.h>

const std::vector<TestFont>& testFonts() {
    static const std::vector<TestFont> fonts = {
        // DejaVu, as fontconfig finds it (cmake/fonts.cmake)
        {"sans", SANS_FONT, "fonts-dejavu-core"},
        {"serif bold", SERIF_BOLD_FONT, "fonts-dejavu-core"},
        // one of each other format FreeType opens
        {"collection", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts-wqy-microhei"},
        {"pcf", "/usr/share/fonts/X11/misc/9x15-ISO8859-1.pcf.gz", "xfonts-base"},
        {"type 1", "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "fonts-urw-base35"},
        {"otf", "/usr/share/fonts/truetype/adf/AccanthisADFStd-Regular.otf", "fonts-adf-accanthis"},
        {"variable", "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", "fonts-inter-variable"},
        // glyphs without advance widths on purpose: a segment display's dots,
        // TeX's combining symbols
        {"segment display", "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf",
         "fonts-dseg"},
        {"tex symbols", "/usr/share/fonts/truetype/lyx/cmsy10.ttf", "fonts-lyx"},
        {"tex small", "/usr/share/fonts/truetype/jsmath/jsMath-wasyb10.ttf", "fonts-jsmath"},
        {"tex blanks", "/usr/share/fonts/truetype/jsmath/jsMath-eufm10.ttf", "fonts-jsmath"},
        // bitmaps the library draws as nothing at the size it asks for (OTB), and a
        // bitmap font that lacks most characters
        {"terminus", "/usr/share/fonts/opentype/terminus/terminus-normal.otb",
         "fonts-terminus-otb"},
        {"roman kana", "/usr/share/fonts/X11/misc/12x24rk.pcf.gz", "xfonts-base"},
        // an icon font whose only letters have no contours
        {"icons", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
         "fonts-font-awesome"},
        // strikes whose pixels per em are not their heights
        {"small kana", "/usr/share/fonts/X11/misc/8x16rk.pcf.gz", "xfonts-base"},
        {"colour emoji", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
         "fonts-noto-color-emoji"},
        // TrueType bytecode hinting, and the scripts shaping and the planes above U+FFFF need
        {"bytecode", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
         "fonts-liberation2"},
        {"devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
         "fonts-noto-core"},
        {"arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", "fonts-noto-core"},
        {"thai", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", "fonts-noto-core"},
        {"math", "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf", "fonts-noto-core"},
        {"linear b", "/usr/share/fonts/truetype/noto/NotoSansLinearB-Regular.ttf",
         "fonts-noto-core"},
    };
    return fonts;
}

namespace {

const TestFont* find(const std::string& name) {
    for (const TestFont& f : testFonts())
        if (f.name == name) return &f;
    ADD_FAILURE() << "no test font named " << name;
    return nullptr;
}

}  // namespace

std::string fontFile(const std::string& name) {
    const TestFont* f = find(name);
    return f != nullptr ? f->path : "";
}

std::string missingFonts(const std::vector<std::string>& names) {
    std::string missing;
    for (const std::string& name : names) {
        const TestFont* f = find(name);
        const std::string gone = f != nullptr ? missingFile(f->path, f->package) : name;
        if (!gone.empty() && missing.find(gone) == std::string::npos)
            missing += (missing.empty() ? "" : ", ") + gone;
    }
    return missing;
}

std::string missingFontFile(const std::string& path) {
    for (const TestFont& f : testFonts())
        if (f.path == path) return missingFonts({f.name});
    return "";
}
