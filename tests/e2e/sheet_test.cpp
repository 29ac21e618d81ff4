// -sheet over a directory of fonts of several kinds and scripts: a line per
// face in the sheet's order, each tile's text image the library's own found
// in the sheet pixel for pixel, the files that are not fonts counted, a
// damaged one a tile that says so; lists, standard input, pages.
#include "fixtures.h"
#include "image_files.h"
#include "needs.h"
#include "processes.h"
#include "test_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(Sheet, EveryFaceOfADirectoryInTheSheetsOrder) {
    SKIP_IF_MISSING(missingFonts({"collection", "pcf", "otf"}));
    TempDir dir;
    const std::string fonts = dir / "fonts";
    std::filesystem::create_directories(fonts + "/sub");
    std::filesystem::copy_file(SANS_FONT, fonts + "/b.ttf");
    std::filesystem::copy_file(fontFile("otf"), fonts + "/sub/c.otf");
    std::filesystem::copy_file(fontFile("collection"), fonts + "/a.ttc");
    std::filesystem::copy_file(fontFile("pcf"), fonts + "/d.pcf.gz");
    std::ofstream(fonts + "/fonts.dir") << "1\nd.pcf.gz -misc-fixed\n";
    std::ofstream(fonts + "/e.ttf") << "not a font";
    // A link back up: followed once, never round the loop.
    std::filesystem::create_directory_symlink("..", fonts + "/sub/up");
    const RunResult r =
        runToEnd(fontglanceRun({"-sheet", fonts, "-o", dir / "s.png", "18", "Hamburg"}, ""));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesOf(r.out), (std::vector<std::string>{
                                  "1/5 a.ttc face 0 \"WenQuanYi Micro Hei Regular\" missing 0",
                                  "1/5 a.ttc face 1 \"WenQuanYi Micro Hei Mono Regular\" missing 0",
                                  "2/5 b.ttf face 0 \"DejaVu Sans Book\" missing 0",
                                  "3/5 d.pcf.gz face 0 \"Fixed Regular\" missing 0",
                                  "5/5 sub/c.otf face 0 \"Accanthis ADF Std Regular\" missing 0",
                                  "5 files, 5 faces drawn, 1 files not fonts"}));
    EXPECT_EQ(r.err, "Couldn't open " + fonts + "/e.ttf: FreeType error 2; its tile says so\n");
    // The same bytes on one worker and on several, whatever their order.
    for (const char* jobs : {"1", "3"}) {
        const RunResult again = runToEnd(fontglanceRun(
            {"-jobs", jobs, "-sheet", fonts, "-o", dir / "j.png", "18", "Hamburg"}, ""));
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, r.out);
        EXPECT_TRUE(readFile(dir / "j.png") == readFile(dir / "s.png")) << jobs << " jobs";
    }
    // Each tile's text is the library's own image of it, in the sheet.
    const DecodedImage sheet = readPng(dir / "s.png");
    ASSERT_TRUE(sheet.error.empty()) << sheet.error;
    ASSERT_EQ(TTF_Init(), 0);
    const std::vector<std::pair<std::string, long>> faces = {{fonts + "/a.ttc", 0},
                                                             {fonts + "/a.ttc", 1},
                                                             {fonts + "/b.ttf", 0},
                                                             {fonts + "/d.pcf.gz", 0},
                                                             {fonts + "/sub/c.otf", 0}};
    for (const auto& [file, index] : faces) {
        SCOPED_TRACE(file + " " + std::to_string(index));
        TTF_Font* font = TTF_OpenFontIndex(file.c_str(), 18, index);
        ASSERT_NE(font, nullptr);
        SDL_Surface* text =
            TTF_RenderText_Shaded(font, "Hamburg", {0, 0, 0, 0}, {255, 255, 255, 0});
        ASSERT_NE(text, nullptr);
        EXPECT_NE(findIn(sheet, shownInFrame(text, {0, 0, 0, 0}, {255, 255, 255, 0}), 0).first, -1);
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
}

