// Rows of the exit table that a preview reaches, without a display: SDL's
// dummy driver sets the mode, and faults end the run before it would wait.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

// What the report line says of text rendered from units at 24 points.
std::string reportFor(const std::vector<Uint16>& units) {
    InProcessFont font(kFont.c_str(), 24);
    SDL_Surface* image =
        TTF_RenderUNICODE_Shaded(font.get(), units.data(), {0, 0, 0, 0}, {255, 255, 255, 0});
    const std::string line = reportLine(font.get(), image);
    SDL_FreeSurface(image);
    return line;
}

struct Row {
    std::string name;
    std::vector<std::string> options;  // before the font path
    std::string text;
    std::string fail;
    std::string locale;
    std::string out;
    std::string err;
    int status;
    std::vector<std::string> calls;
};

TEST(PreviewFailures, EachEndsWithItsMessageStatusAndRelease) {
    const std::string hello = reportFor({'H', 'e', 'l', 'l', 'o', 0});
    std::vector<Uint16> longUnits = {0xFEFF};
    longUnits.insert(longUnits.end(), 1022, 'a');
    longUnits.push_back(0);
    const std::string ilseq =
        "Couldn't use iconv: Invalid or incomplete multibyte or wide character\n";
    const std::string badUtf8 = "Couldn't read text as UTF-8\n";
    const std::string pullError = "SDL_PullEvent() error: injected SDL_WaitEvent\n";
    const std::vector<Row> rows = {
        {"mode refused",
         {},
         "Hello",
         "SDL_SetVideoMode",
         "C",
         "",
         "Couldn't set 640x480x8 video mode: injected SDL_SetVideoMode\n",
         2,
         resourceCalls(0)},
        {"no text image",
         {},
         "Hello",
         "TTF_RenderText_Shaded:2",
         "C",
         "",
         "Couldn't render text: injected TTF_RenderText_Shaded\n",
         2,
         resourceCalls(1)},
        {"no solid text image",
         {"-solid"},
         "Hello",
         "TTF_RenderText_Solid:2",
         "C",
         "",
         "Couldn't render text: injected TTF_RenderText_Solid\n",
         2,
         resourceCalls(1)},
        {"no UTF-8 text image",
         {"-utf8"},
         "Hello",
         "TTF_RenderUTF8_Shaded",
         "C",
         "",
         "Couldn't render text: injected TTF_RenderUTF8_Shaded\n",
         2,
         resourceCalls(1)},
        {"no 16-bit text image",
         {"-unicode"},
         "Hello",
         "TTF_RenderUNICODE_Shaded",
         "C",
         "",
         "Couldn't render text: injected TTF_RenderUNICODE_Shaded\n",
         2,
         resourceCalls(1)},
        {"first blit fails",
         {},
         "Hello",
         "SDL_UpperBlit:2",
         "C",
         hello,
         "Couldn't blit text to display: injected SDL_UpperBlit\n",
         2,
         resourceCalls(2)},
        {"wait fails", {}, "Hello", "SDL_WaitEvent", "C", hello, pullError, 0, resourceCalls(3)},
        {"caption not rendered",
         {},
         "Hello",
         "TTF_RenderText_Shaded:1,SDL_WaitEvent",
         "C",
         hello,
         pullError,
         0,
         resourceCalls(2)},
        {"converter cannot open",
         {"-unicode"},
         "Hello",
         "iconv_open",
         "C.UTF-8",
         "",
         "Couldn't open iconv: Invalid argument\n",
         1,
         resourceCalls(1)},
        {"byte invalid in UTF-8 locale",
         {"-unicode"},
         "ab\xff",
         "",
         "C.UTF-8",
         "",
         ilseq,
         1,
         resourceCalls(1)},
        {"non-ASCII in C locale",
         {"-unicode"},
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         "",
         "C",
         "",
         ilseq,
         1,
         resourceCalls(1)},
        // setlocale fails, the C locale stays, and its ASCII has no byte E9.
        {"locale that does not exist",
         {"-unicode"},
         "caf\xe9",
         "",
         "xx_XX.NOSUCH",
         "",
         ilseq,
         1,
         resourceCalls(1)},
        {"conversion fills 2048 bytes",
         {"-unicode"},
         std::string(1022, 'a'),
         "SDL_WaitEvent",
         "C",
         reportFor(longUnits),
         pullError,
         0,
         resourceCalls(3)},
        {"conversion needs 2050 bytes",
         {"-unicode"},
         std::string(1023, 'a'),
         "",
         "C",
         "",
         "Couldn't use iconv: Argument list too long\n",
         1,
         resourceCalls(1)},
        {"UTF-8 lead without continuation",
         {"-utf8"},
         "\xe2"
         "AB",
         "",
         "C",
         "",
         badUtf8,
         1,
         resourceCalls(1)},
        {"UTF-8 cut at the end",
         {"-utf8"},
         "abc\xe2\x82",
         "",
         "C",
         "",
         badUtf8,
         1,
         resourceCalls(1)},
        {"UTF-8 overlong",
         {"-utf8", "-solid"},
         "\xc0\xaf",
         "",
         "C",
         "",
         badUtf8,
         1,
         resourceCalls(1)},
        {"UTF-8 surrogate", {"-utf8"}, "\xed\xa0\x80", "", "C", "", badUtf8, 1, resourceCalls(1)},
        // The library would draw U+10041 as its low 16 bits: an "A".
        {"UTF-8 above U+FFFF",
         {"-utf8"},
         "x\xf0\x90\x81\x81",
         "",
         "C",
         "",
         badUtf8,
         1,
         resourceCalls(1)},
        {"valid UTF-8 passes",
         {"-utf8"},
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         "SDL_WaitEvent",
         "C",
         reportFor({'G', 'r', 0xFC, 0xDF, 'e', 0}),
         pullError,
         0,
         resourceCalls(3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        std::vector<std::string> args = row.options;
        args.insert(args.end(), {kFont, "24", row.text});
        ChildProcess::Options run = fontglanceRun(args);
        run.env["LC_ALL"] = row.locale;
        injectFaults(run, row.fail, dir / "calls.log");
        ChildProcess app(run);
        EXPECT_EQ(app.wait(std::chrono::seconds(20)), row.status);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.out(), row.out);
        EXPECT_EQ(app.err(), row.err);
        EXPECT_EQ(readLines(dir / "calls.log"), row.calls);
    }
}

// The one line a script reads: lost output is a failure, and a tall image's
// height is printed whole.
TEST(ReportLine, LostLineEndsTheRunAndTallImagesPrintTheirHeight) {
    struct Case {
        std::string name;
        std::string stdoutFile;  // empty: a pipe
        std::vector<int> closed;
        std::vector<std::string> args;
        std::string err;
        int status;
        int surfacesFreed;  // -1: not examined
    };
    const std::vector<Case> cases = {
        // Buffered into a file: the flush before waiting is what fails.
        {"full output",
         "/dev/full",
         {},
         {kFont},
         "Couldn't write report line: No space left on device\n",
         2,
         3},
        {"closed output",
         "",
         {1},
         {kFont},
         "Couldn't write report line: Bad file descriptor\n",
         2,
         2},
        {"closed input and error", "", {0, 2}, {kFont}, "", 0, 3},
        // 33759 pixels high: more than a short holds.
        {"tall text",
         "",
         {},
         {kFont, "29000", "."},
         "SDL_PullEvent() error: injected SDL_WaitEvent\n",
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ChildProcess::Options run = fontglanceRun(c.args);
        run.stdoutFile = c.stdoutFile;
        run.closedFds = c.closed;
        injectFaults(run, "SDL_WaitEvent", dir / "calls.log");
        ChildProcess app(run);
        EXPECT_EQ(app.wait(std::chrono::seconds(60)), c.status);
        EXPECT_EQ(app.err(), c.err);
        if (c.surfacesFreed >= 0) {
            EXPECT_EQ(readLines(dir / "calls.log"), resourceCalls(c.surfacesFreed));
        }
        if (c.stdoutFile.empty() && c.closed != std::vector<int>{1}) {
            const int size = c.args.size() > 1 ? std::stoi(c.args[1]) : 18;
            InProcessFont font(kFont.c_str(), size);
            const char* text = c.args.size() > 2 ? c.args[2].c_str()
                                                 : "The quick brown fox jumped over the lazy dog";
            SDL_Surface* image =
                TTF_RenderText_Shaded(font.get(), text, {0, 0, 0, 0}, {255, 255, 255, 0});
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(app.out(), reportLine(font.get(), image));
            if (size == 29000) {
                EXPECT_GT(image->h, 32767);
            }
            SDL_FreeSurface(image);
        } else {
            EXPECT_EQ(app.out(), "");
        }
    }
}

}  // namespace
