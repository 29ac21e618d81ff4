// -waterfall written with -o: each line's text is the library's rendering at
// that size, the preview's own text image, found in the frame pixel for pixel
// in size order; the report line of each size; the ladder ended, and said, at
// a size the library cannot draw; the first size failing as a preview does.
#include "fixtures.h"
#include "image_files.h"
#include "screen.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

// The run's look, for the expected images.
struct Look {
    std::vector<std::string> options;
    int style = 0;
    SDL_Color fg = {0, 0, 0, 0}, bg = {255, 255, 255, 0};
    bool solid = false;
};

// text as the library renders it in the look (its style already set on font).
SDL_Surface* renderIn(TTF_Font* font, const Look& look, const std::string& text) {
    return look.solid ? TTF_RenderText_Solid(font, text.c_str(), look.fg)
                      : TTF_RenderText_Shaded(font, text.c_str(), look.fg, look.bg);
}

// The labels' size, small and the same in every view.
constexpr int kLabelSize = 10;

DecodedImage asShown(SDL_Surface* image, const Look& look) {
    return shownInFrame(image, look.fg, look.bg);
}

std::pair<int, int> find(const DecodedImage& whole, const DecodedImage& part, int from) {
    return findIn(whole, part, from);
}

TEST(Waterfall, EachLineIsThePreviewsTextImageAtItsSizeInOrder) {
    struct Case {
        std::string name, font;
        long index;
        Look look;
        std::string size, text;
        std::vector<int> sizes;
        // The font fontconfig knows (none: ""), the interface font where it
        // has every character of the labels; else the face letters them.
        std::string known = SERIF_BOLD_FONT;
        bool faceLetters = false;
    };
    Look styled;
    styled.options = {"-b", "-i", "-fgcol", "0,0,128", "-bgcol", "255,255,200"};
    styled.style = TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    styled.fg = {0, 0, 128, 0};
    styled.bg = {255, 255, 200, 0};
    Look solid;
    solid.options = {"-solid", "-fgcol", "128,0,0"};
    solid.fg = {128, 0, 0, 0};
    solid.solid = true;
    std::vector<Case> cases = {
        {"DejaVu Sans", kFont, 0, Look{}, "24", "Hello", {8, 9, 10, 11, 12, 14, 16, 18, 21, 24}},
        {"solid, colour-keyed", kFont, 0, solid, "14", "Sphinx", {8, 9, 10, 11, 12, 14}},
        {"off the ladder, styled",
         kFont,
         0,
         styled,
         "20",
         "Sphinx",
         {8, 9, 10, 11, 12, 14, 16, 18, 20}},
        {"below the ladder", kFont, 0, Look{}, "5", "tiny", {5}},
    };
    const std::string missing = missingFonts({"collection", "pcf", "icons"});
    if (missing.empty()) {
        cases.push_back({"a collection's second face",
                         fontFile("collection"),
                         1,
                         Look{},
                         "12",
                         "Aa",
                         {8, 9, 10, 11, 12},
                         "",
                         true});
        // An interface font without the labels' digits and letters.
        cases.push_back(
            {"icons known", kFont, 0, Look{}, "9", "Hello", {8, 9}, fontFile("icons"), true});
        // Without outlines: the one strike the library draws, a line of its own.
        cases.push_back({"bitmap font", fontFile("pcf"), 0, Look{}, "40", "Hello", {40}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.look.options;
        args.insert(args.begin(), "-waterfall");
        if (c.index != 0) args.insert(args.end(), {"-index", std::to_string(c.index)});
        args.insert(args.end(), {c.font, c.size, c.text});
        const std::string lettering = c.faceLetters ? c.font : c.known;
        Dump run(dir, args);
        if (!c.known.empty()) run.with("FONTCONFIG_FILE", fontconfigWithOnly(dir, c.known));
        const RunResult r = run.making({"-o", "x.png"}).run();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const DecodedImage frame = readPng(dir / "x.png");
        ASSERT_EQ(frame.error, "");
        EXPECT_GE(frame.width, 640);
        EXPECT_GE(frame.height, 480);
        std::vector<std::string> reports;
        int below = 0, column = -1;
        // The labels in their font's plain style at their own size, whatever
        // the run's style: the size, or a strike's pixel height.
        InProcessFont small(lettering.c_str(), kLabelSize, c.faceLetters ? c.index : 0);
        ASSERT_NE(small.get(), nullptr);
        for (const int size : c.sizes) {
            SCOPED_TRACE(size);
            InProcessFont font(c.font.c_str(), size, c.index);
            ASSERT_NE(font.get(), nullptr);
            TTF_SetFontStyle(font.get(), c.look.style);
            SDL_Surface* text = renderIn(font.get(), c.look, c.text);
            ASSERT_NE(text, nullptr);
            reports.push_back(reportLine(font.get(), text));
            const auto [x, y] = find(frame, asShown(text, c.look), below);
            EXPECT_GE(y, 0) << "not in the frame below row " << below;
            if (column >= 0) {
                EXPECT_EQ(x, column) << "texts in one column";
            }
            column = x;
            const bool bitmap = c.name == "bitmap font";
            const std::string words = std::to_string(bitmap ? TTF_FontHeight(font.get()) : size) +
                                      (bitmap ? " px" : " pt");
            SDL_Surface* label = renderIn(small.get(), c.look, words);
            ASSERT_NE(label, nullptr);
            const auto [labelX, labelY] = find(frame, asShown(label, c.look), below);
            EXPECT_EQ(labelX, 4) << "no label '" << words << "' at the left";
            EXPECT_EQ(labelY, y) << "label '" << words << "' not on its line";
            // The next line stands below this one, and below its label.
            below = y + std::max(text->h, label->h);
            SDL_FreeSurface(label);
            SDL_FreeSurface(text);
        }
        std::string joined;
        for (const std::string& line : reports) joined += line;
        EXPECT_EQ(r.out, joined);
    }
    SKIP_IF_MISSING(missing);
}

TEST(Waterfall, LadderEndsAtTheFirstSizeTheLibraryCannotDraw) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
        size_t lines;
    };
    for (const Case& c :
         {Case{{"-outline", "500", kFont, "72", "x"},
               "Couldn't render text at 24 pt: Couldn't find glyph; the waterfall ends at 21 pt\n",
               9},
          Case{{kFont, "2000", "The quick brown fox"},
               "Couldn't render text at 2000 pt: Width or height is too large; the waterfall ends "
               "at 256 pt\n",
               22}}) {
        SCOPED_TRACE(c.err);
        TempDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-waterfall");
        const RunResult r = Dump(dir, args).making({"-o", "x.png"}).run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(linesOf(r.out).size(), c.lines);
        EXPECT_EQ(readPng(dir / "x.png").error, "");
    }
}