// A list from standard input, and one in a file: the same sheet; a list of
// only a damaged file draws no tile, status 2; a taller sheet is pages.
TEST(Sheet, ListsStandardInputAndPages) {
    TempDir dir;
    const std::string list = dir / "list.txt";
    std::ofstream(list) << SANS_FONT << "\n" << SERIF_BOLD_FONT << "\n";
    const RunResult fromFile =
        runToEnd(fontglanceRun({"-sheet", list, "-o", dir / "a.png", "12"}, ""));
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    // Standard input from the list, the lettering as in every run of the tests.
    const RunResult fromInput = runCommand(
        {"/bin/sh", "-c", "FONTCONFIG_FILE=\"$1\" exec \"$0\" -sheet - -o \"$2\" 12 < \"$3\"",
         FONTGLANCE_BIN, NO_FONTS_CONFIG, dir / "b.png", list});
    ASSERT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, fromFile.out);
    EXPECT_TRUE(readFile(dir / "a.png") == readFile(dir / "b.png"));
    // A missing file and a FIFO (which would wait for a writer): tiles that say why.
    ASSERT_EQ(mkfifo((dir / "fifo.ttf").c_str(), 0600), 0);
    std::ofstream(dir / "bad.txt") << dir / "missing.ttf"
                                   << "\n"
                                   << dir / "fifo.ttf"
                                   << "\n";
    const RunResult none =
        runToEnd(fontglanceRun({"-sheet", dir / "bad.txt", "-o", dir / "c.png"}, ""));
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "2 files, 0 faces drawn, 0 files not fonts\n");
    EXPECT_EQ(none.err, "Couldn't open " + dir / "missing.ttf" +
                            ": No such file or directory; its tile says so\nCouldn't open " +
                            dir / "fifo.ttf" + ": not a regular file; its tile says so\n");
    // 150 tiles of 1,000 pt text: taller than SDL addresses, so pages.
    std::ofstream many(dir / "many.txt");
    for (int k = 0; k < 150; ++k) many << SANS_FONT << "\n";
    many.close();
    // Pages of 4096 x 32767 pixels take a packager's slower machine a while to encode.
    ChildProcess paged(
        fontglanceRun({"-sheet", dir / "many.txt", "-o", dir / "p.png", "1000", "W"}, ""));
    ASSERT_EQ(paged.wait(std::chrono::seconds(120)), 0) << paged.err();
    const std::vector<std::string> said = linesOf(paged.err());
    ASSERT_GE(said.size(), 2u) << paged.err();
    EXPECT_EQ(said[0].rfind("Page 1 of ", 0), 0u) << said[0];
    for (size_t page = 1; page <= said.size(); ++page) {
        const DecodedImage image = readPng(dir / ("p-" + std::to_string(page) + ".png"));
        EXPECT_TRUE(image.error.empty()) << page << ": " << image.error;
        EXPECT_LE(image.height, 32767);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
}

// Lists that name no font, or that no list of fonts can be (a device, an
// endless stream): status 2 and a line that says why, no sheet, memory
// never filled.
TEST(Sheet, AListThatIsNoneIsRefused) {
    const TempDir tmp;
    const std::string dir = tmp.path();
    ASSERT_EQ(mkdir((dir + "/empty").c_str(), 0700), 0);
    std::ofstream(dir + "/blank.txt") << "\n\n";
    struct Case {
        const char* what;
        std::string where, input, err;
    } const cases[] = {
        {"an empty directory", dir + "/empty", "",
         "Couldn't make a sheet: no font file in " + dir + "/empty\n"},
        {"a list of blank lines", dir + "/blank.txt", "",
         "Couldn't make a sheet: no font file in " + dir + "/blank.txt\n"},
        {"an empty standard input", "-", "",
         "Couldn't make a sheet: no font file in standard input\n"},
        {"a device", "/dev/zero", "", "Couldn't read /dev/zero: a line is longer than any path\n"},
        {"an endless stream of lines", "-", "yes /no/such.ttf",
         "Couldn't read standard input: a sheet takes at most 100000 files\n"},
        {"an endless stream of long lines", "-", "yes /no/such/$(printf %0300d 0).ttf",
         "Couldn't read standard input: a list of fonts is at most 16 MiB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir + "/out.png";
        const RunResult r =
            runCommand({"/bin/sh", "-c",
                        c.input.empty() ? "exec \"$0\" -sheet \"$1\" -o \"$2\" < /dev/null"
                                        : c.input + " | exec \"$0\" -sheet \"$1\" -o \"$2\"",
                        FONTGLANCE_BIN, c.where, out});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace

namespace {

// -var in a sheet: each face at the instance, and a face without the axis a
// tile that says so, not the run's end.
TEST(Sheet, AnInstanceOfEachFaceThatHasIt) {
    SKIP_IF_MISSING(missingFonts({"variable"}));
    TempDir dir;
    std::ofstream(dir / "list.txt") << fontFile("variable") << "\n" << SANS_FONT << "\n";
    const auto sheet = [&](const std::vector<std::string>& var) {
        std::vector<std::string> args = {"-sheet", dir / "list.txt", "-o", dir / "s.png"};
        args.insert(args.end(), var.begin(), var.end());
        args.insert(args.end(), {"24", "Hamburg"});
        return runToEnd(fontglanceRun(args, ""));
    };
    const RunResult bold = sheet({"-var", "wght=800"});
    ASSERT_EQ(bold.status, 0) << bold.err;
    EXPECT_EQ(linesOf(bold.out).back(), "2 files, 1 faces drawn, 0 files not fonts");
    const std::string heavy = readFile(dir / "s.png");
    const RunResult plain = sheet({});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(linesOf(plain.out).back(), "2 files, 2 faces drawn, 0 files not fonts");
    EXPECT_TRUE(readFile(dir / "s.png") != heavy);
}

}  // namespace
