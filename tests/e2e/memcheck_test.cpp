// valgrind's memcheck on a dump, on -info over a collection's faces, on the
// views, and on a
// preview with clicks and a key press: no invalid access, no uninitialised
// value used, nothing definitely lost.
#include "display_fixture.h"
#include "fixtures.h"
#include "preview_session.h"
#include "test_fonts.h"
#include "x_session.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::seconds;

const std::string kFont = SANS_FONT;
constexpr int kMemcheckError = 99;

class Memcheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // On SDL 2 it reports thousands of uninitialised reads inside libSDL2 itself.
        if (const std::string why = whyNoMemcheck(); !why.empty()) GTEST_SKIP() << why;
    }

    static std::string missingValgrind() { return missingCommand("/usr/bin/valgrind", "valgrind"); }

    RunResult dump(bool keepSurfaces) {
        Dump run(dir_, {kFont});
        if (keepSurfaces) run.with("FAULT_KEEP_SURFACES", "1");
        ChildProcess app(underMemcheck(run.options()));
        const int status = app.wait(seconds(120));
        return {status, app.out(), app.err()};
    }

    TempDir dir_;
};

TEST_F(Memcheck, DumpIsClean) {
    SKIP_IF_MISSING(missingValgrind());
    const RunResult r = dump(false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir_.path()).size(), kDumpedGlyphs);
}

// The check does see the program's own leaks: the glyph images, kept.
TEST_F(Memcheck, LeakedImagesAreFound) {
    SKIP_IF_MISSING(missingValgrind());
    const RunResult r = dump(true);
    EXPECT_EQ(r.status, kMemcheckError);
    EXPECT_NE(r.err.find("definitely lost"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("TTF_RenderGlyph_Shaded"), std::string::npos) << r.err;
}

// Every face of the collection is opened by both libraries for its line, and
// the text's coverage read: each face goes again.
TEST_F(Memcheck, InfoOverACollectionsFacesIsClean) {
    SKIP_IF_MISSING(missingValgrind(), missingFonts({"collection"}));
    for (const char* face : {"0", "1"}) {
        SCOPED_TRACE(face);
        ChildProcess app(underMemcheck(fontglanceRun(
            {"-info", "-index", face, fontFile("collection"), "18", "Hello \xe5\xad\x97"}, "")));
        EXPECT_EQ(app.wait(seconds(120)), 0) << app.err();
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.err(), "");
        EXPECT_NE(app.out().find("faces: 2"), std::string::npos) << app.out();
    }
}

// A font opened and closed for each size and label, the lines held to the end.
TEST_F(Memcheck, WaterfallImageIsClean) {
    SKIP_IF_MISSING(missingValgrind());
    TempDir dir;
    ChildProcess app(underMemcheck(fontglanceRun(
        {"-waterfall", "-o", dir / "w.png", "-outline", "1", kFont, "24", "Hello"}, "")));
    EXPECT_EQ(app.wait(seconds(120)), 0) << app.err();
    EXPECT_FALSE(app.hung());
    EXPECT_EQ(app.err(), "");
}

// Each cell's image held to the end, the run's font closed before the labels'.
TEST_F(Memcheck, GridImageIsClean) {
    SKIP_IF_MISSING(missingValgrind());
    TempDir dir;
    ChildProcess app(underMemcheck(
        fontglanceRun({"-grid", "greek and coptic", "-o", dir / "g.png", kFont, "14"}, "")));
    EXPECT_EQ(app.wait(seconds(120)), 0) << app.err();
    EXPECT_FALSE(app.hung());
    EXPECT_EQ(app.err(), "");
}

// Fonts made to break the views: a glyph far outside its box in the caption's
// family name, and a negative height; their texts and labels are refused, not
// drawn outside their images.
TEST_F(Memcheck, ViewsOfDamagedFontsAreClean) {
    SKIP_IF_MISSING(missingValgrind(), whyNoFontTools());
    TempDir dir;
    struct Case {
        CraftedDamage damage;
        std::vector<std::string> view;
        int status;
    };
    for (const Case& c : {Case{CraftedDamage::GlyphFarOutsideItsBox, {"-waterfall"}, 0},
                          {CraftedDamage::GlyphFarOutsideItsBox, {"-grid", "cyrillic"}, 0},
                          {CraftedDamage::FlippedHhea, {"-grid", "cyrillic"}, 0},
                          {CraftedDamage::FlippedHhea, {"-waterfall"}, 2}}) {
        const std::string font = dir / ("d" + std::to_string(static_cast<int>(c.damage)) + ".ttf");
        const RunResult made = makeCraftedFont(c.damage, font);
        ASSERT_EQ(made.status, 0) << made.err;
        std::vector<std::string> args = c.view;
        for (const std::string& word : {std::string("-o"), dir / "v.png", font, std::string("18")})
            args.push_back(word);
        if (c.view[0] == "-waterfall") args.push_back("xyz");
        SCOPED_TRACE(::testing::PrintToString(args));
        ChildProcess app(underMemcheck(fontglanceRun(args, "")));
        EXPECT_EQ(app.wait(seconds(120)), c.status) << app.err();
        EXPECT_FALSE(app.hung());
    }
}

TEST_F(Memcheck, PreviewWithClicksAndKeyIsClean) {
    SKIP_IF_MISSING(missingValgrind(), missingXServer());
    XServer x;
    RunningPreview preview(x, underMemcheck(previewRun(x, {kFont, "24", "Hello"})));
    ASSERT_TRUE(preview.ready(seconds(60)));
    for (const auto& [px, py] : {std::pair{100, 100}, {320, 240}, {0, 0}, {639, 479}})
        preview.window().click(px, py);
    EXPECT_EQ(preview.endWithKey(seconds(60)), 0) << preview.app().err();
    EXPECT_EQ(preview.app().err(), "");
}

}  // namespace