// Ctrl-C or a SIGTERM during the ladder (here while its second size's font
// opens) ends the run by the signal, the image not written, as -o says.
TEST(Waterfall, SignalDuringTheLadderEndsTheRunByIt) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        ChildProcess app(Dump(dir, {"-waterfall", kFont, "72"})
                             .making({"-o", "x.png"})
                             .raising("TTF_OpenFontIndexRW:2", signal)
                             .options());
        app.wait(std::chrono::seconds(60));
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), signal);
        EXPECT_EQ(app.err(), "Couldn't write x.png: Interrupted system call\n");
        EXPECT_EQ(linesOf(app.out()).size(), 2u);  // the sizes before it
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    }
}

// Its first size failing, the run fails as a preview at that size does.
TEST(Waterfall, FirstSizeFailsAsAPreviewAtItDoes) {
    TempDir dir;
    std::vector<std::vector<std::string>> cases = {{"-outline", "500", kFont, "7", "W"},
                                                   {dir / "none.ttf", "8"},
                                                   {"-index", "3", kFont, "8"},
                                                   {kFont, "8", ""}};
    // Strikes the library draws as nothing: its first, as a preview's.
    const std::string missing = missingFonts({"terminus"});
    if (missing.empty()) cases.push_back({fontFile("terminus")});
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> waterfall = args;
        waterfall.insert(waterfall.begin(), "-waterfall");
        const RunResult view = Dump(dir, waterfall).making({"-o", "x.png"}).run();
        const RunResult preview = Dump(dir, args).making({"-o", "y.png"}).run();
        EXPECT_EQ(view.status, 2);
        EXPECT_EQ(view.status, preview.status);
        EXPECT_EQ(view.err, preview.err);
        EXPECT_EQ(view.out, "");
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    }
    SKIP_IF_MISSING(missing);
}

// The caption names the face and the file, shortened in the middle where it
// would not fit the lines' width: a file name of 240 characters leaves the
// frame as wide as a short one does, and its caption keeps both ends.
TEST(Waterfall, LongFileNameIsShortenedNotWideningTheFrame) {
    TempDir dir;
    const std::string longName = std::string(118, 'a') + std::string(118, 'z') + ".ttf";
    writeFile(dir / "f.ttf", readFile(kFont));
    writeFile(dir / longName, readFile(kFont));
    int widths[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const RunResult r = Dump(dir, {"-waterfall", dir / (i == 0 ? "f.ttf" : longName), "36"})
                                .making({"-o", "x.png"})
                                .run();
        ASSERT_EQ(r.status, 0) << r.err;
        const DecodedImage frame = readPng(dir / "x.png");
        ASSERT_EQ(frame.error, "");
        widths[i] = frame.width;
        if (i == 0) continue;
        // Its head and its tail at the caption's place, as the library draws them.
        InProcessFont small(kFont.c_str(), kLabelSize);
        for (const std::string& end :
             {std::string("DejaVu Sans Book, aaaaaa"), std::string("zzzzzz.ttf")}) {
            SCOPED_TRACE(end);
            SDL_Surface* part = renderIn(small.get(), Look{}, end);
            ASSERT_NE(part, nullptr);
            const auto [x, y] = find(frame, asShown(part, Look{}), 0);
            EXPECT_EQ(y, 4) << "not in the caption";
            EXPECT_GE(x, 4);
            SDL_FreeSurface(part);
        }
    }
    EXPECT_GT(widths[0], 640);  // the lines set it
    EXPECT_EQ(widths[1], widths[0]);
}

}  // namespace
