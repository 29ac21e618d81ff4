// The views under fonts a hostile user makes, and sizes the library cannot
// take: every text in the face goes through the drawing guard (the text
// fails as a preview's does, a label is left out and said once), a frame SDL
// cannot hold is refused from the metrics before anything is rendered, and a
// point size out of range is refused before anything is drawn. The sanitizer
// build runs these too, and Memcheck.ViewsOfDamagedFontsAreClean runs them
// under valgrind.
#include "fixtures.h"
#include "image_files.h"
#include "in_process.h"
#include "test_fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;
const std::string kLabelLeftOut =
    "Warning: Couldn't draw a label in this face: a glyph would be drawn outside the image; such "
    "labels are left out\n";
const std::string kTextOutside = "Couldn't render text: a glyph would be drawn outside the image\n";

struct DamagedView {
    CraftedDamage damage;
    std::vector<std::string> view;   // before the font
    std::vector<std::string> after;  // the size and text
    int status;
    std::string err;
};

// The caption names the family ("DejaVu Sans"), whose 'a' is far out; a flipped
// hhea makes every text in the face refused.
const std::vector<DamagedView> kDamagedViews = {
    {CraftedDamage::GlyphFarOutsideItsBox, {"-waterfall"}, {"18", "xyz"}, 0, kLabelLeftOut},
    {CraftedDamage::GlyphFarOutsideItsBox, {"-waterfall"}, {"18", "bad"}, 2, kTextOutside},
    {CraftedDamage::GlyphFarOutsideItsBox, {"-grid", "cyrillic"}, {"18"}, 0, kLabelLeftOut},
    {CraftedDamage::FlippedHhea, {"-waterfall"}, {"18", "xyz"}, 2, kTextOutside},
    {CraftedDamage::FlippedHhea, {"-grid", "cyrillic"}, {"18"}, 0, kLabelLeftOut},
    {CraftedDamage::FlippedHhea, {"-grid", "all"}, {"18"}, 0, kLabelLeftOut},
};

class CraftedFonts : public ::testing::Test {
  protected:
    void SetUp() override { SKIP_IF_MISSING(whyNoFontTools()); }

    std::string made(CraftedDamage damage) {
        const std::string path =
            dir_ / ("damage" + std::to_string(static_cast<int>(damage)) + ".ttf");
        if (access(path.c_str(), F_OK) != 0) {
            const RunResult r = makeCraftedFont(damage, path);
            EXPECT_EQ(r.status, 0) << r.err;
        }
        return path;
    }

    TempDir dir_;
};

TEST_F(CraftedFonts, ViewsGuardEveryTextInTheFace) {
    for (const DamagedView& c : kDamagedViews) {
        std::vector<std::string> args = c.view;
        args.push_back(made(c.damage));
        args.insert(args.end(), c.after.begin(), c.after.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        TempDir out;
        const RunResult r = Dump(out, args).making({"-o", "v.png"}).run();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(readPng(out / "v.png").error, c.status == 0 ? "" : "No such file or directory");
        if (c.status != 0) continue;
        // Lettered in an interface font, no label of the face is left out.
        const RunResult lettered = Dump(out, args)
                                       .making({"-o", "v.png"})
                                       .with("FONTCONFIG_FILE", fontconfigWithOnly(out, kFont))
                                       .run();
        EXPECT_EQ(lettered.status, 0) << lettered.err;
        EXPECT_EQ(lettered.err, "");
    }
}

// A face whose unitsPerEm is 16 draws glyphs 128 times too large. Its grid is
// refused from the metrics alone: within an address space that holding its
// rendered cells would exceed, and with the frame's true size, no less than
// its rows of the library's own font height allow.
TEST_F(CraftedFonts, GridTooLargeForSdlIsRefusedBeforeAnyCellIsRendered) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory takes no address-space limit";
#endif
    const std::string font = made(CraftedDamage::UnitsPerEm16);
    TempDir out;
    ChildProcess app(Dump(out, {"-grid", "all", font, "72"})
                         .making({"-o", "u.png"})
                         .afterShell("ulimit -v 400000")
                         .options());
    const RunResult r = {app.wait(), app.out(), app.err()};
    EXPECT_EQ(r.status, 2);
    // Its peak: the library's metrics of each glyph, no cell rendered (held,
    // they took gigabytes).
    EXPECT_LT(app.maxRssKb(), 200 * 1024);
    std::smatch m;
    const std::string err = r.err;
    ASSERT_TRUE(std::regex_match(
        err, m,
        std::regex("Couldn't compose grid: ([0-9]+)x([0-9]+) is larger than 16383x32767\n")))
        << err;
    const InProcessFont f(font.c_str(), 72);
    ASSERT_NE(f.get(), nullptr);
    const long height = TTF_FontHeight(f.get());
    // However many columns its blocks take, a row of cells each and the
    // columns of the widest block (16 or more), each a cell and a pixel.
    EXPECT_GE(std::stol(m[2]), 2 * (height + 1));
    EXPECT_GE(std::stol(m[1]), 16 * (height / 2 + 1));
    EXPECT_EQ(readPng(out / "u.png").error, "No such file or directory");
}

// The ladder's sizes are each at most the point size: one the library cannot
// take is refused as every mode refuses it, before anything is drawn.
TEST(Waterfall, PointSizeOutsideTheLibrarysRangeIsRefused) {
    const std::string range = ": point size must be 1 to 65535\n";
    struct Case {
        std::string size;
        int status;
        std::string err;
    };
    // 65535 is taken; its text is then wider than SDL's images, which ends the ladder.
    for (const Case& c :
         {Case{"65535", 0,
               "Couldn't render text at 65535 pt: Width or height is too large; the waterfall "
               "ends at 256 pt\n"},
          {"65536", 2, "Couldn't load 65536 pt font from " + kFont + range},
          {"100000", 2, "Couldn't load 100000 pt font from " + kFont + range},
          {"2147483648", 2, "Couldn't load 2147483647 pt font from " + kFont + range},
          {"-1", 2, "Couldn't load -1 pt font from " + kFont + range}}) {
        SCOPED_TRACE(c.size);
        TempDir out;
        const RunResult r =
            Dump(out, {"-waterfall", kFont, c.size, "x"}).making({"-o", "w.png"}).run();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.status == 0 ? 22 : 0);
        EXPECT_EQ(readPng(out / "w.png").error, c.status == 0 ? "" : "No such file or directory");
    }
}

}  // namespace
