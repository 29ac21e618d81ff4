// The font file's one reading: a regular file mapped whole, anything else left
// to the library; a face index the library would read as a named instance
// never reaching it; which runs look at their outline's strokes first.
#include "font.h"
#include "font_names.h"

#include "shutdown.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void unmapFontFile() {
    RunResources& r = runResources();
    if (r.fontData != nullptr) munmap(r.fontData, r.fontDataSize);
    r.fontData = nullptr;
    r.fontDataSize = 0;
    r.fontDataPath.clear();
}

TEST(FontFile, RegularFileIsMappedWholeAndOthersAreLeftToTheLibrary) {
    std::ifstream in(SANS_FONT, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    readFontFile(SANS_FONT);
    const RunResources& r = runResources();
    ASSERT_NE(r.fontData, nullptr);
    EXPECT_EQ(r.fontDataSize, bytes.size());
    EXPECT_EQ(std::memcmp(r.fontData, bytes.data(), bytes.size()), 0);
    unmapFontFile();
    char fifo[] = "/tmp/fontglance-unit-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(fifo), nullptr);
    const std::string pipe = std::string(fifo) + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path :
         {std::string("/tmp"), pipe, std::string("/no/such/font.ttf"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        readFontFile(path.c_str());  // a FIFO nobody writes: opened without waiting
        EXPECT_EQ(r.fontData, nullptr);
        unmapFontFile();
    }
    unlink(pipe.c_str());
    rmdir(fifo);
}

// The run's mapping serves its own font file only: another file named while
// it is mapped (a second font of a view) opens as itself.
TEST(FontFile, AnotherFileOpensAsItselfWhileTheRunsIsMapped) {
    ASSERT_EQ(TTF_Init(), 0);
    readFontFile(SANS_FONT);
    ASSERT_NE(runResources().fontData, nullptr);
    for (const auto& [path, style] : {std::pair{SANS_FONT, "Book"}, {SERIF_BOLD_FONT, "Bold"}}) {
        TTF_Font* font = openFontFace(path, 18, 0);
        ASSERT_NE(font, nullptr) << path;
        EXPECT_STREQ(TTF_FontFaceStyleName(font), style) << path;
        TTF_CloseFont(font);
    }
    unmapFontFile();
    TTF_Quit();
}

TEST(FontFile, FaceIndexBeyondTheLastFaceNeverReachesTheLibrary) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* first = openFontFace(SANS_FONT, 18, 0);
    EXPECT_NE(first, nullptr);
    TTF_CloseFont(first);
    EXPECT_EQ(openFontFace(SANS_FONT, 18, kMaxFaceIndex + 1), nullptr);
    TTF_Quit();
}

TEST(StrokeCheck, OnlyShadedOutlinedPreviewsLookAtTheirStrokes) {
    struct Case {
        int outline;
        bool solid, dump, info, checks;
    };
    for (const Case& c : {Case{2, false, false, false, true}, Case{0, false, false, false, false},
                          Case{-3, false, false, false, false}, Case{2, true, false, false, false},
                          Case{2, false, true, false, false}, Case{2, false, false, true, false}}) {
        PreviewOptions o;
        o.outline = c.outline;
        o.solid = c.solid;
        o.kind = c.dump ? RunKind::Dump : c.info ? RunKind::Info : RunKind::Preview;
        EXPECT_EQ(checksStrokes(o), c.checks) << c.outline << c.solid << c.dump << c.info;
    }
    // Without FreeType's face nothing is refused: the library has its own say.
    PreviewOptions o;
    o.outline = 7800;
    const Uint16 units[] = {'x', 0};
    EXPECT_TRUE(outlinedTextDraws(units, o));
}

}  // namespace

// -font's refusal: a match answers the family asked for, an alias bound
// strongly to it, or a generic name; families compared as fontconfig does.
TEST(FontNames, AMatchAnswersItsFamilyAnAliasOrAGenericName) {
    struct Case {
        std::string family;
        std::vector<std::string> match, strong;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"DejaVu Serif", {"DejaVu Serif"}, {"DejaVu Serif"}, true},
        {"dejavuserif", {"DejaVu Serif"}, {}, true},
        {"Arial", {"Liberation Sans", "Arimo"}, {"Arial", "Liberation Sans"}, true},
        {"Arial", {"DejaVu Sans"}, {"Arial"}, false},  // a weak fallback
        {"Foo", {"Noto Sans"}, {"Foo"}, false},
        {"monospace", {"DejaVu Sans Mono"}, {"monospace"}, true},
        {"Sans-Serif", {"Noto Sans"}, {}, true},
        {"", {"Noto Sans Devanagari"}, {}, true},  // :lang=hi asks for no family
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(matchAnswers(c.family, c.match, c.strong), c.answers);
    }
}
