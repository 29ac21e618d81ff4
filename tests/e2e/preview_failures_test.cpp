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

// A preview of "Hello" at 24 points in the C locale, and how it must end:
// each row names only what differs.
struct Row {
    explicit Row(std::string rowName) : name(std::move(rowName)) {}
    Row& withOptions(std::vector<std::string> before) {  // before the font path
        options = std::move(before);
        return *this;
    }
    Row& withText(std::string t) {
        text = std::move(t);
        return *this;
    }
    Row& failing(std::string calls) {
        fail = std::move(calls);
        return *this;
    }
    Row& inLocale(std::string l) {
        locale = std::move(l);
        return *this;
    }
    Row& reporting(std::string line) {
        out = std::move(line);
        return *this;
    }
    // The status, standard error and the images freed, in order, before the release.
    Row& endingWith(int exitStatus, std::string message, std::vector<std::string> images) {
        status = exitStatus;
        err = std::move(message);
        freed = std::move(images);
        return *this;
    }

    std::string name;
    std::vector<std::string> options;
    std::string text = "Hello";
    std::string fail;
    std::string locale = "C";
    std::string out;
    std::string err;
    int status = 0;
    std::vector<std::string> freed;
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
    // The renderer's n-th call fails (the caption is the first of some).
    auto notRendered = [](const std::string& renderer, const std::string& nth) {
        return Row("no image from " + renderer)
            .failing(renderer + nth)
            .endingWith(2, "Couldn't render text: injected " + renderer + "\n", {"caption"});
    };
    auto unicode = [](const std::string& name, const std::string& text) {
        return Row(name).withOptions({"-unicode"}).withText(text);
    };
    auto utf8 = [&](const std::string& name, const std::string& text) {
        return Row(name).withOptions({"-utf8"}).withText(text).endingWith(1, badUtf8, {"caption"});
    };
    const std::vector<Row> rows = {
        Row("mode refused")
            .failing("SDL_SetVideoMode")
            .endingWith(2, "Couldn't set 640x480x8 video mode: injected SDL_SetVideoMode\n", {}),
        notRendered("TTF_RenderText_Shaded", ":2"),
        notRendered("TTF_RenderText_Solid", ":2").withOptions({"-solid"}),
        notRendered("TTF_RenderUTF8_Shaded", "").withOptions({"-utf8"}),
        notRendered("TTF_RenderUNICODE_Shaded", "").withOptions({"-unicode"}),
        Row("first blit fails")
            .failing("SDL_UpperBlit:2")
            .reporting(hello)
            .endingWith(2, "Couldn't blit text to display: injected SDL_UpperBlit\n",
                        {"caption", "renderer's image"}),
        Row("wait fails")
            .failing("SDL_WaitEvent")
            .reporting(hello)
            .endingWith(0, pullError, kPreviewImages),
        Row("caption not rendered")
            .failing("TTF_RenderText_Shaded:1,SDL_WaitEvent")
            .reporting(hello)
            .endingWith(0, pullError, {"renderer's image", "stamp"}),
        unicode("converter cannot open", "Hello")
            .failing("iconv_open")
            .inLocale("C.UTF-8")
            .endingWith(1, "Couldn't open iconv: Invalid argument\n", {"caption"}),
        // The locale's own name for its charset, then the empty name: the
        // title's converter was the first opened.
        unicode("converter opens on the second name", "Hello")
            .failing("iconv_open:2,SDL_WaitEvent")
            .reporting(hello)
            .endingWith(0, pullError, kPreviewImages),
        unicode("byte invalid in UTF-8 locale", "ab\xff")
            .inLocale("C.UTF-8")
            .endingWith(1, ilseq, {"caption"}),
        unicode("non-ASCII in C locale",
                "Gr\xc3\xbc\xc3\x9f"
                "e")
            .endingWith(1, ilseq, {"caption"}),
        // setlocale fails, the C locale stays, and its ASCII has no byte E9.
        unicode("locale that does not exist", "caf\xe9")
            .inLocale("xx_XX.NOSUCH")
            .endingWith(1, ilseq, {"caption"}),
        unicode("conversion fills 2048 bytes", std::string(1022, 'a'))
            .failing("SDL_WaitEvent")
            .reporting(reportFor(longUnits))
            .endingWith(0, pullError, kPreviewImages),
        unicode("conversion needs 2050 bytes", std::string(1023, 'a'))
            .endingWith(1, "Couldn't use iconv: Argument list too long\n", {"caption"}),
        utf8("UTF-8 lead without continuation",
             "\xe2"
             "AB"),
        utf8("UTF-8 cut at the end", "abc\xe2\x82"),
        utf8("UTF-8 overlong", "\xc0\xaf").withOptions({"-utf8", "-solid"}),
        utf8("UTF-8 surrogate", "\xed\xa0\x80"),
        // The library would draw U+10041 as its low 16 bits: an "A".
        utf8("UTF-8 above U+FFFF", "x\xf0\x90\x81\x81"),
        utf8("valid UTF-8 passes",
             "Gr\xc3\xbc\xc3\x9f"
             "e")
            .failing("SDL_WaitEvent")
            .reporting(reportFor({'G', 'r', 0xFC, 0xDF, 'e', 0}))
            .endingWith(0, pullError, kPreviewImages),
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
        EXPECT_EQ(readLines(dir / "calls.log"), callsFreeing(row.freed));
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
        std::vector<std::string> freed;  // in order; "not examined" alone: not examined
        std::string fail = "";           // calls failed besides the wait
    };
    const std::vector<Case> cases = {
        // Buffered into a file: the flush before waiting is what fails.
        {"full output",
         "/dev/full",
         {},
         {kFont},
         "Couldn't write report line: No space left on device\n",
         2,
         kPreviewImages},
        // A warning between the line and the flush leaves the line to the flush.
        {"full output after a warning",
         "/dev/full",
         {},
         {kFont},
         "Warning: Couldn't set text colorkey: injected SDL_SetColorKey\n"
         "Couldn't write report line: No space left on device\n",
         2,
         kPreviewImages,
         "SDL_SetColorKey,"},
        {"closed output",
         "",
         {1},
         {kFont},
         "Couldn't write report line: Bad file descriptor\n",
         2,
         {"caption", "renderer's image"}},
        {"closed input and error", "", {0, 2}, {kFont}, "", 0, kPreviewImages},
        // 33759 pixels high: more than a short holds.
        {"tall text",
         "",
         {},
         {kFont, "29000", "."},
         "SDL_PullEvent() error: injected SDL_WaitEvent\n",
         0,
         {"not examined"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ChildProcess::Options run = fontglanceRun(c.args);
        run.stdoutFile = c.stdoutFile;
        run.closedFds = c.closed;
        injectFaults(run, c.fail + "SDL_WaitEvent", dir / "calls.log");
        ChildProcess app(run);
        EXPECT_EQ(app.wait(std::chrono::seconds(60)), c.status);
        EXPECT_EQ(app.err(), c.err);
        if (c.freed != std::vector<std::string>{"not examined"}) {
            EXPECT_EQ(readLines(dir / "calls.log"), callsFreeing(c.freed));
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
